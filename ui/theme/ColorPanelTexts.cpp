// The colour editor's texts (relabelling on a language change), the background style chooser and
// the demonstration targets.

#include "ui/theme/ColorPanel.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <atomic>

namespace
{
/** Set while a panel relabels; a nested relabel of any panel returns at once. */
std::atomic<bool> localeChangeInProgress{false};

// A key's position is the index of its style in the background style parameter, because the
// chooser selects by that index. Reordering the keys would put the wrong name on a style, so this
// order and the parameter's must change together.
const char* const backgroundStyleKeys[] = {
    "colorpanel_background_style_orbs",
    "colorpanel_background_style_diamonds",
    "colorpanel_background_style_scanlines",
    "colorpanel_background_style_starburst",
    "colorpanel_background_style_aurora",
    "colorpanel_background_style_matrix",
    "colorpanel_background_style_rings",
    "colorpanel_background_style_hexagons",
    "colorpanel_background_style_stripes",
    "colorpanel_background_style_bokeh",
    "colorpanel_background_style_grain",
    "colorpanel_background_style_orbs_b",
    "colorpanel_background_style_diamonds_b",
    "colorpanel_background_style_scanlines_b",
    "colorpanel_background_style_starburst_b",
    "colorpanel_background_style_aurora_b",
    "colorpanel_background_style_matrix_b",
    "colorpanel_background_style_rings_b",
    "colorpanel_background_style_hexagons_b",
    "colorpanel_background_style_stripes_b",
    "colorpanel_background_style_bokeh_b",
    "colorpanel_background_style_grain_b",
    "colorpanel_background_style_crossfeed",
    "colorpanel_background_style_tessaly",
    "colorpanel_background_style_hero_ripples",
    "colorpanel_background_style_hero_terrain",
    "colorpanel_background_style_hero_hack_pulse",
};
// Catches a key added or dropped by mistake. It checks the count only; two swapped keys would
// still compile.
static_assert(std::size(backgroundStyleKeys) == 27);

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Changes words only, and silently. The caller has to run the layout afterwards, as longer texts
// may need other bounds.
void setRowTexts(ColorPanel::SeedRow& row, const char* titleKey, const char* descriptionKey)
{
    row.nameLabel.setText(text(titleKey), juce::dontSendNotification);
    row.descriptionLabel.setText(text(descriptionKey), juce::dontSendNotification);
}

// An unchanged text returns early, which saves a needless repaint.
void setButtonText(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() == newText)
        return;
    button.setButtonText(newText);
    button.repaint();
}
} // namespace

// Looks the names up afresh on each call, so the list is in the language current at that time and
// has to be fetched again after a change.
juce::StringArray ColorPanel::getLocalizedBackgroundStyleItems()
{
    juce::StringArray items;
    for (const auto* key : backgroundStyleKeys)
        items.add(text(key));
    return items;
}

// Returns -1 when there is no valid parameter. A choice parameter gives its index directly; for
// another kind the value is rounded and taken as the index, so 2.6 gives 3.
int ColorPanel::getLoadedBackgroundStyleIndex() const
{
    if (!backgroundStyle.isValid())
        return -1;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(backgroundStyle.parameter()))
        return choice->getIndex();
    return juce::roundToInt(backgroundStyle.value());
}

// Rebuilds the list and restores the selection without notifying, so refilling does not look like
// a choice by the user. An index of -1 leaves nothing selected.
void ColorPanel::fillBackgroundStyleChooser()
{
    auto& box = backgroundStyleDropDown->getComboBox();
    box.clear(juce::dontSendNotification);
    // Item IDs start at 1 because a combo box keeps 0 for "nothing selected". Selection below goes
    // by position, so index 3 is the item with ID 4.
    box.addItemList(getLocalizedBackgroundStyleItems(), 1);
    const int index = getLoadedBackgroundStyleIndex();
    if (index >= 0)
        box.setSelectedItemIndex(index, juce::dontSendNotification);
}

// Has to run before localeChanged, which uses the chooser without a null check.
void ColorPanel::buildBackgroundStyleChooser()
{
    backgroundStyleDropDown = std::make_unique<RoundedDropDownContainer>(juce::String());
    fillBackgroundStyleChooser();
    backgroundStyleDropDown->setFontHeight(14.0f);
    auto& box = backgroundStyleDropDown->getComboBox();
    box.setLookAndFeel(&backgroundStyleDropDown->getDropDownLookAndFeel());
    box.repaint();
    backgroundStyleDropDown->scheduleAsyncComboThemeSync();
    backgroundStyleDropDown->setTooltip(text("colorpanel_background_style_tooltip"));
    scrollContent.addAndMakeVisible(*backgroundStyleDropDown);
    // Attached last, when the box already holds its items and there is an entry for the
    // parameter's value to select.
    if (backgroundStyle.isValid())
        backgroundStyleDropDown->setParameterAttachment(backgroundStyle);
}

