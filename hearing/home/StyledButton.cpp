/*
 * Paints a rounded outline, tinted while hovered or pressed, and lays the wrapped text out anew on
 * each paint, so changed text, font or padding shows at the next repaint.
 */
#include "hearing/home/StyledButton.h"

#include "common/TemplateConstantsV2.h"

StyledButton::StyledButton(const juce::String& componentName)
    : juce::Button(componentName), textColour(TemplateConstantsV2::Text::PRIMARY)
{
}

StyledButton::~StyledButton() = default;

juce::AttributedString StyledButton::buildAttributedString() const
{
    juce::AttributedString attributed;
    attributed.append(text, font, textColour);
    attributed.setJustification(justification);
    attributed.setWordWrap(juce::AttributedString::byWord);
    // At the defaults, a 16-high font and factor 1.35 give 5.6 extra pixels; a factor below 1
    // gives 0.
    attributed.setLineSpacing(juce::jmax(0.0f, font.getHeight() * (lineSpacingFactor - 1.0f)));
    return attributed;
}

void StyledButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // Half a pixel in, so the one-pixel outline lies inside the bounds instead of being cut at the
    // edge.
    const auto bounds = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha(down ? 0.25f : highlighted ? 0.15f : 0.0f));
    g.fillRoundedRectangle(bounds, cornerRadius);
    g.setColour(TemplateConstantsV2::CorePalette::ACCENT_PURPLE);
    g.drawRoundedRectangle(bounds, cornerRadius, 1.0f);
    juce::TextLayout layout;
    const auto area = getLocalBounds().reduced(paddingX, paddingY).toFloat();
    layout.createLayout(buildAttributedString(), juce::jmax(area.getWidth(), 1.0f));
    layout.draw(g, area.withSizeKeepingCentre(area.getWidth(), juce::jmin(area.getHeight(), layout.getHeight())));
}
