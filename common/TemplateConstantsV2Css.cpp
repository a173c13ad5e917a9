/*
 * Writes alpha last, as CSS expects, although JUCE's own colour literals put it first.
 */
#include "common/TemplateConstantsV2Css.h"

namespace TemplateConstantsV2
{
juce::String toCssHex(const juce::Colour& colour)
{
    const auto pair = [](juce::uint8 value) {
        // Padding keeps two digits per channel: 10 gives 0A.
        return juce::String::toHexString((int) value).paddedLeft('0', 2).toUpperCase();
    };
    auto text = "#" + pair(colour.getRed()) + pair(colour.getGreen()) + pair(colour.getBlue());
    if (colour.getAlpha() != 255)
        text << pair(colour.getAlpha());
    return text;
}
} // namespace TemplateConstantsV2
