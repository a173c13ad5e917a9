// The demonstration's layout in its two sizes, the fold of the compact player and switch rows
// behind their header, and keeping a focused text input of the compact column clear of the
// on-screen keyboard.

#include "onboarding/demonstration/DemonstrationPanel.h"

#include "assistant/panel/AIChatPanel.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "onboarding/demonstration/DemonstrationControls.h"
#include "hearing/home/AccordionHeaderButton.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <cmath>

namespace
{
/** x rounded to the nearest integer, halves away from zero. */
int rounded(float x)
{
    return (int) std::lround(x);
}

/** Takes n pixels from the top of the area (never more than it has). */
void take(juce::Rectangle<int>& area, int n)
{
    // A negative n takes nothing. Moving the top keeps the bottom edge where it is: 30 taken from
    // an area at y 16 with height 100 leaves y 46 and height 70.
    const int amount = juce::jlimit(0, area.getHeight(), n);
    area.setTop(area.getY() + amount);
}

// Layout calls this on every pass, including the frames of the fold, so an unchanged state returns
// early. After a change the card is laid out explicitly, because its bounds may stay the same and
// then no resize would follow.
void setWaveformShown(DemoAudioPlayerCard& card, bool shown)
{
    if (card.showWaveform == shown)
        return;
    card.showWaveform = shown;
    card.getWaveform().setVisible(shown);
    card.resized();
    card.repaint();
}

// Acts only on a change, since it is also called on every layout pass and would otherwise send the
// transcript its style each time.
void setChatCompact(AIChatPanel& chat, bool compact)
{
    if (chat.isCompactLayout() == compact)
        return;
    chat.setCompactLayout(compact);
    chat.resized();
    chat.pushTranscriptStyle();
}
} // namespace

bool DemonstrationPanel::isCompact() const
{
    return CompactLayoutProvider::isCompactFor(this);
}

// Adding a child takes it out of its former parent but does not change its visibility, so callers
// set that themselves. The parent test avoids pointless moves on each layout.
void DemonstrationPanel::moveIntoPanel(juce::Component& child)
{
    if (child.getParentComponent() != this)
        addChildComponent(child);
}

// The counterpart of moveIntoPanel for the scrolled column. Bounds set after this are relative to
// the scroll content and no longer to the panel.
void DemonstrationPanel::moveIntoContent(juce::Component& child)
{
    if (child.getParentComponent() != compactScrollContent.get())
        compactScrollContent->addChildComponent(child);
}

// Sets the fold directly, without a timer. Rows count as collapsed only at the very end: 0.5 shows
// them half folded and still not collapsed.
void DemonstrationPanel::setCompactRowsProgressForPreview(float progress)
{
    compactRowsProgress = juce::jlimit(0.0f, 1.0f, progress);
    compactRowsCollapsed = compactRowsProgress >= 1.0f;
    resized();
}

// Chooses between the two sizes and the two kinds of step, and can run at any fold progress.
// Layouts may move children between the panel and the scroll content, so parents are settled here
// as well as bounds.
void DemonstrationPanel::resized()
{
    const bool compact = isCompact();
    borderThickness = compact ? 0.0f : 1.0f;
    const int width = getWidth(), height = getHeight();

    if (!compact)
    {
        backArrow->setBounds(16, height / 2 - 18, 36, 36);
        forwardArrow->setBounds(width - 52, height / 2 - 18, 36, 36);
    }

    // The full size leaves 60 pixels at each side, which clears the arrows that end 52 pixels in:
    // a panel 800 wide gives an area of 680. The lower limit of zero keeps a tiny panel from
    // producing a negative size.
    juce::Rectangle<int> area =
        compact ? juce::Rectangle<int>(0, 16, juce::jmax(width, 0), juce::jmax(height - 32, 0))
                : juce::Rectangle<int>(60, 16, juce::jmax(width - 120, 0), juce::jmax(height - 32, 0));

    if (currentStep == intro)
        layoutIntro(area, compact);
    else
        layoutDemonstration(area, compact);

    // Done last because a child moved into the panel during layout lands above the existing ones
    // and would otherwise cover an open dialog.
    dialogLayer.setBounds(getLocalBounds());
    dialogLayer.toFront(false);
}

