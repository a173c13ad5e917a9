#pragma once
// The content of the desktop audio-settings drawer: the output-volume block across the top and the
// compact audio-device settings (in their embedded look) below it. The drawer has no card or
// slide of its own: the editor's slide host moves it and calls prepareToShow and prepareToHide
// around its slides, which switch the block's polling on and off; the compact panel's close
// button asks the host through onCloseRequested.
//
// Where no output-volume hook is installed (the plug-in) the drawer builds no block, the compact
// panel fills it and the two prepare calls do nothing. Message thread; the prepare calls and
// language changes may be asked from any thread and are posted there while the drawer exists.

#include "common/LocaleListener.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "settings/SystemOutputVolumeSection.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

class AudioSettingsDrawerPanel : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    /** The drawer's output-volume block: localised title and fallback, mute read at every paint. */
    class DesktopOutputVolumeSection : public SystemOutputVolumeSection
    {
    public:
        DesktopOutputVolumeSection(ViewModels models, OutputVolumeHook& hook)
            : SystemOutputVolumeSection(models, OutputVolumeOptions::settingsDrawer(), hook)
        {
        }
    };

    explicit AudioSettingsDrawerPanel(ViewModels models);
    ~AudioSettingsDrawerPanel() override;

    /** Called when the compact panel's close button is pressed. */
    std::function<void()> onCloseRequested;

    void prepareToShow();
    void prepareToHide();
    /** The drawer, its block and the compact panel's controls under the drawer's own ids. */
    void registerDemoTargets(TargetRegistry& registry);
    /** The compact panel's ids inside the drawer (no id for the panel: the drawer stands for it). */
    static CompactAudioSettingsPanel::DemoTargetIds compactPanelIds();

    void resized() override;
    void refreshThemeColours() override;

    CompactAudioSettingsPanel* getAudioSettings() const noexcept { return audioSettings.get(); }
    DesktopOutputVolumeSection* getOutputSection() const noexcept { return outputSection.get(); }

private:
    void localeChanged() override;

    ViewModels models;
    std::unique_ptr<CompactAudioSettingsPanel> audioSettings;
    std::unique_ptr<DesktopOutputVolumeSection> outputSection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioSettingsDrawerPanel)
};
