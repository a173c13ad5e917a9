/*
 * Holds icon outlines as bare SVG path data and wraps one of them in a complete SVG document on
 * request. The constants contain only the text of the path's d attribute, so they have to pass
 * through svg(), or a similar wrapper, before an SVG parser can read them. Everything is inline,
 * so several source files can include the header and share one definition.
 */
#pragma once
// The white 24 x 24 icons of the music views, as SVG text; the icon buttons retint them to the
// theme.

#include <juce_core/juce_core.h>

namespace PlayerIcons
{
inline juce::String svg(const char* pathData)
{
    // The path data is pasted in unescaped, so it must not contain quotes or angle brackets.
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                        "<path fill=\"#FFFFFF\" d=\"")
           + pathData + "\"/></svg>";
}

// Coordinates refer to the 24 by 24 viewBox set in svg(). This path runs from (8, 5) down to (8,
// 19), across to (19, 12) and back, which gives a triangle pointing right.
inline const char* const play = "M8 5v14l11-7z";
inline const char* const pause = "M6 19h4V5H6v14zm8-14v14h4V5h-4z";
inline const char* const previous = "M6 6h2v12H6zm3.5 6l8.5 6V6z";
inline const char* const next = "M6 18l8.5-6L6 6v12zM16 6v12h2V6h-2z";
// The pieces of a split literal join with nothing between them, so the space at the end of a piece
// matters: without it 20 and 17.96 would be read as 2017.96.
inline const char* const shuffle = "M10.59 9.17L5.41 4 4 5.41l5.17 5.17 1.42-1.41zM14.5 4l2.04 2.04L4 18.59 5.41 20 "
                                   "17.96 7.46 20 9.5V4h-5.5zm.33 9.41l-1.41 1.41 3.13 3.13L14.5 20H20v-5.5l-2.04 "
                                   "2.04-3.13-3.13z";
inline const char* const addToLibrary = "M4 6H2v14c0 1.1.9 2 2 2h14v-2H4V6zm16-4H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 "
                                        "2h12c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-1 9h-4v4h-2v-4H9V9h4V5h2v4h4v2z";
inline const char* const edit = "M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04c.39-.39.39-1.02 "
                                "0-1.41l-2.34-2.34c-.39-.39-1.02-.39-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z";
inline const char* const trash = "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z";
inline const char* const repeat = "M7 7h10v3l4-4-4-4v3H5v6h2V7zm10 10H7v-3l-4 4 4 4v-3h12v-6h-2v4z";
// The same arrows as repeat, followed by one more subpath that draws the digit 1 between them.
inline const char* const repeatOne = "M7 7h10v3l4-4-4-4v3H5v6h2V7zm10 10H7v-3l-4 4 4 4v-3h12v-6h-2v4zm-4-2V9h-1l-2 "
                                     "1v1h1.5v4H13z";
inline const char* const queue = "M15 6H3v2h12V6zm0 4H3v2h12v-2zM3 16h8v-2H3v2zM17 6v8.18c-.31-.11-.65-.18-1-.18-1.66 "
                                 "0-3 1.34-3 3s1.34 3 3 3 3-1.34 3-3V8h3V6h-5z";
inline const char* const folder =
    "M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2h-8l-2-2z";
inline const char* const back = "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z";
inline const char* const plus = "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z";
inline const char* const refresh = "M17.65 6.35C16.2 4.9 14.21 4 12 4c-4.42 0-7.99 3.58-7.99 8s3.57 8 7.99 8c3.73 0 "
                                   "6.84-2.55 7.73-6h-2.08c-.82 2.33-3.04 4-5.65 4-3.31 0-6-2.69-6-6s2.69-6 6-6c1.66 0 "
                                   "3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z";
inline const char* const close =
    "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
    "17.59 13.41 12z";
inline const char* const volume = "M3 9v6h4l5 5V4L7 9H3zm13.5 3c0-1.77-1.02-3.29-2.5-4.03v8.05c1.48-.73 2.5-2.25 "
                                  "2.5-4.02z";
} // namespace PlayerIcons
