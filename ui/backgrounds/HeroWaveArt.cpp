/*
 * Describes the embedded wave images as constants, each built on first use and returned by
 * reference. The initialisers are positional and must follow the field order of WaveArt.
 */
#include "ui/backgrounds/HeroWaveArt.h"

#include "BinaryData.h"

namespace HeroBackground
{
const WaveArt& tessalyWave()
{
    // The fixed scale makes 3510 pixels about 3509.1 units wide; starting at -0.305, the image
    // spans the whole canvas width. Its bottom lies near 2481.7, just past the canvas edge.
    static const WaveArt art{BinaryData::hero_wave_png,
                             BinaryData::hero_wave_pngSize,
                             1.0f,
                             0.0f,
                             0.0f,
                             0.99974f,
                             -0.305f,
                             2004.827f,
                             false,
                             false};
    return art;
}

const WaveArt& ripplesWave()
{
    static const WaveArt art{
        BinaryData::hero_wave_2_png, BinaryData::hero_wave_2_pngSize, 1.0f, 0.0f, 350.0f, 0.0f, 0.0f, 0.0f, true, true};
    return art;
}

const WaveArt& terrainWave()
{
    static const WaveArt art{
        BinaryData::hero_wave_3_png, BinaryData::hero_wave_3_pngSize, 1.0f, 0.0f, 380.0f, 0.0f, 0.0f, 0.0f, true, true};
    return art;
}

const WaveArt& pulseWave()
{
    // A width fraction of 1.1302 makes this wave about 3965 units wide, so some 457 units run past
    // the canvas edge.
    static const WaveArt art{BinaryData::hero_wave_4_png,
                             BinaryData::hero_wave_4_pngSize,
                             1.1302f,
                             0.0f,
                             420.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             true,
                             true};
    return art;
}
} // namespace HeroBackground
