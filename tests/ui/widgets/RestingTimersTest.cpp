// Timers of the kit that rest while what they drive is not seen: the text caret blinks only in
// the focused editor, and a hidden tree's timers are held still and started again at their own
// rates.

#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/dialogs/DialogTextEditorLookAndFeel.h"
#include "ui/widgets/FocusedCaret.h"
#include "ui/widgets/HiddenTimerPause.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tessaly::test;

namespace
{
FocusedCaret* restingFindCaret(juce::Component& root)
{
    if (auto* caret = dynamic_cast<FocusedCaret*>(&root))
        return caret;
    for (auto* child : root.getChildren())
        if (auto* caret = restingFindCaret(*child))
            return caret;
    return nullptr;
}

struct RestingTicker : juce::Component, juce::Timer
{
    void timerCallback() override {}
};
} // namespace

TEST(FocusedCaret, OnlyTheFocusedEditorsCaretBlinks)
{
    DialogTextEditorLookAndFeel look;
    juce::Component window;
    window.setLookAndFeel(&look);
    juce::TextEditor first, second;
    for (auto* editor : {&first, &second})
        window.addAndMakeVisible(editor);
    first.setBounds(10, 10, 200, 30);
    second.setBounds(10, 50, 200, 30);
    window.setBounds(100, 100, 240, 100);
    window.addToDesktop(0);
    window.setVisible(true);

    auto* firstCaret = restingFindCaret(first);
    auto* secondCaret = restingFindCaret(second);
    ASSERT_NE(firstCaret, nullptr);
    ASSERT_NE(secondCaret, nullptr);
    // Laid out and typed into without the focus: no blinking at all.
    first.setText("some text");
    second.setText("more");
    EXPECT_FALSE(firstCaret->isBlinking());
    EXPECT_FALSE(secondCaret->isBlinking());
    EXPECT_FALSE(firstCaret->isVisible());

    // Another window of the display may hold the system's keyboard: each editor asks for it until
    // it has it.
    ASSERT_TRUE(awaitKeyboardFocus(first, [&] { first.grabKeyboardFocus(); }));
    first.moveCaretToEnd();
    EXPECT_TRUE(firstCaret->isBlinking());
    EXPECT_TRUE(firstCaret->isVisible());
    firstCaret->blinkStep();
    EXPECT_FALSE(firstCaret->isVisible());
    firstCaret->blinkStep();
    EXPECT_TRUE(firstCaret->isVisible());
    EXPECT_FALSE(secondCaret->isBlinking());

    // The focus moves on: the first caret goes out at its next step at the latest.
    ASSERT_TRUE(awaitKeyboardFocus(second, [&] { second.grabKeyboardFocus(); }));
    second.moveCaretToEnd();
    EXPECT_TRUE(secondCaret->isBlinking());
    firstCaret->blinkStep();
    EXPECT_FALSE(firstCaret->isBlinking());
    EXPECT_FALSE(firstCaret->isVisible());

    window.removeFromDesktop();
    window.setLookAndFeel(nullptr);
}

TEST(HiddenTimerPause, HoldsTheTreesRunningTimersAndRestartsThemAtTheirRates)
{
    juce::Component root;
    RestingTicker fast, slow, idle;
    auto gone = std::make_unique<RestingTicker>();
    juce::Component middle;
    root.addAndMakeVisible(middle);
    middle.addAndMakeVisible(fast);
    root.addAndMakeVisible(slow);
    root.addAndMakeVisible(idle);
    middle.addAndMakeVisible(*gone);
    fast.startTimer(50);
    slow.startTimer(700);
    gone->startTimer(30);

    HiddenTimerPause pause;
    pause.pause(root);
    EXPECT_TRUE(pause.isPaused());
    EXPECT_EQ(pause.getNumHeld(), 3);
    for (auto* ticker : {&fast, &slow, gone.get(), &idle})
        EXPECT_FALSE(ticker->isTimerRunning());

    // A timer started in the paused tree is held by the next pause; one deleted is skipped.
    idle.startTimer(250);
    pause.pause(root);
    EXPECT_EQ(pause.getNumHeld(), 4);
    gone.reset();

    pause.resume();
    EXPECT_FALSE(pause.isPaused());
    EXPECT_EQ(fast.getTimerInterval(), 50);
    EXPECT_EQ(slow.getTimerInterval(), 700);
    EXPECT_EQ(idle.getTimerInterval(), 250);
    EXPECT_EQ(pause.getNumHeld(), 0);
}
