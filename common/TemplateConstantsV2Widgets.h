#pragma once

// Colour families of the widget kit and of the panels, dialogs, notices, overlays, browsers,
// player transport and phone-style screens built from it. Storage kinds as in
// TemplateConstantsV2Palette.h: themed colours are one object each and follow the theme manager's
// palette step; fixed colours are per-file copies that keep the default theme's values.

#include "common/TemplateConstantsV2Palette.h"

namespace TemplateConstantsV2::RoundedPanel
{
// Shared: rewritten by the palette step; the light-mode overrides also rewrite all but
// MOBILE_BACKING_ENABLED.
// Panels draw their mobile backing only while this is set; the theme manager sets it from
// the theme's sunlight-backing seed flag.
extern bool MOBILE_BACKING_ENABLED;
extern juce::Colour DEFAULT_BACKGROUND;
extern juce::Colour BG_GRADIENT_1;
extern juce::Colour BG_GRADIENT_2;
extern juce::Colour BORDER_GRADIENT_1;
extern juce::Colour BORDER_GRADIENT_2;
extern juce::Colour BORDER_GRADIENT_3;
extern juce::Colour BORDER_GRADIENT_4;
extern juce::Colour BACK_PANEL;
extern juce::Colour BACK_PANEL_RADIAL_1;
extern juce::Colour BACK_PANEL_RADIAL_2;
extern juce::Colour FILL_1;
extern juce::Colour FILL_2;
extern juce::Colour HERO_PNG_LIGHT_THEME_SUBTLE_FILL_1;
extern juce::Colour HERO_PNG_LIGHT_THEME_SUBTLE_FILL_2;
extern juce::Colour NESTED_CARD_FILL_1;
extern juce::Colour NESTED_CARD_FILL_2;
extern juce::Colour INSET_SECTION_FILL_1;
extern juce::Colour INSET_SECTION_FILL_2;
extern juce::Colour MOBILE_BACKING_BASE_FILL_1;
extern juce::Colour MOBILE_BACKING_BASE_FILL_2;
extern juce::Colour MOBILE_BACKING_BASE_BORDER;
extern juce::Colour MOBILE_BACKING_STACKED_FILL_1;
extern juce::Colour MOBILE_BACKING_STACKED_FILL_2;
extern juce::Colour MOBILE_BACKING_STACKED_BORDER;
extern juce::Colour MOBILE_BACKING_FILL;
extern juce::Colour MOBILE_BACKING_GLOW_1;
extern juce::Colour MOBILE_BACKING_GLOW_2;
extern juce::Colour MOBILE_BACKING_BORDER;

// Per-file, never themed.
const juce::Colour DEFAULT_BORDER{0xFF555555u};
} // namespace TemplateConstantsV2::RoundedPanel

namespace TemplateConstantsV2::FrostedGlass
{
// Per-file, never themed.
const juce::Colour FALLBACK_BG = TemplateConstantsV2Default::CorePalette::DARK_BG;
const juce::Colour TINT_DEFAULT = BlackAlpha::A40;
const juce::Colour BORDER_COLOR{0xFFFFFFFFu};
} // namespace TemplateConstantsV2::FrostedGlass

namespace TemplateConstantsV2::StylizedTable
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour DEFAULT_BG;
extern juce::Colour LIGHT_ACCENT;
extern juce::Colour DARK_ACCENT;
extern juce::Colour BORDER_START;
extern juce::Colour BORDER_END;
extern juce::Colour TEXT;
extern juce::Colour SCROLLBAR_THUMB;
} // namespace TemplateConstantsV2::StylizedTable

