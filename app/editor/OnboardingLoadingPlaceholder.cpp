#include "app/editor/OnboardingLoadingPlaceholder.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

OnboardingLoadingPlaceholder::OnboardingLoadingPlaceholder() : hero(*this, 1.0f, false, {})
{
    setOpaque(true);
    startTimerHz(frameRateHz);
}

OnboardingLoadingPlaceholder::~OnboardingLoadingPlaceholder()
{
    stopTimer();
}

void OnboardingLoadingPlaceholder::advance()
{
    angle += angleStep;
    if (angle > juce::MathConstants<float>::twoPi)
        angle -= juce::MathConstants<float>::twoPi;
    repaint();
}

void OnboardingLoadingPlaceholder::resized()
{
    hero.ensureWaveLayer();
}

void OnboardingLoadingPlaceholder::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    g.fillAll(CorePalette::DARK_BG);
    hero.paint(g, getLocalBounds());

    const auto centre = getLocalBounds().getCentre().toFloat();
    constexpr float radius = 30.0f;
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, radius, radius, angle, 0.0f, juce::MathConstants<float>::pi * 1.5f, true);
    g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0xCC));
    g.strokePath(arc, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    g.setFont(juce::Font(16.0f));
    const auto textArea = getLocalBounds().withTop(getHeight() / 2 + 50);
    g.drawText(LocaleManager::getInstance().getString("loading_placeholder_text"), textArea,
               juce::Justification::centredTop, true);
}
