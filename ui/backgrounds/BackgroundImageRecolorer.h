#pragma once
// Recolouring of artwork towards the theme. The picture's two dominant colours ("anchors") are
// found with a hue histogram; recolouring then moves every pixel's hue and saturation towards two
// target colours, weighted by how close the pixel's hue is to each anchor (a Gaussian of standard
// deviation 0.08 in hue), and multiplies its brightness. Colours follow JUCE's HSB model.
//
// Both functions are pure: they read the given image and return new values, so they may run on
// any thread (the hero wave cache and the crossfeed background call them from worker threads).

#include <juce_graphics/juce_graphics.h>

namespace BackgroundImageRecolorer
{
struct Anchor
{
    juce::Colour colour = juce::Colours::black; // the anchor as an opaque colour
    float hue = 0.0f;                           // 0..1
    float saturation = 0.0f;
    float brightness = 0.0f;
    float weight = 0.0f; // summed sample weight; 0: no anchor
};

/** The two anchors; `dark` is the one of lower brightness. The default value means none found. */
struct SampledAnchors
{
    Anchor dark;
    Anchor light;
};

/** Samples one pixel in sixteen. The strongest hue bin (of 36) gives one anchor, the strongest bin
    at least 3 bins away the other; a picture of one dominant hue gets a dark and a light anchor of
    that hue, split at brightness 0.35. Near-grey and near-black samples do not count. A null image
    gives the default value. */
SampledAnchors sampleAnchors(const juce::Image& image);

/** A recoloured copy: hues of the dark anchor move to the dark target's hue, those of the light
    anchor to the light target's, saturations scale by the targets' ratios, brightness by the
    factor. Pixels that are nearly grey (saturation below 0.02) or nearly black only get the
    brightness factor. When either anchor is missing or has a saturation of at most 0.01 the given
    image itself is returned (no copy, not even the brightness applied). */
juce::Image recolor(const juce::Image& image, const SampledAnchors& anchors, juce::Colour darkTarget,
                    juce::Colour lightTarget, float brightnessFactor);
} // namespace BackgroundImageRecolorer
