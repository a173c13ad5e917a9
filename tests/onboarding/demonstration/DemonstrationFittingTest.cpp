// The panel's own guide running guided fitting rounds through the real request runner against
// the local server (NDJSON events sent line by line with pauses, or cut off): the round's choice
// item, the fitting's session id, the close of the fitting and the failure report.

#include "tests/onboarding/demonstration/DemonstrationFixture.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "net/LoginUtilities.h"
#include "onboarding/demonstration/DemonstrationSession.h"
#include "onboarding/demonstration/FittingChoice.h"

#include <regex>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
// Used both to set the server's answers and to look up the requests it received, so the two cannot
// drift apart.
const std::string roundPath = "/api/v1/presets/fitting-round-stream";
const std::string progressLine = R"({"event":"progress","data":{"stage":"Listening"}})";

// Builds the event that ends a round, as one line, from comma-separated names. "Warm,Bright" gives
// c1 named Warm with preset P1 and c2 named Bright with P2. Names go into the JSON unescaped, so
// they must hold no quotes or backslashes.
std::string candidatesLine(bool finalRound, const std::string& names)
{
    std::string candidates;
    int n = 0;
    for (const auto& name : juce::StringArray::fromTokens(names, ",", {}))
    {
        // The increment serves two purposes: no comma is written before the first candidate, and n
        // is already the one-based number when the id and preset name are built.
        if (n++ > 0)
            candidates += ",";
        candidates += R"({"id":"c)" + std::to_string(n) + R"(","label":"","name":")" + name.toStdString()
                      + R"(","character":"soft","description":"d","preset_name":"P)" + std::to_string(n)
                      + R"(","preset_xml":"<QUOZ_FULL_PRESET name=\"p\"><LIMITER_PARAMS/></QUOZ_FULL_PRESET>"})";
    }
    return R"({"event":"final","data":{"success":true,"final_round":)" + std::string(finalRound ? "true" : "false")
           + R"(,"message":"","candidates":[)" + candidates + "]}}";
}

// Runs the tests on the guide that the panel builds for itself, since the recording guide takes
// notes but runs no fitting. The fixture's guide pointer is null from then on, so the tests
// observe the session, its fitting loop and the chat queue instead.
class DemonstrationFitting : public demotest::DemonstrationFixture
{
protected:
    // The base constructor has already built a panel with the recording guide; this replaces it
    // before the test body starts.
    DemonstrationFitting() { usePanelsOwnGuide(); }

    // These three go through the panel on each call and keep no reference, so they follow the
    // panel when it is replaced.
    OnyrChat::DemonstrationSession& session() { return *panel->getChatSession(); }
    OnyrChat::FittingLoop& loop() { return *session().getFittingLoop(); }
    OnyrChat::ChatQueue& queue() { return panel->getChatPanel().getQueue(); }

    /** The guide opened the fitting on a ready preset; the listener names the music. */
    void answerTheMusicQuestion(const juce::String& goal = "jazz")
    {
        // The order matters: the preset is reported ready before the guide starts, which puts the
        // session at the opening of the fitting, and the next message is then taken as the goal. A
        // failed ASSERT here leaves this helper but not the calling test.
        session().presetReady("Mine");
        session().startGuide(1);
        ASSERT_EQ(session().getStage(), OnyrChat::DemonstrationSession::FittingOpening);
        ASSERT_TRUE(session().handleUserMessage(goal));
    }

    bool waitForLoop(OnyrChat::FittingLoop::State state)
    {
        // The loop is looked up again at each poll. A state that is not reached within the limit
        // gives false, which the callers turn into a failed ASSERT.
        return pumpUntil([&] { return loop().state == state; }, 10000);
    }

    /** Every item shown or pending, drained with instant reveals. */
    std::vector<OnyrChat::ChatItem> drainedItems()
    {
        // Instant mode stays on for the rest of the test. The result is a copy, so later changes
        // to the queue do not affect it.
        queue().instant = true;
        queue().advance(600.0);
        return {queue().shownItems.begin(), queue().shownItems.end()};
    }

    /** The texts of every guide line, looked up as the transcript would. */
    juce::StringArray guideTexts()
    {
        // Items of other types, such as the choice cards or the forward offer, are left out.
        // Positions counted from the end of this list are therefore not positions in the queue.
        juce::StringArray texts;
        for (const auto& item : drainedItems())
            if (item.type == "text")
                texts.add(item.fields.contains("locale_key") ? english(item.fields.text("locale_key").toRawUTF8())
                                                             : item.fields.text("text"));
        return texts;
    }

    // Looks among the shown items, so callers drain the queue first. The result can be null, which
    // they assert against before use.
    const OnyrChat::ChatItem* findItem(const juce::String& id) { return queue().findShown(id); }
};
} // namespace

