#pragma once
// The gapless information of an MP3 file: the Xing or Info frame that encoders put first, with
// the LAME extension's encoder delay and padding. The demuxer removes the delay and the padding
// while decoding; the exact length it decodes to (frames times samples per frame, less both) is
// read here, because the demuxer keeps the padding to itself.
// Nothing here reads outside the bytes it is given.

#include <cstddef>
#include <cstdint>

namespace Mp3InfoTag
{
/** The largest MPEG audio frame (layer II at 160 kbit/s and 8 kHz). */
constexpr size_t maxFrameBytes = 2881;

/** One MPEG audio frame header. */
struct FrameHeader
{
    int sampleRate = 0;
    int bitrate = 0;         // bits per second
    int samplesPerFrame = 0; // negative for layers I and II, which carry no tag
    int frameBytes = 0;
    int channels = 0;
    bool mpeg1 = false;
};

/** The header of the frame starting at data, when the four bytes are a valid one (free-format
    frames, whose size cannot be told from the header, are not). */
bool parseFrameHeader(const unsigned char* data, size_t size, FrameHeader& out);

/** The length of the ID3v2 tag at data (header, body and footer), or 0 when none starts there. */
size_t id3v2TagLength(const unsigned char* data, size_t size);

struct Info
{
    FrameHeader header;
    std::int64_t frames = 0;         // audio frames after the tag frame, from the tag; 0 when absent
    int encoderDelay = 0;            // samples the encoder put before the signal
    int encoderPadding = 0;          // samples it added after the signal
    bool hasDelayAndPadding = false; // a LAME (or libavcodec) extension gave the two
};

/** The Xing or Info tag of the frame starting at data (size bytes of it available). */
bool parseInfoFrame(const unsigned char* data, size_t size, Info& out);

/** The samples left once the delay and the padding are removed (frames times samples per frame,
    less both); -1 when the tag does not give the frames or the two. */
std::int64_t gaplessLength(const Info& info);
} // namespace Mp3InfoTag
