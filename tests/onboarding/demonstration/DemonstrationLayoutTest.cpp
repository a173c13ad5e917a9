// Where the demonstration puts its children at full size and in the compact column, the fold of
// the compact rows, the scroll that starts it, and the room kept for an on-screen keyboard.

#include "tests/onboarding/demonstration/DemonstrationFixture.h"

using juce::Rectangle;
using tessaly::test::pumpFor;

namespace
{
// Pins the panel's geometry in exact pixels, at full size and in the compact column, where the
// player, the switch and the chat move into a scrolled content component. The fixture shows the
// panel; each test then resizes it, sets a step and reads back bounds, parents and visibility. The
// fold is driven by hand, by advancing nowMs and calling timerCallback, whereas the scroll guard
// runs on real time and needs the message loop pumped. Tests that scroll as a listener would start
// from compactStepOne, which first waits that guard out.
class DemonstrationLayout : public demotest::DemonstrationFixture
{
protected:
    DemonstrationLayout()
    {
        panel->setVisible(true);
        pumpFor(30);
    }

    /** Bounds in the panel's coordinates, wherever the child sits now. */
    Rectangle<int> inPanel(juce::Component& child)
    {
        return panel->getLocalArea(child.getParentComponent(), child.getBounds());
    }

    /** At step 1 in the compact column, with the scroll guard of the step change cleared. */
    void compactStepOne()
    {
        resize(370, 700, true);
        panel->setDemoStep(1);
        // 180 ms outlasts the guard's 100 ms, so the next scroll of a test is not taken for part
        // of the step change.
        pumpFor(180);
        ASSERT_FALSE(panel->isScrollGuardSet());
    }

    // Expected width of a row, read from the viewport as it is now, so call it after the fold
    // progress is set: the visible width leaves out a shown scroll bar. Folded at 370 wide there
    // is no bar, which gives 370 - 17 = 353, the width of the header too. The result never drops
    // below 100.
    int rowWidth(bool folded)
    {
        return std::max(panel->getCompactViewport().getMaximumVisibleWidth() - (folded ? 17 : 33), 100);
    }
};
} // namespace

TEST_F(DemonstrationLayout, FullSizeAtTheIntroAndTheListeningSteps)
{
    struct Case
    {
        int step;
        juce::Component* child;
        Rectangle<int> bounds;
    };
    resize(668, 800, false);
    // Title, card and arrows form one block centred in the panel: it runs from 256 to 508 + 36 =
    // 544, whose middle is 400, half of 800. The arrows span 278 to 390 around 334, half of 668.
    const std::vector<Case> intro{
        {0, &panel->getStepTitleLabel(), {60, 256, 548, 36}},
        {0, &panel->getInstructionCard(), {60, 312, 548, 180}},
        {0, &panel->getBackArrow(), {278, 508, 36, 36}},
        {0, &panel->getForwardArrow(), {354, 508, 36, 36}},
    };
    // The two cards share the 548-pixel column as 270 + 12 + 266. The chat ends at 188 + 596 =
    // 784, 16 above the bottom edge, and the arrows leave the block to stand 16 from either side,
    // halfway down the panel.
    const std::vector<Case> listening{
        {1, &panel->getStepTitleLabel(), {60, 16, 548, 26}},     {1, &panel->getAudioPlayerCard(), {60, 58, 270, 120}},
        {1, &panel->getMasterToggleCard(), {342, 58, 266, 120}}, {1, &panel->getChatPanel(), {60, 188, 548, 596}},
        {1, &panel->getBackArrow(), {16, 382, 36, 36}},          {1, &panel->getForwardArrow(), {616, 382, 36, 36}},
    };
    for (const auto* table : {&intro, &listening})
    {
        // The rows of a table share one step, so the first row's step serves them all. The
        // listening table runs last, and the checks after the loop rely on the panel being left at
        // step 1.
        panel->setDemoStep(table->front().step);
        for (const auto& c : *table)
        {
            SCOPED_TRACE(c.child->getName() + " at step " + juce::String(c.step));
            EXPECT_EQ(c.child->getParentComponent(), panel.get());
            EXPECT_TRUE(c.child->isVisible());
            EXPECT_EQ(c.child->getBounds(), c.bounds);
        }
    }
    EXPECT_TRUE(panel->getMasterToggleCard().isWide());
    EXPECT_FALSE(panel->getChatPanel().isCompactLayout());
    // The instruction card was visible in the intro table, so its place here shows that the step
    // change hides it.
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             &panel->getInstructionCard(), &panel->getStepDescLabel(), &panel->getStatusCard(),
             &panel->getConversationSection(), &panel->getRatingSection(), &panel->getCompactViewport(),
             &panel->getCompactHeader()})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    EXPECT_EQ(panel->getDialogLayer().getBounds(), panel->getLocalBounds());

    // A short panel: the intro title starts at the top of the work area.
    resize(668, 250, false);
    panel->setDemoStep(0);
    // The block is 288 high, so centring it in 250 would put the title at -19; the top margin of
    // 16 wins.
    EXPECT_EQ(panel->getStepTitleLabel().getY(), 16);
    // A compact intro narrower than 112 keeps a 100-pixel column at 6.
    resize(90, 600, true);
    EXPECT_EQ(panel->getInstructionCard().getX(), 6);
    EXPECT_EQ(panel->getInstructionCard().getWidth(), 100);
}

