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
    inline bool MOBILE_BACKING_ENABLED = false;
    inline juce::Colour DEFAULT_BACKGROUND                 = CorePalette::DARK_BG;
    inline juce::Colour BG_GRADIENT_1                      = MasterTint::BACKGROUND_COLOR_1.withAlpha ((juce::uint8) 0x57);
    inline juce::Colour BG_GRADIENT_2                      = MasterTint::BACKGROUND_COLOR_2.withAlpha ((juce::uint8) 0x7A);
    inline juce::Colour BORDER_GRADIENT_1                  = MasterTint::BORDER_ACCENT_1.withAlpha ((juce::uint8) 0x85);
    inline juce::Colour BORDER_GRADIENT_2                  { 0x99DCDCDCu }; // MasterTint::BORDER_NEUTRAL_1 at alpha 0x99
    inline juce::Colour BORDER_GRADIENT_3                  { 0xB2747474u }; // MasterTint::BORDER_NEUTRAL_2 at alpha 0xB2
    inline juce::Colour BORDER_GRADIENT_4                  = MasterTint::BORDER_ACCENT_2.withAlpha ((juce::uint8) 0xF5);
    inline juce::Colour BACK_PANEL                         = CorePalette::DARK_BG;
    inline juce::Colour BACK_PANEL_RADIAL_1                = CorePalette::DARK_BG_RAISED;
    inline juce::Colour BACK_PANEL_RADIAL_2                = CorePalette::DARK_BG;
    inline juce::Colour FILL_1                             = CorePalette::DARK_BG_RAISED;
    inline juce::Colour FILL_2                             = CorePalette::DARK_BG;
    inline juce::Colour HERO_PNG_LIGHT_THEME_SUBTLE_FILL_1 = BG_GRADIENT_1;
    inline juce::Colour HERO_PNG_LIGHT_THEME_SUBTLE_FILL_2 = BG_GRADIENT_2;
    inline juce::Colour NESTED_CARD_FILL_1                 { 0xFF1A1A1Au };
    inline juce::Colour NESTED_CARD_FILL_2                 { 0xFF0A0A0Au };
    inline juce::Colour INSET_SECTION_FILL_1               { 0x14FFFFFFu };
    inline juce::Colour INSET_SECTION_FILL_2               { 0x0DFFFFFFu };
    inline juce::Colour MOBILE_BACKING_BASE_FILL_1         = BG_GRADIENT_1.withAlpha ((juce::uint8) 0xAD);
    inline juce::Colour MOBILE_BACKING_BASE_FILL_2         = BG_GRADIENT_2.withAlpha ((juce::uint8) 0xAD);
    inline juce::Colour MOBILE_BACKING_BASE_BORDER         { 0x57FFFFFFu };
    inline juce::Colour MOBILE_BACKING_STACKED_FILL_1      = BG_GRADIENT_1.withAlpha ((juce::uint8) 0xB8);
    inline juce::Colour MOBILE_BACKING_STACKED_FILL_2      = BG_GRADIENT_2.withAlpha ((juce::uint8) 0xB8);
    inline juce::Colour MOBILE_BACKING_STACKED_BORDER      { 0x7AFFFFFFu };
    inline juce::Colour MOBILE_BACKING_FILL                = MOBILE_BACKING_BASE_FILL_1;
    inline juce::Colour MOBILE_BACKING_GLOW_1              = MOBILE_BACKING_BASE_FILL_1;
    inline juce::Colour MOBILE_BACKING_GLOW_2              = MOBILE_BACKING_BASE_FILL_2;
    inline juce::Colour MOBILE_BACKING_BORDER              = MOBILE_BACKING_BASE_BORDER;

    // Per-file, never themed.
    const juce::Colour DEFAULT_BORDER { 0xFF555555u };
} // namespace TemplateConstantsV2::RoundedPanel

namespace TemplateConstantsV2::FrostedGlass
{
    // Per-file, never themed.
    const juce::Colour FALLBACK_BG  = TemplateConstantsV2Default::CorePalette::DARK_BG;
    const juce::Colour TINT_DEFAULT = BlackAlpha::A40;
    const juce::Colour BORDER_COLOR { 0xFFFFFFFFu };
} // namespace TemplateConstantsV2::FrostedGlass

