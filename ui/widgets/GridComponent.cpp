/*
 * Draws the grid, labels and frame of a graph with a frequency axis and a value axis, and lets the
 * mouse pan and zoom the value axis. resized works out the plot rectangle, and frequencyToX and
 * valueToY map into it for lines and labels alike, so the two agree. Mouse changes of the range go
 * through setYAxisRange, which also picks the step of a dB axis. The warp of the frequency axis is
 * kept by an invisible slider that joins the parameter, the mouse wheel and the drawing.
 */
#include "ui/widgets/GridComponent.h"

#include "common/LocaleForms.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
namespace Colours = TemplateConstantsV2;

// Must stay in ascending order: chooseStep takes the first entry that fits.
constexpr float steps[] = {0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f};
constexpr int maxGridLines = 2000; // a bound on any loop over the value axis

bool finite(float v)
{
    return std::isfinite(v);
}

juce::String frequencyLabel(float f)
{
    // The fraction is cut off below 1000, so 31.5 reads 31. From there on 2000 reads 2k, while
    // 1500 is no whole number of thousands and goes through LocaleNumbers.
    if (f < 1000.0f)
        return juce::String(static_cast<int>(f));
    const float k = f / 1000.0f;
    if (std::abs(k - std::round(k)) < 0.001f)
        return juce::String(juce::roundToInt(k)) + "k";
    return LocaleNumbers::shown(k, 1) + "k";
}
} // namespace

GridComponent::GridComponent()
{
    setOpaque(false);

    lockButton.lockButton.setTooltip(lockTooltip);
    lockButton.lockButton.onClick = [this] {
        yAxisLocked = lockButton.lockButton.getToggleState();
        if (!yAxisLocked)
            rangeSetExplicitly = false;
    };
    addAndMakeVisible(lockButton);

    warpSlider.setRange(-1.0, 1.0, 0.01);
    warpSlider.setValue(0.0, juce::dontSendNotification);
    // The slider holds the warp value and gives the parameter attachment something to work on. It
    // is neither seen nor clicked, so the mouse events over the strip reach the grid itself.
    warpSlider.setAlpha(0.0f);
    warpSlider.setInterceptsMouseClicks(false, false);
    warpSlider.addListener(this);
    addAndMakeVisible(warpSlider);
}

GridComponent::~GridComponent()
{
    // The attachment works on warpSlider, so it has to go while the slider still exists.
    detachWarpParameter();
    warpSlider.removeListener(this);
}

void GridComponent::setYAxisConfig(const YAxisConfig& config)
{
    // Taken as given: a dB step is fitted to the plot's height later, in resized or setYAxisRange.
    yAxis = config;
    repaint();
}

void GridComponent::setXAxisConfig(const XAxisConfig& config)
{
    xAxis = config;
    // frequencyToX prefers breakpoints to the axis's limits, so old ones would hide the new range.
    // Breakpoints for the new axis have to be set after this call.
    frequencyBreakpoints.clear();
    repaint();
}

float GridComponent::chooseStep(float span, bool exact) const
{
    // An exact range, as set by the mouse, may start from a finer step when its span is 20 or
    // less.
    float base;
    if (exact && span <= 20.0f)
        base = span <= 5.0f ? 0.5f : (span <= 10.0f ? 1.0f : 2.0f);
    else
        base = span <= 40.0f ? 2.0f : (span <= 80.0f ? 5.0f : 10.0f);
    // Before the first layout there is no height to count labels in, so the base step stands.
    if (span <= 0.0f || plot.getHeight() <= 0.0f)
        return base;
    // Allows one label per 16 units of height, and at least two. A span of 60 on a plot 160 high
    // starts at 5, which would need 12 labels where 10 fit, so the step becomes 10.
    const float maxLabels = std::max(std::floor(plot.getHeight() / 16.0f), 2.0f);
    for (const float candidate : steps)
        if (candidate >= base && span / candidate <= maxLabels)
            return candidate;
    // The coarsest step is used even where it gives more labels than would fit.
    return 50.0f;
}

