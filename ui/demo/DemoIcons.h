#pragma once
// The 24 by 24 white icons of the narration card, its playlist and the speed popup.

#include <juce_core/juce_core.h>

namespace DemoIcons
{
/** A 24 by 24 SVG document of one white path. */
inline juce::String svg(const char* pathData)
{
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                        "<path fill=\"#FFFFFF\" d=\"")
           + pathData + "\"/></svg>";
}

inline const char* const pause = "M6 19h4V5H6v14zm8-14v14h4V5h-4z";
inline const char* const play = "M8 5v14l11-7z";
inline const char* const skipPrevious = "M6 6h2v12H6zm3.5 6l8.5 6V6z";
inline const char* const close =
    "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
    "17.59 13.41 12z";
inline const char* const remove = "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z";
inline const char* const hourglass =
    "M6 2v6h.01L6 8.01 10 12l-4 4 .01.01H6V22h12v-5.99h-.01L18 16l-4-4 4-3.99-.01-.01H18V2"
    "H6zm10 14.5V20H8v-3.5l4-4 4 4zm-4-5l-4-4V4h8v3.5l-4 4z";
} // namespace DemoIcons
