/*
 * Works as a small state machine: showNarration and showCard set the mode, hide every control,
 * turn on their own, then size and place the panel, while resized, paintContent and keyPressed
 * pick their branch from that mode. Clicks leave through callbacks that the owner sets, so the
 * panel does not advance a walkthrough itself. A narration's text is measured, the panel is placed
 * clear of the spotlight, and a timer swaps old text for new in two phases. The blurred backdrop
 * is captured for the rectangle the panel will end in, not for where an animation has got to.
 * Registered demo targets run the same callbacks and handlers as mouse clicks.
 */
#include "ui/demo/DemoSpeechPanel.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoIcons.h"
#include "ui/widgets/TextFit.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <cmath>

namespace
{
// The width is fixed and only the height follows the text. 360 px also underlies the 288 px
// measuring width in showNarration and the 368 (360 + 8 margin) in narrationBoundsFor, so these
// numbers must change together.
constexpr int narrationWidth = 360;
constexpr int minNarrationHeight = 150, maxNarrationHeight = 320;

// In the default rounding mode lrint sends ties to the even neighbour: 2.5 gives 2 and 3.5 gives
// 4.
int roundHalfEven(double value)
{
    return (int) std::lrint(value);
}

// Clicks must not flip the button's toggle state, because the panel sets icons and states itself,
// as setPaused does for the pause button.
void setupIconButton(ToggleIconButtonComponent& button, const char* icon, int style)
{
    button.setIconFromSvg(DemoIcons::svg(icon));
    button.setStyle(style);
    button.setClickingTogglesState(false);
}

// Calling an empty std::function throws, so each optional callback goes through this check.
void callIfSet(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

juce::Colour primaryText(float alpha = 1.0f)
{
    return TemplateConstantsV2::Text::PRIMARY.withMultipliedAlpha(alpha);
}
} // namespace

DemoSpeechPanel::DemoSpeechPanel()
    : nextButton(LocaleManager::getInstance().getString("demo_overlay_next")),
      skipButton(LocaleManager::getInstance().getString("demo_overlay_skip")), cardPrimaryButton({}),
      cardSecondaryButton({}), walkthroughsTabButton(LocaleManager::getInstance().getString("demo_tab_walkthroughs")),
      customTutorialsTabButton(LocaleManager::getInstance().getString("demo_tab_custom_tutorials"))
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;

    auto settings = frostedBackground.getSettings();
    settings.blurRadius = 24;
    settings.downsampleScale = 0.25f;
    settings.saturation = 0.7f;
    settings.noiseOpacity = 0.03f;
    // A light veil of the background's own colour keeps the panel's text readable over bright content.
    settings.tint = TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(0.3f);
    settings.cornerRadius = 15.0f;
    settings.borderEnabled = true;
    settings.borderThickness = 1.4f;
    settings.borderStyle = 1;
    settings.fallbackFillEnabled = true;
    settings.fallbackStyle = 1;
    // Names the panel itself as the component to hide while capturing, since the picture wanted is
    // the one behind it.
    settings.hideDuringCapture = this;
    frostedBackground.setSettings(settings);

    setupIconButton(pauseButton, DemoIcons::pause, ToggleIconButtonComponent::AccentDisc);
    setupIconButton(backButton, DemoIcons::skipPrevious, ToggleIconButtonComponent::PlainDisc);
    setupIconButton(speedButton, DemoIcons::hourglass, ToggleIconButtonComponent::PanelTile);
    speedButton.setIconPadding(2.0f);
    setupIconButton(stopButton, DemoIcons::close, ToggleIconButtonComponent::OutlineRing);
    setupIconButton(closeButton, DemoIcons::close, ToggleIconButtonComponent::OutlineRing);
    setupIconButton(playButton, DemoIcons::play, ToggleIconButtonComponent::AccentDisc);
    setupIconButton(deleteButton, DemoIcons::remove, ToggleIconButtonComponent::PlainDisc);

    nextButton.setFontSize(13.0f);
    nextButton.setSelected(true);
    skipButton.setFontSize(12.0f);
    for (auto* b : {&nextButton, &skipButton, &cardPrimaryButton, &cardSecondaryButton})
        b->setClickingTogglesState(false);
    cardPrimaryButton.setFontSize(14.0f);
    cardSecondaryButton.setFontSize(14.0f);
    for (auto* tab : {&walkthroughsTabButton, &customTutorialsTabButton})
    {
        tab->setFontSize(11.0f);
        tab->setClickingTogglesState(false);
    }
    walkthroughsTabButton.setSelected(true);

