#pragma once

// Core colour layers of the interface: the base palette, the panel tint, text and status
// colours, the white and black alpha ramps and the chart palette.
//
// Two storage kinds:
//  - themed colours are inline variables, one object for the whole program. They start with the
//    default theme's values and the theme manager rewrites them on the message thread whenever
//    the theme changes; views read them when they paint.
//  - fixed colours are namespace-scope constants, one copy per source file, and never change.
//    A fixed colour that is defined from a themed one keeps the default theme's value, so it is
//    written from TemplateConstantsV2Default or as the resulting value.
// Every colour is initialised from a literal or from a colour declared before it in the same
// header, so the start-up values never depend on the order of static initialisation between files.
// Nothing but the theme manager writes a themed colour after start-up.

#include "common/TemplateConstantsV2Default.h"

namespace TemplateConstantsV2::CorePalette
{
    // Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
    // LEFT_CHANNEL, RIGHT_CHANNEL, WAVEFORM_PURPLE, WAVEFORM_PINK, MATERIAL_GREEN, ACTIVE_ORANGE,
    // WARNING_RED, SUCCESS_GREEN, CLIPPING_RED.
    inline juce::Colour DARK_BG             { 0xFF0A0A0Au };
    inline juce::Colour DARK_BG_RAISED      { 0xFF1A1A1Au };
    inline juce::Colour DARK_PURPLE_BLACK   { 0xFF0C0213u };
    inline juce::Colour DARK_NAVY           { 0xFF1A1A2Eu };
    inline juce::Colour ACCENT_PURPLE       { 0xFF511CE3u };
    inline juce::Colour ACCENT_PINK         { 0xFFC315FFu };
    inline juce::Colour ACCENT_PINK_LIGHT   { 0xFFC916EAu };
    inline juce::Colour PURPLE_MAGENTA      { 0xFFAA14F0u };
    inline juce::Colour PURPLE_MEDIUM       { 0xFFA310BDu };
    inline juce::Colour PURPLE_VARIANT      { 0xFF5C1CE3u };
    inline juce::Colour ACCENT_PINK_WARM    { 0xFFC917E9u };
    inline juce::Colour NEAR_BLACK          { 0xFF060010u };
    inline juce::Colour DARK_CONTROL        { 0xFF222222u };
    inline juce::Colour DARK_ELEMENT        { 0xFF2A2A2Au };
    inline juce::Colour DARK_CONTROL_ACTIVE { 0xFF333333u };
    inline juce::Colour ACCENT_PINK_BRIGHT  { 0xFFE519FFu };
    inline juce::Colour HOVER_PURPLE        { 0xFF7030E8u };
    inline juce::Colour HOVER_PINK          { 0xFFD835FFu };
    inline juce::Colour LEFT_CHANNEL        { 0xFF5518FFu };
    inline juce::Colour RIGHT_CHANNEL       { 0xFFFF00F4u };
    inline juce::Colour WAVEFORM_PURPLE     { 0xFF6A0BF2u };
    inline juce::Colour WAVEFORM_PINK       { 0xFFD00FF2u };
    inline juce::Colour MATERIAL_GREEN      { 0xFF4CAF50u };
    inline juce::Colour TRACK_GRAY          { 0xFF999999u };
    inline juce::Colour ACTIVE_ORANGE       { 0xFFFFA500u };
    inline juce::Colour WARNING_RED         { 0xFFFF0000u };
    inline juce::Colour SUCCESS_GREEN       { 0xFF008000u };
    inline juce::Colour CLIPPING_RED        { 0xFFD9204Cu };
    inline juce::Colour DARK_PURPLE_PILL    { 0xFF241031u };
    inline juce::Colour GRADIENT_PINK_START { 0xD9C315FFu };
    inline juce::Colour GRADIENT_PINK_END   { 0xBFE519FFu };

    // Per-file, never themed.
    const juce::Colour EAR_LEFT  { 0xFFC401FFu };
    const juce::Colour EAR_RIGHT { 0xFF571AFFu };
} // namespace TemplateConstantsV2::CorePalette

namespace TemplateConstantsV2::MasterTint
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour BACKGROUND_COLOR_1 { 0xFF4E198Eu };
    inline juce::Colour BACKGROUND_COLOR_2 { 0xFF3F1E4Fu };
    inline juce::Colour BORDER_ACCENT_1    { 0xFF7F39D0u };
    inline juce::Colour BORDER_ACCENT_2    { 0xFF6B1AE5u };

    // Per-file, never themed.
    const juce::Colour BORDER_NEUTRAL_1 { 0xFFDCDCDCu };
    const juce::Colour BORDER_NEUTRAL_2 { 0xFF747474u };
} // namespace TemplateConstantsV2::MasterTint

namespace TemplateConstantsV2::WhiteAlpha
{
    // Per-file, never themed.
    const juce::Colour A02 { 0x05FFFFFFu };
    const juce::Colour A04 { 0x0AFFFFFFu };
    const juce::Colour A05 { 0x0DFFFFFFu };
    const juce::Colour A06 { 0x0FFFFFFFu };
    const juce::Colour A08 { 0x15FFFFFFu };
    const juce::Colour A10 { 0x1AFFFFFFu };
    const juce::Colour A12 { 0x20FFFFFFu };
    const juce::Colour A15 { 0x25FFFFFFu };
    const juce::Colour A19 { 0x30FFFFFFu };
    const juce::Colour A25 { 0x40FFFFFFu };
    const juce::Colour A30 { 0x4DFFFFFFu };
    const juce::Colour A31 { 0x50FFFFFFu };
    const juce::Colour A33 { 0x55FFFFFFu };
    const juce::Colour A37 { 0x60FFFFFFu };
    const juce::Colour A38 { 0x60FFFFFFu };
    const juce::Colour A40 { 0x66FFFFFFu };
    const juce::Colour A50 { 0x80FFFFFFu };
    const juce::Colour A67 { 0xAAFFFFFFu };
    const juce::Colour A70 { 0xB3FFFFFFu };
    const juce::Colour A80 { 0xCCFFFFFFu };
    const juce::Colour A85 { 0xD9FFFFFFu };
} // namespace TemplateConstantsV2::WhiteAlpha