// Shows only the title, the instruction card and the arrows, and undoes what a fold may have left
// on the other components.
void DemonstrationPanel::layoutIntro(juce::Rectangle<int> area, bool compact)
{
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             audioPlayerCard.get(), frequencyResponseCard.get(), statusCard.get(), masterToggleCard.get(),
             chatPanel.get(), compactHeader.get(), conversationSection.get(), stepDescLabel.get(), ratingSection.get()})
        hidden->setVisible(false);
    // The scroll position is reset while leaving the column, so the demonstration starts from its
    // top when it is shown again.
    scrollCompactContentToTop();
    compactViewport->setVisible(false);
    // A fold interrupted by a change of step leaves these partly transparent; the full alpha is
    // restored here although they are hidden.
    audioPlayerCard->setAlpha(1.0f);
    masterToggleCard->setAlpha(1.0f);
    compactHeader->setAlpha(1.0f);

    const int titleHeight = compact ? 30 : 36;
    const int cardHeight = compact ? 260 : 180;
    // The 72 is the 20 gap, the 16 gap and the 36 high arrows placed below. In the full size an
    // area 568 high leaves 568 - 36 - 180 - 72 = 280, so the block starts 140 lower and is
    // centred.
    const int spare = area.getHeight() - titleHeight - cardHeight - 72;
    if (spare >= 2)
        take(area, spare / 2);

    int columnWidth, columnLeft;
    if (compact)
    {
        // The width is at least 100 even in a very narrow panel; an area 300 wide gives 288, with
        // 6 pixels free on each side.
        columnWidth = juce::jmax(area.getWidth(), 112) - 12;
        columnLeft = area.getX() + 6;
    }
    else
    {
        columnWidth = juce::jmin(area.getWidth(), 600);
        columnLeft = area.getX() + (area.getWidth() - columnWidth) / 2;
    }

    stepTitleLabel->setFont(juce::Font(compact ? 24.0f : 28.0f, juce::Font::bold));
    stepTitleLabel->setBounds(columnLeft, area.getY(), columnWidth, titleHeight);
    stepTitleLabel->setVisible(true);
    take(area, titleHeight);

    const int gap = juce::jmin(area.getHeight(), 20);
    const int cardTop = area.getY() + gap;
    instructionCard->setBounds(columnLeft, cardTop, columnWidth, cardHeight);
    instructionCard->setVisible(true);

    // In the compact demonstration the arrows belong to the scroll content, whose viewport has
    // just been hidden; they must return to the panel to be seen.
    moveIntoPanel(*backArrow);
    moveIntoPanel(*forwardArrow);
    const int afterGap = area.getHeight() - gap;
    // Only the part of the card that fits counts for the arrows, so their top is never placed
    // below the end of the area, while the card keeps its full height.
    const int cardShown = juce::jmin(afterGap, cardHeight);
    const int arrowTop = cardTop + cardShown + juce::jmin(afterGap - cardShown, 16);
    // The pair is 112 wide: 36, a gap of 40, and 36. The second arrow therefore starts 76 after
    // the first.
    const int backLeft = area.getX() + (area.getWidth() - 112) / 2;
    backArrow->setBounds(backLeft, arrowTop, 36, 36);
    forwardArrow->setBounds(backLeft + 76, arrowTop, 36, 36);
    backArrow->setVisible(true);
    forwardArrow->setVisible(true);
}

// Turns the fold progress into p, folded, and q, open, which always add up to 1; the full size
// uses p = 0 whatever the stored progress is.
void DemonstrationPanel::layoutDemonstration(juce::Rectangle<int> area, bool compact)
{
    const float p = compact ? juce::jlimit(0.0f, 1.0f, compactRowsProgress) : 0.0f;
    const float q = 1.0f - p;

    stepTitleLabel->setFont(juce::Font(compact ? 18.0f : 22.0f, juce::Font::bold));
    // The compact title shrinks with the fold, 22 pixels open and 11 halfway, and is hidden at 4
    // or fewer, where its text could not be read.
    const int titleHeight = compact ? rounded(q * 22.0f) : 26;
    stepTitleLabel->setVisible(titleHeight > 4);
    if (titleHeight >= 1)
    {
        const int h = juce::jmin(area.getHeight(), titleHeight);
        stepTitleLabel->setBounds(area.getX(), 16, area.getWidth(), h);
        take(area, h);
    }

    if (compact)
    {
        const int gap = rounded(q * 8.0f);
        if (gap >= 1)
            take(area, gap);
    }
    else
    {
        take(area, 16);
    }

    if (compact && p > 0.001f)
    {
        // Folding also uses up the margins: at p = 1 the area starts 11 pixels higher and its
        // height grows by 27, so the bottom moves 16 down, to the panel's lower edge.
        const int up = rounded(p * 11.0f);
        area.setY(area.getY() - up);
        area.setHeight(area.getHeight() + up + rounded(p * 16.0f));
    }

    for (juce::Component* hidden :
         std::initializer_list<juce::Component*>{instructionCard.get(), conversationSection.get(), stepDescLabel.get(),
                                                 ratingSection.get(), frequencyResponseCard.get(), statusCard.get()})
        hidden->setVisible(false);

    if (compact)
        layoutCompact(area, p);
    else
        layoutFull(area);
}

