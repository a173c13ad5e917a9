/*
 * Shows a left and a right frequency response over a grid component, either as a plain titled card
 * or embedded with a status row and a footer. New data first adapts the grid's vertical range and
 * then triggers a repaint; the curves are rebuilt from the stored vectors at each paint, against
 * the axis the grid has at that time. Texts are likewise looked up while painting, so a language
 * change needs only a repaint.
 */
#include "ui/demo/DemoFrequencyResponseCard.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoCardRelabel.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Colours = TemplateConstantsV2;

juce::String localisedTitle()
{
    return LocaleManager::getInstance().getString("frequency_response_title");
}
} // namespace

DemoFrequencyResponseCard::DemoFrequencyResponseCard()
{
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.0f;

    grid = std::make_unique<GridComponent>();
    addAndMakeVisible(*grid);

    GridComponent::YAxisConfig y;
    y.minValue = -6.0f;
    y.maxValue = 12.0f;
    y.step = 3.0f;
    y.unit = "dB";
    grid->setYAxisConfig(y);

    GridComponent::XAxisConfig x;
    x.minFrequency = minFrequency;
    x.maxFrequency = maxFrequency;
    x.tickFrequencies = {100.0f, 1000.0f, 10000.0f};
    x.warped = false; // a decade as wide as the next
    grid->setXAxisConfig(x);

    // These calls use the grid directly, so it must exist by now.
    hideGridLocks();
    refreshThemeColours();
    localeChanged();
}

DemoFrequencyResponseCard::~DemoFrequencyResponseCard()
{
    // The manager must not keep a pointer to a destroyed card.
    LocaleManager::getInstance().removeLocaleListener(this);
}

void DemoFrequencyResponseCard::setResponseData(const std::vector<float>& newFrequencies,
                                                const std::vector<float>& left, const std::vector<float>& right)
{
    frequencies = newFrequencies;
    leftValues = left;
    // With no right channel the left one is used for both, and the two curves coincide.
    rightValues = right.empty() ? left : right;
    adaptRange();
    repaint();
}

// Fits the axis to both channels with 1 dB to spare. Both limits start at 0, so the 0 dB line
// stays in range: values from 2 to 4 give -1 to 5. A locked axis or empty data leaves the range as
// it is.
void DemoFrequencyResponseCard::adaptRange()
{
    if (frequencies.empty() || grid->isYAxisLocked())
        return;
    float lo = 0.0f, hi = 0.0f;
    for (const auto* values : {&leftValues, &rightValues})
        for (const float v : *values)
            if (std::isfinite(v))
            {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }

    const auto& axis = grid->getYAxisConfig();
    // The first data sets the bottom freely, replacing the constructor's -6. Later the bottom
    // holds unless the data needs a lower one or has risen more than bottomFollowDb above it, so
    // small changes do not shift the picture: after a lowest value of -5 the bottom is -6, and a
    // following -5.5 moves it to -6.5. The top follows every time.
    float bottom = lo - 1.0f;
    if (rangeAdapted && !(bottom < axis.minValue) && !(lo > axis.minValue + bottomFollowDb))
        bottom = axis.minValue;
    float top = hi + 1.0f;
    if (!(bottom < top))
        top = bottom + 1.0f;
    rangeAdapted = true;
    grid->setYAxisRange(bottom, top, false);
}

void DemoFrequencyResponseCard::setEmbeddedSummary(const juce::String& title, const juce::String& status,
                                                   const SummaryItems& items)
{
    summaryTitle = title;
    summaryStatus = status;
    summaryItems = items;
    repaint();
}

// One way only: false is ignored, and so is a repeated true.
void DemoFrequencyResponseCard::setEmbeddedMode(bool on)
{
    if (!on || embedded)
        return;
    embedded = true;
    grid->setPlotMargins(42.0f, 4.0f, 8.0f, 20.0f);
    // Called by hand because the layout changes while the card's own size does not.
    resized();
    repaint();
}

// Hides the curve only; the values still count in adaptRange.
void DemoFrequencyResponseCard::setShowLeft(bool show)
{
    showLeft = show;
    repaint();
}

void DemoFrequencyResponseCard::setShowRight(bool show)
{
    showRight = show;
    repaint();
}

// Finds the buttons by type among the grid's children. Only their visibility changes, so
// adaptRange still respects a lock that is set.
void DemoFrequencyResponseCard::hideGridLocks()
{
    for (auto* child : grid->getChildren())
        if (dynamic_cast<LockButtonComponent*>(child) != nullptr)
            child->setVisible(false);
}

