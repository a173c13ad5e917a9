/*
 * Maps a few shared colours onto the onboarding constants, mostly Text::PRIMARY at a fixed alpha,
 * with some gradient, accent and dark background colours from CorePalette. The table itself holds
 * no finished colours: each row pairs a rule with the addresses of the constants that receive its
 * result. ThemeManager::applyOnboardingRamp passes the rows to a PassRunner together with the
 * manager's seeds and palette, and that run does the writing. The rules name shared constants
 * instead of literal colours, so the ramp must run after those constants hold the new theme.
 */
#include "ui/theme/ThemePassTables.h"

#include "common/TemplateConstantsV2.h"

// The onboarding colours follow the text and core colours written just before.
// One row per value: the rule, then every shared constant that takes it. Rows run top to bottom.

namespace Theme::Passes
{
namespace
{
using namespace TemplateConstantsV2;
using enum SeedSlot;
using S = ThemeSeeds;

// The alpha bytes are percentages of 255: 0xCC is 204, or 80 %, for TEXT_PRIMARY_80, and 0x30 is
// 48, or 18.8 %, for WHITE_OVERLAY_19. The WHITE_OVERLAY rows also start from Text::PRIMARY, not
// from a fixed white, so they change with the text colour. Constants in one row share one value;
// to give one of them its own colour, move it to a new row. PANEL_BG has the only rule that names
// two outcomes, the themed panel colour and black.
constexpr PassRow rows[] = {
    {current(Text::PRIMARY),
     {&Onboarding::TEXT_PRIMARY, &Onboarding::TYFlow::DISMISS_OUTLINE_HOVER, &Onboarding::TYFlow::INPUT_TEXT}},
    {current(Text::PRIMARY).alpha(0xE6), {&Onboarding::TEXT_PRIMARY_90}},
    {current(Text::PRIMARY).alpha(0xD9), {&Onboarding::TEXT_PRIMARY_85, &Onboarding::TYFlow::ALPHABET_BAR_TEXT}},
    {current(Text::PRIMARY).alpha(0xCC),
     {&Onboarding::TEXT_PRIMARY_80, &Onboarding::TYFlow::LOCKED_TEXT, &Onboarding::TYFlow::AXIS_LABEL,
      &Onboarding::TYFlow::FORM_PLACEHOLDER}},
    {current(Text::PRIMARY).alpha(0xB2), {&Onboarding::TEXT_PRIMARY_70, &Onboarding::CLOSE_X_COLOR}},
    {current(Text::PRIMARY).alpha(0x99), {&Onboarding::TEXT_PRIMARY_60}},
    {current(Text::PRIMARY).alpha(0x80), {&Onboarding::TEXT_PRIMARY_50, &Onboarding::WHITE_OVERLAY_50}},
    {current(Text::PRIMARY).alpha(0x4C), {&Onboarding::TEXT_PRIMARY_30, &Onboarding::TYFlow::ICON_CIRCLE_OUTLINE}},
    {current(CorePalette::GRADIENT_PINK_START), {&Onboarding::ACCENT_1}},
    {current(CorePalette::GRADIENT_PINK_END), {&Onboarding::ACCENT_2}},
    {current(Text::PRIMARY).alpha(0x0D), {&Onboarding::WHITE_OVERLAY_05}},
    {current(Text::PRIMARY).alpha(0x14), {&Onboarding::WHITE_OVERLAY_08}},
    {current(Text::PRIMARY).alpha(0x1F), {&Onboarding::WHITE_OVERLAY_12, &Onboarding::TYFlow::FORM_FIELD_BG}},
    {current(Text::PRIMARY).alpha(0x26), {&Onboarding::WHITE_OVERLAY_15, &Onboarding::TYFlow::TRACK_BG}},
    {current(Text::PRIMARY).alpha(0x30), {&Onboarding::WHITE_OVERLAY_19}},
    {current(Text::PRIMARY).alpha(0x40), {&Onboarding::WHITE_OVERLAY_25, &Onboarding::TYFlow::GRID_MARKER}},
    {current(Text::PRIMARY).alpha(0x5E), {&Onboarding::WHITE_OVERLAY_37}},
    {current(CorePalette::GRADIENT_PINK_START).alpha(0x80), {&Onboarding::SCROLLBAR_THUMB}},
    {themedPanelOr(current(CorePalette::DARK_PURPLE_BLACK), black), {&Onboarding::TYFlow::PANEL_BG}},
    {current(CorePalette::ACCENT_PURPLE), {&Onboarding::TYFlow::BORDER_GRAD_1, &Onboarding::TYFlow::INPUT_OUTLINE}},
    {current(CorePalette::PURPLE_MAGENTA),
     {&Onboarding::TYFlow::BORDER_GRAD_2, &Onboarding::TYFlow::INPUT_OUTLINE_FOCUSED}},
    {current(CorePalette::ACCENT_PINK_LIGHT), {&Onboarding::TYFlow::BORDER_GRAD_3}},
    {current(Text::PRIMARY).alpha(0x54), {&Onboarding::TYFlow::DISMISS_OUTLINE_NORMAL}},
    {current(CorePalette::DARK_BG_RAISED), {&Onboarding::TYFlow::INPUT_BG}},
    {current(Text::PRIMARY).alpha(0x1A), {&Onboarding::TYFlow::RESULT_HOVER_BG, &Onboarding::TYFlow::BUTTON_BG}},
    {current(Text::PRIMARY).alpha(0x0F), {&Onboarding::TYFlow::TABLE_ROW_ALT_1}},
    {current(Text::PRIMARY).alpha(0x05), {&Onboarding::TYFlow::TABLE_ROW_ALT_2}},
    {current(Text::PRIMARY).alpha(0x2E), {&Onboarding::TYFlow::TABLE_ROW_SELECTED}},
    {current(CorePalette::PURPLE_MEDIUM), {&Onboarding::TYFlow::CARD_GRADIENT_BORDER}},
    {current(Text::SECONDARY).alpha(0xCC), {&Onboarding::TYFlow::PLACEHOLDER_TEXT}},
    {current(CorePalette::NEAR_BLACK), {&Onboarding::TYFlow::CIRCLE_BG}},
    {current(Text::PRIMARY).alpha(0xAB), {&Onboarding::TYFlow::LEGEND_TEXT}},
    {current(Text::PRIMARY).alpha(0x66), {&Onboarding::TYFlow::MARKER_WHITE}},
};
} // namespace

// The span refers to the static array without copying it, so it stays valid for the whole run of
// the program and takes its length from the table.
std::span<const PassRow> onboardingRampRows() noexcept
{
    return rows;
}
} // namespace Theme::Passes
