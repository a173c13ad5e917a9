/*
 * Builds the top bar's bypass, preset, audio settings and navigation rail controls, and reports
 * its state to the demo target registry. The two icon buttons do not toggle themselves: a click or
 * a demo write asks switchAudioSettings or switchNavRail for a state, which updates the button
 * first and then runs the owner's callback. Audio settings fall back to a native dialog when the
 * owner has set no request callback. Undo, redo and slot states are read from the history at the
 * moment a target is queried.
 */
#include "desktop/TopBarPanel.h"

#include "common/LocaleManager.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "processor/ProcessorModels.h"
#include "processor/ProductStateHistory.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
using SafeBar = juce::Component::SafePointer<TopBarPanel>;

const char* const kAudioIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24H0z" fill="none"/>)"
    R"(<path fill="#FFFFFF" d="M3 9v6h4l5 5V4L7 9H3zm13.5 3A4.5 4.5 0 0 0 14 7.97v8.05A4.47 4.47 0 0 0 16.5 12z"/></svg>)";
const char* const kRailIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24H0z" fill="none"/>)"
    R"(<path fill="#FFFFFF" d="M3 18h18v-2H3v2zm0-5h18v-2H3v2zm0-7v2h18V6H3z"/></svg>)";

// Reads a demo value as a switch with the threshold at 0.5, matching the 1.0 and 0.0 that the
// toggle getters return. A boolean true converts to 1 and is on; exactly 0.5 or an empty value is
// off.
bool wantsOn(const juce::var& value)
{
    return static_cast<double>(value) > 0.5;
}
} // namespace

TopBarPanel::TopBarPanel(ProcessorModels& models) : history(models.history), parameters(models.parameters)
{
    bypassButton = std::make_unique<HorizontalButton>(LocaleManager::getInstance().getString("desktop_topbar_bypass"));
    presetCategory = std::make_unique<RoundedDropDownContainer>();
    presetControl = std::make_unique<HorizontalButton>(LocaleManager::getInstance().getString("desktop_topbar_preset"));
    presetControl->setClickingTogglesState(false);
    audioSettingsButton = std::make_unique<ToggleIconButtonComponent>();
    audioSettingsButton->setIconFromSvg(kAudioIconSvg);
    // The handler below works out the wanted state as the opposite of the present one. If the
    // click flipped the button as well, the switch method would find the state already reached and
    // return without telling the owner.
    audioSettingsButton->setClickingTogglesState(false);
    audioSettingsButton->onClick = [safe = SafeBar(this)] {
        if (auto* bar = safe.getComponent())
            bar->switchAudioSettings(!bar->audioSettingsButton->getToggleState());
    };
    navRailButton = std::make_unique<ToggleIconButtonComponent>();
    navRailButton->setIconFromSvg(kRailIconSvg);
    navRailButton->setClickingTogglesState(false);
    navRailButton->onClick = [safe = SafeBar(this)] {
        if (auto* bar = safe.getComponent())
            bar->switchNavRail(!bar->navRailButton->getToggleState());
    };
    // The casts give the list one common pointer type, as the controls are of three different
    // classes.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             static_cast<juce::Component*>(bypassButton.get()), static_cast<juce::Component*>(presetCategory.get()),
             static_cast<juce::Component*>(presetControl.get()),
             static_cast<juce::Component*>(audioSettingsButton.get()),
             static_cast<juce::Component*>(navRailButton.get())})
        addAndMakeVisible(*c);
}

TopBarPanel::~TopBarPanel()
{
    // The handlers go first, so no click can reach the bar while the dialog is cleaned up.
    for (auto* button : {audioSettingsButton.get(), navRailButton.get()})
        if (button != nullptr)
            button->onClick = nullptr;
    // Runs in the destructor body because the dialog and its look and feel are members that must
    // still exist for the cleanup.
    NativeAudioSettingsDialog::cleanup(nativeDialog, nativeLookAndFeel);
}

// Changes only how the button looks: no callback runs and no dialog opens, so an owner can bring
// the button in line with a panel it has opened or closed itself. A call from another thread is
// posted to the message thread.
void TopBarPanel::setAudioSettingsButtonToggled(bool on)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [on](TopBarPanel& bar) { bar.setAudioSettingsButtonToggled(on); }, false))
        return;
    if (audioSettingsButton != nullptr)
        audioSettingsButton->setToggleState(on, juce::dontSendNotification);
}

