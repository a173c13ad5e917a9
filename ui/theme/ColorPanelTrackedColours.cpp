// The colour editor's live recolouring: the shared colours it tracks, the remap list of a theme
// change and the walk that recolours a component tree with it.

#include "ui/theme/ColorPanel.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include <initializer_list>

namespace
{
namespace TC = TemplateConstantsV2;

// The tracked shared colours, in their fixed order (runs of one namespace; some recur).
const juce::Colour* const trackedColours[] = {
    // CorePalette (26)
    &TC::CorePalette::DARK_BG,
    &TC::CorePalette::DARK_BG_RAISED,
    &TC::CorePalette::DARK_PURPLE_BLACK,
    &TC::CorePalette::DARK_NAVY,
    &TC::CorePalette::NEAR_BLACK,
    &TC::CorePalette::DARK_CONTROL,
    &TC::CorePalette::DARK_ELEMENT,
    &TC::CorePalette::DARK_CONTROL_ACTIVE,
    &TC::CorePalette::DARK_PURPLE_PILL,
    &TC::CorePalette::ACCENT_PINK,
    &TC::CorePalette::ACCENT_PINK_LIGHT,
    &TC::CorePalette::ACCENT_PINK_WARM,
    &TC::CorePalette::ACCENT_PINK_BRIGHT,
    &TC::CorePalette::ACCENT_PURPLE,
    &TC::CorePalette::HOVER_PURPLE,
    &TC::CorePalette::HOVER_PINK,
    &TC::CorePalette::PURPLE_MAGENTA,
    &TC::CorePalette::PURPLE_MEDIUM,
    &TC::CorePalette::PURPLE_VARIANT,
    &TC::CorePalette::LEFT_CHANNEL,
    &TC::CorePalette::RIGHT_CHANNEL,
    &TC::CorePalette::WAVEFORM_PURPLE,
    &TC::CorePalette::WAVEFORM_PINK,
    &TC::CorePalette::CLIPPING_RED,
    &TC::CorePalette::MATERIAL_GREEN,
    &TC::CorePalette::SUCCESS_GREEN,
    // MasterTint (4)
    &TC::MasterTint::BACKGROUND_COLOR_1,
    &TC::MasterTint::BACKGROUND_COLOR_2,
    &TC::MasterTint::BORDER_ACCENT_1,
    &TC::MasterTint::BORDER_ACCENT_2,
    // RoundedPanel (22)
    &TC::RoundedPanel::DEFAULT_BACKGROUND,
    &TC::RoundedPanel::BG_GRADIENT_1,
    &TC::RoundedPanel::BG_GRADIENT_2,
    &TC::RoundedPanel::BORDER_GRADIENT_1,
    &TC::RoundedPanel::BORDER_GRADIENT_2,
    &TC::RoundedPanel::BORDER_GRADIENT_3,
    &TC::RoundedPanel::BORDER_GRADIENT_4,
    &TC::RoundedPanel::BACK_PANEL,
    &TC::RoundedPanel::BACK_PANEL_RADIAL_1,
    &TC::RoundedPanel::BACK_PANEL_RADIAL_2,
    &TC::RoundedPanel::FILL_1,
    &TC::RoundedPanel::FILL_2,
    &TC::RoundedPanel::MOBILE_BACKING_BASE_FILL_1,
    &TC::RoundedPanel::MOBILE_BACKING_BASE_FILL_2,
    &TC::RoundedPanel::MOBILE_BACKING_BASE_BORDER,
    &TC::RoundedPanel::MOBILE_BACKING_STACKED_FILL_1,
    &TC::RoundedPanel::MOBILE_BACKING_STACKED_FILL_2,
    &TC::RoundedPanel::MOBILE_BACKING_STACKED_BORDER,
    &TC::RoundedPanel::MOBILE_BACKING_FILL,
    &TC::RoundedPanel::MOBILE_BACKING_GLOW_1,
    &TC::RoundedPanel::MOBILE_BACKING_GLOW_2,
    &TC::RoundedPanel::MOBILE_BACKING_BORDER,
    // Text (4)
    &TC::Text::PRIMARY,
    &TC::Text::SECONDARY,
    &TC::Text::HINT,
    &TC::Text::LABEL,
    // Button (26)
    &TC::Button::DARK_FILL,
    &TC::Button::PINK_GRADIENT_1,
    &TC::Button::PINK_GRADIENT_2,
    &TC::Button::HOVER_FILL_1,
    &TC::Button::HOVER_FILL_2,
    &TC::Button::NESTED_HOVER_FILL_1,
    &TC::Button::NESTED_HOVER_FILL_2,
    &TC::Button::BORDER_NORMAL_1,
    &TC::Button::BORDER_NORMAL_2,
    &TC::Button::BORDER_ACTIVE_1,
    &TC::Button::BORDER_ACTIVE_2,
    &TC::Button::BORDER_HOVER_1,
    &TC::Button::BORDER_HOVER_2,
    &TC::Button::TEXT_NORMAL,
    &TC::Button::TEXT_PINK,
    &TC::Button::ICON_COLOR,
    &TC::Button::CIRCULAR_ACTIVE_1,
    &TC::Button::CIRCULAR_ACTIVE_2,
    &TC::Button::CIRCULAR_HOVER_1,
    &TC::Button::CIRCULAR_HOVER_2,
    &TC::Button::DARK_FILL_DIM,
    &TC::Button::GLASS_ACTIVE_FILL_1,
    &TC::Button::GLASS_ACTIVE_FILL_2,
    &TC::Button::GLASS_OFF_TEXT,
    &TC::Button::GLASS_HOVER_TEXT,
    &TC::Button::GLASS_ACTIVE_TEXT,
    // RotaryKnob (5)
    &TC::RotaryKnob::ARC_FILL,
    &TC::RotaryKnob::ARC_FILL_NEGATIVE,
    &TC::RotaryKnob::TICK_MARKER,
    &TC::RotaryKnob::VALUE_TEXT,
    &TC::RotaryKnob::LABEL_TEXT,
    // Slider (14)
    &TC::Slider::TRACK_BACKGROUND,
    &TC::Slider::BIPOLAR_NEGATIVE_FILL_1,
    &TC::Slider::BIPOLAR_CENTER_LINE,
    &TC::Slider::BIPOLAR_NEGATIVE_FILL_2,
    &TC::Slider::VALUE_TEXT,
    &TC::Slider::VALUE_BACKGROUND,
    &TC::Slider::LABEL_COLOR,
    &TC::Slider::BACKGROUND_COLOR,
    &TC::Slider::EDITOR_TEXT,
    &TC::Slider::EDITOR_BACKGROUND,
    &TC::Slider::EDITOR_OUTLINE,
    &TC::Slider::MINI_TRACK_BG,
    &TC::Slider::MINI_FILL,
    &TC::Slider::MINI_THUMB_INNER,
    // AudioPlayer (9)
    &TC::AudioPlayer::FROSTED_TINT,
    &TC::AudioPlayer::NOW_PLAYING_TEXT_PRIMARY,
    &TC::AudioPlayer::NOW_PLAYING_TEXT_SECONDARY,
    &TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_FILL,
    &TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_BORDER,
    &TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_ICON,
    &TC::AudioPlayer::TRACK_PROGRESS_BACKGROUND,
    &TC::AudioPlayer::TRACK_PROGRESS_FILL_1,
    &TC::AudioPlayer::TRACK_PROGRESS_FILL_2,
    // DialogOverlay (15)
    &TC::DialogOverlay::BACKGROUND,
    &TC::DialogOverlay::BORDER_1,
    &TC::DialogOverlay::BORDER_2,
    &TC::DialogOverlay::BORDER_3,
    &TC::DialogOverlay::RADIAL_CENTER,
    &TC::DialogOverlay::RADIAL_EDGE,
    &TC::DialogOverlay::PILL_FILL,
    &TC::DialogOverlay::PILL_BORDER_1,
    &TC::DialogOverlay::PILL_BORDER_2,
    &TC::DialogOverlay::FIELD_BG,
    &TC::DialogOverlay::FIELD_OUTLINE,
    &TC::DialogOverlay::FIELD_FOCUSED,
    &TC::DialogOverlay::PILL_FIELD_BG,
    &TC::DialogOverlay::POPUP_BG,
    &TC::DialogOverlay::COMBO_FILL,
    // EssentialsNotice (2)
    &TC::EssentialsNotice::SCRIM,
    &TC::EssentialsNotice::ACCENT,
    // Dropdown (15)
    &TC::Dropdown::POPUP_BG,
    &TC::Dropdown::ITEM_BG,
    &TC::Dropdown::ITEM_HIGHLIGHT,
    &TC::Dropdown::SEPARATOR_DARK,
    &TC::Dropdown::SEPARATOR_LIGHT,
    &TC::Dropdown::TEXT,
    &TC::Dropdown::TEXT_DISABLED_ALPHA,
    &TC::Dropdown::ARROW,
    &TC::Dropdown::COMBO_BG,
    &TC::Dropdown::COMBO_OUTLINE,
    &TC::Dropdown::COMBO_BUTTON,
    &TC::Dropdown::POPUP_MENU_BG,
    &TC::Dropdown::TRANSPARENT_FILL,
    &TC::Dropdown::TRANSPARENT_OUTLINE,
    &TC::Dropdown::LABEL_COLOR,
    // Status (1)
    &TC::Status::ACTIVE,
    // GraphPalette (1)
    &TC::GraphPalette::PLOT_DARK,
    // Graph (2)
    &TC::Graph::PLOT_BACKGROUND,
    &TC::Graph::ATMOSPHERIC_BASE,
    // AdaptTimeline (51)
    &TC::AdaptTimeline::TRACE_DRIVE,
    &TC::AdaptTimeline::TRACE_VELOCITY,
    &TC::AdaptTimeline::TRACE_GR,
    &TC::AdaptTimeline::TRACE_CREST,
    &TC::AdaptTimeline::TRACE_LUFS,
    &TC::AdaptTimeline::TRACE_CONTENT,
    &TC::AdaptTimeline::TRACE_ALERT,
    &TC::AdaptTimeline::TRACE_SHADOW,
    &TC::AdaptTimeline::TRACE_INPUT_LUFS,
    &TC::AdaptTimeline::TRACE_OUTPUT_LUFS,
    &TC::AdaptTimeline::TRACE_LANE_A_RMS,
    &TC::AdaptTimeline::TRACE_LANE_A_MOM,
    &TC::AdaptTimeline::TRACE_LANE_B_RMS,
    &TC::AdaptTimeline::TRACE_LANE_B_MOM,
    &TC::AdaptTimeline::TRACE_LANE_C_RMS,
    &TC::AdaptTimeline::TRACE_LANE_C_MOM,
    &TC::AdaptTimeline::TRACE_ACCEL_POSITIVE,
    &TC::AdaptTimeline::TRACE_ACCEL_NEGATIVE,
    &TC::AdaptTimeline::PHASE_RAMP_BG,
    &TC::AdaptTimeline::PHASE_HOLD_BG,
    &TC::AdaptTimeline::PHASE_MONITOR_BG,
    &TC::AdaptTimeline::PHASE_BASELINE_BG,
    &TC::AdaptTimeline::EVENT_PHASE,
    &TC::AdaptTimeline::EVENT_SILENCE,
    &TC::AdaptTimeline::EVENT_GAP,
    &TC::AdaptTimeline::EVENT_NEW_CONTENT,
    &TC::AdaptTimeline::CEILING_LINE,
    &TC::AdaptTimeline::PILL_TAB_BORDER,
    &TC::AdaptTimeline::PAUSED_TEXT,
    &TC::AdaptTimeline::TRACK_FILL,
    &TC::AdaptTimeline::DIAG_TEXT,
    &TC::AdaptTimeline::TRACK_LINE,
    &TC::AdaptTimeline::TRACK_LINE_SUBTLE,
    &TC::AdaptTimeline::TRACK_FRAME,
    &TC::AdaptTimeline::EVENT_LABEL_BG,
    &TC::AdaptTimeline::EVENT_LABEL_TEXT,
    &TC::AdaptTimeline::CONTROL_SLIDER_TRACK,
    &TC::AdaptTimeline::CONTROL_SLIDER_FILL,
    &TC::AdaptTimeline::CONTROL_SLIDER_NEGATIVE,
    &TC::AdaptTimeline::CONTROL_SLIDER_CENTER_LINE,
    &TC::AdaptTimeline::CONTROL_SLIDER_THUMB_OUTER,
    &TC::AdaptTimeline::CONTROL_SLIDER_THUMB_INNER,
    &TC::AdaptTimeline::CONTROL_EDITOR_BG,
    &TC::AdaptTimeline::CONTROL_EDITOR_TEXT,
    &TC::AdaptTimeline::CONTROL_EDITOR_OUTLINE,
    &TC::AdaptTimeline::CONTENT_POS_BLUE,
    &TC::AdaptTimeline::CONTENT_POS_GREEN,
    &TC::AdaptTimeline::CONTENT_POS_GRAY,
    &TC::AdaptTimeline::CONTENT_POS_PURPLE,
    &TC::AdaptTimeline::CONTENT_POS_RED,
    &TC::AdaptTimeline::CONTENT_POS_ORANGE,
    // Graph (6)
    &TC::Graph::VECTORSCOPE_POINT,
    &TC::Graph::POLAR_ACCENT,
    &TC::Graph::PILL_BUTTON_TEXT_ON,
    &TC::Graph::PILL_BUTTON_BORDER,
    &TC::Graph::PILL_POPUP_BG,
    &TC::Graph::PILL_POPUP_HIGHLIGHT,
    // WindowMeter (5)
    &TC::WindowMeter::POLARITY_GRID,
    &TC::WindowMeter::POLARITY_LABEL,
    &TC::WindowMeter::POLARITY_INDICATOR,
    &TC::WindowMeter::BALANCE_GRID,
    &TC::WindowMeter::BALANCE_INDICATOR,
    // Graph (12)
    &TC::Graph::FFT_STEREO,
    &TC::Graph::FFT_LEFT,
    &TC::Graph::FFT_RIGHT,
    &TC::Graph::FFT_MID,
    &TC::Graph::FFT_SIDES,
    &TC::Graph::CURVE_COLOR,
    &TC::Graph::DRIVE_POINT_0,
    &TC::Graph::DRIVE_POINT_1,
    &TC::Graph::DRIVE_POINT_2,
    &TC::Graph::DRIVE_POINT_3,
    &TC::Graph::DRIVE_POINT_4,
    &TC::Graph::DRIVE_POINT_5,
    // TYDataViz (4)
    &TC::TYDataViz::BUTTON_TEXT_ON,
    &TC::TYDataViz::ICON_GRAD_END,
    &TC::TYDataViz::TABLE_BG,
    &TC::TYDataViz::TABLE_SEPARATOR,
    // Meter (5)
    &TC::Meter::GRADIENT_PURPLE,
    &TC::Meter::GRADIENT_MID,
    &TC::Meter::GRADIENT_PINK,
    &TC::Meter::SECTION_BG,
    &TC::Meter::WINDOW_OVERLAY,
    // MacroUI (6)
    &TC::MacroUI::MENU_BG,
    &TC::MacroUI::MENU_BG_ALT,
    &TC::MacroUI::TITLE_EDITOR_BG,
    &TC::MacroUI::TITLE_EDITOR_OUTLINE,
    &TC::MacroUI::COMBO_BG,
    &TC::MacroUI::COMBO_OUTLINE,
    // MacroVisualization (3)
    &TC::MacroVisualization::GLOW_PRIMARY,
    &TC::MacroVisualization::GLOW_SECONDARY,
    &TC::MacroVisualization::PANEL_BORDER,
    // MobileUI (33)
    &TC::MobileUI::POPUP_BG,
    &TC::MobileUI::POPUP_BG_SOLID,
    &TC::MobileUI::POPUP_ITEM_BG,
    &TC::MobileUI::POPUP_ITEM_BG_95,
    &TC::MobileUI::OVERLAY_DIM,
    &TC::MobileUI::OVERLAY_BACKDROP,
    &TC::MobileUI::TEXT_LIGHT_GRAY,
    &TC::MobileUI::TEXT_WHITE_70,
    &TC::MobileUI::TEXT_WHITE_60,
    &TC::MobileUI::TEXT_WHITE_50,
    &TC::MobileUI::TEXT_WHITE_45,
    &TC::MobileUI::TEXT_WHITE_40,
    &TC::MobileUI::TEXT_WHITE_30,
    &TC::MobileUI::TEXT_WHITE_15,
    &TC::MobileUI::TEXT_WHITE_10,
    &TC::MobileUI::TEXT_WHITE_08,
    &TC::MobileUI::SUBTLE_OVERLAY,
    &TC::MobileUI::SUB_CARD_FILL,
    &TC::MobileUI::SUB_CARD_BORDER,
    &TC::MobileUI::MATRIX_PANEL_BG,
    &TC::MobileUI::STEPPER_BUTTON_PRESS_FILL,
    &TC::MobileUI::STEPPER_BUTTON_HOVER_FILL,
    &TC::MobileUI::STEPPER_BUTTON_BORDER,
    &TC::MobileUI::STEPPER_BUTTON_BORDER_ACTIVE,
    &TC::MobileUI::STEPPER_BUTTON_SUNLIGHT_BORDER,
    &TC::MobileUI::STEPPER_BUTTON_SUNLIGHT_BORDER_ACTIVE,
    &TC::MobileUI::DEVICE_CARD_SURFACE_WASH,
    &TC::MobileUI::DEVICE_CARD_OVERLAY,
    &TC::MobileUI::DEVICE_ACCENT_PINK_FAINT,
    &TC::MobileUI::PINK_GRAD_1,
    &TC::MobileUI::PINK_GRAD_2,
    &TC::MobileUI::GLOW_PURPLE_MAGENTA,
    &TC::MobileUI::GLOW_LEFT_CHANNEL,
    // Mobile (8)
    &TC::Mobile::TRANSPORT_ICON,
    &TC::Mobile::TRANSPORT_ICON_DIM,
    &TC::Mobile::TRANSPORT_BG_CIRCLE,
    &TC::Mobile::TRANSPORT_BG_LIGHT,
    &TC::Mobile::TRANSPORT_BG_FAINT,
    &TC::Mobile::REPEAT_ACTIVE_BG,
    &TC::Mobile::REPEAT_ACTIVE_FILL,
    &TC::Mobile::REPEAT_ACTIVE_FILL_BRIGHT,
    // Onboarding (20)
    &TC::Onboarding::TEXT_PRIMARY,
    &TC::Onboarding::TEXT_PRIMARY_90,
    &TC::Onboarding::TEXT_PRIMARY_85,
    &TC::Onboarding::TEXT_PRIMARY_80,
    &TC::Onboarding::TEXT_PRIMARY_70,
    &TC::Onboarding::TEXT_PRIMARY_60,
    &TC::Onboarding::TEXT_PRIMARY_50,
    &TC::Onboarding::TEXT_PRIMARY_30,
    &TC::Onboarding::ACCENT_1,
    &TC::Onboarding::ACCENT_2,
    &TC::Onboarding::WHITE_OVERLAY_05,
    &TC::Onboarding::WHITE_OVERLAY_08,
    &TC::Onboarding::WHITE_OVERLAY_12,
    &TC::Onboarding::WHITE_OVERLAY_15,
    &TC::Onboarding::WHITE_OVERLAY_19,
    &TC::Onboarding::WHITE_OVERLAY_25,
    &TC::Onboarding::WHITE_OVERLAY_37,
    &TC::Onboarding::WHITE_OVERLAY_50,
    &TC::Onboarding::SCROLLBAR_THUMB,
    &TC::Onboarding::CLOSE_X_COLOR,
    // RoundedPanel (4)
    &TC::RoundedPanel::NESTED_CARD_FILL_1,
    &TC::RoundedPanel::NESTED_CARD_FILL_2,
    &TC::RoundedPanel::INSET_SECTION_FILL_1,
    &TC::RoundedPanel::INSET_SECTION_FILL_2,
    // Onboarding::TYFlow (27)
    &TC::Onboarding::TYFlow::PANEL_BG,
    &TC::Onboarding::TYFlow::BORDER_GRAD_1,
    &TC::Onboarding::TYFlow::BORDER_GRAD_2,
    &TC::Onboarding::TYFlow::BORDER_GRAD_3,
    &TC::Onboarding::TYFlow::DISMISS_OUTLINE_HOVER,
    &TC::Onboarding::TYFlow::DISMISS_OUTLINE_NORMAL,
    &TC::Onboarding::TYFlow::INPUT_BG,
    &TC::Onboarding::TYFlow::INPUT_TEXT,
    &TC::Onboarding::TYFlow::INPUT_OUTLINE,
    &TC::Onboarding::TYFlow::INPUT_OUTLINE_FOCUSED,
    &TC::Onboarding::TYFlow::LOCKED_TEXT,
    &TC::Onboarding::TYFlow::RESULT_HOVER_BG,
    &TC::Onboarding::TYFlow::TABLE_ROW_ALT_1,
    &TC::Onboarding::TYFlow::TABLE_ROW_ALT_2,
    &TC::Onboarding::TYFlow::TABLE_ROW_SELECTED,
    &TC::Onboarding::TYFlow::ALPHABET_BAR_TEXT,
    &TC::Onboarding::TYFlow::ICON_CIRCLE_OUTLINE,
    &TC::Onboarding::TYFlow::AXIS_LABEL,
    &TC::Onboarding::TYFlow::PLACEHOLDER_TEXT,
    &TC::Onboarding::TYFlow::FORM_PLACEHOLDER,
    &TC::Onboarding::TYFlow::FORM_FIELD_BG,
    &TC::Onboarding::TYFlow::CIRCLE_BG,
    &TC::Onboarding::TYFlow::BUTTON_BG,
    &TC::Onboarding::TYFlow::TRACK_BG,
    &TC::Onboarding::TYFlow::GRID_MARKER,
    &TC::Onboarding::TYFlow::LEGEND_TEXT,
    &TC::Onboarding::TYFlow::MARKER_WHITE,
    // Browser (16)
    &TC::Browser::SEARCH_BG,
    &TC::Browser::SEARCH_OUTLINE,
    &TC::Browser::SEARCH_FOCUSED_OUTLINE,
    &TC::Browser::ROW_CATEGORY_BG,
    &TC::Browser::ROW_CATEGORY_BORDER,
    &TC::Browser::ROW_SELECTED,
    &TC::Browser::ROW_EVEN,
    &TC::Browser::ROW_ODD,
    &TC::Browser::ROW_SELECTED_ALT,
    &TC::Browser::ROW_EVEN_ALT,
    &TC::Browser::ROW_ODD_ALT,
    &TC::Browser::TEXT_PRODUCT,
    &TC::Browser::TEXT_CATEGORY,
    &TC::Browser::TEXT_PRESET,
    &TC::Browser::TEXT_SOURCE_FACTORY,
    &TC::Browser::TEXT_SOURCE_USER,
    // BrowserOverlay (10)
    &TC::BrowserOverlay::OVERLAY_BACKGROUND,
    &TC::BrowserOverlay::PANEL_FILL,
    &TC::BrowserOverlay::TABLE_PANEL_BACKGROUND,
    &TC::BrowserOverlay::TABLE_PANEL_BORDER,
    &TC::BrowserOverlay::ROW_SELECTED,
    &TC::BrowserOverlay::ROW_EVEN,
    &TC::BrowserOverlay::ROW_ODD,
    &TC::BrowserOverlay::ROW_SELECTED_ALT,
    &TC::BrowserOverlay::ROW_EVEN_ALT,
    &TC::BrowserOverlay::ROW_ODD_ALT,
    // SyncUI (7)
    &TC::SyncUI::PANEL_BG,
    &TC::SyncUI::DARK_PURPLE,
    &TC::SyncUI::PROGRESS_FILL,
    &TC::SyncUI::ROW_ODD,
    &TC::SyncUI::ROW_CATEGORY_HEADER,
    &TC::SyncUI::SERVER_ACCENT,
    &TC::SyncUI::PRODUCT_HEADER_TEXT,
    // StylizedTable (7)
    &TC::StylizedTable::DEFAULT_BG,
    &TC::StylizedTable::LIGHT_ACCENT,
    &TC::StylizedTable::DARK_ACCENT,
    &TC::StylizedTable::BORDER_START,
    &TC::StylizedTable::BORDER_END,
    &TC::StylizedTable::TEXT,
    &TC::StylizedTable::SCROLLBAR_THUMB,
    // ColorPanel (3)
    &TC::ColorPanel::SCROLLBAR_THUMB,
    &TC::ColorPanel::SCROLLBAR_TRACK,
    &TC::ColorPanel::SCROLLBAR_BG,

};
// Ties the table to the count declared in ColorPanel, so an entry cannot be added or dropped
// without changing numTrackedColours as well. The group counts noted in the table add up to 373.
// An entry that recurs counts again, since std::size counts pointers and not distinct colours.
static_assert(std::size(trackedColours) == ColorPanel::numTrackedColours);

/** The new value of `colour` from the first pair whose old value it equals in all 32 bits. */
std::optional<juce::Colour> remapped(juce::Colour colour, const ColorPanel::ColourPairs& remap)
{
    // The list is searched from the front and the first match decides, even when a later pair has
    // the same old value. Suppose DARK_BG and NEAR_BLACK were both ff101010 and become ff202020
    // and ff303030: a component holding ff101010 gets ff202020, because DARK_BG stands earlier in
    // the table. Reordering the table can therefore change the outcome for colours that share a
    // value. Alpha takes part in the comparison, so 80101010 does not match ff101010.
    for (const auto& [before, after] : remap)
        if (before.getARGB() == colour.getARGB())
            return after != colour ? std::optional<juce::Colour>(after) : std::nullopt;
    // An empty result means "leave the colour alone". Callers then skip their setter, so a colour
    // that came from outside the tracked set, or whose tracked value did not change, stays exactly
    // as it was.
    return std::nullopt;
}

/** Remaps each of the component's explicitly set colours of these ids. */
void remapColourIds(juce::Component& component, std::initializer_list<int> ids, const ColorPanel::ColourPairs& remap)
{
    // Only colours set on the component itself are touched. findColour would also return a value
    // that comes from the look and feel, and writing that back with setColour would pin it to the
    // component, which would then stop following its look and feel. Within one call an id is
    // looked up once, so a theme change that swaps two colours A and B turns A into B and does not
    // turn it back.
    for (const int id : ids)
        if (component.isColourSpecified(id))
            if (const auto colour = remapped(component.findColour(id), remap))
                component.setColour(id, *colour);
}

/** A dark, mostly opaque explicit label text (left over from a light theme) becomes the primary
    text colour. */
void brightenDarkLabelText(juce::Label& label)
{
    // A label without a text colour of its own takes it from elsewhere, usually the look and feel.
    // Setting one here would cut that link, so such labels are left out.
    if (!label.isColourSpecified(juce::Label::textColourId))
        return;
    // Because of the check above, this is the label's own colour and not a fallback from the look
    // and feel.
    const auto colour = label.findColour(juce::Label::textColourId);
    // The largest channel serves as the brightness. A saturated colour such as pure blue (0, 0,
    // 255) thus counts as bright, though it looks dark to the eye, and keeps its hue.
    const auto brightest = juce::jmax(colour.getRed(), colour.getGreen(), colour.getBlue());
    // Both limits are strict. A largest channel of 50 gives 50 / 255 = 0.196 and counts as dark,
    // while 51 gives 0.2 and does not. For the alpha, 128 / 255 = 0.502 passes and 127 / 255 =
    // 0.498 does not, so faint dark text is kept as it is. The replacement is read from
    // TC::Text::PRIMARY at this moment, so the shared colours must already hold the new theme when
    // the walk runs.
    if (colour.getFloatAlpha() > 0.5f && (brightest == 0 || brightest / 255.0f < 0.2f))
        label.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
}
} // namespace

