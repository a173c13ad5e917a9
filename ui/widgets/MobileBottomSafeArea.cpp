/*
 * A strip along the bottom of the layout that, given a valid mode parameter, also holds a
 * drop-down for choosing the mode. A user's choice goes through SelectorHandler to writeSelection
 * and into the parameter. A parameter change travels the other way: it sets a flag, triggers an
 * async update, and the handler selects the matching item silently, so the two directions do not
 * feed each other. Without a valid parameter there is no selector, and the methods that use it
 * check for that.
 */
#include "ui/widgets/MobileBottomSafeArea.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/DisplayInsets.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <algorithm>
#include <cmath>

namespace
{
// The order matters: an item's index is the parameter's value, 0 for advanced, 1 for simple and 2
// for essentials. indexForMode and writeSelection both rely on it.
juce::StringArray modeTexts()
{
    auto& locale = LocaleManager::getInstance();
    return {locale.getString("bottombar_ui_advanced"), locale.getString("bottombar_ui_simple"),
            locale.getString("bottombar_ui_essentials")};
}
} // namespace

struct MobileBottomSafeArea::SelectorHandler : RoundedDropDownContainer::Listener
{
    explicit SelectorHandler(MobileBottomSafeArea& ownerToUse) : owner(ownerToUse) {}
    void dropdownChanged(RoundedDropDownContainer*, int) override { owner.writeSelection(); }
    MobileBottomSafeArea& owner;
};

MobileBottomSafeArea::MobileBottomSafeArea(float minimumHeightToUse, const ParameterHandle& mode)
    : minimumHeight(minimumHeightToUse), editorMode(mode)
{
    LocaleManager::getInstance().addLocaleListener(this);
    if (editorMode.isValid())
    {
        selector = std::make_unique<RoundedDropDownContainer>("EDITOR");
        selector->setFontHeight(11.0f);
        selector->setItems(modeTexts());
        // The starting value is selected before the handler is added, and parameter changes are
        // listened to only once the selector is complete.
        selectWithoutNotification(indexForMode(editorMode.value()));
        selector->setTooltip(LocaleManager::getInstance().getString("tooltip_bottombar_editor_mode"));
        handler = std::make_unique<SelectorHandler>(*this);
        selector->addListener(handler.get());
        addAndMakeVisible(*selector);
        listening = editorMode.listen(*this);
    }
    else
    {
        // With nothing to click, the strip lets mouse events through to whatever lies behind it.
        setInterceptsMouseClicks(false, false);
    }
    localeChanged();
}

MobileBottomSafeArea::~MobileBottomSafeArea()
{
    // Both sources of calls are cut off before the pending update is cancelled, so that no new one
    // can be triggered afterwards. The handler must leave the selector while both still exist.
    LocaleManager::getInstance().removeLocaleListener(this);
    listening.reset();
    cancelPendingUpdate();
    if (selector != nullptr)
        selector->removeListener(handler.get());
    selector.reset();
}

// Rounds to the nearest item and sends anything outside the list to 0: 1.4 gives 1, 1.6 gives 2,
// and both 2.6 and -1 give 0.
int MobileBottomSafeArea::indexForMode(float mode) noexcept
{
    const int rounded = (int) std::lround(mode);
    return rounded == 1 || rounded == 2 ? rounded : 0;
}

float MobileBottomSafeArea::getEffectiveHeight() const
{
    const auto insets = DisplayInsets::current();
    // The minimum applies until the display's inset exceeds it: a minimum of 20 with an inset of
    // 34 gives 34.
    return std::max(minimumHeight, (float) insets.safeArea.getBottom());
}