namespace TemplateConstantsV2::StylizedTable
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour DEFAULT_BG      { 0x1A0C0213u };
    inline juce::Colour LIGHT_ACCENT    { 0xB3C315FFu };
    inline juce::Colour DARK_ACCENT     { 0x4DC315FFu };
    inline juce::Colour BORDER_START    { 0xFF511CE3u };
    inline juce::Colour BORDER_END      { 0xFFC315FFu };
    inline juce::Colour TEXT            { 0xFFFFFFFFu };
    inline juce::Colour SCROLLBAR_THUMB { 0xFFC315FFu };
} // namespace TemplateConstantsV2::StylizedTable

namespace TemplateConstantsV2::Button
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour DARK_FILL           = CorePalette::DARK_PURPLE_BLACK;
    inline juce::Colour PINK_GRADIENT_1     = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xD9);
    inline juce::Colour PINK_GRADIENT_2     = CorePalette::ACCENT_PINK_BRIGHT.withAlpha ((juce::uint8) 0xBF);
    inline juce::Colour HOVER_FILL_1        = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xBF);
    inline juce::Colour HOVER_FILL_2        = CorePalette::ACCENT_PINK_BRIGHT.withAlpha ((juce::uint8) 0xA6);
    inline juce::Colour NESTED_HOVER_FILL_1 = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0x80);
    inline juce::Colour NESTED_HOVER_FILL_2 = CorePalette::ACCENT_PINK_BRIGHT.withAlpha ((juce::uint8) 0x66);
    inline juce::Colour BORDER_NORMAL_1     = CorePalette::ACCENT_PURPLE;
    inline juce::Colour BORDER_NORMAL_2     = CorePalette::ACCENT_PINK;
    inline juce::Colour BORDER_ACTIVE_1     = CorePalette::PURPLE_MEDIUM;
    inline juce::Colour BORDER_ACTIVE_2     = CorePalette::PURPLE_VARIANT;
    inline juce::Colour BORDER_HOVER_1      = CorePalette::HOVER_PURPLE;
    inline juce::Colour BORDER_HOVER_2      = CorePalette::HOVER_PINK;
    inline juce::Colour TEXT_NORMAL         = Text::PRIMARY;
    inline juce::Colour TEXT_PINK           = CorePalette::ACCENT_PINK;
    inline juce::Colour ICON_COLOR          = Text::PRIMARY;
    inline juce::Colour CIRCULAR_ACTIVE_1   = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xE6);
    inline juce::Colour CIRCULAR_ACTIVE_2   = CorePalette::ACCENT_PINK_WARM.withAlpha ((juce::uint8) 0xE6);
    inline juce::Colour CIRCULAR_HOVER_1    = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0x66);
    inline juce::Colour CIRCULAR_HOVER_2    = CorePalette::ACCENT_PINK_WARM.withAlpha ((juce::uint8) 0x66);
    inline juce::Colour DARK_FILL_DIM       = CorePalette::DARK_PURPLE_BLACK.withAlpha ((juce::uint8) 0xCC);
    inline juce::Colour GLASS_OFF_TEXT      { 0xD9FFFFFFu };
    inline juce::Colour GLASS_HOVER_TEXT    { 0xFFFFFFFFu };
    inline juce::Colour GLASS_ACTIVE_FILL_1 = CorePalette::WAVEFORM_PINK.withAlpha ((juce::uint8) 0x80);
    inline juce::Colour GLASS_ACTIVE_FILL_2 = CorePalette::WAVEFORM_PURPLE.withAlpha ((juce::uint8) 0x80);
    inline juce::Colour GLASS_ACTIVE_TEXT   { 0xFFFFFFFFu };

    // Per-file, never themed.
    const juce::Colour WHITE_CIRCLE_BORDER   = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x59);
    const juce::Colour PRESSED_OVERLAY       { 0x33000000u };
    const juce::Colour HOVER_OVERLAY         = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x1A);
    const juce::Colour PRESSED_OVERLAY_WHITE = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x26);
    const juce::Colour HOVER_OVERLAY_WHITE   = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x14);
    const juce::Colour GLASS_OFF_FILL        = TemplateConstantsV2Default::CorePalette::DARK_PURPLE_BLACK.withAlpha ((juce::uint8) 0xB2);
    const juce::Colour GLASS_HOVER_FILL      { 0x14FFFFFFu };
    const juce::Colour TRANSPARENT_BG        { 0x00000000u };
} // namespace TemplateConstantsV2::Button

