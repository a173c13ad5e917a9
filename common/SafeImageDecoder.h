#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decoding image bytes that came from outside (pictures inside music files, artwork sent by
// other applications). With the system's libpng and libjpeg, JUCE's image readers return from
// the libraries' fatal-error handlers instead of leaving them, so a damaged PNG or JPEG brings
// the process down, and JUCE's GIF reader reads past damaged data. decode() reads PNG and JPEG
// through the libraries with error handlers that do leave, the first picture of a GIF through
// giflib, refuses every other format, and refuses pictures larger than maxSide pixels on a side
// before anything of their size is allocated.
namespace SafeImageDecoder
{
constexpr int maxSide = 8192;

enum class Format
{
    unknown,
    png,
    jpeg,
    gif
};

// The format the bytes announce by their signature.
Format detectFormat(const void* data, size_t size);

// The decoded picture (ARGB for PNG and GIF, RGB for JPEG), or a null image when the bytes are
// no complete, undamaged PNG, JPEG or GIF of a permitted size. A GIF gives its first picture on
// its logical screen, transparent where that picture does not cover it.
juce::Image decode(const void* data, size_t size);
} // namespace SafeImageDecoder
