/*
 * Turns a style value into a newly built component that the caller owns. Nothing is cached or
 * shared here: each call constructs another object, and the switch is the one place where a style
 * is tied to its class. The animated classes receive the start-paused flag, while the crossfeed
 * and hero classes are built without it.
 */
#include "ui/backgrounds/BackgroundStyles.h"

#include "ui/backgrounds/AtmosphericBackground.h"
#include "ui/backgrounds/AuroraBandsBackground.h"
#include "ui/backgrounds/BokehBlurBackground.h"
#include "ui/backgrounds/ConcentricRingsBackground.h"
#include "ui/backgrounds/CrossfeedImageBackground.h"
#include "ui/backgrounds/DiagonalStripesBackground.h"
#include "ui/backgrounds/DiamondFieldBackground.h"
#include "ui/backgrounds/DotMatrixBackground.h"
#include "ui/backgrounds/HexagonalGridBackground.h"
#include "ui/backgrounds/NoiseGrainBackground.h"
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"
#include "ui/backgrounds/ScanlinesBackground.h"
#include "ui/backgrounds/StarburstRaysBackground.h"
#include "ui/backgrounds/TessalyHeroBackground.h"

namespace BackgroundStyles
{
// The return type is the plain component because the two atmospheric styles do not derive from
// BackgroundStyleBase; a host that wants onContentChanged has to cast and allow for a failed cast.
std::unique_ptr<juce::Component> create(BackgroundStyle style, bool startPaused)
{
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator without a case.
    switch (style)
    {
        case BackgroundStyle::orbs: return std::make_unique<AtmosphericBackground>(startPaused);
        case BackgroundStyle::diamonds: return std::make_unique<DiamondFieldBackground>(startPaused);
        case BackgroundStyle::scanlines: return std::make_unique<ScanlinesBackground>(startPaused);
        case BackgroundStyle::starburst: return std::make_unique<StarburstRaysBackground>(startPaused);
        case BackgroundStyle::aurora: return std::make_unique<AuroraBandsBackground>(startPaused);
        case BackgroundStyle::matrix: return std::make_unique<DotMatrixBackground>(startPaused);
        case BackgroundStyle::rings: return std::make_unique<ConcentricRingsBackground>(startPaused);
        case BackgroundStyle::hexagons: return std::make_unique<HexagonalGridBackground>(startPaused);
        case BackgroundStyle::stripes: return std::make_unique<DiagonalStripesBackground>(startPaused);
        case BackgroundStyle::bokeh: return std::make_unique<BokehBlurBackground>(startPaused);
        case BackgroundStyle::grain: return std::make_unique<NoiseGrainBackground>(startPaused);
        // From here to style 21 each value is its counterpart's plus 11: orbs 0 and orbsB 11,
        // bokeh 9 and bokehB 20, grain 10 and spectrum 21.
        case BackgroundStyle::orbsB: return std::make_unique<AtmosphericBackgroundQuoz>(startPaused);
        case BackgroundStyle::diamondsB: return std::make_unique<DiamondFieldBackgroundQuoz>(startPaused);
        case BackgroundStyle::scanlinesB: return std::make_unique<ScanlinesBackgroundQuoz>(startPaused);
        case BackgroundStyle::starburstB: return std::make_unique<StarburstRaysBackgroundQuoz>(startPaused);
        case BackgroundStyle::auroraB: return std::make_unique<AuroraBandsBackgroundQuoz>(startPaused);
        case BackgroundStyle::matrixB: return std::make_unique<DotMatrixBackgroundQuoz>(startPaused);
        case BackgroundStyle::ringsB: return std::make_unique<ConcentricRingsBackgroundQuoz>(startPaused);
        case BackgroundStyle::hexagonsB: return std::make_unique<HexagonalGridBackgroundQuoz>(startPaused);
        case BackgroundStyle::stripesB: return std::make_unique<DiagonalStripesBackgroundQuoz>(startPaused);
        case BackgroundStyle::bokehB: return std::make_unique<BokehBlurBackgroundQuoz>(startPaused);
        case BackgroundStyle::spectrum: return std::make_unique<NoiseGrainBackgroundQuoz>(startPaused);
        // Costlier to build than its one line suggests: the constructor loads three embedded
        // images and adjusts them pixel by pixel before it returns.
        case BackgroundStyle::crossfeed: return std::make_unique<CrossfeedImageBackground>();
        // The four hero styles share one class and differ only in the wave passed to its
        // constructor.
        case BackgroundStyle::tessaly: return std::make_unique<TessalyHeroBackground>(HeroBackground::tessalyWave());
        case BackgroundStyle::heroRipples:
            return std::make_unique<TessalyHeroBackground>(HeroBackground::ripplesWave());
        case BackgroundStyle::heroTerrain:
            return std::make_unique<TessalyHeroBackground>(HeroBackground::terrainWave());
        case BackgroundStyle::heroPulse: return std::make_unique<TessalyHeroBackground>(HeroBackground::pulseWave());
    }
    // An enum with an int base may hold any int, so a cast index such as 99 is legal, matches no
    // case and ends here; callers therefore get a component for every value.
    return std::make_unique<DiamondFieldBackground>(startPaused);
}
} // namespace BackgroundStyles
