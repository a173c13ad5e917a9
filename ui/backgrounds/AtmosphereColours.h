#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colour set a painted background draws with, taken at paint time: the themed set
    (TemplateConstantsV2::Atmospheric, rewritten on every theme change, so a theme change shows on
    the next frame) for the standard styles, or the fixed slate set
    (TemplateConstantsV2::AtmosphericB) for the second-set styles. */
struct AtmosphereColours
{
    juce::Colour base, radialLarge, radialMedium1, radialMedium2, radialSmall, radialRoam, radialUpper1, radialUpper2,
        dodgePrimary, dodgeSecondary, overlayGrad1, overlayGrad2, wavySet0, wavySet1, wavySet2;

    /** The themed set as it is now. */
    static AtmosphereColours themed();
    /** The fixed set. */
    static AtmosphereColours fixed();

    /** What every frame ends with: black at alpha 0x40, the same in both sets. */
    static juce::Colour darkOverlay();
};
