#pragma once

// Colour families of the charts and meters, the adaptive-drive timeline and the animated
// atmospheric backgrounds. Storage kinds as in TemplateConstantsV2Palette.h.

#include "common/TemplateConstantsV2Palette.h"

namespace TemplateConstantsV2::Graph
{
// Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
// GRID_LINE, LEFT_CHANNEL, RIGHT_CHANNEL, VECTORSCOPE_POINT.
extern juce::Colour PLOT_BACKGROUND;
extern juce::Colour GRID_LINE;
extern juce::Colour AXIS_LABEL;
extern juce::Colour HOVER_HIGHLIGHT;
extern juce::Colour HOVER_BORDER;
extern juce::Colour LEFT_CHANNEL;
extern juce::Colour RIGHT_CHANNEL;
extern juce::Colour ATMOSPHERIC_BASE;
extern juce::Colour FFT_STEREO;
extern juce::Colour FFT_LEFT;
extern juce::Colour FFT_RIGHT;
extern juce::Colour FFT_MID;
extern juce::Colour FFT_SIDES;
extern juce::Colour CURVE_COLOR;
extern juce::Colour DRIVE_POINT_0;
extern juce::Colour DRIVE_POINT_1;
extern juce::Colour DRIVE_POINT_2;
extern juce::Colour DRIVE_POINT_3;
extern juce::Colour DRIVE_POINT_4;
extern juce::Colour DRIVE_POINT_5;
extern juce::Colour VECTORSCOPE_POINT;
extern juce::Colour VECTORSCOPE_GRID;
extern juce::Colour POLAR_ACCENT;
extern juce::Colour PILL_BUTTON_BORDER;
extern juce::Colour PILL_BUTTON_TEXT_ON;
extern juce::Colour PILL_POPUP_BG;
extern juce::Colour PILL_POPUP_HIGHLIGHT;

// Per-file, never themed.
const juce::Colour UNITY_LINE_COLOR{0x40FFFF00u};
const juce::Colour ZERO_LINE{0xFF888888u};
const juce::Colour ZERO_LINE_SECONDARY{0xFF555555u};
const juce::Colour WAVEFORM_OVERLAY_BORDER{0xFF650074u}; // GraphPalette::DARK_MAGENTA (default theme)
const juce::Colour DRIVE_BG_OVERLAY = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;
const juce::Colour MATH_OVERLAY_BG{0xFF000000u};
const juce::Colour MATH_OVERLAY_TEXT = TemplateConstantsV2Default::Text::PRIMARY;
const juce::Colour DRIVE_GRID_COLOR{0xFF555555u};
const juce::Colour DRIVE_ZERO_LINE = TemplateConstantsV2Default::Text::PRIMARY;
} // namespace TemplateConstantsV2::Graph

namespace TemplateConstantsV2::Meter
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour GRADIENT_PURPLE;
extern juce::Colour GRADIENT_MID;
extern juce::Colour GRADIENT_PINK;
extern juce::Colour SECTION_BG;
extern juce::Colour WINDOW_OVERLAY;
} // namespace TemplateConstantsV2::Meter

namespace TemplateConstantsV2::WindowMeter
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour POLARITY_GRID;
extern juce::Colour POLARITY_LABEL;
extern juce::Colour POLARITY_INDICATOR;
extern juce::Colour BALANCE_GRID;
extern juce::Colour BALANCE_INDICATOR;

// Per-file, never themed.
const juce::Colour INPUT_METER{0xFF00AA00u};
const juce::Colour OUTPUT_METER{0xFF0080FFu};
const juce::Colour GR_METER{0xFFFF4000u};
} // namespace TemplateConstantsV2::WindowMeter

namespace TemplateConstantsV2::WindowContainer
{
// Per-file, never themed.
const juce::Colour LOUDNESS_BG{0xFF1A1A2Eu};
const juce::Colour TITLE_BAR_DARK_PURPLE{0xFF1A0D2Eu};
const juce::Colour CONTROL_LABEL = TemplateConstantsV2Default::Text::PRIMARY;
const juce::Colour OVERLAY_BG = BlackAlpha::A25;
} // namespace TemplateConstantsV2::WindowContainer

namespace TemplateConstantsV2::FilterGraph
{
// Per-file, never themed.
const juce::Colour HT_REF_GRAD_TOP{0xFF610C7Cu};
const juce::Colour HT_REF_GRAD_BOT{0xFF2D0848u};
const juce::Colour TITLE_BAR_SEPARATOR = WhiteAlpha::A19;
} // namespace TemplateConstantsV2::FilterGraph

namespace TemplateConstantsV2::MBEGrid
{
// Per-file, never themed.
const juce::Colour HANDLE_COLOR{0xFFFFFF00u};
} // namespace TemplateConstantsV2::MBEGrid