void GridComponent::widenToStep()
{
    // Moves the limits outwards to whole steps: -23 to 7 with step 5 becomes -25 to 10. The step
    // must be above zero.
    yAxis.minValue = yAxis.step * std::floor(yAxis.minValue / yAxis.step);
    yAxis.maxValue = yAxis.step * std::ceil(yAxis.maxValue / yAxis.step);
}

void GridComponent::setYAxisRange(float minValue, float maxValue, bool exact)
{
    // A range that is not finite is ignored and the previous one stays.
    if (!finite(minValue) || !finite(maxValue))
        return;
    // An empty or reversed range becomes one unit wide, since valueToY divides by the span.
    if (!(maxValue > minValue))
        maxValue = minValue + 1.0f;
    const auto before = yAxis;
    yAxis.minValue = minValue;
    yAxis.maxValue = maxValue;
    rangeSetExplicitly = true;
    if (yAxis.unit == "dB")
    {
        yAxis.step = chooseStep(maxValue - minValue, exact);
        // Widening an exact range would make it jump from step to step under a dragging mouse.
        // Units other than dB keep both their step and the limits given.
        if (!exact)
            widenToStep();
    }
    if (before.minValue != yAxis.minValue || before.maxValue != yAxis.maxValue || before.step != yAxis.step)
        repaint();
}

float GridComponent::smoothLogWarp(float u, float k, float s)
{
    // A knee at or beyond either end leaves no two pieces to join, so the position passes
    // unchanged.
    if (!(k > 0.0f && k < 1.0f))
        return u;
    // The curve runs through (0, 0), (k, s) and (1, 1) in two cubic Hermite pieces. m0 and m1 are
    // the slopes of the straight lines between these points, and both pieces share the slope mk at
    // the knee, so they meet without a kink. Being the harmonic mean, mk stays small enough for
    // the curve to keep rising: k 0.5 and s 0.35 give 0.7, 1.3 and 0.91.
    const float m0 = s / k, m1 = (1.0f - s) / (1.0f - k);
    const float mk = (m0 > 0.0f && m1 > 0.0f) ? 2.0f * m0 * m1 / (m0 + m1) : 1.0f;
    const auto basis = [](float t, float& h00, float& h10, float& h01, float& h11) {
        const float t2 = t * t, t3 = t2 * t;
        h00 = 2 * t3 - 3 * t2 + 1;
        h10 = t3 - 2 * t2 + t;
        h01 = -2 * t3 + 3 * t2;
        h11 = t3 - t2;
    };
    float h00, h10, h01, h11;
    if (u <= k)
    {
        basis(u / k, h00, h10, h01, h11);
        // The term for the starting value is left out because this piece starts at 0; in the
        // second piece h01 stands alone because it ends at 1.
        return h10 * k * m0 + h01 * s + h11 * k * mk;
    }
    const float r = 1.0f - k;
    basis((u - k) / r, h00, h10, h01, h11);
    return h00 * s + h10 * r * mk + h01 + h11 * r * m1;
}

