/*
 * Reads the facts needed for the exact length of an MP3 from bytes already in memory.
 * parseFrameHeader decodes the four header bytes, and parseInfoFrame uses that result to find the
 * Xing or Info tag, whose fields it takes in order through a bounds-checked Cursor. gaplessLength
 * then turns the resulting Info into a sample count, while id3v2TagLength tells how many bytes
 * precede the audio. No state is kept between calls.
 */
#include "common/media/Mp3InfoTag.h"

#include <cstring>

namespace Mp3InfoTag
{
namespace
{
// Indexed by version, layer - 1 and the header's four bits. parseFrameHeader refuses index 0 and
// index 15 beforehand, so neither the 0 nor the -1 entries reach its divisions.
constexpr short bitratesKbps[2][3][16] = {
    // MPEG-1: layers I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    // MPEG-2 and 2.5
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}},
};
// MPEG-2 halves these and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
constexpr int mpeg1Rates[3] = {44100, 48000, 32000};

std::uint32_t bigEndian32(const unsigned char* b)
{
    // The casts come before the shifts because a byte promotes to int, and shifting a large one by
    // 24 would overflow it. The caller guarantees four bytes.
    return ((std::uint32_t) b[0] << 24) | ((std::uint32_t) b[1] << 16) | ((std::uint32_t) b[2] << 8) | b[3];
}

/** Reads big-endian fields one after the other, and remembers whether any lay past the end. */
struct Cursor
{
    const unsigned char* data;
    size_t size;
    size_t at;
    bool overrun = false;

    // A read past the end gives 0 and sets overrun, which stays set, so callers may take several
    // fields and test once. At most four bytes fit the result.
    std::uint32_t take(size_t bytes)
    {
        std::uint32_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
        {
            if (at >= size)
            {
                overrun = true;
                return 0;
            }
            value = (value << 8) | data[at++];
        }
        return value;
    }
    void skip(size_t bytes)
    {
        // Compares with what is left rather than adding to the position, so a large count cannot
        // wrap. This relies on at never exceeding size.
        if (bytes > size - at)
            overrun = true, at = size;
        else
            at += bytes;
    }
};
} // namespace