namespace TemplateConstantsV2::Button
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour DARK_FILL;
extern juce::Colour PINK_GRADIENT_1;
extern juce::Colour PINK_GRADIENT_2;
extern juce::Colour HOVER_FILL_1;
extern juce::Colour HOVER_FILL_2;
extern juce::Colour NESTED_HOVER_FILL_1;
extern juce::Colour NESTED_HOVER_FILL_2;
extern juce::Colour BORDER_NORMAL_1;
extern juce::Colour BORDER_NORMAL_2;
extern juce::Colour BORDER_ACTIVE_1;
extern juce::Colour BORDER_ACTIVE_2;
extern juce::Colour BORDER_HOVER_1;
extern juce::Colour BORDER_HOVER_2;
extern juce::Colour TEXT_NORMAL;
extern juce::Colour TEXT_PINK;
extern juce::Colour ICON_COLOR;
extern juce::Colour CIRCULAR_ACTIVE_1;
extern juce::Colour CIRCULAR_ACTIVE_2;
extern juce::Colour CIRCULAR_HOVER_1;
extern juce::Colour CIRCULAR_HOVER_2;
extern juce::Colour DARK_FILL_DIM;
extern juce::Colour GLASS_OFF_TEXT;
extern juce::Colour GLASS_HOVER_TEXT;
extern juce::Colour GLASS_ACTIVE_FILL_1;
extern juce::Colour GLASS_ACTIVE_FILL_2;
extern juce::Colour GLASS_ACTIVE_TEXT;

// Per-file, never themed.
const juce::Colour WHITE_CIRCLE_BORDER = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x59);
const juce::Colour PRESSED_OVERLAY{0x33000000u};
const juce::Colour HOVER_OVERLAY = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x1A);
const juce::Colour PRESSED_OVERLAY_WHITE = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x26);
const juce::Colour HOVER_OVERLAY_WHITE = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x14);
const juce::Colour GLASS_OFF_FILL =
    TemplateConstantsV2Default::CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 0xB2);
const juce::Colour GLASS_HOVER_FILL{0x14FFFFFFu};
const juce::Colour TRANSPARENT_BG{0x00000000u};
} // namespace TemplateConstantsV2::Button

namespace TemplateConstantsV2::Slider
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour TRACK_BACKGROUND;
extern juce::Colour BIPOLAR_CENTER_LINE;
extern juce::Colour BIPOLAR_NEGATIVE_FILL_1;
extern juce::Colour BIPOLAR_NEGATIVE_FILL_2;
extern juce::Colour VALUE_TEXT;
extern juce::Colour VALUE_BACKGROUND;
extern juce::Colour LABEL_COLOR;
extern juce::Colour BACKGROUND_COLOR;
extern juce::Colour EDITOR_TEXT;
extern juce::Colour EDITOR_BACKGROUND;
extern juce::Colour EDITOR_OUTLINE;
extern juce::Colour MINI_TRACK_BG;
extern juce::Colour MINI_FILL;
extern juce::Colour MINI_THUMB_INNER;

// Per-file, never themed.
const juce::Colour DEBUG_FILL{0x33FF0000u};
const juce::Colour MINI_BIPOLAR_TICK = TemplateConstantsV2Default::Text::HINT.withAlpha((juce::uint8) 0x66);
const juce::Colour TEXTBOX_DEBUG_TEXT{0xFFFFFF00u};
const juce::Colour TEXTBOX_DEBUG_BG{0xFFFF0000u};
} // namespace TemplateConstantsV2::Slider

namespace TemplateConstantsV2::RotaryKnob
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour ARC_FILL;
extern juce::Colour ARC_FILL_NEGATIVE;
extern juce::Colour TICK_MARKER;
extern juce::Colour VALUE_TEXT;
extern juce::Colour LABEL_TEXT;

// Per-file, never themed.
const juce::Colour ARC_TRACK = TemplateConstantsV2Default::CorePalette::TRACK_GRAY.withAlpha((juce::uint8) 0x4C);
const juce::Colour DEBUG_FILL{0x33808080u};
const juce::Colour VALUE_BACKGROUND{0x00000000u};
const juce::Colour VALUE_OUTLINE{0x00000000u};
const juce::Colour LABEL_BACKGROUND{0x00000000u};
} // namespace TemplateConstantsV2::RotaryKnob

namespace TemplateConstantsV2::Dropdown
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour POPUP_BG;
extern juce::Colour ITEM_BG;
extern juce::Colour ITEM_HIGHLIGHT;
extern juce::Colour SEPARATOR_DARK;
extern juce::Colour SEPARATOR_LIGHT;
extern juce::Colour TEXT;
extern juce::Colour TEXT_DISABLED_ALPHA;
extern juce::Colour ARROW;
extern juce::Colour COMBO_BG;
extern juce::Colour COMBO_OUTLINE;
extern juce::Colour COMBO_BUTTON;
extern juce::Colour POPUP_MENU_BG;
extern juce::Colour TRANSPARENT_FILL;
extern juce::Colour TRANSPARENT_OUTLINE;
extern juce::Colour LABEL_COLOR;
} // namespace TemplateConstantsV2::Dropdown

