#include "processor/CorrectionCurveBlob.h"

#include "common/JuceBase64Text.h"
#include "processor/CorrectionFileImport.h"

#include <cstring>

namespace
{
void appendInt32(juce::MemoryBlock& mb, juce::int32 v)
{
    const auto le = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(v));
    mb.append(&le, 4);
}

void appendFloat(juce::MemoryBlock& mb, float v)
{
    juce::uint32 bits = 0;
    std::memcpy(&bits, &v, 4);
    bits = juce::ByteOrder::swapIfBigEndian(bits);
    mb.append(&bits, 4);
}

juce::uint32 readUint32(const juce::uint8* p)
{
    return juce::ByteOrder::littleEndianInt(p);
}

float readFloat(const juce::uint8* p)
{
    const juce::uint32 bits = readUint32(p);
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}
} // namespace

juce::String CorrectionCurveBlob::encode(const CorrectionCurve& curve)
{
    juce::MemoryBlock mb;
    appendInt32(mb, 2);
    const auto name = curve.fileName.toRawUTF8();
    mb.append(name, std::strlen(name) + 1);
    const size_t n = std::min({curve.frequencies.size(), curve.leftDb.size(), curve.rightDb.size()});
    appendInt32(mb, static_cast<juce::int32>(n));
    for (size_t i = 0; i < n; ++i)
    {
        appendFloat(mb, curve.frequencies[i]);
        appendFloat(mb, curve.leftDb[i]);
        appendFloat(mb, curve.rightDb[i]);
    }
    return mb.toBase64Encoding();
}

bool CorrectionCurveBlob::decode(const juce::String& text, CorrectionCurve& curve)
{
    if (text.isEmpty())
        return false;
    juce::MemoryBlock mb;
    if (!JuceBase64Text::decode(text, mb))
        return false;
    const auto* bytes = static_cast<const juce::uint8*>(mb.getData());
    const size_t size = mb.getSize();

    const int version = size >= 4 ? static_cast<int>(static_cast<juce::int32>(readUint32(bytes))) : 0;
    if (version != 1 && version != 2)
        return false;
    size_t pos = 4;
    size_t nameEnd = pos;
    while (nameEnd < size && bytes[nameEnd] != 0)
        ++nameEnd;
    const auto name = juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + pos), (int) (nameEnd - pos));
    pos = nameEnd < size ? nameEnd + 1 : size;

    const juce::int64 count = pos + 4 <= size ? static_cast<juce::int32>(readUint32(bytes + pos)) : 0;
    pos += 4;
    if (count < 1 || count > maxPoints)
        return false;
    const size_t stride = version == 2 ? 12 : 8;
    if (pos > size || (size - pos) / stride < (size_t) count)
        return false;

    CorrectionCurve decoded;
    decoded.fileName = name;
    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto* p = bytes + pos + (size_t) i * stride;
        decoded.frequencies.push_back(readFloat(p));
        decoded.leftDb.push_back(readFloat(p + 4));
        decoded.rightDb.push_back(version == 2 ? readFloat(p + 8) : decoded.leftDb.back());
    }
    if (!CorrectionFileImport::normaliseCorrectionCurves(decoded.frequencies, decoded.leftDb, decoded.rightDb))
        return false;
    curve = std::move(decoded);
    return true;
}