    // These handlers capture the panel and read the callback at click time, so the owner may set
    // or replace onPauseToggle and the others after construction.
    pauseButton.onClick = [this] { callIfSet(onPauseToggle); };
    backButton.onClick = [this] { callIfSet(onBack); };
    stopButton.onClick = [this] { callIfSet(onStop); };
    speedButton.onClick = [this] { togglePlaybackSpeedPopup(); };
    nextButton.onClick = [this] { callIfSet(onNext); };
    skipButton.onClick = [this] { callIfSet(onSkip); };
    cardPrimaryButton.onClick = [this] { answerCard(true); };
    cardSecondaryButton.onClick = [this] { answerCard(false); };
    closeButton.onClick = [this] { callIfSet(onClose); };
    // Each tab keeps its own selection and -1 means none, so play does nothing until a row is
    // selected. The index passed on counts within the current tab's list, not across both.
    playButton.onClick = [this] {
        const int index = currentTab == PlaylistTab::CustomTutorials ? selectedTutorial : selectedWalkthrough;
        if (index >= 0 && onPlayEntry)
            onPlayEntry(index);
    };
    // Only custom tutorials can be deleted. The index is checked against the list before its id is
    // read, and both are passed on so that the owner can identify the entry by id.
    deleteButton.onClick = [this] {
        if (currentTab == PlaylistTab::CustomTutorials && selectedTutorial >= 0
            && selectedTutorial < (int) tutorialEntries.size() && onDeleteEntry)
            onDeleteEntry(selectedTutorial, tutorialEntries[(size_t) selectedTutorial].id);
    };
    walkthroughsTabButton.onClick = [this] { switchTab(PlaylistTab::Walkthroughs); };
    customTutorialsTabButton.onClick = [this] { switchTab(PlaylistTab::CustomTutorials); };

    // addChildComponent adds the controls without showing them. Each mode later makes its own ones
    // visible, so a new control belongs both here and in hideAllControls.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &pauseButton, &backButton, &speedButton, &stopButton, &nextButton, &skipButton, &cardPrimaryButton,
             &cardSecondaryButton, &walkthroughsTabButton, &customTutorialsTabButton, &closeButton, &playButton,
             &deleteButton, &tutorialListViewport})
        addChildComponent(c);

    // The false keeps ownership here: the content is a member of the panel, and the viewport must
    // not delete it.
    tutorialListViewport.setViewedComponent(&tutorialListContent, false);
    tutorialListViewport.setScrollBarsShown(true, false);
    tutorialListViewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    tutorialListViewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                                          primaryText().withAlpha((juce::uint8) 0x4c));

    speedPopup = std::make_unique<DemoPlaybackSpeedPopup>();
    speedPopup->onSlowdownChanged = [this](float s) { setSelectedPlaybackSlowdown(s); };
    speedPopup->onClose = [this] { closeSpeedPopup(); };
    addChildComponent(*speedPopup);

    LocaleManager::getInstance().addLocaleListener(this);
    setInterceptsMouseClicks(true, true);
    setVisible(false);
    refreshPlaybackSpeedUi();
}

DemoSpeechPanel::~DemoSpeechPanel()
{
    // Unregistering comes first, so that no language change reaches a panel that is being taken
    // apart.
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    // Unanswered card callbacks are dropped without being called, along with whatever they
    // captured.
    onCardPrimary = nullptr;
    onCardSecondary = nullptr;
    // the popup may have moved to the parent; it goes with the panel
    speedPopup.reset();
    walkthroughRows.clear();
    tutorialRows.clear();
}

// ---- quadrants ---------------------------------------------------------------------------------

DemoSpeechPanel::Quadrant DemoSpeechPanel::parseQuadrant(const juce::String& text)
{
    if (text == "top-left")
        return Quadrant::TopLeft;
    if (text == "top-right")
        return Quadrant::TopRight;
    if (text == "bottom-left")
        return Quadrant::BottomLeft;
    if (text == "bottom-right")
        return Quadrant::BottomRight;
    if (text == "top-strip" || text == "top-center")
        return Quadrant::TopStrip;
    if (text == "bottom-strip" || text == "bottom-center")
        return Quadrant::BottomStrip;
    return Quadrant::BottomRight;
}

// Compares the centres of the two rectangles and answers with the diagonally opposite corner, or
// with the opposite strip. In an 800 x 600 area at the origin, a target at (100, 50) sized 200 x
// 100 has its centre at (200, 100), above and left, so the result is BottomRight or BottomStrip. A
// target exactly in the middle counts as below and right and gives TopLeft or TopStrip.
DemoSpeechPanel::Quadrant DemoSpeechPanel::calculateOppositeQuadrant(juce::Rectangle<int> target,
                                                                     juce::Rectangle<int> area, bool useStrips)
{
    const bool above = target.getY() + target.getHeight() / 2 < area.getY() + area.getHeight() / 2;
    const bool left = target.getX() + target.getWidth() / 2 < area.getX() + area.getWidth() / 2;
    if (useStrips)
        return above ? Quadrant::BottomStrip : Quadrant::TopStrip;
    if (above)
        return left ? Quadrant::BottomRight : Quadrant::BottomLeft;
    return left ? Quadrant::TopRight : Quadrant::TopLeft;
}

