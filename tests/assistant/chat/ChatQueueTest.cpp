// The chat queue driven step by step: ids, duplicates, reveal timing, instant and held driving,
// resolutions, group cancelling, clearing from inside a notice and the ran-empty notice.

#include "tests/assistant/chat/QueueScript.h"

using namespace chattest;

// A generated id is the item's type and the next number, and the number is not counted per type:
// generating-1 is followed by text-2. An empty type gives the base "item". The reveals take no
// time here, so one advance of 0 plays everything.
TEST(ChatQueueTest, IdsCountOnOneCounterSharedByAllBases)
{
    {
        QueueScript s;
        // Were the listener entered twice, every line below would come twice.
        s.queue.addListener(&s.listener); // a second add changes nothing
        s.play({{"show -", {"work"}},
                {"show -", {"work"}},
                {"advance 0",
                 {"shown text-1 s1 r0", "state text-1 1>3 r0", "shown text-2 s1 r0", "state text-2 1>3 r0", "empty"}}});
    }
    {
        QueueScript s;
        s.play({{"show - type=generating", {"work"}},
                {"show -", {"work"}},
                {"show - type=", {"work"}},
                {"advance 0",
                 {"shown generating-1 s1 r0", "state generating-1 1>3 r0", "shown text-2 s1 r0", "state text-2 1>3 r0",
                  "shown item-3 s1 r0", "state item-3 1>3 r0", "empty"}},
                {"clear", {"cleared"}},
                {"makeId text", {"=text-4"}}}); // clear keeps the counter
    }
    {
        // An explicit id that a later makeId would give makes the counter step over it.
        QueueScript s;
        // The explicit text-1 does not use up a number by itself. makeId would arrive at text-1,
        // finds it taken and goes on to text-2, which leaves 3 as the next number.
        s.play({{"show text-1", {"work"}}, {"makeId text", {"=text-2"}}});
        EXPECT_EQ(s.queue.getNextIdNumber(), 3);
    }
}

// Tried once while the first item is pending and once while it is shown. The empty lists mean that
// not even a "work" notice comes, and the item keeps its type text instead of choice.
TEST(ChatQueueTest, AnIdAlreadyShownOrPendingDropsTheNewItemSilently)
{
    QueueScript s;
    s.play({{"show a secs=1", {"work"}},
            {"show a type=choice", {}},
            {"advance 0.1", {"shown a s1 r0"}},
            {"show a type=choice", {}},
            {"item a", {"a text s1 r0"}},
            {"finish", {"state a 1>3 r0"}},
            {"advance 0", {"empty"}}});
    EXPECT_EQ(s.queue.shownItems.size(), 1u);
    EXPECT_TRUE(s.queue.pending.empty());
}

// Three advances of 0.1 make 0.30, of which item a needs 0.25, so b starts with 0.05 already
// elapsed. The update of b is heard when its turn begins, not when its 0.50 are over: "changed"
// comes at 0.20, and the remaining 0.3 bring the "empty".
TEST(ChatQueueTest, RevealsTakeTheirTimeAndLeftoverTimeCarriesOn)
{
    QueueScript s;
    s.play({{"show a secs=0.25", {"work"}},
            {"show b secs=1", {"work"}},
            {"advance 0.1", {"shown a s1 r0"}},
            {"reveal", {"reveal a 0.10/0.25"}},
            {"advance 0.1", {}},
            {"advance 0.1", {"state a 1>3 r0", "shown b s1 r0"}},
            {"reveal", {"reveal b 0.05/1.00"}},
            {"update b secs=0.5 text=x", {"work"}},
            {"finish", {"state b 1>3 r0"}},
            {"advance 0.2", {"changed b s3 r1"}},
            {"reveal", {"reveal b 0.20/0.50 update"}},
            {"advance 0.3", {"empty"}},
            {"reveal", {"reveal -"}},
            // An update of an id never shown vanishes at its turn.
            {"update zz text=q", {"work"}},
            {"advance 0", {"empty"}},
            // Negative and NaN times count as 0.
            {"show c secs=-2", {"work"}},
            {"delay -1", {"work"}},
            {"show d secs=nan", {"work"}},
            {"advance 0", {"shown c s1 r0", "state c 1>3 r0", "shown d s1 r0", "state d 1>3 r0", "empty"}}});
}

TEST(ChatQueueTest, InstantPlaysUpToThePauseAndHeldStillStartsAPause)
{
    {
        // Both reveals of a second are skipped, but the pause is kept. What is left of the first
        // advance already counts for it, so 0.1 three times makes up the 0.3 and b appears in the
        // third advance. A running pause is not reported as a reveal.
        QueueScript s;
        s.play({{"instant 1", {}},
                {"show a secs=1", {"work"}},
                {"update a secs=1 text=x", {"work"}},
                {"delay 0.3", {"work"}},
                {"show b secs=1", {"work"}},
                {"advance 0.1", {"shown a s1 r0", "state a 1>3 r0", "changed a s3 r1"}},
                {"reveal", {"reveal -"}},
                {"advance 0.1", {}},
                {"advance 0.1", {"shown b s1 r0", "state b 1>3 r0", "empty"}}});
    }
    {
        // While held, the pause still starts and runs out, 0.1 and 0.15 against 0.2, yet the item
        // behind it is not shown. Once released it needs no further time, so an advance of 0 is
        // enough.
        QueueScript s;
        s.play({{"held 1", {}},
                {"delay 0.2", {"work"}},
                {"show a", {"work"}},
                {"advance 0.1", {}},
                {"advance 0.15", {}},
                {"item a", {"a missing"}},
                {"held 0", {}},
                {"advance 0", {"shown a s1 r0", "state a 1>3 r0", "empty"}}});
    }
}

