// The scripted guide on the real chat queue, driven by a clock that moves only when the test
// advances it: pacing, the script's item sequences, holding lines, idle nudges and the fitting
// opening and closing.

#include "onboarding/demonstration/DemonstrationSession.h"

#include "services/assistant/fitting/PresetAudition.h"
#include "services/assistant/fitting/PresetLoader.h"
#include "services/assistant/fitting/PresetVersionList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using OnyrChat::ChatItem;
using OnyrChat::ChatQueue;
using OnyrChat::DemonstrationSession;
using OnyrChat::FittingLoop;

namespace
{
// Stands in for the panel that hosts the session. The plain fields are answers a test sets
// beforehand, and the vectors and the counter keep what the session asked for, in call order.
class FakeHost : public DemonstrationSession::Host
{
public:
    bool offline = false;
    bool fitting = false;
    bool testKnown = false;
    juce::String versionId;
    std::map<juce::String, juce::String> texts;
    // Holds one entry for each call, so an empty list means the input was left alone, which tests
    // treat differently from a call with false.
    std::vector<bool> inputStates;
    std::vector<juce::String> requestedGoals;
    std::vector<std::pair<juce::String, bool>> endings;
    int playRequests = 0;

    void setInputEnabled(bool enabled) override { inputStates.push_back(enabled); }
    bool isOffline() const override { return offline; }
    bool hasHearingTest() const override { return testKnown; }
    // A key without a text comes back in angle brackets, for example "<fitting_intro>". A test can
    // then tell a localised text from the bare key without filling the map.
    juce::String localise(const juce::String& key) const override
    {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : "<" + key + ">";
    }
    juce::String currentPresetVersionId() const override { return versionId; }
    bool usesFitting() const override { return fitting; }
    void requestFittingRound(const OnyrChat::FittingRequest& request) override
    {
        requestedGoals.push_back(request.goal);
    }
    void ensurePlaying() override { ++playRequests; }
    void fittingEnded(const juce::String& text, bool failed) override { endings.emplace_back(text, failed); }
};

// Reports success without loading anything. The audition needs a loader to be constructed, and no
// test here depends on a loaded preset.
class NullLoader : public OnyrChat::PresetLoader
{
public:
    bool loadPreset(const OnyrChat::PresetVersion&) override { return true; }
};

// What the queue shows, with the clock time of each show and update.
class ShowRecorder : public OnyrChat::ChatQueueListener
{
public:
    // The item is stored by value, so an event keeps what was shown at that moment even when the
    // queue's item changes afterwards.
    struct Event
    {
        double time;
        ChatItem item;
        bool update;
    };
    // Null until SetUp points it at the fixture's clock. Both callbacks dereference it, so it has
    // to be set before the recorder is added to the queue.
    double* clock = nullptr;
    std::vector<Event> events;

    void itemShown(const ChatItem& item) override { events.push_back({*clock, item, false}); }
    void itemChanged(const ChatItem& item) override { events.push_back({*clock, item, true}); }
};

// Turns an item into one short line that the expected scripts can be compared with. Pending and
// shown items both go through here, so the two kinds of script read alike.
std::string describeItem(const ChatItem& item)
{
    std::string text;
    if (item.type == "text")
    {
        // The key wins over the text, so most expectations stay independent of wording. Items
        // without a key, such as a typed message or a text composed around a preset name, fall
        // back to their text: "user more bass".
        const auto key = item.fields.text("locale_key");
        text = (item.fields.text("sender") == "user" ? "user " : "line ")
               + (key.isNotEmpty() ? key : item.fields.text("text")).toStdString();
    }
    else
    {
        text = item.type.toStdString();
        // The presence of the field is what counts here; its value is not looked at.
        if (item.fields.contains("same_row"))
            text += " same-row";
    }
    if (item.group.isNotEmpty())
        text += " @" + item.group.toStdString();
    return text;
}

class DemonstrationSessionTest : public ::testing::Test
{
protected:
    // Declaration order matters: the audition takes references to the queue, the versions and the
    // loader, so it follows them, and the session comes last so that it is destroyed before
    // anything it uses.
    ChatQueue queue;
    FakeHost host;
    OnyrChat::PresetVersionList versions;
    NullLoader loader;
    OnyrChat::PresetAudition audition{queue, versions, loader};
    double clock = 0.0;
    ShowRecorder recorder;
    std::unique_ptr<DemonstrationSession> session;