// Puts the player and the switch in one row above the chat, all as direct children of the panel.
// They are taken out of the scroll content first, since its viewport is hidden in this size.
void DemonstrationPanel::layoutFull(juce::Rectangle<int> area)
{
    compactViewport->setVisible(false);
    compactHeader->setAlpha(1.0f);
    compactHeader->setVisible(false);

    moveIntoPanel(*masterToggleCard);
    moveIntoPanel(*audioPlayerCard);
    moveIntoPanel(*chatPanel);
    moveIntoPanel(*backArrow);
    moveIntoPanel(*forwardArrow);
    backArrow->setBounds(16, getHeight() / 2 - 18, 36, 36);
    forwardArrow->setBounds(getWidth() - 52, getHeight() / 2 - 18, 36, 36);
    backArrow->setVisible(true);
    forwardArrow->setVisible(true);

    // Each size is limited by the room left, so a small area gives zero and not negative sizes. An
    // area 680 wide gives the player 270, the gap 12 and the switch 398.
    const int rowHeight = juce::jmin(area.getHeight(), 120);
    const int playerWidth = juce::jmin(area.getWidth(), 270);
    const int hGap = juce::jmin(area.getWidth() - playerWidth, 12);
    const int vGap = juce::jmin(area.getHeight() - rowHeight, 10);

    setWaveformShown(*audioPlayerCard, false);
    audioPlayerCard->setAlpha(1.0f);
    audioPlayerCard->setBounds(area.getX(), area.getY(), playerWidth, rowHeight);
    audioPlayerCard->setVisible(true);

    masterToggleCard->setAlpha(1.0f);
    masterToggleCard->setWide(true);
    masterToggleCard->setBounds(area.getX() + playerWidth + hGap, area.getY(), area.getWidth() - playerWidth - hGap,
                                rowHeight);
    masterToggleCard->setVisible(true);

    setChatCompact(*chatPanel, false);
    chatPanel->setBounds(area.getX(), area.getY() + rowHeight + vGap, area.getWidth(),
                         area.getHeight() - rowHeight - vGap);
    chatPanel->setVisible(true);
}