// Copies the present values of the tracked colours in table order. A theme change needs two
// snapshots, one taken before the shared colours are rewritten and one after; buildRemapList then
// pairs them by position. A snapshot taken too late holds the new values on both sides and gives
// an empty remap list.
std::vector<juce::Colour> ColorPanel::snapshotTrackedColours()
{
    // The vector holds values and not pointers, so a snapshot stays as it was when the shared
    // colours change afterwards.
    std::vector<juce::Colour> colours;
    // The final size is known, so the vector is allocated once and does not grow during the loop.
    colours.reserve(std::size(trackedColours));
    // The table stores addresses, and the value is read only here, at the time of the call.
    // Position i of the result belongs to trackedColours[i], which is what makes two snapshots
    // comparable.
    for (const auto* colour : trackedColours)
        colours.push_back(*colour);
    return colours;
}

// Turns two snapshots into (old, new) pairs for the tree walk. If three entries go from A, B, C to
// A, D, C, the list holds the single pair (B, D). Both arguments must come from
// snapshotTrackedColours(), since entries are matched by index alone.
ColorPanel::ColourPairs ColorPanel::buildRemapList(const std::vector<juce::Colour>& before,
                                                   const std::vector<juce::Colour>& after)
{
    // The pairs keep the order of the table, and remapped() relies on that order when several
    // entries had the same old value.
    ColourPairs remap;
    // The loop stops at the shorter vector, so an empty snapshot gives an empty list and no read
    // past the end. Unchanged entries are dropped because they would cost a comparison for
    // nothing. Entries that were fully transparent are dropped too: otherwise an explicit
    // transparent colour on an unrelated component, often used for "draw no background", could
    // match and become visible. Equal old values are not merged here.
    for (size_t i = 0; i < juce::jmin(before.size(), after.size()); ++i)
        if (before[i] != after[i] && before[i].getAlpha() != 0)
            remap.emplace_back(before[i], after[i]);
    // An empty list is a valid result. A walk with it changes no colour through the remap, but
    // still brightens dark label text, calls the refresh hooks and repaints.
    return remap;
}