namespace TemplateConstantsV2::DialogOverlay
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour BACKGROUND;
extern juce::Colour BORDER_1;
extern juce::Colour BORDER_2;
extern juce::Colour BORDER_3;
extern juce::Colour RADIAL_CENTER;
extern juce::Colour RADIAL_EDGE;
extern juce::Colour PILL_FILL;
extern juce::Colour PILL_BORDER_1;
extern juce::Colour PILL_BORDER_2;
extern juce::Colour FIELD_BG;
extern juce::Colour FIELD_OUTLINE;
extern juce::Colour FIELD_FOCUSED;
extern juce::Colour PILL_FIELD_BG;
extern juce::Colour POPUP_BG;
extern juce::Colour COMBO_FILL;

// Per-file, never themed.
const juce::Colour POPUP_SEPARATOR = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x33);
const juce::Colour COMBO_HOVER_BORDER_1 =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9);
const juce::Colour COMBO_HOVER_BORDER_2 =
    TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0xD9);
const juce::Colour SEARCH_PLACEHOLDER = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x60);
const juce::Colour INPUT_PILL_BG =
    TemplateConstantsV2Default::CorePalette::DARK_PURPLE_PILL.withAlpha((juce::uint8) 0xCC);
const juce::Colour INPUT_PILL_OUTLINE = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x4C);
const juce::Colour INPUT_PLACEHOLDER = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x66);
const juce::Colour PILL_FIELD_OUTLINE = WhiteAlpha::A30;
const juce::Colour TITLE = TemplateConstantsV2Default::Text::PRIMARY;
const juce::Colour POPUP_HEADER_TEXT = Text::HEADER_GRAY;
const juce::Colour COMBO_ARROW = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
const juce::Colour COMBO_BORDER_1 = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE;
const juce::Colour COMBO_BORDER_2 = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
} // namespace TemplateConstantsV2::DialogOverlay

namespace TemplateConstantsV2::Auth
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour PILL_EDITOR_BG;
extern juce::Colour PILL_EDITOR_BG_ALPHA;
extern juce::Colour PILL_EDITOR_OUTLINE;
extern juce::Colour PILL_EDITOR_FOCUSED;

// Per-file, never themed.
const juce::Colour DIVIDER = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x26);
const juce::Colour DIVIDER_COMPACT = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x1F);
const juce::Colour POST_LOGIN_BG_CENTER{0xFF1A1028u};
const juce::Colour POST_LOGIN_BG_OUTER{0xFF05020Au};
const juce::Colour POST_LOGIN_BG_GLOW{0xFF2A0B41u};
const juce::Colour CLOSE_BTN_BG_HOVER = BlackAlpha::A33;
const juce::Colour CLOSE_BTN_BG = BlackAlpha::A20;
const juce::Colour CLOSE_BTN_BORDER_HOVER = TemplateConstantsV2Default::Text::PRIMARY;
const juce::Colour CLOSE_BTN_BORDER = WhiteAlpha::A33;
} // namespace TemplateConstantsV2::Auth

namespace TemplateConstantsV2::EssentialsNotice
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour SCRIM;
extern juce::Colour ACCENT;
} // namespace TemplateConstantsV2::EssentialsNotice

namespace TemplateConstantsV2::ColorPanel
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour SCROLLBAR_THUMB;
extern juce::Colour SCROLLBAR_TRACK;
extern juce::Colour SCROLLBAR_BG;
} // namespace TemplateConstantsV2::ColorPanel