// Lays out the scrolled column for any fold progress p: heights, gaps and transparency of the
// player and switch follow q, while the header grows in above the viewport and the chat takes over
// the room.
void DemonstrationPanel::layoutCompact(juce::Rectangle<int> area, float p)
{
    const float q = 1.0f - p;
    const bool folded = p >= 0.999f;

    const int headerHeight = rounded(p * 40.0f);
    // The header takes its height, up to 40, and a gap of up to 10 from the area before the
    // viewport gets the rest, so it stays in place while the column scrolls.
    if (p > 0.001f && headerHeight >= 1)
    {
        compactHeader->setBounds(area.getX() + 8, area.getY(), juce::jmax(area.getWidth() - (folded ? 17 : 33), 100),
                                 headerHeight);
        compactHeader->setAlpha(p);
        compactHeader->setExpanded(false);
        compactHeader->setVisible(true);
        take(area, headerHeight);
        const int below = rounded(p * 10.0f);
        if (below >= 1)
            take(area, below);
    }
    else
    {
        compactHeader->setAlpha(1.0f);
        compactHeader->setVisible(false);
    }

    compactViewport->setBounds(area);
    compactViewport->setVisible(true);
    compactViewport->setScrollBarsShown(!folded, false, false, false);

    const int rowWidth = juce::jmax(compactViewport->getMaximumVisibleWidth() - (folded ? 17 : 33), 100);
    // At least 65, so that the folded chat height below, which subtracts 64, is never less than 1.
    const int viewportHeight = juce::jmax(compactViewport->getHeight(), 65);

    moveIntoContent(*chatPanel);
    masterToggleCard->setWide(false);
    if (q <= 0.001f)
    {
        audioPlayerCard->setVisible(false);
        masterToggleCard->setVisible(false);
    }
    else
    {
        moveIntoContent(*audioPlayerCard);
        moveIntoContent(*masterToggleCard);
    }

    const int playerHeight = rounded(q * 110.0f);
    const int switchHeight = rounded(q * 95.0f);
    const int rowGap = rounded(q * 14.0f);
    // Blends the folded and open heights. With a viewport of 600 and a panel 800 high, folded
    // gives 536, open gives the larger of 441 and 560, and halfway gives 548.
    const int chatHeight = rounded(p * (float) (viewportHeight - 64) + q * (float) juce::jmax(getHeight() - 359, 560));
    const int extra = keyboardInsetActive ? keyboardRoomPx : 0;

    if (playerHeight < 5)
    {
        audioPlayerCard->setAlpha(1.0f);
        audioPlayerCard->setVisible(false);
    }
    else
    {
        setWaveformShown(*audioPlayerCard, false);
        audioPlayerCard->setAlpha(q);
        audioPlayerCard->setBounds(8, 8, rowWidth, playerHeight);
        audioPlayerCard->setVisible(true);
    }
    // Open, the switch starts at 110 + 14 + 8 = 132 and the chat at 132 + 95 + 14 = 241; folded,
    // both terms vanish and the chat starts at 8.
    int rowTop = playerHeight + rowGap + 8;

    if (switchHeight >= 5)
    {
        masterToggleCard->setAlpha(q);
        masterToggleCard->setBounds(8, rowTop, rowWidth, switchHeight);
    }
    else
    {
        masterToggleCard->setAlpha(1.0f);
    }
    masterToggleCard->setVisible(switchHeight > 4 && q > 0.001f);
    rowTop += switchHeight + rowGap;

    setChatCompact(*chatPanel, true);
    chatPanel->setBounds(8, rowTop, rowWidth, chatHeight);
    chatPanel->setVisible(true);

    moveIntoContent(*backArrow);
    moveIntoContent(*forwardArrow);
    const int arrowTop = chatPanel->getBottom() + 14;
    backArrow->setBounds(8 + (rowWidth - 112) / 2, arrowTop, 36, 36);
    forwardArrow->setBounds(84 + (rowWidth - 112) / 2, arrowTop, 36, 36);
    backArrow->setVisible(true);
    forwardArrow->setVisible(true);

    // Fully folded with no keyboard room, 8 + (viewport - 64) + 14 + 42 equals the viewport's
    // height, provided that is at least 65, so the column has nothing left to scroll. This is why
    // the scroll bar can be dropped then.
    compactScrollContent->setSize(compactViewport->getMaximumVisibleWidth(), arrowTop + 42 + extra);

    compactViewport->onVerticalScroll = [safe = juce::Component::SafePointer<DemonstrationPanel>(this)](int y) {
        if (safe != nullptr)
            safe->handleCompactScroll(y);
    };
}

// Folds the rows when the listener scrolls down far enough in the compact column. Scrolling up
// never unfolds them; that is left to the header.
void DemonstrationPanel::handleCompactScroll(int y)
{
    if (getParentComponent() == nullptr || !isCompact() || currentStep != readyToPlay)
        return;
    // Each ignored position is still remembered, so the next one is compared with where the column
    // really was. Scrolls made by the code itself are ignored through the guard.
    if (programmaticScrollGuard || compactRowsCollapsed || compactRowsAnimating || y < collapseScrollPx
        || y <= lastCompactScrollY)
    {
        lastCompactScrollY = y;
        return;
    }
    startCompactControlRowsAnimation(true);
}

// The fold ----------------------------------------------------------------------------------------

void DemonstrationPanel::scrollCompactContentToTop()
{
    compactViewport->setViewPosition(0, 0);
}

// Lifts the guard after a delay, so that scroll callbacks caused by the move just made are still
// ignored.
void DemonstrationPanel::clearScrollGuardLater()
{
    // A guard set again meanwhile (a fold, a step, the keyboard) is that setting's own to clear.
    juce::Timer::callAfterDelay(scrollGuardMs, [safe = juce::Component::SafePointer<DemonstrationPanel>(this),
                                                generation = scrollGuardGeneration] {
        if (safe != nullptr && safe->getParentComponent() != nullptr && safe->scrollGuardGeneration == generation)
            safe->programmaticScrollGuard = false;
    });
}

