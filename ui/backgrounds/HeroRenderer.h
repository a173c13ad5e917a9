#pragma once

#include "ui/backgrounds/HeroStyle.h"

#include <juce_graphics/juce_graphics.h>

namespace HeroBackground
{
/** The drawing of the hero picture. Everything is laid out on a design canvas of 3508 x 2481
    units, scaled (not uniformly) onto the painted area, and mirrored left to right when the style
    says so. */
namespace Renderer
{
inline constexpr float canvasWidth = 3508.0f;
inline constexpr float canvasHeight = 2481.0f;

/** One soft glow: a radial gradient of 13 stops from the centre to radiusY below it, stretched
    horizontally by radiusX / radiusY, filling the bounds; nothing when the glow strength is 0. */
void fillGlow(juce::Graphics& g, juce::Rectangle<float> bounds, juce::Point<float> centre, float radiusX, float radiusY,
              const Style& style);

/** The largest path of the embedded logo (by bounding-box area), with the even-odd fill rule;
    empty when the logo does not parse or has no path. Built once. */
const juce::Path& getLogoMarkPath();

/** The largest path of an SVG text, as getLogoMarkPath takes it from the logo. */
juce::Path largestSvgPath(const juce::String& svgText);

/** The whole picture into a context of pixelWidth x pixelHeight: the base colour, the wave layer
    (may be null) on the canvas, the two glows and the rotated logo mark. */
void renderPicture(juce::Graphics& g, int pixelWidth, int pixelHeight, const Style& style,
                   const juce::Image& waveLayer);
} // namespace Renderer
} // namespace HeroBackground
