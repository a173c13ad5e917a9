#pragma once

// Colour families of the charts and meters, the adaptive-drive timeline and the animated
// atmospheric backgrounds. Storage kinds as in TemplateConstantsV2Palette.h.

#include "common/TemplateConstantsV2Palette.h"

namespace TemplateConstantsV2::Graph
{
    // Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
    // GRID_LINE, LEFT_CHANNEL, RIGHT_CHANNEL, VECTORSCOPE_POINT.
    inline juce::Colour PLOT_BACKGROUND      { 0xFF040008u };
    inline juce::Colour GRID_LINE            { 0xFF535353u }; // GraphPalette::GRID_GRAY
    inline juce::Colour AXIS_LABEL           = Text::PRIMARY;
    inline juce::Colour HOVER_HIGHLIGHT      = Text::PRIMARY;
    inline juce::Colour HOVER_BORDER         = Text::PRIMARY;
    inline juce::Colour LEFT_CHANNEL         = CorePalette::LEFT_CHANNEL;
    inline juce::Colour RIGHT_CHANNEL        = CorePalette::RIGHT_CHANNEL;
    inline juce::Colour ATMOSPHERIC_BASE     { 0xFF040008u };
    inline juce::Colour FFT_STEREO           { 0xFF5B15B6u };
    inline juce::Colour FFT_LEFT             { 0xFF9932CCu };
    inline juce::Colour FFT_RIGHT            { 0xFFDA70D6u };
    inline juce::Colour FFT_MID              { 0xFFC315FFu };
    inline juce::Colour FFT_SIDES            { 0xFFF702F6u };
    inline juce::Colour CURVE_COLOR          { 0xFFC315FFu };
    inline juce::Colour DRIVE_POINT_0        { 0xFF3A7CEAu };
    inline juce::Colour DRIVE_POINT_1        { 0xFF5B15B6u };
    inline juce::Colour DRIVE_POINT_2        { 0xFF9932CCu };
    inline juce::Colour DRIVE_POINT_3        { 0xFFDA70D6u };
    inline juce::Colour DRIVE_POINT_4        { 0xFFC315FFu };
    inline juce::Colour DRIVE_POINT_5        { 0xFF3A7CEAu };
    inline juce::Colour VECTORSCOPE_POINT    { 0xFF5B15B6u };
    inline juce::Colour VECTORSCOPE_GRID     { 0xFF555555u };
    inline juce::Colour POLAR_ACCENT         { 0xFFC315FFu };
    inline juce::Colour PILL_BUTTON_BORDER   { 0xFF999999u };
    inline juce::Colour PILL_BUTTON_TEXT_ON  { 0xFFC315FFu };
    inline juce::Colour PILL_POPUP_BG        { 0xFF000000u };
    inline juce::Colour PILL_POPUP_HIGHLIGHT { 0xFF999999u };

    // Per-file, never themed.
    const juce::Colour UNITY_LINE_COLOR        { 0x40FFFF00u };
    const juce::Colour ZERO_LINE               { 0xFF888888u };
    const juce::Colour ZERO_LINE_SECONDARY     { 0xFF555555u };
    const juce::Colour WAVEFORM_OVERLAY_BORDER { 0xFF650074u }; // GraphPalette::DARK_MAGENTA (default theme)
    const juce::Colour DRIVE_BG_OVERLAY        = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;
    const juce::Colour MATH_OVERLAY_BG         { 0xFF000000u };
    const juce::Colour MATH_OVERLAY_TEXT       = TemplateConstantsV2Default::Text::PRIMARY;
    const juce::Colour DRIVE_GRID_COLOR        { 0xFF555555u };
    const juce::Colour DRIVE_ZERO_LINE         = TemplateConstantsV2Default::Text::PRIMARY;
} // namespace TemplateConstantsV2::Graph

namespace TemplateConstantsV2::Meter
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour GRADIENT_PURPLE { 0xFF6A0BF2u };
    inline juce::Colour GRADIENT_MID    { 0xFF5553A4u };
    inline juce::Colour GRADIENT_PINK   { 0xFFD00FF2u };
    inline juce::Colour SECTION_BG      { 0xFF060010u };
    inline juce::Colour WINDOW_OVERLAY  { 0xFF000000u };
} // namespace TemplateConstantsV2::Meter

namespace TemplateConstantsV2::WindowMeter
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour POLARITY_GRID      { 0xFF555555u };
    inline juce::Colour POLARITY_LABEL     { 0xFFD3D3D3u };
    inline juce::Colour POLARITY_INDICATOR { 0xFF5B15B6u };
    inline juce::Colour BALANCE_GRID       { 0xFF555555u };
    inline juce::Colour BALANCE_INDICATOR  { 0xFF5B15B6u };

    // Per-file, never themed.
    const juce::Colour INPUT_METER  { 0xFF00AA00u };
    const juce::Colour OUTPUT_METER { 0xFF0080FFu };
    const juce::Colour GR_METER     { 0xFFFF4000u };
} // namespace TemplateConstantsV2::WindowMeter

