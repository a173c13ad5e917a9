#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Theme::SvgIcon
{
/** The icon drawn in `colour`: plain fills and strokes in the icons' source colours (the SVG
    source black, opaque white, the current Text::PRIMARY and Button::ICON_COLOR, in that order)
    take the colour; other colours and gradients keep theirs. Null for empty text, text that is
    not XML, or XML that is not a drawable SVG. */
std::unique_ptr<juce::Drawable> createTintedDrawableFromSvg(const juce::String& svg, juce::Colour colour);

/** A copy of `drawable` with the same replacements; the original is left untouched. Null for a
    null drawable or a failed copy. */
std::unique_ptr<juce::Drawable> createRetintedCopy(const juce::Drawable* drawable, juce::Colour colour);
} // namespace Theme::SvgIcon