juce::Rectangle<int> DemoSpeechPanel::narrationBoundsFor(Quadrant quadrant, int w, int h, int height)
{
    // Where the panel's centre goes, as fractions of the parent's width and height. The rows are
    // indexed by the numeric value of Quadrant, so their order must follow the enum.
    static constexpr float anchors[6][2] = {{0.25f, 0.16f}, {0.75f, 0.16f}, {0.25f, 0.88f},
                                            {0.75f, 0.88f}, {0.5f, 0.16f},  {0.5f, 0.88f}};
    const auto& a = anchors[(int) quadrant];
    const int hh = juce::jmax(minNarrationHeight, height);
    // Keeps 8 px free at the left and right. With a 1000 x 700 parent, height 150 and BottomRight,
    // x is 750 - 180 = 570 and y is 616 - 75 = 541, which the limit 700 - 150 - 16 lowers to 534.
    // The inner jmax keeps the upper limit from falling below 8 in a small parent, where the panel
    // then starts at 8 and runs past the far edge.
    const int x = juce::jlimit(8, juce::jmax(8, w - 368), roundHalfEven((double) a[0] * w) - narrationWidth / 2);
    const int y = juce::jlimit(8, juce::jmax(8, h - hh - 16), roundHalfEven((double) a[1] * h) - hh / 2);
    return {x, y, narrationWidth, hh};
}

// One source for the font, so that the height measured in showNarration fits what paintNarration
// draws.
juce::Font DemoSpeechPanel::speechFont()
{
    return juce::Font(22.0f, juce::Font::bold);
}

// ---- narration ---------------------------------------------------------------------------------

void DemoSpeechPanel::showNarration(const juce::String& text, const juce::String& position,
                                    juce::Rectangle<int> firstTarget, juce::Rectangle<int> spotlight, bool awaiting,
                                    int index, int count)
{
    speechPosition = position;
    firstTargetBounds = firstTarget;
    spotlightBounds = spotlight;

    auto* parent = getParentComponent();
    // An explicit position wins over the target's place. Without either, or without a parent to
    // compare with, the panel prefers the bottom right. Parents narrower than 421 px use the
    // strips, as 360 px leave no real choice between left and right.
    Quadrant preferred = Quadrant::BottomRight;
    if (position.isNotEmpty())
        preferred = parseQuadrant(position);
    else if (parent != nullptr && !firstTarget.isEmpty())
        preferred = calculateOppositeQuadrant(firstTarget, parent->getLocalBounds(), parent->getWidth() < 421);

    stepIndex = index;
    stepCount = count;
    // The index counts from 0, so the current step is included: index 2 of 5 gives 3 / 5 = 0.6. A
    // count of 0 gives 0 instead of a division by zero.
    stepProgress = count > 0 ? juce::jlimit(0.0f, 1.0f, (float) (index + 1) / (float) count) : 0.0f;
    if (mode == Mode::Narration)
        repaint();

    // awaitingUser has to be current before the height is measured below, because the row with
    // Next and Skip takes extra space.
    if (awaiting != awaitingUser)
    {
        awaitingUser = awaiting;
        if (mode == Mode::Narration)
        {
            nextButton.setVisible(awaitingUser);
            skipButton.setVisible(awaitingUser);
            layoutSpeech();
            repaint();
        }
    }

    // Remembered before it is overwritten: whether the text fades or appears at once depends on
    // narration having been up already.
    const auto previousMode = mode;
    mode = Mode::Narration;
    pausedForSpeedPopup = false;
    speedPopup->setVisible(false);
    hideAllControls();
    // Every narration starts unpaused, and the icon is put back with the flag. A runner that is
    // still paused has to call setPaused again afterwards.
    paused = false;
    pauseButton.setIconFromSvg(DemoIcons::svg(DemoIcons::pause));
    for (auto* b : {&pauseButton, &backButton, &stopButton})
        b->setVisible(true);
    nextButton.setVisible(awaitingUser);
    skipButton.setVisible(awaitingUser);

    juce::AttributedString measured;
    measured.append(text, speechFont(), primaryText());
    measured.setJustification(juce::Justification::centred);
    measured.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    // 288 is the 360 px panel less the 72 px that paintNarration leaves out for margins and the
    // icon column. The huge height lets the text wrap freely, so its full height comes back.
    layout.createLayout(measured, 288.0f, 10000000.0f);
    // The extra 32 px are the two 14 px margins and 4 spare; 72 adds the 40 px of the button row.
    // Text 100.2 px high gives 101 + 72 = 173 while waiting, or 133 otherwise, which the minimum
    // below raises to 150.
    narrationHeight = juce::jmin(maxNarrationHeight, (int) std::ceil(layout.getHeight()) + (awaitingUser ? 72 : 32));
    if (narrationHeight <= minNarrationHeight)
        narrationHeight = minNarrationHeight;

    // A new text that replaces a visible one waits as pending while the old one fades out. The
    // first narration, or one that follows another mode, has nothing to fade from and is shown at
    // once.
    if (previousMode == Mode::Narration && narrationText.isNotEmpty())
    {
        if (text != narrationText)
        {
            pendingNarrationText = text;
            fadePhase = 1;
            fadeProgress = 0.0f;
            startTimer(16);
        }
    }
    else
    {
        narrationText = text;
        pendingNarrationText.clear();
        fadePhase = 0;
        fadeProgress = 0.0f;
        stopTimer();
    }

    // Has to run before setVisible below, because placeNarration reads the visibility to choose
    // between sliding in and moving. Without a parent there is nothing to place against and the
    // bounds stay as they are.
    if (parent != nullptr)
        placeNarration(preferred);

    setVisible(true);
    toFront(false);
    // resized() is called only when the size changes. A panel that keeps its size still needs its
    // buttons placed for the new step, so the layout is run directly.
    layoutSpeech();
    refreshPlaybackSpeedUi();
    repaint();
}

