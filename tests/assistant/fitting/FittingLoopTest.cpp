// The fitting dialogue through three rounds and the final answer with its reference owner, the
// failed end, and starting again.

#include "tests/assistant/fitting/ReferenceFittingOwner.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fittingtest;

namespace
{
// One scripted move: act runs, log lists exactly what it must append to the shared log, in order,
// and check then looks at the state left behind. check comes last with an empty default, so a step
// that needs only its log can leave it out.
struct Step
{
    const char* what;
    std::function<void()> act;
    std::vector<std::string> log;
    std::function<void()> check = [] {};
};

// Runs the steps in order against one world, so a step relies on the state its predecessors left.
// take() empties the log, which means a step answers only for its own lines; an empty expected log
// asserts that the action had no recorded effect. An ASSERT inside a check leaves just that
// lambda, and the later steps still run.
void play(FittingWorld& w, const std::vector<Step>& steps)
{
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(take(w.log), step.log) << step.what;
        SCOPED_TRACE(step.what);
        step.check();
    }
}

// Looks up an item by id among those the queue has shown. A miss records a failure and returns a
// shared empty item, so callers can read members without a null test and the script carries on.
const ChatItem& item(FittingWorld& w, const juce::String& id)
{
    static const ChatItem none;
    const auto* found = w.queue.findShown(id);
    EXPECT_NE(found, nullptr) << id;
    return found != nullptr ? *found : none;
}

juce::StringArray texts(const ChatFields& fields, const char* key)
{
    if (const auto* v = fields.find(key))
        if (const auto* list = std::get_if<juce::StringArray>(v))
            return *list;
    return {"<none>"};
}

// True only when the field holds a bool that is true. Missing, not a bool, and false all read as
// false, so expecting false does not prove that the field exists.
bool flag(const ChatFields& fields, const char* key)
{
    const auto* v = fields.find(key);
    return v != nullptr && std::get_if<bool>(v) != nullptr && *std::get_if<bool>(v);
}

// Compares the choice item's fields with what the cards should display. It finds the item through
// roundItemId, so call it only while a round is on screen; a vote clears that id.
void expectChoiceFields(FittingWorld& w, const juce::String& selected, const juce::StringArray& heard, bool canChoose)
{
    const auto& fields = item(w, w.loop.roundItemId).fields;
    EXPECT_EQ(fields.text("selected_id"), selected);
    EXPECT_EQ(texts(fields, "heard_ids"), heard);
    EXPECT_EQ(flag(fields, "can_choose"), canChoose);
}

void showRound(FittingWorld& w, const std::vector<ReferenceFittingOwner::Offer>& offers, bool final = false)
{
    // The owner fills the loop and enqueues the choice item; the zero-second advance then gives
    // the queue its turn. Under the default reveal policy no time has to pass before the item
    // awaits its answer.
    w.owner.deliverRound(offers, final);
    w.queue.advance(0.0);
}
} // namespace