TEST_F(DemonstrationFitting, ARoundShowsItsCardsWithLettersAndTheSessionIdLastsTheFitting)
{
    // The progress line comes before the final one, so the runner has to read past an event that
    // does not end the round.
    server.on("POST", roundPath, HttpReply::ndjson({progressLine, candidatesLine(false, "Warm,Bright,Calm")}, 60));
    answerTheMusicQuestion();
    ASSERT_TRUE(waitForLoop(OnyrChat::FittingLoop::State::roundShown));

    const auto sessionId = panel->getFittingSessionId();
    // The pattern is that of a random (version 4) UUID in lower case: the third group starts with
    // 4 and the fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(sessionId.toStdString(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << sessionId;

    drainedItems();
    const auto* item = findItem(loop().roundItemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, "fitting_choice");
    EXPECT_EQ(item->group, "fitting-round-1");
    // The server sent empty labels, so the letters are given by position on this side, while the
    // names come from the answer.
    EXPECT_EQ(*std::get_if<juce::StringArray>(item->fields.find("option_labels")), juce::StringArray("A", "B", "C"));
    EXPECT_EQ(*std::get_if<juce::StringArray>(item->fields.find("option_names")),
              juce::StringArray("Warm", "Bright", "Calm"));
    EXPECT_EQ(item->fields.text("title_key"), "fitting_step_1_caps");
    EXPECT_EQ(item->fields.text("hint_key"), "fitting_hint_first");
    // The round was not marked final, so nothing can be typed; the choice has to be made on the
    // cards.
    EXPECT_FALSE(panel->getChatPanel().isInputEnabled());

    // The transcript draws the round with the choice item and the play control beside its title.
    auto* round = dynamic_cast<FittingChoiceItemComponent*>(
        panel->getChatPanel().getTranscript().findComponent(loop().roundItemId));
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->getPanel().getCardCount(), 3);
    EXPECT_NE(round->getPanel().getExtraControl(), nullptr);

    // The request carried the goal, the session id and the live state.
    const auto sent = server.requestsTo("POST", roundPath);
    // One answered question leads to exactly one request, with no silent repeat.
    ASSERT_EQ(sent.size(), 1u);
    const auto body = juce::String(sent[0].body);
    EXPECT_TRUE(body.contains("jazz"));
    EXPECT_TRUE(body.contains(sessionId));
    EXPECT_TRUE(body.contains("QUOZ_FULL_PRESET"));

    // Listening to a card and voting asks for the next round in the same fitting.
    server.on("POST", roundPath, HttpReply::ndjson({candidatesLine(true, "Warmer,Softer")}, 40));
    // Both actions name candidate c1. What differs below is the item they are addressed to and the
    // order in which they arrive.
    OnyrChat::ChatFields listen;
    listen.set("action", "fitting_listen");
    listen.set("choice", "c1");
    OnyrChat::ChatFields vote;
    vote.set("action", "vote");
    vote.set("choice", "c1");
    panel->handleChatAction("another-item", listen); // an item of no round on screen
    EXPECT_EQ(loop().state, OnyrChat::FittingLoop::State::roundShown);
    panel->handleChatAction(loop().roundItemId, vote); // nothing heard yet: no vote
    EXPECT_EQ(loop().state, OnyrChat::FittingLoop::State::roundShown);
    // Hearing a card moves the loop on to cardHeard, and from there the same vote that was ignored
    // a moment ago is accepted.
    panel->handleChatAction(loop().roundItemId, listen);
    EXPECT_EQ(loop().state, OnyrChat::FittingLoop::State::cardHeard);
    panel->handleChatAction(loop().roundItemId, vote);
    // The first round had the state roundShown too, so the round number is checked with it to make
    // sure that the second round has arrived.
    ASSERT_TRUE(pumpUntil(
        [&] { return loop().roundNumber == 2 && loop().state == OnyrChat::FittingLoop::State::roundShown; }, 10000));
    EXPECT_EQ(panel->getFittingSessionId(), sessionId);
    drainedItems();
    const auto* second = findItem(loop().roundItemId);
    ASSERT_NE(second, nullptr);
    // The title follows the final flag and not the count: this is round 2, yet it takes the title
    // of step 3.
    EXPECT_EQ(second->fields.text("title_key"), "fitting_step_3_caps");
    EXPECT_EQ(second->fields.text("hint_key"), "fitting_hint_final");
    EXPECT_TRUE(panel->getChatPanel().isInputEnabled()); // feedback may be typed before the last vote
}

