#pragma once
// The plotting surface under every response graph: a frequency axis on a warped logarithmic
// scale (or on equal steps between breakpoints, or on a power curve), a value axis in dB, percent
// or any unit, grid lines and labels, an optional gradient card, and three small interactions on
// the value axis: wheel zoom, drag pan and a lock that keeps automatic ranging away. It draws no
// curve: owners draw over it with frequencyToX and valueToY.
//
// The warp of the frequency axis sits on an invisible slider (wheel over the strip at the bottom
// left) that can be bound to a float parameter ("gridWarp"); a change of that parameter on any
// thread reaches the grid on the message thread.

#include "common/ParameterHandle.h"
#include "ui/widgets/LockButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class GridComponent : public juce::Component, public juce::Slider::Listener
{
public:
    struct YAxisConfig
    {
        float minValue = 0.0f;
        float maxValue = 100.0f;
        float step = 10.0f;
        juce::String unit = "%";       // "dB", "%" or any text
        bool lockOnUserChange = false; // a user zoom or pan switches the lock on
    };

    struct XAxisConfig
    {
        float minFrequency = 20.0f;
        float maxFrequency = 20000.0f;
        std::vector<float> tickFrequencies{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
        /** False: evenly logarithmic, every decade as wide as the next, whatever the warp. */
        bool warped = true;
    };

    static constexpr const char* lockTooltip = "Lock Y-axis to prevent automatic resizing";

    GridComponent();
    ~GridComponent() override;

    /** Replace the whole configuration and repaint; no step rule is applied. The x setting also
     *  clears the breakpoints. */
    void setYAxisConfig(const YAxisConfig& config);
    void setXAxisConfig(const XAxisConfig& config);
    const YAxisConfig& getYAxisConfig() const noexcept { return yAxis; }
    const XAxisConfig& getXAxisConfig() const noexcept { return xAxis; }

    /** Sets the value range (ignored when either end is not finite; max becomes min + 1 unless
     *  above min). For dB the step follows the span and the label room: exact (user zoom and pan)
     *  keeps the range as given, otherwise it is widened outward to multiples of the step. */
    void setYAxisRange(float minValue, float maxValue, bool exact);

    /** x in component coordinates; the plot's left edge for a frequency that is not above 0 or
     *  not finite, and for any frequency while the plot has no width. */
    float frequencyToX(float frequency) const;
    float valueToY(float value) const;

    /** A monotone cubic through (0, 0), (k, s) and (1, 1); u unchanged when k is not inside 0..1. */
    static float smoothLogWarp(float u, float k, float s);

    /** Ascending frequencies placed at equal steps across the plot (empty: off). */
    void setFrequencyBreakpoints(std::vector<float> breakpoints);
    /** A power curve in place of the logarithm while |warp| > 1e-6 (0: off). */
    void setPowerWarp(float warp);

    void setPlotMargins(float axisWidth, float top, float right, float bottom);
    void setCompact(bool compact);
    void setCardStyle(bool card);
    void setLabelColour(juce::Colour colour);
    void setLockButtonBounds(juce::Rectangle<int> bounds);

    /** Binds the warp slider to a float parameter of the tree; an id that is not a float
     *  parameter binds nothing. The slider's attachment alone carries the value both ways (a
     *  change made on another thread arrives on the message thread); the grid keeps no pointer
     *  to the tree itself, only the attachment, which JUCE requires to go before the
     *  processor's parameters do. */
    void attachWarpParameter(const ParameterHandle& handle);
    /** Lets go of the parameter bound by attachWarpParameter (also done by the destructor). */
    void detachWarpParameter();

    juce::Rectangle<float> getPlotBounds() const noexcept { return plot; }
    float getGridWarp() const noexcept { return gridWarp; }
    bool isCompact() const noexcept { return compactMode; }
    bool isYAxisLocked() const noexcept { return yAxisLocked; }
    bool isRangeSetExplicitly() const noexcept { return rangeSetExplicitly; }
    bool isPanning() const noexcept { return panning; }
    LockButtonComponent& getLockButton() noexcept { return lockButton; }
    juce::Slider& getWarpSlider() noexcept { return warpSlider; }
    /** The warp strip at the bottom left, in component coordinates. */
    juce::Rectangle<int> getWarpStripBounds() const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    /** The dB step for a span: the base step of the exact or fitting rule, raised until the labels
     *  fit the plot height (16 px each, at least 2). */
    float chooseStep(float span, bool exact) const;
    void widenToStep();
    void applyWarp(float warp);
    void switchLockOnForUser();
    bool inAxisColumn(juce::Point<int> p) const;
    bool inWarpStrip(juce::Point<int> p) const;
    void drawGrid(juce::Graphics& g);
    void drawLabels(juce::Graphics& g);
    juce::Colour labelColour() const;

    YAxisConfig yAxis;
    XAxisConfig xAxis;
    std::vector<float> frequencyBreakpoints;
    float powerWarp = 0.0f;
    float gridWarp = 0.0f;

    // Requested margins, and those in force after the compact caps.
    float axisWidth = 50.0f, marginTop = 30.0f, marginRight = 20.0f, marginBottom = 30.0f;
    float axisWidthInUse = 50.0f;
    juce::Rectangle<float> plot;

    bool compactMode = false;
    bool cardStyle = false;
    bool fixedLabelColour = false;
    juce::Colour labelColourValue{0xFFFFFFFFu};

    bool hoverAxis = false, hoverStrip = false, panning = false;
    float panStartY = 0.0f, panStartMin = 0.0f, panStartMax = 0.0f;
    bool yAxisLocked = false, rangeSetExplicitly = false;

    LockButtonComponent lockButton;
    juce::Rectangle<int> lockButtonBounds;

    juce::Slider warpSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    ParameterHandle warpParameter;
    std::unique_ptr<ParameterHandle::SliderAttachment> warpAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GridComponent)
};