// Recolours one component, then goes down into its children, so a call on a top-level component
// reaches the whole tree below it. A component keeps its own copy of a colour given to setColour,
// which is why changed shared colours must be carried over by value. Like other work on JUCE
// components, this belongs on the message thread. It goes one call deeper for each level of
// nesting.
void ColorPanel::repaintComponentTree(juce::Component* component, const ColourPairs& remap)
{
    // Lets a caller pass a component that may not exist, and also covers getChildComponent(),
    // which returns null for an index out of range.
    if (component == nullptr)
        return;

    // The type checks are separate ifs and not an else chain, because one component can match more
    // than one of them. A juce::Label that also implements ThemeRefreshable gets its ids remapped
    // here and its refresh call further down.
    if (auto* label = dynamic_cast<juce::Label*>(component))
    {
        // The darkness test must see the text colour from before the remap. With the two steps
        // swapped, a text that the remap has just made dark would at once be replaced by the
        // primary text colour. After brightening, the lookup below starts from the primary colour
        // instead of the old dark one.
        brightenDarkLabelText(*label);
        // The three "when editing" ids are used while the label is being edited in place, so an
        // outdated value there would show only once the user starts typing. New label colour ids
        // that components set explicitly have to be added to this list, or they keep the old
        // theme's value.
        remapColourIds(*label,
                       {juce::Label::textColourId, juce::Label::backgroundColourId, juce::Label::outlineColourId,
                        juce::Label::textWhenEditingColourId, juce::Label::backgroundWhenEditingColourId,
                        juce::Label::outlineWhenEditingColourId},
                       remap);
    }
    // This type's text colour is read and written through its own accessors, so remapped() is
    // called directly in place of remapColourIds(). There is no "explicitly set" check on this
    // path: whatever getTextColour() returns is compared.
    if (auto* label = dynamic_cast<LabelComponent*>(component))
        if (const auto colour = remapped(label->getTextColour(), remap))
            label->setTextColour(*colour);
    // Works like the block above, except that a label answering true to hasThemeColour() is passed
    // over and its text colour is not compared with the list. The null check has to come first in
    // the condition, since the cast fails for other component types.
    if (auto* label = dynamic_cast<ScrollingNameLabel*>(component); label != nullptr && !label->hasThemeColour())
        if (const auto colour = remapped(label->getTextColour(), remap))
            label->setTextColour(*colour);
    // Covers the fill and the text for both toggle states. The off and on colours are separate
    // ids, so remapping only one pair would leave a button in old colours after it is toggled.
    if (auto* button = dynamic_cast<juce::TextButton*>(component))
        remapColourIds(*button,
                       {juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                        juce::TextButton::textColourOffId, juce::TextButton::textColourOnId},
                       remap);
    // The caret id is defined by juce::CaretComponent and not by TextEditor, but it can be set on
    // the editor, from where the caret inside it picks it up. Without it the caret could keep the
    // old accent in a recoloured field.
    if (auto* editor = dynamic_cast<juce::TextEditor*>(component))
        remapColourIds(*editor,
                       {juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId,
                        juce::TextEditor::highlightColourId, juce::TextEditor::highlightedTextColourId,
                        juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId,
                        juce::TextEditor::shadowColourId, juce::CaretComponent::caretColourId},
                       remap);
    // The PopupMenu ids are listed because a combo box can carry them as explicit colours of its
    // own, next to the ComboBox ids. Those that were not set on the box are skipped by
    // remapColourIds(), so the long list does no harm to plain boxes.
    if (auto* box = dynamic_cast<juce::ComboBox*>(component))
        remapColourIds(*box,
                       {juce::ComboBox::backgroundColourId, juce::ComboBox::textColourId,
                        juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId,
                        juce::ComboBox::focusedOutlineColourId, juce::PopupMenu::backgroundColourId,
                        juce::PopupMenu::textColourId, juce::PopupMenu::highlightedBackgroundColourId,
                        juce::PopupMenu::highlightedTextColourId, juce::PopupMenu::headerTextColourId},
                       remap);
    // Runs after the remap steps, so a colour the component sets for itself here wins over one
    // found by value. This is the way to go for colours that are derived or cached and so equal
    // none of the tracked values. It also comes before the children are visited.
    if (auto* themed = dynamic_cast<Theme::ThemeRefreshable*>(component))
        themed->refreshThemeColours();

    // Repaints even when nothing was remapped, since a component may read the shared colours
    // directly in its paint code and have no explicit colour to change. The call only marks the
    // area as dirty; the painting follows later.
    component->repaint();
    // The child count is read again on each turn, and the component's own refresh has already run,
    // so children it added or removed there are taken into account. Going by index also keeps the
    // loop in range if a child's refresh alters the list, where a stored iterator could become
    // invalid.
    for (int i = 0; i < component->getNumChildComponents(); ++i)
        repaintComponentTree(component->getChildComponent(i), remap);
}