// Tries the quadrants in order and takes the first that leaves the spotlight uncovered, or else
// the one that covers least of it. Needs a parent, and narrationHeight must already be set.
// Without a spotlight the preferred quadrant is taken untested.
void DemoSpeechPanel::placeNarration(Quadrant preferred)
{
    auto* parent = getParentComponent();
    const int w = parent->getWidth(), h = parent->getHeight();
    Quadrant winner = preferred;
    if (spotlightBounds.getWidth() >= 1 && spotlightBounds.getHeight() >= 1)
    {
        // The preferred place comes first, then the last one used, so that the panel stays put
        // when it can. Duplicates are skipped, and the order also settles ties, since a later
        // candidate wins only with a strictly smaller overlap.
        std::vector<Quadrant> candidates{preferred};
        for (auto q : {lastQuadrant, Quadrant::TopStrip, Quadrant::BottomStrip, Quadrant::TopLeft, Quadrant::TopRight,
                       Quadrant::BottomLeft, Quadrant::BottomRight})
            if (std::find(candidates.begin(), candidates.end(), q) == candidates.end())
                candidates.push_back(q);

        // The 10 px margin makes a place that merely touches the spotlight's edge count as
        // covering it.
        const auto padded = spotlightBounds.expanded(10);
        // -1 means no overlap has been measured yet, so the first covered candidate always becomes
        // the best so far.
        juce::int64 bestArea = -1;
        for (auto q : candidates)
        {
            const auto overlap = narrationBoundsFor(q, w, h, narrationHeight).getIntersection(padded);
            if (overlap.getWidth() <= 0 || overlap.getHeight() <= 0)
            {
                winner = q;
                bestArea = -1;
                break;
            }
            const auto area = (juce::int64) overlap.getWidth() * overlap.getHeight();
            if (bestArea < 0 || area < bestArea)
            {
                bestArea = area;
                winner = q;
            }
        }
    }
    lastQuadrant = winner;
    const auto target = narrationBoundsFor(winner, w, h, narrationHeight);

    // Three cases follow: a hidden panel slides up 20 px while fading in, one already in place
    // only refreshes its backdrop, and any other moves there in 300 ms.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    if (!isVisible())
    {
        animator.cancelAnimation(this, false);
        setBounds(target.translated(0, 20));
        setAlpha(0.0f);
        setVisible(true);
        animator.animateComponent(this, target, 1.0f, 250, false, 0.0, 0.0);
        // Captured for the final rectangle, since the current bounds are still those at the start
        // of the slide.
        captureBlurredBackgroundForBounds(target);
    }
    else if (getBounds() == target)
    {
        captureBlurredBackgroundForBounds(target);
    }
    else
    {
        if (getWidth() != target.getWidth() || getHeight() != target.getHeight())
        {
            // A new size is applied at once, so the animation that follows only moves the panel
            // and the text is not laid out again on each frame. The false stops a running
            // animation where it is, which may be halfway through a fade-in, hence the full alpha
            // below.
            animator.cancelAnimation(this, false);
            setAlpha(1.0f);
            setSize(target.getWidth(), target.getHeight());
        }
        animator.animateComponent(this, target, 1.0f, 300, false, 0.0, 0.0);
        captureBlurredBackgroundForBounds(target);
    }
}

// Changes only the flag and the icon. The owner does the actual pausing, and a text fade in
// progress runs on.
void DemoSpeechPanel::setPaused(bool isPaused)
{
    paused = isPaused;
    pauseButton.setIconFromSvg(DemoIcons::svg(paused ? DemoIcons::play : DemoIcons::pause));
}

void DemoSpeechPanel::timerCallback()
{
    if (fadePhase == 0)
    {
        stopTimer();
        return;
    }
    fadeProgress += 1.0f / 24.0f;
    if (fadeProgress >= 1.0f)
    {
        fadeProgress = 0.0f;
        if (fadePhase == 2)
        {
            fadePhase = 0;
            stopTimer();
        }
        else
        {
            // The swap falls where the old text has reached zero opacity, so it is not seen.
            // Pending is cleared here because paintNarration would otherwise prefer it during
            // phase 2.
            narrationText = pendingNarrationText;
            pendingNarrationText.clear();
            fadePhase = 2;
        }
    }
    repaint();
}

