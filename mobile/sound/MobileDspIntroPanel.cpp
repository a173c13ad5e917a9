/*
 * Turns parameter values into a collapsible card whose height depends on its content. Parameter
 * changes set flags, and handleAsyncUpdate turns these into rebuildPills and updateLowDriveHint,
 * which do nothing further when their outcome is unchanged. Otherwise heightMayHaveChanged lays
 * the card out again and tells the owner if the preferred height moved. getPreferredHeightForWidth
 * and resized describe the same vertical stack, one as a sum and one as rectangles, so a change to
 * a gap or row must be made in both. Body and pill heights are cached by width and must be
 * invalidated when the text or pills change.
 */
#include "mobile/sound/MobileDspIntroPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "chrome/MobileSectionLabel.h"
#include "params/ParamIds.h"
#include "player/home/PlayerHomeCards.h"
#include "player/home/PlayerHomeModelBuilder.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MobileStepperPreferences.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/TextFit.h"

namespace
{
constexpr float pillHeight = 20.0f;
constexpr float pillGap = 6.0f;
// Equals pillHeight plus pillGap, so rows are spaced as far apart as neighbouring pills.
constexpr float rowStep = 26.0f;
constexpr int headerHeight = 44;

// Compares what the pills show, in order; rebuildPills uses it to skip a layout when nothing
// visible differs.
bool samePills(const std::vector<PlayerHomeSignalPill>& a, const std::vector<PlayerHomeSignalPill>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].on != b[i].on || a[i].label != b[i].label || a[i].stateText != b[i].stateText
            || a[i].colour != b[i].colour)
            return false;
    return true;
}
} // namespace

float PlayerHomeSignalPills::measure(const PlayerHomeSignalPill& pill, const juce::Font& font)
{
    const auto text = pill.stateText.isNotEmpty() ? pill.label + " " + pill.stateText : pill.label;
    // A text 41.3 wide gives 42 + 16 = 58.
    return std::ceil(font.getStringWidthFloat(text)) + 16.0f;
}

// Measuring and painting share this one pass, so the rows painted are those the height was
// computed from.
float PlayerHomeSignalPills::layoutRow(juce::Graphics* g, juce::Rectangle<float> area,
                                       const std::vector<PlayerHomeSignalPill>& pills, const std::vector<float>& widths,
                                       const juce::Font& font, float, float)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    // Written as a negated comparison so that a NaN width is refused too.
    if (pills.empty() || !(w > 0.0f))
        return 0.0f;
    float cursor = x, rowTop = y;
    for (size_t i = 0; i < pills.size(); ++i)
    {
        const float width = juce::jmin(i < widths.size() ? widths[i] : measure(pills[i], font), w);
        // The first pill never wraps, which would leave an empty row, and half a pixel of rounding
        // is tolerated. In a width of 200, pills of 90, 80 and 70 put two on the first row; the
        // third would end at 182 + 70 = 252, so it starts a second row and the height is 26 + 20 =
        // 46.
        if (i > 0 && cursor + width > x + w + 0.5f)
        {
            rowTop += rowStep;
            cursor = x;
        }
        if (g != nullptr)
            paint(*g, {cursor, rowTop, width, pillHeight}, pills[i], font);
        cursor += width + pillGap;
    }
    return rowTop - y + pillHeight;
}

MobileDspIntroPanel::MobileDspIntroPanel(const ParameterModel& parametersToUse) : parameters(parametersToUse)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    collapsed = MobileStepperPreferences::isSoundIntroCollapsed();
    // Only parameters that the model holds are listened to, so a model without some of the stages
    // still works.
    for (const auto id : {Param::inputLevelingEnabled, Param::limiter_bypass, Param::bypass,
                          Param::hearingCorrectionEnabled, Param::cf_enabled, Param::postdsp_enabled, Param::drive})
        if (parameters.holds(id))
            listening.add(parameters.handle(id).listen(*this));
    // The strings come first because the two calls after it may measure the body text.
    refreshLocaleStrings();
    updateLowDriveHint();
    rebuildPills(false);
}

