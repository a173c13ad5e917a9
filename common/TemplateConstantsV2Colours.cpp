// The themed colours of the interface (and the one themed flag), declared in the palette headers
// (common/TemplateConstantsV2Palette.h, ...Widgets.h, ...Charts.h, ...Onboarding.h) and defined here
// only, so that a change of a start-up value rebuilds this file alone. They start with the default
// theme's values; the theme manager rewrites them whenever the theme changes. Every one is
// initialised from a literal or from a colour defined before it in this file, in the order of the
// headers, so their start-up values never depend on the order of static initialisation.

#include "common/TemplateConstantsV2.h"

// TemplateConstantsV2Palette.h
namespace TemplateConstantsV2::CorePalette
{
juce::Colour DARK_BG{0xFF0A0A0Au};
juce::Colour DARK_BG_RAISED{0xFF1A1A1Au};
juce::Colour DARK_PURPLE_BLACK{0xFF0C0213u};
juce::Colour DARK_NAVY{0xFF1A1A2Eu};
juce::Colour ACCENT_PURPLE{0xFF511CE3u};
juce::Colour ACCENT_PINK{0xFFC315FFu};
juce::Colour ACCENT_PINK_LIGHT{0xFFC916EAu};
juce::Colour PURPLE_MAGENTA{0xFFAA14F0u};
juce::Colour PURPLE_MEDIUM{0xFFA310BDu};
juce::Colour PURPLE_VARIANT{0xFF5C1CE3u};
juce::Colour ACCENT_PINK_WARM{0xFFC917E9u};
juce::Colour NEAR_BLACK{0xFF060010u};
juce::Colour DARK_CONTROL{0xFF222222u};
juce::Colour DARK_ELEMENT{0xFF2A2A2Au};
juce::Colour DARK_CONTROL_ACTIVE{0xFF333333u};
juce::Colour ACCENT_PINK_BRIGHT{0xFFE519FFu};
juce::Colour HOVER_PURPLE{0xFF7030E8u};
juce::Colour HOVER_PINK{0xFFD835FFu};
juce::Colour LEFT_CHANNEL{0xFF5518FFu};
juce::Colour RIGHT_CHANNEL{0xFFFF00F4u};
juce::Colour WAVEFORM_PURPLE{0xFF6A0BF2u};
juce::Colour WAVEFORM_PINK{0xFFD00FF2u};
juce::Colour MATERIAL_GREEN{0xFF4CAF50u};
juce::Colour TRACK_GRAY{0xFF999999u};
juce::Colour ACTIVE_ORANGE{0xFFFFA500u};
juce::Colour WARNING_RED{0xFFFF0000u};
juce::Colour SUCCESS_GREEN{0xFF008000u};
juce::Colour CLIPPING_RED{0xFFD9204Cu};
juce::Colour DARK_PURPLE_PILL{0xFF241031u};
juce::Colour GRADIENT_PINK_START{0xD9C315FFu};
juce::Colour GRADIENT_PINK_END{0xBFE519FFu};
} // namespace TemplateConstantsV2::CorePalette

namespace TemplateConstantsV2::MasterTint
{
juce::Colour BACKGROUND_COLOR_1{0xFF4E198Eu};
juce::Colour BACKGROUND_COLOR_2{0xFF3F1E4Fu};
juce::Colour BORDER_ACCENT_1{0xFF7F39D0u};
juce::Colour BORDER_ACCENT_2{0xFF6B1AE5u};
} // namespace TemplateConstantsV2::MasterTint

namespace TemplateConstantsV2::Text
{
juce::Colour PRIMARY{0xFFFFFFFFu};
juce::Colour SECONDARY{0xFFD3D3D3u};
juce::Colour HINT{0x99FFFFFFu};
juce::Colour LABEL{0xFFE0E0E0u};
} // namespace TemplateConstantsV2::Text

namespace TemplateConstantsV2::Status
{
juce::Colour ACTIVE{0xFFC315FFu};
juce::Colour INFO{0xFF511CE3u};
juce::Colour ATTENTION{0xFFC315FFu};
juce::Colour WARNING{0xFFFFA500u};
juce::Colour DANGER{0xFFFF0000u};
juce::Colour SUCCESS{0xFF008000u};
juce::Colour AUTH_OK{0xFF4CAF50u};
juce::Colour WARNING_ORANGE{0xFFFF9800u};
juce::Colour NOTICE_YELLOW{0xFFFFB84Du};
} // namespace TemplateConstantsV2::Status

namespace TemplateConstantsV2::GraphPalette
{
juce::Colour DEEP_PURPLE{0xFF5B15B6u};
juce::Colour DARK_ORCHID{0xFF9932CCu};
juce::Colour ORCHID{0xFFDA70D6u};
juce::Colour HOT_PINK{0xFFF702F6u};
juce::Colour BRIGHT_PURPLE{0xFF9611FFu};
juce::Colour DARK_MAGENTA{0xFF650074u};
juce::Colour ENDPOINT_BLUE{0xFF3A7CEAu};
juce::Colour PLOT_DARK{0xFF040008u};
juce::Colour BORDER_GRAY{0xFF666666u};
} // namespace TemplateConstantsV2::GraphPalette

