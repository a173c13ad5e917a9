// The preset panel's title bar (close and gear icons), its preset settings card and the targets it
// publishes to demonstration scripts and tutorials.

#include "presets/browser/PresetPanel.h"

#include "processor/ProcessorModels.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleStrings.h"
#include "presets/views/PresetSettingsComponent.h"
#include "ui/demo/DemoIcons.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
const char* const gearPath =
    "M19.14 12.94c.04-.3.06-.61.06-.94 0-.32-.02-.64-.07-.94l2.03-1.58c.18-.14.23-.41.12-.61l-1.92-3.32c-.12-.22-.37"
    "-.29-.59-.22l-2.39.96c-.5-.38-1.03-.7-1.62-.94l-.36-2.54c-.04-.24-.24-.41-.48-.41h-3.84c-.24 0-.43.17-.47.41l-"
    ".36 2.54c-.59.24-1.13.57-1.62.94l-2.39-.96c-.22-.08-.47 0-.59.22L2.74 8.87c-.12.21-.08.47.12.61l2.03 1.58c-.05."
    "3-.07.62-.07.94s.02.64.07.94l-2.03 1.58c-.18.14-.23.41-.12.61l1.92 3.32c.12.22.37.29.59.22l2.39-.96c.5.38 1.03"
    ".7 1.62.94l.36 2.54c.05.24.24.41.48.41h3.84c.24 0 .44-.17.47-.41l.36-2.54c.59-.24 1.13-.56 1.62-.94l2.39.96c.2"
    "2.08.47 0 .59-.22l1.92-3.32c.12-.22.07-.47-.12-.61l-2.01-1.58zM12 15.6c-1.98 0-3.6-1.62-3.6-3.6s1.62-3.6 3.6-3"
    ".6 3.6 1.62 3.6 3.6-1.62 3.6-3.6 3.6z";
} // namespace

void PresetPanel::createTitleBarCloseButton()
{
    titleBarCloseButton = std::make_unique<ToggleIconButtonComponent>();
    titleBarCloseButton->setIconFromSvg(DemoIcons::svg(DemoIcons::close));
    titleBarCloseButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    // The icon acts as a plain push button: a click runs the callback and leaves no toggled state
    // behind.
    titleBarCloseButton->setClickingTogglesState(false);
    // The callback holds a SafePointer, which turns null when the panel is deleted, so a late
    // click then does nothing.
    titleBarCloseButton->onClick = [safe = juce::Component::SafePointer<PresetPanel>(this)] {
        if (auto* panel = safe.getComponent())
        {
            // The panel is hidden before onClose runs, so the listener finds it already hidden.
            // Nothing uses the panel after that call.
            panel->hide();
            if (panel->onClose)
                panel->onClose();
        }
    };
    addAndMakeVisible(*titleBarCloseButton);
}

void PresetPanel::createTitleBarSettingsButton()
{
    titleBarSettingsButton = std::make_unique<ToggleIconButtonComponent>();
    titleBarSettingsButton->setIconFromSvg(DemoIcons::svg(gearPath));
    titleBarSettingsButton->setIconPadding(6.0f);
    titleBarSettingsButton->setClickingTogglesState(false);
    // Gives the icon its tooltip from the start; applyTexts sets the same text again when the
    // language changes.
    titleBarSettingsButton->setTooltip(
        LocaleStrings::getLocalizedText(LocaleStrings::presetsettings_gear_tooltip, models.parameters.language()));
    titleBarSettingsButton->onClick = [safe = juce::Component::SafePointer<PresetPanel>(this)] {
        if (auto* panel = safe.getComponent())
            panel->openSettingsPanel();
    };
    addAndMakeVisible(*titleBarSettingsButton);
}

// Works as a switch: the first call builds the card, centres it and captures its background, and a
// call while the card is open closes it. settingsPanel owns the card, and its being null is what
// marks the card as closed.
void PresetPanel::openSettingsPanel()
{
    if (settingsPanel != nullptr)
    {
        // The card can be deleted at once here, because the call comes from the gear icon's click
        // and not from the card's own onClose.
        settingsPanel.reset();
        return;
    }
    settingsPanel = std::make_unique<PresetSettingsComponent>(models.parameters);
    // The size has to be set before centring, which works out the position from it.
    settingsPanel->setSize(440, 268);
    settingsPanel->onClose = [safe = juce::Component::SafePointer<PresetPanel>(this)] {
        // The card is never destroyed inside its own callback.
        juce::MessageManager::callAsync([safe] {
            // The panel may be gone when the posted call runs, hence the check. If the gear has
            // closed the card in the meantime, reset on the empty pointer does nothing.
            if (auto* panel = safe.getComponent())
                panel->settingsPanel.reset();
        });
    };
    dialogLayer.addAndMakeVisible(*settingsPanel);
    // A layer without an area has no centre yet, so the card then keeps its position. In a layer
    // of 1000 by 700 the centre is (500, 350), which puts the 440 by 268 card at x 280 and y 216.
    if (dialogLayer.getWidth() > 0 && dialogLayer.getHeight() > 0)
        settingsPanel->setCentrePosition(dialogLayer.getWidth() / 2, dialogLayer.getHeight() / 2);

    auto* card = settingsPanel.get();
    auto* top = card->getTopLevelComponent();
    // getTopLevelComponent returns the card itself when it has no parent, and then there is
    // nothing behind it to capture. The capture is also left out when the card's parent is the top
    // component.
    if (top != nullptr && top != card && card->getParentComponent() != top)
    {
        // The card's bounds are converted to the top component's coordinates and clipped to it. A
        // card starting 40 pixels left of the edge gives an area 400 wide instead of 440, and one
        // wholly outside gives none, so no capture is made.
        const auto area = top->getLocalArea(card, card->getLocalBounds()).getIntersection(top->getLocalBounds());
        if (!area.isEmpty())
        {
            card->getGlassCard().setBounds(card->getLocalBounds());
            card->getGlassCard().captureBackgroundForArea(top, area);
        }
    }
    // The argument false raises the layer without making it take the keyboard focus.
    dialogLayer.toFront(false);
    // The card is created on demand, often after the panel registered its targets, so it registers
    // its own here. A card already open at registration is covered in registerDemoTargets.
    if (demoRegistry != nullptr)
        card->registerDemoTargets(*demoRegistry);
}

void PresetPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    // The pointer is kept for cards opened later and is not owned, so the registry has to outlive
    // its use by the panel. Registration covers the controls that exist at this moment; missing
    // buttons and tables are skipped.
    demoRegistry = &registry;
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::preset, this, {});

    auto registerClick = [this, &registry](const juce::String& id, juce::Button* button) {
        if (button == nullptr)
            return;
        // The trigger watches the panel and the button separately, because a button can be
        // replaced while the panel lives on. With either of them gone it does nothing.
        LegacyDemoRegistration::registerButton(registry, id, button,
                                               [safe = juce::Component::SafePointer<PresetPanel>(this),
                                                button = juce::Component::SafePointer<juce::Button>(button)] {
                                                   if (safe.getComponent() != nullptr
                                                       && button.getComponent() != nullptr)
                                                       button->triggerClick();
                                               },
                                               {});
    };
    registerClick(Ids::Button::presetSettings, titleBarSettingsButton.get());
    if (settingsPanel != nullptr)
        settingsPanel->registerDemoTargets(registry);
    registerClick(Ids::Button::presetOpen, openButton.get());
    registerClick(Ids::Button::presetLoad, loadButton.get());
    registerClick(Ids::Button::presetSave, saveButton.get());
    registerClick(Ids::Button::presetResave, resaveButton.get());
    registerClick(Ids::Button::presetDelete, deleteButton.get());
    registerClick(Ids::Button::presetClose, closeButton.get());
    registerClick(Ids::Button::presetToOnyr, exportButton.get());
    registerClick(Ids::Button::presetTypeAll, sourceAllButton.get());
    registerClick(Ids::Button::presetTypeFactory, sourceFactoryButton.get());
    registerClick(Ids::Button::presetTypeUser, sourceUserButton.get());

    if (masterTable != nullptr)
        for (const auto& master : masterCategoryIds())
        {
            const juce::Component::SafePointer<PresetPanel> safe(this);
            RegisteredTarget target;
            target.component = masterTable.get();
            target.type = "button";
            target.description = "Preset panel category row: " + master + " (trigger selects it).";
            // Category and group are set together before the refresh, since a group left over from
            // another category would filter the presets wrongly. Triggering "LIMITER" selects
            // "FULL_STATE".
            target.trigger = [safe, master] {
                if (auto* panel = safe.getComponent())
                {
                    panel->selectedMaster = master;
                    panel->selectedSubcategory = defaultSubcategoryFor(master);
                    panel->refreshPresetList();
                }
            };
            // The bounds are worked out at each request instead of being stored, because scrolling
            // and rebuilding move the rows. Without a panel, list or viewport the result is an
            // empty rectangle.
            target.boundsProvider = [safe, master]() -> juce::Rectangle<int> {
                auto* panel = safe.getComponent();
                auto* list = panel != nullptr ? listOf(panel->masterTable) : nullptr;
                if (list == nullptr || list->getViewport() == nullptr)
                    return {};
                for (size_t i = 0; i < panel->masterRows.size(); ++i)
                {
                    const auto& row = panel->masterRows[i];
                    // The kind is tested too, because in compact mode the EQ groups sit among the
                    // headings. This is also why the index is searched for and not taken from
                    // masterCategoryIds.
                    if (row.kind != TableRow::kindHeading || row.id != master)
                        continue;
                    const auto rowArea = list->getRowPosition(static_cast<int>(i), true);
                    // Clips the row to what the viewport shows: with a viewport from y 30 to 230,
                    // a row from 220 to 248 is reported with a height of 10.
                    const auto visible = rowArea.getIntersection(list->getViewport()->getBounds());
                    if (visible.isEmpty())
                    {
                        const auto origin = panel->masterTable->getLocalPoint(list, visible.getPosition());
                        // A heading scrolled out of view is reported with zero width and height,
                        // so it offers no area to point at.
                        return {origin.x, origin.y, 0, 0};
                    }
                    // The row was measured in the list's coordinates, but the target's component
                    // is masterTable, so the area is converted to that.
                    return panel->masterTable->getLocalArea(list, visible);
                }
                return {};
            };
            registry.registerTarget(Ids::Button::presetCategoryPrefix + master, std::move(target));
        }

    if (presetTable != nullptr)
        LegacyDemoRegistration::registerPanel(registry, Ids::Panel::presetList, presetTable.get(),
                                              "Preset panel column 3: the presets of the selected category.");
}