// Versions are numbered as offers arrive: a, b, c become v1 to v3, d and e become v4 and v5, f
// becomes v6 and the final answer v7. Carried offers use up no number. The expected "load" lines
// and the lineage table at the end both follow from this.
TEST(FittingLoopTest, ThreeRoundsAndTheFinalAnswer)
{
    FittingWorld w;
    // round1Item is filled in by one step and read by a later one, since the loop forgets its own
    // roundItemId when the round ends.
    juce::String round1Item, hintId = "round-1-hint";

    play(w,
         {
             {"start",
              [&] { w.loop.start("warmer"); },
              {"working", "request goal=warmer votes=0 fav= chosen= feedback="},
              [&] { EXPECT_EQ(w.loop.state, FittingLoop::State::roundRequested); }},
             {"start is refused while a round is requested", [&] { w.loop.start("other"); }, {}},

             {"round 1 arrives",
              [&] {
                  showRound(w, {{"a"}, {"b"}, {"c"}});
              },
              {"before"},
              [&] {
                  round1Item = w.loop.roundItemId;
                  EXPECT_EQ(w.loop.roundNumber, 1);
                  EXPECT_EQ(item(w, round1Item).state, ItemState::awaitingResolve);
                  EXPECT_EQ(item(w, round1Item).group, "fitting-round-1");
                  expectChoiceFields(w, "", {}, false);
              }},
             {"start is refused while a round is shown", [&] { w.loop.start("other"); }, {}},
             {"a vote before any card was heard is ignored", [&] { w.press("vote", "a"); }, {}},
             {"hearing b",
              [&] { w.press("fitting_listen", "b"); },
              {"load v2", "play"},
              [&] {
                  // The first card heard moves the loop from roundShown to cardHeard, the state in
                  // which the owner passes votes on. The same vote press was dropped one step
                  // earlier.
                  EXPECT_EQ(w.loop.state, FittingLoop::State::cardHeard);
                  expectChoiceFields(w, "b", {"b"}, true);
              }},
             {"hearing b again",
              [&] { w.press("fitting_listen", "b"); },
              {"load v2", "play"},
              [&] { expectChoiceFields(w, "b", {"b"}, true); }},
             {"hearing c",
              [&] { w.press("fitting_listen", "c"); },
              {"load v3", "play"},
              [&] {
                  // Heard ids are kept in the order of listening, without repeats: b was played
                  // twice yet appears once.
                  expectChoiceFields(w, "c", {"b", "c"}, true);
              }},
             {"an unknown card is ignored",
              [&] { w.press("fitting_listen", "zz"); },
              {},
              [&] {
                  // The owner forwards a listen press without checking its id, so it is the loop
                  // that must reject "zz" and keep c selected.
                  expectChoiceFields(w, "c", {"b", "c"}, true);
              }},
             {"start is refused while cards are heard", [&] { w.loop.start("other"); }, {}},

             {"more items of round 1: one open, a pause running and a line pending",
              [&] {
                  ChatItem hint;
                  hint.id = hintId;
                  hint.type = "text";
                  hint.group = "fitting-round-1";
                  // Keeps the hint open after it is shown, so that ending the round has an
                  // unresolved item to close besides the choice itself.
                  hint.awaitsResolve = true;
                  w.queue.enqueueShow(hint);
                  w.queue.enqueueDelay(5.0, "fitting-round-1");
                  ChatItem later;
                  later.type = "text";
                  later.group = "fitting-round-1";
                  w.queue.enqueueShow(later);
                  // Belongs to no round, so it must outlive the clearing of round 1.
                  ChatItem other;
                  other.type = "text";
                  other.group = "elsewhere";
                  w.queue.enqueueShow(other);
                  // Half a second shows the hint and starts the five-second pause, which then
                  // holds back whatever is queued behind it.
                  w.queue.advance(0.5);
              },
              {},
              [&] {
                  EXPECT_EQ(item(w, hintId).state, ItemState::awaitingResolve);
                  // The two waiting entries are "later" and "other"; the pause has already moved
                  // from pending to running.
                  EXPECT_EQ(w.queue.pending.size(), 2u);
              }},
             {"voting c in round 1",
              [&] { w.press("vote", "c"); },
              {"load v3", "say fitting_explain_tone -1", "working",
               "request goal=warmer votes=1 fav=c chosen=v3 feedback="},
              [&] {
                  // The voted item is resolved and carries the choice, while the hint of the same
                  // group is merely ended, with no answer.
                  EXPECT_EQ(item(w, round1Item).state, ItemState::resolved);
                  EXPECT_EQ(item(w, round1Item).result.text("choice"), "c");
                  EXPECT_EQ(item(w, hintId).state, ItemState::ended);
                  ASSERT_EQ(w.queue.pending.size(), 1u); // only the other group's line is left
                  EXPECT_EQ(w.queue.pending.front().group, "elsewhere");
                  // The pause belonged to round 1 and had 4.5 seconds left. If it stayed, it would
                  // delay the items of round 2.
                  EXPECT_FALSE(w.queue.running.has_value());
                  EXPECT_TRUE(w.loop.roundItemId.isEmpty() && w.loop.selectedId.isEmpty() && w.loop.heardIds.isEmpty());
                  EXPECT_EQ(w.versions.currentId, "v3");
                  ASSERT_EQ(w.owner.requests.back().votes.size(), 1u);
                  // A vote records the cards that were offered, not those that were heard: a is
                  // listed although it was never played.
                  EXPECT_EQ(w.owner.requests.back().votes[0].shownIds, (juce::StringArray{"a", "b", "c"}));
                  EXPECT_EQ(w.owner.requests.back().votes[0].chosenId, "c");
              }},

             {"round 2 arrives with c carried",
              [&] {
                  showRound(w, {{"c", true}, {"d"}, {"e"}});
              },
              {"before"},
              [&] {
                  EXPECT_EQ(w.loop.roundNumber, 2);
                  EXPECT_EQ(item(w, w.loop.roundItemId).group, "fitting-round-2");
                  // A carried offer arrives without a version id, and the owner fills in the last
                  // chosen version, here v3.
                  EXPECT_EQ(w.loop.candidates[0].versionId, "v3");
                  // The carried card starts out selected and counted as heard, but choosing stays
                  // off until a card is played in this round.
                  expectChoiceFields(w, "c", {"c"}, false);
              }},
             {"hearing d",
              [&] { w.press("fitting_listen", "d"); },
              {"load v4", "play"},
              [&] {
                  expectChoiceFields(w, "d", {"c", "d"}, true);
              }},
             {"voting d in round 2 with feedback",
              [&] {
                  // Must be set before the vote, because the vote sends the next request and the
                  // feedback travels in it.
                  w.loop.feedback = "less bass";
                  w.press("vote", "d");
              },
              {"load v4", "say fitting_explain_dynamics -1", "working",
               "request goal=warmer votes=2 fav=d chosen=v4 feedback=less bass"}},

             {"the final round arrives",
              [&] {
                  showRound(w, {{"d", true}, {"f"}}, true);
              },
              {"before", "input on"},
              [&] {
                  EXPECT_TRUE(w.loop.finalRound);
                  // Feedback applies to one request; the arrival of a round clears it, so the next
                  // vote sends none.
                  EXPECT_TRUE(w.loop.feedback.isEmpty());
              }},
             {"hearing f", [&] { w.press("fitting_listen", "f"); }, {"load v6", "play"}},
             {"voting f in the final round",
              [&] { w.press("vote", "f"); },
              {"load v6", "input off", "say fitting_finishing -1", "working",
               "request goal=warmer votes=3 fav=f chosen=v6 feedback="}},

             {"the final answer",
              [&] { w.owner.deliverFinal("Here is your sound"); },
              {"hide", "load v7", "text Here is your sound", "ended v7 ok"},
              [&] {
                  EXPECT_EQ(w.loop.state, FittingLoop::State::finished);
                  // The final answer's own version replaces the last voted one, v6, and is loaded
                  // before the end is reported.
                  EXPECT_EQ(w.loop.chosenVersionId, "v7");
                  EXPECT_EQ(w.versions.currentId, "v7");
                  EXPECT_EQ(w.owner.endedVersion, "v7");
                  EXPECT_FALSE(w.owner.endedFailed);
              }},
         });

    // Pairs of version and parent. Round 1 has no parents because nothing was chosen or loaded
    // yet; later versions descend from the last vote, so d and e come from v3, f from v4 and the
    // final from v6.
    const std::vector<std::pair<const char*, const char*>> lineage = {
        {"v1", ""}, {"v2", ""}, {"v3", ""}, {"v4", "v3"}, {"v5", "v3"}, {"v6", "v4"}, {"v7", "v6"}};
    ASSERT_EQ(w.versions.versions.size(), lineage.size());
    for (size_t i = 0; i < lineage.size(); ++i)
    {
        EXPECT_EQ(w.versions.versions[i].id, lineage[i].first);
        EXPECT_EQ(w.versions.versions[i].parentId, lineage[i].second) << lineage[i].first;
        // Still the first goal, which shows that the refused starts with "other" left no trace.
        EXPECT_EQ(w.versions.versions[i].request, "warmer");
    }
    EXPECT_EQ(w.versions.nextNumber, 8);
}