TEST_F(DemonstrationFitting, AFirstRoundMarkedFinalKeepsTheFirstTitleAndOpensTheInput)
{
    server.on("POST", roundPath, HttpReply::ndjson({candidatesLine(true, "One,Two,Three")}));
    answerTheMusicQuestion();
    ASSERT_TRUE(waitForLoop(OnyrChat::FittingLoop::State::roundShown));
    drainedItems();
    const auto* item = findItem(loop().roundItemId);
    ASSERT_NE(item, nullptr);
    // For the title the first round outweighs the final flag, while the hint and the open input
    // follow the flag.
    EXPECT_EQ(item->fields.text("title_key"), "fitting_step_1_caps");
    EXPECT_EQ(item->fields.text("hint_key"), "fitting_hint_final");
    EXPECT_TRUE(panel->getChatPanel().isInputEnabled());
}

TEST_F(DemonstrationFitting, FailedRoundsReportTheRecoverySuffixAndRecordTheUnfinishedFitting)
{
    struct Case
    {
        const char* name;
        std::function<void()> serve;
    };
    // Three ways to lose a round: an error status, a stream that breaks off and a server that does
    // not answer at all. Each case sets up its own failure when it is run, not when the table is
    // built.
    const Case cases[] = {
        {"status 500", [this] { server.on("POST", roundPath, HttpReply::json(500, "{}")); }},
        {"cut stream",
         [this] {
             server.on("POST", roundPath,
                       HttpReply::json(200, progressLine + "\n" + candidatesLine(false, "A,B") + "\n").cutAfter(70));
         }},
        {"refused connection",
         [this] { home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl()); }},
    };
    // The session file's folder (its path is kept for the process, the home is the test's).
    PathConstants::getFreeTokenDataFile().getParentDirectory().createDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one panel and session, so the state and lines of the previous failure
        // are cleared first.
        session().reset();
        c.serve();
        panel->supportEmailAddress = "help@example.test";
        panel->setHearingTestId(0);
        answerTheMusicQuestion();
        ASSERT_TRUE(waitForLoop(OnyrChat::FittingLoop::State::failed));
        EXPECT_EQ(session().getStage(), OnyrChat::DemonstrationSession::FittingEnded);
        EXPECT_EQ(panel->getStatusCard().status, english("demo_adjustment_failed"));
        EXPECT_TRUE(panel->getChatPanel().isInputEnabled());

        const auto texts = guideTexts();
        ASSERT_FALSE(texts.isEmpty());
        // The last two texts are the error line and the sentence that offers to go on. The offer's
        // button comes after them in the queue but is not a text, so it does not shift these
        // positions.
        const auto errorLine = texts[texts.size() - 2];
        EXPECT_TRUE(errorLine.startsWith(english("onboarding_guide_ai_error_prefix"))) << errorLine;
        EXPECT_TRUE(errorLine.contains("help@example.test")) << errorLine;
        // The address set on the panel must have replaced the placeholder in the translated text.
        EXPECT_FALSE(errorLine.contains("{support_email}"));
        EXPECT_EQ(texts[texts.size() - 1], english("onboarding_guide_navigate_forward"));
        EXPECT_EQ(queue().shownItems.back().type, "navigate_forward");
        // This sentence belongs to a fitting that was closed properly, so it must not follow a
        // failure.
        EXPECT_FALSE(texts.contains(english("fitting_move_on")));

        // The record is read back from the file, which shows that the failure was stored and not
        // merely kept in memory.
        const auto stored = BoundedParse::parseJsonFile(PathConstants::getFreeTokenDataFile());
        EXPECT_TRUE(static_cast<bool>(stored["fittingFailed"]));
        // The refused case pointed the address at a closed port, so the test server is put back
        // after each case.
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
    }
}

TEST_F(DemonstrationFitting, SignInFailuresGetTheSignInSuffixAndNoForwardOffer)
{
    // The mixed capitals show that the match ignores case, and that the status number, an expired
    // token and a signature error are each enough on their own.
    for (const auto* message : {"HTTP 401", "Token Expired", "bad SIGNATURE"})
    {
        SCOPED_TRACE(message);
        session().reset();
        // The failure is handed to the panel directly, so no request or waiting is involved.
        panel->handleAiRequestFailure(message, message, {});
        const auto texts = guideTexts();
        // A single line means that no offer to move on was added, unlike after other failures.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0],
                  english("onboarding_guide_ai_error_prefix") + message + english("onboarding_guide_ai_error_auth"));
        EXPECT_TRUE(panel->getChatPanel().isInputEnabled());
    }
}

TEST_F(DemonstrationFitting, WithoutAProcessorStateNothingIsSent)
{
    // The processor is taken away before the goal is given, so the round fails while its request
    // is being put together.
    panel->mainProcessor = nullptr;
    answerTheMusicQuestion();
    // Checked without pumping messages: the failure is already in place when the message handler
    // returns.
    EXPECT_EQ(loop().state, OnyrChat::FittingLoop::State::failed);
    EXPECT_TRUE(server.requestsTo("POST", roundPath).empty());
    const auto texts = guideTexts();
    EXPECT_TRUE(texts.joinIntoString("|").contains(juce::String(DemonstrationPanel::missingStateError)));
}