// TemplateConstantsV2Widgets.h
namespace TemplateConstantsV2::RoundedPanel
{
bool MOBILE_BACKING_ENABLED = false;
juce::Colour DEFAULT_BACKGROUND = CorePalette::DARK_BG;
juce::Colour BG_GRADIENT_1 = MasterTint::BACKGROUND_COLOR_1.withAlpha((juce::uint8) 0x57);
juce::Colour BG_GRADIENT_2 = MasterTint::BACKGROUND_COLOR_2.withAlpha((juce::uint8) 0x7A);
juce::Colour BORDER_GRADIENT_1 = MasterTint::BORDER_ACCENT_1.withAlpha((juce::uint8) 0x85);
juce::Colour BORDER_GRADIENT_2{0x99DCDCDCu}; // MasterTint::BORDER_NEUTRAL_1 at alpha 0x99
juce::Colour BORDER_GRADIENT_3{0xB2747474u}; // MasterTint::BORDER_NEUTRAL_2 at alpha 0xB2
juce::Colour BORDER_GRADIENT_4 = MasterTint::BORDER_ACCENT_2.withAlpha((juce::uint8) 0xF5);
juce::Colour BACK_PANEL = CorePalette::DARK_BG;
juce::Colour BACK_PANEL_RADIAL_1 = CorePalette::DARK_BG_RAISED;
juce::Colour BACK_PANEL_RADIAL_2 = CorePalette::DARK_BG;
juce::Colour FILL_1 = CorePalette::DARK_BG_RAISED;
juce::Colour FILL_2 = CorePalette::DARK_BG;
juce::Colour HERO_PNG_LIGHT_THEME_SUBTLE_FILL_1 = BG_GRADIENT_1;
juce::Colour HERO_PNG_LIGHT_THEME_SUBTLE_FILL_2 = BG_GRADIENT_2;
juce::Colour NESTED_CARD_FILL_1{0xFF1A1A1Au};
juce::Colour NESTED_CARD_FILL_2{0xFF0A0A0Au};
juce::Colour INSET_SECTION_FILL_1{0x14FFFFFFu};
juce::Colour INSET_SECTION_FILL_2{0x0DFFFFFFu};
juce::Colour MOBILE_BACKING_BASE_FILL_1 = BG_GRADIENT_1.withAlpha((juce::uint8) 0xAD);
juce::Colour MOBILE_BACKING_BASE_FILL_2 = BG_GRADIENT_2.withAlpha((juce::uint8) 0xAD);
juce::Colour MOBILE_BACKING_BASE_BORDER{0x57FFFFFFu};
juce::Colour MOBILE_BACKING_STACKED_FILL_1 = BG_GRADIENT_1.withAlpha((juce::uint8) 0xB8);
juce::Colour MOBILE_BACKING_STACKED_FILL_2 = BG_GRADIENT_2.withAlpha((juce::uint8) 0xB8);
juce::Colour MOBILE_BACKING_STACKED_BORDER{0x7AFFFFFFu};
juce::Colour MOBILE_BACKING_FILL = MOBILE_BACKING_BASE_FILL_1;
juce::Colour MOBILE_BACKING_GLOW_1 = MOBILE_BACKING_BASE_FILL_1;
juce::Colour MOBILE_BACKING_GLOW_2 = MOBILE_BACKING_BASE_FILL_2;
juce::Colour MOBILE_BACKING_BORDER = MOBILE_BACKING_BASE_BORDER;
} // namespace TemplateConstantsV2::RoundedPanel

namespace TemplateConstantsV2::StylizedTable
{
juce::Colour DEFAULT_BG{0x1A0C0213u};
juce::Colour LIGHT_ACCENT{0xB3C315FFu};
juce::Colour DARK_ACCENT{0x4DC315FFu};
juce::Colour BORDER_START{0xFF511CE3u};
juce::Colour BORDER_END{0xFFC315FFu};
juce::Colour TEXT{0xFFFFFFFFu};
juce::Colour SCROLLBAR_THUMB{0xFFC315FFu};
} // namespace TemplateConstantsV2::StylizedTable

