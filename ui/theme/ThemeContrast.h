#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Theme
{
/** Fills whose perceived brightness (sqrt (0.241 r² + 0.691 g² + 0.068 b²), channels 0..1) is
    below this take light text. */
inline constexpr float contrastThreshold = 0.55f;

/** The text colour that reads on `fill`: `lightText` on a dark fill, `darkText` on a light one.
    Every contrast rule of the interface goes through here; they differ only in the two colours. */
juce::Colour contrastColour(juce::Colour fill, juce::Colour lightText, juce::Colour darkText) noexcept;
} // namespace Theme
