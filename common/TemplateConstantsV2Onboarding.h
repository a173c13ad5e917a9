/*
 * Groups the chat, onboarding and dialog colours into themed objects, which change at run time,
 * and constants, which keep one value for the whole run. The constants draw on the default
 * palette, on fixed colours of the palette header or on constants above them, so none of them
 * reads a themed object. Nested namespaces reuse names such as PANEL_BG and INPUT_BG for different
 * colours, themed in one and fixed in another, so check the namespace before using a name. Read a
 * themed colour while painting; a stored copy keeps the old theme.
 */
#pragma once

// Colour families of the assistant chat and of the onboarding flow with the hearing-test flow
// inside it (TYFlow), its data views (TYDataViz) and dialogs (TYDialog). Storage kinds as in
// TemplateConstantsV2Palette.h; the themed Onboarding and Onboarding::TYFlow colours are rewritten by
// the theme manager's onboarding ramp, not by its palette step. The assistant chat is wholly fixed:
// it keeps the default palette's pinks after a theme change.

#include "common/TemplateConstantsV2Palette.h"

// The chat keeps the default palette's pinks after a theme change.
namespace TemplateConstantsV2::AIChat
{
// Per-file, never themed.
const juce::Colour AI_BUBBLE_BG{0xFF362558u};
const juce::Colour SYSTEM_BUBBLE_BG{0xFF2A1A40u};
// The full TemplateConstantsV2Default prefix matters: a plain CorePalette:: would find
// TemplateConstantsV2::CorePalette, whose ACCENT_PINK is themed. That object might not be
// initialised yet when this constant is, and a later theme change would not reach the copy. The
// result here is 0x4CC315FF, about 30% opaque.
const juce::Colour USER_BUBBLE_GRAD_1 =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x4C);
const juce::Colour USER_BUBBLE_GRAD_2 =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK_BRIGHT.withAlpha((juce::uint8) 0x33);
const juce::Colour CONTEXT_MENU_BG{0xFF0A0014u};
const juce::Colour EDITOR_HIGHLIGHT =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x40);
const juce::Colour ACTION_BUTTON_BG{0xFF4A7AFFu};
const juce::Colour TYPING_DOTS = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x99);
// White at alpha 0x73, about 45%, while USAGE_NEAR_LIMIT and USAGE_AT_LIMIT are fully opaque, so
// the colour gets stronger as well as changing hue.
const juce::Colour USAGE_NORMAL = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x73);
const juce::Colour USAGE_NEAR_LIMIT{0xFFFFBB33u};
// The short name is fine here because Text is TemplateConstantsV2::Text and PLACEHOLDER is one of
// its fixed colours. Its opaque grey 0xFF808080 becomes 0x99808080, 60%.
const juce::Colour INPUT_PLACEHOLDER = Text::PLACEHOLDER.withAlpha((juce::uint8) 0x99);
const juce::Colour INPUT_PLACEHOLDER_LIGHT = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x66);
const juce::Colour TEXT_DIM = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x80);
const juce::Colour TEXT_BODY = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0xF2);
const juce::Colour TEXT_LEGAL = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x66);
const juce::Colour TEXT_LINK = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x80);
const juce::Colour TEXT_STATUS = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x99);
const juce::Colour TEXT_DISABLED_ITEM = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x80);
const juce::Colour USAGE_AT_LIMIT = Status::PROFILE_ERROR;
const juce::Colour CONTEXT_MENU_BORDER_1 = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
const juce::Colour CONTEXT_MENU_BORDER_2 = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE;
const juce::Colour CONTEXT_MENU_HIGHLIGHT = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
} // namespace TemplateConstantsV2::AIChat

namespace TemplateConstantsV2::Onboarding
{
// Shared: rewritten by the theme manager's onboarding ramp.
extern juce::Colour TEXT_PRIMARY;
// Each numbered shade is an object of its own and is not computed from TEXT_PRIMARY when read.
// Assigning TEXT_PRIMARY alone leaves the others as they were, so a theme change has to write each
// of them.
extern juce::Colour TEXT_PRIMARY_90;
extern juce::Colour TEXT_PRIMARY_85;
extern juce::Colour TEXT_PRIMARY_80;
extern juce::Colour TEXT_PRIMARY_70;
extern juce::Colour TEXT_PRIMARY_60;
extern juce::Colour TEXT_PRIMARY_50;
extern juce::Colour TEXT_PRIMARY_30;
// These lines only declare. A new themed colour also needs its definition in
// TemplateConstantsV2Colours.cpp, or its first use fails to link, and a place in the ramp, or it
// keeps its start-up value.
extern juce::Colour ACCENT_1;
extern juce::Colour ACCENT_2;
extern juce::Colour WHITE_OVERLAY_05;
extern juce::Colour WHITE_OVERLAY_08;
extern juce::Colour WHITE_OVERLAY_12;
extern juce::Colour WHITE_OVERLAY_15;
extern juce::Colour WHITE_OVERLAY_19;
extern juce::Colour WHITE_OVERLAY_25;
extern juce::Colour WHITE_OVERLAY_37;
extern juce::Colour WHITE_OVERLAY_50;
extern juce::Colour SCROLLBAR_THUMB;
extern juce::Colour CLOSE_X_COLOR;

// Per-file, never themed.
const juce::Colour STATUS_GREEN{0xFF00CC66u};
const juce::Colour STATUS_GREEN_BRIGHT{0xFF00FF88u};
const juce::Colour STATUS_GOLD{0xFFFFD700u};
const juce::Colour DEV_YELLOW_DIM{0xB2FFFF00u};
const juce::Colour DEV_ORANGE_DIM{0xE6FFA500u};
const juce::Colour TRANSPARENT_BG{0x00000000u};
const juce::Colour TEXT_LIGHTGREY{0xFFD3D3D3u};
const juce::Colour TEXT_PLACEHOLDER{0xFF808080u};
const juce::Colour DEV_YELLOW{0xFFFFFF00u};
// The ramp entry is 0xDD000000; its name rounds 221 of 255 to 87%.
const juce::Colour DRAWER_BACKDROP = BlackAlpha::A87;
} // namespace TemplateConstantsV2::Onboarding

