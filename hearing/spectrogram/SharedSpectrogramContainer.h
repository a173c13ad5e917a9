#pragma once
// The frame around one SpectrogramComponent: it binds the spectrogram to a parameter model (its
// listeners, the values read at construction, the grid-warp attachment), can put an animated
// background behind it, and, built with its settings overlay, carries a gear button that opens a
// card of eleven drop-downs bound to the "spectrogram_*" choices and a view-control panel of five
// mini sliders (yaw, pitch, roll, depth, perspective) that fades in while a pointer is over the
// container. Everything runs on the message thread.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "hearing/spectrogram/SpectrogramComponent.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class DynamicBackgroundContainer;
class RoundedDropDownContainer;
class RoundedPanelBase;
class ToggleIconButtonComponent;

class SharedSpectrogramContainer : public juce::Component,
                                   public juce::Timer,
                                   public Theme::ThemeRefreshable,
                                   public LocaleListener
{
public:
    static constexpr int numSettings = 11;
    static constexpr int numViewControls = 5;
    static constexpr int fadeTimerMs = 55;

    /** The eleven settings of the overlay, in the order of the captions and drop-downs. */
    enum Setting
    {
        FftSize,
        Window,
        Average,
        Release,
        History,
        Slices,
        Fade,
        Intensity,
        DbFloor,
        Projection,
        Placement
    };

    /** The mini sliders' look: a thin track, an ordinary or centred fill, a two-disc thumb. */
    class MiniSliderLnF : public KitLookAndFeel
    {
    public:
        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                              float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    };

    /** A slider whose value follows the horizontal drag distance (180 px for the whole range, 0.22
        times that speed with Shift), never jumping to the pointer. */
    class RelativeDragSlider : public juce::Slider
    {
    public:
        ~RelativeDragSlider() override = default;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseDoubleClick(const juce::MouseEvent&) override;

        juce::Point<float> dragStartPosition;
        double dragStartValue = 0.0;
    };

    /** One row of the view-control panel: caption, typed value field, relative slider. */
    class SpectrogramViewControlRow : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        SpectrogramViewControlRow(const juce::String& name, MiniSliderLnF& lookAndFeel);
        ~SpectrogramViewControlRow() override;
        void mouseDoubleClick(const juce::MouseEvent&) override;
        void resized() override;
        void setTooltip(const juce::String& text) override;

        /** Draws the fill from 0 (the argument is not used: the centre is always 0). */
        void setCenterValue(double);
        void updateValueText();
        void applyThemeColours();
        /** Applies a typed value: a number read from the start of the text, clamped into range;
            text without a digit changes nothing. */
        void commitTypedValue();

        juce::Label nameLabel;
        juce::Label valueLabel;
        RelativeDragSlider slider;
        double resetValue = 0.0;
        int decimals = 1;
    };

    /** The rounded, translucent panel that holds the five rows. */
    class ViewControlPanel : public juce::Component
    {
    public:
        void paint(juce::Graphics&) override;
    };

    /** Over the parameter model whose spectrogram settings and grid warp it follows; without one
        the spectrogram keeps the values of parameters it lacks. */
    SharedSpectrogramContainer(const ParameterModel* parameters, bool withBackground, bool withSettingsOverlay);
    ~SharedSpectrogramContainer() override;

    void setSettingsOverlayVisible(bool visible);
    bool isSettingsOverlayVisible() const noexcept { return settingsOverlayVisible; }
    /** The eight window names in the current language, in the order of the window methods. */
    juce::StringArray getWindowItems() const;
    /** Turns the view controls off for good: no panel, no settings button, no overlay (the test
        screen's container). */
    void disableViewControls();

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void applyThemeColours();
    /** One step of the view-control panel's fade (run by the 55 ms timer). */
    void updateViewControlOverlayFade();

    /** Whether a pointer is over the container in a way that shows the panel; replaceable in tests
        (the default asks the desktop's pointer sources). */
    std::function<bool(const juce::Component&)> pointerOverProbe;
    static bool isDesktopPointerOver(const juce::Component& container);

    const ParameterModel* const parameters;
    std::unique_ptr<DynamicBackgroundContainer> background;
    const bool withBackground;
    const bool withSettingsOverlay;
    bool settingsButtonLayoutEnabled = true;
    bool viewControlsEnabled = true;
    bool settingsOverlayVisible = false;
    bool viewControlsActive = true;
    float viewControlFade = 0.0f;
    bool viewControlsInteractive = false;
    SpectrogramComponent spectrogram;
    std::unique_ptr<ToggleIconButtonComponent> settingsButton;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    std::array<std::unique_ptr<RoundedPanelBase>, 3> overlayPanels;
    MiniSliderLnF miniSliderLookAndFeel;
    std::unique_ptr<ViewControlPanel> viewControlPanel;
    std::array<juce::Label, numSettings> settingLabels;
    std::array<std::unique_ptr<RoundedDropDownContainer>, numSettings> settingDropDowns;
    std::array<std::unique_ptr<SpectrogramViewControlRow>, numViewControls> viewControlRows;
    juce::Rectangle<int> viewControlPanelBounds;
    std::array<std::unique_ptr<ParameterHandle::ComboBoxAttachment>, numSettings> choiceAttachments;
    std::array<std::unique_ptr<ParameterHandle::SliderAttachment>, numViewControls> sliderAttachments;

private:
    static const char* settingCaptionKey(int setting);
    static const char* viewControlCaptionKey(int row);
    /** The model's handle of that row, or an empty one where the model lacks it. */
    const ParameterHandle& heldHandle(ParamId id) const;
    void bindSpectrogram();
    void setupSettingsOverlay();
    void configureSettingsLabel(juce::Label& label, const juce::String& text);
    void configureViewControlSlider(SpectrogramViewControlRow& row, const juce::String& text, double min, double max,
                                    double step, double value, int decimals);
    /** Writes drop-down `setting`'s choice into the spectrogram (the change handlers). */
    void applySettingToSpectrogram(int setting);
    void selectStoredChoice(int setting);
    /** Sets the window names and the averaging times anew in the current language, the picks kept. */
    void retranslateSettingItems();
    void selectStoredSliderValue(int row);
    void layOutViewControlPanel();
    void layOutSettingsOverlay();
    void setPanelInteractive(bool interactive);

    JUCE_DECLARE_WEAK_REFERENCEABLE(SharedSpectrogramContainer)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SharedSpectrogramContainer)
};