namespace TemplateConstantsV2::Slider
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour TRACK_BACKGROUND        = CorePalette::TRACK_GRAY.withAlpha ((juce::uint8) 0x4C);
    inline juce::Colour BIPOLAR_CENTER_LINE     { 0x66FFFFFFu };
    inline juce::Colour BIPOLAR_NEGATIVE_FILL_1 = CorePalette::LEFT_CHANNEL.withAlpha ((juce::uint8) 0xD9);
    inline juce::Colour BIPOLAR_NEGATIVE_FILL_2 = CorePalette::LEFT_CHANNEL.withAlpha ((juce::uint8) 0x8C);
    inline juce::Colour VALUE_TEXT              { 0xFFFFFFFFu };
    inline juce::Colour VALUE_BACKGROUND        { 0x00000000u };
    inline juce::Colour LABEL_COLOR             { 0xFFE0E0E0u };
    inline juce::Colour BACKGROUND_COLOR        { 0xFF1A1A1Au };
    inline juce::Colour EDITOR_TEXT             { 0xFFFFFFFFu };
    inline juce::Colour EDITOR_BACKGROUND       { 0x00000000u };
    inline juce::Colour EDITOR_OUTLINE          { 0x00000000u };
    inline juce::Colour MINI_TRACK_BG           = CorePalette::DARK_ELEMENT;
    inline juce::Colour MINI_FILL               = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xB2);
    inline juce::Colour MINI_THUMB_INNER        = CorePalette::ACCENT_PINK;

    // Per-file, never themed.
    const juce::Colour DEBUG_FILL         { 0x33FF0000u };
    const juce::Colour MINI_BIPOLAR_TICK  = TemplateConstantsV2Default::Text::HINT.withAlpha ((juce::uint8) 0x66);
    const juce::Colour TEXTBOX_DEBUG_TEXT { 0xFFFFFF00u };
    const juce::Colour TEXTBOX_DEBUG_BG   { 0xFFFF0000u };
} // namespace TemplateConstantsV2::Slider

namespace TemplateConstantsV2::RotaryKnob
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour ARC_FILL          = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xD9);
    inline juce::Colour ARC_FILL_NEGATIVE = CorePalette::LEFT_CHANNEL.withAlpha ((juce::uint8) 0xD9);
    inline juce::Colour TICK_MARKER       = CorePalette::NEAR_BLACK;
    inline juce::Colour VALUE_TEXT        = Text::PRIMARY;
    inline juce::Colour LABEL_TEXT        = Text::PRIMARY;

    // Per-file, never themed.
    const juce::Colour ARC_TRACK        = TemplateConstantsV2Default::CorePalette::TRACK_GRAY.withAlpha ((juce::uint8) 0x4C);
    const juce::Colour DEBUG_FILL       { 0x33808080u };
    const juce::Colour VALUE_BACKGROUND { 0x00000000u };
    const juce::Colour VALUE_OUTLINE    { 0x00000000u };
    const juce::Colour LABEL_BACKGROUND { 0x00000000u };
} // namespace TemplateConstantsV2::RotaryKnob

namespace TemplateConstantsV2::Dropdown
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour POPUP_BG            = CorePalette::NEAR_BLACK;
    inline juce::Colour ITEM_BG             = CorePalette::NEAR_BLACK.withAlpha ((juce::uint8) 0x8C);
    inline juce::Colour ITEM_HIGHLIGHT      = CorePalette::ACCENT_PINK;
    inline juce::Colour SEPARATOR_DARK      { 0x33000000u }; // Text::SEPARATOR_DARK
    inline juce::Colour SEPARATOR_LIGHT     { 0x66FFFFFFu }; // Text::SEPARATOR_LIGHT
    inline juce::Colour TEXT                = Text::PRIMARY;
    inline juce::Colour TEXT_DISABLED_ALPHA { 0x80FFFFFFu }; // Text::DISABLED
    inline juce::Colour ARROW               = Text::PRIMARY;
    inline juce::Colour COMBO_BG            { 0x00000000u }; // Text::COMBOBOX_BACKGROUND
    inline juce::Colour COMBO_OUTLINE       { 0x00000000u }; // Text::COMBOBOX_BACKGROUND
    inline juce::Colour COMBO_BUTTON        { 0x00000000u }; // Text::COMBOBOX_BACKGROUND
    inline juce::Colour POPUP_MENU_BG       { 0xFF1E2B45u };
    inline juce::Colour TRANSPARENT_FILL    = CorePalette::DARK_PURPLE_PILL.withAlpha ((juce::uint8) 0x66);
    inline juce::Colour TRANSPARENT_OUTLINE = Text::PRIMARY.withAlpha ((juce::uint8) 0x4C);
    inline juce::Colour LABEL_COLOR         = Text::LABEL;
} // namespace TemplateConstantsV2::Dropdown