// Starts equal to TemplateConstantsV2Default::AdaptTimeline where the names agree, except
// CONTROL_SLIDER_FILL (alpha 0xB3 here, 0xB2 in the default set).
namespace TemplateConstantsV2::AdaptTimeline
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour TRACE_DRIVE;
extern juce::Colour TRACE_VELOCITY;
extern juce::Colour TRACE_GR;
extern juce::Colour TRACE_CREST;
extern juce::Colour TRACE_LUFS;
extern juce::Colour TRACE_CONTENT;
extern juce::Colour TRACE_ALERT;
extern juce::Colour TRACE_SHADOW;
extern juce::Colour TRACE_INPUT_LUFS;
extern juce::Colour TRACE_OUTPUT_LUFS;
extern juce::Colour TRACE_LANE_A_RMS;
extern juce::Colour TRACE_LANE_A_MOM;
extern juce::Colour TRACE_LANE_B_RMS;
extern juce::Colour TRACE_LANE_B_MOM;
extern juce::Colour TRACE_LANE_C_RMS;
extern juce::Colour TRACE_LANE_C_MOM;
extern juce::Colour TRACE_ACCEL_POSITIVE;
extern juce::Colour TRACE_ACCEL_NEGATIVE;
extern juce::Colour PHASE_RAMP_BG;
extern juce::Colour PHASE_HOLD_BG;
extern juce::Colour PHASE_MONITOR_BG;
extern juce::Colour PHASE_BASELINE_BG;
extern juce::Colour EVENT_PHASE;
extern juce::Colour EVENT_SILENCE;
extern juce::Colour EVENT_GAP;
extern juce::Colour EVENT_NEW_CONTENT;
extern juce::Colour EVENT_LABEL_BG;
extern juce::Colour EVENT_LABEL_TEXT;
extern juce::Colour CEILING_LINE;
extern juce::Colour PILL_TAB_BORDER;
extern juce::Colour PAUSED_TEXT;
extern juce::Colour TRACK_FILL;
extern juce::Colour DIAG_TEXT;
extern juce::Colour TRACK_LINE;
extern juce::Colour TRACK_LINE_SUBTLE;
extern juce::Colour TRACK_FRAME;
extern juce::Colour CONTROL_SLIDER_TRACK;
extern juce::Colour CONTROL_SLIDER_FILL;
extern juce::Colour CONTROL_SLIDER_NEGATIVE;
extern juce::Colour CONTROL_SLIDER_CENTER_LINE;
extern juce::Colour CONTROL_SLIDER_THUMB_OUTER;
extern juce::Colour CONTROL_SLIDER_THUMB_INNER;
extern juce::Colour CONTROL_EDITOR_BG;
extern juce::Colour CONTROL_EDITOR_TEXT;
extern juce::Colour CONTROL_EDITOR_OUTLINE;
extern juce::Colour CONTENT_POS_BLUE;
extern juce::Colour CONTENT_POS_GREEN;
extern juce::Colour CONTENT_POS_GRAY;
extern juce::Colour CONTENT_POS_PURPLE;
extern juce::Colour CONTENT_POS_RED;
extern juce::Colour CONTENT_POS_ORANGE;

// Per-file, never themed.
const juce::Colour DIAG_CREST_OK{0xFF88FF88u};
const juce::Colour DIAG_CREST_WARN{0xFFFFFF88u};
const juce::Colour DIAG_CREST_BAD{0xFFFF8888u};
const juce::Colour DIAG_DISABLED{0xAA888888u};
const juce::Colour DEADBAND_ZONE{0x10FFFFFFu};
} // namespace TemplateConstantsV2::AdaptTimeline

namespace TemplateConstantsV2::Atmospheric
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour BASE;
extern juce::Colour RADIAL_LARGE;
extern juce::Colour RADIAL_MEDIUM_1;
extern juce::Colour RADIAL_MEDIUM_2;
extern juce::Colour RADIAL_SMALL;
extern juce::Colour RADIAL_ROAM;
extern juce::Colour RADIAL_UPPER_1;
extern juce::Colour RADIAL_UPPER_2;
extern juce::Colour DODGE_PRIMARY;
extern juce::Colour DODGE_SECONDARY;
extern juce::Colour OVERLAY_GRAD_1;
extern juce::Colour OVERLAY_GRAD_2;
extern juce::Colour WAVY_SET_0;
extern juce::Colour WAVY_SET_1;
extern juce::Colour WAVY_SET_2;

// Per-file, never themed.
const juce::Colour DARK_OVERLAY = BlackAlpha::A25;
} // namespace TemplateConstantsV2::Atmospheric

// A second, grey-blue background set with the names of Atmospheric; it never follows the theme.
namespace TemplateConstantsV2::AtmosphericB
{
// Per-file, never themed.
const juce::Colour BASE{0xFF000000u};
const juce::Colour RADIAL_LARGE{0xFF111827u};
const juce::Colour RADIAL_MEDIUM_1{0xFF020617u};
const juce::Colour RADIAL_MEDIUM_2{0xFF1F2937u};
const juce::Colour RADIAL_SMALL{0xFF4C1D95u};
const juce::Colour RADIAL_ROAM{0xFF1E293Bu};
const juce::Colour RADIAL_UPPER_1{0xFF374151u};
const juce::Colour RADIAL_UPPER_2{0xFF4B5563u};
const juce::Colour DODGE_PRIMARY{0xFF4B5563u};
const juce::Colour DODGE_SECONDARY{0xFF6B7280u};
const juce::Colour OVERLAY_GRAD_1{0xFF020617u};
const juce::Colour OVERLAY_GRAD_2{0xFF1F2937u};
const juce::Colour WAVY_SET_0{0xFF4B5563u};
const juce::Colour WAVY_SET_1{0xFF6B7280u};
const juce::Colour WAVY_SET_2{0xFF9CA3AFu};
const juce::Colour DARK_OVERLAY = BlackAlpha::A25;
} // namespace TemplateConstantsV2::AtmosphericB