// Relabels the whole panel in the current language. The chooser and the undo, save and done
// buttons must exist by now, as they are dereferenced unchecked.
void ColorPanel::localeChanged()
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // Components may be touched only on the message thread, so a call from elsewhere is posted
        // there and starts again from the top. The safe pointer turns null if the panel is deleted
        // before the message is handled.
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<ColorPanel>(this)] {
            if (safe != nullptr)
                safe->localeChanged();
        });
        return;
    }
    // exchange sets the flag and reads its old value in one step. The flag is shared by all panels
    // and is cleared only on the last line, so a return added in between would block every later
    // relabel.
    if (localeChangeInProgress.exchange(true))
        return;

    titleLabel.setText(text("colorpanel_title"), juce::dontSendNotification);
    systemTitleLabel.setText(text("colorpanel_system_title"), juce::dontSendNotification);
    subtitleLabel.setText(text("colorpanel_subtitle"), juce::dontSendNotification);
    backgroundSectionLabel.setText(text("colorpanel_background_section"), juce::dontSendNotification);

    // The attachment comes off before the list is emptied and goes back on once it is full, so the
    // parameter is never tied to a box that is being rebuilt.
    backgroundStyleDropDown->clearParameterAttachment();
    fillBackgroundStyleChooser();
    if (backgroundStyle.isValid())
        backgroundStyleDropDown->setParameterAttachment(backgroundStyle);
    backgroundStyleDropDown->setTooltip(text("colorpanel_background_style_tooltip"));

    setRowTexts(backgroundRow, "colorpanel_background_row", "colorpanel_background_row_description");
    setRowTexts(panelTintRow, "colorpanel_panel_tint_row", "colorpanel_panel_tint_row_description");
    setRowTexts(primaryAccentRow, "colorpanel_primary_accent_row", "colorpanel_primary_accent_row_description");
    setRowTexts(secondaryAccentRow, "colorpanel_secondary_accent_row", "colorpanel_secondary_accent_row_description");
    setRowTexts(pastelRow, "colorpanel_pastel_row", "colorpanel_pastel_row_description");
    setRowTexts(panelBackingRow, "colorpanel_panel_backing_row", "colorpanel_panel_backing_row_description");
    setRowTexts(backingPastel1Row, "colorpanel_backing_pastel_1_row", "colorpanel_backing_pastel_1_row_description");
    setRowTexts(backingPastel2Row, "colorpanel_backing_pastel_2_row", "colorpanel_backing_pastel_2_row_description");
    // This text depends on the toggle's state as well as the language, so the row picks the
    // wording itself.
    panelBackingRow.updateButtonText();

    presetsLabel.setText(text("colorpanel_theme_presets"), juce::dontSendNotification);
    // Themes are numbered from 1 for the user and stored from 0: theme 1 is
    // factoryPresetButtons[0].
    for (int n = 1; n <= numFactoryThemes; ++n)
        factoryPresetButtons[(size_t) (n - 1)].setTooltip(text("colorpanel_factory_preset_tooltip") + " "
                                                          + juce::String(n));

    setButtonText(*undoButton, text("colorpanel_undo"));
    setButtonText(*saveButton, text("colorpanel_save"));
    setButtonText(*doneButton, text("colorpanel_done"));

    // Runs after all the texts are set, because the new words can take more or less room than the
    // old ones.
    resized();
    repaint();
    localeChangeInProgress = false;
}

// Gives the registry a named target for the panel and for its controls. The actions hold safe
// pointers, so one that is run after the panel or button has gone does nothing.
void ColorPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    const juce::Component::SafePointer<ColorPanel> safe(this);
    // Builds an action that presses the given button through triggerClick. The click is posted as
    // a message and then runs the button's ordinary onClick, so a demonstration takes the same
    // path as the user.
    auto clickAction = [](juce::Button& button) {
        return [target = juce::Component::SafePointer<juce::Button>(&button)] {
            if (target != nullptr)
                target->triggerClick();
        };
    };

    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::color, this, {});
    // Closing calls requestClose directly instead of pressing the button.
    LegacyDemoRegistration::registerButton(registry, Ids::Button::colorClose, &closeButton,
                                           [safe] {
                                               if (safe != nullptr)
                                                   safe->requestClose();
                                           },
                                           {});
    // The null checks here and below let this run before the chooser and buttons are built. What
    // does not exist yet gets no target, and a later call is needed to register it.
    if (backgroundStyleDropDown != nullptr)
        LegacyDemoRegistration::registerBoundControl(registry, Ids::Control::colorBackgroundStyle,
                                                     backgroundStyleDropDown.get(), {}, "slider");
    if (undoButton != nullptr)
        LegacyDemoRegistration::registerButton(registry, Ids::Button::colorUndo, undoButton.get(),
                                               clickAction(*undoButton), {});
    if (saveButton != nullptr)
        LegacyDemoRegistration::registerButton(registry, Ids::Button::colorSave, saveButton.get(),
                                               clickAction(*saveButton), {});
    if (doneButton != nullptr)
        LegacyDemoRegistration::registerButton(registry, Ids::Button::colorDone, doneButton.get(),
                                               clickAction(*doneButton), {});
    for (int n = 1; n <= numFactoryThemes; ++n)
    {
        auto& button = factoryPresetButtons[(size_t) (n - 1)];
        // The number in the ID starts at 1 like the tooltip's: factoryPresetButtons[0] is
        // registered with the suffix 1. The user slots below follow the same rule.
        LegacyDemoRegistration::registerButton(registry, Ids::Button::colorFactoryPresetPrefix + juce::String(n),
                                               &button, clickAction(button), {});
    }
    for (int k = 1; k <= numUserSlots; ++k)
    {
        auto& button = userSlotButtons[(size_t) (k - 1)];
        LegacyDemoRegistration::registerButton(registry, Ids::Button::colorUserSlotPrefix + juce::String(k), &button,
                                               clickAction(button), {});
    }
}