// Places the icon column at the right edge and, while the step waits for the listener, Next and
// Skip at the bottom.
void DemoSpeechPanel::layoutSpeech()
{
    const int w = getWidth(), h = getHeight();
    // Centres four 28 px buttons with 7 px gaps. At the minimum height of 150, b is 67, so the
    // column runs from 9 to 142 and just fits; a lower minimum or a fifth button would not.
    const int b = juce::jmax(0, h - 16) / 2;
    pauseButton.setBounds(w - 36, b - 58, 28, 28);
    backButton.setBounds(w - 36, b - 23, 28, 28);
    speedButton.setBounds(w - 36, b + 12, 28, 28);
    stopButton.setBounds(w - 36, b + 47, 28, 28);

    if (awaitingUser && w > 72 && h >= 29)
    {
        auto row = getLocalBounds().reduced(14);
        row = row.removeFromBottom(juce::jmin(30, h - 28));
        // Keeps the row clear of the icon column. At 360 px wide the row first spans 14 to 346 and
        // then ends at 302; Next takes 206 to 302, and a 64 px Skip takes 136 to 200.
        row.removeFromRight(44);
        nextButton.setBounds(row.removeFromRight(juce::jmin(96, row.getWidth())));
        row.removeFromRight(juce::jmin(6, row.getWidth()));
        // 64 px, or what a longer text needs where the row has it.
        skipButton.setBounds(row.removeFromRight(
            juce::jmin(juce::jmax(64, skipButton.getWidthToShowWhole(row.getHeight())), row.getWidth())));
    }
    else
    {
        nextButton.setBounds({});
        skipButton.setBounds({});
    }
}

void DemoSpeechPanel::paintNarration(juce::Graphics& g)
{
    if (narrationText.isEmpty())
        return;
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax(0, h - 28);

    if (awaitingUser)
    {
        const int rowWidth = w - 28 > 44 ? w - 72 : 0;
        // 176 px are set aside for Next, the gap and a 64 px Skip (96 + 6 + 64) with 10 spare. A
        // 360 px panel has 288 - 176 = 112 px left for the counter and the progress track; below
        // 41 px neither is drawn.
        const int room = rowWidth < 176 ? 0 : rowWidth - 176;
        if (room >= 41)
        {
            const int rh = juce::jmin(inner, 30), rowY = 14 + inner - rh;
            const auto counter = juce::String(stepIndex + 1) + " / " + juce::String(juce::jmax(1, stepCount));
            const juce::Font font(12.0f, juce::Font::bold);
            const int counterWidth = juce::jmin((int) std::ceil(font.getStringWidthFloat(counter)) + 4, room);
            g.setFont(font);
            g.setColour(Theme::readableText(primaryText().withAlpha((juce::uint8) 0xa6)));
            g.drawText(counter, 14, rowY, counterWidth, rh, juce::Justification::centredLeft, false);
            const int gap = juce::jmin(8, room - counterWidth);
            const int trackWidth = room - counterWidth - gap;
            if (trackWidth > 8)
            {
                const auto track =
                    juce::Rectangle<float>((float) (14 + counterWidth + gap), (float) rowY + (float) (rh - 4) / 2.0f,
                                           (float) trackWidth, 4.0f);
                g.setColour(primaryText().withAlpha((juce::uint8) 0x2e));
                g.fillRoundedRectangle(track, 2.0f);
                g.setGradientFill(juce::ColourGradient(TemplateConstantsV2::CorePalette::ACCENT_PURPLE, track.getX(),
                                                       0.0f, TemplateConstantsV2::CorePalette::ACCENT_PINK,
                                                       track.getRight(), 0.0f, false));
                // The fill is at least 4 px wide, the track's height, so the first steps of a long
                // walkthrough still show a full dot.
                g.fillRoundedRectangle(track.withWidth(juce::jmax(stepProgress * track.getWidth(), 4.0f)), 2.0f);
            }
        }
    }

    const int boxWidth = w - 28 > 44 ? w - 72 : 0;
    const int boxHeight = juce::jmax(0, inner - (awaitingUser ? 40 : 0));
    const auto t = fadeProgress;
    juce::String text = narrationText;
    float offset = 0.0f, opacity = 1.0f;
    // The new text rises from one box height below and stays invisible for the first 40 % of the
    // way; at t = 0.7 its opacity is 0.3 / 0.6 = 0.5.
    if (fadePhase == 2)
    {
        text = pendingNarrationText.isNotEmpty() ? pendingNarrationText : narrationText;
        offset = (1.0f - t) * (float) boxHeight;
        opacity = t < 0.4f ? 0.0f : (t - 0.4f) / 0.6f;
    }
    else if (fadePhase == 1)
    {
        // The old text leaves upwards and stays opaque until 60 % of the way; at t = 0.8 its
        // opacity is 1 - 0.2 / 0.4 = 0.5.
        offset = -t * (float) boxHeight;
        opacity = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
    }

    juce::Graphics::ScopedSaveState state(g);
    // Moving text would otherwise run over the panel's edges and the icon column. The saved state
    // above restores the clip when the method ends.
    g.reduceClipRegion(4, 4, w - 8 > 44 ? w - 52 : 0, juce::jmax(0, juce::jmax(0, h - 8) - (awaitingUser ? 36 : 0)));
    const int dy = (int) std::lround(offset);
    // The shadow is the same text drawn first and 1 px lower, with the same offset and fade, so
    // the two move as one.
    g.setColour(TemplateConstantsV2::DemoSpeech::SPEECH_SHADOW.withAlpha(opacity * 0.35f));
    TextFit::draw(g, text, juce::Rectangle<int>(14, 15 + dy, boxWidth, boxHeight).toFloat(), speechFont(),
                  juce::Justification::centred, 12);
    g.setColour(primaryText().withAlpha(opacity * 0.95f));
    TextFit::draw(g, text, juce::Rectangle<int>(14, 14 + dy, boxWidth, boxHeight).toFloat(), speechFont(),
                  juce::Justification::centred, 12);
}