namespace TemplateConstantsV2::DialogOverlay
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour BACKGROUND    { 0xFF000000u };
    inline juce::Colour BORDER_1      = CorePalette::ACCENT_PURPLE;
    inline juce::Colour BORDER_2      = CorePalette::PURPLE_MAGENTA;
    inline juce::Colour BORDER_3      = CorePalette::ACCENT_PINK_LIGHT;
    inline juce::Colour RADIAL_CENTER = CorePalette::PURPLE_MAGENTA.withAlpha ((juce::uint8) 0x30);
    inline juce::Colour RADIAL_EDGE   = CorePalette::PURPLE_MAGENTA.withAlpha ((juce::uint8) 0x00);
    inline juce::Colour PILL_FILL     = CorePalette::DARK_PURPLE_BLACK;
    inline juce::Colour PILL_BORDER_1 = CorePalette::ACCENT_PURPLE;
    inline juce::Colour PILL_BORDER_2 = CorePalette::ACCENT_PINK_LIGHT;
    inline juce::Colour FIELD_BG      = CorePalette::DARK_BG_RAISED;
    inline juce::Colour FIELD_OUTLINE = CorePalette::ACCENT_PURPLE;
    inline juce::Colour FIELD_FOCUSED = CorePalette::ACCENT_PINK_LIGHT;
    inline juce::Colour PILL_FIELD_BG = CorePalette::DARK_PURPLE_PILL;
    inline juce::Colour POPUP_BG      = CorePalette::NEAR_BLACK;
    inline juce::Colour COMBO_FILL    = CorePalette::DARK_PURPLE_BLACK;

    // Per-file, never themed.
    const juce::Colour POPUP_SEPARATOR      = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x33);
    const juce::Colour COMBO_HOVER_BORDER_1 = TemplateConstantsV2Default::CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xD9);
    const juce::Colour COMBO_HOVER_BORDER_2 = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha ((juce::uint8) 0xD9);
    const juce::Colour SEARCH_PLACEHOLDER   = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x60);
    const juce::Colour INPUT_PILL_BG        = TemplateConstantsV2Default::CorePalette::DARK_PURPLE_PILL.withAlpha ((juce::uint8) 0xCC);
    const juce::Colour INPUT_PILL_OUTLINE   = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x4C);
    const juce::Colour INPUT_PLACEHOLDER    = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x66);
    const juce::Colour PILL_FIELD_OUTLINE   = WhiteAlpha::A30;
    const juce::Colour TITLE                = TemplateConstantsV2Default::Text::PRIMARY;
    const juce::Colour POPUP_HEADER_TEXT    = Text::HEADER_GRAY;
    const juce::Colour COMBO_ARROW          = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
    const juce::Colour COMBO_BORDER_1       = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE;
    const juce::Colour COMBO_BORDER_2       = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
} // namespace TemplateConstantsV2::DialogOverlay

namespace TemplateConstantsV2::Auth
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour PILL_EDITOR_BG       = CorePalette::DARK_PURPLE_PILL;
    inline juce::Colour PILL_EDITOR_BG_ALPHA = CorePalette::DARK_PURPLE_PILL.withAlpha ((juce::uint8) 0xCC);
    inline juce::Colour PILL_EDITOR_OUTLINE  = Text::PRIMARY.withAlpha ((juce::uint8) 0xB2);
    inline juce::Colour PILL_EDITOR_FOCUSED  = Text::PRIMARY.withAlpha ((juce::uint8) 0xF2);

    // Per-file, never themed.
    const juce::Colour DIVIDER                = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x26);
    const juce::Colour DIVIDER_COMPACT        = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x1F);
    const juce::Colour POST_LOGIN_BG_CENTER   { 0xFF1A1028u };
    const juce::Colour POST_LOGIN_BG_OUTER    { 0xFF05020Au };
    const juce::Colour POST_LOGIN_BG_GLOW     { 0xFF2A0B41u };
    const juce::Colour CLOSE_BTN_BG_HOVER     = BlackAlpha::A33;
    const juce::Colour CLOSE_BTN_BG           = BlackAlpha::A20;
    const juce::Colour CLOSE_BTN_BORDER_HOVER = TemplateConstantsV2Default::Text::PRIMARY;
    const juce::Colour CLOSE_BTN_BORDER       = WhiteAlpha::A33;
} // namespace TemplateConstantsV2::Auth

namespace TemplateConstantsV2::EssentialsNotice
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour SCRIM  { 0x73000000u };
    inline juce::Colour ACCENT { 0xFFC315FFu };
} // namespace TemplateConstantsV2::EssentialsNotice

