/*
 * Builds the bar's title and its two audio-settings controls, and leads a click on either to the
 * settings dialog. The wide button first holds a pressed look and runs its action later, while the
 * gear and the demo targets go to the dialog at once. resized() decides which control shows, and
 * is run again after a language change because the button's width follows its text. Delayed and
 * posted work holds a SafePointer, since the bar may be deleted before it runs.
 */
#include "hearing/home/TYTopBarPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/home/HomeIcons.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "common/TextCase.h"

#include <cmath>

namespace
{
juce::String buttonText()
{
    return TextCase::toUpperCase(LocaleManager::getInstance().getString("top_bar_audio_settings_button"));
}
} // namespace

TYTopBarPanel::TYTopBarPanel() : TYTopBarPanel(StandaloneAudioAccess::isPluginForm()) {}

TYTopBarPanel::TYTopBarPanel(bool inPluginHost) : audioSettingsButton(buttonText()), pluginForm(inPluginHost)
{
    titleLabel.setText("TESSALY", juce::dontSendNotification);
    titleLabel.setFont(juce::Font(24.0f, juce::Font::bold));
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    settingsIconButton = std::make_unique<IconButtonComponent>(HomeIcons::gearSvg, HomeIcons::gearSvgSize);
    settingsIconButton->setClickingTogglesState(false);
    juce::Component::SafePointer<TYTopBarPanel> safe(this);
    settingsIconButton->onClick = [safe] {
        if (auto* bar = safe.getComponent())
            bar->handleNativeAudioSettingsClick();
    };
    addAndMakeVisible(*settingsIconButton);
    // addAndMakeVisible has just shown the gear. The object is still made in a plug-in host
    // because registerDemoTargets uses it as its anchor there.
    if (pluginForm)
        settingsIconButton->setVisible(false);

    // In a plug-in host the button is never added to the bar, so its parent stays null;
    // registerDemoTargets and localeChanged test for that.
    if (!pluginForm)
    {
        audioSettingsButton.setFontSize(14.0f);
        audioSettingsButton.setClickingTogglesState(false);
        addAndMakeVisible(audioSettingsButton);
        audioSettingsButton.onClick = [safe] {
            if (auto* bar = safe.getComponent())
                bar->handleRadioButtonClick([safe] {
                    if (auto* target = safe.getComponent())
                        target->handleNativeAudioSettingsClick();
                });
        };
    }
    LocaleManager::getInstance().addLocaleListener(this);
}

TYTopBarPanel::~TYTopBarPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    audioSettingsButton.onClick = nullptr;
    if (settingsIconButton != nullptr)
        settingsIconButton->onClick = nullptr;
    onAudioSettingsOpening = nullptr;
    // The dialog is cleaned up before its look and feel is destroyed: JUCE expects no component to
    // be using a look and feel when it is deleted.
    NativeAudioSettingsDialog::cleanup(audioSettingsDialog, audioSettingsLookAndFeel);
    audioSettingsLookAndFeel.reset();
    audioSettingsDialog = nullptr;
    settingsIconButton.reset();
}

NativeAudioSettingsDialog::DemoTargetIds TYTopBarPanel::dialogTargetIds()
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    return {Ids::audioSettingsDialog,
            Ids::audioSettingsViewport,
            Ids::audioSettingsDeviceSelector,
            Ids::Button::audioSettingsMuteInput,
            Ids::Button::audioSettingsOutputDevice,
            Ids::Button::audioSettingsInputDevice,
            Ids::Button::audioSettingsSampleRate,
            Ids::Button::audioSettingsBufferSize};
}

void TYTopBarPanel::handleNativeAudioSettingsClick()
{
    // A demo target's click can still reach a bar that was taken out of its parent; nothing opens
    // for it then.
    if (getParentComponent() == nullptr)
        return;
    // Called ahead of the plug-in and window checks, so the owner hears of the click even where no
    // dialog follows.
    if (onAudioSettingsOpening)
        onAudioSettingsOpening();
    if (pluginForm)
        return;
    auto* access = StandaloneAudioAccess::current();
    if (access == nullptr)
        return;
    NativeAudioSettingsDialog::show(this, access->getAudioDeviceManager(), audioSettingsDialog,
                                    audioSettingsLookAndFeel, nullptr);
    // The dialog's targets can be registered only once its window exists, so this is done after
    // each show, provided registerDemoTargets has supplied a registry.
    if (demoRegistry != nullptr)
        NativeAudioSettingsDialog::registerDemoTargets(*demoRegistry, audioSettingsDialog.getComponent(),
                                                       dialogTargetIds());
}

namespace
{
/** Runs the action once the clock has reached the time: JUCE's timer thread counts a new timer's
    delay from its own last tick, so a delay can end early by as much as that tick lay before it. */
void atTime(double dueMs, std::function<void()> action)
{
    // With 1.8 ms left when a timer ends early, the wait is rounded up to 2 ms and the time is
    // checked again; half a millisecond or less counts as reached.
    const auto leftMs = dueMs - juce::Time::getMillisecondCounterHiRes();
    if (leftMs <= 0.5)
    {
        action();
        return;
    }
    juce::Timer::callAfterDelay(juce::jmax(1, juce::roundToInt(std::ceil(leftMs))),
                                [dueMs, action = std::move(action)]() mutable { atTime(dueMs, std::move(action)); });
}
} // namespace

