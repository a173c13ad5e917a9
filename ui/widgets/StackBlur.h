#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The two image operations behind the frosted surfaces: a downsampled, blurred snapshot of an
    area of a component, and Stack Blur in place. Message thread only (snapshots paint
    components). */
namespace StackBlur
{
/** The largest radius the blur's tables cover. */
constexpr int maxRadius = 254;

/** A snapshot of `area` of `source` (its children included), taken at `scale` and blurred with
    radius max(round(radius * scale), 1). Null when the area is empty, the scale is 0 or less, the
    area does not overlap the source, the scaled size rounds below one pixel, or the snapshot
    fails. The area is clipped to the source first. */
juce::Image createDownsampledBlur(juce::Component* source, juce::Rectangle<int> area, int radius, float scale);

/** Blurs the image in place, every 8-bit channel of its pixels: a horizontal pass over every row,
    then a vertical pass over every column, with the edge pixels repeated beyond the borders. A
    radius outside 0 to 253 is treated as 254; radius 0 leaves the image as it is. */
void apply(juce::Image& image, int radius);
} // namespace StackBlur
