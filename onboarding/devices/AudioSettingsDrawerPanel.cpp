/*
 * Stacks an output-volume block over the compact audio settings and passes language, colour and
 * polling changes down to them. The compact panel is built in every case, but the block only if a
 * hook was there at construction, so code that uses the block tests it for null first. The host
 * pairs prepareToShow with prepareToHide, or the block's polling stays on. Both of these, like
 * localeChanged, first move to the message thread and then run again from the top.
 */
#include "onboarding/devices/AudioSettingsDrawerPanel.h"

#include "common/LocaleManager.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
constexpr int margin = 12;
// The block's full height; resized gives it less once the drawer is under 86 px high (12 + 74).
constexpr int sectionHeight = 74;
} // namespace

AudioSettingsDrawerPanel::AudioSettingsDrawerPanel(ViewModels modelsToUse) : models(modelsToUse)
{
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    setInterceptsMouseClicks(true, true);

    if (auto* hook = OutputVolumeHook::get())
    {
        outputSection = std::make_unique<DesktopOutputVolumeSection>(models, *hook);
        addAndMakeVisible(*outputSection);
    }

    audioSettings = std::make_unique<CompactAudioSettingsPanel>(models.parameters);
    audioSettings->setEmbeddedMode(true);
    // The safe pointer reads null once the drawer is gone, so a late call does nothing.
    // onCloseRequested is looked up at the click, so the host may set it after construction.
    audioSettings->onClose = [safe = juce::Component::SafePointer<AudioSettingsDrawerPanel>(this)] {
        if (safe != nullptr && safe->onCloseRequested)
            safe->onCloseRequested();
    };
    addAndMakeVisible(*audioSettings);

    // Both calls use audioSettings without a null test, so they must come after it is built.
    localeChanged();
    refreshThemeColours();
}

AudioSettingsDrawerPanel::~AudioSettingsDrawerPanel()
{
    // Unregistering comes before the children are freed, because localeChanged dereferences
    // audioSettings.
    LocaleManager::getInstance().removeLocaleListener(this);
    audioSettings->onClose = nullptr;
    onCloseRequested = nullptr;
    outputSection.reset();
    audioSettings.reset();
}

void AudioSettingsDrawerPanel::prepareToShow()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioSettingsDrawerPanel& d) { d.prepareToShow(); }, false))
        return;
    if (outputSection == nullptr)
        return;
    // The sync reads the current state at once instead of leaving the first update to the polling.
    outputSection->setPollingActive(true);
    outputSection->syncFromSystemState();
}

void AudioSettingsDrawerPanel::prepareToHide()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioSettingsDrawerPanel& d) { d.prepareToHide(); }, false))
        return;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
}

void AudioSettingsDrawerPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (outputSection != nullptr)
    {
        outputSection->setVisible(true);
        // Each height is cut to what is left, so none goes negative. At 300 x 400 the block gets y
        // 12, width 276 and height 74, and the panel gets y 86 and height 314. At height 50 the
        // block shrinks to 38 and the panel to 0.
        const int t = juce::jmin(h, margin);
        const int r = h - t;
        const int s = juce::jmin(r, sectionHeight);
        outputSection->setBounds(margin, t, juce::jmax(0, w - 2 * margin), juce::jmax(0, s));
        audioSettings->setBounds(0, t + s, w, r - s);
    }
    else
    {
        audioSettings->setBounds(0, 0, w, h);
    }
}

void AudioSettingsDrawerPanel::refreshThemeColours()
{
    if (outputSection != nullptr)
        outputSection->refreshThemeColours();
    audioSettings->refreshThemeColours();
    repaint();
}

void AudioSettingsDrawerPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioSettingsDrawerPanel& d) { d.localeChanged(); }, false))
        return;
    if (outputSection != nullptr)
        outputSection->applyStrings();
    audioSettings->localeChanged();
}

CompactAudioSettingsPanel::DemoTargetIds AudioSettingsDrawerPanel::compactPanelIds()
{
    // The ids are matched by position, so their order must follow the fields of DemoTargetIds.
    return {{},
            "button.nativeAudioSettings.close",
            "panel.nativeAudioSettingsViewport",
            "panel.nativeAudioSettingsDeviceSelector",
            "control.nativeAudioSettings.muteInput",
            "control.nativeAudioSettings.outputDevice",
            "control.nativeAudioSettings.inputDevice",
            "control.nativeAudioSettings.sampleRate",
            "control.nativeAudioSettings.bufferSize"};
}

void AudioSettingsDrawerPanel::registerDemoTargets(TargetRegistry& registry)
{
    DemoTargetRegistration::registerPanel(registry, "panel.nativeAudioSettingsDrawer", this,
                                          "Desktop audio settings drawer opened from the top bar or bottom menu.");
    DemoTargetRegistration::registerPanel(registry, "panel.nativeAudioSettingsDialog", this,
                                          "Compatibility alias for the desktop audio settings drawer.");
    if (outputSection != nullptr)
        outputSection->registerDemoTargets(
            registry, "panel.nativeAudioSettings.outputSection", {}, "control.nativeAudioSettings.outputVolume",
            "Adjust the desktop system output volume shown above the audio settings controls.");
    if (audioSettings != nullptr)
        audioSettings->registerDemoTargets(registry, compactPanelIds());
}