// Moves towards folded or open. Where no animation makes sense it jumps to the end, where the rows
// are already there it only settles the flags, and otherwise it starts the timer.
void DemonstrationPanel::startCompactControlRowsAnimation(bool collapse)
{
    const float target = collapse ? 1.0f : 0.0f;
    if (!isCompact() || currentStep != readyToPlay)
    {
        compactRowsCollapsed = compactRowsTarget = collapse;
        compactRowsAnimating = false;
        compactRowsProgress = target;
        juce::MultiTimer::stopTimer(foldTimerId);
        resized();
        return;
    }
    if (std::abs(compactRowsProgress - target) <= 0.001f)
    {
        compactRowsCollapsed = compactRowsTarget = collapse;
        compactRowsAnimating = false;
        juce::MultiTimer::stopTimer(foldTimerId);
        resized();
        return;
    }
    // The guard goes up before the layout and the scroll to the top, because both can report a new
    // position that would be taken for the listener's own scrolling.
    programmaticScrollGuard = true;
    ++scrollGuardGeneration;
    lastCompactScrollY = 0;
    compactRowsAnimating = true;
    compactRowsTarget = collapse;
    // Starts from the present progress and not from an end, so a fold reversed halfway goes back
    // from where it is without a jump.
    compactRowsStartProgress = compactRowsProgress;
    compactRowsStartMs = now();
    resized();
    scrollCompactContentToTop();
    juce::MultiTimer::startTimer(foldTimerId, foldFrameMs);
}

// The header only opens the rows. A click during an animation sends it towards open, whichever way
// it was going.
void DemonstrationPanel::handleCompactHeaderClick()
{
    if (compactRowsCollapsed || compactRowsAnimating)
        startCompactControlRowsAnimation(false);
}

// Keyboard avoidance ------------------------------------------------------------------------------

void DemonstrationPanel::globalFocusChanged(juce::Component* focused)
{
    // Layout and scrolling belong on the message thread. From another thread the call is posted,
    // and a focused component deleted meanwhile arrives as null, which counts as no text input.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        adjustViewportForKeyboard(focused);
        return;
    }
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DemonstrationPanel>(this),
                                     component = juce::Component::SafePointer<juce::Component>(focused)] {
        if (safe != nullptr && safe->getParentComponent() != nullptr)
            safe->adjustViewportForKeyboard(component.getComponent());
    });
}

void DemonstrationPanel::adjustViewportForKeyboard(juce::Component* focused)
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread() || !isCompact())
        return;

    auto* editor = dynamic_cast<juce::TextEditor*>(focused);
    // Only inputs inside the scrolled column matter; focus on any other component, a dialog's
    // input included, falls through to the part that removes the extra room.
    if (editor != nullptr && compactScrollContent->isParentOf(editor))
    {
        // The extra room must be laid out before the position is computed and set: without it the
        // content may be too short to scroll the input clear of the keyboard.
        if (!keyboardInsetActive)
        {
            keyboardInsetActive = true;
            resized();
        }
        // For an input within the chat the bottom of the whole chat panel is kept in view, so what
        // lies below the input stays visible too.
        juce::Component* target =
            chatPanel->isParentOf(editor) ? static_cast<juce::Component*>(chatPanel.get()) : editor;
        const auto targetArea = compactScrollContent->getLocalArea(target, target->getLocalBounds());
        const int editorTop = compactScrollContent->getLocalPoint(editor, juce::Point<int>()).y;
        const int h = compactViewport->getHeight();
        // Takes the larger scroll of two: one brings the target's bottom above the clearance, the
        // other puts the input a third of the way down. With a viewport of 600 and an input at
        // 740, the second gives 740 - 200 = 540.
        const int y = juce::jmax(0, juce::jmax(targetArea.getBottom() - h + keyboardClearancePx, editorTop - h / 3));
        // Without the guard this jump down would look like the listener scrolling and could fold
        // the rows while they are typing.
        programmaticScrollGuard = true;
        ++scrollGuardGeneration;
        compactViewport->setViewPosition(0, y);
        clearScrollGuardLater();
        return;
    }
    if (keyboardInsetActive)
    {
        keyboardInsetActive = false;
        resized();
    }
}