MobileDspIntroPanel::~MobileDspIntroPanel()
{
    cancelPendingUpdate();
    listening.reset();
    onHeightChanged = nullptr;
}

// An absent parameter reads as 0, so callers must check exists before taking 0 to mean off.
float MobileDspIntroPanel::valueOf(ParamId id, bool& exists) const
{
    exists = parameters.holds(id);
    return exists ? parameters.value(id) : 0.0f;
}

void MobileDspIntroPanel::refreshLocaleStrings()
{
    const auto& locale = LocaleManager::getInstance();
    title = locale.getString("mobile_intro_title").toUpperCase();
    body = locale.getString("mobile_intro_body");
    caption = locale.getString("dsppage_home_signal_path_caps");
    hint = locale.getString("mobiledsp_low_drive_hint");
    // The inner widths passed to bodyHeight are clamped to 0 or more, so -1 matches none of them
    // and forces a new measurement.
    bodyCacheWidth = -1;
}

void MobileDspIntroPanel::rebuildPills(bool force)
{
    bool exists = false;
    const bool bypassed = valueOf(Param::bypass, exists) >= 0.5f && exists;
    PlayerHomeModelBuilder::SignalPathState state;
    // A stage is on only if its parameter exists and the global bypass is off. With bypass at 1,
    // all stages show off but stay available.
    auto stage = [&](ParamId id, bool onWhenHigh, bool& available, bool& on) {
        const float value = valueOf(id, available);
        on = available && !bypassed && (onWhenHigh ? value >= 0.5f : value < 0.5f);
    };
    stage(Param::inputLevelingEnabled, true, state.adaptiveGainAvailable, state.adaptiveGainOn);
    stage(Param::hearingCorrectionEnabled, true, state.profileEqAvailable, state.profileEqOn);
    // This parameter switches the limiter off, so the test is inverted: 0 shows the limiter as on,
    // 1 as off.
    stage(Param::limiter_bypass, false, state.limiterAvailable, state.limiterOn);
    stage(Param::cf_enabled, true, state.crossfeedAvailable, state.crossfeedOn);
    stage(Param::postdsp_enabled, true, state.correctiveEqAvailable, state.correctiveEqOn);
    auto fresh = PlayerHomeModelBuilder::buildSignalPills(state, false);
    if (!force && samePills(fresh, pills))
        return;
    pills = std::move(fresh);
    // Widths are kept index for index with the pills, so both must be replaced together.
    pillWidths.clear();
    for (const auto& pill : pills)
        pillWidths.push_back(PlayerHomeSignalPills::measure(pill, pillFont));
    pillCacheWidth = -1;
    heightMayHaveChanged();
}

void MobileDspIntroPanel::updateLowDriveHint()
{
    bool leveling = false, drive = false;
    const float levelingValue = valueOf(Param::inputLevelingEnabled, leveling);
    const float driveValue = valueOf(Param::drive, drive);
    // A missing leveling parameter counts as off, a missing drive parameter hides the hint. With
    // leveling at 0 and drive at 0.3 the hint shows; with leveling at 1 it does not.
    const bool show = !(leveling && levelingValue > 0.5f) && drive && driveValue < 0.5f;
    if (show == lowDriveHintVisible)
        return;
    lowDriveHintVisible = show;
    heightMayHaveChanged();
}

void MobileDspIntroPanel::heightMayHaveChanged()
{
    // The areas are laid out again even if the height stays the same, since the pills or the hint
    // may have changed within it.
    resized();
    const int height = getPreferredHeightForWidth(getWidth());
    const bool changed = height != preferredHeight;
    preferredHeight = height;
    repaint();
    if (changed && onHeightChanged)
        onHeightChanged();
}

int MobileDspIntroPanel::bodyHeight(int width) const
{
    if (width != bodyCacheWidth)
    {
        bodyCacheHeight = MobileSectionLabel::blurbHeightForWidth(body, juce::jmax(width, 0));
        bodyCacheWidth = width;
    }
    return bodyCacheHeight;
}

