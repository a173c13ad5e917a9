/*
 * Formats a colour as CSS text, dropping the alpha pair only at exactly 255: alpha 254 still gives
 * eight digits, ending in FE.
 */
#include "ui/widgets/CssHex.h"

namespace TemplateConstantsV2
{
juce::String toCssHex(const juce::Colour& colour)
{
    if (colour.getAlpha() == 255)
        return juce::String::formatted("#%02X%02X%02X", colour.getRed(), colour.getGreen(), colour.getBlue());
    return juce::String::formatted("#%02X%02X%02X%02X", colour.getRed(), colour.getGreen(), colour.getBlue(),
                                   colour.getAlpha());
}
} // namespace TemplateConstantsV2