TEST_F(DemonstrationLayout, CompactRowsFollowTheFoldProgress)
{
    resize(370, 700, true);
    panel->setDemoStep(1);
    pumpFor(150);

    struct Case
    {
        float progress;
        Rectangle<int> viewport;
        bool header;
        bool playerShown;
        int playerHeight, switchTop, switchHeight, chatTop, chatHeight;
    };
    // As the rows close, the viewport's top goes from 46 to 55 and its bottom from 684 to 700. Row
    // heights and gaps shrink together: the chat starts at 132 + 95 + 14 = 241 when open, at 70 +
    // 48 + 7 = 125 halfway, and at 8 when folded. The zeros in the last row are not compared,
    // because hidden cards skip the bounds checks.
    const std::vector<Case> cases{
        {0.0f, {0, 46, 370, 638}, false, true, 110, 132, 95, 241, 560},
        {0.5f, {0, 50, 370, 642}, true, true, 55, 70, 48, 125, 569},
        {1.0f, {0, 55, 370, 645}, true, false, 0, 0, 0, 8, 581},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.progress);
        panel->setCompactRowsProgressForPreview(c.progress);
        const bool folded = c.progress >= 0.999f;
        const int w = rowWidth(folded);
        EXPECT_EQ(panel->getCompactViewport().getBounds(), c.viewport);
        EXPECT_EQ(panel->getCompactHeader().isVisible(), c.header);
        EXPECT_EQ(panel->getAudioPlayerCard().isVisible(), c.playerShown);
        EXPECT_EQ(panel->getMasterToggleCard().isVisible(), c.playerShown);
        EXPECT_EQ(panel->getChatPanel().getParentComponent(), &panel->getCompactScrollContent());
        EXPECT_TRUE(panel->getChatPanel().isCompactLayout());
        EXPECT_FALSE(panel->getMasterToggleCard().isWide());
        if (c.playerShown)
        {
            EXPECT_EQ(panel->getAudioPlayerCard().getBounds(), Rectangle<int>(8, 8, w, c.playerHeight));
            EXPECT_EQ(panel->getMasterToggleCard().getBounds(), Rectangle<int>(8, c.switchTop, w, c.switchHeight));
            // JUCE keeps a component's alpha in steps of 1/255, so 0.5 does not come back exactly
            // and needs a tolerance.
            EXPECT_NEAR(panel->getAudioPlayerCard().getAlpha(), 1.0f - c.progress, 0.01f);
        }
        EXPECT_EQ(panel->getChatPanel().getBounds(), Rectangle<int>(8, c.chatTop, w, c.chatHeight));
        const int arrowTop = c.chatTop + c.chatHeight + 14;
        // The arrows are a 112-pixel group, 36 + 40 + 36, centred in the row. For w = 353 the
        // offset is 120, which puts them at 128 and 204.
        EXPECT_EQ(panel->getBackArrow().getBounds(), Rectangle<int>(8 + (w - 112) / 2, arrowTop, 36, 36));
        EXPECT_EQ(panel->getForwardArrow().getBounds(), Rectangle<int>(84 + (w - 112) / 2, arrowTop, 36, 36));
        EXPECT_EQ(panel->getCompactScrollContent().getHeight(), arrowTop + 42);
        // Open, the content is 241 + 560 + 14 + 42 = 857 high in a viewport of 638, so it scrolls.
        // Folded, it is 8 + 581 + 14 + 42 = 645, exactly the viewport's height, and the bar goes.
        EXPECT_EQ(panel->getCompactViewport().isVerticalScrollBarShown(), !folded);
    }
    EXPECT_EQ(panel->getCompactHeader().getBounds(), Rectangle<int>(8, 5, 353, 40));
    EXPECT_FLOAT_EQ(panel->getCompactHeader().getAlpha(), 1.0f);

    // Back to the full size: every shared control returns into the panel.
    resize(668, 800, false);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &panel->getAudioPlayerCard(), &panel->getMasterToggleCard(), &panel->getChatPanel(),
             &panel->getBackArrow(), &panel->getForwardArrow()})
        EXPECT_EQ(child->getParentComponent(), panel.get());
    EXPECT_FALSE(panel->getCompactViewport().isVisible());
    EXPECT_FALSE(panel->getCompactHeader().isVisible());
}

