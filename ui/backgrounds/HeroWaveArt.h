#pragma once

namespace HeroBackground
{
/** One wave art of the hero picture: the embedded PNG and where it sits on the 3508 x 2481 design
    canvas. A fixed placement (fixedScale > 0) puts the image at (fixedX, fixedY) with that many
    canvas units per pixel; a fitted one stretches it to a fraction of the canvas width and sets it
    on the canvas bottom, pushed below it by dropBelow. The data pointer is also the key of the
    wave's slot in the wave layer cache. */
struct WaveArt
{
    const char* data = nullptr;
    int dataSize = 0; // 0 or less: no image
    float widthFraction = 1.0f;
    float offsetX = 0.0f;
    float dropBelow = 0.0f;
    float fixedScale = 0.0f;
    float fixedX = 0.0f;
    float fixedY = 0.0f;
    bool flipWithCanvas = false; // on a mirrored canvas, drawn flipped back to its own orientation
    bool keepAspect = false;     // fitted: the vertical scale keeps the image's aspect on screen

    bool hasImage() const noexcept { return data != nullptr && dataSize > 0; }
};

/** The default wave (3510 x 477), which every hero host outside the style factory uses. */
const WaveArt& tessalyWave();
/** The ripples (2688 x 721), terrain (2688 x 752) and pulse (3038 x 1248) waves. */
const WaveArt& ripplesWave();
const WaveArt& terrainWave();
const WaveArt& pulseWave();
} // namespace HeroBackground
