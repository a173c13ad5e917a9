/*
 * Draws the action pill and the bare text link of the sign-in dialog, and supplies the two colour
 * shifts the pill uses. The pill is built from one inset rectangle: a fill that brightens under
 * the mouse, then a gradient rim over it.
 */
#include "account/signin/SignupLookAndFeels.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace SignupLooks
{
juce::Colour darkenedBy03(juce::Colour colour) noexcept
{
    // Channels shrink towards 0: 255 / 1.3 is 196.15 and becomes 196, while 0 stays 0.
    const auto scale = [](juce::uint8 c) { return (juce::uint8)((float) c / 1.3f); };
    return juce::Colour(scale(colour.getRed()), scale(colour.getGreen()), scale(colour.getBlue()), colour.getAlpha());
}

juce::Colour brightenedBy01(juce::Colour colour) noexcept
{
    // Shrinks the distance to 255 instead of scaling the channel, so black is lifted too: 0
    // becomes 255 - 231.8, truncated to 23, and 255 stays 255.
    const auto lift = [](juce::uint8 c) { return (juce::uint8)(255.0f - (255.0f - (float) c) / 1.1f); };
    return juce::Colour(lift(colour.getRed()), lift(colour.getGreen()), lift(colour.getBlue()), colour.getAlpha());
}
} // namespace SignupLooks

namespace
{
juce::Rectangle<float> innerBounds(const juce::Button& button)
{
    // A 120 x 40 button gives 119 x 39 at (0.5, 0.5). The lower bound keeps a button without a
    // size from producing a negative rectangle.
    const float r = std::max((float) button.getWidth() - 1.0f, 0.0f);
    const float s = std::max((float) button.getHeight() - 1.0f, 0.0f);
    return {0.5f, 0.5f, r, s};
}
} // namespace

void SignupActionButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                         bool highlighted, bool)
{
    using namespace TemplateConstantsV2;
    const auto area = innerBounds(button);
    const auto fill = highlighted ? SignupLooks::brightenedBy01(DialogOverlay::BACKGROUND) : DialogOverlay::BACKGROUND;
    g.setColour(fill);
    g.fillRoundedRectangle(area, area.getHeight() * 0.5f);

    const auto pink = CorePalette::ACCENT_PINK;
    g.setGradientFill(juce::ColourGradient(pink, area.getX(), area.getY(), SignupLooks::darkenedBy03(pink),
                                           area.getRight(), area.getBottom(), false));
    // Drawn after the fill so that the rim stays on top; half the height as radius makes the ends
    // full semicircles.
    g.drawRoundedRectangle(area, area.getHeight() * 0.5f, 2.0f);
}

// Deliberately empty: the override replaces the inherited background, leaving just the text.
void UnderlinedTextLinkLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                                                         bool)
{
}

juce::Font UnderlinedTextLinkLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return juce::Font(14.0f, juce::Font::underlined);
}