namespace TemplateConstantsV2::DemoOverlay
{
// Per-file, never themed.
const juce::Colour BORDER_COLOUR{0xB2FFFFFFu};
const juce::Colour LABEL_BG{0xCC1A1A2Eu};
const juce::Colour BAR_BG{0xE01A1A2Eu};
const juce::Colour STOP_BTN_BG{0xFFC0392Bu};
const juce::Colour OVERLAY_COLOUR{0xFF000000u};
const juce::Colour LABEL_TEXT{0xFFFFFFFFu};
const juce::Colour BAR_BORDER{0xFFFFFFFFu};
const juce::Colour BUTTON_TEXT{0xFFFFFFFFu};
const juce::Colour PROGRESS_TRACK{0xFFFFFFFFu};
const juce::Colour ACCENT_PURPLE = TemplateConstantsV2Default::CorePalette::LEFT_CHANNEL;
const juce::Colour FROSTED_TINT = BlackAlpha::A33;
} // namespace TemplateConstantsV2::DemoOverlay

namespace TemplateConstantsV2::DemoSpeech
{
// Per-file, never themed.
const juce::Colour SPEECH_SHADOW{0xFF000000u};
} // namespace TemplateConstantsV2::DemoSpeech

namespace TemplateConstantsV2::DeviceOverlay
{
// Per-file, never themed.
const juce::Colour TOGGLE_TICK{0xFF4FC3F7u};
} // namespace TemplateConstantsV2::DeviceOverlay

namespace TemplateConstantsV2::Browser
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour SEARCH_BG;
extern juce::Colour SEARCH_OUTLINE;
extern juce::Colour SEARCH_FOCUSED_OUTLINE;
extern juce::Colour ROW_CATEGORY_BG;
extern juce::Colour ROW_CATEGORY_BORDER;
extern juce::Colour ROW_SELECTED;
extern juce::Colour ROW_EVEN;
extern juce::Colour ROW_ODD;
extern juce::Colour ROW_SELECTED_ALT;
extern juce::Colour ROW_EVEN_ALT;
extern juce::Colour ROW_ODD_ALT;
extern juce::Colour TEXT_PRODUCT;
extern juce::Colour TEXT_CATEGORY;
extern juce::Colour TEXT_PRESET;
extern juce::Colour TEXT_SOURCE_FACTORY;
extern juce::Colour TEXT_SOURCE_USER;

// Per-file, never themed.
const juce::Colour TABLE_BG{0x99000000u};
const juce::Colour TABLE_BORDER{0xFF650074u}; // GraphPalette::DARK_MAGENTA (default theme)
const juce::Colour SEPARATOR_LIGHT = Text::SEPARATOR_LIGHT;
const juce::Colour POPUP_BG = TemplateConstantsV2Default::CorePalette::DARK_PURPLE_BLACK;
const juce::Colour POPUP_HIGHLIGHT = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
const juce::Colour POPUP_BORDER_START = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE;
const juce::Colour POPUP_BORDER_END = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
const juce::Colour SEPARATOR_DARK = Text::SEPARATOR_DARK;
} // namespace TemplateConstantsV2::Browser

namespace TemplateConstantsV2::BrowserOverlay
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour OVERLAY_BACKGROUND;
extern juce::Colour PANEL_FILL;
extern juce::Colour TABLE_PANEL_BACKGROUND;
extern juce::Colour TABLE_PANEL_BORDER;
extern juce::Colour ROW_SELECTED;
extern juce::Colour ROW_EVEN;
extern juce::Colour ROW_ODD;
extern juce::Colour ROW_SELECTED_ALT;
extern juce::Colour ROW_EVEN_ALT;
extern juce::Colour ROW_ODD_ALT;
} // namespace TemplateConstantsV2::BrowserOverlay

namespace TemplateConstantsV2::AudioBrowser
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour PANEL_BG;
extern juce::Colour PANEL_BG_SOLID;
extern juce::Colour WHITE_12;
extern juce::Colour WHITE_15;
extern juce::Colour WHITE_19;
extern juce::Colour WHITE_25;
extern juce::Colour HOVER_OVERLAY;
extern juce::Colour ACCENT_GRADIENT_1;
extern juce::Colour ACCENT_GRADIENT_2;
} // namespace TemplateConstantsV2::AudioBrowser

