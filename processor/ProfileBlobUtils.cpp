#include "processor/ProfileBlobUtils.h"

#include <cstring>

namespace
{
constexpr int kRecordBytes = 776;

void putU32(juce::uint8* p, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (juce::uint8) (v >> (8 * i));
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
} // namespace

juce::String ProfileBlobUtils::encode(const std::vector<float>& f, const std::vector<float>& l,
                                      const std::vector<float>& r)
{
    const size_t count = std::min<size_t>({f.size(), l.size(), r.size(), 64});
    juce::uint8 record[kRecordBytes] = {};
    putU32(record, 1);
    putU32(record + 4, (juce::uint32) count);
    for (size_t i = 0; i < count; ++i)
    {
        putFloat(record + 8 + 4 * i, f[i]);
        putFloat(record + 8 + 256 + 4 * i, l[i]);
        putFloat(record + 8 + 512 + 4 * i, r[i]);
    }
    return juce::MemoryBlock(record, kRecordBytes).toBase64Encoding();
}

bool ProfileBlobUtils::decode(const juce::String& text, std::vector<float>& f, std::vector<float>& l,
                              std::vector<float>& r)
{
    juce::String body = text.trim();
    if (!body.containsChar('.'))
        body = juce::String(kRecordBytes) + "." + body;
    if (!body.startsWith(juce::String(kRecordBytes) + "."))
        return false;
    juce::MemoryBlock mb;
    if (!mb.fromBase64Encoding(body) || mb.getSize() != (size_t) kRecordBytes)
        return false;
    const auto* p = static_cast<const juce::uint8*>(mb.getData());
    if (juce::ByteOrder::littleEndianInt(p) != 1)
        return false;
    const auto count = juce::ByteOrder::littleEndianInt(p + 4);
    if (count > 64)
        return false;
    f.resize(count);
    l.resize(count);
    r.resize(count);
    for (juce::uint32 i = 0; i < count; ++i)
    {
        f[i] = getFloat(p + 8 + 4 * i);
        l[i] = getFloat(p + 8 + 256 + 4 * i);
        r[i] = getFloat(p + 8 + 512 + 4 * i);
    }
    return true;
}
