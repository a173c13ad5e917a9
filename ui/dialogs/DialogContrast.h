#pragma once

#include <juce_graphics/juce_graphics.h>

namespace DialogContrast
{
/** The text colour that reads on a themed dialog background: opaque white when the background's
    perceived brightness is below 0.55, else near-black FF060010. Both are the default palette's
    fixed values, so they do not follow the theme; the background's alpha is ignored. */
juce::Colour getContrastTextColour(juce::Colour background) noexcept;
} // namespace DialogContrast