namespace TemplateConstantsV2::SyncUI
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour PANEL_BG;
extern juce::Colour DARK_PURPLE;
extern juce::Colour PROGRESS_FILL;
extern juce::Colour ROW_ODD;
extern juce::Colour ROW_CATEGORY_HEADER;
extern juce::Colour SERVER_ACCENT;
extern juce::Colour PRODUCT_HEADER_TEXT;

// Per-file, never themed.
const juce::Colour SCROLLBAR_THUMB = TemplateConstantsV2Default::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x80);
const juce::Colour PANEL_BORDER = WhiteAlpha::A19;
const juce::Colour STATUS_SYNCED{0xFF008000u};
const juce::Colour STATUS_ABSENT{0xFF808080u};
const juce::Colour STATUS_LOCAL_ONLY{0xFFFFA500u};
const juce::Colour DETAILS_OUTLINE = WhiteAlpha::A12;
} // namespace TemplateConstantsV2::SyncUI

namespace TemplateConstantsV2::MacroUI
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour MENU_BG;
extern juce::Colour MENU_BG_ALT;
extern juce::Colour TITLE_EDITOR_BG;
extern juce::Colour TITLE_EDITOR_OUTLINE;
extern juce::Colour COMBO_BG;
extern juce::Colour COMBO_OUTLINE;

// Per-file, never themed.
const juce::Colour ROW_SELECTED{0xFF3A1A5Eu};
const juce::Colour SLOT_CYAN{0xFF15C3FFu};
const juce::Colour SLOT_ORANGE{0xFFFF7715u};
const juce::Colour SLOT_GREEN{0xFF15FF73u};
const juce::Colour SLOT_RED_PINK{0xFFFF1560u};
const juce::Colour SLOT_YELLOW{0xFFFFD515u};
const juce::Colour SLOT_INDIGO{0xFF7715FFu};
const juce::Colour SLOT_TEAL{0xFF15FFC3u};
const juce::Colour SLOT_PURPLE = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
const juce::Colour ENDPOINT_BLUE{0xFF3A7CEAu};   // GraphPalette::ENDPOINT_BLUE (default theme)
const juce::Colour INTERIOR_PURPLE{0xFF9932CCu}; // GraphPalette::DARK_ORCHID (default theme)
const juce::Colour SEPARATOR_DARK = Text::SEPARATOR_DARK;
const juce::Colour SEPARATOR_LIGHT = Text::SEPARATOR_LIGHT;
} // namespace TemplateConstantsV2::MacroUI

namespace TemplateConstantsV2::MacroVisualization
{
// Shared: rewritten by the theme manager's palette step.
extern juce::Colour PANEL_BORDER;
extern juce::Colour GLOW_PRIMARY;
extern juce::Colour GLOW_SECONDARY;
} // namespace TemplateConstantsV2::MacroVisualization

namespace TemplateConstantsV2::AudioPlayer
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour FROSTED_TINT;
extern juce::Colour NOW_PLAYING_TEXT_PRIMARY;
extern juce::Colour NOW_PLAYING_TEXT_SECONDARY;
extern juce::Colour NOW_PLAYING_THUMBNAIL_FILL;
extern juce::Colour NOW_PLAYING_THUMBNAIL_BORDER;
extern juce::Colour NOW_PLAYING_THUMBNAIL_ICON;
extern juce::Colour TRACK_PROGRESS_BACKGROUND;
extern juce::Colour TRACK_PROGRESS_FILL_1;
extern juce::Colour TRACK_PROGRESS_FILL_2;
} // namespace TemplateConstantsV2::AudioPlayer

// The transport keeps the default palette after a theme change, while AudioPlayer and Mobile follow
// it.
namespace TemplateConstantsV2::Transport
{
// Per-file, never themed.
const juce::Colour PANEL_BG{0xFF0A0114u};
const juce::Colour BTN_HIGHLIGHT = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x1A);
const juce::Colour BTN_PRESSED = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x33);
const juce::Colour SLIDER_TRACK = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x80);
const juce::Colour SLIDER_BG = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x30);
const juce::Colour SLIDER_TRACK_BG =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 0x30);
const juce::Colour SLIDER_TRACK_FILL =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 0x80);
const juce::Colour SLIDER_THUMB_HIGHLIGHT = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x33);
const juce::Colour HEADER_GRAD_1 = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x60);
const juce::Colour HEADER_GRAD_2 = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x30);
const juce::Colour RADIAL_CENTER =
    TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x40);
