#pragma once
// The main sound panel's one-line level readout: the source level (before processing) and the
// mix level in dB, with a compare icon between them ("<" source quieter, "=" within about half a
// dB, ">" source louder over the last 60 text updates), and a low-input state after the source
// has stayed more than 3 dB under the mix for 720 updates in a row. Message thread; the "bypass"
// and language callbacks post to it. timerCallback may be called directly.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"

#include "common/ParameterModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ProcessorModels;

/** Draws one SVG icon fitted into its bounds. */
class IconFrameComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** A text that does not parse keeps the current icon. */
    void setIconFromSvg(const juce::String& svg);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::Drawable> drawable;
};

class MobileMeterReadoutComponent : public juce::Component,
                                    public Theme::ThemeRefreshable,
                                    public juce::Timer,
                                    public ParameterListener,
                                    public LocaleListener
{
public:
    explicit MobileMeterReadoutComponent(ProcessorModels& models);
    ~MobileMeterReadoutComponent() override;

    std::function<void()> onLowInputChanged;
    juce::Font valueFont{18.0f};
    juce::Font captionFont{12.0f};

    void setCaptionStripEnabled(bool enabled);
    void layoutReadout();
    void buildCompareIconSvgs();
    void refreshLocaleStrings();
    void chooseTimerRate();

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void parameterChanged(ParamId id, float newValue) override;
    void localeChanged() override;
    void timerCallback() override;

    ProcessorModels& models;
    juce::String sourceLabel, mixLabel, lowInputText;
    juce::String sourceValueText{"-inf"}, mixValueText{"-inf"};
    juce::Rectangle<float> sourceValueArea, sourceLabelArea, mixLabelArea, mixValueArea;
    bool lastShowing = false;
    float sourceTargetDb = -100.0f, mixTargetDb = -100.0f;
    float sourceSmoothedDb = -100.0f, mixSmoothedDb = -100.0f;
    float sourceShownDb = -100.0f, mixShownDb = -100.0f;
    int tickCount = 0;
    double attackCoefficient = 0.9643260066527476, releaseCoefficient = 0.07995558537067671;
    int compareIndex = 1; // 0 "<", 1 "=", 2 ">"
    IconFrameComponent compareIcon;
    std::array<juce::String, 3> compareIconSvgs;
    std::array<float, 60> sourceHistory{}, mixHistory{};
    int historyPosition = 0;
    bool historyFull = false;
    bool bypassed = false;
    bool captionStripEnabled = true;
    bool lowInput = false;
    int lowInputCount = 0;

private:
    void applyBypass(bool on);
    ParameterListening bypassListening; // "bypass", while the readout lives
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileMeterReadoutComponent)
};