namespace TemplateConstantsV2::ColorPanel
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour SCROLLBAR_THUMB = CorePalette::ACCENT_PINK;
    inline juce::Colour SCROLLBAR_TRACK = Text::PRIMARY.withAlpha ((juce::uint8) 0x14);
    inline juce::Colour SCROLLBAR_BG    { 0x00000000u };
} // namespace TemplateConstantsV2::ColorPanel

namespace TemplateConstantsV2::DemoOverlay
{
    // Per-file, never themed.
    const juce::Colour BORDER_COLOUR  { 0xB2FFFFFFu };
    const juce::Colour LABEL_BG       { 0xCC1A1A2Eu };
    const juce::Colour BAR_BG         { 0xE01A1A2Eu };
    const juce::Colour STOP_BTN_BG    { 0xFFE74C3Cu };
    const juce::Colour OVERLAY_COLOUR { 0xFF000000u };
    const juce::Colour LABEL_TEXT     { 0xFFFFFFFFu };
    const juce::Colour BAR_BORDER     { 0xFFFFFFFFu };
    const juce::Colour BUTTON_TEXT    { 0xFFFFFFFFu };
    const juce::Colour PROGRESS_TRACK { 0xFFFFFFFFu };
    const juce::Colour ACCENT_PURPLE  = TemplateConstantsV2Default::CorePalette::LEFT_CHANNEL;
    const juce::Colour FROSTED_TINT   = BlackAlpha::A33;
} // namespace TemplateConstantsV2::DemoOverlay

namespace TemplateConstantsV2::DemoSpeech
{
    // Per-file, never themed.
    const juce::Colour SPEECH_SHADOW { 0xFF000000u };
} // namespace TemplateConstantsV2::DemoSpeech

namespace TemplateConstantsV2::DeviceOverlay
{
    // Per-file, never themed.
    const juce::Colour TOGGLE_TICK { 0xFF4FC3F7u };
} // namespace TemplateConstantsV2::DeviceOverlay

namespace TemplateConstantsV2::Browser
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour SEARCH_BG              { 0xFF1E1E1Eu };
    inline juce::Colour SEARCH_OUTLINE         { 0xFF4E198Eu };
    inline juce::Colour SEARCH_FOCUSED_OUTLINE { 0xBFC315FFu };
    inline juce::Colour ROW_CATEGORY_BG        { 0xFF2A1A3Au };
    inline juce::Colour ROW_CATEGORY_BORDER    { 0xFF4A3A6Au };
    inline juce::Colour ROW_SELECTED           { 0xFF6A4A8Au };
    inline juce::Colour ROW_EVEN               { 0xFF1A0A2Au };
    inline juce::Colour ROW_ODD                { 0xFF2A1A3Au };
    inline juce::Colour ROW_SELECTED_ALT       { 0x804E198Eu };
    inline juce::Colour ROW_EVEN_ALT           { 0x33000000u };
    inline juce::Colour ROW_ODD_ALT            { 0x66000000u };
    inline juce::Colour TEXT_PRODUCT           { 0xFFC315FFu };
    inline juce::Colour TEXT_CATEGORY          { 0xFFAA88DDu };
    inline juce::Colour TEXT_PRESET            { 0xFFEEEEFFu };
    inline juce::Colour TEXT_SOURCE_FACTORY    { 0xFFAA88DDu };
    inline juce::Colour TEXT_SOURCE_USER       { 0xFF88DDAAu };

    // Per-file, never themed.
    const juce::Colour TABLE_BG           { 0x99000000u };
    const juce::Colour TABLE_BORDER       { 0xFF650074u }; // GraphPalette::DARK_MAGENTA (default theme)
    const juce::Colour SEPARATOR_LIGHT    = Text::SEPARATOR_LIGHT;
    const juce::Colour POPUP_BG           = TemplateConstantsV2Default::CorePalette::DARK_PURPLE_BLACK;
    const juce::Colour POPUP_HIGHLIGHT    = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
    const juce::Colour POPUP_BORDER_START = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE;
    const juce::Colour POPUP_BORDER_END   = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
    const juce::Colour SEPARATOR_DARK     = Text::SEPARATOR_DARK;
} // namespace TemplateConstantsV2::Browser

