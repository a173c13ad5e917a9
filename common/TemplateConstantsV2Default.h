/*
 * Supplies the default look as plain colour constants written 0xAARRGGBB, so other headers can
 * derive fixed shades without reading a themed object. Later groups build on earlier ones: some
 * status and timeline colours alias a base colour or put a new alpha on it. Changing a base colour
 * therefore moves its aliases and variants, while literals that happen to match stay as they are.
 * A source file initialises these from top to bottom, so a constant has to stay below the ones it
 * reads.
 */
#pragma once

// The default theme's palette. Every constant here is fixed (one copy per source file)
// and never follows the theme: the theme manager takes its four default seeds from
// CorePalette::DARK_BG, MasterTint::BACKGROUND_COLOR_1, CorePalette::ACCENT_PINK and
// CorePalette::ACCENT_PURPLE, and reads the others as fixed inputs when it derives the themed
// colours. A few views paint with these values directly so that they keep the default look.

#include <juce_graphics/juce_graphics.h>

namespace TemplateConstantsV2Default::CorePalette
{
const juce::Colour DARK_BG{0xFF0A0A0Au};
const juce::Colour DARK_BG_RAISED{0xFF1A1A1Au};
const juce::Colour DARK_PURPLE_BLACK{0xFF0C0213u};
const juce::Colour DARK_NAVY{0xFF1A1A2Eu};
const juce::Colour ACCENT_PURPLE{0xFF511CE3u};
const juce::Colour ACCENT_PINK{0xFFC315FFu};
const juce::Colour ACCENT_PINK_LIGHT{0xFFC916EAu};
const juce::Colour PURPLE_MAGENTA{0xFFAA14F0u};
const juce::Colour PURPLE_MEDIUM{0xFFA310BDu};
const juce::Colour PURPLE_VARIANT{0xFF5C1CE3u};
// One step away from ACCENT_PINK_LIGHT in green (0x17 against 0x16) and in blue (0xE9 against
// 0xEA), yet a separate constant, so a change to one doesn't reach the other.
const juce::Colour ACCENT_PINK_WARM{0xFFC917E9u};
const juce::Colour NEAR_BLACK{0xFF060010u};
const juce::Colour DARK_CONTROL{0xFF222222u};
const juce::Colour DARK_ELEMENT{0xFF2A2A2Au};
const juce::Colour DARK_CONTROL_ACTIVE{0xFF333333u};
const juce::Colour ACCENT_PINK_BRIGHT{0xFFE519FFu};
const juce::Colour HOVER_PURPLE{0xFF7030E8u};
const juce::Colour HOVER_PINK{0xFFD835FFu};
const juce::Colour LEFT_CHANNEL{0xFF5518FFu};
const juce::Colour RIGHT_CHANNEL{0xFFFF00F4u};
const juce::Colour WAVEFORM_PURPLE{0xFF6A0BF2u};
const juce::Colour WAVEFORM_PINK{0xFFD00FF2u};
const juce::Colour MATERIAL_GREEN{0xFF4CAF50u};
const juce::Colour TRACK_GRAY{0xFF999999u};
const juce::Colour ACTIVE_ORANGE{0xFFFFA500u};
const juce::Colour WARNING_RED{0xFFFF0000u};
const juce::Colour SUCCESS_GREEN{0xFF008000u};
const juce::Colour CLIPPING_RED{0xFFD9204Cu};
const juce::Colour DARK_PURPLE_PILL{0xFF241031u};
// withAlpha keeps red, green and blue and replaces the alpha: 0xFFC315FF becomes 0xD9C315FF, about
// 85% opaque. The cast picks the 8-bit overload; a bare int would be ambiguous with the float one,
// which takes 0 to 1.
const juce::Colour GRADIENT_PINK_START = ACCENT_PINK.withAlpha((juce::uint8) 0xD9);
const juce::Colour GRADIENT_PINK_END = ACCENT_PINK_BRIGHT.withAlpha((juce::uint8) 0xBF);
} // namespace TemplateConstantsV2Default::CorePalette

namespace TemplateConstantsV2Default::MasterTint
{
const juce::Colour BACKGROUND_COLOR_1{0xFF4E198Eu};
const juce::Colour BACKGROUND_COLOR_2{0xFF3F1E4Fu};
const juce::Colour BORDER_ACCENT_1{0xFF7F39D0u};
const juce::Colour BORDER_ACCENT_2{0xFF6B1AE5u};
} // namespace TemplateConstantsV2Default::MasterTint

