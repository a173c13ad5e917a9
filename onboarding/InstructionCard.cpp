#include "onboarding/InstructionCard.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float inset = 16.0f;
constexpr float titleHeight = 32.0f;
constexpr float titleGap = 16.0f;
constexpr float rowHeight = 40.0f;
constexpr float rowSpacing = 4.0f;
} // namespace

InstructionCard::InstructionCard(const juce::String& t, const juce::StringArray& s) : title(t), steps(s)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    surfaceStyle = NestedCard;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    repaint();
}

void InstructionCard::setTitle(const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

void InstructionCard::setSteps(const juce::StringArray& newSteps)
{
    steps = newSteps;
    repaint();
}

void InstructionCard::setActionComponent(juce::Component* component)
{
    actionComponent = component;
    if (actionComponent != nullptr)
        addAndMakeVisible(*actionComponent);
    resized();
}

juce::Rectangle<int> InstructionCard::actionBounds(int W, int H)
{
    const int innerW = std::max(W - 32, 0);
    const int innerH = std::max(H - 32, 0);
    const int width = std::min(innerW, 180);
    const int height = std::min(innerH, 44);
    return { (innerW - width) / 2 + 16, innerH - height + 16, width, height };
}

juce::Rectangle<float> InstructionCard::stepRowBounds(float W, float H, int stepCount, int index)
{
    const float h = std::max(H - 2.0f * inset, 0.0f);
    const float t = std::min(h, titleHeight);
    float r = h - t;
    const float g = std::min(r, titleGap);
    float y = inset + t + g;
    r -= g;
    for (int i = 0; i < stepCount; ++i)
    {
        const float a = std::min(r, rowHeight);
        if (i == index)
            return { inset, y, std::max(W - 2.0f * inset, 0.0f), a };
        const float s = std::min(r - a, rowSpacing);
        y += a + s;
        r -= a + s;
    }
    return {};
}

void InstructionCard::resized()
{
    if (actionComponent != nullptr)
        actionComponent->setBounds(actionBounds(getWidth(), getHeight()));
}

void InstructionCard::paintContent(juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float w = std::max(W - 2.0f * inset, 0.0f);
    const float h = std::max(H - 2.0f * inset, 0.0f);

    g.setColour(TemplateConstantsV2::Onboarding::TEXT_PRIMARY);
    g.setFont(juce::Font(18.0f, juce::Font::bold));
    // Narrow cards squeeze a long title a little before it loses its end to an ellipsis.
    g.drawFittedText(title, juce::Rectangle<float>(inset, inset, w, std::min(h, titleHeight)).toNearestInt(),
                     juce::Justification::centred, 1, 0.8f);

    g.setFont(juce::Font(16.0f));
    for (int i = 0; i < steps.size(); ++i)
    {
        const auto row = stepRowBounds(W, H, steps.size(), i);
        if (row.getHeight() <= 0.0f)
            break;
        g.setColour(TemplateConstantsV2::Onboarding::ACCENT_1);
        g.fillEllipse(24.0f, row.getY() + 13.0f, 6.0f, 6.0f);
        g.setColour(TemplateConstantsV2::Onboarding::TEXT_PRIMARY_85);
        const juce::Rectangle<int> text { 40, (int) std::lround(row.getY() + 2.0f), (int) std::lround(std::max(w - 24.0f, 0.0f)),
                                          (int) std::lround(std::max(row.getHeight() - 4.0f, 0.0f)) };
        g.drawFittedText(steps[i], text, juce::Justification::centredLeft, 2, 1.0f); // wrapped, never squeezed
    }
}
