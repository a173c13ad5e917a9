// The in-memory half of the artwork reader: ID3v2 tag headers and frames, picture frames and
// reader-metadata values. Nothing here reads past the bytes it is given or touches a file.

#include "processor/player/LocalAudioArtwork.h"

#include "common/JuceBase64Text.h"
#include "common/SafeImageDecoder.h"

#include <cstring>

namespace LocalAudioArtwork::detail
{
namespace
{
juce::uint32 syncsafe(const unsigned char* b)
{
    return ((juce::uint32)(b[0] & 0x7f) << 21) | ((juce::uint32)(b[1] & 0x7f) << 14)
           | ((juce::uint32)(b[2] & 0x7f) << 7) | (juce::uint32)(b[3] & 0x7f);
}

juce::uint32 bigEndian32(const unsigned char* b)
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | (juce::uint32) b[3];
}

juce::uint32 bigEndian24(const unsigned char* b)
{
    return ((juce::uint32) b[0] << 16) | ((juce::uint32) b[1] << 8) | (juce::uint32) b[2];
}

bool decodesAsImage(const void* data, size_t size, DecodeBudget* budget)
{
    if (budget != nullptr)
        return budget->decodes(data, size);
    return size > 0 && SafeImageDecoder::decode(data, size).isValid();
}
} // namespace

bool DecodeBudget::decodes(const void* data, size_t size)
{
    if (failed || size == 0)
        return false;
    // A picture whose header the decoder refuses costs nothing (and is no failure: the decoder
    // would refuse it as cheaply).
    const auto header = SafeImageDecoder::readHeader(data, size);
    if (header.format == SafeImageDecoder::Format::unknown
        || (header.width > 0 && !SafeImageDecoder::isWithinBounds(header, size)))
        return false;
    if (size > bytesLeft)
    {
        failed = true;
        return false;
    }
    bytesLeft -= size;
    failed = !SafeImageDecoder::decode(data, size).isValid();
    return !failed;
}

bool parseTagHeader(const unsigned char* header, size_t size, TagHeader& out)
{
    if (header == nullptr || size < 10 || header[0] != 0x49 || header[1] != 0x44 || header[2] != 0x33)
        return false;
    const int version = header[3];
    const auto tagSize = syncsafe(header + 6);
    if (version < 2 || version > 4 || tagSize < 1 || tagSize > maxTagSize)
        return false;
    out.version = version;
    out.unsynchronised = (header[5] & 0x80) != 0;
    out.extendedHeader = (header[5] & 0x40) != 0;
    out.size = tagSize;
    return true;
}

std::vector<unsigned char> removeUnsynchronisation(const unsigned char* data, size_t size)
{
    std::vector<unsigned char> result;
    if (data == nullptr)
        return result;
    result.reserve(size);
    for (size_t i = 0; i < size; ++i)
    {
        result.push_back(data[i]);
        if (data[i] == 0xff && i + 1 < size && data[i + 1] == 0x00)
            ++i;
    }
    return result;
}

bool extractApicPayload(const unsigned char* frameBody, size_t size, int version, juce::MemoryBlock& out,
                        DecodeBudget* budget)
{
    if (frameBody == nullptr || size < 5)
        return false;
    const int encoding = frameBody[0];
    size_t description = 0;
    if (version == 2)
    {
        if (size < 6)
            return false;
        description = 5; // encoding, three bytes of image format, picture type
    }
    else
    {
        size_t mimeEnd = 1;
        while (mimeEnd < size && frameBody[mimeEnd] != 0)
            ++mimeEnd;
        // The picture type follows the MIME type's zero and must not be the last byte.
        if (mimeEnd >= size || mimeEnd + 1 >= size - 1)
            return false;
        description = mimeEnd + 2;
    }

    size_t data = 0;
    if (encoding == 1 || encoding == 2)
    {
        size_t i = description;
        for (;;)
        {
            if (i + 1 >= size)
                return false;
            if (frameBody[i] == 0 && frameBody[i + 1] == 0)
                break;
            i += 2;
        }
        data = i + 2;
    }
    else
    {
        size_t i = description;
        while (i < size && frameBody[i] != 0)
            ++i;
        if (i >= size)
            return false;
        data = i + 1;
    }
    if (data >= size || !decodesAsImage(frameBody + data, size - data, budget))
        return false;
    out.replaceAll(frameBody + data, size - data);
    return true;
}

bool findPictureInTag(const TagHeader& header, const unsigned char* rawBody, size_t rawSize, juce::MemoryBlock& out)
{
    if (rawBody == nullptr)
        return false;
    std::vector<unsigned char> undone;
    const unsigned char* body = rawBody;
    size_t size = rawSize;
    if (header.unsynchronised)
    {
        undone = removeUnsynchronisation(rawBody, rawSize);
        body = undone.data();
        size = undone.size();
    }

    size_t position = 0;
    if (header.extendedHeader && size > 3)
    {
        if (header.version == 4)
            position = syncsafe(body); // counts its own four bytes
        else if (header.version == 3)
            position = (size_t) bigEndian32(body) + 4;
        if (position >= size)
            position = 0;
    }

    DecodeBudget budget;
    const size_t frameHeader = header.version == 2 ? 6 : 10;
    const size_t idLength = header.version == 2 ? 3 : 4;
    while (position <= size && size - position >= frameHeader && !budget.failed)
    {
        const unsigned char* frame = body + position;
        for (size_t i = 0; i < idLength; ++i)
            if (frame[i] == 0)
                return false; // padding
        const size_t frameSize = header.version == 2   ? bigEndian24(frame + 3)
                                 : header.version == 3 ? bigEndian32(frame + 4)
                                                       : syncsafe(frame + 4);
        if (frameSize == 0 || frameSize > size - position - frameHeader)
            return false;
        const bool picture =
            header.version == 2 ? std::memcmp(frame, "PIC", 3) == 0 : std::memcmp(frame, "APIC", 4) == 0;
        if (picture && extractApicPayload(frame + frameHeader, frameSize, header.version, out, &budget))
            return true;
        position += frameHeader + frameSize;
    }
    return false;
}

bool metadataValueToImageData(const juce::String& value, juce::MemoryBlock& out, DecodeBudget* budget)
{
    if (value.isEmpty())
        return false;
    juce::MemoryBlock decoded;
    if (JuceBase64Text::decode(value, decoded) && decoded.getSize() > 0
        && decodesAsImage(decoded.getData(), decoded.getSize(), budget))
    {
        out = std::move(decoded);
        return true;
    }
    const auto* bytes = value.toRawUTF8();
    const size_t size = std::strlen(bytes);
    if (size > 0 && decodesAsImage(bytes, size, budget))
    {
        out.replaceAll(bytes, size);
        return true;
    }
    return false;
}

bool pictureFromMetadata(const juce::StringPairArray& values, juce::MemoryBlock& out)
{
    const auto keys = values.getAllKeys();
    DecodeBudget budget;
    // First the keys that name a picture, then every key.
    for (const auto& key : keys)
    {
        const auto lower = key.toLowerCase();
        const bool named =
            lower.contains("art") || lower.contains("cover") || lower.contains("picture") || lower == "apic";
        if (named && metadataValueToImageData(values[key], out, &budget))
            return true;
    }
    for (const auto& key : keys)
        if (!budget.failed && metadataValueToImageData(values[key], out, &budget))
            return true;
    return false;
}
} // namespace LocalAudioArtwork::detail