TEST_F(DemonstrationFitting, TheFittingClosesOnADoneRoundARestartOrTheRoundLimit)
{
    // The adjacent literals join without a line break, so the event stays a single NDJSON line.
    // This answer and the next differ in feedback_outcome alone.
    const std::string doneLine =
        R"({"event":"final","data":{"success":true,"done":true,"message":"",)"
        R"("ai_preset":{"preset_id":"41","preset_uuid":"u-41","preset_name":"Final","preset_xml_hash":"h",)"
        R"("preset_xml":"<QUOZ_FULL_PRESET name=\"f\"><LIMITER_PARAMS/></QUOZ_FULL_PRESET>"},)"
        R"("feedback_outcome":"kept","candidates":[]}})";
    const std::string restartLine =
        R"({"event":"final","data":{"success":true,"done":true,"message":"",)"
        R"("ai_preset":{"preset_id":"41","preset_uuid":"u-41","preset_name":"Final","preset_xml_hash":"h",)"
        R"("preset_xml":"<QUOZ_FULL_PRESET name=\"f\"><LIMITER_PARAMS/></QUOZ_FULL_PRESET>"},)"
        R"("feedback_outcome":"restart","candidates":[]}})";
    struct Case
    {
        const char* name;
        std::string answer;
        int roundsBefore; // the round counter when the answer arrives
        std::vector<const char*> lastKeys;
        bool restartOffered;
        bool inputEnabled;
    };
    // The ninth answer is an ordinary round with three candidates and no done flag. It closes the
    // fitting purely because eight rounds have already been counted.
    const Case cases[] = {
        {"done", doneLine, 1, {"fitting_closing", "fitting_move_on"}, false, false},
        {"restart", restartLine, 1, {"fitting_restart", "fitting_restart_offer"}, true, true},
        {"ninth round", candidatesLine(false, "X,Y,Z"), 8, {"fitting_closing", "fitting_move_on"}, false, false},
    };
    PathConstants::getFreeTokenDataFile().getParentDirectory().createDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        session().reset();
        server.on("POST", roundPath, HttpReply::ndjson({c.answer}, 20));
        // The record starts out as failed for test 5, so the false and 0 read back later can only
        // come from the fitting having cleared it.
        ASSERT_TRUE(writeFittingFailed(true, 5)); // an earlier fitting that did not finish
        answerTheMusicQuestion();
        // Set after the request has gone out and before messages are pumped again, so the answer
        // meets this count. With 8 the arriving round would be the ninth.
        loop().roundNumber = c.roundsBefore;
        ASSERT_TRUE(waitForLoop(OnyrChat::FittingLoop::State::finished));
        EXPECT_EQ(loop().restartOffered, c.restartOffered);
        EXPECT_EQ(session().getStage(), OnyrChat::DemonstrationSession::FittingEnded);
        // The input opens again after a restart, because the next message is to name a new goal;
        // the other two endings leave it closed.
        EXPECT_EQ(panel->getChatPanel().isInputEnabled(), c.inputEnabled);

        const auto texts = guideTexts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts[texts.size() - 2], english(c.lastKeys[0]));
        EXPECT_EQ(texts[texts.size() - 1], english(c.lastKeys[1]));
        for (const auto& item : queue().shownItems)
            EXPECT_NE(item.type, "fitting_choice"); // no round shown

        // The ninth-round answer carries no finished preset, so the status text, the base preset
        // and the cleared record are checked for the other two cases.
        if (c.answer == doneLine || c.answer == restartLine)
        {
            const auto stored = BoundedParse::parseJsonFile(PathConstants::getFreeTokenDataFile());
            EXPECT_FALSE(static_cast<bool>(stored["fittingFailed"]));
            EXPECT_EQ(static_cast<int>(stored["fittingFailedTestId"]), 0);
            EXPECT_EQ(panel->getStatusCard().status, english("demo_updated_prefix") + "Final");
            EXPECT_EQ(panel->getBasePresetUuid(), "u-41");
        }
        // After a restart offer the next message starts a new fitting.
        if (c.restartOffered)
        {
            // The new answer is set before the message is sent, because that message starts the
            // request.
            server.on("POST", roundPath, HttpReply::ndjson({candidatesLine(false, "A,B,C")}));
            EXPECT_TRUE(session().handleUserMessage("rock"));
            ASSERT_TRUE(waitForLoop(OnyrChat::FittingLoop::State::roundShown));
        }
    }
}