// Both ends must leave the loop ready for a new start. The failure reports v1, the last choice.
// The empty answer comes before any choice, so it loads nothing and its "ended" line has no
// version between the two spaces.
TEST(FittingLoopTest, AFailedRequestEndsTheFittingAndEitherEndAllowsANewStart)
{
    FittingWorld w;
    play(w, {
                {"start",
                 [&] { w.loop.start("clearer"); },
                 {"working", "request goal=clearer votes=0 fav= chosen= feedback="}},
                {"round 1",
                 [&] {
                     showRound(w, {{"a"}, {"b"}});
                 },
                 {"before"}},
                {"hearing a", [&] { w.press("fitting_listen", "a"); }, {"load v1", "play"}},
                {"voting a",
                 [&] { w.press("vote", "a"); },
                 {"load v1", "say fitting_explain_tone -1", "working",
                  "request goal=clearer votes=1 fav=a chosen=v1 feedback="}},
                {"the request fails",
                 [&] { w.owner.deliverFailure(); },
                 {"hide", "ended v1 failed"},
                 [&] {
                     EXPECT_EQ(w.loop.state, FittingLoop::State::failed);
                     EXPECT_TRUE(w.owner.endedFailed);
                 }},
                {"a new start after the failed end",
                 [&] { w.loop.start("brighter"); },
                 {"working", "request goal=brighter votes=0 fav= chosen= feedback="},
                 [&] {
                     // A start wipes what the failed run left behind: one round, one vote, two
                     // candidates and the choice v1.
                     EXPECT_EQ(w.loop.roundNumber, 0);
                     EXPECT_TRUE(w.loop.votes.empty() && w.loop.candidates.empty());
                     EXPECT_TRUE(w.loop.chosenVersionId.isEmpty() && w.loop.favouriteId.isEmpty());
                 }},
                {"an empty answer ends it at once",
                 [&] { w.owner.deliverRound({}); },
                 {"hide", "ended  ok"},
                 [&] { EXPECT_EQ(w.loop.state, FittingLoop::State::finished); }},
                {"a new start after the finished end",
                 [&] { w.loop.start("again"); },
                 {"working", "request goal=again votes=0 fav= chosen= feedback="}},
            });
}