namespace TemplateConstantsV2::Button
{
juce::Colour DARK_FILL = CorePalette::DARK_PURPLE_BLACK;
juce::Colour PINK_GRADIENT_1 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9);
juce::Colour PINK_GRADIENT_2 = CorePalette::ACCENT_PINK_BRIGHT.withAlpha((juce::uint8) 0xBF);
juce::Colour HOVER_FILL_1 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xBF);
juce::Colour HOVER_FILL_2 = CorePalette::ACCENT_PINK_BRIGHT.withAlpha((juce::uint8) 0xA6);
juce::Colour NESTED_HOVER_FILL_1 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x80);
juce::Colour NESTED_HOVER_FILL_2 = CorePalette::ACCENT_PINK_BRIGHT.withAlpha((juce::uint8) 0x66);
juce::Colour BORDER_NORMAL_1 = CorePalette::ACCENT_PURPLE;
juce::Colour BORDER_NORMAL_2 = CorePalette::ACCENT_PINK;
juce::Colour BORDER_ACTIVE_1 = CorePalette::PURPLE_MEDIUM;
juce::Colour BORDER_ACTIVE_2 = CorePalette::PURPLE_VARIANT;
juce::Colour BORDER_HOVER_1 = CorePalette::HOVER_PURPLE;
juce::Colour BORDER_HOVER_2 = CorePalette::HOVER_PINK;
juce::Colour TEXT_NORMAL = Text::PRIMARY;
juce::Colour TEXT_PINK = CorePalette::ACCENT_PINK;
juce::Colour ICON_COLOR = Text::PRIMARY;
juce::Colour CIRCULAR_ACTIVE_1 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xE6);
juce::Colour CIRCULAR_ACTIVE_2 = CorePalette::ACCENT_PINK_WARM.withAlpha((juce::uint8) 0xE6);
juce::Colour CIRCULAR_HOVER_1 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x66);
juce::Colour CIRCULAR_HOVER_2 = CorePalette::ACCENT_PINK_WARM.withAlpha((juce::uint8) 0x66);
juce::Colour DARK_FILL_DIM = CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 0xCC);
juce::Colour GLASS_OFF_TEXT{0xD9FFFFFFu};
juce::Colour GLASS_HOVER_TEXT{0xFFFFFFFFu};
juce::Colour GLASS_ACTIVE_FILL_1 = CorePalette::WAVEFORM_PINK.withAlpha((juce::uint8) 0x80);
juce::Colour GLASS_ACTIVE_FILL_2 = CorePalette::WAVEFORM_PURPLE.withAlpha((juce::uint8) 0x80);
juce::Colour GLASS_ACTIVE_TEXT{0xFFFFFFFFu};
} // namespace TemplateConstantsV2::Button

namespace TemplateConstantsV2::Slider
{
juce::Colour TRACK_BACKGROUND = CorePalette::TRACK_GRAY.withAlpha((juce::uint8) 0x4C);
juce::Colour BIPOLAR_CENTER_LINE{0x66FFFFFFu};
juce::Colour BIPOLAR_NEGATIVE_FILL_1 = CorePalette::LEFT_CHANNEL.withAlpha((juce::uint8) 0xD9);
juce::Colour BIPOLAR_NEGATIVE_FILL_2 = CorePalette::LEFT_CHANNEL.withAlpha((juce::uint8) 0x8C);
juce::Colour VALUE_TEXT{0xFFFFFFFFu};
juce::Colour VALUE_BACKGROUND{0x00000000u};
juce::Colour LABEL_COLOR{0xFFE0E0E0u};
juce::Colour BACKGROUND_COLOR{0xFF1A1A1Au};
juce::Colour EDITOR_TEXT{0xFFFFFFFFu};
juce::Colour EDITOR_BACKGROUND{0x00000000u};
juce::Colour EDITOR_OUTLINE{0x00000000u};
juce::Colour MINI_TRACK_BG = CorePalette::DARK_ELEMENT;
juce::Colour MINI_FILL = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xB2);
juce::Colour MINI_THUMB_INNER = CorePalette::ACCENT_PINK;
} // namespace TemplateConstantsV2::Slider

namespace TemplateConstantsV2::RotaryKnob
{
juce::Colour ARC_FILL = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9);
juce::Colour ARC_FILL_NEGATIVE = CorePalette::LEFT_CHANNEL.withAlpha((juce::uint8) 0xD9);
juce::Colour TICK_MARKER = CorePalette::NEAR_BLACK;
juce::Colour VALUE_TEXT = Text::PRIMARY;
juce::Colour LABEL_TEXT = Text::PRIMARY;
} // namespace TemplateConstantsV2::RotaryKnob

namespace TemplateConstantsV2::Dropdown
{
juce::Colour POPUP_BG = CorePalette::NEAR_BLACK;
juce::Colour ITEM_BG = CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x8C);
juce::Colour ITEM_HIGHLIGHT = CorePalette::ACCENT_PINK;
juce::Colour SEPARATOR_DARK{0x33000000u};  // Text::SEPARATOR_DARK
juce::Colour SEPARATOR_LIGHT{0x66FFFFFFu}; // Text::SEPARATOR_LIGHT
juce::Colour TEXT = Text::PRIMARY;
juce::Colour TEXT_DISABLED_ALPHA{0x80FFFFFFu}; // Text::DISABLED
juce::Colour ARROW = Text::PRIMARY;
juce::Colour COMBO_BG{0x00000000u};      // Text::COMBOBOX_BACKGROUND
juce::Colour COMBO_OUTLINE{0x00000000u}; // Text::COMBOBOX_BACKGROUND
juce::Colour COMBO_BUTTON{0x00000000u};  // Text::COMBOBOX_BACKGROUND
juce::Colour POPUP_MENU_BG{0xFF1E2B45u};
juce::Colour TRANSPARENT_FILL = CorePalette::DARK_PURPLE_PILL.withAlpha((juce::uint8) 0x66);
juce::Colour TRANSPARENT_OUTLINE = Text::PRIMARY.withAlpha((juce::uint8) 0x4C);
juce::Colour LABEL_COLOR = Text::LABEL;
} // namespace TemplateConstantsV2::Dropdown