namespace TemplateConstantsV2::BrowserOverlay
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour OVERLAY_BACKGROUND     { 0x40000000u };
    inline juce::Colour PANEL_FILL             { 0xFF0C0213u };
    inline juce::Colour TABLE_PANEL_BACKGROUND { 0x99000000u };
    inline juce::Colour TABLE_PANEL_BORDER     { 0xFF650074u };
    inline juce::Colour ROW_SELECTED           { 0xFF6A4A8Au };
    inline juce::Colour ROW_EVEN               { 0xFF1A0A2Au };
    inline juce::Colour ROW_ODD                { 0xFF2A1A3Au };
    inline juce::Colour ROW_SELECTED_ALT       { 0x804E198Eu };
    inline juce::Colour ROW_EVEN_ALT           { 0x33000000u };
    inline juce::Colour ROW_ODD_ALT            { 0x66000000u };
} // namespace TemplateConstantsV2::BrowserOverlay

namespace TemplateConstantsV2::AudioBrowser
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour PANEL_BG          { 0xE00A0A0Au };
    inline juce::Colour PANEL_BG_SOLID    { 0xFF0D0815u };
    inline juce::Colour WHITE_12          { 0x20FFFFFFu }; // WhiteAlpha::A12
    inline juce::Colour WHITE_15          { 0x25FFFFFFu }; // WhiteAlpha::A15
    inline juce::Colour WHITE_19          { 0x30FFFFFFu }; // WhiteAlpha::A19
    inline juce::Colour WHITE_25          { 0x40FFFFFFu }; // WhiteAlpha::A25
    inline juce::Colour HOVER_OVERLAY     { 0x90000000u }; // BlackAlpha::A56
    inline juce::Colour ACCENT_GRADIENT_1 = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xD9);
    inline juce::Colour ACCENT_GRADIENT_2 { 0xBFE519FFu };
} // namespace TemplateConstantsV2::AudioBrowser

namespace TemplateConstantsV2::SyncUI
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour PANEL_BG            { 0xFF0D0815u };
    inline juce::Colour DARK_PURPLE         { 0xFF1A0D2Eu };
    inline juce::Colour PROGRESS_FILL       { 0xD9C315FFu };
    inline juce::Colour ROW_ODD             { 0x08FFFFFFu };
    inline juce::Colour ROW_CATEGORY_HEADER { 0xFF150A24u };
    inline juce::Colour SERVER_ACCENT       { 0xFFC315FFu };
    inline juce::Colour PRODUCT_HEADER_TEXT { 0xD9C315FFu };

    // Per-file, never themed.
    const juce::Colour SCROLLBAR_THUMB   = TemplateConstantsV2Default::CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0x80);
    const juce::Colour PANEL_BORDER      = WhiteAlpha::A19;
    const juce::Colour STATUS_SYNCED     { 0xFF008000u };
    const juce::Colour STATUS_ABSENT     { 0xFF808080u };
    const juce::Colour STATUS_LOCAL_ONLY { 0xFFFFA500u };
    const juce::Colour DETAILS_OUTLINE   = WhiteAlpha::A12;
} // namespace TemplateConstantsV2::SyncUI

namespace TemplateConstantsV2::MacroUI
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour MENU_BG              { 0xFF060010u };
    inline juce::Colour MENU_BG_ALT          { 0xFF0A0015u };
    inline juce::Colour TITLE_EDITOR_BG      { 0xCC241031u };
    inline juce::Colour TITLE_EDITOR_OUTLINE { 0x4DFFFFFFu };
    inline juce::Colour COMBO_BG             { 0xFF1A0A2Eu };
    inline juce::Colour COMBO_OUTLINE        { 0xFF511CE3u };

    // Per-file, never themed.
    const juce::Colour ROW_SELECTED    { 0xFF3A1A5Eu };
    const juce::Colour SLOT_CYAN       { 0xFF15C3FFu };
    const juce::Colour SLOT_ORANGE     { 0xFFFF7715u };
    const juce::Colour SLOT_GREEN      { 0xFF15FF73u };
    const juce::Colour SLOT_RED_PINK   { 0xFFFF1560u };
    const juce::Colour SLOT_YELLOW     { 0xFFFFD515u };
    const juce::Colour SLOT_INDIGO     { 0xFF7715FFu };
    const juce::Colour SLOT_TEAL       { 0xFF15FFC3u };
    const juce::Colour SLOT_PURPLE     = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
    const juce::Colour ENDPOINT_BLUE   { 0xFF3A7CEAu }; // GraphPalette::ENDPOINT_BLUE (default theme)
    const juce::Colour INTERIOR_PURPLE { 0xFF9932CCu }; // GraphPalette::DARK_ORCHID (default theme)
    const juce::Colour SEPARATOR_DARK  = Text::SEPARATOR_DARK;
    const juce::Colour SEPARATOR_LIGHT = Text::SEPARATOR_LIGHT;
} // namespace TemplateConstantsV2::MacroUI