// The button's toggle state is the record of whether the settings are open, so asking for the
// present state does nothing. Without a button there is no such record: a request for off is
// ignored and each request for on goes ahead.
void TopBarPanel::switchAudioSettings(bool want)
{
    if (audioSettingsButton != nullptr)
    {
        if (audioSettingsButton->getToggleState() == want)
            return;
        // Set before the callbacks, so an owner that asks for the same state again from inside one
        // returns at once instead of looping.
        setAudioSettingsButtonToggled(want);
        if (!want)
        {
            if (onAudioSettingsClosed)
                onAudioSettingsClosed();
            return;
        }
    }
    else
    {
        if (!want)
            return;
        setAudioSettingsButtonToggled(true);
    }
    // An owner's callback replaces the native dialog completely.
    if (onAudioSettingsRequested)
    {
        onAudioSettingsRequested();
        return;
    }
    auto* access = StandaloneAudioAccess::current();
    // The native dialog needs a bar that sits in a parent and a current StandaloneAudioAccess to
    // supply the device manager.
    if (getParentComponent() == nullptr || access == nullptr)
        return;
    NativeAudioSettingsDialog::show(this, access->getAudioDeviceManager(), nativeDialog, nativeLookAndFeel,
                                    &parameters);
    // The dialog is created on demand, after the bar's own targets were registered, so its targets
    // are added here through the registry kept by registerDemoTargets.
    if (registry != nullptr)
        NativeAudioSettingsDialog::registerDemoTargets(
            *registry, nativeDialog.getComponent(),
            {"panel.nativeAudioSettingsDialog", "panel.nativeAudioSettingsViewport",
             "panel.nativeAudioSettingsDeviceSelector", "control.nativeAudioSettings.muteInput",
             "control.nativeAudioSettings.outputDevice", "control.nativeAudioSettings.inputDevice",
             "control.nativeAudioSettings.sampleRate", "control.nativeAudioSettings.bufferSize"});
}

// Follows the same rule as the audio settings, but a single callback receives both directions.
// Without a button, only a request for on reaches the owner.
void TopBarPanel::switchNavRail(bool want)
{
    if (navRailButton != nullptr)
    {
        if (navRailButton->getToggleState() == want)
            return;
        navRailButton->setToggleState(want, juce::dontSendNotification);
    }
    else if (!want)
    {
        return;
    }
    if (onNavRailToggled)
        onNavRailToggled(want);
}

// Position is the index of the current row, counted from 0. With 3 rows, undo is available at 1
// and 2 but not at 0, where no earlier row exists; -1, or a position past the end, gives
// unavailable.
juce::String TopBarPanel::undoWord(int position, int rows)
{
    return position >= 1 && position < rows ? "available" : "unavailable";
}

// Needs a row after the current one: with 3 rows, redo is available at 0 and 1 but not at 2. An
// empty history gives unavailable for both words.
juce::String TopBarPanel::redoWord(int position, int rows)
{
    return position >= 0 && position + 1 < rows ? "available" : "unavailable";
}

// Active is tested first, so the active slot reads "active" even when nothing is stored in it.
juce::String TopBarPanel::slotWord(int index, int activeIndex, bool filled)
{
    if (index == activeIndex)
        return "active";
    return filled ? "filled" : "empty";
}