namespace TemplateConstantsV2::DialogOverlay
{
juce::Colour BACKGROUND{0xFF000000u};
juce::Colour BORDER_1 = CorePalette::ACCENT_PURPLE;
juce::Colour BORDER_2 = CorePalette::PURPLE_MAGENTA;
juce::Colour BORDER_3 = CorePalette::ACCENT_PINK_LIGHT;
juce::Colour RADIAL_CENTER = CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x30);
juce::Colour RADIAL_EDGE = CorePalette::PURPLE_MAGENTA.withAlpha((juce::uint8) 0x00);
juce::Colour PILL_FILL = CorePalette::DARK_PURPLE_BLACK;
juce::Colour PILL_BORDER_1 = CorePalette::ACCENT_PURPLE;
juce::Colour PILL_BORDER_2 = CorePalette::ACCENT_PINK_LIGHT;
juce::Colour FIELD_BG = CorePalette::DARK_BG_RAISED;
juce::Colour FIELD_OUTLINE = CorePalette::ACCENT_PURPLE;
juce::Colour FIELD_FOCUSED = CorePalette::ACCENT_PINK_LIGHT;
juce::Colour PILL_FIELD_BG = CorePalette::DARK_PURPLE_PILL;
juce::Colour POPUP_BG = CorePalette::NEAR_BLACK;
juce::Colour COMBO_FILL = CorePalette::DARK_PURPLE_BLACK;
} // namespace TemplateConstantsV2::DialogOverlay

namespace TemplateConstantsV2::Auth
{
juce::Colour PILL_EDITOR_BG = CorePalette::DARK_PURPLE_PILL;
juce::Colour PILL_EDITOR_BG_ALPHA = CorePalette::DARK_PURPLE_PILL.withAlpha((juce::uint8) 0xCC);
juce::Colour PILL_EDITOR_OUTLINE = Text::PRIMARY.withAlpha((juce::uint8) 0xB2);
juce::Colour PILL_EDITOR_FOCUSED = Text::PRIMARY.withAlpha((juce::uint8) 0xF2);
} // namespace TemplateConstantsV2::Auth

namespace TemplateConstantsV2::EssentialsNotice
{
juce::Colour SCRIM{0x73000000u};
juce::Colour ACCENT{0xFFC315FFu};
} // namespace TemplateConstantsV2::EssentialsNotice

namespace TemplateConstantsV2::ColorPanel
{
juce::Colour SCROLLBAR_THUMB = CorePalette::ACCENT_PINK;
juce::Colour SCROLLBAR_TRACK = Text::PRIMARY.withAlpha((juce::uint8) 0x14);
juce::Colour SCROLLBAR_BG{0x00000000u};
} // namespace TemplateConstantsV2::ColorPanel

namespace TemplateConstantsV2::Browser
{
juce::Colour SEARCH_BG{0xFF1E1E1Eu};
juce::Colour SEARCH_OUTLINE{0xFF4E198Eu};
juce::Colour SEARCH_FOCUSED_OUTLINE{0xBFC315FFu};
juce::Colour ROW_CATEGORY_BG{0xFF2A1A3Au};
juce::Colour ROW_CATEGORY_BORDER{0xFF4A3A6Au};
juce::Colour ROW_SELECTED{0xFF6A4A8Au};
juce::Colour ROW_EVEN{0xFF1A0A2Au};
juce::Colour ROW_ODD{0xFF2A1A3Au};
juce::Colour ROW_SELECTED_ALT{0x804E198Eu};
juce::Colour ROW_EVEN_ALT{0x33000000u};
juce::Colour ROW_ODD_ALT{0x66000000u};
juce::Colour TEXT_PRODUCT{0xFFC315FFu};
juce::Colour TEXT_CATEGORY{0xFFAA88DDu};
juce::Colour TEXT_PRESET{0xFFEEEEFFu};
juce::Colour TEXT_SOURCE_FACTORY{0xFFAA88DDu};
juce::Colour TEXT_SOURCE_USER{0xFF88DDAAu};
} // namespace TemplateConstantsV2::Browser

namespace TemplateConstantsV2::BrowserOverlay
{
juce::Colour OVERLAY_BACKGROUND{0x40000000u};
juce::Colour PANEL_FILL{0xFF0C0213u};
juce::Colour TABLE_PANEL_BACKGROUND{0x99000000u};
juce::Colour TABLE_PANEL_BORDER{0xFF650074u};
juce::Colour ROW_SELECTED{0xFF6A4A8Au};
juce::Colour ROW_EVEN{0xFF1A0A2Au};
juce::Colour ROW_ODD{0xFF2A1A3Au};
juce::Colour ROW_SELECTED_ALT{0x804E198Eu};
juce::Colour ROW_EVEN_ALT{0x33000000u};
juce::Colour ROW_ODD_ALT{0x66000000u};
} // namespace TemplateConstantsV2::BrowserOverlay

namespace TemplateConstantsV2::AudioBrowser
{
juce::Colour PANEL_BG{0xE00A0A0Au};
juce::Colour PANEL_BG_SOLID{0xFF0D0815u};
juce::Colour WHITE_12{0x20FFFFFFu};      // WhiteAlpha::A12
juce::Colour WHITE_15{0x25FFFFFFu};      // WhiteAlpha::A15
juce::Colour WHITE_19{0x30FFFFFFu};      // WhiteAlpha::A19
juce::Colour WHITE_25{0x40FFFFFFu};      // WhiteAlpha::A25
juce::Colour HOVER_OVERLAY{0x90000000u}; // BlackAlpha::A56
juce::Colour ACCENT_GRADIENT_1 = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9);
juce::Colour ACCENT_GRADIENT_2{0xBFE519FFu};
} // namespace TemplateConstantsV2::AudioBrowser

