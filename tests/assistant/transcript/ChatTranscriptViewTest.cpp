#include "tests/assistant/transcript/TranscriptTestSupport.h"

#include "assistant/transcript/TextItemComponents.h"
#include "ui/widgets/AnimationHold.h"

using namespace tessaly::test;

namespace
{
using Kind = OnyrChat::ChatQueue::Entry::Kind;

class Transcript : public TranscriptFixture
{
protected:
    /** Six 60 px boxes in a 100 px high transcript, followed to the end. */
    void fillPastTheEnd()
    {
        view.setSize(400, 100);
        for (int i = 0; i < 6; ++i)
            queue.enqueueShow(box("b" + juce::String(i), 0, 60));
        settle();
        for (int i = 0; i < 60 && view.isTimerRunning(); ++i)
            tick();
    }
};
} // namespace

TEST_F(Transcript, RevealLengthsFollowTheItemTypes)
{
    view.registerItemType("plain", {}); // registered without durations
    struct Case
    {
        const char* name;
        OnyrChat::ChatItem item;
        double seconds;
    };
    const std::vector<Case> cases{
        {"six assistant words", textLine("a", words(6)), 0.15},
        {"twenty assistant words", textLine("b", words(20)), 0.345},
        {"a user line", textLine("c", words(20), "user"), 0.15},
        {"a working line of ten words", chatItem("d", "generating", {{"lines", juce::StringArray{words(10)}}}), 0.195},
        {"a hosted type", box("e", 10, 10), 0.15},
        {"a type without durations", chatItem("f", "plain"), 0.15},
        {"an unregistered type", chatItem("g", "nobody-knows"), 0.15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        queue.enqueueShow(c.item);
        EXPECT_NEAR(startedDuration(), c.seconds, 1e-9);
        queue.finishRunning();
    }

    // Updates of a working line: a new last line types in; "show_dots" alone applies at once.
    OnyrChat::ChatFields longer;
    longer.put("lines", juce::StringArray{words(10), words(20)});
    queue.enqueueUpdate("d", longer, {});
    EXPECT_NEAR(startedDuration(), 0.345, 1e-9);
    queue.finishRunning();
    OnyrChat::ChatFields dotsOnly;
    dotsOnly.put("show_dots", false);
    queue.enqueueUpdate("d", dotsOnly, {});
    queue.advance(0.0);
    EXPECT_FALSE(queue.running.has_value());
    EXPECT_EQ(std::get<bool>(*queue.findShown("d")->fields.find("show_dots")), false);

    // The unregistered item got a component that never shows.
    ASSERT_NE(view.findComponent("g"), nullptr);
    EXPECT_FALSE(view.findComponent("g")->isVisible());
}

TEST_F(Transcript, NewItemsFadeAndRiseInOverTheirFirstTickOfTheReveal)
{
    queue.enqueueShow(textLine("a", words(20)));
    tick(0.0);
    auto* component = view.findComponent("a");
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(component->getTransform().getTranslationY(), 20.0f);

    tick(75.0); // halfway through the fade: 1 - 0.5^3
    EXPECT_NEAR(component->revealElapsed, 0.075, 1e-9);
    EXPECT_NEAR(component->getAlpha(), std::round(255.0 * 0.875) / 255.0, 1e-6);
    EXPECT_NEAR(component->getTransform().getTranslationY(), 20.0f * 0.125f, 1e-4);

    settle();
    EXPECT_EQ(component->revealElapsed, -1.0);
    EXPECT_EQ(component->getAlpha(), 1.0f);
    EXPECT_TRUE(component->getTransform().isIdentity());
    EXPECT_FALSE(view.isTimerRunning());
}

TEST_F(Transcript, LaysItemsOutInRowsWithSameRowPartners)
{
    queue.enqueueShow(box("first", 0, 60));
    queue.enqueueShow(box("hidden", 0, 0));
    queue.enqueueShow(box("button", 100, 40));
    queue.enqueueShow(box("partner", 100, 40, true));
    settle();

    EXPECT_EQ(view.findComponent("first")->getBounds(), juce::Rectangle<int>(12, 32, 364, 60));
    EXPECT_FALSE(view.findComponent("hidden")->isVisible()); // no room, no gap
    EXPECT_EQ(view.findComponent("button")->getBounds(), juce::Rectangle<int>(12, 104, 100, 40));
    EXPECT_EQ(view.findComponent("partner")->getBounds(), juce::Rectangle<int>(120, 104, 100, 40));
    EXPECT_EQ(view.getContent().getWidth(), 388);
    EXPECT_EQ(view.getContent().getHeight(), 300); // 156, but never below the scroll area

    view.setSize(400, 100);
    EXPECT_EQ(view.getContent().getHeight(), 156);

    // A partner that does not fit on the row starts a new one.
    queue.enqueueShow(box("wide", 300, 40, true));
    settle();
    EXPECT_EQ(view.findComponent("wide")->getPosition(), juce::Point<int>(12, 156));

    auto compact = view.getStyle();
    compact.compact = true;
    view.setStyle(compact);
    EXPECT_EQ(view.findComponent("first")->getY(), 16);
}

TEST_F(Transcript, FollowsTheEndUntilTheReaderScrollsUp)
{
    fillPastTheEnd();
    const int end = view.followTarget();
    ASSERT_GT(end, 100);
    EXPECT_EQ(view.getScrollArea().getViewPositionY(), end);

    view.getScrollArea().setViewPosition(0, end - 5); // the reader scrolls up 5 px
    EXPECT_TRUE(view.isDetached());
    queue.enqueueShow(box("more", 0, 60));
    tick(0.0); // shown, it re-attaches the following
    EXPECT_FALSE(view.isDetached());
    for (int i = 0; i < 60 && view.isTimerRunning(); ++i)
        tick();
    EXPECT_EQ(view.getScrollArea().getViewPositionY(), view.followTarget());

    view.getScrollArea().setViewPosition(0, view.followTarget() - 5);
    const int parked = view.getScrollArea().getViewPositionY();
    queue.enqueueDelay(0.05, {});
    settle();
    EXPECT_EQ(view.getScrollArea().getViewPositionY(), parked); // a pause does not pull the view back

    // The listener's own line jumps to the end at once, without easing.
    queue.enqueueShow(textLine("mine", "hello", "user"));
    tick(0.0);
    EXPECT_EQ(view.getScrollArea().getViewPositionY(),
              view.getContent().getHeight() - view.getScrollArea().getHeight());
}

TEST_F(Transcript, AHostedControlShowsWhereItStaysWhileItFadesIn)
{
    // A hand moving to a control as it shows must find it there: the view does not glide under
    // it, and it does not rise.
    fillPastTheEnd();
    queue.enqueueShow(box("play", 36, 36));
    tick(0.0);
    auto* control = view.findComponent("play");
    ASSERT_NE(control, nullptr);
    const auto shown = view.getLocalArea(control, control->getLocalBounds());
    EXPECT_TRUE(view.getLocalBounds().contains(shown)) << shown.toString();
    for (int i = 0; i < 30; ++i)
    {
        tick();
        EXPECT_EQ(view.getLocalArea(control, control->getLocalBounds()), shown) << "tick " << i;
    }
    EXPECT_EQ(control->getAlpha(), 1.0f);
}

TEST_F(Transcript, ALineSaidByItselfMovesNoControlAndShowsInTheRoomKeptUnderIt)
{
    // A control shown last, a hand on its way to it; a nudge comes by itself a while later. The
    // control stays where it was drawn; where the control keeps room under it the nudge shows
    // there, whole. A line said in answer to the listener is followed as before.
    for (const bool room : {true, false})
    {
        SCOPED_TRACE(room ? "with room kept under the control" : "without");
        queue.clear();
        view.setSize(400, 240);
        for (int i = 0; i < 6; ++i)
            queue.enqueueShow(box("b" + juce::String(i), 0, 60));
        auto control = box("play", 36, 36);
        if (room)
            control.fields.put("room_below", true);
        queue.enqueueShow(control);
        settle();
        auto* play = view.findComponent("play");
        ASSERT_NE(play, nullptr);
        const auto drawn = view.getLocalArea(play, play->getLocalBounds());
        ASSERT_TRUE(view.getLocalBounds().contains(drawn));

        auto nudge = textLine("nudge", "Use the forward arrow below to continue when you're ready.", "ai");
        nudge.fields.put("unprompted", true);
        queue.enqueueShow(nudge);
        for (int i = 0; i < 90; ++i)
        {
            tick();
            ASSERT_EQ(view.getLocalArea(play, play->getLocalBounds()), drawn) << "tick " << i;
        }
        auto* said = view.findComponent("nudge");
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(view.getLocalBounds().contains(view.getLocalArea(said, said->getLocalBounds())), room);

        queue.enqueueShow(textLine("answer", "Now hear your customized sound.", "ai"));
        settle();
        for (int i = 0; i < 90 && view.isTimerRunning(); ++i)
            tick();
        auto* answer = view.findComponent("answer");
        EXPECT_TRUE(view.getLocalBounds().contains(view.getLocalArea(answer, answer->getLocalBounds())));
    }
}

TEST_F(Transcript, CompactLayoutParksNewEntriesWhileTheReaderIsAway)
{
    auto compact = view.getStyle();
    compact.compact = true;
    view.setStyle(compact);
    fillPastTheEnd();

    struct Case
    {
        int scrollUp;
        bool parks;
    };
    for (const auto c : {Case{39, false}, Case{40, true}})
    {
        SCOPED_TRACE(c.scrollUp);
        view.getScrollArea().setViewPosition(0, view.followTarget() - c.scrollUp);
        const auto id = "next" + juce::String(c.scrollUp);
        queue.enqueueShow(box(id, 0, 60));
        tick();
        EXPECT_EQ(queue.held, c.parks);
        EXPECT_EQ(view.findComponent(id) == nullptr, c.parks);
        if (c.parks)
        {
            // Coming back within 39 px releases it.
            view.getScrollArea().setViewPosition(0, view.followTarget() - 39);
            EXPECT_FALSE(queue.held);
            tick();
            EXPECT_NE(view.findComponent(id), nullptr);
        }
        settle();
    }

    // Sending a line releases a parked entry too.
    view.getScrollArea().setViewPosition(0, std::max(view.followTarget() - 80, 0));
    queue.enqueueShow(box("parked", 0, 60));
    tick();
    ASSERT_TRUE(queue.held);
    view.userActed();
    EXPECT_FALSE(queue.held);
    EXPECT_FALSE(view.isDetached());
    tick();
    EXPECT_NE(view.findComponent("parked"), nullptr);
}

TEST_F(Transcript, HiddenItPlaysLinesAtOnceWhilePausesStillWait)
{
    view.setVisible(false);
    queue.enqueueShow(textLine("a", words(40)));
    queue.enqueueDelay(0.5, {});
    queue.enqueueShow(textLine("b", words(40)));
    tick(0.0);
    ASSERT_NE(view.findComponent("a"), nullptr);
    EXPECT_EQ(queue.findShown("a")->state, OnyrChat::ItemState::resolved);
    EXPECT_EQ(view.findComponent("b"), nullptr); // the pause runs in real time
    for (int i = 0; i < 9; ++i)
        tick(50.0);
    EXPECT_EQ(view.findComponent("b"), nullptr);
    tick(100.0);
    ASSERT_NE(view.findComponent("b"), nullptr);
    EXPECT_EQ(queue.findShown("b")->state, OnyrChat::ItemState::resolved);
}

TEST_F(Transcript, HeldItShowsWhatItsFirstTickShowsWithTheNextMessagesAndStopsThere)
{
    // A still picture of a conversation: the transcript on its own clock, off-screen, while the
    // kit's animations are held. Its first tick runs with the messages already posted (no timer
    // period to wait for), and its clock stands still after it.
    AnimationHold::holdAll(true);
    OnyrChat::ChatQueue conversation;
    ChatTranscriptView still;
    still.setQueue(&conversation);
    conversation.enqueueShow(textLine("a", words(40)));
    conversation.enqueueDelay(0.05, {});
    conversation.enqueueShow(textLine("b", "after the pause"));
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    EXPECT_NE(still.findComponent("a"), nullptr);
    pumpFor(250); // five times the pause, in real time
    EXPECT_EQ(still.findComponent("b"), nullptr);
    EXPECT_TRUE(still.isTimerRunning());

    AnimationHold::holdAll(false); // let go, the pause runs out on the real clock
    EXPECT_TRUE(pumpUntil([&] { return still.findComponent("b") != nullptr; }, 2000));
    still.setQueue(nullptr);
}

TEST_F(Transcript, AttachingToAQueueShowsItsItemsAtOnce)
{
    OnyrChat::ChatQueue other;
    ChatTranscriptView driver; // plays the ten lines on its own, off-screen
    driver.setQueue(&other);
    for (int i = 0; i < 10; ++i)
        other.enqueueShow(textLine("t" + juce::String(i), "line " + juce::String(i)));
    for (int i = 0; i < 20; ++i)
        driver.timerCallback();
    driver.setQueue(nullptr);
    ASSERT_EQ(other.shownItems.size(), 10u);

    view.setQueue(&other);
    ASSERT_EQ(view.getItemComponents().size(), 10u);
    for (const auto& component : view.getItemComponents())
    {
        EXPECT_EQ(component->getAlpha(), 1.0f);
        EXPECT_EQ(component->revealElapsed, -1.0);
        EXPECT_TRUE(component->isVisible());
    }
    EXPECT_FALSE(view.isTimerRunning()); // nothing to reveal or start

    other.enqueueShow(textLine("late", "one more"));
    EXPECT_TRUE(view.isTimerRunning());
    view.setQueue(&queue);
    EXPECT_TRUE(view.getItemComponents().empty());
}

TEST_F(Transcript, ReRegisteringATypeReachesOnlyLaterItems)
{
    queue.enqueueShow(textLine("before", "one"));
    settle();
    view.registerHostedType("text", [](const OnyrChat::ChatItem&) {
        ChatTranscriptView::HostedComponent hosted;
        hosted.component = std::make_unique<juce::Component>();
        hosted.height = 20;
        return hosted;
    });
    queue.enqueueShow(textLine("after", "two"));
    settle();
    EXPECT_NE(dynamic_cast<TextItemComponent*>(view.findComponent("before")), nullptr);
    EXPECT_EQ(dynamic_cast<TextItemComponent*>(view.findComponent("after")), nullptr);
    EXPECT_EQ(view.findComponent("after")->getHeight(), 20);
}

TEST_F(Transcript, ATallItemIsFollowedOnlyUntilItsTopReachesTheEdge)
{
    struct Tall : ChatItemComponent
    {
        int getPreferredHeight(int) override { return 300; }
        bool startsAtTop() const override { return true; }
    };
    ChatTranscriptView::TypeEntry tall;
    tall.factory = [](const OnyrChat::ChatItem&) { return std::make_unique<Tall>(); };
    view.registerItemType("tall", tall);

    fillPastTheEnd();
    queue.enqueueShow(chatItem("tall", "tall"));
    settle();
    for (int i = 0; i < 60 && view.isTimerRunning(); ++i)
        tick();
    const int top = view.findComponent("tall")->getY();
    EXPECT_EQ(view.followTarget(), top - 12);
    EXPECT_EQ(view.getScrollArea().getViewPositionY(), top - 12);
    EXPECT_FALSE(view.isTimerRunning());
}
