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
} // namespace WidgetColours