namespace TemplateConstantsV2::SyncUI
{
juce::Colour PANEL_BG{0xFF0D0815u};
juce::Colour DARK_PURPLE{0xFF1A0D2Eu};
juce::Colour PROGRESS_FILL{0xD9C315FFu};
juce::Colour ROW_ODD{0x08FFFFFFu};
juce::Colour ROW_CATEGORY_HEADER{0xFF150A24u};
juce::Colour SERVER_ACCENT{0xFFC315FFu};
juce::Colour PRODUCT_HEADER_TEXT{0xD9C315FFu};
} // namespace TemplateConstantsV2::SyncUI

namespace TemplateConstantsV2::MacroUI
{
juce::Colour MENU_BG{0xFF060010u};
juce::Colour MENU_BG_ALT{0xFF0A0015u};
juce::Colour TITLE_EDITOR_BG{0xCC241031u};
juce::Colour TITLE_EDITOR_OUTLINE{0x4DFFFFFFu};
juce::Colour COMBO_BG{0xFF1A0A2Eu};
juce::Colour COMBO_OUTLINE{0xFF511CE3u};
} // namespace TemplateConstantsV2::MacroUI

namespace TemplateConstantsV2::MacroVisualization
{
juce::Colour PANEL_BORDER{0xFF2A2A44u};
juce::Colour GLOW_PRIMARY{0xFFAA14F0u};
juce::Colour GLOW_SECONDARY{0xFF5518FFu};
} // namespace TemplateConstantsV2::MacroVisualization

namespace TemplateConstantsV2::AudioPlayer
{
juce::Colour FROSTED_TINT{0x44000000u};
juce::Colour NOW_PLAYING_TEXT_PRIMARY{0xF2FFFFFFu};
juce::Colour NOW_PLAYING_TEXT_SECONDARY{0xA6FFFFFFu};
juce::Colour NOW_PLAYING_THUMBNAIL_FILL{0x20FFFFFFu};
juce::Colour NOW_PLAYING_THUMBNAIL_BORDER{0x60FFFFFFu};
juce::Colour NOW_PLAYING_THUMBNAIL_ICON{0x80FFFFFFu};
juce::Colour TRACK_PROGRESS_BACKGROUND{0x30FFFFFFu};
juce::Colour TRACK_PROGRESS_FILL_1{0xD9C315FFu};
juce::Colour TRACK_PROGRESS_FILL_2{0xBFE519FFu};
} // namespace TemplateConstantsV2::AudioPlayer

namespace TemplateConstantsV2::Mobile
{
juce::Colour TRANSPORT_ICON{0xFFFFFFFFu};
juce::Colour TRANSPORT_ICON_DIM{0x99FFFFFFu};
juce::Colour TRANSPORT_BG_CIRCLE{0x40FFFFFFu};
juce::Colour TRANSPORT_BG_LIGHT{0x30FFFFFFu};
juce::Colour TRANSPORT_BG_FAINT{0x21FFFFFFu};
juce::Colour REPEAT_ACTIVE_BG = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x99);
juce::Colour REPEAT_ACTIVE_FILL = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xB2);
juce::Colour REPEAT_ACTIVE_FILL_BRIGHT = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xCC);
} // namespace TemplateConstantsV2::Mobile

namespace TemplateConstantsV2::MobileUI
{
juce::Colour POPUP_BG = CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x80);
juce::Colour POPUP_BG_SOLID = CorePalette::NEAR_BLACK;
juce::Colour POPUP_ITEM_BG = CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x8C);
juce::Colour POPUP_ITEM_BG_95 = CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 0xF2);
juce::Colour OVERLAY_DIM{0x40000000u};
juce::Colour OVERLAY_BACKDROP{0xDD000000u};
juce::Colour TEXT_LIGHT_GRAY{0xFFEDECEDu};
juce::Colour TEXT_WHITE_70 = Text::PRIMARY.withAlpha((juce::uint8) 0xB2);
juce::Colour TEXT_WHITE_60 = Text::PRIMARY.withAlpha((juce::uint8) 0x99);
juce::Colour TEXT_WHITE_50 = Text::PRIMARY.withAlpha((juce::uint8) 0x80);
juce::Colour TEXT_WHITE_45 = Text::PRIMARY.withAlpha((juce::uint8) 0x73);
juce::Colour TEXT_WHITE_40 = Text::PRIMARY.withAlpha((juce::uint8) 0x66);
juce::Colour TEXT_WHITE_30 = Text::PRIMARY.withAlpha((juce::uint8) 0x4C);
juce::Colour TEXT_WHITE_15 = Text::PRIMARY.withAlpha((juce::uint8) 0x26);
juce::Colour TEXT_WHITE_10 = Text::PRIMARY.withAlpha((juce::uint8) 0x1A);
juce::Colour TEXT_WHITE_08 = Text::PRIMARY.withAlpha((juce::uint8) 0x14);
juce::Colour SUBTLE_OVERLAY{0x30FFFFFFu};            // WhiteAlpha::A19
juce::Colour SUB_CARD_FILL{0x0AFFFFFFu};             // WhiteAlpha::A04
juce::Colour SUB_CARD_BORDER{0x1AFFFFFFu};           // WhiteAlpha::A10
juce::Colour MATRIX_PANEL_BG{0x2E000000u};           // BlackAlpha::A18
juce::Colour STEPPER_BUTTON_PRESS_FILL{0x20FFFFFFu}; // WhiteAlpha::A12
juce::Colour STEPPER_BUTTON_HOVER_FILL{0x0FFFFFFFu}; // WhiteAlpha::A06
juce::Colour STEPPER_BUTTON_BORDER = Text::PRIMARY.withAlpha((juce::uint8) 0x2E);
juce::Colour STEPPER_BUTTON_BORDER_ACTIVE{0x4DFFFFFFu}; // WhiteAlpha::A30
juce::Colour STEPPER_BUTTON_SUNLIGHT_BORDER = Text::PRIMARY.withAlpha((juce::uint8) 0x85);
juce::Colour STEPPER_BUTTON_SUNLIGHT_BORDER_ACTIVE = Text::PRIMARY.withAlpha((juce::uint8) 0xBD);
juce::Colour DEVICE_CARD_SURFACE_WASH{0x0EFFFFFFu};
juce::Colour DEVICE_CARD_OVERLAY{0x2E000000u};
juce::Colour DEVICE_ACCENT_PINK_FAINT = CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x12);
juce::Colour PINK_GRAD_1 = CorePalette::GRADIENT_PINK_START;
juce::Colour PINK_GRAD_2 = CorePalette::GRADIENT_PINK_END;
juce::Colour GLOW_PURPLE_MAGENTA = CorePalette::PURPLE_MAGENTA;
juce::Colour GLOW_LEFT_CHANNEL = CorePalette::LEFT_CHANNEL;
} // namespace TemplateConstantsV2::MobileUI