namespace TemplateConstantsV2::Onboarding::PathwayButton
{
// Per-file, never themed.
const juce::Colour HOVER_BG_START{0xFF2A1B4Au};
const juce::Colour HOVER_BG_END{0xFF1A0D2Eu};
const juce::Colour NORMAL_BG_START{0xFF1E1335u};
const juce::Colour NORMAL_BG_END{0xFF150A25u};
// The three pairs step up in brightness from idle to normal to hover: the start colours run
// 0x150A22, 0x1E1335, 0x2A1B4A. Keep that order when changing one, or the states stop reading as a
// progression.
const juce::Colour IDLE_BG_START{0xFF150A22u};
const juce::Colour IDLE_BG_END{0xFF0D0618u};
} // namespace TemplateConstantsV2::Onboarding::PathwayButton

namespace TemplateConstantsV2::Onboarding::Accordion
{
// Per-file, never themed.
const juce::Colour HEADER_GRAD_TOP = WhiteAlpha::A15;
// The white drops from alpha 0x25 (about 15%) at the top to 0x15 (about 8%) here, so the surface
// underneath largely sets the tone of the header.
const juce::Colour HEADER_GRAD_BOTTOM = WhiteAlpha::A08;
} // namespace TemplateConstantsV2::Onboarding::Accordion

namespace TemplateConstantsV2::Onboarding::ExplorerPanel
{
// Per-file, never themed.
const juce::Colour PANEL_BORDER{0xFF3A3A4Au};
// Stays 0xFF1A1A2E when the themed CorePalette::DARK_NAVY changes, unlike TYFlow::PANEL_BG, which
// is itself themed.
const juce::Colour PANEL_BG = TemplateConstantsV2Default::CorePalette::DARK_NAVY;
} // namespace TemplateConstantsV2::Onboarding::ExplorerPanel

namespace TemplateConstantsV2::Onboarding::AIChat
{
// Per-file, never themed.
const juce::Colour PANEL_BG{0xFF0A0510u};
const juce::Colour INPUT_BG{0xFF1A0D2Eu};
// Inside Onboarding, a plain AIChat:: means this namespace and not TemplateConstantsV2::AIChat.
// Both have an AI_BUBBLE_BG, 0xFF1E1335 here and 0xFF362558 there, so a wrong qualifier still
// compiles and gives the other colour.
const juce::Colour AI_BUBBLE_BG{0xFF1E1335u};
const juce::Colour INPUT_OUTLINE = WhiteAlpha::A25;
const juce::Colour PANEL_BORDER = WhiteAlpha::A19;
} // namespace TemplateConstantsV2::Onboarding::AIChat

namespace TemplateConstantsV2::TYDialog
{
// Per-file, never themed.
const juce::Colour WARNING_TEXT{0xFFFFAA00u};
const juce::Colour RADIAL_CENTER_ALT =
    TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x20);
const juce::Colour RADIAL_EDGE_ALT{0x00000000u};
const juce::Colour MULTILINE_BG =
    TemplateConstantsV2Default::CorePalette::DARK_PURPLE_PILL.withAlpha((juce::uint8) 0x66);
const juce::Colour OVERLAY_PRESSED_LIGHT = BlackAlpha::A10;
// TYFlow::BACKDROP and TYFlow::LOCKED_OVERLAY alias this 0x80000000, so a change here reaches them
// too, and this namespace has to stay above TYFlow.
const juce::Colour BACKDROP = BlackAlpha::A50;
const juce::Colour SUBTITLE_ACCENT = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA;
const juce::Colour LABEL_DISABLED = Text::PLACEHOLDER;
const juce::Colour TOOLTIP_BG = BlackAlpha::A81;
} // namespace TemplateConstantsV2::TYDialog