// ---- card --------------------------------------------------------------------------------------

void DemoSpeechPanel::showCard(const juce::String& title, const juce::String& body, const juce::String& primaryText_,
                               const juce::String& secondaryText, std::function<void()> onPrimary,
                               std::function<void()> onSecondary)
{
    // Set before the panel is resized below, so that resized() lays out the card and not the
    // previous mode. Callbacks of an earlier card are replaced without being called.
    mode = Mode::Card;
    paused = false;
    pausedForSpeedPopup = false;
    speedPopup->setVisible(false);
    stopTimer();
    fadePhase = 0;
    cardTitle = title;
    cardBody = body;
    onCardPrimary = std::move(onPrimary);
    onCardSecondary = std::move(onSecondary);
    hideAllControls();
    cardSecondaryButton.setButtonText(secondaryText);
    cardSecondaryButton.setStateTexts(secondaryText, secondaryText);
    cardSecondaryButton.setVisible(true);
    cardPrimaryButton.setButtonText(primaryText_);
    cardPrimaryButton.setStateTexts(primaryText_, primaryText_);
    cardPrimaryButton.setVisible(true);

    if (auto* parent = getParentComponent())
    {
        const int pw = parent->getWidth();
        // In a narrow parent the card is taller, because its buttons are stacked. A parent 360 px
        // wide gives 326 - 16 = 310 x 290, and one 300 px wide gives 284 x 290.
        centreWithSize(pw < 500 ? juce::jmin(pw, 326) - 16 : 460, pw < 500 ? 290 : 240);
    }
    // A narration's slide or fade may still be running and would go on moving the card, so it is
    // stopped and full opacity restored.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    setAlpha(1.0f);
    setVisible(true);
    toFront(true);
    setWantsKeyboardFocus(true);
    // Return and Escape reach keyPressed only with the focus, and the panel has to be visible
    // before it can take it.
    grabKeyboardFocus();
    // Comes after the resize, so that the backdrop matches the card's final bounds.
    captureBlurredBackgroundForBounds(getBounds());
    layoutCard();
    repaint();
}

// The chosen callback is moved out before anything is cleared and is called last. It may therefore
// show another card or hide the panel without its changes being overwritten here.
void DemoSpeechPanel::answerCard(bool primary)
{
    auto taken = std::move(primary ? onCardPrimary : onCardSecondary);
    onCardPrimary = nullptr;
    onCardSecondary = nullptr;
    hideCard();
    if (taken)
        taken();
}

void DemoSpeechPanel::pressCardPrimary()
{
    // After an answer the mode stays Card until the owner changes it, but the buttons are hidden.
    // Testing both makes a second press do nothing.
    if (mode == Mode::Card && cardPrimaryButton.isVisible())
        answerCard(true);
}

void DemoSpeechPanel::pressCardSecondary()
{
    if (mode == Mode::Card && cardSecondaryButton.isVisible())
        answerCard(false);
}

void DemoSpeechPanel::hideCard()
{
    cardTitle.clear();
    cardBody.clear();
    onCardPrimary = nullptr;
    onCardSecondary = nullptr;
    cardPrimaryButton.setVisible(false);
    cardSecondaryButton.setVisible(false);
    setWantsKeyboardFocus(false);
}