namespace TemplateConstantsV2::BlackAlpha
{
    // Per-file, never themed.
    const juce::Colour A10 { 0x1A000000u };
    const juce::Colour A18 { 0x2E000000u };
    const juce::Colour A20 { 0x33000000u };
    const juce::Colour A25 { 0x40000000u };
    const juce::Colour A27 { 0x44000000u };
    const juce::Colour A33 { 0x55000000u };
    const juce::Colour A40 { 0x66000000u };
    const juce::Colour A50 { 0x80000000u };
    const juce::Colour A56 { 0x90000000u };
    const juce::Colour A60 { 0x99000000u };
    const juce::Colour A81 { 0xD0000000u };
    const juce::Colour A85 { 0xD9000000u };
    const juce::Colour A87 { 0xDD000000u };
} // namespace TemplateConstantsV2::BlackAlpha

namespace TemplateConstantsV2::Text
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour PRIMARY   { 0xFFFFFFFFu };
    inline juce::Colour SECONDARY { 0xFFD3D3D3u };
    inline juce::Colour HINT      { 0x99FFFFFFu };
    inline juce::Colour LABEL     { 0xFFE0E0E0u };

    // Per-file, never themed.
    const juce::Colour ACCENT              { 0xFFFFA500u };
    const juce::Colour PLACEHOLDER         { 0xFF808080u };
    const juce::Colour SUBTLE              { 0x70FFFFFFu };
    const juce::Colour HEADER_GRAY         { 0xFF8B8B8Bu };
    const juce::Colour DISABLED            { 0x80FFFFFFu };
    const juce::Colour PLACEHOLDER_BRIGHT  { 0xCCFFFFFFu };
    const juce::Colour COMBOBOX_BACKGROUND { 0x00000000u };
    const juce::Colour SEPARATOR_DARK      = BlackAlpha::A20;
    const juce::Colour SEPARATOR_LIGHT     = WhiteAlpha::A40;
} // namespace TemplateConstantsV2::Text

namespace TemplateConstantsV2::Status
{
    // Shared: rewritten by the palette step; the light-mode overrides also rewrite all but WARNING,
    // DANGER, SUCCESS, AUTH_OK, WARNING_ORANGE, NOTICE_YELLOW.
    inline juce::Colour ACTIVE         { 0xFFC315FFu };
    inline juce::Colour INFO           { 0xFF511CE3u };
    inline juce::Colour ATTENTION      { 0xFFC315FFu };
    inline juce::Colour WARNING        { 0xFFFFA500u };
    inline juce::Colour DANGER         { 0xFFFF0000u };
    inline juce::Colour SUCCESS        { 0xFF008000u };
    inline juce::Colour AUTH_OK        { 0xFF4CAF50u };
    inline juce::Colour WARNING_ORANGE { 0xFFFF9800u };
    inline juce::Colour NOTICE_YELLOW  { 0xFFFFB84Du };

    // Per-file, never themed.
    const juce::Colour PROFILE_OK       { 0xFF00FF00u };
    const juce::Colour PROFILE_ERROR    { 0xFFFF6B6Bu };
    const juce::Colour TWO_FA_ENABLED   { 0xFF1ED760u };
    const juce::Colour LINK_BLUE        { 0xFF4A90E2u };
    const juce::Colour CLOUD_SYNC_GREEN { 0xFF00CC00u };
    const juce::Colour DIAGNOSTIC       { 0xFFFF00FFu };
    const juce::Colour MUTE             { 0xFFFFFF00u };
} // namespace TemplateConstantsV2::Status

namespace TemplateConstantsV2::GraphPalette
{
    // Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
    // DEEP_PURPLE, DARK_ORCHID, ORCHID, HOT_PINK, BRIGHT_PURPLE, DARK_MAGENTA, ENDPOINT_BLUE,
    // BORDER_GRAY.
    inline juce::Colour DEEP_PURPLE   { 0xFF5B15B6u };
    inline juce::Colour DARK_ORCHID   { 0xFF9932CCu };
    inline juce::Colour ORCHID        { 0xFFDA70D6u };
    inline juce::Colour HOT_PINK      { 0xFFF702F6u };
    inline juce::Colour BRIGHT_PURPLE { 0xFF9611FFu };
    inline juce::Colour DARK_MAGENTA  { 0xFF650074u };
    inline juce::Colour ENDPOINT_BLUE { 0xFF3A7CEAu };
    inline juce::Colour PLOT_DARK     { 0xFF040008u };
    inline juce::Colour BORDER_GRAY   { 0xFF666666u };

    // Per-file, never themed.
    const juce::Colour GRID_GRAY        { 0xFF535353u };
    const juce::Colour REF_GRAY         { 0xFF888888u };
    const juce::Colour REF_DARK         { 0xFF555555u };
    const juce::Colour INDICATOR_YELLOW { 0xFFFFFF00u };
} // namespace TemplateConstantsV2::GraphPalette