    void SetUp() override
    {
        // The clock pointer goes in before the recorder starts listening, because the first event
        // already reads the time through it.
        recorder.clock = &clock;
        queue.addListener(&recorder);
        session = std::make_unique<DemonstrationSession>(queue, host);
    }
    // The session goes first, while the queue and the host it was built on still exist. The
    // recorder then leaves the queue before it is destroyed itself.
    void TearDown() override
    {
        session.reset();
        queue.removeListener(&recorder);
    }

    // Attaches a loop to the current session. A test that replaces the session has to call this
    // again and use the new reference.
    FittingLoop& withLoop() { return session->attachFittingLoop(audition); }

    // The pending entries as lines: "delay 2", "line key", "play_control", ...
    std::vector<std::string> pendingScript() const
    {
        std::vector<std::string> lines;
        for (const auto& entry : queue.pending)
        {
            std::string line;
            // Two decimals are printed, then zeros are trimmed before the dot. That order keeps
            // whole tens intact: 10 becomes "10.00", then "10.", then "10", while 2.5 becomes
            // "2.50" and then "2.5".
            if (entry.kind == ChatQueue::Entry::Kind::delay)
                line = "delay "
                       + juce::String(entry.seconds, 2).trimCharactersAtEnd("0").trimCharactersAtEnd(".").toStdString();
            else if (entry.kind == ChatQueue::Entry::Kind::update)
                line = "update " + entry.targetId.upToFirstOccurrenceOf("-", false, false).toStdString();
            else
                line = describeItem(entry.item);
            // For a shown item describeItem has already added the item's own group. Adding the
            // entry's group as well would print the suffix twice, so it is limited to delays and
            // updates.
            if (entry.kind != ChatQueue::Entry::Kind::show && entry.group.isNotEmpty())
                line += " @" + entry.group.toStdString();
            lines.push_back(line);
        }
        return lines;
    }

    // Moves the clock and the queue together in small steps. The clock moves first, so whatever a
    // step reveals is stamped with the end of that step; times are therefore exact to one step,
    // which is why the timing checks allow 0.06 with the default 0.05.
    void run(double seconds, double step = 0.05)
    {
        // The small margin keeps rounding in the summed steps from adding one step too many when
        // the total is a multiple of the step.
        for (double t = 0.0; t < seconds - 1e-9; t += step)
        {
            clock += step;
            queue.advance(step);
        }
    }
    // Runs 200 seconds of queue time, far longer than the scripts in these tests need. It is a
    // fixed span and not a wait for an empty queue: a 1000 second delay would outlast it.
    void drain() { run(200.0, 0.25); }

