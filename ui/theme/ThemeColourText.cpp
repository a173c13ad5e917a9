/*
 * Converts theme colours to and from text. The two directions are not exact inverses: the reader
 * accepts an alpha but the writer drops it, so a translucent colour comes back opaque.
 */
#include "ui/theme/ThemeColourText.h"

namespace Theme::Detail
{
namespace
{
int hexPair(const juce::String& digits, int start)
{
    return digits.substring(start, start + 2).getHexValue32();
}
} // namespace

bool parseCssHex(juce::String text, juce::Colour& colour)
{
    text = text.trim().removeCharacters(" \t\r\n");
    if (text.startsWithChar('#'))
        text = text.substring(1);
    else if (text.startsWithIgnoreCase("0x"))
        text = text.substring(2);

    const int length = text.length();
    if ((length != 6 && length != 8) || !text.containsOnly("0123456789abcdefABCDEF"))
        return false;

    // Alpha is the last pair, unlike in juce's ARGB integers: "FF800080" gives red 255, green 128,
    // blue 0 and alpha 128.
    const auto alpha = length == 8 ? hexPair(text, 6) : 0xFF;
    colour = juce::Colour((juce::uint8) hexPair(text, 0), (juce::uint8) hexPair(text, 2),
                          (juce::uint8) hexPair(text, 4), (juce::uint8) alpha);
    return true;
}

juce::String seedHexText(juce::Colour colour)
{
    return juce::String::formatted("#%02X%02X%02X", colour.getRed(), colour.getGreen(), colour.getBlue());
}
} // namespace Theme::Detail