TEST_F(DemonstrationLayout, TheFoldRunsThreeHundredMillisecondsAndStartsOnceFromAScroll)
{
    compactStepOne();
    auto& viewport = panel->getCompactViewport();

    viewport.setViewPosition(0, 20); // below 32 px: only remembered
    EXPECT_FALSE(panel->areCompactRowsAnimating());
    EXPECT_EQ(panel->getLastCompactScrollY(), 20);

    // Exactly 32 already counts: the limit itself starts the fold.
    viewport.setViewPosition(0, 32);
    EXPECT_TRUE(panel->areCompactRowsAnimating());
    EXPECT_TRUE(panel->isScrollGuardSet());
    EXPECT_EQ(viewport.getViewPositionY(), 0) << "the column goes back to the top";

    // No message loop runs between the start of the fold and its end, so the progress depends on
    // nowMs and these two callbacks alone. Halfway, just the open range from 0 to 1 is checked,
    // which leaves the easing curve free.
    nowMs += 150;
    panel->timerCallback(DemonstrationPanel::foldTimerId);
    const float half = panel->getCompactRowsProgress();
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    EXPECT_TRUE(panel->areCompactRowsAnimating());

    nowMs += 150;
    // Taken before the callback that starts the guard's delay. The measured span is thus never
    // shorter than the guard's own wait, and a span under 100 ms means that the guard must still
    // be set.
    const auto endedMs = juce::Time::getMillisecondCounterHiRes();
    panel->timerCallback(DemonstrationPanel::foldTimerId);
    EXPECT_FLOAT_EQ(panel->getCompactRowsProgress(), 1.0f);
    EXPECT_TRUE(panel->areCompactRowsCollapsed());
    EXPECT_FALSE(panel->areCompactRowsAnimating());
    EXPECT_TRUE(panel->isScrollGuardSet());
    // The guard's delay is real time: the check 40 ms on counts only where the loop really
    // returned before the 100 ms were up (a loaded machine may hold it back longer).
    pumpFor(40);
    if (juce::Time::getMillisecondCounterHiRes() - endedMs < DemonstrationPanel::scrollGuardMs)
    {
        EXPECT_TRUE(panel->isScrollGuardSet()) << "cleared only 100 ms after the end";
    }
    EXPECT_TRUE(tessaly::test::pumpUntil([this] { return !panel->isScrollGuardSet(); }, 5000));

    // Folded: scrolling further starts nothing; the header opens the rows again.
    viewport.setViewPosition(0, 64);
    EXPECT_FALSE(panel->areCompactRowsAnimating());
    panel->getCompactHeader().onClick();
    EXPECT_TRUE(panel->areCompactRowsAnimating());
    // One callback after the whole 300 ms is enough, since progress follows elapsed time and not
    // the number of ticks.
    nowMs += 300;
    panel->timerCallback(DemonstrationPanel::foldTimerId);
    EXPECT_FLOAT_EQ(panel->getCompactRowsProgress(), 0.0f);
    EXPECT_FALSE(panel->areCompactRowsCollapsed());

    // Opened and idle, the header does nothing; outside step 1 a request jumps to its end.
    panel->getCompactHeader().onClick();
    EXPECT_FALSE(panel->areCompactRowsAnimating());
    panel->setDemoStep(2);
    panel->startCompactControlRowsAnimation(true);
    EXPECT_FALSE(panel->areCompactRowsAnimating());
    EXPECT_TRUE(panel->areCompactRowsCollapsed());
    EXPECT_FLOAT_EQ(panel->getCompactRowsProgress(), 1.0f);
}

