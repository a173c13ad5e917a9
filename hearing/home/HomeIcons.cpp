/*
 * Holds the icons' SVG text as character arrays, written as adjacent literals that the compiler
 * joins into one. Users pass an array together with its count from the header, as
 * HearingTestsPanel does with refreshSvg and refreshSvgSize. An edit to the text needs the count
 * changed with it: the refresh icon's 352 is three pieces of 100 characters plus 52, ending right
 * after the closing svg tag.
 */
#include "hearing/home/HomeIcons.h"

namespace HomeIcons
{
// The refresh glyph is followed by bytes that are not part of it: readers go by the count.
const char refreshSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" id=\"rfs\" height=\"48\" viewBox=\"0 -960 960 960\" "
    "width=\"48\"><path fill=\"#FFFFFF\" d=\"M480-160q-134 0-227-93t-93-227q0-134 93-227t227-93q69 0 132 28.5T"
    "720-690v-110h80v280H520v-80h168q-32-56-87.5-88T480-720q-100 0-170 70t-70 170q0 100 70 170t170 70q77 "
    "0 139-44t87-116h84q-28 106-114 173t-196 67Z\"/></svg>"
    "<!-- not part of the icon -->";

// The count of 1011 covers the whole text, the embedded XML comment and its spaces included, and
// leaves out the terminating zero.
const char gearSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"24\" viewBox=\"0 0 24 24\" width=\"24\"><path d=\"M0 0h24v"
    "24H0z\" fill=\"none\"/><!-- settings gear, white on transparent, retinted by the button                "
    "                                                                                   --><path fill=\"#F"
    "FFFFF\" d=\"M19.14 12.94c.04-.3.06-.61.06-.94 0-.32-.02-.64-.07-.94l2.03-1.58a.49.49 0 0 0 .12-.61l-1."
    "92-3.32a.488.488 0 0 0-.59-.22l-2.39.96c-.5-.38-1.03-.7-1.62-.94l-.36-2.54a.484.484 0 0 0-.48-.41h-3"
    ".84c-.24 0-.43.17-.47.41l-.36 2.54c-.59.24-1.13.57-1.62.94l-2.39-.96c-.22-.08-.47 0-.59.22L2.74 8.87"
    "c-.12.21-.08.47.12.61l2.03 1.58c-.05.3-.09.63-.09.94s.02.64.07.94l-2.03 1.58a.49.49 0 0 0-.12.61l1.9"
    "2 3.32c.12.22.37.29.59.22l2.39-.96c.5.38 1.03.7 1.62.94l.36 2.54c.05.24.24.41.48.41h3.84c.24 0 .44-."
    "17.47-.41l.36-2.54c.59-.24 1.13-.56 1.62-.94l2.39.96c.22.08.47 0 .59-.22l1.92-3.32c.12-.22.07-.47-.1"
    "2-.61l-2.01-1.58zM12 15.6c-1.98 0-3.6-1.62-3.6-3.6s1.62-3.6 3.6-3.6 3.6 1.62 3.6 3.6-1.62 3.6-3.6 3."
    "6z\"/></svg>";
} // namespace HomeIcons
