#pragma once

// Core colour layers of the interface: the base palette, the panel tint, text and status
// colours, the white and black alpha ramps and the chart palette.
//
// Two storage kinds:
//  - themed colours are declared here (extern) and defined once, with their start-up values, in
//    TemplateConstantsV2Colours.cpp: one object for the whole program, and a change of a start-up
//    value rebuilds that file alone. They start with the default theme's values and the theme
//    manager rewrites them on the message thread whenever the theme changes; views read them
//    when they paint. No static initialiser outside that file reads one.
//  - fixed colours are namespace-scope constants, one copy per source file, and never change.
//    A fixed colour is never defined from a themed one: it is written from
//    TemplateConstantsV2Default or as the resulting value.
// Every themed colour is initialised from a literal or from a colour defined before it in
// TemplateConstantsV2Colours.cpp, and every fixed one from a literal or a fixed colour, so the
// start-up values never depend on the order of static initialisation between files.
// Nothing but the theme manager writes a themed colour after start-up.

#include "common/TemplateConstantsV2Default.h"

namespace TemplateConstantsV2::CorePalette
{
// Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
// LEFT_CHANNEL, RIGHT_CHANNEL, WAVEFORM_PURPLE, WAVEFORM_PINK, MATERIAL_GREEN, ACTIVE_ORANGE,
// WARNING_RED, SUCCESS_GREEN, CLIPPING_RED.
extern juce::Colour DARK_BG;
extern juce::Colour DARK_BG_RAISED;
extern juce::Colour DARK_PURPLE_BLACK;
extern juce::Colour DARK_NAVY;
extern juce::Colour ACCENT_PURPLE;
extern juce::Colour ACCENT_PINK;
extern juce::Colour ACCENT_PINK_LIGHT;
extern juce::Colour PURPLE_MAGENTA;
extern juce::Colour PURPLE_MEDIUM;
extern juce::Colour PURPLE_VARIANT;
extern juce::Colour ACCENT_PINK_WARM;
extern juce::Colour NEAR_BLACK;
extern juce::Colour DARK_CONTROL;
extern juce::Colour DARK_ELEMENT;
extern juce::Colour DARK_CONTROL_ACTIVE;
extern juce::Colour ACCENT_PINK_BRIGHT;
extern juce::Colour HOVER_PURPLE;
extern juce::Colour HOVER_PINK;
extern juce::Colour LEFT_CHANNEL;
extern juce::Colour RIGHT_CHANNEL;
extern juce::Colour WAVEFORM_PURPLE;
extern juce::Colour WAVEFORM_PINK;
extern juce::Colour MATERIAL_GREEN;
extern juce::Colour TRACK_GRAY;
extern juce::Colour ACTIVE_ORANGE;
extern juce::Colour WARNING_RED;
extern juce::Colour SUCCESS_GREEN;
extern juce::Colour CLIPPING_RED;
extern juce::Colour DARK_PURPLE_PILL;
extern juce::Colour GRADIENT_PINK_START;
extern juce::Colour GRADIENT_PINK_END;

// Per-file, never themed.
const juce::Colour EAR_LEFT{0xFFC401FFu};
const juce::Colour EAR_RIGHT{0xFF571AFFu};
} // namespace TemplateConstantsV2::CorePalette

namespace TemplateConstantsV2::MasterTint
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour BACKGROUND_COLOR_1;
extern juce::Colour BACKGROUND_COLOR_2;
extern juce::Colour BORDER_ACCENT_1;
extern juce::Colour BORDER_ACCENT_2;

// Per-file, never themed.
const juce::Colour BORDER_NEUTRAL_1{0xFFDCDCDCu};
const juce::Colour BORDER_NEUTRAL_2{0xFF747474u};
} // namespace TemplateConstantsV2::MasterTint

namespace TemplateConstantsV2::WhiteAlpha
{
// Per-file, never themed.
const juce::Colour A02{0x05FFFFFFu};
const juce::Colour A04{0x0AFFFFFFu};
const juce::Colour A05{0x0DFFFFFFu};
const juce::Colour A06{0x0FFFFFFFu};
const juce::Colour A08{0x15FFFFFFu};
const juce::Colour A10{0x1AFFFFFFu};
const juce::Colour A12{0x20FFFFFFu};
const juce::Colour A15{0x25FFFFFFu};
const juce::Colour A19{0x30FFFFFFu};
const juce::Colour A25{0x40FFFFFFu};
const juce::Colour A30{0x4DFFFFFFu};
const juce::Colour A31{0x50FFFFFFu};
const juce::Colour A33{0x55FFFFFFu};
const juce::Colour A37{0x60FFFFFFu};
const juce::Colour A38{0x60FFFFFFu};
const juce::Colour A40{0x66FFFFFFu};
const juce::Colour A50{0x80FFFFFFu};
const juce::Colour A67{0xAAFFFFFFu};
const juce::Colour A70{0xB3FFFFFFu};
const juce::Colour A80{0xCCFFFFFFu};
const juce::Colour A85{0xD9FFFFFFu};
} // namespace TemplateConstantsV2::WhiteAlpha