// The first resolution is the one that counts, whether the item is pending, revealing or waiting;
// later ones are dropped without a notice. A resolution fills the result and leaves the revision
// at 0. For an unknown id nothing happens.
TEST(ChatQueueTest, ResolutionsWinOverRevealsAndFinishedItemsStayFinished)
{
    QueueScript s;
    s.play({// Resolved while pending: shown, then straight to 3 with the first result.
            {"show a await", {"work"}},
            {"resolve a choice=x", {}},
            {"resolve a choice=y", {}},
            {"advance 0", {"shown a s1 r0", "state a 1>3 r0", "empty"}},
            {"item a", {"a text s3 r0 choice=x"}},
            // Resolved while revealing: the reveal stops.
            {"show b await secs=1", {"work"}},
            {"advance 0.5", {"shown b s1 r0"}},
            {"resolve b choice=z", {"state b 1>3 r0"}},
            {"reveal", {"reveal -"}},
            {"advance 0", {"empty"}},
            // Awaiting after its reveal, then resolved once.
            {"show c await", {"work"}},
            {"advance 0", {"shown c s1 r0", "state c 1>2 r0", "empty"}},
            {"resolve c choice=w", {"state c 2>3 r0"}},
            {"resolve c choice=v", {}},
            {"item c", {"c text s3 r0 choice=w"}},
            {"resolve nobody", {}}});
}

// The 3 is made up of the running pause, the show of a and its update; b belongs to another group
// and comes at once, as the pause is gone. In group k only the delay is counted, because c is
// already being revealed and goes on from 0.50. The empty group cancels nothing.
TEST(ChatQueueTest, CancelGroupCountsARunningPauseButLetsAShowRevealGoOn)
{
    QueueScript s;
    s.play({{"delay 1 group=g", {"work"}},
            {"show a group=g", {"work"}},
            {"update a group=g text=x", {"work"}},
            {"show b group=h", {"work"}},
            {"advance 0.5", {}},
            {"cancel -", {"=0"}},
            {"cancel g", {"=3"}},
            {"advance 0", {"shown b s1 r0", "state b 1>3 r0", "empty"}},
            {"show c group=k secs=1", {"work"}},
            {"delay 1 group=k", {"work"}},
            {"advance 0.5", {"shown c s1 r0"}},
            {"cancel k", {"=1"}},
            {"reveal", {"reveal c 0.50/1.00"}},
            {"advance 0.5", {"state c 1>3 r0", "empty"}}});
}

TEST(ChatQueueTest, ClearFromInsideItemShownStopsThatPassOfNotices)
{
    QueueScript s;
    RecordingListener second("2:");
    // The second listener then writes no "2:work" lines, so its list holds only what happens
    // during the advance.
    second.logWork = false;
    s.queue.addListener(&second);
    // The listener writes its line before it calls this hook, so "shown b" stands ahead of
    // "cleared". It was added before the second listener, which is why the second one still has
    // the notice about b to come when the clear happens.
    s.listener.onNotice = [&](const std::string& kind, const OnyrChat::ChatItem* item) {
        if (kind == "shown" && item->id == "b")
            s.queue.clear();
    };

    s.play({{"show a", {"work"}},
            {"show b", {"work"}},
            {"show c", {"work"}},
            {"advance 0", {"shown a s1 r0", "state a 1>3 r0", "shown b s1 r0", "cleared"}}});
    // The second listener misses "shown b" but does hear the clear. Item c is never shown, and
    // neither listener hears "empty".
    EXPECT_EQ(second.take(), (std::vector<std::string>{"2:shown a s1 r0", "2:state a 1>3 r0", "2:cleared"}));
    EXPECT_TRUE(s.queue.shownItems.empty());
    EXPECT_TRUE(s.queue.pending.empty());

    // The clear ended only that advance; the queue takes and plays new items as before.
    s.play({{"show d", {"work"}}, {"advance 0", {"shown d s1 r0", "state d 1>3 r0", "empty"}}});
}

// An advance on an idle queue stays silent, and a pause alone is work enough to end in one
// "empty", here after 0.1 and 0.1. Item b is dropped by the clear before its turn, so the advance
// after it has nothing to report.
TEST(ChatQueueTest, RanEmptyComesOncePerRunOfWorkAndNeverAfterClear)
{
    QueueScript s;
    s.play({{"show a", {"work"}},
            {"advance 0", {"shown a s1 r0", "state a 1>3 r0", "empty"}},
            {"advance 0", {}},
            {"delay 0.2", {"work"}},
            {"advance 0.1", {}},
            {"advance 0.1", {"empty"}},
            {"show b", {"work"}},
            {"clear", {"cleared"}},
            {"advance 0", {}},
            {"show c", {"work"}},
            {"advance 0", {"shown c s1 r0", "state c 1>3 r0", "empty"}}});
}

// Each notice is a pass of its own over the listeners, even within one advance. The one removed
// during "shown" does not get that notice any more, and the one added there first hears the next,
// the change from 1 to 3.
TEST(ChatQueueTest, ListenersChangedDuringAPassAreSkippedOrLeftForTheNextPass)
{
    QueueScript s;
    RecordingListener late("late:"), removed("removed:");
    s.queue.addListener(&removed);
    s.listener.onNotice = [&](const std::string& kind, const OnyrChat::ChatItem*) {
        if (kind == "shown")
        {
            s.queue.removeListener(&removed);
            s.queue.addListener(&late);
        }
    };
    s.play({{"show a", {"work"}}, {"advance 0", {"shown a s1 r0", "state a 1>3 r0", "empty"}}});
    EXPECT_EQ(removed.take(), (std::vector<std::string>{"removed:work"}));
    EXPECT_EQ(late.take(), (std::vector<std::string>{"late:state a 1>3 r0", "late:empty"}));
}
