#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decoding image bytes that came from outside (pictures inside music files, artwork sent by
// other applications). With the system's libpng and libjpeg, JUCE's image readers return from
// the libraries' fatal-error handlers instead of leaving them, so a damaged PNG or JPEG brings
// the process down, and JUCE's GIF reader reads past damaged data. decode() reads PNG and JPEG
// through the libraries with error handlers that do leave, the first picture of a GIF through
// giflib, refuses every other format, and refuses pictures larger than maxSide pixels on a side
// or maxPixels in all: their headers are read first (readHeader, and giflib's screen and image
// descriptors), so a few bytes that claim a huge picture cost nothing. Data cut short is refused
// too (libjpeg would fill a JPEG's missing part with grey).
namespace SafeImageDecoder
{
constexpr int maxSide = 8192;
/** The most pixels decoded (64 MiB as ARGB); covers and artwork stay far below. */
constexpr juce::int64 maxPixels = juce::int64(4096) * 4096;

enum class Format
{
    unknown,
    png,
    jpeg,
    gif
};

// The format the bytes announce by their signature.
Format detectFormat(const void* data, size_t size);

// What a picture's header states, read without decoding anything: the format and the
// dimensions (PNG: its IHDR chunk; JPEG: its first frame header), and for PNG the bytes its rows
// hold once inflated. Width and height are 0 when the header is missing or cut short.
struct Header
{
    Format format = Format::unknown;
    int width = 0;
    int height = 0;
    juce::int64 rawBytes = 0; // PNG only
};
Header readHeader(const void* data, size_t size);

// True when the header lies within the bounds decode() accepts: a known format, both sides from
// 1 to maxSide, at most maxPixels, and for PNG enough bytes for its rows at deflate's highest
// ratio (1032 to 1).
bool isWithinBounds(const Header& header, size_t size);

// The decoded picture (ARGB for PNG and GIF, RGB for JPEG), or a null image when the bytes are
// no complete, undamaged PNG, JPEG or GIF within the bounds (checked on the header before
// decoding). A GIF gives its first picture on its logical screen, transparent where that picture
// does not cover it.
juce::Image decode(const void* data, size_t size);
} // namespace SafeImageDecoder