// With a wide parent the buttons stand side by side, secondary on the left. With a narrow one they
// are stacked, primary on top.
void DemoSpeechPanel::layoutCard()
{
    const auto content = getLocalBounds().reduced(24);
    const int cw = content.getWidth(), ch = content.getHeight();
    if (isWideLayout())
    {
        const int rowHeight = juce::jmin(ch, 40);
        const int y = 24 + ch - rowHeight;
        cardSecondaryButton.setBounds(24 + cw / 2 - 124, y, 140, rowHeight);
        cardPrimaryButton.setBounds(24 + cw / 2 + 32, y, 140, rowHeight);
    }
    else
    {
        const int bw = juce::jmin(cw, 200), x = 24 + (cw - bw) / 2;
        // 86 is two 38 px buttons and a 10 px gap. In a 290 px high card y is 24 + 242 - 86 = 180,
        // and the lower button ends at 266, the edge of the margin.
        const int y = 24 + juce::jmax(0, ch - 86);
        cardPrimaryButton.setBounds(x, y, bw, 38);
        cardSecondaryButton.setBounds(x, y + 48, bw, 38);
    }
}

void DemoSpeechPanel::paintCard(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool narrow = !isWideLayout();
    const int titleHeight = juce::jmin(juce::jmax(0, h - 48), 30);
    g.setColour(Theme::readableText(primaryText()));
    g.setFont(juce::Font(narrow ? 18.0f : 22.0f, juce::Font::bold));
    g.drawText(cardTitle, 24, 24, juce::jmax(0, w - 48), titleHeight, juce::Justification::centred, true);

    const int remaining = juce::jmax(0, h - 48) - titleHeight;
    const int gap = juce::jmin(8, remaining);
    // Leaves the button area of layoutCard free: 86 px stacked or 40 px in a row, each with 10
    // spare. A 240 px high wide card keeps 192 - 30 - 8 - 50 = 104 px for the body.
    const int height = juce::jmax(0, remaining - gap - (narrow ? 96 : 50));
    g.setColour(Theme::readableText(primaryText().withMultipliedAlpha(0.8f)));
    TextFit::draw(g, cardBody, juce::Rectangle<int>(24, 24 + titleHeight + gap, w - 48, height).toFloat(),
                  juce::Font(narrow ? 13.0f : 15.0f), juce::Justification::centred, narrow ? 9 : 7, this);
}

// While a card is up every key counts as handled, so none goes on to the parent components. Only a
// plain Return or Escape answers; with a modifier they are swallowed without effect. In the other
// modes keys pass through.
bool DemoSpeechPanel::keyPressed(const juce::KeyPress& key)
{
    if (mode != Mode::Card)
        return false;
    const auto modifiers = key.getModifiers();
    const bool plain =
        !(modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown());
    if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
        pressCardPrimary();
    else if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        pressCardSecondary();
    return true;
}

// ---- shared ------------------------------------------------------------------------------------

void DemoSpeechPanel::hideAllControls()
{
    for (auto& row : walkthroughRows)
        row->setVisible(false);
    for (auto& row : tutorialRows)
        row->setVisible(false);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &tutorialListViewport, &walkthroughsTabButton, &customTutorialsTabButton, &closeButton, &playButton,
             &deleteButton, &speedButton, &pauseButton, &backButton, &stopButton, &nextButton, &skipButton,
             &cardPrimaryButton, &cardSecondaryButton})
        c->setVisible(false);
}

// Pending card answers are destroyed uncalled, and the fade and any animation are stopped so that
// nothing goes on working on a hidden panel. lastQuadrant survives, so the next narration still
// tries the place used last.
void DemoSpeechPanel::hide()
{
    mode = Mode::Hidden;
    narrationText.clear();
    pendingNarrationText.clear();
    cardTitle.clear();
    cardBody.clear();
    onCardPrimary = nullptr;
    onCardSecondary = nullptr;
    fadePhase = 0;
    stopTimer();
    paused = false;
    pausedForSpeedPopup = false;
    speedPopup->setVisible(false);
    hideAllControls();
    setWantsKeyboardFocus(false);
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    setVisible(false);
}

// Judged by the parent's width, since even the wide card is only 460 px across. The limit of 500
// must match the one in showCard, or the card's size and its button layout would disagree.
bool DemoSpeechPanel::isWideLayout() const
{
    const auto* parent = getParentComponent();
    return (parent != nullptr ? parent->getWidth() : getWidth()) >= 500;
}

// The mode has to be set before the bounds change. A hidden panel lays out nothing.
void DemoSpeechPanel::resized()
{
    if (mode == Mode::Playlist)
        layoutPlaylist();
    else if (mode == Mode::Narration)
        layoutSpeech();
    else if (mode == Mode::Card)
        layoutCard();
}

void DemoSpeechPanel::paint(juce::Graphics& g)
{
    frostedBackground.setBounds(getLocalBounds());
    frostedBackground.paint(g);
    paintContent(g);
}

void DemoSpeechPanel::paintContent(juce::Graphics& g)
{
    if (mode == Mode::Narration)
        paintNarration(g);
    else if (mode == Mode::Card)
        paintCard(g);
    else if (mode == Mode::Playlist)
        paintPlaylist(g);
}

