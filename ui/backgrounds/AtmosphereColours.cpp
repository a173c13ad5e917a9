/*
 * Copies one of two groups of colour constants into the same struct, so one painting routine can
 * serve both.
 */
#include "ui/backgrounds/AtmosphereColours.h"

#include "common/TemplateConstantsV2.h"

AtmosphereColours AtmosphereColours::themed()
{
    namespace A = TemplateConstantsV2::Atmospheric;
    // The initialiser goes by position: the values must follow the order in which the struct
    // declares its members. They are all colours, so a swapped pair would still compile.
    return {A::BASE,           A::RADIAL_LARGE,   A::RADIAL_MEDIUM_1, A::RADIAL_MEDIUM_2, A::RADIAL_SMALL,
            A::RADIAL_ROAM,    A::RADIAL_UPPER_1, A::RADIAL_UPPER_2,  A::DODGE_PRIMARY,   A::DODGE_SECONDARY,
            A::OVERLAY_GRAD_1, A::OVERLAY_GRAD_2, A::WAVY_SET_0,      A::WAVY_SET_1,      A::WAVY_SET_2};
}

AtmosphereColours AtmosphereColours::fixed()
{
    namespace B = TemplateConstantsV2::AtmosphericB;
    return {B::BASE,           B::RADIAL_LARGE,   B::RADIAL_MEDIUM_1, B::RADIAL_MEDIUM_2, B::RADIAL_SMALL,
            B::RADIAL_ROAM,    B::RADIAL_UPPER_1, B::RADIAL_UPPER_2,  B::DODGE_PRIMARY,   B::DODGE_SECONDARY,
            B::OVERLAY_GRAD_1, B::OVERLAY_GRAD_2, B::WAVY_SET_0,      B::WAVY_SET_1,      B::WAVY_SET_2};
}

juce::Colour AtmosphereColours::darkOverlay()
{
    return TemplateConstantsV2::Atmospheric::DARK_OVERLAY;
}