float GridComponent::frequencyToX(float f) const
{
    const float px = plot.getX(), pw = plot.getWidth();
    // Written as negated comparisons so that NaN, too, ends at the left edge. Below, breakpoints
    // come first, then the power warp, then the logarithmic scale.
    if (!(f > 0.0f) || !finite(f) || !(pw > 0.0f))
        return px;

    if (!frequencyBreakpoints.empty())
    {
        const auto& b = frequencyBreakpoints;
        const size_t n = b.size();
        f = juce::jlimit(std::min(b.front(), b.back()), std::max(b.front(), b.back()), f);
        if (n < 2)
            return px;
        size_t i = n - 2;
        // Finds the interval that holds f, which needs the breakpoints in ascending order.
        for (size_t j = 0; j + 1 < n; ++j)
            if (f <= b[j + 1])
            {
                i = j;
                break;
            }
        // Breakpoints are spaced evenly over the width, and within an interval the position is
        // linear. With 20, 200, 2000 and 20000, a frequency of 1100 lies halfway through the
        // second interval and lands at 1.5 / 3, the middle of the plot. Two equal breakpoints give
        // 0 instead of a division by zero.
        float t = b[i + 1] <= b[i] ? 0.0f : juce::jlimit(0.0f, 1.0f, (f - b[i]) / (b[i + 1] - b[i]));
        const float x = px + pw * (static_cast<float>(i) + t) / static_cast<float>(n - 1);
        return finite(x) ? x : px;
    }

    if (std::abs(powerWarp) > 1e-6f)
    {
        if (xAxis.maxFrequency <= xAxis.minFrequency)
            return px;
        float t = (f - xAxis.minFrequency) / (xAxis.maxFrequency - xAxis.minFrequency);
        t = std::isnan(t) ? 0.0f : juce::jlimit(0.0f, 1.0f, t);
        // The exponent runs from 1 towards 10 as the warp goes from 0 to 1 or -1. Positive warp
        // draws the middle of the linear range to the left (at 1, 0.5 becomes about 0.001),
        // negative warp to the right (at -1, about 0.93).
        const float p = 1.0f + 9.0f * std::abs(powerWarp);
        if (!(p > 0.0f && p < 100.0f))
            return px;
        float position = powerWarp > 0.0f ? (t == 0.0f ? 0.0f : std::pow(t, p)) : std::pow(t, 1.0f / p);
        if (!finite(position))
            position = 0.0f;
        return px + pw * position;
    }

    // The logarithmic scale starts no lower than 20 and spans at least 0.1, which keeps the
    // logarithms finite and the divisor above zero.
    const float lo = std::max(xAxis.minFrequency, 20.0f);
    const float hi = lo + 0.1f < xAxis.maxFrequency ? xAxis.maxFrequency : lo + 0.1f;
    f = juce::jlimit(lo, hi, f);
    const float L = std::log10(lo), H = std::log10(hi), F = std::log10(f);
    // The knee sits at 1000, moved to the nearer end when the axis does not reach it; the test
    // below then leaves the scale unwarped.
    const float K = std::log10(lo > 1000.0f ? lo : std::min(hi, 1000.0f));
    float position;
    if (xAxis.warped && L < K && K < H)
    {
        const float u = (F - L) / (H - L), k = (K - L) / (H - L);
        // On an axis from 20 to 20000 the knee lies at 0.57 of the width without warping. A
        // gridWarp of 0 moves it to 0.35, -1 to 0.69, and 1 would give 0.01 but is held at 0.05.
        const float s = juce::jlimit(0.05f, 0.95f, 0.35f - 0.34f * gridWarp);
        position = smoothLogWarp(u, k, s);
    }
    else
        position = H > L ? (F - L) / (H - L) : 0.0f;
    if (!finite(position))
        position = 0.0f;
    return px + pw * juce::jlimit(0.0f, 1.0f, position);
}

float GridComponent::valueToY(float v) const
{
    // Y grows downwards, so minValue lies at the plot's bottom. Values out of range are not
    // clamped and land outside the plot, which the drawing loops test for.
    return plot.getY() + plot.getHeight() - (v - yAxis.minValue) / (yAxis.maxValue - yAxis.minValue) * plot.getHeight();
}

void GridComponent::setFrequencyBreakpoints(std::vector<float> breakpoints)
{
    // An empty list hands the axis back to the power warp or the logarithmic scale.
    frequencyBreakpoints = std::move(breakpoints);
    repaint();
}

void GridComponent::setPowerWarp(float warp)
{
    powerWarp = warp;
    repaint();
}

void GridComponent::setPlotMargins(float axis, float top, float right, float bottom)
{
    axisWidth = axis;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    // The component's size has not changed, so the layout must be asked for here.
    resized();
}