namespace TemplateConstantsV2::BlackAlpha
{
// Per-file, never themed.
const juce::Colour A10{0x1A000000u};
const juce::Colour A18{0x2E000000u};
const juce::Colour A20{0x33000000u};
const juce::Colour A25{0x40000000u};
const juce::Colour A27{0x44000000u};
const juce::Colour A33{0x55000000u};
const juce::Colour A40{0x66000000u};
const juce::Colour A50{0x80000000u};
const juce::Colour A56{0x90000000u};
const juce::Colour A60{0x99000000u};
const juce::Colour A81{0xD0000000u};
const juce::Colour A85{0xD9000000u};
const juce::Colour A87{0xDD000000u};
} // namespace TemplateConstantsV2::BlackAlpha

namespace TemplateConstantsV2::Text
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour PRIMARY;
extern juce::Colour SECONDARY;
extern juce::Colour HINT;
extern juce::Colour LABEL;

// Per-file, never themed.
const juce::Colour ACCENT{0xFFFFA500u};
const juce::Colour PLACEHOLDER{0xFF808080u};
const juce::Colour SUBTLE{0x70FFFFFFu};
const juce::Colour HEADER_GRAY{0xFF8B8B8Bu};
const juce::Colour DISABLED{0x80FFFFFFu};
const juce::Colour PLACEHOLDER_BRIGHT{0xCCFFFFFFu};
const juce::Colour COMBOBOX_BACKGROUND{0x00000000u};
const juce::Colour SEPARATOR_DARK = BlackAlpha::A20;
const juce::Colour SEPARATOR_LIGHT = WhiteAlpha::A40;
} // namespace TemplateConstantsV2::Text

namespace TemplateConstantsV2::Status
{
// Shared: rewritten by the palette step; the light-mode overrides also rewrite all but WARNING,
// DANGER, SUCCESS, AUTH_OK, WARNING_ORANGE, NOTICE_YELLOW.
extern juce::Colour ACTIVE;
extern juce::Colour INFO;
extern juce::Colour ATTENTION;
extern juce::Colour WARNING;
extern juce::Colour DANGER;
extern juce::Colour SUCCESS;
extern juce::Colour AUTH_OK;
extern juce::Colour WARNING_ORANGE;
extern juce::Colour NOTICE_YELLOW;

// Per-file, never themed.
const juce::Colour PROFILE_OK{0xFF00FF00u};
const juce::Colour PROFILE_ERROR{0xFFFF6B6Bu};
const juce::Colour TWO_FA_ENABLED{0xFF1ED760u};
const juce::Colour LINK_BLUE{0xFF4A90E2u};
const juce::Colour CLOUD_SYNC_GREEN{0xFF00CC00u};
const juce::Colour DIAGNOSTIC{0xFFFF00FFu};
const juce::Colour MUTE{0xFFFFFF00u};
} // namespace TemplateConstantsV2::Status

namespace TemplateConstantsV2::GraphPalette
{
// Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
// DEEP_PURPLE, DARK_ORCHID, ORCHID, HOT_PINK, BRIGHT_PURPLE, DARK_MAGENTA, ENDPOINT_BLUE,
// BORDER_GRAY.
extern juce::Colour DEEP_PURPLE;
extern juce::Colour DARK_ORCHID;
extern juce::Colour ORCHID;
extern juce::Colour HOT_PINK;
extern juce::Colour BRIGHT_PURPLE;
extern juce::Colour DARK_MAGENTA;
extern juce::Colour ENDPOINT_BLUE;
extern juce::Colour PLOT_DARK;
extern juce::Colour BORDER_GRAY;

// Per-file, never themed.
const juce::Colour GRID_GRAY{0xFF535353u};
const juce::Colour REF_GRAY{0xFF888888u};
const juce::Colour REF_DARK{0xFF555555u};
const juce::Colour INDICATOR_YELLOW{0xFFFFFF00u};
} // namespace TemplateConstantsV2::GraphPalette