// TemplateConstantsV2Charts.h
namespace TemplateConstantsV2::Graph
{
juce::Colour PLOT_BACKGROUND{0xFF040008u};
juce::Colour GRID_LINE{0xFF535353u}; // GraphPalette::GRID_GRAY
juce::Colour AXIS_LABEL = Text::PRIMARY;
juce::Colour HOVER_HIGHLIGHT = Text::PRIMARY;
juce::Colour HOVER_BORDER = Text::PRIMARY;
juce::Colour LEFT_CHANNEL = CorePalette::LEFT_CHANNEL;
juce::Colour RIGHT_CHANNEL = CorePalette::RIGHT_CHANNEL;
juce::Colour ATMOSPHERIC_BASE{0xFF040008u};
juce::Colour FFT_STEREO{0xFF5B15B6u};
juce::Colour FFT_LEFT{0xFF9932CCu};
juce::Colour FFT_RIGHT{0xFFDA70D6u};
juce::Colour FFT_MID{0xFFC315FFu};
juce::Colour FFT_SIDES{0xFFF702F6u};
juce::Colour CURVE_COLOR{0xFFC315FFu};
juce::Colour DRIVE_POINT_0{0xFF3A7CEAu};
juce::Colour DRIVE_POINT_1{0xFF5B15B6u};
juce::Colour DRIVE_POINT_2{0xFF9932CCu};
juce::Colour DRIVE_POINT_3{0xFFDA70D6u};
juce::Colour DRIVE_POINT_4{0xFFC315FFu};
juce::Colour DRIVE_POINT_5{0xFF3A7CEAu};
juce::Colour VECTORSCOPE_POINT{0xFF5B15B6u};
juce::Colour VECTORSCOPE_GRID{0xFF555555u};
juce::Colour POLAR_ACCENT{0xFFC315FFu};
juce::Colour PILL_BUTTON_BORDER{0xFF999999u};
juce::Colour PILL_BUTTON_TEXT_ON{0xFFC315FFu};
juce::Colour PILL_POPUP_BG{0xFF000000u};
juce::Colour PILL_POPUP_HIGHLIGHT{0xFF999999u};
} // namespace TemplateConstantsV2::Graph

namespace TemplateConstantsV2::Meter
{
juce::Colour GRADIENT_PURPLE{0xFF6A0BF2u};
juce::Colour GRADIENT_MID{0xFF5553A4u};
juce::Colour GRADIENT_PINK{0xFFD00FF2u};
juce::Colour SECTION_BG{0xFF060010u};
juce::Colour WINDOW_OVERLAY{0xFF000000u};
} // namespace TemplateConstantsV2::Meter

namespace TemplateConstantsV2::WindowMeter
{
juce::Colour POLARITY_GRID{0xFF555555u};
juce::Colour POLARITY_LABEL{0xFFD3D3D3u};
juce::Colour POLARITY_INDICATOR{0xFF5B15B6u};
juce::Colour BALANCE_GRID{0xFF555555u};
juce::Colour BALANCE_INDICATOR{0xFF5B15B6u};
} // namespace TemplateConstantsV2::WindowMeter