void TYTopBarPanel::handleRadioButtonClick(std::function<void()> action)
{
    // Set off and then on, so that the second call is a real change even when the button was
    // already on. Neither call notifies listeners.
    audioSettingsButton.setToggleState(false, juce::dontSendNotification);
    audioSettingsButton.setToggleState(true, juce::dontSendNotification);
    // Taken before the work is posted, so time spent in the message queue counts towards the 100
    // ms instead of adding to it.
    const auto dueMs = juce::Time::getMillisecondCounterHiRes() + pressedLookMs;
    juce::Component::SafePointer<TYTopBarPanel> safe(this);
    juce::MessageManager::callAsync([safe, action, dueMs] {
        auto* bar = safe.getComponent();
        if (bar == nullptr || bar->getParentComponent() == nullptr)
            return;
        atTime(dueMs, [safe, action] {
            auto* target = safe.getComponent();
            if (target == nullptr)
                return;
            // The pressed look ends before the action runs, so the button is already back to
            // normal when the action opens something. If the bar is deleted during the wait, the
            // action is dropped.
            if (target->audioSettingsButton.getParentComponent() != nullptr)
                target->audioSettingsButton.setToggleState(false, juce::dontSendNotification);
            if (action)
                action();
        });
    });
}

void TYTopBarPanel::registerDemoTargets(TargetRegistry& registry)
{
    // Only the address is kept, and later clicks use it, so the registry has to outlive the bar's
    // use of it.
    demoRegistry = &registry;
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::topBar, this, "Tessaly top bar with audio settings access and top-level hearing-test chrome.");
    juce::Component::SafePointer<TYTopBarPanel> safe(this);
    // The wide button is preferred, then the gear. Outside a plug-in host, with both hidden by
    // audioControlsHidden, this stays null.
    juce::Component* control = nullptr;
    if (audioSettingsButton.isVisible() && audioSettingsButton.getParentComponent() == this)
        control = &audioSettingsButton;
    else if (settingsIconButton != nullptr && (pluginForm || settingsIconButton->isVisible()))
        control = settingsIconButton.get(); // in a plug-in host the gear stays the anchor, hidden or not
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Button::tyAudioSettings, control,
        [safe] {
            if (auto* bar = safe.getComponent())
                bar->handleNativeAudioSettingsClick();
        },
        "Open Tessaly audio settings.");
    // Covers a dialog that was opened before the registry was known; later openings register
    // themselves.
    if (audioSettingsDialog.getComponent() != nullptr)
        NativeAudioSettingsDialog::registerDemoTargets(registry, audioSettingsDialog.getComponent(), dialogTargetIds());
}

void TYTopBarPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    if (settingsIconButton != nullptr)
    {
        const bool showGear = compact && !audioControlsHidden && !pluginForm;
        settingsIconButton->setVisible(showGear);
        // The right edge lies 12 pixels from the bar's end, as the wide button's does.
        if (showGear)
            settingsIconButton->setBounds(w - 40, (h - 28) / 2, 28, 28);
    }
    titleLabel.setBounds((w - 300) / 2, 0, 300, h);
    // The logo at the left already names the product: in a bar too narrow for both, the centred
    // title gives way rather than run into the logo or the button.
    titleLabel.setVisible(w >= minimumWidthForTitle);
    if (pluginForm)
        return;
    if (compact || audioControlsHidden)
    {
        audioSettingsButton.setVisible(false);
    }
    else
    {
        audioSettingsButton.setVisible(true);
        // 140 wide, or wider for a longer word (German, Russian), keeping its right edge.
        const juce::Font font(audioSettingsButton.getFontSize(), juce::Font::bold);
        const int needed = (int) std::ceil(font.getStringWidthFloat(audioSettingsButton.getButtonText())) + 20;
        // The upper limit keeps the button's left edge at or right of the title's right edge, w /
        // 2 + 150. At w = 800 the limit is 238, so a text needing 170 gets 170 and starts at 618.
        // Below w = 604 the limit would fall under 140, and 140 is used.
        const int width = juce::jlimit(140, juce::jmax(140, w / 2 - 162), needed);
        audioSettingsButton.setBounds(w - 12 - width, (h - 30) / 2, width, 30);
    }
}

void TYTopBarPanel::localeChanged()
{
    // Several language changes before the posted call runs are served by that one call, which
    // reads the text only then.
    if (relabelQueued)
        return;
    relabelQueued = true;
    juce::Component::SafePointer<TYTopBarPanel> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* bar = safe.getComponent();
        if (bar == nullptr)
            return;
        if (bar->getParentComponent() != nullptr)
        {
            bar->titleLabel.setText("TESSALY", juce::dontSendNotification);
            if (!bar->pluginForm && bar->audioSettingsButton.getParentComponent() != nullptr)
            {
                const auto text = buttonText();
                bar->audioSettingsButton.setStateTexts(text, text);
                bar->audioSettingsButton.setButtonText(text);
                // The new text may need another width, so the button is placed again.
                bar->resized();
            }
            bar->repaint();
        }
        // Cleared on the path without a parent too; otherwise a change that came while the bar was
        // detached would block later ones.
        bar->relabelQueued = false;
    });
}