namespace TemplateConstantsV2::WindowContainer
{
    // Per-file, never themed.
    const juce::Colour LOUDNESS_BG           { 0xFF1A1A2Eu };
    const juce::Colour TITLE_BAR_DARK_PURPLE { 0xFF1A0D2Eu };
    const juce::Colour CONTROL_LABEL         = TemplateConstantsV2Default::Text::PRIMARY;
    const juce::Colour OVERLAY_BG            = BlackAlpha::A25;
} // namespace TemplateConstantsV2::WindowContainer

namespace TemplateConstantsV2::FilterGraph
{
    // Per-file, never themed.
    const juce::Colour HT_REF_GRAD_TOP     { 0xFF610C7Cu };
    const juce::Colour HT_REF_GRAD_BOT     { 0xFF2D0848u };
    const juce::Colour TITLE_BAR_SEPARATOR = WhiteAlpha::A19;
} // namespace TemplateConstantsV2::FilterGraph

namespace TemplateConstantsV2::MBEGrid
{
    // Per-file, never themed.
    const juce::Colour HANDLE_COLOR { 0xFFFFFF00u };
} // namespace TemplateConstantsV2::MBEGrid

// Starts equal to TemplateConstantsV2Default::AdaptTimeline where the names agree, except
// CONTROL_SLIDER_FILL (alpha 0xB3 here, 0xB2 in the default set).
namespace TemplateConstantsV2::AdaptTimeline
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour TRACE_DRIVE                { 0xFFC315FFu };
    inline juce::Colour TRACE_VELOCITY             { 0xFF00BFFFu };
    inline juce::Colour TRACE_GR                   { 0xFFD00FF2u };
    inline juce::Colour TRACE_CREST                { 0xFFC916EAu };
    inline juce::Colour TRACE_LUFS                 { 0xFF6BCB77u };
    inline juce::Colour TRACE_CONTENT              { 0xFFFF8844u };
    inline juce::Colour TRACE_ALERT                { 0xFFFF6B6Bu };
    inline juce::Colour TRACE_SHADOW               { 0xFF00E5FFu };
    inline juce::Colour TRACE_INPUT_LUFS           { 0xFF9611FFu };
    inline juce::Colour TRACE_OUTPUT_LUFS          { 0xFFDA70D6u };
    inline juce::Colour TRACE_LANE_A_RMS           { 0xFF5518FFu };
    inline juce::Colour TRACE_LANE_A_MOM           { 0xFFFF00F4u };
    inline juce::Colour TRACE_LANE_B_RMS           { 0xFF511CE3u };
    inline juce::Colour TRACE_LANE_B_MOM           { 0xFFC917E9u };
    inline juce::Colour TRACE_LANE_C_RMS           { 0xFF00FFFFu };
    inline juce::Colour TRACE_LANE_C_MOM           { 0xFFFFA500u };
    inline juce::Colour TRACE_ACCEL_POSITIVE       { 0xFF00FFFFu };
    inline juce::Colour TRACE_ACCEL_NEGATIVE       { 0xFFFFA500u };
    inline juce::Colour PHASE_RAMP_BG              { 0x15448AFFu };
    inline juce::Colour PHASE_HOLD_BG              { 0x1544FF88u };
    inline juce::Colour PHASE_MONITOR_BG           { 0x15FFCC44u };
    inline juce::Colour PHASE_BASELINE_BG          { 0x15AA44FFu };
    inline juce::Colour EVENT_PHASE                { 0xFF448AFFu };
    inline juce::Colour EVENT_SILENCE              { 0xFF4B5563u };
    inline juce::Colour EVENT_GAP                  { 0xFFFFD740u };
    inline juce::Colour EVENT_NEW_CONTENT          { 0xFF69F0AEu };
    inline juce::Colour EVENT_LABEL_BG             { 0xD9060010u };
    inline juce::Colour EVENT_LABEL_TEXT           { 0xFFFFFFFFu };
    inline juce::Colour CEILING_LINE               { 0xAAFF8844u };
    inline juce::Colour PILL_TAB_BORDER            { 0xFF999999u };
    inline juce::Colour PAUSED_TEXT                { 0x30FFFFFFu };
    inline juce::Colour TRACK_FILL                 { 0x66000000u };
    inline juce::Colour DIAG_TEXT                  { 0xAAFFFFFFu };
    inline juce::Colour TRACK_LINE                 { 0x38FFFFFFu };
    inline juce::Colour TRACK_LINE_SUBTLE          { 0x1FFFFFFFu };
    inline juce::Colour TRACK_FRAME                { 0x73FFFFFFu };
    inline juce::Colour CONTROL_SLIDER_TRACK       { 0x2EFFFFFFu };
    inline juce::Colour CONTROL_SLIDER_FILL        { 0xB3C315FFu };
    inline juce::Colour CONTROL_SLIDER_NEGATIVE    { 0xD95518FFu };
    inline juce::Colour CONTROL_SLIDER_CENTER_LINE { 0x66FFFFFFu };
    inline juce::Colour CONTROL_SLIDER_THUMB_OUTER { 0xFFFFFFFFu };
    inline juce::Colour CONTROL_SLIDER_THUMB_INNER { 0xFFC315FFu };
    inline juce::Colour CONTROL_EDITOR_BG          { 0xA6000000u };
    inline juce::Colour CONTROL_EDITOR_TEXT        { 0xFFFFFFFFu };
    inline juce::Colour CONTROL_EDITOR_OUTLINE     { 0xBFC315FFu };
    inline juce::Colour CONTENT_POS_BLUE           { 0xFF00BFFFu };
    inline juce::Colour CONTENT_POS_GREEN          { 0xFF6BCB77u };
    inline juce::Colour CONTENT_POS_GRAY           { 0xFF4B5563u };
    inline juce::Colour CONTENT_POS_PURPLE         { 0xFFAA14F0u };
    inline juce::Colour CONTENT_POS_RED            { 0xFFFF6B6Bu };
    inline juce::Colour CONTENT_POS_ORANGE         { 0xFFFF8844u };

    // Per-file, never themed.
    const juce::Colour DIAG_CREST_OK   { 0xFF88FF88u };
    const juce::Colour DIAG_CREST_WARN { 0xFFFFFF88u };
    const juce::Colour DIAG_CREST_BAD  { 0xFFFF8888u };
    const juce::Colour DIAG_DISABLED   { 0xAA888888u };
    const juce::Colour DEADBAND_ZONE   { 0x10FFFFFFu };
} // namespace TemplateConstantsV2::AdaptTimeline