namespace TemplateConstantsV2::MacroVisualization
{
    // Shared: rewritten by the theme manager's palette step.
    inline juce::Colour PANEL_BORDER   { 0xFF2A2A44u };
    inline juce::Colour GLOW_PRIMARY   { 0xFFAA14F0u };
    inline juce::Colour GLOW_SECONDARY { 0xFF5518FFu };
} // namespace TemplateConstantsV2::MacroVisualization

namespace TemplateConstantsV2::AudioPlayer
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour FROSTED_TINT                 { 0x44000000u };
    inline juce::Colour NOW_PLAYING_TEXT_PRIMARY     { 0xF2FFFFFFu };
    inline juce::Colour NOW_PLAYING_TEXT_SECONDARY   { 0xA6FFFFFFu };
    inline juce::Colour NOW_PLAYING_THUMBNAIL_FILL   { 0x20FFFFFFu };
    inline juce::Colour NOW_PLAYING_THUMBNAIL_BORDER { 0x60FFFFFFu };
    inline juce::Colour NOW_PLAYING_THUMBNAIL_ICON   { 0x80FFFFFFu };
    inline juce::Colour TRACK_PROGRESS_BACKGROUND    { 0x30FFFFFFu };
    inline juce::Colour TRACK_PROGRESS_FILL_1        { 0xD9C315FFu };
    inline juce::Colour TRACK_PROGRESS_FILL_2        { 0xBFE519FFu };
} // namespace TemplateConstantsV2::AudioPlayer

// The transport keeps the default palette after a theme change, while AudioPlayer and Mobile follow
// it.
namespace TemplateConstantsV2::Transport
{
    // Per-file, never themed.
    const juce::Colour PANEL_BG               { 0xFF0A0114u };
    const juce::Colour BTN_HIGHLIGHT          = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x1A);
    const juce::Colour BTN_PRESSED            = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x33);
    const juce::Colour SLIDER_TRACK           = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha ((juce::uint8) 0x80);
    const juce::Colour SLIDER_BG              = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha ((juce::uint8) 0x30);
    const juce::Colour SLIDER_TRACK_BG        = TemplateConstantsV2Default::CorePalette::ACCENT_PINK_LIGHT.withAlpha ((juce::uint8) 0x30);
    const juce::Colour SLIDER_TRACK_FILL      = TemplateConstantsV2Default::CorePalette::ACCENT_PINK_LIGHT.withAlpha ((juce::uint8) 0x80);
    const juce::Colour SLIDER_THUMB_HIGHLIGHT = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x33);
    const juce::Colour HEADER_GRAD_1          = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha ((juce::uint8) 0x60);
    const juce::Colour HEADER_GRAD_2          = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE.withAlpha ((juce::uint8) 0x30);
    const juce::Colour RADIAL_CENTER          = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha ((juce::uint8) 0x40);
    const juce::Colour RADIAL_EDGE            = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha ((juce::uint8) 0x00);
    const juce::Colour POSITION_MARKER        = TemplateConstantsV2Default::CorePalette::ACCENT_PINK_LIGHT.withAlpha ((juce::uint8) 0xD9);
    const juce::Colour SCROLLBAR_TRACK        = TemplateConstantsV2Default::CorePalette::PURPLE_MAGENTA.withAlpha ((juce::uint8) 0x20);
    const juce::Colour SCROLLBAR_BG           { 0x00000000u };
    const juce::Colour COMPONENT_BG           = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;
    const juce::Colour THUMB_AREA_BG          = TemplateConstantsV2Default::CorePalette::DARK_PURPLE_BLACK;
    const juce::Colour ICON_SVG_SOURCE        { 0xFF000000u };
} // namespace TemplateConstantsV2::Transport

namespace TemplateConstantsV2::Mobile
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour TRANSPORT_ICON            { 0xFFFFFFFFu };
    inline juce::Colour TRANSPORT_ICON_DIM        { 0x99FFFFFFu };
    inline juce::Colour TRANSPORT_BG_CIRCLE       { 0x40FFFFFFu };
    inline juce::Colour TRANSPORT_BG_LIGHT        { 0x30FFFFFFu };
    inline juce::Colour TRANSPORT_BG_FAINT        { 0x21FFFFFFu };
    inline juce::Colour REPEAT_ACTIVE_BG          = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0x99);
    inline juce::Colour REPEAT_ACTIVE_FILL        = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xB2);
    inline juce::Colour REPEAT_ACTIVE_FILL_BRIGHT = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0xCC);
} // namespace TemplateConstantsV2::Mobile