namespace TemplateConstantsV2Default::Text
{
const juce::Colour PRIMARY{0xFFFFFFFFu};
const juce::Colour SECONDARY{0xFFD3D3D3u};
// White at alpha 0x99, 153 of 255 or 60%, so the result depends on what lies behind it.
const juce::Colour HINT{0x99FFFFFFu};
const juce::Colour LABEL{0xFFE0E0E0u};
} // namespace TemplateConstantsV2Default::Text

namespace TemplateConstantsV2Default::Status
{
// TRACE_LANE_C_MOM and TRACE_ACCEL_NEGATIVE read the same ACTIVE_ORANGE and move with this one;
// WARNING_ORANGE is a literal of its own and doesn't.
const juce::Colour WARNING = CorePalette::ACTIVE_ORANGE;
const juce::Colour DANGER = CorePalette::WARNING_RED;
const juce::Colour SUCCESS = CorePalette::SUCCESS_GREEN;
const juce::Colour WARNING_ORANGE{0xFFFF9800u};
const juce::Colour NOTICE_YELLOW{0xFFFFB84Du};
} // namespace TemplateConstantsV2Default::Status

namespace TemplateConstantsV2Default::AdaptTimeline
{
const juce::Colour TRACE_VELOCITY{0xFF00BFFFu};
const juce::Colour TRACE_LUFS{0xFF6BCB77u};
const juce::Colour TRACE_CONTENT{0xFFFF8844u};
const juce::Colour TRACE_ALERT{0xFFFF6B6Bu};
const juce::Colour TRACE_SHADOW{0xFF00E5FFu};
const juce::Colour TRACE_INPUT_LUFS{0xFF9611FFu};
const juce::Colour TRACE_OUTPUT_LUFS{0xFFDA70D6u};
const juce::Colour TRACE_LANE_C_RMS{0xFF00FFFFu};
const juce::Colour TRACE_LANE_C_MOM = CorePalette::ACTIVE_ORANGE;
const juce::Colour TRACE_ACCEL_POSITIVE{0xFF00FFFFu};
const juce::Colour TRACE_ACCEL_NEGATIVE = CorePalette::ACTIVE_ORANGE;
// The four phase backgrounds share alpha 0x15, 21 of 255 or about 8%. EVENT_PHASE is this same
// blue at full opacity, but as a second literal, so the two match only while both are edited
// together.
const juce::Colour PHASE_RAMP_BG{0x15448AFFu};
const juce::Colour PHASE_HOLD_BG{0x1544FF88u};
const juce::Colour PHASE_MONITOR_BG{0x15FFCC44u};
const juce::Colour PHASE_BASELINE_BG{0x15AA44FFu};
const juce::Colour EVENT_PHASE{0xFF448AFFu};
const juce::Colour EVENT_SILENCE{0xFF4B5563u};
const juce::Colour EVENT_GAP{0xFFFFD740u};
const juce::Colour EVENT_NEW_CONTENT{0xFF69F0AEu};
const juce::Colour EVENT_LABEL_BG = CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0xD9);
const juce::Colour CEILING_LINE{0xAAFF8844u};
const juce::Colour PAUSED_TEXT = Text::PRIMARY.withAlpha((juce::uint8) 0x30);
const juce::Colour TRACK_FILL{0x66000000u};
const juce::Colour CONTROL_SLIDER_TRACK = Text::PRIMARY.withAlpha((juce::uint8) 0x2E);
const juce::Colour CONTROL_SLIDER_FILL = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xB2);
// Built on LEFT_CHANNEL and not on the pink of CONTROL_SLIDER_FILL, which keeps the two fills
// apart: 0xD95518FF against 0xB2C315FF.
const juce::Colour CONTROL_SLIDER_NEGATIVE = CorePalette::LEFT_CHANNEL.withAlpha((juce::uint8) 0xD9);
const juce::Colour CONTROL_SLIDER_CENTER_LINE = Text::PRIMARY.withAlpha((juce::uint8) 0x66);
const juce::Colour CONTROL_EDITOR_BG{0xA6000000u};
const juce::Colour CONTROL_EDITOR_OUTLINE = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xBF);
} // namespace TemplateConstantsV2Default::AdaptTimeline