namespace TemplateConstantsV2::AdaptTimeline
{
juce::Colour TRACE_DRIVE{0xFFC315FFu};
juce::Colour TRACE_VELOCITY{0xFF00BFFFu};
juce::Colour TRACE_GR{0xFFD00FF2u};
juce::Colour TRACE_CREST{0xFFC916EAu};
juce::Colour TRACE_LUFS{0xFF6BCB77u};
juce::Colour TRACE_CONTENT{0xFFFF8844u};
juce::Colour TRACE_ALERT{0xFFFF6B6Bu};
juce::Colour TRACE_SHADOW{0xFF00E5FFu};
juce::Colour TRACE_INPUT_LUFS{0xFF9611FFu};
juce::Colour TRACE_OUTPUT_LUFS{0xFFDA70D6u};
juce::Colour TRACE_LANE_A_RMS{0xFF5518FFu};
juce::Colour TRACE_LANE_A_MOM{0xFFFF00F4u};
juce::Colour TRACE_LANE_B_RMS{0xFF511CE3u};
juce::Colour TRACE_LANE_B_MOM{0xFFC917E9u};
juce::Colour TRACE_LANE_C_RMS{0xFF00FFFFu};
juce::Colour TRACE_LANE_C_MOM{0xFFFFA500u};
juce::Colour TRACE_ACCEL_POSITIVE{0xFF00FFFFu};
juce::Colour TRACE_ACCEL_NEGATIVE{0xFFFFA500u};
juce::Colour PHASE_RAMP_BG{0x15448AFFu};
juce::Colour PHASE_HOLD_BG{0x1544FF88u};
juce::Colour PHASE_MONITOR_BG{0x15FFCC44u};
juce::Colour PHASE_BASELINE_BG{0x15AA44FFu};
juce::Colour EVENT_PHASE{0xFF448AFFu};
juce::Colour EVENT_SILENCE{0xFF4B5563u};
juce::Colour EVENT_GAP{0xFFFFD740u};
juce::Colour EVENT_NEW_CONTENT{0xFF69F0AEu};
juce::Colour EVENT_LABEL_BG{0xD9060010u};
juce::Colour EVENT_LABEL_TEXT{0xFFFFFFFFu};
juce::Colour CEILING_LINE{0xAAFF8844u};
juce::Colour PILL_TAB_BORDER{0xFF999999u};
juce::Colour PAUSED_TEXT{0x30FFFFFFu};
juce::Colour TRACK_FILL{0x66000000u};
juce::Colour DIAG_TEXT{0xAAFFFFFFu};
juce::Colour TRACK_LINE{0x38FFFFFFu};
juce::Colour TRACK_LINE_SUBTLE{0x1FFFFFFFu};
juce::Colour TRACK_FRAME{0x73FFFFFFu};
juce::Colour CONTROL_SLIDER_TRACK{0x2EFFFFFFu};
juce::Colour CONTROL_SLIDER_FILL{0xB3C315FFu};
juce::Colour CONTROL_SLIDER_NEGATIVE{0xD95518FFu};
juce::Colour CONTROL_SLIDER_CENTER_LINE{0x66FFFFFFu};
juce::Colour CONTROL_SLIDER_THUMB_OUTER{0xFFFFFFFFu};
juce::Colour CONTROL_SLIDER_THUMB_INNER{0xFFC315FFu};
juce::Colour CONTROL_EDITOR_BG{0xA6000000u};
juce::Colour CONTROL_EDITOR_TEXT{0xFFFFFFFFu};
juce::Colour CONTROL_EDITOR_OUTLINE{0xBFC315FFu};
juce::Colour CONTENT_POS_BLUE{0xFF00BFFFu};
juce::Colour CONTENT_POS_GREEN{0xFF6BCB77u};
juce::Colour CONTENT_POS_GRAY{0xFF4B5563u};
juce::Colour CONTENT_POS_PURPLE{0xFFAA14F0u};
juce::Colour CONTENT_POS_RED{0xFFFF6B6Bu};
juce::Colour CONTENT_POS_ORANGE{0xFFFF8844u};
} // namespace TemplateConstantsV2::AdaptTimeline

namespace TemplateConstantsV2::Atmospheric
{
juce::Colour BASE{0xFF0A0A0Au};
juce::Colour RADIAL_LARGE{0xFF650074u};
juce::Colour RADIAL_MEDIUM_1{0xFF3D0246u};
juce::Colour RADIAL_MEDIUM_2{0xFF5D0366u};
juce::Colour RADIAL_SMALL{0xFF8B00FFu};
juce::Colour RADIAL_ROAM{0xFF4A0E5Cu};
juce::Colour RADIAL_UPPER_1{0xFF7B2CBFu};
juce::Colour RADIAL_UPPER_2{0xFF9D4EDDu};
juce::Colour DODGE_PRIMARY{0xFFF702F6u};
juce::Colour DODGE_SECONDARY{0xFFC315FFu};
juce::Colour OVERLAY_GRAD_1{0xFF9611FFu};
juce::Colour OVERLAY_GRAD_2{0xFFC315FFu};
juce::Colour WAVY_SET_0{0xFF9611FFu};
juce::Colour WAVY_SET_1{0xFFC315FFu};
juce::Colour WAVY_SET_2{0xFF6B1AE5u};
} // namespace TemplateConstantsV2::Atmospheric

