#pragma once
// The strip at the top of a phone-sized layout that keeps content clear of the display's notch or
// status bar: at least its minimum height, more when the main display reports a larger top inset.
// Where the application has installed an output-volume hook (the standalone application), the
// strip also carries the name of the output device and a thin bar bound to that device's
// hardware volume, polled twice a second while the strip is on screen. Without a hook (the
// plug-in) it keeps only its geometry.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MobileTopSafeArea : public juce::Component,
                          public Theme::ThemeRefreshable,
                          public LocaleListener,
                          public juce::Timer
{
public:
    class VolumeSliderLookAndFeel : public KitLookAndFeel
    {
    public:
        explicit VolumeSliderLookAndFeel(const bool& mutedFlag) : muted(mutedFlag) {}
        void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                              juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    private:
        const bool& muted; // the strip's last polled mute state: painting never asks the mixer
    };

    explicit MobileTopSafeArea(float minimumHeightToUse);
    ~MobileTopSafeArea() override;

    /** The larger of the minimum height and the main display's top safe-area inset. */
    float getEffectiveHeight() const;

    void refreshVolumeTimer();
    void setVolumeStripSuppressed(bool suppressed);
    void setForceVolumeSlider(bool force);
    void applyThemeColours();

    /** Null in the geometry-only form. */
    juce::Slider* getVolumeSlider() const noexcept { return volumeSlider.get(); }
    juce::Label* getOutputDeviceLabel() const noexcept { return outputDeviceLabel.get(); }
    bool isVolumeStripSuppressed() const noexcept { return volumeStripSuppressed; }
    bool isLastMuted() const noexcept { return lastMuted; }
    bool isVolumeSettable() const noexcept { return volumeSettable; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void timerCallback() override;

    const float minimumHeight;

private:
    void applyEnablement();
    void showDeviceName(const juce::String& name);

    bool volumeStripSuppressed = false;
    bool forceVolumeSlider = false;
    std::unique_ptr<juce::Slider> volumeSlider;
    std::unique_ptr<juce::Label> outputDeviceLabel;
    std::unique_ptr<VolumeSliderLookAndFeel> volumeSliderLookAndFeel;
    juce::String outputDeviceName;
    bool volumeSettable = false;
    bool applyingSystemVolume = false;
    bool lastMuted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTopSafeArea)
};
