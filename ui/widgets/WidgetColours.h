#pragma once

#include <juce_graphics/juce_graphics.h>

// Small colour rules that the widgets share.
namespace WidgetColours
{
/** `colour` with the alpha byte of `alpha`: 0 or less gives 0, 1 or more gives 255, otherwise the
    product with 255 rounded to the nearest integer. */
inline juce::Colour withAlphaFloat(juce::Colour colour, float alpha) noexcept
{
    return colour.withAlpha(juce::jlimit(0.0f, 1.0f, alpha));
}

/** True while the theme's background seed is light (brightness above one half). */
bool isLightTheme();

/** A linear gradient from `from` at the area's top-left corner to `to` at its bottom-right. */
juce::ColourGradient diagonal(juce::Colour from, juce::Colour to, juce::Rectangle<float> area);

/** The rim of the rounded panels, from `start` to `end`: RoundedPanel::BORDER_GRADIENT_1 at 0,
    _2 at 0.08, _3 at 0.87 and _4 at 1, read now. */
juce::ColourGradient panelBorderGradient(juce::Point<float> start, juce::Point<float> end);
} // namespace WidgetColours
