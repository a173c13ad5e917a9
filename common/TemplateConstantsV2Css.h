#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TemplateConstantsV2
{
/** A colour as a CSS hex colour for pages the program writes: "#RRGGBB" when it is opaque,
    otherwise "#RRGGBBAA"; upper-case digits. */
juce::String toCssHex(const juce::Colour& colour);
} // namespace TemplateConstantsV2