void MobileBottomSafeArea::registerDemoTargets(TargetRegistry& registry)
{
    MobileDemoRegistration::registerPanel(registry, MobileDemoTargetIds::Panel::bottomSafe, this,
                                          "Bottom safe area of the mobile layout, kept clear of the home indicator.");
    if (selector == nullptr)
        return;
    // The callbacks go to the registry and may be called after the strip is gone. The getter then
    // returns an empty value and the setter does nothing.
    const auto safe = juce::Component::SafePointer<MobileBottomSafeArea>(this);
    MobileDemoRegistration::registerGetSet(
        registry, MobileDemoTargetIds::Control::editorMode, selector.get(),
        [safe]() -> juce::var {
            auto* strip = safe.getComponent();
            if (strip == nullptr || strip->selector == nullptr)
                return {};
            return strip->selector->getComboBox().getSelectedItemIndex();
        },
        [safe](const juce::var& value) {
            auto* strip = safe.getComponent();
            if (strip == nullptr || strip->selector == nullptr)
                return;
            const int items = strip->selector->getComboBox().getNumItems();
            // Out-of-range values are clamped: with three items, 7 selects index 2. The check for
            // fewer than two items also keeps the upper limit from going negative on an empty
            // list.
            const int index = items < 2 ? 0 : juce::jlimit(0, items - 1, (int) value);
            // Asks for a notification, unlike selectWithoutNotification, because this choice comes
            // from outside and still has to reach the parameter.
            strip->selector->setSelectedItemIndex(index, juce::sendNotificationSync);
            strip->selector->syncComboThemeColours();
            strip->selector->scheduleAsyncComboThemeSync();
        },
        "Editor mode selector shown in the mobile bottom safe area on supported platforms.", "comboBox");
}

void MobileBottomSafeArea::paint(juce::Graphics& g)
{
    // The hairline along the top edge is drawn only where the display has no bottom inset.
    if (DisplayInsets::current().safeArea.getBottom() > 0)
        return;
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x14));
    g.fillRect(0, 0, getWidth(), 1);
}

void MobileBottomSafeArea::resized()
{
    if (selector == nullptr)
        return;
    const int inset = DisplayInsets::current().safeArea.getBottom();
    const int free = std::max(0, getHeight() - 4);
    const int band = std::min(inset > 0 ? 22 : 26, free);
    // Any bottom inset leaves the selector with empty bounds, so it is not seen.
    if (inset >= 1)
    {
        selector->setBounds({});
        return;
    }
    // Centred at a width of 120, and 2 pixels below the middle of the free height. In a 400 by 40
    // strip, free is 36 and band 26, giving x 140 and y 7. A strip 20 high shrinks band to 16 and
    // gives y 2.
    selector->setBounds(std::max(0, getWidth()) / 2 - 60, (free - band) / 2 + 2, 120, band);
}

void MobileBottomSafeArea::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileBottomSafeArea& strip) { strip.localeChanged(); }, false))
        return;
    // One flag serves all strips. It is touched only past the relay above, so on the message
    // thread, and a language change arriving during a relabel is skipped.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        if (selector != nullptr)
        {
            // Replacing the items can lose the selection, so the index is saved first and put back
            // silently, without writing to the parameter.
            const int index = selector->getComboBox().getSelectedItemIndex();
            selector->setItems(modeTexts());
            selectWithoutNotification(index);
            selector->setTooltip(LocaleManager::getInstance().getString("tooltip_bottombar_editor_mode"));
        }
        repaint();
    });
}

void MobileBottomSafeArea::parameterChanged(ParamId id, float)
{
    if (!editorMode.is(id))
        return;
    // May run on the audio thread: no message is built here, the handler reads the value.
    modeChanged.store(true);
    // The flag is set before the trigger, because the handler does nothing unless it finds it set.
    // Several changes in quick succession may end in a single update.
    triggerAsyncUpdate();
}

void MobileBottomSafeArea::handleAsyncUpdate()
{
    if (!modeChanged.exchange(false) || selector == nullptr || getParentComponent() == nullptr)
        return;
    // The value is read after the flag is cleared, so a change arriving in between sets the flag
    // again and brings another update.
    selectWithoutNotification(indexForMode(editorMode.value()));
}

// Callers make sure that the selector exists. Staying silent keeps a value that came from the
// parameter from being written back to it.
void MobileBottomSafeArea::selectWithoutNotification(int index)
{
    selector->setSelectedItemIndex(index, juce::dontSendNotification);
    selector->syncComboThemeColours();
    selector->scheduleAsyncComboThemeSync();
}

void MobileBottomSafeArea::writeSelection()
{
    if (selector == nullptr)
        return;
    editorMode.set((float) selector->getComboBox().getSelectedItemIndex());
}
