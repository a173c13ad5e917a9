/*
 * Paints the landing page's quiet button and sets the font of its text links. The button works out
 * its state first, then draws fill, rim and text in that order, each stronger from idle to hover
 * to pressed.
 */
#include "account/landing/LandingLooks.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

void SubduedAnonymousButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    using namespace TemplateConstantsV2;
    const bool enabled = isEnabled(); // false when an ancestor is disabled too
    // A disabled button ignores the mouse: both flags drop, so it gets the idle fill and rim.
    highlighted = highlighted && enabled;
    down = down && enabled;

    const float w = (float) getWidth(), h = (float) getHeight();
    // The inset of 0.7 is half the 1.4 rim, which keeps the whole stroke inside the component.
    const juce::Rectangle<float> r(0.7f, 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f));
    const float radius = h * 0.5f;

    g.setColour(CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8)(down ? 92 : highlighted ? 71 : 36)));
    g.fillRoundedRectangle(r, radius);

    const auto rim = (juce::uint8)(down ? 242 : highlighted ? 199 : 97);
    g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PURPLE.withAlpha(rim), 0.7f, 0.7f,
                                           CorePalette::ACCENT_PINK.withAlpha(rim), r.getWidth() + 0.7f,
                                           r.getHeight() + 0.7f, false));
    g.drawRoundedRectangle(r, radius, 1.4f);

    const float alpha = !enabled ? 0.45f : down ? 1.0f : highlighted ? 0.94f : 0.68f;
    g.setColour(Text::PRIMARY.withAlpha(alpha));
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}

void LoginLinkLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

juce::Font LoginLinkLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    // The size ignores the button's height, so links look alike in 24 and 28 pixel rows.
    return juce::Font(16.0f, juce::Font::underlined);
}
