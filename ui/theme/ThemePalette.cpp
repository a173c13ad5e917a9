/*
 * Defines the table that lets code reach the palette's colours by index, each element being a
 * pointer to member that is applied to a palette object.
 */
#include "ui/theme/ThemePalette.h"

namespace Theme
{
// Element 5 must stay borderAccent1, and so on; with too few initialisers this still compiles and
// leaves null member pointers at the end.
juce::Colour ThemePalette::*const ThemePalette::entries[ThemePalette::numColours] = {
    &ThemePalette::darkBg,          &ThemePalette::darkBgRaised,
    &ThemePalette::darkPurpleBlack, &ThemePalette::backgroundColour1,
    &ThemePalette::darkNavy,        &ThemePalette::borderAccent1,
    &ThemePalette::borderGray,      &ThemePalette::textPrimary,
    &ThemePalette::textSecondary,   &ThemePalette::textHint,
    &ThemePalette::accentPink,      &ThemePalette::accentPinkBright,
    &ThemePalette::accentPurple,    &ThemePalette::hoverPurple,
    &ThemePalette::purpleMagenta,   &ThemePalette::success,
    &ThemePalette::warningOrange,   &ThemePalette::danger,
    &ThemePalette::leftChannel,     &ThemePalette::rightChannel,
    &ThemePalette::waveformPurple,  &ThemePalette::waveformPink};
} // namespace Theme