TEST_F(DemonstrationLayout, AFocusedInputOfTheColumnStaysClearOfTheKeyboard)
{
    compactStepOne();
    auto& content = panel->getCompactScrollContent();
    auto& viewport = panel->getCompactViewport();
    // Height without the keyboard room, kept to measure both the growth and the return.
    const int plainHeight = content.getHeight();

    auto& input = panel->getChatPanel().getInputEditor();
    panel->adjustViewportForKeyboard(&input);
    EXPECT_TRUE(panel->isKeyboardInsetActive());
    EXPECT_EQ(content.getHeight(), plainHeight + DemonstrationPanel::keyboardRoomPx);

    const auto chat = content.getLocalArea(&panel->getChatPanel(), panel->getChatPanel().getLocalBounds());
    const int inputTop = content.getLocalPoint(&input, juce::Point<int>()).y;
    const int h = viewport.getHeight();
    // The largest of three scroll positions: the top, the one that leaves the clearance below the
    // chat, and the one that puts the input a third of the way down the viewport. The next check
    // caps it at the end of the content, as a viewport cannot scroll further.
    const int wanted = std::max({0, chat.getBottom() - h + DemonstrationPanel::keyboardClearancePx, inputTop - h / 3});
    EXPECT_EQ(viewport.getViewPositionY(), std::min(wanted, content.getHeight() - h));
    EXPECT_TRUE(panel->isScrollGuardSet());
    // The chat's bottom is at 241 + 560 = 801 in a viewport of 638, so this scroll is at least 163
    // px, well past the 32 that would start a fold.
    EXPECT_FALSE(panel->areCompactRowsAnimating()) << "the panel's own scroll never folds the rows";

    // A text field outside the column, or no text field, gives the room back.
    juce::TextEditor elsewhere;
    host.addAndMakeVisible(elsewhere);
    panel->adjustViewportForKeyboard(&elsewhere);
    EXPECT_FALSE(panel->isKeyboardInsetActive());
    EXPECT_EQ(content.getHeight(), plainHeight);
    // Takes the room again, so that the call with null has something to give back.
    panel->adjustViewportForKeyboard(&input);
    panel->adjustViewportForKeyboard(nullptr);
    EXPECT_FALSE(panel->isKeyboardInsetActive());

    // At full size nothing happens.
    resize(668, 800, false);
    panel->adjustViewportForKeyboard(&input);
    EXPECT_FALSE(panel->isKeyboardInsetActive());
}

TEST_F(DemonstrationLayout, StepOneInTheCompactColumnHoldsTheGuardUntilAfterItsScroll)
{
    resize(370, 700, true);
    // Scrolled away first, so that the return to the top can be seen.
    panel->getCompactViewport().setViewPosition(0, 100);
    panel->setDemoStep(1);
    EXPECT_TRUE(panel->isScrollGuardSet());
    // The scroll to the top is checked after a short run of the message loop, still well inside
    // the guard's delay; the guard has to cover that scroll too.
    pumpFor(30);
    EXPECT_EQ(panel->getCompactViewport().getViewPositionY(), 0);
    EXPECT_TRUE(panel->isScrollGuardSet());
    pumpFor(150);
    EXPECT_FALSE(panel->isScrollGuardSet());

    resize(668, 800, false);
    panel->setDemoStep(1);
    // No loop runs between the step change and this check, so a delayed clearing would fail it.
    EXPECT_FALSE(panel->isScrollGuardSet()) << "outside the compact column the guard clears at once";
}
