#pragma once
// The cover picture stored inside a local audio file, returned as its encoded bytes (JPEG, PNG,
// ...) untouched. An ID3v2 tag at the start of the file is read here (PIC frames of version 2.2,
// APIC frames of 2.3 and 2.4, unsynchronisation and extended headers); otherwise the metadata
// values that the registered formats' readers report are tried (AudioFormats::registerAll; the
// FFmpeg reader reports the pictures of MP4, Ogg and FLAC files), each reader that opens the file
// in turn. A picture counts only when it decodes as a PNG, JPEG or GIF image (SafeImageDecoder;
// damaged data is refused, never handed to JUCE's readers).
// No state: every function may run on any thread.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace LocalAudioArtwork
{
/** The first usable picture of the file, or an empty block. */
juce::MemoryBlock loadEncodedArtworkData(const juce::File& file);

namespace detail
{
/** The largest tag size read (64 MiB). */
constexpr juce::uint32 maxTagSize = 67108864;

struct TagHeader
{
    int version = 0; // the major version, 2, 3 or 4
    bool unsynchronised = false;
    bool extendedHeader = false;
    juce::uint32 size = 0; // the tag body, without the 10 header bytes
};

/** What one tag (or one reader's metadata) may spend on decoding pictures: a picture that fails
    to decode ends the search (a tag of many undecodable pictures costs one decode), and the
    pictures handed to the decoder stay within a byte budget. A picture whose header claims a
    size beyond the decoder's bounds is refused from its header and costs nothing. */
struct DecodeBudget
{
    /** The picture bytes one tag may hand to the decoder in all. */
    static constexpr size_t maxBytes = 16 * 1024 * 1024;
    size_t bytesLeft = maxBytes;
    bool failed = false;

    /** Decodes the bytes as a picture when the budget allows, spending it. */
    bool decodes(const void* data, size_t size);
};

/** Reads the 10 header bytes; false unless they begin "ID3" with a major version of 2 to 4 and
    a size of 1 byte to 64 MiB. */
bool parseTagHeader(const unsigned char* header, size_t size, TagHeader& out);
/** Walks the frames of a tag body (unsynchronisation undone where the header says so) and
    returns the first picture that decodes within one DecodeBudget; false when the walk ends
    without one or the budget is spent. */
bool findPictureInTag(const TagHeader& header, const unsigned char* body, size_t size, juce::MemoryBlock& out);

/** The bytes with the ID3 unsynchronisation undone (a 0x00 after each 0xFF dropped). */
std::vector<unsigned char> removeUnsynchronisation(const unsigned char* data, size_t size);
/** The picture data of one PIC or APIC frame body, when it decodes as an image (within the
    budget, when one is given); out untouched when false. */
bool extractApicPayload(const unsigned char* frameBody, size_t size, int version, juce::MemoryBlock& out,
                        DecodeBudget* budget = nullptr);
/** One reader-metadata value as a picture (JUCE base-64 text, else the text's own bytes),
    within the budget when one is given. */
bool metadataValueToImageData(const juce::String& value, juce::MemoryBlock& out, DecodeBudget* budget = nullptr);
/** The first picture among a reader's metadata values: keys naming art, a cover, a picture or
    APIC first, then every key, each pass in the values' order, all within one DecodeBudget. */
bool pictureFromMetadata(const juce::StringPairArray& values, juce::MemoryBlock& out);
} // namespace detail
} // namespace LocalAudioArtwork
