#include "common/TextCase.h"

#include "common/LocaleForms.h"

namespace TextCase
{
namespace
{
using wchar = juce::juce_wchar;

/** A block of letters whose capital and small letter differ by a fixed offset. */
struct Shift
{
    wchar firstUpper, lastUpper;
    int offset; // small = capital + offset
};

/** A block in which capitals and small letters alternate, the capital first at an even or odd
    code point. */
struct Pairs
{
    wchar first, last; // the first capital and the last small letter of the block
};

// Latin, Greek, Cyrillic, Armenian and the full-width Latin letters: every letter of the seven
// languages and of the names a listener types, independent of the system's locales.
constexpr Shift shifts[] = {
    {0x0041, 0x005A, 0x20}, {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20}, {0x0391, 0x03A1, 0x20},
    {0x03A3, 0x03AB, 0x20}, {0x0388, 0x038A, 0x25}, {0x0410, 0x042F, 0x20}, {0x0400, 0x040F, 0x50},
    {0x0531, 0x0556, 0x30}, {0xFF21, 0xFF3A, 0x20},
};

constexpr Pairs pairs[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x0182, 0x0185}, {0x01A0, 0x01A5}, {0x01CD, 0x01DC}, {0x01DE, 0x01EF}, {0x01F8, 0x021F},
    {0x0222, 0x0233}, {0x0246, 0x024F}, {0x03D8, 0x03EF}, {0x0460, 0x0481}, {0x048A, 0x04BF},
    {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// Single pairs that follow no block rule: capital, small letter.
constexpr wchar singles[][2] = {
    {0x0178, 0x00FF}, // Ÿ ÿ
    {0x0386, 0x03AC}, // Ά ά
    {0x038C, 0x03CC}, // Ό ό
    {0x038E, 0x03CD}, // Ύ ύ
    {0x038F, 0x03CE}, // Ώ ώ
    {0x04C0, 0x04CF}, // Ӏ ӏ
    {0x0130, 0x0069}, // İ i (small only: i's capital is I)
    {0x0049, 0x0131}, // I ı (capital only: I's small letter is i)
    {0x03A3, 0x03C2}, // Σ ς (capital only: Σ's small letter is σ)
    {0x0053, 0x017F}, // S ſ (capital only)
};

bool inPairBlock(wchar c, const Pairs& block, bool& isCapital)
{
    if (c < block.first || c > block.last)
        return false;
    isCapital = ((c - block.first) % 2) == 0;
    return true;
}
} // namespace

wchar toUpper(wchar c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    for (const auto& s : shifts)
        if (c >= s.firstUpper + (wchar) s.offset && c <= s.lastUpper + (wchar) s.offset)
            return c - (wchar) s.offset;
    for (const auto& block : pairs)
    {
        bool capital = false;
        if (inPairBlock(c, block, capital))
            return capital ? c : c - 1;
    }
    for (const auto& single : singles)
        if (c == single[1])
            return single[0];
    return c;
}

wchar toLower(wchar c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    for (const auto& s : shifts)
        if (c >= s.firstUpper && c <= s.lastUpper)
            return c + (wchar) s.offset;
    for (const auto& block : pairs)
    {
        bool capital = false;
        if (inPairBlock(c, block, capital))
            return capital ? c + 1 : c;
    }
    // I, Σ and S, whose rows above name a second small letter, were answered before this.
    for (const auto& single : singles)
        if (c == single[0])
            return single[1];
    return c;
}

juce::String toUpperCase(const juce::String& text)
{
    juce::Array<wchar> upper;
    upper.ensureStorageAllocated(text.length() + 1);
    const auto letter = [&text](int i) {
        return i >= 0 && i < text.length() && juce::CharacterFunctions::isLetter(text[i]);
    };
    // The units, in Latin letters and as the shown language writes them (LocaleForms), longest
    // first, so that "kHz" is not read as its "Hz".
    juce::StringArray units{"dBFS", "kHz", "dB", "Hz"};
    for (const auto unit : {LocaleForms::Unit::kilohertz, LocaleForms::Unit::decibel, LocaleForms::Unit::hertz})
        if (const auto name = LocaleForms::unitName(unit); name.isNotEmpty())
            units.addIfNotAlreadyThere(name);
    for (int i = 0; i < text.length();)
    {
        // A unit written as a word of its own keeps its case ("112 dB", "112 дБ").
        bool unit = false;
        for (const auto& name : units)
        {
            const int length = name.length();
            if (text.substring(i, i + length) == name && !letter(i - 1) && !letter(i + length))
            {
                for (auto p = name.getCharPointer(); !p.isEmpty();)
                    upper.add(p.getAndAdvance());
                i += length;
                unit = true;
                break;
            }
        }
        if (unit)
            continue;
        const auto c = text[i++];
        if (c == 0x00DF) // ß: SS in capitals
        {
            upper.add('S');
            upper.add('S');
        }
        else
            upper.add(toUpper(c));
    }
    upper.add(0);
    return juce::String(juce::CharPointer_UTF32(upper.getRawDataPointer()));
}

juce::String toLowerCase(const juce::String& text)
{
    juce::Array<wchar> lower;
    lower.ensureStorageAllocated(text.length() + 1);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        lower.add(toLower(p.getAndAdvance()));
    lower.add(0);
    return juce::String(juce::CharPointer_UTF32(lower.getRawDataPointer()));
}
} // namespace TextCase