// Turns a rectangle in the parent's coordinates into an area of the source component and captures
// that. With no parent, no source or an empty size it returns early and leaves the earlier capture
// in place.
void DemoSpeechPanel::captureBlurredBackgroundForBounds(juce::Rectangle<int> bounds)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // Without a provider the source is the parent's own parent.
    juce::Component* source = backgroundSourceProvider ? backgroundSourceProvider() : parent->getParentComponent();
    if (source == nullptr)
        return;
    const auto topLeft = source->getLocalPoint(parent, bounds.getPosition().toFloat());
    const int w = juce::jmin(source->getWidth(), bounds.getWidth());
    const int h = juce::jmin(source->getHeight(), bounds.getHeight());
    if (w <= 0 || h <= 0)
        return;
    frostedBackground.setBounds(0, 0, bounds.getWidth(), bounds.getHeight());
    // Shifts the area so that it stays inside the source: a 360 px panel at x = 700 over a source
    // 1000 px wide is captured from 640.
    const int x = juce::jlimit(0, juce::jmax(0, source->getWidth() - bounds.getWidth()), roundHalfEven(topLeft.x));
    const int y = juce::jlimit(0, juce::jmax(0, source->getHeight() - bounds.getHeight()), roundHalfEven(topLeft.y));
    frostedBackground.captureBackgroundForArea(source, {x, y, w, h});
}

void DemoSpeechPanel::localeChanged()
{
    // When called off the message thread the call is posted again there, and this one must stop
    // before it touches any component.
    if (repostToMessageThread(this, &DemoSpeechPanel::localeChanged))
        return;
    refreshLocalizedEntries();
    const auto& locale = LocaleManager::getInstance();
    const auto walkthroughs = locale.getString("demo_tab_walkthroughs");
    const auto tutorials = locale.getString("demo_tab_custom_tutorials");
    walkthroughsTabButton.setStateTexts(walkthroughs, walkthroughs);
    customTutorialsTabButton.setStateTexts(tutorials, tutorials);
    repaint();
}

void DemoSpeechPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    // The registered triggers can outlive the panel, so they hold a pointer that turns null when
    // it is deleted, not a bare this.
    juce::Component::SafePointer<DemoSpeechPanel> self(this);
    // every trigger does nothing once the panel is gone
    const auto act = [self](std::function<void(DemoSpeechPanel&)> action) {
        return [self, action] {
            if (auto* panel = self.getComponent())
                action(*panel);
        };
    };
    // Takes a pointer to the member, not a copy of the callback, so a trigger uses whatever the
    // owner has set by the time it fires.
    const auto fire = [act](std::function<void()> DemoSpeechPanel::*callback) {
        return act([callback](DemoSpeechPanel& p) { callIfSet(p.*callback); });
    };
    // Runs the button's own handler, so its checks apply here too, such as play doing nothing
    // without a selection. The parameter is auto because the buttons are of two different types.
    const auto click = [act](auto button) {
        return act([button](DemoSpeechPanel& p) { callIfSet((p.*button).onClick); });
    };
    const auto tab = [act](PlaylistTab which) { return act([which](DemoSpeechPanel& p) { p.switchTab(which); }); };

    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::learn, this, {});
    // Pairs each target id with the component to point at and the action to run. The ids are held
    // as pointers to the shared constants, which saves copying the strings.
    const std::pair<const juce::String*, std::pair<juce::Component*, std::function<void()>>> buttons[] = {
        {&Ids::Button::learnDismiss, {&closeButton, fire(&DemoSpeechPanel::onClose)}},
        {&Ids::Button::learnPlay, {&playButton, click(&DemoSpeechPanel::playButton)}},
        {&Ids::Button::learnDelete, {&deleteButton, click(&DemoSpeechPanel::deleteButton)}},
        {&Ids::Button::learnPlaybackSpeed,
         {&speedButton, act([](DemoSpeechPanel& p) { p.togglePlaybackSpeedPopup(); })}},
        {&Ids::Button::learnWalkthroughsTab, {&walkthroughsTabButton, tab(PlaylistTab::Walkthroughs)}},
        {&Ids::Button::learnTutorialsTab, {&customTutorialsTabButton, tab(PlaylistTab::CustomTutorials)}},
        {&Ids::Button::learnSpeechPause, {&pauseButton, fire(&DemoSpeechPanel::onPauseToggle)}},
        {&Ids::Button::learnSpeechBack, {&backButton, fire(&DemoSpeechPanel::onBack)}},
        {&Ids::Button::learnSpeechStop, {&stopButton, fire(&DemoSpeechPanel::onStop)}},
        {&Ids::Button::learnCardPrimary, {&cardPrimaryButton, click(&DemoSpeechPanel::cardPrimaryButton)}},
        {&Ids::Button::learnCardSecondary, {&cardSecondaryButton, click(&DemoSpeechPanel::cardSecondaryButton)}},
    };
    for (const auto& [id, target] : buttons)
        LegacyDemoRegistration::registerButton(registry, *id, target.first, target.second, {});
}