int MobileDspIntroPanel::getPillBlockHeight(int width) const
{
    if (width != pillCacheWidth)
    {
        // A null graphics context makes layoutRow measure only; it reads the position and width of
        // the area, so the height of 1000 has no effect.
        pillCacheHeight = (int) std::ceil(PlayerHomeSignalPills::layoutRow(
            nullptr, {0.0f, 0.0f, (float) juce::jmax(width, 0), 1000.0f}, pills, pillWidths, pillFont));
        pillCacheWidth = width;
    }
    return pillCacheHeight;
}

// Expanded, with a body of 60, one row of pills and no hint, this gives 44 + 60 + (16 + 6 + 20 +
// 10) + 12 = 168. Collapsed with neither pills nor hint it is the header's 44 alone, without the
// bottom margin.
int MobileDspIntroPanel::getPreferredHeightForWidth(int width) const
{
    const int inner = juce::jmax(width - 24, 0);
    int height = headerHeight;
    if (!collapsed)
        height += bodyHeight(inner);
    if (!pills.empty())
        height += 16 + 6 + getPillBlockHeight(inner) + (collapsed ? 0 : 10);
    if (lowDriveHintVisible)
        height += 16 + (collapsed && pills.empty() ? 0 : 8);
    if (!(collapsed && pills.empty() && !lowDriveHintVisible))
        height += 12;
    return height;
}

void MobileDspIntroPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int inner = juce::jmax(w - 24, 0);
    headerArea = {0, 0, w, juce::jmin(h, headerHeight)};

    // The header's slots, shrinking from the badge side when the card is narrow.
    int room = juce::jmax(w - 24, 0);
    // At a width of 320 the room is 296, which leaves 296 - 18 - 8 - 14 - 6 = 250 for the title.
    // At 50 the room is 26: the badge and its gap use it up, and the title and chevron get no
    // width.
    const int badge = juce::jmin(18, room);
    room -= badge;
    const int gapAfterBadge = juce::jmin(8, room);
    room -= gapAfterBadge;
    const int chevron = juce::jmin(14, room);
    room -= chevron;
    const int gapBeforeChevron = juce::jmin(6, room);
    room -= gapBeforeChevron;
    const float centreY = (float) headerArea.getHeight() / 2.0f;
    badgeCircle =
        juce::Rectangle<float>((float) badge, (float) badge).withCentre({12.0f + (float) badge / 2.0f, centreY});
    if (badge < 18)
        badgeCircle =
            juce::Rectangle<float>((float) badge, (float) badge).withCentre({12.0f + (float) badge / 2.0f, centreY});
    titleArea = {12 + badge + gapAfterBadge, 0, room, headerArea.getHeight()};
    const int chevronX = titleArea.getRight() + gapBeforeChevron;
    chevronBox =
        juce::Rectangle<float>((float) chevronX, centreY - (float) chevron / 2.0f, (float) chevron, (float) chevron);

    int y = headerArea.getBottom();
    // Cuts the next strip from the top of what is left, so the order of calls is the order on
    // screen. If only 10 pixels remain, take(16) returns 10 and later strips are empty.
    auto take = [&](int height) {
        const int taken = juce::jlimit(0, juce::jmax(h - y, 0), height);
        juce::Rectangle<int> area(12, y, inner, taken);
        y += taken;
        return area;
    };
    bodyArea = collapsed ? juce::Rectangle<int>() : take(bodyHeight(inner));
    captionArea = pillArea = {};
    if (!pills.empty())
    {
        if (!collapsed)
            take(10);
        captionArea = take(16);
        take(6);
        pillArea = take(getPillBlockHeight(inner));
    }
    hintArea = {};
    if (lowDriveHintVisible)
    {
        // The gap is dropped only when the hint sits directly under the header, as in
        // getPreferredHeightForWidth.
        if (!(collapsed && pills.empty()))
            take(8);
        hintArea = take(16);
    }
}