TEST(FittingLoopTest, EndingARoundStopsItsRunningRevealAndLeavesOtherRoundsAlone)
{
    FittingWorld w;
    RevealPolicy slow;
    // Makes a reveal last one second, so that advancing by 0.5 stops halfway through it.
    slow.showSeconds = [](const ChatItem&) { return 1.0; };
    w.queue.setRevealPolicy(slow);

    w.loop.start("warmer");
    w.owner.deliverRound({{"a"}, {"b"}});
    w.queue.advance(0.5); // the choice item is still revealing
    // A copy, because endRoundItems clears roundItemId and the item has to be looked up
    // afterwards.
    const auto choice = w.loop.roundItemId;
    ASSERT_EQ(item(w, choice).state, ItemState::revealing);

    w.loop.endRoundItems();
    EXPECT_EQ(item(w, choice).state, ItemState::ended);
    EXPECT_FALSE(w.queue.currentReveal().has_value());
    EXPECT_TRUE(w.loop.roundItemId.isEmpty());

    // With no round on screen there is nothing to end.
    FittingWorld fresh;
    ChatItem lone;
    // The group name for round number 0, the number a loop has before its first round. Clearing by
    // number alone would wrongly end this item.
    lone.group = "fitting-round-0";
    lone.awaitsResolve = true;
    fresh.queue.enqueueShow(lone);
    fresh.queue.advance(0.0);
    fresh.loop.endRoundItems();
    // The item was given no id, so it is reached by position.
    EXPECT_EQ(fresh.queue.shownItems.front().state, ItemState::awaitingResolve);
}