bool parseFrameHeader(const unsigned char* data, size_t size, FrameHeader& out)
{
    if (data == nullptr || size < 4)
        return false;
    const auto h = bigEndian32(data);
    // Requires the eleven sync bits and refuses the reserved version, layer, bitrate and sample
    // rate values, which would otherwise index the tables wrongly.
    if ((h & 0xffe00000u) != 0xffe00000u || (h & (3u << 19)) == (1u << 19) || (h & (3u << 17)) == 0
        || (h & (0xfu << 12)) == (0xfu << 12) || (h & (3u << 10)) == (3u << 10))
        return false;
    const bool mpeg1 = (h & (1u << 20)) != 0 && (h & (1u << 19)) != 0;
    const bool mpeg25 = (h & (1u << 20)) == 0;
    const int layer = 4 - (int) ((h >> 17) & 3); // 1, 2 or 3
    const int bitrateIndex = (int) ((h >> 12) & 0xf);
    if (bitrateIndex == 0)
        return false; // free format
    const int bitrate = bitratesKbps[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    int rate = mpeg1Rates[(h >> 10) & 3];
    if (!mpeg1)
        rate /= mpeg25 ? 4 : 2;
    const int padding = (int) ((h >> 9) & 1);

    out.sampleRate = rate;
    out.bitrate = bitrate;
    out.mpeg1 = mpeg1;
    out.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
    if (layer == 1)
    {
        out.samplesPerFrame = 384;
        out.frameBytes = (12 * bitrate / rate + padding) * 4;
    }
    else if (layer == 2 || mpeg1)
    {
        out.samplesPerFrame = 1152;
        // The division truncates and the padding bit adds one byte: 128000 bit/s at 44100 Hz gives
        // 417, or 418 when padded.
        out.frameBytes = 144 * bitrate / rate + padding;
    }
    else
    {
        out.samplesPerFrame = 576;
        out.frameBytes = 72 * bitrate / rate + padding;
    }
    if (layer != 3)
        out.samplesPerFrame = -out.samplesPerFrame;
    return out.frameBytes > 4;
}

size_t id3v2TagLength(const unsigned char* data, size_t size)
{
    if (data == nullptr || size < 10 || std::memcmp(data, "ID3", 3) != 0 || data[3] == 0xff || data[4] == 0xff
        || ((data[6] | data[7] | data[8] | data[9]) & 0x80) != 0)
        return 0;
    // Each size byte carries seven bits, so 00 00 02 01 means 257 and the tag is 267 bytes long,
    // or 277 with a footer. The result may exceed size, as only the header has to be present.
    const size_t body = ((size_t) data[6] << 21) | ((size_t) data[7] << 14) | ((size_t) data[8] << 7) | data[9];
    return 10 + body + ((data[5] & 0x10) != 0 ? 10 : 0);
}

bool parseInfoFrame(const unsigned char* data, size_t size, Info& out)
{
    FrameHeader header;
    if (!parseFrameHeader(data, size, header) || header.samplesPerFrame < 0)
        return false; // the tag lives in a layer III frame only
    // The tag follows the side information, whose size depends on version and channels: in an
    // MPEG-1 stereo frame it starts at byte 4 + 32 = 36.
    const size_t sideInfo = header.mpeg1 ? (header.channels == 1 ? 17 : 32) : (header.channels == 1 ? 9 : 17);
    Cursor in{data, size, 4};
    in.skip(sideInfo);
    const auto id = in.take(4);
    if (in.overrun || (id != 0x58696e67u /* Xing */ && id != 0x496e666fu /* Info */))
        return false;

    Info info;
    info.header = header;
    // Each flag bit announces an optional field, stored in this order. An absent field takes no
    // room, so even unused ones must be skipped for the later offsets to hold.
    const auto flags = in.take(4);
    if ((flags & 1) != 0)
        info.frames = in.take(4);
    if ((flags & 2) != 0)
        in.skip(4); // the byte count
    if ((flags & 4) != 0)
        in.skip(100); // the seek table
    if ((flags & 8) != 0)
        in.skip(4); // the quality
    const size_t version = in.at;
    // Steps over the 21 bytes between the start of the extension and the delay field. With all
    // four optional fields in an MPEG-1 stereo frame, version is 156 and the delays are at 177.
    in.skip(9 + 1 + 1 + 4 + 2 + 2 + 1 + 1);
    const auto delays = in.take(3);
    if (in.overrun)
    {
        // Tags of files cut short inside the frame tell the frames at most.
        out = info;
        return info.frames > 0;
    }
    // The overrun test above proves these four bytes exist. Under other encoder names the three
    // delay bytes are ignored.
    const auto* v = data + version;
    if (std::memcmp(v, "LAME", 4) == 0 || std::memcmp(v, "Lavf", 4) == 0 || std::memcmp(v, "Lavc", 4) == 0)
    {
        // Two 12-bit numbers share the three bytes: 0x240480 gives a delay of 576 and a padding of
        // 1152.
        info.encoderDelay = (int) (delays >> 12);
        info.encoderPadding = (int) (delays & 0xfff);
        info.hasDelayAndPadding = true;
    }
    out = info;
    return true;
}

std::int64_t gaplessLength(const Info& info)
{
    if (!info.hasDelayAndPadding || info.frames <= 0 || info.header.samplesPerFrame <= 0)
        return -1;
    // Computed in 64 bits because frames is 64-bit. 100 frames of 1152 less 576 and 1152 leave
    // 113472; a delay and padding larger than the audio give -1, while 0 is a valid length.
    const auto length = info.frames * info.header.samplesPerFrame - info.encoderDelay - info.encoderPadding;
    return length >= 0 ? length : -1;
}
} // namespace Mp3InfoTag