void GridComponent::setCompact(bool compact)
{
    compactMode = compact;
    lockButton.setVisible(!compact);
    repaint();
    resized();
}

void GridComponent::setCardStyle(bool card)
{
    cardStyle = card;
    repaint();
}

void GridComponent::setLabelColour(juce::Colour colour)
{
    // From now on labelColour returns this colour in place of the graph's axis colour.
    fixedLabelColour = true;
    labelColourValue = colour;
    repaint();
}

void GridComponent::setLockButtonBounds(juce::Rectangle<int> bounds)
{
    // A rectangle less than one unit wide or high puts the button back at its default place.
    lockButtonBounds = bounds;
    resized();
}

void GridComponent::attachWarpParameter(const ParameterHandle& handle)
{
    // Comes first, so a handle without a float parameter leaves the grid detached, with the warp
    // it last had.
    detachWarpParameter();
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*>(handle.parameter());
    if (parameter == nullptr)
        return;
    // Slider and grid take the present value without a notification, so the picture is right
    // before the attachment exists.
    warpSlider.setValue(parameter->get(), juce::dontSendNotification);
    applyWarp(parameter->get());
    // The attachment sets the slider (on the message thread) whenever the parameter changes, and
    // the slider's listener below applies it; no listener of the grid's own sits in the tree.
    warpParameter = handle;
    warpAttachment = handle.attach(warpSlider);
}

void GridComponent::detachWarpParameter()
{
    warpAttachment.reset();
    warpParameter = {};
}

void GridComponent::applyWarp(float warp)
{
    // The slider can report a value the grid already has; that needs no repaint.
    if (warp == gridWarp)
        return;
    gridWarp = warp;
    repaint();
}

void GridComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider != &warpSlider)
        return;
    applyWarp(static_cast<float>(warpSlider.getValue()));
}

juce::Rectangle<int> GridComponent::getWarpStripBounds() const
{
    // inWarpStrip tests against the same offsets and sizes, so the two have to change together.
    return {static_cast<int>(axisWidthInUse - 5.0f), getHeight() - 25, 100, 20};
}

void GridComponent::resized()
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    float axis = axisWidth, top = marginTop, right = marginRight, bottom = marginBottom;
    if (compactMode)
    {
        // Compact mode can make a margin smaller but not larger than the one set.
        axis = std::min(axis, 40.0f);
        right = std::min(right, 12.0f);
        top = std::min(top, 10.0f);
        bottom = std::min(bottom, 20.0f);
    }
    axisWidthInUse = axis;
    const float left = std::min(axis, W);
    const float topInUse = std::min(top, H);
    // Each margin is limited to the room that is left, so the plot can shrink to nothing but not
    // below: a width of 30 with an axis of 40 gives left 30 and width 0.
    plot = {left, topInUse, (W - left) - std::min(W - left, right), (H - topInUse) - std::min(H - topInUse, bottom)};

    if (yAxis.unit == "dB" && plot.getHeight() > 0.0f)
    {
        // A new height can hold a different number of labels. When the step changes, the limits
        // move outwards to whole steps, so a resize can widen the range shown.
        const float step = chooseStep(yAxis.maxValue - yAxis.minValue, false);
        if (step != yAxis.step)
        {
            yAxis.step = step;
            widenToStep();
            repaint();
        }
    }

    lockButton.setBounds(lockButtonBounds.getWidth() >= 1 && lockButtonBounds.getHeight() >= 1
                             ? lockButtonBounds
                             : juce::Rectangle<int>(3, 4, 18, 18));
    lockButton.setVisible(!compactMode);
    warpSlider.setBounds(getWarpStripBounds());
}

juce::Colour GridComponent::labelColour() const
{
    return fixedLabelColour ? labelColourValue : Colours::Graph::AXIS_LABEL.withAlpha(static_cast<juce::uint8>(0xCC));
}