// TemplateConstantsV2Onboarding.h
namespace TemplateConstantsV2::Onboarding
{
juce::Colour TEXT_PRIMARY = Text::PRIMARY;
juce::Colour TEXT_PRIMARY_90 = Text::PRIMARY.withAlpha((juce::uint8) 0xE6);
juce::Colour TEXT_PRIMARY_85 = Text::PRIMARY.withAlpha((juce::uint8) 0xD9);
juce::Colour TEXT_PRIMARY_80 = Text::PRIMARY.withAlpha((juce::uint8) 0xCC);
juce::Colour TEXT_PRIMARY_70 = Text::PRIMARY.withAlpha((juce::uint8) 0xB2);
juce::Colour TEXT_PRIMARY_60 = Text::PRIMARY.withAlpha((juce::uint8) 0x99);
juce::Colour TEXT_PRIMARY_50 = Text::PRIMARY.withAlpha((juce::uint8) 0x80);
juce::Colour TEXT_PRIMARY_30 = Text::PRIMARY.withAlpha((juce::uint8) 0x4C);
juce::Colour ACCENT_1 = CorePalette::GRADIENT_PINK_START;
juce::Colour ACCENT_2 = CorePalette::GRADIENT_PINK_END;
juce::Colour WHITE_OVERLAY_05{0x0DFFFFFFu}; // WhiteAlpha::A05
juce::Colour WHITE_OVERLAY_08{0x15FFFFFFu}; // WhiteAlpha::A08
juce::Colour WHITE_OVERLAY_12{0x20FFFFFFu}; // WhiteAlpha::A12
juce::Colour WHITE_OVERLAY_15{0x25FFFFFFu}; // WhiteAlpha::A15
juce::Colour WHITE_OVERLAY_19{0x30FFFFFFu}; // WhiteAlpha::A19
juce::Colour WHITE_OVERLAY_25{0x40FFFFFFu}; // WhiteAlpha::A25
juce::Colour WHITE_OVERLAY_37{0x60FFFFFFu}; // WhiteAlpha::A37
juce::Colour WHITE_OVERLAY_50{0x80FFFFFFu}; // WhiteAlpha::A50
juce::Colour SCROLLBAR_THUMB = CorePalette::GRADIENT_PINK_START.withAlpha((juce::uint8) 0x80);
juce::Colour CLOSE_X_COLOR = Text::PRIMARY.withAlpha((juce::uint8) 0xB2);
} // namespace TemplateConstantsV2::Onboarding

namespace TemplateConstantsV2::Onboarding::TYFlow
{
juce::Colour PANEL_BG{0xFF000000u};
juce::Colour BORDER_GRAD_1 = CorePalette::ACCENT_PURPLE;
juce::Colour BORDER_GRAD_2 = CorePalette::PURPLE_MAGENTA;
juce::Colour BORDER_GRAD_3 = CorePalette::ACCENT_PINK_LIGHT;
juce::Colour DISMISS_OUTLINE_HOVER = Text::PRIMARY;
juce::Colour DISMISS_OUTLINE_NORMAL{0x55FFFFFFu}; // WhiteAlpha::A33
juce::Colour INPUT_BG = CorePalette::DARK_BG_RAISED;
juce::Colour INPUT_TEXT = Text::PRIMARY;
juce::Colour INPUT_OUTLINE = CorePalette::ACCENT_PURPLE;
juce::Colour INPUT_OUTLINE_FOCUSED = CorePalette::PURPLE_MAGENTA;
juce::Colour LOCKED_TEXT = Onboarding::TEXT_PRIMARY_80;
juce::Colour RESULT_HOVER_BG{0x1AFFFFFFu}; // WhiteAlpha::A10
juce::Colour TABLE_ROW_ALT_1{0x0FFFFFFFu}; // WhiteAlpha::A06
juce::Colour TABLE_ROW_ALT_2{0x05FFFFFFu}; // WhiteAlpha::A02
juce::Colour TABLE_ROW_SELECTED{0x2EFFFFFFu};
juce::Colour ALPHABET_BAR_TEXT{0xD9FFFFFFu}; // WhiteAlpha::A85
juce::Colour CARD_GRADIENT_BORDER = CorePalette::PURPLE_MEDIUM;
juce::Colour ICON_CIRCLE_OUTLINE = Onboarding::TEXT_PRIMARY_30;
juce::Colour AXIS_LABEL = Onboarding::TEXT_PRIMARY_80;
juce::Colour PLACEHOLDER_TEXT{0xCCD3D3D3u};
juce::Colour FORM_PLACEHOLDER{0xCCFFFFFFu};
juce::Colour FORM_FIELD_BG = Onboarding::WHITE_OVERLAY_12;
juce::Colour CIRCLE_BG = CorePalette::NEAR_BLACK;
juce::Colour BUTTON_BG{0x1AFFFFFFu};   // WhiteAlpha::A10
juce::Colour TRACK_BG{0x25FFFFFFu};    // WhiteAlpha::A15
juce::Colour GRID_MARKER{0x40FFFFFFu}; // WhiteAlpha::A25
juce::Colour LEGEND_TEXT{0xAAFFFFFFu}; // WhiteAlpha::A67
juce::Colour MARKER_WHITE = Text::PRIMARY.withAlpha((juce::uint8) 0x66);
} // namespace TemplateConstantsV2::Onboarding::TYFlow

namespace TemplateConstantsV2::TYDataViz
{
juce::Colour BUTTON_TEXT_ON{0xFFC315FFu};
juce::Colour ICON_GRAD_END{0xFFC917E9u};
juce::Colour TABLE_BG{0x0DFFFFFFu};
juce::Colour TABLE_SEPARATOR{0x33FFFFFFu};
} // namespace TemplateConstantsV2::TYDataViz
