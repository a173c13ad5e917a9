// Feeds arbitrary bytes to the artwork reader's tag walker and frame readers as the start of a
// file: they must return without crashing and without reading outside the bytes they are given.
// Every piece is handed to them in a buffer of exactly its own size, so that a read past its
// end is caught.

#include "processor/player/LocalAudioArtwork.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    juce::MemoryBlock picture;

    // As a file's start: the ten header bytes, then the tag body the header declares.
    LocalAudioArtwork::detail::TagHeader header;
    if (LocalAudioArtwork::detail::parseTagHeader(data, size, header) && size - 10 >= header.size)
    {
        const std::vector<unsigned char> body(data + 10, data + 10 + header.size);
        (void) LocalAudioArtwork::detail::findPictureInTag(header, body.data(), body.size(), picture);
    }

    // As one picture frame body of each version, and as a tag body to undo unsynchronisation on.
    const std::vector<unsigned char> exact(data, data + size);
    for (int version = 2; version <= 4; ++version)
        (void) LocalAudioArtwork::detail::extractApicPayload(exact.data(), exact.size(), version, picture);
    (void) LocalAudioArtwork::detail::removeUnsynchronisation(exact.data(), exact.size());

    // As a tag body behind every header form.
    for (int version = 2; version <= 4; ++version)
        for (const bool unsynchronised : {false, true})
            for (const bool extended : {false, true})
            {
                LocalAudioArtwork::detail::TagHeader h;
                h.version = version;
                h.unsynchronised = unsynchronised;
                h.extendedHeader = extended;
                h.size = (juce::uint32) size;
                (void) LocalAudioArtwork::detail::findPictureInTag(h, exact.data(), exact.size(), picture);
            }

    // As a reader-metadata value.
    (void) LocalAudioArtwork::detail::metadataValueToImageData(
        juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) size), picture);
    return 0;
}
