#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TemplateConstantsV2
{
/** The colour as CSS hexadecimal text in upper case: "#RRGGBB" when opaque, otherwise
    "#RRGGBBAA" with the alpha last ("#000000" for opaque black, "#FF000080" for red at half
    alpha). Icons built as SVG text name their source colour with it. */
juce::String toCssHex(const juce::Colour& colour);
} // namespace TemplateConstantsV2
