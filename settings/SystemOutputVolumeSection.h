#pragma once
// The standalone application's output-volume block: a title, the name of the output device the
// application plays to, and a slider bound to that device's system volume whose fill shows when
// the device is muted. It reaches the system mixer only through the OutputVolumeHook the
// standalone installs (none in the plug-in, where hosts build no block): it publishes the device
// name to the hook at every read, reads the device at once when the device setup changes and
// every 500 ms while its host has polling on and it is showing. One implementation serves the
// four places; OutputVolumeOptions tells them apart.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/OutputVolumeHook.h"
#include "settings/OutputVolumeSection.h"
#include "ui/theme/ThemeRefreshable.h"

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SystemOutputVolumeSection : public OutputVolumeSection,
                                  public Theme::ThemeRefreshable,
                                  private juce::Timer,
                                  private juce::ChangeListener
{
public:
    using Orientation = OutputVolumeOptions::Orientation;

    /** A block on the installed output-volume hook, or null where there is none (the plug-in). */
    static std::unique_ptr<SystemOutputVolumeSection> createIfAvailable(ViewModels models,
                                                                        const OutputVolumeOptions& options);

    /** The player popup's block on the installed hook (none: a block that reads nothing). */
    SystemOutputVolumeSection(ViewModels models, Orientation orientation);
    SystemOutputVolumeSection(ViewModels models, const OutputVolumeOptions& options, OutputVolumeHook& hook);
    ~SystemOutputVolumeSection() override;

    class VolumeSliderLookAndFeel : public KitLookAndFeel
    {
    public:
        bool muted = false;
        /** When set, asked at every paint in place of muted. */
        std::function<bool()> mutedNow;
        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                              float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;
    };

    void applyStrings() override;
    void syncFromSystemState();
    void refreshDeviceLabel();
    void setPollingActive(bool active) override;
    void setDrawsCardBackground(bool draws) override;
    void registerDemoTargets(TargetRegistry& registry, const juce::String& panelId,
                             const juce::String& panelDescription, const juce::String& controlId,
                             const juce::String& sliderDescription) override;
    /** The player popup's registration with its own description. */
    void registerDemoTargets(TargetRegistry& registry, const juce::String& panelId, const juce::String& controlId);

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getDeviceLabel() noexcept { return deviceLabel; }
    juce::Slider& getSlider() noexcept { return *slider; }
    bool isPollingActive() const noexcept { return pollingActive; }
    bool isPolling() const noexcept { return isTimerRunning(); }
    bool isMutedShown() const noexcept { return muted; }
    const OutputVolumeOptions& getOptions() const noexcept { return options; }
    /** Sets the volume as the demonstration setter does (any thread). */
    void setVolumeFromTarget(double value);

    static constexpr int pollMs = 500;
    static constexpr float moveThreshold = 0.005f;

private:
    SystemOutputVolumeSection(ViewModels models, const OutputVolumeOptions& options, OutputVolumeHook* hook);
    OutputVolumeHook::State queryState() const;
    void rearmPoll();
    void readDeviceName();

    ViewModels models;
    OutputVolumeOptions options;
    OutputVolumeHook* hook = nullptr; // outlives the block: the window removes it after its editor
    juce::Label titleLabel;
    juce::Label deviceLabel;
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<VolumeSliderLookAndFeel> sliderLookAndFeel;
    juce::String sliderDescription{"Adjust the desktop system output volume shown above the audio settings controls."};
    juce::String deviceName;
    bool forceVolumeSlider = false;
    bool volumeSettable = false;
    bool syncingSlider = false;
    bool muted = false;
    bool pollingActive = false;
    bool deviceLabelIsFallback = false;
    bool drawsCardBackground = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SystemOutputVolumeSection)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SystemOutputVolumeSection)
};