    // Reads the recorder and not the queue, so it gives the order of first appearance. Updates are
    // skipped, which keeps a bubble with changing lines down to one entry.
    std::vector<std::string> shownScript() const
    {
        std::vector<std::string> lines;
        for (const auto& e : recorder.events)
            if (!e.update)
                lines.push_back(describeItem(e.item));
        return lines;
    }
    // Gives the first appearance of a matching line. The clock starts at 0 and only grows, so -1
    // cannot be mistaken for a real time.
    double timeShown(const std::string& description) const
    {
        for (const auto& e : recorder.events)
            if (!e.update && describeItem(e.item) == description)
                return e.time;
        return -1.0;
    }
    // The preset is ready before the guide starts, and the fake host is online by default, so the
    // session goes straight to waiting for the first play with its opening lines still pending.
    void readyOnline()
    {
        session->presetReady("Mine");
        session->startGuide(1);
    }
};

TEST_F(DemonstrationSessionTest, AutomaticPauseFollowsTheTextLengthInCodePoints)
{
    struct Case
    {
        juce::String text;
        double pause;
    };
    // The table is consistent with 0.05 seconds a character held between 2.5 and 8: 100 characters
    // give 5, 10 characters would give 0.5 and are raised to 2.5, and 300 would give 15 and are
    // cut to 8.
    const Case cases[] = {
        {juce::String::repeatedString("x", 300), 8.0},
        {juce::String::repeatedString("x", 10), 2.5},
        {{}, 2.5},
        {juce::String::repeatedString("x", 100), 5.0},
        // Code points, not bytes: 100 two-byte letters still count 100.
        {juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 100), 5.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DemonstrationSession::automaticPause(c.text), c.pause) << c.text.length();
}

TEST_F(DemonstrationSessionTest, ReadingPausesDelayTheNextLineAndNothingWaitsBeforeTheFirst)
{
    // The long text has 300 characters and the short one 10, so their automatic pauses differ, 8
    // against 2.5, and each can be recognised in the script.
    host.texts["long"] = juce::String::repeatedString("x", 300);
    host.texts["short"] = "0123456789";
    // The second argument is the pause that follows this line, where -1 derives it from the
    // localised text. It turns up in the queue only when the next line is said, so "long" puts 8
    // seconds in front of "short".
    session->sayKey("long", -1.0, {}, true);
    session->sayKey("short", -1.0, {}, true);
    // A pause of 0 still leaves 0.5 seconds before the next line, as the "delay 0.5" in front of
    // "after" shows.
    session->sayKey("zero", 0.0, {}, true);
    session->sayKey("after", 1.0, {}, true);
    // With false as the last argument the line does not wait for the pause before it: "after"
    // asked for 1 second, yet no delay stands between the two.
    session->sayKey("unpaused", 1.0, {}, false);
    EXPECT_EQ(pendingScript(), (std::vector<std::string>{"line long", "delay 8", "line short", "delay 2.5", "line zero",
                                                         "delay 0.5", "line after", "line unpaused"}));
    run(30.0);
    // Nothing waits before the first line, so it appears at the end of the first step, at 0.05.
    EXPECT_NEAR(timeShown("line long"), 0.05, 1e-6);
    EXPECT_NEAR(timeShown("line short") - timeShown("line long"), 8.0, 0.06);
    EXPECT_NEAR(timeShown("line zero") - timeShown("line short"), 2.5, 0.06);
    EXPECT_NEAR(timeShown("line after") - timeShown("line zero"), 0.5, 0.06);
}

TEST_F(DemonstrationSessionTest, ControlsCarryTheirFieldsAndAwaitResolve)
{
    host.versionId = "v1";
    session->presetReady("Warm Room");
    session->sayControl("preset_summary_card", 1.0, "post-ai", false, false);
    session->sayControl("original_personal_toggle", 0.0, {}, true, false);
    // Clearing the id between the calls shows that it is read from the host when the control is
    // said. The first card keeps "v1" and the last one gets no version_id field at all, not an
    // empty one.
    host.versionId.clear();
    session->sayControl("preset_summary_card", 1.0, {}, false, false);
    // Exactly three entries, so the pauses passed above added no delays: the last argument is
    // false in each call, as for a line that does not wait.
    ASSERT_EQ(queue.pending.size(), 3u);
    // This refers to an entry inside the pending queue, so nothing may be added to or taken from
    // the queue while the checks below use it.
    const auto& card = queue.pending[0].item;
    EXPECT_EQ(card.type, "preset_summary_card");
    EXPECT_TRUE(card.id.startsWith("preset_summary_card-"));
    EXPECT_TRUE(card.awaitsResolve);
    EXPECT_EQ(card.group, "post-ai");
    EXPECT_EQ(card.fields.text("preset_name"), "Warm Room");
    EXPECT_EQ(card.fields.text("version_id"), "v1");
    EXPECT_FALSE(card.fields.contains("same_row"));
    EXPECT_TRUE(queue.pending[1].item.fields.contains("same_row"));
    EXPECT_FALSE(queue.pending[2].item.fields.contains("version_id"));
    // A control a hand reaches for keeps room under it for a nudge; a card does not.
    EXPECT_FALSE(card.fields.contains("room_below"));
    EXPECT_TRUE(queue.pending[1].item.fields.contains("room_below"));
}

TEST_F(DemonstrationSessionTest, OnlineReadyFlowThenFirstPlayAndFirstToggle)
{
    readyOnline();
    EXPECT_EQ(session->getStage(), DemonstrationSession::AwaitingFirstPlay);
    EXPECT_EQ(pendingScript(),
              (std::vector<std::string>{"line onboarding_guide_preset_ready_1", "delay 2", "preset_summary_card",
                                        "delay 1", "line onboarding_guide_preset_ready_2", "delay 1", "play_control"}));
    drain();
    session->toggleChanged(0); // the original sound never counts as the first toggle
    // The 3 seconds and the 0.5 are separate entries, so the prompt comes 3.5 seconds after
    // playback starts. The stage moves on at once, before the prompt has been shown.
    session->playbackStarted();
    EXPECT_EQ(pendingScript(),
              (std::vector<std::string>{"delay 3", "delay 0.5", "line onboarding_guide_first_play_prompt", "delay 2",
                                        "original_personal_toggle"}));
    EXPECT_EQ(session->getStage(), DemonstrationSession::AwaitingFirstToggle);
    drain();
    // Going back to the original sound in the stage that waits for the first toggle leaves both
    // the queue and the wait as they were.
    session->toggleChanged(0);
    EXPECT_TRUE(queue.pending.empty());
    session->toggleChanged(1);
    EXPECT_EQ(pendingScript(), (std::vector<std::string>{"delay 3", "delay 1.6", "line onboarding_guide_first_toggle_1",
                                                         "delay 3.2", "line onboarding_guide_first_toggle_2",
                                                         "delay 3.2", "line onboarding_guide_first_toggle_3"}));
    EXPECT_EQ(session->getStage(), DemonstrationSession::Comparing);
    // Queueing the lines does not touch the input. The host is called when a line is revealed, so
    // the list fills only through the drain that follows.
    EXPECT_TRUE(host.inputStates.empty());
    drain();
    // The input opens once the second of the three lines has revealed.
    EXPECT_EQ(host.inputStates, std::vector<bool>{true});
}

TEST_F(DemonstrationSessionTest, OfflineReadyFlowWithToggleAndPlayBeforeTheReadyLines)
{
    host.offline = true;
    // The preset's name is placed between a prefix and a suffix that are localised separately. The
    // result is a literal text without a key, which is why the script shows "line P[Mine]S".
    host.texts["onboarding_guide_offline_preset_ready_prefix"] = "P[";
    host.texts["onboarding_guide_offline_preset_ready_suffix"] = "]S";
    session->startGuide(1);
    EXPECT_EQ(session->getStage(), DemonstrationSession::AwaitingPreset);
    // Both actions arrive before there is a preset, and toggle before play. They are remembered,
    // and once the preset is ready the script still runs in its own order: play control, toggle
    // prompt, toggle, closing lines.
    session->toggleChanged(1);
    session->playbackStarted();
    session->presetReady("Mine");
    // Since the play and the toggle have already happened, the session passes through the whole
    // offline guide in one call and stands at its last stage while the complete script is still
    // pending.
    EXPECT_EQ(session->getStage(), DemonstrationSession::OfflineComplete);
    EXPECT_EQ(pendingScript(), (std::vector<std::string>{"line P[Mine]S",
                                                         "delay 2",
                                                         "preset_summary_card",
                                                         "delay 1",
                                                         "line onboarding_guide_offline_play_nudge",
                                                         "delay 0.5",
                                                         "play_control",
                                                         "delay 3",
                                                         "delay 0.5",
                                                         "line onboarding_guide_offline_toggle_prompt",
                                                         "delay 2",
                                                         "original_personal_toggle",
                                                         "delay 2",
                                                         "delay 0.5",
                                                         "line onboarding_guide_offline_complete",
                                                         "delay 0.5",
                                                         "line onboarding_guide_offline_sync_prompt",
                                                         "delay 0.5",
                                                         "line onboarding_guide_navigate_forward",
                                                         "navigate_forward"}));
}

TEST_F(DemonstrationSessionTest, WelcomeWhileGeneratingThenTheBubbleClosesWhenReady)
{
    session->presetGenerating();
    // A copy is needed, because the session clears its own holding id when the preset is ready and
    // the test must still find the bubble afterwards.
    const auto bubble = session->getHoldingItemId();
    EXPECT_TRUE(bubble.startsWith("generating-"));
    session->startGuide(2);
    EXPECT_EQ(session->getStage(), DemonstrationSession::Welcomed);
    session->startGuide(3); // only the first step entered starts the script
    drain();
    EXPECT_EQ(shownScript(), (std::vector<std::string>{"generating", "line onboarding_guide_welcome_generating"}));
    session->presetReady("Mine");
    EXPECT_TRUE(session->getHoldingItemId().isEmpty());
    // The bubble is closed by changing its state and is still among the shown items; it is not
    // taken out of the chat.
    EXPECT_EQ(queue.findShown(bubble)->state, OnyrChat::ItemState::resolved);
    EXPECT_EQ(session->getStage(), DemonstrationSession::AwaitingFirstPlay);
}

TEST_F(DemonstrationSessionTest, HoldingLinesAfterThirteenSecondsThenEveryTwelveAndAHalfWithTheLastRepeating)
{
    // No bubble is open yet, so the progress line has to open one itself before it can add its
    // text.
    session->showProgressLine("First pass done");
    session->showTyping(); // a second bubble is never opened
    std::vector<double> times;
    std::vector<juce::StringArray> lists;
    // The ten holding lines fall 13 seconds after the progress line and then at nine intervals of
    // 12.5, 125.5 seconds in all. The extra second absorbs the reveal of the bubble and the step
    // size.
    run(13.0 + 12.5 * 9 + 1.0);
    for (const auto& e : recorder.events)
        if (e.update && e.item.type == "generating")
        {
            times.push_back(e.time);
            // Each update carries the complete list so far, not just the new line, so the first
            // has one entry and the eleventh has eleven.
            lists.push_back(*std::get_if<juce::StringArray>(e.item.fields.find("lines")));
        }
    ASSERT_EQ(times.size(), 11u); // the progress line itself, then ten holding lines
    EXPECT_EQ(lists[0], juce::StringArray("First pass done"));
    EXPECT_NEAR(times[1] - times[0], 13.0, 0.06);
    for (size_t i = 2; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 12.5, 0.06) << i;
    ASSERT_EQ(lists.back().size(), 11);
    // Index 0 is the progress line, so holding line k sits at k + 1. Keys 0 to 7 fill indices 1 to
    // 8, and the ninth and tenth holding lines repeat key 7.
    EXPECT_EQ(lists.back()[1], "<ai_holding_bubble_0>");
    EXPECT_EQ(lists.back()[8], "<ai_holding_bubble_7>");
    EXPECT_EQ(lists.back()[9], "<ai_holding_bubble_7>");
    EXPECT_EQ(lists.back()[10], "<ai_holding_bubble_7>");

    // A stale update of another length does not move the rotation; hiding stops it.
    session->hideTyping();
    // The next holding line was already waiting as a delayed update. Hiding the bubble has to
    // remove it, or it would still arrive for a closed item.
    EXPECT_TRUE(queue.pending.empty());
    const auto before = recorder.events.size();
    // Thirty seconds cover two further intervals of 12.5, so a rotation that was still running
    // would show up.
    run(30.0);
    EXPECT_EQ(recorder.events.size(), before);
}

TEST_F(DemonstrationSessionTest, IdleNudges)
{
    struct Case
    {
        const char* name;
        bool offline;
        int firstTick;  // the tick of the first nudge, 0 for none
        int secondTick; // 0 for none within 120 s
        const char* firstKey;
    };
    // Offline there is a single nudge at tick 15. Online the first comes at tick 20 and the next
    // 45 ticks later, at 65.
    const Case cases[] = {
        {"offline once", true, 15, 0, "onboarding_guide_offline_skip_nudge"},
        {"online repeating", false, 20, 65, "onboarding_guide_idle_before_play"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        session->reset();
        recorder.events.clear();
        host.offline = c.offline;
        session->presetReady("Mine");
        session->startGuide(1);
        drain();
        // The opening script was recorded during the drain. It is cleared so that the first event
        // below is the nudge itself.
        recorder.events.clear();
        std::vector<int> nudgeTicks;
        for (int tick = 1; tick <= 120; ++tick)
        {
            // One tick stands for one second, and the queue is moved by the same second. This lets
            // the nudge appear before the next tick, since a queue with work left would hold the
            // idle count back. The fixture's clock stays put because only tick numbers are
            // compared.
            session->idleTick();
            const auto count = recorder.events.size();
            queue.advance(1.0); // the nudge's short pause and its reveal
            if (recorder.events.size() > count)
                nudgeTicks.push_back(tick);
        }
        ASSERT_FALSE(nudgeTicks.empty());
        EXPECT_EQ(nudgeTicks[0], c.firstTick);
        EXPECT_EQ(recorder.events[0].item.fields.text("text"), "<" + juce::String(c.firstKey) + ">");
        // Said by itself: the chat does not move for it.
        EXPECT_TRUE(recorder.events[0].item.fields.contains("unprompted"));
        if (c.secondTick == 0)
            EXPECT_EQ(nudgeTicks.size(), 1u);
        else
            EXPECT_EQ(nudgeTicks[1], c.secondTick);
    }

    // Never while generating, without a preset, in the fitting or while the queue has work.
    struct Quiet
    {
        const char* name;
        std::function<void()> setUp;
    };
    const Quiet quiet[] = {
        {"no preset", [] {}},
        {"generating",
         [this] {
             // The preset is known first and generation starts after it. Emptying the queue then
             // leaves the generation as the sole reason for silence; otherwise the pending bubble
             // alone could explain it.
             session->presetReady("Mine");
             session->presetGenerating();
             queue.pending.clear();
         }},
        {"fitting",
         [this] {
             withLoop();
             host.fitting = true;
             session->presetReady("Mine");
             session->startGuide(1);
             drain();
         }},
        {"busy queue",
         [this] {
             session->presetReady("Mine");
             queue.enqueueDelay(1000.0, {});
         }},
    };
    for (const auto& q : quiet)
    {
        SCOPED_TRACE(q.name);
        // The old session is destroyed explicitly, because assigning the result of make_unique
        // directly would build the new one on the same queue while the old one still existed.
        session.reset();
        session = std::make_unique<DemonstrationSession>(queue, host);
        queue.clear();
        // The host outlives the sessions, so flags set by an earlier case, such as fitting, have
        // to be cleared by hand.
        host.offline = false;
        host.fitting = false;
        q.setUp();
        const auto pendingBefore = queue.pending.size();
        // Sixty ticks go well past 15 and 20, the first nudge of either mode. The queue is not
        // advanced, so a nudge would remain as an additional pending entry.
        for (int tick = 0; tick < 60; ++tick)
            session->idleTick();
        EXPECT_EQ(queue.pending.size(), pendingBefore);
    }
}

TEST_F(DemonstrationSessionTest, ANoticeIsSaidOnceForEveryPressThatCallsForItUntilSomethingElseIsSaid)
{
    // Three presses that each call for the same notice (the card's play, the player's, PERSONAL):
    // one line; said again once something else was said after it, and another notice at once.
    session->presetReady("Mine");
    drain();
    // Drains first, so lines that are still pending are counted as well, and returns the texts now
    // in the chat in their shown order.
    const auto lines = [this] {
        drain();
        juce::StringArray said;
        for (const auto& item : queue.shownItems)
            if (item.type == "text")
                said.add(item.fields.text("text"));
        return said;
    };
    const auto before = lines().size();
    // The queue does not move between the presses, so the repeats are recognised while the first
    // notice is still pending, before it has been shown.
    for (int press = 0; press < 3; ++press)
        session->notice("demo_no_output_notice");
    EXPECT_EQ(lines().size(), before + 1);
    session->notice("demo_other_notice");
    session->notice("demo_no_output_notice");
    session->notice("demo_no_output_notice");
    // Three more lines than at the start: the first notice, the other one, and the first again.
    // The fourth call for it directly repeats the last line and is dropped.
    const auto said = lines();
    ASSERT_EQ(said.size(), before + 3);
    EXPECT_EQ(said[said.size() - 3], "<demo_no_output_notice>");
    EXPECT_EQ(said[said.size() - 2], "<demo_other_notice>");
    EXPECT_EQ(said[said.size() - 1], "<demo_no_output_notice>");
    // A new start of the guide forgets what it said.
    session->reset();
    session->notice("demo_no_output_notice");
    // The reset also empties the chat, so the count starts from nothing and the notice is the
    // single line.
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(DemonstrationSessionTest, AdjustmentsPresentTheResultWithNudgeKeysByCountAndCloseTheInputFromTheThird)
{
    readyOnline();
    drain();
    const char* nudges[] = {"onboarding_guide_post_ai_nudge_1", "onboarding_guide_post_ai_nudge_2nd_pass",
                            "onboarding_guide_post_ai_nudge_final"};
    const char* followUps[] = {"onboarding_guide_navigate_forward_after_ai_1",
                               "onboarding_guide_navigate_forward_after_ai_2",
                               "onboarding_guide_navigate_forward_after_ai_final"};
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        host.inputStates.clear();
        session->aiAdjustmentApplied("Done");
        // The fixed positions below hold because the queue is empty when each pass begins;
        // leftovers from the pass before would shift them.
        const auto script = pendingScript();
        EXPECT_EQ(script[1], "line Done");
        EXPECT_EQ(script[3], "preset_summary_card @post-ai");
        EXPECT_EQ(script[5], "line onboarding_guide_ai_adjustment_followup @post-ai");
        EXPECT_EQ(script[8], "original_personal_toggle same-row @post-ai");
        EXPECT_EQ(script.back(), std::string("line ") + nudges[n] + " @post-ai-nudge");
        // The first two adjustments make no call to the input at all. The third, with n at 2,
        // closes it.
        EXPECT_EQ(host.inputStates, n >= 2 ? std::vector<bool>{false} : std::vector<bool>{});
        // State 1 means the result is presented and the session waits for the listener to play or
        // toggle. Each new adjustment returns to it, even after the pass before ended in state 2.
        EXPECT_EQ(session->getPostAiState(), 1);

        if (n == 0)
        {
            // The nudge is still waiting: it is dropped and the follow-up comes without a pause.
            session->playbackStarted();
            const auto after = pendingScript();
            EXPECT_EQ(std::count(after.begin(), after.end(), std::string("line ") + nudges[n] + " @post-ai-nudge"), 0);
            // Only the tail is compared, because the rest of the adjustment's script is still
            // pending in front of it.
            EXPECT_EQ(std::vector<std::string>(after.end() - 3, after.end()),
                      (std::vector<std::string>{"delay 2 @post-ai", std::string("line ") + followUps[n] + " @post-ai",
                                                "navigate_forward @post-ai"}));
        }
        else
        {
            // The nudge was shown: the follow-up asks for its pause first.
            drain();
            // A toggle serves here where the first pass used playback: either one counts as the
            // listener's reaction and brings the follow-up.
            session->toggleChanged(1);
            EXPECT_EQ(pendingScript(), (std::vector<std::string>{"delay 2 @post-ai", "delay 2 @post-ai",
                                                                 std::string("line ") + followUps[n] + " @post-ai",
                                                                 "navigate_forward @post-ai"}));
        }
        EXPECT_EQ(session->getPostAiState(), 2);
        session->toggleChanged(1); // a second interaction says nothing more
        EXPECT_EQ(session->getPostAiState(), 2);
        drain();
    }
}

TEST_F(DemonstrationSessionTest, FittingOpeningTakesTheAnswerAndClosesWithTheMoveOnLine)
{
    auto& loop = withLoop();
    host.fitting = true;
    session->startGuide(1);
    EXPECT_EQ(session->getStage(), DemonstrationSession::FittingOpening);
    EXPECT_EQ(pendingScript(),
              (std::vector<std::string>{"line fitting_intro", "delay 4", "line fitting_music_question"}));
    // An answer before any preset work is kept and handed back to the panel.
    EXPECT_FALSE(session->handleUserMessage("jazz"));
    EXPECT_EQ(session->getPendingGoal(), "jazz");
    drain();
    EXPECT_TRUE(session->isMusicQuestionShown());
    EXPECT_TRUE(host.inputStates.empty()); // a goal is pending: the input stays closed

    // Generating moves the stage on but does not spend the goal. A round needs a preset, so the
    // request goes out when presetReady is called, and it goes out once.
    session->presetGenerating();
    EXPECT_EQ(session->getStage(), DemonstrationSession::Fitting);
    EXPECT_TRUE(session->getPendingGoal() == "jazz");
    EXPECT_TRUE(host.requestedGoals.empty());
    session->presetReady("Mine");
    EXPECT_EQ(host.requestedGoals, std::vector<juce::String>{"jazz"});
    EXPECT_EQ(loop.state, FittingLoop::State::roundRequested);

    // Feedback during a shown round that accepts it.
    loop.state = FittingLoop::State::roundShown;
    loop.acceptsFeedback = true;
    EXPECT_TRUE(session->handleUserMessage("more bass"));
    EXPECT_TRUE(session->handleUserMessage("less hiss"));
    // Messages given during one round are collected in order, one per line, and do not replace
    // each other.
    EXPECT_EQ(loop.feedback, "more bass\nless hiss");
    EXPECT_EQ(pendingScript().back(), "line fitting_feedback_noted");

    loop.state = FittingLoop::State::finished;
    queue.pending.clear();
    // The loop reports its end through its host. The call has to reach the session, which changes
    // stage and says the closing, and then the fake host, which records the text and the failure
    // flag.
    session->getFittingLoop()->host.fittingEnded("v9", false);
    EXPECT_EQ(session->getStage(), DemonstrationSession::FittingEnded);
    EXPECT_EQ(pendingScript(), (std::vector<std::string>{"delay 0.5", "line fitting_move_on", "navigate_forward"}));
    ASSERT_EQ(host.endings.size(), 1u);
    EXPECT_EQ(host.endings[0], std::make_pair(juce::String("v9"), false));
}

TEST_F(DemonstrationSessionTest, FittingEndsWithoutTheMoveOnLine)
{
    struct Case
    {
        const char* name;
        std::function<void(DemonstrationSession&, FittingLoop&)> end;
        std::vector<std::string> script;
        bool failed;
    };
    // The three endings differ in what remains to be said. Abandoning and failing leave the queue
    // empty, and a restart offer still gives the way forward but without the line before it. Only
    // the failed round is reported to the host as failed.
    const Case cases[] = {
        {"abandoned mid-round", [](DemonstrationSession& s, FittingLoop&) { s.abandonFitting(); }, {}, false},
        {"failed round",
         [](DemonstrationSession&, FittingLoop& l) {
             l.state = FittingLoop::State::failed;
             l.host.fittingEnded({}, true);
         },
         {},
         true},
        {"restart offered",
         [](DemonstrationSession&, FittingLoop& l) {
             l.state = FittingLoop::State::finished;
             l.restartOffered = true;
             l.host.fittingEnded({}, false);
         },
         {"navigate_forward"},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        session.reset();
        queue.clear();
        host.endings.clear();
        session = std::make_unique<DemonstrationSession>(queue, host);
        auto& loop = withLoop();
        host.fitting = true;
        session->presetReady("Mine");
        session->startGuide(1);
        // Here the preset is ready when the message arrives, so the session handles it and
        // requests the round at once. With no preset yet, the same call returns false.
        EXPECT_TRUE(session->handleUserMessage("pop"));
        EXPECT_EQ(loop.state, FittingLoop::State::roundRequested);
        // Drops the opening lines and whatever the request queued, so that the script compared
        // below comes from the ending alone.
        queue.pending.clear();
        c.end(*session, loop);
        EXPECT_EQ(session->getStage(), DemonstrationSession::FittingEnded);
        EXPECT_EQ(pendingScript(), c.script);
        ASSERT_EQ(host.endings.size(), 1u);
        EXPECT_EQ(host.endings[0].second, c.failed);

        // After a failure or a restart offer a new message starts the fitting again.
        if (loop.state != FittingLoop::State::finished || loop.restartOffered)
        {
            // The goal "pop" from the first round is removed, so the list proves that "rock" led
            // to exactly one new request.
            host.requestedGoals.clear();
            EXPECT_TRUE(session->handleUserMessage("rock"));
            EXPECT_EQ(host.requestedGoals, std::vector<juce::String>{"rock"});
        }
    }
}

TEST_F(DemonstrationSessionTest, PresetErrorQuotesTheMessageAndResetClearsEverything)
{
    host.texts["onboarding_guide_preset_error_prefix"] = "Issue: ";
    host.texts["onboarding_guide_preset_error_suffix"] = " (again)";
    session->presetGenerating();
    session->presetError("Network connect failed");
    EXPECT_FALSE(session->isGenerating());
    EXPECT_EQ(pendingScript().back(), "line Issue: Network connect failed (again)");

    // With the listener's test known, the guide never asks for one.
    host.texts["onboarding_guide_preset_error_suffix_after_test"] = " (kept)";
    // With a known hearing test another suffix key is used in place of the usual one, so the same
    // kind of error ends in "(kept)" and not in "(again)".
    host.testKnown = true;
    session->presetError("No base");
    EXPECT_EQ(pendingScript().back(), "line Issue: No base (kept)");
    host.testKnown = false;

    auto& loop = withLoop();
    host.fitting = true;
    session->presetReady("Mine");
    session->startGuide(1);
    session->handleUserMessage("jazz");
    // Since the preset was ready, the message above has already requested a round. Setting the
    // loop back to idle imitates an error that arrives before one was asked for.
    loop.state = FittingLoop::State::idle; // the round was never requested
    host.inputStates.clear();
    session->presetError("boom");
    // The session returns to the opening, where a goal can be given, and closes the input with one
    // explicit call.
    EXPECT_EQ(session->getStage(), DemonstrationSession::FittingOpening);
    EXPECT_EQ(host.inputStates, std::vector<bool>{false});

    // Marks the loop with a vote and a round number, so the checks after the reset can show that
    // it clears the attached loop too, not just the session and the queue.
    loop.votes.push_back({});
    loop.roundNumber = 3;
    session->reset();
    EXPECT_EQ(session->getStage(), DemonstrationSession::NotStarted);
    EXPECT_TRUE(queue.pending.empty());
    EXPECT_TRUE(queue.shownItems.empty());
    EXPECT_TRUE(loop.votes.empty());
    EXPECT_EQ(loop.roundNumber, 0);
    EXPECT_FALSE(session->isPresetReady());
}

TEST_F(DemonstrationSessionTest, MessagesOutsideTheFittingGoToTheAdjustmentWithATypingBubble)
{
    readyOnline();
    EXPECT_FALSE(session->handleUserMessage("more bass"));
    const auto script = pendingScript();
    ASSERT_GE(script.size(), 2u);
    // The opening lines were not drained and stand in front, so just the last two entries are
    // checked: the message echoed as the user's, then the bubble.
    EXPECT_EQ(script[script.size() - 2], "user more bass");
    EXPECT_EQ(script.back(), "generating");
}
} // namespace
