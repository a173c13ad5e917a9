#pragma once

#include <juce_graphics/juce_graphics.h>

/** Pictures decoded from data built into the program, each decoded once while anything holds it.

    JUCE's ImageCache does the same but keeps a timer running every two seconds for as long as any
    picture it holds is still in use, which is always for the backgrounds: this cache drops the
    pictures nobody holds any more when it is next asked, and needs no timer. Any thread. */
namespace EmbeddedImages
{
/** The picture in `data` (any format JUCE reads); invalid when the data is not a picture. */
juce::Image fromMemory(const void* data, int size);

/** How many decoded pictures the cache holds. */
int count();
} // namespace EmbeddedImages