const juce::Colour RADIAL_EDGE = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x00);
const juce::Colour POSITION_MARKER =
    TemplateConstantsV2Default::CorePalette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 0xD9);
const juce::Colour SCROLLBAR_TRACK =
    TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x20);
const juce::Colour SCROLLBAR_BG{0x00000000u};
const juce::Colour COMPONENT_BG = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;
const juce::Colour THUMB_AREA_BG = TemplateConstantsV2Default::CorePalette::DARK_PURPLE_BLACK;
const juce::Colour ICON_SVG_SOURCE{0xFF000000u};
} // namespace TemplateConstantsV2::Transport

namespace TemplateConstantsV2::Mobile
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour TRANSPORT_ICON;
extern juce::Colour TRANSPORT_ICON_DIM;
extern juce::Colour TRANSPORT_BG_CIRCLE;
extern juce::Colour TRANSPORT_BG_LIGHT;
extern juce::Colour TRANSPORT_BG_FAINT;
extern juce::Colour REPEAT_ACTIVE_BG;
extern juce::Colour REPEAT_ACTIVE_FILL;
extern juce::Colour REPEAT_ACTIVE_FILL_BRIGHT;
} // namespace TemplateConstantsV2::Mobile

namespace TemplateConstantsV2::MobileUI
{
// Shared: rewritten by the palette step and by the light-mode overrides.
extern juce::Colour POPUP_BG;
extern juce::Colour POPUP_BG_SOLID;
extern juce::Colour POPUP_ITEM_BG;
extern juce::Colour POPUP_ITEM_BG_95;
extern juce::Colour OVERLAY_DIM;
extern juce::Colour OVERLAY_BACKDROP;
extern juce::Colour TEXT_LIGHT_GRAY;
extern juce::Colour TEXT_WHITE_70;
extern juce::Colour TEXT_WHITE_60;
extern juce::Colour TEXT_WHITE_50;
extern juce::Colour TEXT_WHITE_45;
extern juce::Colour TEXT_WHITE_40;
extern juce::Colour TEXT_WHITE_30;
extern juce::Colour TEXT_WHITE_15;
extern juce::Colour TEXT_WHITE_10;
extern juce::Colour TEXT_WHITE_08;
extern juce::Colour SUBTLE_OVERLAY;
extern juce::Colour SUB_CARD_FILL;
extern juce::Colour SUB_CARD_BORDER;
extern juce::Colour MATRIX_PANEL_BG;
extern juce::Colour STEPPER_BUTTON_PRESS_FILL;
extern juce::Colour STEPPER_BUTTON_HOVER_FILL;
extern juce::Colour STEPPER_BUTTON_BORDER;
extern juce::Colour STEPPER_BUTTON_BORDER_ACTIVE;
extern juce::Colour STEPPER_BUTTON_SUNLIGHT_BORDER;
extern juce::Colour STEPPER_BUTTON_SUNLIGHT_BORDER_ACTIVE;
extern juce::Colour DEVICE_CARD_SURFACE_WASH;
extern juce::Colour DEVICE_CARD_OVERLAY;
extern juce::Colour DEVICE_ACCENT_PINK_FAINT;
extern juce::Colour PINK_GRAD_1;
extern juce::Colour PINK_GRAD_2;
extern juce::Colour GLOW_PURPLE_MAGENTA;
extern juce::Colour GLOW_LEFT_CHANNEL;

// Per-file, never themed.
const juce::Colour TAB_BAR_BG_TOP{0xFF1A0B2Eu};
const juce::Colour TAB_BAR_BG_BOTTOM{0xFF0D0518u};
const juce::Colour VOLUME_TRACK_GRAY{0x4C999999u};
const juce::Colour CONFIRM_FLASH = TemplateConstantsV2Default::Text::PRIMARY.withAlpha((juce::uint8) 0x59);
const juce::Colour DEVICE_SUCCESS_GREEN{0xFF4CAF50u}; // Status::AUTH_OK (default theme)
} // namespace TemplateConstantsV2::MobileUI