void MobileDspIntroPanel::paintContent(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto purple = CorePalette::ACCENT_PURPLE;
    g.setColour(purple.withAlpha((juce::uint8) 0x2e));
    g.fillEllipse(badgeCircle);
    g.setColour(purple.withAlpha((juce::uint8) 0xb2));
    g.drawEllipse(badgeCircle.reduced(0.5f), 1.0f);
    g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0xeb));
    g.setFont(badgeFont);
    g.drawText("i", badgeCircle, juce::Justification::centred, false);

    TextFit::draw(g, title, titleArea.toFloat(), titleFont, juce::Justification::centredLeft, 1, this);

    // The box is empty when a narrow card left no room for the chevron.
    if (!chevronBox.isEmpty())
    {
        const auto box = chevronBox.reduced(3.0f, 4.0f);
        juce::Path chevron;
        // Points down while collapsed and up while expanded.
        if (collapsed)
        {
            chevron.startNewSubPath(box.getTopLeft());
            chevron.lineTo(box.getCentreX(), box.getBottom());
            chevron.lineTo(box.getTopRight());
        }
        else
        {
            chevron.startNewSubPath(box.getBottomLeft());
            chevron.lineTo(box.getCentreX(), box.getY());
            chevron.lineTo(box.getBottomRight());
        }
        g.setColour(Text::SECONDARY.withAlpha((juce::uint8) 0xb2));
        g.strokePath(chevron, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (!collapsed && !bodyArea.isEmpty())
        MobileSectionLabel::paintBlurb(g, bodyArea, body);

    if (!pills.empty())
    {
        g.setColour(Theme::readableText(Text::PRIMARY.withAlpha((juce::uint8) 0x80)));
        g.setFont(captionFont);
        g.drawText(caption, captionArea, juce::Justification::centredLeft, true);
        // Uses the widths and font that getPillBlockHeight measured with, so the line breaks fit
        // the area reserved.
        PlayerHomeSignalPills::layoutRow(&g, pillArea.toFloat(), pills, pillWidths, pillFont);
    }
    if (lowDriveHintVisible && !hintArea.isEmpty())
    {
        g.setColour(Status::NOTICE_YELLOW);
        g.setFont(hintFont);
        g.drawText(hint, hintArea, juce::Justification::centredLeft, true);
    }
}

void MobileDspIntroPanel::refreshThemeColours()
{
    repaint();
}

void MobileDspIntroPanel::localeChanged()
{
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        refreshLocaleStrings();
        // Forced, because the new body text may wrap to another height even when the pills compare
        // equal.
        rebuildPills(true);
        if (onHeightChanged)
            onHeightChanged();
    });
}

void MobileDspIntroPanel::parameterChanged(ParamId id, float)
{
    // Any thread: only flags and the card's own pre-allocated update message.
    if (id != Param::drive)
        pillsChanged.store(true);
    // Input leveling affects both the pills and the hint, so it sets both flags; drive sets this
    // one alone. The flags are set before the trigger so that the update finds them.
    if (id == Param::drive || id == Param::inputLevelingEnabled)
        hintChanged.store(true);
    triggerAsyncUpdate();
}

void MobileDspIntroPanel::handleAsyncUpdate()
{
    // The flag is cleared before the values are read, so a change arriving during the rebuild
    // marks it again for another update.
    if (pillsChanged.exchange(false))
        rebuildPills(false);
    if (hintChanged.exchange(false))
        updateLowDriveHint();
}

void MobileDspIntroPanel::mouseUp(const juce::MouseEvent& event)
{
    // A drag that ends on the header, such as a scroll of the page, must not toggle the card.
    if (event.mouseWasDraggedSinceMouseDown() || !headerArea.contains(event.getPosition()))
        return;
    setCollapsed(!collapsed);
}

void MobileDspIntroPanel::setCollapsed(bool shouldBeCollapsed)
{
    if (shouldBeCollapsed == collapsed)
        return;
    collapsed = shouldBeCollapsed;
    MobileStepperPreferences::setSoundIntroCollapsed(collapsed);
    resized();
    // Stored here so that heightMayHaveChanged later compares against the height for the new
    // state. The cached heights stay valid, as neither depends on collapsed.
    preferredHeight = getPreferredHeightForWidth(getWidth());
    repaint();
    if (onHeightChanged)
        onHeightChanged();
}
