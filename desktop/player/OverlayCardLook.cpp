/*
 * Sets up the glass of a floating card and paints what surrounds it, as free functions that keep
 * no state. PlayerFileInfoPanel configures its glass once when built and retints it on a theme
 * change. It paints the shadow beneath its children and the border over them.
 */
#include "desktop/player/OverlayCardLook.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/FrostedGlassCard.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace OverlayCardLook
{
void configureGlass(FrostedGlassCard& glass, juce::Component& overlay)
{
    // Starting from the current settings leaves the fields not named here as they were.
    auto settings = glass.getSettings();
    settings.blurRadius = 16;
    settings.cornerRadius = cornerSize;
    settings.tint = TC::Button::TRANSPARENT_BG;
    settings.borderEnabled = false;
    settings.fallbackFillEnabled = false;
    settings.enhancedEffects = false;
    settings.glowEnabled = false;
    settings.hideDuringCapture = &overlay; // a capture never shows the overlay itself
    glass.setSettings(settings);
    glass.setInterceptsMouseClicks(false, false);
}

void retintGlass(FrostedGlassCard& glass)
{
    auto settings = glass.getSettings();
    settings.tint = TC::Button::TRANSPARENT_BG;
    glass.setSettings(settings); // drops the cached surface and repaints
}

bool dismisses(juce::Rectangle<int> card, juce::Point<int> point)
{
    // The right and bottom edges count as outside: for x 10 and width 100, a click at 109 stays
    // and one at 110 dismisses.
    return !card.contains(point);
}

void paintShadow(juce::Graphics& g, juce::Rectangle<int> card)
{
    if (card.getWidth() < 1 || card.getHeight() < 1)
        return;
    juce::Path path;
    path.addRoundedRectangle(card.toFloat(), cornerSize);
    // The zero offset spreads the shadow evenly to all sides.
    juce::DropShadow(juce::Colours::black.withAlpha((juce::uint8) 0x73), 18, {0, 0}).drawForPath(g, path);
}

void paintBorder(juce::Graphics& g, juce::Rectangle<int> card)
{
    if (card.isEmpty())
        return;
    const auto area = card.toFloat();
    juce::ColourGradient border(TC::RoundedPanel::BORDER_GRADIENT_1, area.getTopLeft(),
                                TC::RoundedPanel::BORDER_GRADIENT_4, area.getBottomRight(), false);
    border.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
    border.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    // The 1.4-px stroke is centred on this inset line.
    const juce::Rectangle<float> line{area.getX() + 0.5f, area.getY() + 0.5f, std::max(area.getWidth() - 1.0f, 0.0f),
                                      std::max(area.getHeight() - 1.0f, 0.0f)};
    g.drawRoundedRectangle(line, cornerSize, 1.4f);
}
} // namespace OverlayCardLook
