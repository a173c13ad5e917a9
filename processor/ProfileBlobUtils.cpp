#include "processor/ProfileBlobUtils.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int kRecordBytes = ProfileBlobUtils::recordBytes;
constexpr int kRecordBits = kRecordBytes * 8;
constexpr int kFrequencies = 8;
constexpr int kLeft = 8 + 256;
constexpr int kRight = 8 + 512;

using Record = std::array<juce::uint8, kRecordBytes>;

// Value of a character (minus 43, the code of '+') in JUCE's alphabet
// ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"; characters in the range
// that are not in the alphabet read as 0.
constexpr juce::uint8 kDecodingTable[80] = {
    63, 0,  0,  0,  0,  53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0,  0,  0,  0,  0,  0,  0,  1,  2,  3,  4,  5,
    6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 0,  0,  0,  0,  0,  0,
    27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
};

void putU32(juce::uint8* p, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (juce::uint8)(v >> (8 * i));
}

void putFloat(juce::uint8* p, float v)
{
    juce::uint32 bits;
    std::memcpy(&bits, &v, 4);
    putU32(p, bits);
}

float getFloat(const juce::uint8* p)
{
    const juce::uint32 bits = juce::ByteOrder::littleEndianInt(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Six bits at a bit position, least significant bits first; bits past the record are dropped.
void putSixBits(Record& record, int bitPos, juce::uint8 value)
{
    for (int b = 0; b < 6; ++b)
    {
        const int bit = bitPos + b;
        if (bit >= kRecordBits)
            return;
        const auto mask = (juce::uint8)(1u << (bit & 7));
        if ((value >> b) & 1u)
            record[(size_t) (bit >> 3)] |= mask;
        else
            record[(size_t) (bit >> 3)] &= (juce::uint8) ~mask;
    }
}
} // namespace

juce::String ProfileBlobUtils::encode(const std::vector<float>& f, const std::vector<float>& l,
                                      const std::vector<float>& r)
{
    const size_t count = std::min<size_t>({f.size(), l.size(), r.size(), (size_t) maxPoints});
    Record record{};
    putU32(record.data(), 1);
    putU32(record.data() + 4, (juce::uint32) count);
    for (size_t i = 0; i < count; ++i)
    {
        putFloat(record.data() + kFrequencies + 4 * i, f[i]);
        putFloat(record.data() + kLeft + 4 * i, l[i]);
        putFloat(record.data() + kRight + 4 * i, r[i]);
    }
    return juce::MemoryBlock(record.data(), record.size()).toBase64Encoding();
}

bool ProfileBlobUtils::decode(const juce::String& text, std::vector<float>& f, std::vector<float>& l,
                              std::vector<float>& r)
{
    // A full stop within the first six characters ends the size prefix; anywhere else it is a
    // body character (value 0).
    auto body = text.getCharPointer();
    const int dot = text.indexOfChar('.');
    if (dot >= 1 && dot <= 5)
    {
        const int size = text.substring(0, dot).getIntValue();
        if (size != kRecordBytes && size != 0)
            return false;
        body += dot + 1;
    }

    Record record{};
    int bitPos = 0;
    for (; !body.isEmpty() && bitPos < kRecordBits; ++body)
    {
        const auto c = (juce::int64) *body - 43;
        if (c < 0 || c >= (juce::int64) std::size(kDecodingTable))
            continue;
        putSixBits(record, bitPos, kDecodingTable[(size_t) c]);
        bitPos += 6;
    }

    // A text cut short would leave the rest of the record zero and read as 0 dB thresholds.
    if (bitPos < kRecordBits)
        return false;
    if (juce::ByteOrder::littleEndianInt(record.data()) != 1)
        return false;
    const auto count = juce::ByteOrder::littleEndianInt(record.data() + 4);
    if (count > (juce::uint32) maxPoints)
        return false;

    f.clear();
    l.clear();
    r.clear();
    for (juce::uint32 i = 0; i < count; ++i)
    {
        f.push_back(getFloat(record.data() + kFrequencies + 4 * i));
        l.push_back(getFloat(record.data() + kLeft + 4 * i));
        r.push_back(getFloat(record.data() + kRight + 4 * i));
    }
    return true;
}