void DemoFrequencyResponseCard::resized()
{
    const int w = getWidth(), h = getHeight();
    if (embedded)
    {
        // Leaves 24 px for the title row and up to 22 for the footer: height 200 gives a grid of
        // 154. At height 30 the footer takes the remaining 6 and the grid gets 0, not a negative
        // height.
        const int top = std::min(h, 24);
        grid->setBounds(2, top, std::max(w - 4, 0), std::max(h - top - std::min(h - top, 22), 0));
    }
    else
    {
        const int top = std::min(h, 20);
        grid->setBounds(4, top + 4, std::max(w - 8, 0), std::max(h - top - 8, 0));
    }
    hideGridLocks(); // the grid shows its locks again whenever it lays itself out
}

// Pairs lacking a key or a value are passed over and do not use up one of the three places.
juce::String DemoFrequencyResponseCard::footerText() const
{
    juce::StringArray parts;
    for (const auto& [key, value] : summaryItems)
        if (key.isNotEmpty() && value.isNotEmpty() && parts.size() < 3)
            parts.add(key + ": " + value);
    return parts.isEmpty() ? localisedTitle() : parts.joinIntoString("   ");
}

// Judged from the text alone: either the current language's demo_ready string exactly, or one of
// two English words anywhere in it, in any case.
juce::Colour DemoFrequencyResponseCard::statusDotColour() const
{
    const bool ready = summaryStatus == LocaleManager::getInstance().getString("demo_ready")
                       || summaryStatus.containsIgnoreCase("ready") || summaryStatus.containsIgnoreCase("loaded");
    return ready ? Colours::Onboarding::STATUS_GREEN : Colours::Onboarding::ACCENT_1;
}

void DemoFrequencyResponseCard::paintContent(juce::Graphics& g)
{
    const int w = getWidth(), height = getHeight();
    const int pad = embedded ? 5 : 8;
    const int h = std::min(std::max(height - 2 * pad, 0), 18);
    const int e = std::max(w - 16, 0);
    const auto primary = Colours::Text::PRIMARY;

    if (!embedded)
    {
        g.setColour(primary.withAlpha((juce::uint8) 0xb2));
        g.setFont(juce::Font(12.0f, juce::Font::bold));
        g.drawText(localisedTitle(), juce::Rectangle<int>(8, pad, e, h), juce::Justification::centredLeft, true);
        return;
    }

    g.setColour(statusDotColour());
    g.fillEllipse(8.0f, (float) pad + (float) h / 2.0f - 4.0f, 8.0f, 8.0f);

    // The status takes the width its words need (at least 86 px, at most half the row); the title
    // the rest. Both fit by the kit's rule.
    const int e2 = std::max(w - 30, 0);
    // On a card 330 px wide e2 is 300: a status measuring 120 px gets 122, one measuring 200 is
    // held to 150. Below e2 = 172 the minimum of 86 outweighs the half, and the outer limit keeps
    // the title's width from going negative.
    const juce::Font statusFont(10.5f);
    const int statusWidth =
        std::min(e2, std::min(std::max(86, (int) std::ceil(statusFont.getStringWidthFloat(summaryStatus)) + 2),
                              std::max(e2 / 2, 86)));
    g.setColour(primary);
    TextFit::draw(g, summaryTitle.isNotEmpty() ? summaryTitle : localisedTitle(),
                  juce::Rectangle<int>(22, pad, e2 - statusWidth, h).toFloat(), juce::Font(12.0f, juce::Font::bold),
                  juce::Justification::centredLeft, 1, this);
    g.setColour(primary.withAlpha((juce::uint8) 0x99));
    TextFit::draw(g, summaryStatus, juce::Rectangle<int>(22 + e2 - statusWidth, pad, statusWidth, h).toFloat(),
                  statusFont, juce::Justification::centredRight, 1, this);

    // Measured from the bottom edge: at height 200 the separator lies at 177 and the text runs
    // from 180 to 195.
    const int b = std::max(height - 10, 0);
    const int k = std::min(b, 18);
    const int separatorY = b + 5 - k;
    if (e + 8 > 8)
    {
        g.setColour(primary.withAlpha((juce::uint8) 0x1f));
        g.fillRect(8, separatorY, e, 1);
    }
    g.setColour(primary.withAlpha((juce::uint8) 0xb2));
    g.setFont(juce::Font(10.0f));
    // Long text is squeezed to as little as 0.6 of its width before it is cut short.
    g.drawFittedText(footerText(), juce::Rectangle<int>(8, separatorY + 3, e, std::max(k - 3, 0)),
                     juce::Justification::centredLeft, 1, 0.6f);
}

