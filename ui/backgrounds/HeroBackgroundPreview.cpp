/*
 * Hands its whole picture to one hero painter and declares itself opaque.
 */
#include "ui/backgrounds/HeroBackgroundPreview.h"

HeroBackgroundPreview::HeroBackgroundPreview() : painter(*this, 1.15f, true, HeroBackground::tessalyWave())
{
    setOpaque(true);
}