void TopBarPanel::registerDemoTargets(TargetRegistry& targets)
{
    // Kept as a pointer for the native dialog's later registration, so the registry must outlive
    // the bar's use of it.
    registry = &targets;
    namespace Reg = LegacyDemoRegistration;
    const auto safe = SafeBar(this);
    // Takes a pointer to the member instead of the button, so the returned callback looks the
    // button up in the live bar each time and does nothing when either is gone. triggerClick
    // delivers its click asynchronously.
    auto click = [safe](std::unique_ptr<HorizontalButton> TopBarPanel::*button) {
        return [safe, button] {
            if (auto* bar = safe.getComponent(); bar != nullptr && (bar->*button) != nullptr)
                (bar->*button)->triggerClick();
        };
    };
    if (bypassButton != nullptr)
        Reg::registerButton(targets, "button.topBar.bypass", bypassButton.get(), click(&TopBarPanel::bypassButton), {});
    if (presetCategory != nullptr)
        Reg::registerSemantic(targets, "control.topBar.presetCategory", presetCategory.get(), {});
    if (presetControl != nullptr)
    {
        Reg::registerButton(targets, "button.topBar.presetDualToggle", presetControl.get(),
                            click(&TopBarPanel::presetControl), {});
        // Registers a target that shares presetControl as its component. It gets no trigger and no
        // setter, so it can be read at most; the previous and next targets have an empty getter
        // too. The captured this is used only during registration, while the getters hold the safe
        // pointer.
        auto embedded = [&targets, this](const char* id, std::function<juce::var()> getter) {
            RegisteredTarget target;
            target.component = presetControl.get();
            target.type = "button";
            target.getter = std::move(getter);
            target.vtsSource = RegisteredTarget::VtsSource::None;
            targets.registerTarget(id, std::move(target));
        };
        embedded("button.topBar.presetPrevious", {});
        embedded("button.topBar.presetNext", {});
        embedded("button.topBar.productStateCopy", [safe]() -> juce::var {
            if (auto* bar = safe.getComponent())
                return bar->copyArmed ? "armed" : "idle";
            return {};
        });
        embedded("button.topBar.productStateUndo", [safe]() -> juce::var {
            if (auto* bar = safe.getComponent())
            {
                const auto& history = bar->history.rows();
                // The size is cast to int so that it compares as signed with an index that may be
                // negative.
                return undoWord(history.currentIndex, static_cast<int>(history.rows.size()));
            }
            return {};
        });
        embedded("button.topBar.productStateRedo", [safe]() -> juce::var {
            if (auto* bar = safe.getComponent())
            {
                const auto& history = bar->history.rows();
                return redoWord(history.currentIndex, static_cast<int>(history.rows.size()));
            }
            return {};
        });
        const char* slotIds[4] = {"button.topBar.productStateSlotA", "button.topBar.productStateSlotB",
                                  "button.topBar.productStateSlotC", "button.topBar.productStateSlotD"};
        // The slot number is captured by value, one for each target. With active slot 2, the
        // target ending in C reads "active" and the others read "filled" or "empty".
        for (int slot = 0; slot < 4; ++slot)
            embedded(slotIds[slot], [safe, slot]() -> juce::var {
                if (auto* bar = safe.getComponent())
                {
                    const auto& slots = bar->history.slots();
                    return slotWord(slot, bar->history.activeSlot(), slots[static_cast<size_t>(slot)].isValid());
                }
                return {};
            });
    }
    // Registers an icon button with two ways to act: the trigger clicks it and so flips the state,
    // while the setter asks for a definite state, so writing 1 twice acts once. The getter returns
    // an empty value once the bar is gone.
    auto toggleTarget = [&targets, safe](const char* id, ToggleIconButtonComponent* button,
                                         std::unique_ptr<ToggleIconButtonComponent> TopBarPanel::*member,
                                         void (TopBarPanel::*switcher)(bool)) {
        if (button == nullptr)
            return;
        RegisteredTarget target;
        target.component = button;
        target.type = "button";
        target.trigger = [safe, member] {
            if (auto* bar = safe.getComponent(); bar != nullptr && (bar->*member) != nullptr)
                (bar->*member)->triggerClick();
        };
        target.getter = [safe, member]() -> juce::var {
            auto* bar = safe.getComponent();
            if (bar == nullptr)
                return {};
            return (bar->*member) != nullptr && (bar->*member)->getToggleState() ? 1.0 : 0.0;
        };
        target.setter = [safe, switcher](const juce::var& value) {
            if (auto* bar = safe.getComponent())
                (bar->*switcher)(wantsOn(value));
        };
        targets.registerTarget(id, std::move(target));
    };
    toggleTarget("button.topBar.audioSettings", audioSettingsButton.get(), &TopBarPanel::audioSettingsButton,
                 &TopBarPanel::switchAudioSettings);
    toggleTarget("button.topBar.navRail", navRailButton.get(), &TopBarPanel::navRailButton,
                 &TopBarPanel::switchNavRail);
}

// Fixed widths are taken from both ends and presetControl gets what is left. At 600 by 44 the
// inner area is 584 by 32: bypass takes 110, the two square icon buttons 32 each, the category
// 180, and four gaps of 8 leave 198. Limiting each slice to the remaining width keeps a narrow bar
// from giving negative sizes.
void TopBarPanel::resized()
{
    if (bypassButton == nullptr || presetCategory == nullptr || presetControl == nullptr
        || audioSettingsButton == nullptr || navRailButton == nullptr)
        return;
    auto area = getLocalBounds().reduced(8, 6);
    const int h = area.getHeight();
    bypassButton->setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), 110)));
    area.removeFromLeft(juce::jmin(area.getWidth(), 8));
    navRailButton->setBounds(area.removeFromRight(juce::jmin(area.getWidth(), h)));
    area.removeFromRight(juce::jmin(area.getWidth(), 8));
    audioSettingsButton->setBounds(area.removeFromRight(juce::jmin(area.getWidth(), h)));
    area.removeFromRight(juce::jmin(area.getWidth(), 8));
    presetCategory->setBounds(area.removeFromLeft(juce::jmin(area.getWidth(), 180)));
    area.removeFromLeft(juce::jmin(area.getWidth(), 8));
    presetControl->setBounds(area);
}

// The bar draws no background of its own; its child controls paint themselves.
void TopBarPanel::paint(juce::Graphics&) {}