void GridComponent::drawGrid(juce::Graphics& g)
{
    g.setColour(Colours::Graph::GRID_LINE.withAlpha(static_cast<juce::uint8>(0x80)));
    // Positions are cut to whole units to keep the thin lines sharp; ticks outside the axis are
    // skipped, as frequencyToX would pile them up at the edges.
    for (const float f : xAxis.tickFrequencies)
        if (f >= xAxis.minFrequency && f <= xAxis.maxFrequency)
            g.fillRect(static_cast<float>(static_cast<int>(frequencyToX(f))), plot.getY(), 1.0f, plot.getHeight());

    const bool dB = yAxis.unit == "dB";
    if (yAxis.step > 0.0f)
        for (int i = 0; i < maxGridLines; ++i)
        {
            // Multiplied out instead of added up, so rounding errors do not grow from line to
            // line.
            const float v = yAxis.minValue + static_cast<float>(i) * yAxis.step;
            if (v > yAxis.maxValue)
                break;
            const float y = valueToY(v);
            // On a dB axis the zero line is left to the thicker stroke below.
            if (y < plot.getY() || y > plot.getBottom() || (dB && std::abs(v) < 1e-4f))
                continue;
            g.fillRect(plot.getX(), static_cast<float>(static_cast<int>(y)), plot.getWidth(), 1.0f);
        }

    if (yAxis.minValue <= 0.0f && 0.0f <= yAxis.maxValue)
    {
        const float y0 = valueToY(0.0f);
        if (dB)
        {
            juce::Path zero;
            zero.startNewSubPath(plot.getX(), y0 + 0.5f);
            zero.lineTo(plot.getRight(), y0 + 0.5f);
            g.setColour(Colours::Graph::ZERO_LINE);
            g.strokePath(zero, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else
        {
            g.setColour(Colours::Graph::ZERO_LINE_SECONDARY);
            g.fillRect(plot.getX(), static_cast<float>(static_cast<int>(y0)), plot.getWidth(), 1.0f);
        }
    }
}

void GridComponent::drawLabels(juce::Graphics& g)
{
    g.setColour(labelColour());
    g.setFont(juce::Font(compactMode ? 10.0f : 12.0f));
    // Each label under its line (one at either end of the axis kept under the plot, clear of the
    // frame around it); a label whose ink would come closer than a small gap to one already
    // placed is left out, the axis's two ends first, so that no two read as one ("50100").
    struct Placed
    {
        juce::String text;
        juce::Rectangle<float> area;
        juce::Justification justification;
        float left, right;
    };
    std::vector<Placed> labels;
    for (const float f : xAxis.tickFrequencies)
    {
        // The same test as in drawGrid, so a label has its line.
        if (f < xAxis.minFrequency || f > xAxis.maxFrequency)
            continue;
        const float x = frequencyToX(f);
        auto area = compactMode ? juce::Rectangle<float>(x - 16.0f, plot.getBottom() + 2.0f, 32.0f, 14.0f)
                                : juce::Rectangle<float>(x - 20.0f, plot.getBottom() + 5.0f, 40.0f, 20.0f);
        const auto text = frequencyLabel(f);
        // The ink is measured because the label's area is usually wider than its text, and
        // comparing areas would drop labels that do not touch.
        const float width = std::ceil(g.getCurrentFont().getStringWidthFloat(text));
        const float half = width / 2.0f;
        Placed label{text, area, juce::Justification::centred, x - half, x + half};
        // With the plot ending at 300, a text 24 wide centred there would reach 312; it is set
        // flush right instead and covers 276 to 300.
        if (x + half > plot.getRight())
        {
            label.area.setX(plot.getRight() - area.getWidth());
            label.justification = juce::Justification::centredRight;
            label.left = label.area.getRight() - width;
            label.right = label.area.getRight();
        }
        else if (x - half < plot.getX())
        {
            label.area.setX(plot.getX());
            label.justification = juce::Justification::centredLeft;
            label.left = label.area.getX();
            label.right = label.left + width;
        }
        labels.push_back(label);
    }
    constexpr float gap = 4.0f;
    std::vector<bool> shown(labels.size(), false);
    const auto clear = [&](size_t i) {
        // Two texts clash when they are less than the gap apart: after one that ends at 100, a
        // text starting at 103 is refused and one at 104 is accepted.
        for (size_t j = 0; j < labels.size(); ++j)
            if (shown[j] && labels[i].left < labels[j].right + gap && labels[j].left < labels[i].right + gap)
                return false;
        return true;
    };
    if (!labels.empty())
    {
        // First and last entry stand for the ends of the axis, which relies on tickFrequencies
        // being sorted. The inner ones follow from left to right, each tested against those
        // already shown.
        shown.front() = true;
        if (labels.size() > 1 && clear(labels.size() - 1))
            shown.back() = true;
        for (size_t i = 1; i + 1 < labels.size(); ++i)
            shown[i] = clear(i);
    }
    for (size_t i = 0; i < labels.size(); ++i)
        if (shown[i])
            g.drawText(labels[i].text, labels[i].area.toNearestInt(), labels[i].justification, true);

    // Without a positive step the loop below would not advance along the axis.
    if (yAxis.step <= 0.0f)
        return;
    g.setFont(juce::Font(compactMode ? 9.0f : 12.0f));
    float lastY = 0.0f;
    bool drawnOne = false;
    for (int i = 0; i < maxGridLines; ++i)
    {
        const float v = yAxis.minValue + static_cast<float>(i) * yAxis.step;
        if (v > yAxis.maxValue)
            break;
        const float y = valueToY(v);
        if (y < plot.getY() || y > plot.getBottom())
            continue;
        // Labels run from the bottom up and are measured against the last one drawn, not the last
        // one visited. At 8 units apart every second one is shown: 100, then 84, as 92 is too
        // near.
        if (compactMode && drawnOne && std::abs(y - lastY) < 13.0f)
            continue;
        juce::String text;
        // Percentages lose their fraction, and dB values show a decimal when the step is below 1.
        // Other units show one when the value is not close to a whole number.
        if (yAxis.unit == "%")
            text = LocaleForms::percent((juce::int64) v);
        else if (yAxis.unit == "dB")
            text = LocaleForms::withUnit(yAxis.step < 1.0f ? LocaleNumbers::shown(v, 1)
                                                           : juce::String(static_cast<int>(v)),
                                         LocaleForms::Unit::decibel);
        else
            text = std::abs(v - std::round(v)) < 0.01f ? juce::String(static_cast<int>(v)) : LocaleNumbers::shown(v, 1);
        // Right-aligned short of the plot; the compact label reaches a little nearer to it where
        // the axis has room, so that a language's wider unit ("120 дБ") stays clear of the edge.
        const auto area = compactMode
                              ? juce::Rectangle<float>(2.0f, y - 7.0f, std::max(29.0f, axisWidthInUse - 8.0f), 14.0f)
                              : juce::Rectangle<float>(2.0f, y - 10.0f, 40.0f, 20.0f);
        g.drawText(text, area, juce::Justification::centredRight, true);
        lastY = y;
        drawnOne = true;
    }
}

void GridComponent::paint(juce::Graphics& g)
{
    const bool card = cardStyle && plot.getWidth() > 1.0f && plot.getHeight() > 1.0f;
    // Half the shorter side at most, so the corners of a small plot do not run into each other.
    const float corner = std::min(std::min(plot.getWidth(), plot.getHeight()) * 0.5f, 15.0f);
    if (card)
    {
        juce::ColourGradient fill(Colours::Graph::PLOT_BACKGROUND.withAlpha(static_cast<juce::uint8>(0x57)),
                                  plot.getCentreX(), plot.getY(),
                                  Colours::Graph::PLOT_BACKGROUND.withAlpha(static_cast<juce::uint8>(0x14)),
                                  plot.getCentreX(), plot.getBottom(), false);
        fill.addColour(0.42, Colours::Graph::LEFT_CHANNEL.withAlpha(static_cast<juce::uint8>(0x14)));
        fill.addColour(1.0, Colours::Graph::PLOT_BACKGROUND.withAlpha(static_cast<juce::uint8>(0x2E)));
        g.setGradientFill(fill);
        g.fillRoundedRectangle(plot, corner);

        g.setGradientFill(juce::ColourGradient(Colours::Graph::LEFT_CHANNEL.withAlpha(static_cast<juce::uint8>(0x12)),
                                               plot.getCentreX(), plot.getY(),
                                               Colours::Graph::LEFT_CHANNEL.withAlpha(static_cast<juce::uint8>(0)),
                                               plot.getCentreX(), plot.getY() + plot.getHeight() * 0.36f, false));
        g.fillRoundedRectangle(plot, corner);

        // The clip ends with this block; the labels drawn next lie outside the plot and would be
        // cut off by it.
        juce::Graphics::ScopedSaveState clip(g);
        juce::Path rounded;
        rounded.addRoundedRectangle(plot, corner);
        g.reduceClipRegion(rounded);
        drawGrid(g);
    }
    else
        drawGrid(g);

    drawLabels(g);

    if (!compactMode)
    {
        if (hoverAxis)
        {
            g.setColour(Colours::Graph::HOVER_HIGHLIGHT.withAlpha(static_cast<juce::uint8>(0x08)));
            g.fillRect(0.0f, 0.0f, axisWidthInUse, static_cast<float>(getHeight()));
            g.setColour(Colours::Graph::HOVER_BORDER.withAlpha(static_cast<juce::uint8>(0x26)));
            g.drawLine(axisWidthInUse, 0.0f, axisWidthInUse, static_cast<float>(getHeight()), 0.5f);
        }
        if (hoverStrip)
        {
            g.setColour(Colours::Graph::HOVER_HIGHLIGHT.withAlpha(static_cast<juce::uint8>(0x05)));
            g.fillRoundedRectangle(getWarpStripBounds().toFloat(), 2.0f);
        }
    }

    if (card)
    {
        // The frame comes last so that grid lines running to the edge do not cover it.
        juce::ColourGradient border(Colours::RoundedPanel::BORDER_GRADIENT_1, plot.getX(), plot.getY(),
                                    Colours::RoundedPanel::BORDER_GRADIENT_4, plot.getRight(), plot.getBottom(), false);
        border.addColour(0.08, Colours::RoundedPanel::BORDER_GRADIENT_2);
        border.addColour(0.87, Colours::RoundedPanel::BORDER_GRADIENT_3);
        g.setGradientFill(border);
        g.drawRoundedRectangle(plot.getX() + 0.5f, plot.getY() + 0.5f, std::max(plot.getWidth() - 1.0f, 0.0f),
                               std::max(plot.getHeight() - 1.0f, 0.0f), corner, 1.4f);
    }
}

bool GridComponent::inAxisColumn(juce::Point<int> p) const
{
    return static_cast<float>(p.x) <= axisWidthInUse;
}

bool GridComponent::inWarpStrip(juce::Point<int> p) const
{
    // The strip begins 5 units inside the axis column, so near the bottom a point can be in both.
    // The mouse methods let the strip win there.
    const int sx = static_cast<int>(axisWidthInUse - 5.0f);
    return p.x >= sx && p.x < sx + 100 && p.y >= getHeight() - 25 && p.y < getHeight() - 5;
}

void GridComponent::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool axis = inAxisColumn(p), strip = inWarpStrip(p);
    setMouseCursor(strip  ? juce::MouseCursor::LeftRightResizeCursor
                   : axis ? juce::MouseCursor::UpDownResizeCursor
                          : juce::MouseCursor::NormalCursor);
    if (axis != hoverAxis)
    {
        hoverAxis = axis;
        // Two units wider than the column, to take in the line drawn on its edge.
        repaint(0, 0, static_cast<int>(axisWidthInUse) + 2, getHeight());
    }
    if (strip != hoverStrip)
    {
        hoverStrip = strip;
        repaint(getWarpStripBounds().expanded(2));
    }
}

void GridComponent::mouseExit(const juce::MouseEvent&)
{
    // A drag may carry the pointer out of the grid; the highlight stays until mouseUp settles it.
    if (panning)
        return;
    if (hoverAxis)
        repaint(0, 0, static_cast<int>(axisWidthInUse) + 2, getHeight());
    if (hoverStrip)
        repaint(getWarpStripBounds().expanded(2));
    hoverAxis = hoverStrip = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void GridComponent::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (compactMode || !inAxisColumn(p) || inWarpStrip(p))
        return;
    panning = true;
    panStartY = static_cast<float>(p.y);
    // Each drag step is worked out from the range at the press, so small errors do not add up
    // while the mouse moves.
    panStartMin = yAxis.minValue;
    panStartMax = yAxis.maxValue;
    hoverAxis = true;
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

void GridComponent::switchLockOnForUser()
{
    if (!yAxisLocked && yAxis.lockOnUserChange)
    {
        yAxisLocked = true;
        // Set without a notification because yAxisLocked is already up to date and the click
        // handler has nothing to add.
        lockButton.lockButton.setToggleState(true, juce::dontSendNotification);
    }
}

void GridComponent::mouseDrag(const juce::MouseEvent& e)
{
    const float span = panStartMax - panStartMin;
    if (!panning || plot.getHeight() <= 0.0f || span <= 0.0f)
        return;
    // The grid follows the pointer: with -60 to 0 on a plot 300 high, 30 units down shift the
    // range by 6 to -54 to 6, and each line moves down by the same 30.
    const float delta = span * (static_cast<float>(e.getPosition().y) - panStartY) / plot.getHeight();
    setYAxisRange(panStartMin + delta, panStartMax + delta, true);
    rangeSetExplicitly = true;
    switchLockOnForUser();
}

void GridComponent::mouseUp(const juce::MouseEvent& e)
{
    if (!panning)
        return;
    panning = false;
    const auto p = e.getPosition();
    // Worked out anew from where the button was released, since mouseExit changes nothing during a
    // drag.
    if (!compactMode && inAxisColumn(p) && !inWarpStrip(p))
    {
        hoverAxis = true;
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    }
    else
    {
        hoverAxis = false;
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    repaint();
}

void GridComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getPosition();
    if (inWarpStrip(p))
    {
        const double value = juce::jlimit(-1.0, 1.0, warpSlider.getValue() + wheel.deltaY * -0.25);
        // The grid's own warp is not set here; it follows when the slider's notification reaches
        // sliderValueChanged.
        warpSlider.setValue(value, juce::sendNotificationAsync);
        return;
    }
    if (inAxisColumn(p))
    {
        // The exponential makes equal turns up and down cancel out. A deltaY of 1 gives about
        // 0.905, so -60 to 0 shrinks around its centre to roughly -57.1 to -2.9.
        const float factor = std::exp(-0.1f * wheel.deltaY);
        const bool dB = yAxis.unit == "dB";
        const float span =
            juce::jlimit(dB ? 4.0f : 10.0f, dB ? 200.0f : 1000.0f, (yAxis.maxValue - yAxis.minValue) * factor);
        const float centre = (yAxis.minValue + yAxis.maxValue) * 0.5f;
        setYAxisRange(centre - span * 0.5f, centre + span * 0.5f, true);
        rangeSetExplicitly = true;
        switchLockOnForUser();
        repaint();
        return;
    }
    // Elsewhere the wheel belongs to the parent, which gets the event in its own coordinates.
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
}
