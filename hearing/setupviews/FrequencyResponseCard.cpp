/*
 * Draws the calibration chart: first the grid and its labels, then either the placeholder or the
 * curve with a gradient area below it. The grid and the curve are placed by the same two
 * functions, xForFrequency and yForLevel, so a change of scale or margin there moves both
 * together. The margins are 50 px on the left, 10 px on the right and 30 px above and below; paint
 * repeats these numbers for the grid lines and the area, so they have to change together. New data
 * replaces the points and asks for a repaint.
 */
#include "hearing/setupviews/FrequencyResponseCard.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/setupviews/LocaleRefresh.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

FrequencyResponseCard::FrequencyResponseCard()
{
    setSize(400, 260);
    captionLabel.setJustificationType(juce::Justification::centred);
    captionLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    captionLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    addAndMakeVisible(captionLabel);
    LocaleManager::getInstance().addLocaleListener(this);
}

FrequencyResponseCard::~FrequencyResponseCard()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void FrequencyResponseCard::updateFromFrequencyData(const std::optional<HearingTestModel>& test)
{
    if (!test)
        return;
    points = test->store().deviceCurve();
    repaint();
}

void FrequencyResponseCard::resized()
{
    captionLabel.setBounds(0, 5, getWidth(), 20);
}

juce::String FrequencyResponseCard::frequencyLabel(int frequency)
{
    // The division drops the remainder, so 1500 would read "1k"; paint passes whole thousands only
    // from 1000 up.
    return frequency < 1000 ? juce::String(frequency) : juce::String(frequency / 1000) + "k";
}

float FrequencyResponseCard::xForFrequency(float frequency, float width)
{
    // The lower limit also keeps the logarithm's argument at 1 or more, so zero or a negative
    // frequency lands on the left edge.
    const float f = juce::jlimit(125.0f, 20000.0f, frequency);
    // 2.20412 is log10(20000 / 125), the whole axis in decades. Example: at width 460, 1000 Hz
    // gives 50 + 400 * 0.903 / 2.204, about 214.
    return 50.0f + (width - 60.0f) * std::log10(f / 125.0f) / 2.20412f;
}

float FrequencyResponseCard::yForLevel(float level, float height)
{
    // Louder lies higher, so y falls as the level rises. Example: at height 260, 90 dB gives 30 +
    // 200 * 40 / 80 = 130.
    return 30.0f + (height - 60.0f) * (130.0f - juce::jlimit(50.0f, 130.0f, level)) / 80.0f;
}

void FrequencyResponseCard::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto primary = TemplateConstantsV2::Text::PRIMARY;
    g.setFont(juce::Font(11.0f));

    static const int frequencies[] = {125, 250, 500, 1000, 2000, 4000, 8000, 16000, 20000};
    for (const int f : frequencies)
    {
        const int x = (int) xForFrequency((float) f, (float) w);
        if (h > 60)
        {
            g.setColour(primary.withAlpha((juce::uint8) 41));
            g.fillRect(x, 30, 1, h - 60);
        }
    }
    // The labels under their lines, from the top of the range down: a label whose ink would come
    // closer than a small gap to the one on its right is left out (16k beside 20k on a narrow
    // card), so that no two read as one.
    g.setColour(primary.withAlpha((juce::uint8) 204));
    // Starts at the largest float, so the first label, 20k, has no neighbour to collide with.
    float leftOfPlaced = std::numeric_limits<float>::max();
    for (auto f = std::rbegin(frequencies); f != std::rend(frequencies); ++f)
    {
        const int x = (int) xForFrequency((float) *f, (float) w);
        const auto label = frequencyLabel(*f);
        // Capped at 30 px because that is the width of the box the label is drawn in.
        const float half = 0.5f * std::min(g.getCurrentFont().getStringWidthFloat(label), 30.0f);
        // Example: on a card 400 px wide, 20k lies near x 390 and 16k near 375. With ink 20 px
        // wide, 375 + 10 + 4 passes the left end of 20k near 380, so 16k is left out. A skipped
        // label leaves leftOfPlaced as it is, so 8k is again measured against 20k.
        if (x + half + minimumLabelGap > leftOfPlaced)
            continue;
        g.drawText(label, x - 15, h - 25, 30, 20, juce::Justification::centred, true);
        leftOfPlaced = (float) x - half;
    }
    for (int level = 50; level <= 130; level += 10)
    {
        const int y = (int) yForLevel((float) level, (float) h);
        if (w > 60)
        {
            g.setColour(primary.withAlpha((juce::uint8) 41));
            g.fillRect(50, y, w - 60, 1);
        }
        g.setColour(primary.withAlpha((juce::uint8) 204));
        g.drawText(juce::String(level), 5, y - 10, 40, 20, juce::Justification::centredRight, true);
    }

    if (points.empty())
    {
        g.setColour(primary.withAlpha((juce::uint8) 166));
        g.setFont(juce::Font(13.0f));
        g.drawText(LocaleManager::getInstance().getString("freq_response_placeholder"), 8, 8, std::max(0, w - 16),
                   std::max(0, h - 16), juce::Justification::centred, true);
        // The curve code below reads points.front(), which needs at least one point.
        return;
    }

    juce::Path curve;
    curve.startNewSubPath(xForFrequency(points.front().first, (float) w), yForLevel(points.front().second, (float) h));
    for (size_t i = 1; i < points.size(); ++i)
        curve.lineTo(xForFrequency(points[i].first, (float) w), yForLevel(points[i].second, (float) h));
    const auto colour = TemplateConstantsV2::CorePalette::EAR_LEFT;
    g.setColour(colour.withAlpha((juce::uint8) 230));
    g.strokePath(curve, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The area is the stroked curve closed along the plot's bottom edge, from the right corner to
    // the left one.
    auto area = curve;
    area.lineTo((float) w - 10.0f, (float) h - 30.0f);
    area.lineTo(50.0f, (float) h - 30.0f);
    area.closeSubPath();
    g.setGradientFill(juce::ColourGradient(colour.withAlpha((juce::uint8) 89), 50.0f, 30.0f,
                                           colour.withAlpha((juce::uint8) 26), 50.0f, (float) h - 30.0f, false));
    g.fillPath(area);
}

void FrequencyResponseCard::localeChanged()
{
    LocaleRefresh::post(*this, [](FrequencyResponseCard& view) { view.repaint(); });
}

void FrequencyResponseCard::refreshThemeColours()
{
    // The label holds a colour of its own, which has to be set again; paint reads the theme's
    // colours afresh each time.
    captionLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    captionLabel.repaint();
    repaint();
}