// Builds the open line and the closed area below it in one pass, in the grid's own coordinates.
// Stops at the shorter of the two vectors, so unequal lengths do no harm. A skipped point leaves
// no gap: its neighbours are joined directly.
DemoFrequencyResponseCard::Curve DemoFrequencyResponseCard::buildCurve(const std::vector<float>& values) const
{
    Curve curve;
    const auto plot = grid->getPlotBounds();
    const auto& axis = grid->getYAxisConfig();
    const float span = axis.maxValue - axis.minValue;
    if (!(span > 0.0f))
        return curve;
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const float f = frequencies[i], v = values[i];
        // Written as a negated range test so that a NaN frequency is rejected as well.
        if (!(f >= minFrequency && f <= maxFrequency) || !std::isfinite(v))
            continue;
        const float x = grid->frequencyToX(f);
        if (x < plot.getX() || x > plot.getRight())
            continue;
        // Values off the axis are pinned to the plot's edge. On an axis from -6 to 12, a value of
        // 3 lies at 9 / 18, halfway up.
        const float y = juce::jlimit(plot.getY(), plot.getBottom(),
                                     plot.getBottom() - (v - axis.minValue) / span * plot.getHeight());
        if (curve.empty)
        {
            curve.line.startNewSubPath(x, y);
            curve.area.startNewSubPath(x, plot.getBottom());
            curve.area.lineTo(x, y);
            curve.empty = false;
        }
        else
        {
            curve.line.lineTo(x, y);
            curve.area.lineTo(x, y);
        }
        curve.lastX = x;
    }
    if (!curve.empty)
    {
        // Drops straight down from the last accepted point, which need not be the last one in the
        // data.
        curve.area.lineTo(curve.lastX, plot.getBottom());
        curve.area.closeSubPath();
    }
    return curve;
}

juce::Path DemoFrequencyResponseCard::curveFor(const std::vector<float>& values) const
{
    return buildCurve(values).line;
}

// The grid is a child and paints after the card's own content, so the curves are drawn here to lie
// above its lines.
void DemoFrequencyResponseCard::paintOverChildren(juce::Graphics& g)
{
    if (frequencies.empty())
        return;
    const juce::Graphics::ScopedSaveState saved(g);
    // Plot bounds and curve points count from the grid's corner, not the card's; the saved state
    // restores the origin afterwards.
    g.setOrigin(grid->getPosition());
    const auto plot = grid->getPlotBounds();

    const auto leftColour = Colours::Graph::LEFT_CHANNEL, rightColour = Colours::Graph::RIGHT_CHANNEL;
    // A hidden channel becomes an empty curve, which both lambdas skip.
    const Curve left = showLeft ? buildCurve(leftValues) : Curve{};
    const Curve right = showRight ? buildCurve(rightValues) : Curve{};

    const auto fillArea = [&](const Curve& c, juce::Colour colour) {
        if (c.empty)
            return;
        g.setGradientFill(juce::ColourGradient(colour.withAlpha((juce::uint8) 0x80), 0.0f, plot.getY(),
                                               colour.withAlpha((juce::uint8) 0x03), 0.0f, plot.getBottom(), false));
        g.fillPath(c.area);
    };
    const auto strokeLine = [&](const Curve& c, juce::Colour colour) {
        if (c.empty)
            return;
        g.setColour(colour.withAlpha((juce::uint8) 0xcc));
        g.strokePath(c.line, juce::PathStrokeType(1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };
    // Both areas come before both lines, so that neither fill covers the other channel's line.
    fillArea(left, leftColour);
    fillArea(right, rightColour);
    strokeLine(left, leftColour);
    strokeLine(right, rightColour);
}

void DemoFrequencyResponseCard::localeChanged()
{
    DemoCardRelabel::onMessageThread(*this, &DemoFrequencyResponseCard::relabel);
}

void DemoFrequencyResponseCard::relabel()
{
    repaint(); // every text is read while painting
}

// The grid is given its label colour explicitly; the card reads its own colours while painting and
// needs only the repaint.
void DemoFrequencyResponseCard::refreshThemeColours()
{
    grid->setLabelColour(Colours::Text::PRIMARY);
    grid->repaint();
    repaint();
}
