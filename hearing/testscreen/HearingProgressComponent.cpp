#include "hearing/testscreen/HearingProgressComponent.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LocaleForms.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
constexpr float trackX = 22.0f;

void verticalLine(juce::Graphics& g, float x, float y1, float y2, float thickness)
{
    g.drawLine(x, y1, x, y2, thickness);
}
} // namespace

HearingProgressComponent::HearingProgressComponent(Side earSide) : side(earSide)
{
    setOpaque(false);
}

float HearingProgressComponent::axisFraction(float frequency) noexcept
{
    return (std::pow(frequency, 0.75f) - 37.38372f) / 1644.4092f;
}

void HearingProgressComponent::paint(juce::Graphics& g)
{
    namespace Flow = TC::Onboarding::TYFlow;
    const float W = (float) getWidth(), H = (float) getHeight();
    const bool left = side == Left;
    const auto ear = left ? Flow::EAR_LEFT : Flow::EAR_RIGHT;
    const float xc = left ? 36.0f : W - 36.0f;
    const int labelX = left ? 0 : (int) (W - 32.0f);
    const auto y = [H](float f) { return (H - 10.0f) - (H - 30.0f) * axisFraction(f); };
    const auto onAxis = [](int f) { return f >= 125 && f <= 20000; };

    g.setColour(Flow::TRACK_BG);
    g.fillRect(xc - 4.0f, 19.0f, 8.0f, H - 28.0f);
    if (progress > 0.0f)
    {
        g.setColour(ear.withAlpha((juce::uint8) 0x66));
        g.fillRect(xc - 4.0f, (H - 9.0f) - (H - 28.0f) * progress, 8.0f, (H - 28.0f) * progress);
    }
    g.setColour(Flow::GRID_MARKER);
    g.drawLine(xc - 4.0f, 19.0f + (H - 28.0f) * 0.5f, xc + 4.0f, 19.0f + (H - 28.0f) * 0.5f, 1.0f);

    static const std::pair<int, const char*> scale[] = {{125, "125"},   {2000, "2k"},   {4000, "4k"},   {6000, "6k"},
                                                        {8000, "8k"},   {10000, "10k"}, {12000, "12k"}, {14000, "14k"},
                                                        {16000, "16k"}, {18000, "18k"}, {20000, "20k"}};
    g.setColour(Flow::LEGEND_TEXT);
    g.setFont(10.0f);
    for (const auto& [f, text] : scale)
        g.drawText(text, labelX, (int) (y((float) f) - 7.0f), 32, 14, juce::Justification::centred);

    const float inner = left ? xc + 4.0f : xc - 4.0f;
    const float reach = left ? 40.0f : -40.0f;
    const auto ticks = [&](const std::vector<int>& list, juce::Colour colour, float thickness, float shorten) {
        g.setColour(colour);
        for (const int f : list)
            if (onAxis(f))
            {
                const float fy = y((float) f);
                const float end = inner + reach - (left ? shorten : -shorten);
                g.drawLine(inner, fy, end, fy, thickness);
                if (shorten > 0.0f)
                    g.fillEllipse(end - 3.0f, fy - 3.0f, 6.0f, 6.0f);
            }
    };
    ticks(allFrequencies, Flow::MARKER_WHITE, 1.0f, 0.0f);
    ticks(completedFrequencies, ear.withAlpha((juce::uint8) 0xBF), 1.5f, 0.0f);
    ticks(segmentFrequencies, ear, 1.5f, 3.0f);

    g.setColour(Theme::readableText(ear)); // the ear's colour, as far as the letter reads
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(LocaleForms::channelLetter(left), (int) (xc - 10.0f), 0, 20, 16, juce::Justification::centred);
}

float HorizontalHearingProgressComponent::centreY() const noexcept
{
    const float H = (float) getHeight();
    return H * 0.5f - (getHeight() >= 28 ? 3.0f : 0.0f);
}

float HorizontalHearingProgressComponent::trackLength() const noexcept
{
    return std::max((float) getWidth() - 26.0f, 20.0f);
}

juce::Rectangle<float> HorizontalHearingProgressComponent::getSegmentBand() const noexcept
{
    if (segmentFrequencies.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(segmentFrequencies.begin(), segmentFrequencies.end());
    const float L = trackLength();
    const auto x = [L](int f) { return trackX + L * axisFraction(std::clamp((float) f, 125.0f, 20000.0f)); };
    const float x1 = x(*lo), x2 = x(*hi);
    return {x1 - 3.0f, centreY() - 5.0f, std::max(x2 - x1, 8.0f) + 6.0f, 10.0f};
}

void HorizontalHearingProgressComponent::paint(juce::Graphics& g)
{
    if (getWidth() < 41 || getHeight() < 9)
        return;

    const auto ear = side == Left ? TC::CorePalette::ACCENT_PINK : TC::CorePalette::ACCENT_PURPLE;
    const auto text = TC::Text::PRIMARY;
    const float cy = centreY(), L = trackLength();
    const auto x = [L](int f) { return trackX + L * axisFraction(std::clamp((float) f, 125.0f, 20000.0f)); };

    g.setColour(Theme::readableText(ear)); // the ear's colour, as far as the letter reads
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    g.drawText(LocaleForms::channelLetter(side == Left), 0, (int) (cy - 8.0f), 18, 16, juce::Justification::centred);

    g.setColour(text.withAlpha((juce::uint8) 0x26));
    g.fillRoundedRectangle(trackX, cy - 1.25f, L, 2.5f, 1.25f);
    if (progress > 0.0f)
    {
        g.setColour(ear.withAlpha((juce::uint8) 0x2E));
        g.fillRoundedRectangle(trackX, cy - 1.25f, std::max(L * progress, 0.0f), 2.5f, 1.25f);
    }
    if (!segmentFrequencies.empty())
    {
        g.setColour(ear.withAlpha((juce::uint8) 0x1A));
        g.fillRoundedRectangle(getSegmentBand(), 5.0f);
    }

    g.setColour(text.withAlpha((juce::uint8) 0x3D));
    for (const int f : allFrequencies)
        verticalLine(g, x(f), cy - 3.0f, cy + 3.0f, 0.7f);
    g.setColour(ear.withAlpha((juce::uint8) 0x6B));
    for (const int f : completedFrequencies)
        verticalLine(g, x(f), cy - 4.0f, cy + 4.0f, 1.0f);
    g.setColour(ear.withAlpha((juce::uint8) 0xD1));
    for (const int f : segmentFrequencies)
    {
        verticalLine(g, x(f), cy - 5.0f, cy + 5.0f, 1.2f);
        g.fillEllipse(x(f) - 2.0f, cy - 2.0f, 4.0f, 4.0f);
    }

    if (getHeight() < 28)
        return;
    static const std::pair<int, const char*> scale[] = {{125, "125"}, {500, "500"},   {1000, "1k"},
                                                        {4000, "4k"}, {10000, "10k"}, {20000, "20k"}};
    g.setColour(text.withAlpha((juce::uint8) 0xB8));
    g.setFont(8.5f);
    for (const auto& [f, label] : scale)
        g.drawText(label, (int) (x(f) - 16.0f), (int) ((float) getHeight() - 11.0f), 32, 10,
                   juce::Justification::centred);
}