namespace TemplateConstantsV2::MobileUI
{
    // Shared: rewritten by the palette step and by the light-mode overrides.
    inline juce::Colour POPUP_BG                              = CorePalette::NEAR_BLACK.withAlpha ((juce::uint8) 0x80);
    inline juce::Colour POPUP_BG_SOLID                        = CorePalette::NEAR_BLACK;
    inline juce::Colour POPUP_ITEM_BG                         = CorePalette::NEAR_BLACK.withAlpha ((juce::uint8) 0x8C);
    inline juce::Colour POPUP_ITEM_BG_95                      = CorePalette::DARK_PURPLE_BLACK.withAlpha ((juce::uint8) 0xF2);
    inline juce::Colour OVERLAY_DIM                           { 0x40000000u };
    inline juce::Colour OVERLAY_BACKDROP                      { 0xDD000000u };
    inline juce::Colour TEXT_LIGHT_GRAY                       { 0xFFEDECEDu };
    inline juce::Colour TEXT_WHITE_70                         = Text::PRIMARY.withAlpha ((juce::uint8) 0xB2);
    inline juce::Colour TEXT_WHITE_60                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x99);
    inline juce::Colour TEXT_WHITE_50                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x80);
    inline juce::Colour TEXT_WHITE_45                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x73);
    inline juce::Colour TEXT_WHITE_40                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x66);
    inline juce::Colour TEXT_WHITE_30                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x4C);
    inline juce::Colour TEXT_WHITE_15                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x26);
    inline juce::Colour TEXT_WHITE_10                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x1A);
    inline juce::Colour TEXT_WHITE_08                         = Text::PRIMARY.withAlpha ((juce::uint8) 0x14);
    inline juce::Colour SUBTLE_OVERLAY                        { 0x30FFFFFFu }; // WhiteAlpha::A19
    inline juce::Colour SUB_CARD_FILL                         { 0x0AFFFFFFu }; // WhiteAlpha::A04
    inline juce::Colour SUB_CARD_BORDER                       { 0x1AFFFFFFu }; // WhiteAlpha::A10
    inline juce::Colour MATRIX_PANEL_BG                       { 0x2E000000u }; // BlackAlpha::A18
    inline juce::Colour STEPPER_BUTTON_PRESS_FILL             { 0x20FFFFFFu }; // WhiteAlpha::A12
    inline juce::Colour STEPPER_BUTTON_HOVER_FILL             { 0x0FFFFFFFu }; // WhiteAlpha::A06
    inline juce::Colour STEPPER_BUTTON_BORDER                 = Text::PRIMARY.withAlpha ((juce::uint8) 0x2E);
    inline juce::Colour STEPPER_BUTTON_BORDER_ACTIVE          { 0x4DFFFFFFu }; // WhiteAlpha::A30
    inline juce::Colour STEPPER_BUTTON_SUNLIGHT_BORDER        = Text::PRIMARY.withAlpha ((juce::uint8) 0x85);
    inline juce::Colour STEPPER_BUTTON_SUNLIGHT_BORDER_ACTIVE = Text::PRIMARY.withAlpha ((juce::uint8) 0xBD);
    inline juce::Colour DEVICE_CARD_SURFACE_WASH              { 0x0EFFFFFFu };
    inline juce::Colour DEVICE_CARD_OVERLAY                   { 0x2E000000u };
    inline juce::Colour DEVICE_ACCENT_PINK_FAINT              = CorePalette::ACCENT_PINK.withAlpha ((juce::uint8) 0x12);
    inline juce::Colour PINK_GRAD_1                           = CorePalette::GRADIENT_PINK_START;
    inline juce::Colour PINK_GRAD_2                           = CorePalette::GRADIENT_PINK_END;
    inline juce::Colour GLOW_PURPLE_MAGENTA                   = CorePalette::PURPLE_MAGENTA;
    inline juce::Colour GLOW_LEFT_CHANNEL                     = CorePalette::LEFT_CHANNEL;

    // Per-file, never themed.
    const juce::Colour TAB_BAR_BG_TOP       { 0xFF1A0B2Eu };
    const juce::Colour TAB_BAR_BG_BOTTOM    { 0xFF0D0518u };
    const juce::Colour VOLUME_TRACK_GRAY    { 0x4C999999u };
    const juce::Colour CONFIRM_FLASH        = TemplateConstantsV2Default::Text::PRIMARY.withAlpha ((juce::uint8) 0x59);
    const juce::Colour DEVICE_SUCCESS_GREEN { 0xFF4CAF50u }; // Status::AUTH_OK (default theme)
} // namespace TemplateConstantsV2::MobileUI