namespace TemplateConstantsV2::Onboarding::TYFlow
{
// Shared: rewritten by the theme manager's onboarding ramp.
extern juce::Colour PANEL_BG;
extern juce::Colour BORDER_GRAD_1;
extern juce::Colour BORDER_GRAD_2;
extern juce::Colour BORDER_GRAD_3;
// Only the outlines follow the theme. DISMISS_BG_NORMAL and DISMISS_BG_HOVER are fixed black at
// 20% and 33%, so they darken whatever themed surface they are painted on.
extern juce::Colour DISMISS_OUTLINE_HOVER;
extern juce::Colour DISMISS_OUTLINE_NORMAL;
extern juce::Colour INPUT_BG;
extern juce::Colour INPUT_TEXT;
extern juce::Colour INPUT_OUTLINE;
extern juce::Colour INPUT_OUTLINE_FOCUSED;
extern juce::Colour LOCKED_TEXT;
extern juce::Colour RESULT_HOVER_BG;
extern juce::Colour TABLE_ROW_ALT_1;
extern juce::Colour TABLE_ROW_ALT_2;
extern juce::Colour TABLE_ROW_SELECTED;
extern juce::Colour ALPHABET_BAR_TEXT;
extern juce::Colour CARD_GRADIENT_BORDER;
extern juce::Colour ICON_CIRCLE_OUTLINE;
extern juce::Colour AXIS_LABEL;
extern juce::Colour PLACEHOLDER_TEXT;
extern juce::Colour FORM_PLACEHOLDER;
extern juce::Colour FORM_FIELD_BG;
extern juce::Colour CIRCLE_BG;
extern juce::Colour BUTTON_BG;
extern juce::Colour TRACK_BG;
extern juce::Colour GRID_MARKER;
extern juce::Colour LEGEND_TEXT;
extern juce::Colour MARKER_WHITE;

// Per-file, never themed.
const juce::Colour GRID_LINE{0x4C555555u};
const juce::Colour RESPONSE_LINE = CorePalette::EAR_LEFT.withAlpha((juce::uint8) 0xE6);
// The same EAR_LEFT violet as RESPONSE_LINE, at 35% instead of 90% and falling to 10% in
// RESPONSE_FILL_BOTTOM; all three change hue together.
const juce::Colour RESPONSE_FILL_TOP = CorePalette::EAR_LEFT.withAlpha((juce::uint8) 0x59);
const juce::Colour RESPONSE_FILL_BOTTOM = CorePalette::EAR_LEFT.withAlpha((juce::uint8) 0x1A);
const juce::Colour INACTIVE_STROKE{0x4C9D00D9u};
const juce::Colour DEV_CONCLUDE_ORANGE{0xFFFF8C00u};
const juce::Colour EXPRESS_LABEL_ROSE{0xFFD4748Au};
const juce::Colour DISMISS_BG_NORMAL = BlackAlpha::A20;
// The qualifier is required: a bare EAR_LEFT on the right would name the constant being declared
// and initialise it from itself.
const juce::Colour EAR_LEFT = CorePalette::EAR_LEFT;
const juce::Colour EAR_RIGHT = CorePalette::EAR_RIGHT;
const juce::Colour DISMISS_BG_HOVER = BlackAlpha::A33;
const juce::Colour BACKDROP = TYDialog::BACKDROP;
const juce::Colour STATUS_PENDING{0xFFFFA500u};
const juce::Colour STATUS_COMPLETE{0xFF32CD32u};
const juce::Colour LOCKED_OVERLAY = TYDialog::BACKDROP;
// An alias would read a themed object during start-up, so the value is written out; it doesn't
// follow later edits of BRIGHT_PURPLE.
const juce::Colour LICENSE_LINK_PURPLE{0xFF9611FFu}; // GraphPalette::BRIGHT_PURPLE (default theme)
} // namespace TemplateConstantsV2::Onboarding::TYFlow

namespace TemplateConstantsV2::TYDataViz
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour BUTTON_TEXT_ON;
extern juce::Colour ICON_GRAD_END;
extern juce::Colour TABLE_BG;
extern juce::Colour TABLE_SEPARATOR;

// Per-file, never themed.
const juce::Colour POPUP_HIGHLIGHT_BG{0xFFA6DBFFu};
// Track 0x66, outline 0xA6 and thumb 0xF5 are all fixed, so the contrast between them is the same
// in light and dark themes.
const juce::Colour SLIDER_TRACK_GRAY{0xFF666666u};
const juce::Colour SLIDER_THUMB_FILL{0xFFF5F5F5u};
const juce::Colour SLIDER_THUMB_OUTLINE{0xFFA6A6A6u};
const juce::Colour SERVO_VALUE_WARM{0xFFCCBBAAu};
const juce::Colour REF_CURVE_TOP{0xFF610C7Cu};
const juce::Colour REF_CURVE_BOTTOM{0xFF2D0848u};
// Fixed while TABLE_BG is themed, so a new value has to work against both light and dark table
// backgrounds.
const juce::Colour TABLE_HEADER_LEFT{0xFF00AAFFu};
} // namespace TemplateConstantsV2::TYDataViz