namespace TemplateConstantsV2::Atmospheric
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour BASE            { 0xFF0A0A0Au };
    inline juce::Colour RADIAL_LARGE    { 0xFF650074u };
    inline juce::Colour RADIAL_MEDIUM_1 { 0xFF3D0246u };
    inline juce::Colour RADIAL_MEDIUM_2 { 0xFF5D0366u };
    inline juce::Colour RADIAL_SMALL    { 0xFF8B00FFu };
    inline juce::Colour RADIAL_ROAM     { 0xFF4A0E5Cu };
    inline juce::Colour RADIAL_UPPER_1  { 0xFF7B2CBFu };
    inline juce::Colour RADIAL_UPPER_2  { 0xFF9D4EDDu };
    inline juce::Colour DODGE_PRIMARY   { 0xFFF702F6u };
    inline juce::Colour DODGE_SECONDARY { 0xFFC315FFu };
    inline juce::Colour OVERLAY_GRAD_1  { 0xFF9611FFu };
    inline juce::Colour OVERLAY_GRAD_2  { 0xFFC315FFu };
    inline juce::Colour WAVY_SET_0      { 0xFF9611FFu };
    inline juce::Colour WAVY_SET_1      { 0xFFC315FFu };
    inline juce::Colour WAVY_SET_2      { 0xFF6B1AE5u };

    // Per-file, never themed.
    const juce::Colour DARK_OVERLAY = BlackAlpha::A25;
} // namespace TemplateConstantsV2::Atmospheric

// A second, grey-blue background set with the names of Atmospheric; it never follows the theme.
namespace TemplateConstantsV2::AtmosphericB
{
    // Per-file, never themed.
    const juce::Colour BASE            { 0xFF000000u };
    const juce::Colour RADIAL_LARGE    { 0xFF111827u };
    const juce::Colour RADIAL_MEDIUM_1 { 0xFF020617u };
    const juce::Colour RADIAL_MEDIUM_2 { 0xFF1F2937u };
    const juce::Colour RADIAL_SMALL    { 0xFF4C1D95u };
    const juce::Colour RADIAL_ROAM     { 0xFF1E293Bu };
    const juce::Colour RADIAL_UPPER_1  { 0xFF374151u };
    const juce::Colour RADIAL_UPPER_2  { 0xFF4B5563u };
    const juce::Colour DODGE_PRIMARY   { 0xFF4B5563u };
    const juce::Colour DODGE_SECONDARY { 0xFF6B7280u };
    const juce::Colour OVERLAY_GRAD_1  { 0xFF020617u };
    const juce::Colour OVERLAY_GRAD_2  { 0xFF1F2937u };
    const juce::Colour WAVY_SET_0      { 0xFF4B5563u };
    const juce::Colour WAVY_SET_1      { 0xFF6B7280u };
    const juce::Colour WAVY_SET_2      { 0xFF9CA3AFu };
    const juce::Colour DARK_OVERLAY    = BlackAlpha::A25;
} // namespace TemplateConstantsV2::AtmosphericB
