#pragma once
// The chart of the results screen: both ears' hearing levels over 0 to 20 kHz (linear) against
// the normal-hearing reference curve, levels growing upwards from 0 to 120 dB. Left-ear points
// are circles in the accent pink, right-ear points triangles in the accent purple; forecast points
// are faded, unheard tones carry a small arrow, and a response replaced as an outlier is drawn
// where it was responded at, crossed out and linked by a dashed line to the value now used. The
// whole layout is computed at paint time; colours and texts are read then too.

#include "common/LocaleListener.h"
#include "hearing/resultsview/ReferenceCurveData.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>
#include <vector>

class ScatterPlotComponent : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** One frequency of both ears. */
    struct DataPoint
    {
        float frequency = 0.0f;
        float leftDb = 0.0f;
        float rightDb = 0.0f;
        bool hasLeft = false;
        bool hasRight = false;
        bool forecast = false;
        bool leftUnheard = false;
        bool rightUnheard = false;
        bool leftOutlier = false;
        bool rightOutlier = false;
        float leftRawDb = std::numeric_limits<float>::quiet_NaN();
        float rightRawDb = std::numeric_limits<float>::quiet_NaN();
    };

    ScatterPlotComponent();
    ~ScatterPlotComponent() override;

    std::function<void()> onDoubleClick;

    void setDataPoints(const std::vector<DataPoint>& points);
    const std::vector<DataPoint>& getDataPoints() const noexcept { return dataPoints; }
    const std::vector<ReferenceCurveData::Point>& getReferenceCurve() const noexcept { return referenceCurve; }

    /** Below 401 px wide the chart uses its compact margins and fonts. */
    static bool isCompactWidth(int width) noexcept { return width < 401; }
    /** The plot area of a chart of this size. */
    static juce::Rectangle<float> plotAreaFor(int width, int height);
    /** Where a frequency (clamped to 0 … 20 kHz) and a level (not clamped) land in the plot. */
    static float xFor(juce::Rectangle<float> plot, float frequency);
    float yFor(juce::Rectangle<float> plot, float level) const;

    /** The mark painters, public for their tests. */
    static void drawUnheardArrow(juce::Graphics& g, juce::Point<float> centre, float markerBottom, juce::Colour colour,
                                 float fade);
    static void drawOutlierCross(juce::Graphics& g, juce::Point<float> centre, juce::Colour colour, float fade);
    /** The colour with its alpha multiplied by fade. */
    static juce::Colour faded(juce::Colour colour, float fade);
    /** The colour with the alpha a × fade (0 … 1). */
    static juce::Colour atAlpha(juce::Colour colour, float alpha, float fade);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    void paintGrid(juce::Graphics& g) const;
    void paintReferenceCurve(juce::Graphics& g) const;
    void paintLabels(juce::Graphics& g, bool compact) const;
    void paintPoints(juce::Graphics& g) const;
    static void drawDashedLink(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour);

    std::vector<DataPoint> dataPoints;
    float minDb = 0.0f;
    float maxDb = 120.0f;
    juce::Rectangle<float> plotArea;
    std::vector<ReferenceCurveData::Point> referenceCurve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScatterPlotComponent)
};
