/*
 * Runs PresetNetworkService::fittingRoundAsync against a local HTTP server and checks retries,
 * event reading, error texts, the deadline and the body sent. A test registers a reply for the
 * round's path; run() starts the round and pumps until the response callback has fired; the test
 * then checks the collected stages and responses, the server's request log and the fake clock's
 * waits. Log and clock last for a whole test, so the loops over cases clear the log first, and the
 * retry table also needs a new clock for each row.
 */
#include "tests/net/ai_runner/RunnerFixture.h"

#include "net/ClientDeviceId.h"
#include "services/cloud/PresetNetworkService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;
using tessaly::test::RecordedRequest;

namespace
{
using PresetNetworkService::FittingRoundRequestData;
using PresetNetworkService::FittingRoundResponse;

const std::string roundPath = "/api/v1/presets/fitting-round-stream";

// A final event with entries the reader must drop or convert. The candidate with an empty id and
// the bare "text" go, leaving "b"; the text "41" is read as the number 41; the empty generation id
// goes and the number 3 becomes "3". It has no line feed of its own, which the row about an
// unfinished line relies on.
const std::string candidatesFinal =
    R"({"event":"final","data":{"success":true,"round_number":2,"final_round":true,"final_candidate_id":"b",)"
    R"("message":"Two more","feedback_outcome":"kept","repeated":true,)"
    R"("candidates":[{"id":"","name":"no id"},{"id":"b","label":"B","name":"Bright","character":"airy",)"
    R"("description":"d","carried":true,"preset_name":"Bright one","preset_xml":"<QUOZ_FULL_PRESET/>"},"text"],)"
    R"("ai_preset":{"preset_id":"41","preset_uuid":"u","preset_name":"Final","preset_xml":"<x/>","preset_xml_hash":"h",)"
    R"("suggested_filename":"Final.xml","version":3},"generation_ids":["g-1","",3]}})";

// Responses are kept in a list so that a second callback would show up in the count instead of
// overwriting the first.
struct Round
{
    std::vector<juce::String> stages;
    std::vector<FittingRoundResponse> responses;
};

class FittingRoundStream : public tessaly::test::RunnerFixture
{
protected:
    // The time-out runs on real time, not on the fake clock that the retry waits use.
    Round run(FittingRoundRequestData request = {}, int timeoutMs = 10000)
    {
        Round round;
        PresetNetworkService::fittingRoundAsync(
            std::move(request), [&round](const juce::String& stage) { round.stages.push_back(stage); },
            [&round](const FittingRoundResponse& r) { round.responses.push_back(r); });
        EXPECT_TRUE(pumpUntil([&] { return !round.responses.empty(); }, timeoutMs));
        // Pumps a little longer after the first response, so that a repeated callback would be
        // caught by the count below.
        pumpFor(30);
        EXPECT_EQ(round.responses.size(), 1u);
        return round;
    }

    // Attempt n gets replies[n], the last one for every later attempt.
    void answerInTurn(std::vector<HttpReply> replies)
    {
        // The handler outlives this call, so it shares the counter by pointer and holds its own
        // copy of the replies. The counter is atomic because requests need not be handled on the
        // test's thread.
        auto served = std::make_shared<std::atomic<size_t>>(0);
        server.on("POST", roundPath, [replies, served](const RecordedRequest&) {
            const auto n = (*served)++;
            // With two replies, requests 0, 1 and 5 get entries 0, 1 and 1. The list must not be
            // empty, as size() - 1 would wrap around and give an index out of range.
            return replies[std::min(n, replies.size() - 1)];
        });
    }

    size_t attempts() const { return server.requestsTo("POST", roundPath).size(); }
};
} // namespace

TEST_F(FittingRoundStream, RetriesAndWaitsFollowTheirTableOnTheClock)
{
    // The wait doubles from 2 s to 16 s and then stays at 30 s. The thirteen waits add up to 2 + 4
    // + 8 + 16 + 9 * 30 = 300 s, exactly the length of a round, so the fourteenth attempt still
    // goes out and a further wait would pass the deadline.
    const std::vector<juce::int64> longWaits{2000,  4000,  8000,  16000, 30000, 30000, 30000,
                                             30000, 30000, 30000, 30000, 30000, 30000};
    struct Case
    {
        const char* name;
        std::vector<HttpReply> replies;
        size_t attempts;
        std::vector<juce::int64> waits;
        int status;
        juce::String error;
    };
    // Gateway time-outs and broken streams give up after three attempts, while a 500 ends the
    // round at once. In the row without a line feed the final event is complete JSON, yet it
    // counts as not arrived until its line is closed.
    const std::vector<Case> cases{
        {"three gateway time-outs", {HttpReply::json(504, "{}")}, 3, {2000, 4000}, 504, "HTTP 504"},
        {"429 on the first attempt",
         {HttpReply::json(429, "{}")},
         1,
         {},
         429,
         "Please wait for previous AI requests to complete before starting a new one."},
        // After a wait, 429 keeps being retried until the next wait would pass the deadline.
        {"502, then 429 answers",
         {HttpReply::json(502, "{}"), HttpReply::json(429, "{}")},
         14,
         longWaits,
         429,
         "Please wait for previous AI requests to complete before starting a new one."},
        {"a final line without its line feed",
         {HttpReply::chunks({R"({"event":"progress","data":{"stage":"x"}})"
                             "\n",
                             candidatesFinal})},
         3,
         {2000, 4000},
         0,
         "The connection was lost before the answer arrived."},
        {"an answer cut off part-way",
         {HttpReply::json(200, candidatesFinal + "\n").cutAfter(40)},
         3,
         {2000, 4000},
         0,
         "The connection was lost before the answer arrived."},
        {"an HTML error page", {HttpReply::text(500, "<html>Server Error</html>")}, 1, {}, 500, "HTTP 500"},
        {"502 once, then the answer",
         {HttpReply::json(502, "{}"), HttpReply::ndjson({candidatesFinal})},
         2,
         {2000},
         0,
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // The dispatcher lives as long as the test, so without a new clock the waits of earlier
        // rows would still be in the list compared below.
        clock = std::make_shared<tessaly::test::FakeNetClock>();
        network().setClock(clock);
        answerInTurn(c.replies);

        const auto round = run();
        ASSERT_EQ(round.responses.size(), 1u);
        EXPECT_EQ(attempts(), c.attempts);
        EXPECT_EQ(clock->waits(), c.waits);
        EXPECT_EQ(round.responses[0].status, c.status);
        EXPECT_EQ(round.responses[0].error, c.error);
    }
}

TEST_F(FittingRoundStream, ConnectionFailuresAreRetriedAndASignedOutRoundSendsNothing)
{
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    auto round = run();
    EXPECT_EQ(round.responses[0].error, "Network connect failed");
    EXPECT_EQ(clock->waits(), (std::vector<juce::int64>{2000, 4000}));

    // The live address is put back before signing out; at the closed one, a count of zero requests
    // would prove nothing.
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    TempSession::setToken({});
    round = run();
    EXPECT_EQ(round.responses[0].status, 401);
    EXPECT_EQ(round.responses[0].error, "No auth token");
    EXPECT_EQ(attempts(), 0u);
}

TEST_F(FittingRoundStream, TheFinalEventIsReadWithItsCandidatesAndProgressComesFirst)
{
    // Blank lines, text that is not JSON, progress without a usable stage and an event of another
    // kind must all be passed over without ending the round. The first line ends in CR LF, so a CR
    // before the line feed must not spoil its JSON.
    server.on("POST", roundPath,
              HttpReply::chunks({R"({"event":"progress","data":{"stage":"Listening"}})"
                                 "\r\n",
                                 "\n  \nnot json\n",
                                 R"({"event":"progress","data":{}})"
                                 "\n",
                                 R"({"event":"progress","data":{"stage":""}})"
                                 "\n",
                                 R"({"event":"progress"})"
                                 "\n",
                                 R"({"event":"other","data":{"stage":"no"}})"
                                 "\n",
                                 R"({"event":"progress","data":{"stage":"Shaping"}})"
                                 "\n",
                                 candidatesFinal + "\n"},
                                20));
    const auto round = run();
    EXPECT_EQ(round.stages, (std::vector<juce::String>{"Listening", "Shaping"}));
    const auto& r = round.responses[0];
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.round_number, 2);
    EXPECT_TRUE(r.final_round);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.final_candidate_id, "b");
    EXPECT_EQ(r.message, "Two more");
    EXPECT_EQ(r.feedback_outcome, "kept");
    EXPECT_TRUE(r.repeated);
    ASSERT_EQ(r.candidates.size(), 1u);
    EXPECT_EQ(r.candidates[0].id, "b");
    EXPECT_EQ(r.candidates[0].label, "B");
    EXPECT_EQ(r.candidates[0].character, "airy");
    EXPECT_TRUE(r.candidates[0].carried);
    EXPECT_EQ(r.candidates[0].preset_name, "Bright one");
    EXPECT_EQ(r.candidates[0].preset_xml, "<QUOZ_FULL_PRESET/>");
    EXPECT_EQ(r.preset_id, 41);
    EXPECT_EQ(r.preset_uuid, "u");
    EXPECT_EQ(r.suggested_filename, "Final.xml");
    EXPECT_EQ(r.version, 3);
    EXPECT_EQ(r.generation_ids, juce::StringArray({"g-1", "3"}));
    EXPECT_EQ(attempts(), 1u);
}

TEST_F(FittingRoundStream, FailedAnswersAndErrorEventsHaveTheirTexts)
{
    struct Case
    {
        HttpReply reply;
        int status;
        juce::String error;
    };
    // A message in an error event wins over the fixed text, as "Model down" does over "HTTP 500",
    // and a status sent as the text "429" is read as a number. For an HTTP 403 the word abuse is
    // found in either letter case and also in an object under detail; the other 403 gets a fixed
    // text that hides the server's "Not allowed", whereas the message of a 400 is shown.
    const std::vector<Case> cases{
        {HttpReply::ndjson({R"({"event":"final","data":{"success":false}})"}), 0, "Request returned success=false"},
        {HttpReply::ndjson({R"({"event":"final","data":{"success":false,"error_message":"Pick one"}})"}), 0,
         "Pick one"},
        {HttpReply::ndjson({R"({"event":"final","data":"text"})"}), 0, "Invalid response"},
        {HttpReply::ndjson({R"({"event":"error","data":{"status":0}})"}), 0, "Request failed"},
        {HttpReply::ndjson({R"({"event":"error"})"}), 0, "Request failed"},
        {HttpReply::ndjson({R"({"event":"error","data":{"status":500}})"}), 500, "HTTP 500"},
        {HttpReply::ndjson({R"({"event":"error","data":{"status":500,"message":"Model down"}})"}), 500, "Model down"},
        {HttpReply::ndjson({R"({"event":"error","data":{"status":"429"}})"}), 429,
         "Please wait for previous AI requests to complete before starting a new one."},
        {HttpReply::json(403, R"({"detail":"ABUSE of the service"})"), 403,
         "Your account has been temporarily restricted. Please contact support."},
        {HttpReply::json(403, R"({"detail":{"reason":"abuse"}})"), 403,
         "Your account has been temporarily restricted. Please contact support."},
        {HttpReply::json(403, R"({"message":"Not allowed"})"), 403, "Access denied. Please contact support."},
        {HttpReply::json(400, R"({"message":"Bad goal"})"), 400, "Bad goal"},
        {HttpReply::json(503, "{}"), 503, "AI service is temporarily unavailable. Please try again later."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error.toStdString());
        server.clearRequests();
        server.on("POST", roundPath, c.reply);
        const auto round = run();
        EXPECT_FALSE(round.responses[0].success);
        EXPECT_EQ(round.responses[0].status, c.status);
        EXPECT_EQ(round.responses[0].error, c.error);
        EXPECT_EQ(attempts(), 1u) << "not retried";
    }
    // One clock serves the whole table, so this covers all rows together: even the 503 is not
    // waited on, although 502 and 504 are retried.
    EXPECT_TRUE(clock->waits().empty());
}

TEST_F(FittingRoundStream, TheDeadlineEndsARoundWhoseStreamStallsInTheMiddleOfALine)
{
    // One progress line, then half a line and 30 s of silence.
    server.on("POST", roundPath,
              HttpReply::chunks({R"({"event":"progress","data":{"stage":"Listening"}})"
                                 "\n{\"event\":\"fin",
                                 "al\"}\n"},
                                30000));
    Round round;
    // Real time on purpose: the server holds back the rest of the line for 30 s, so an end within
    // 5 s shows that the fake clock's deadline stopped the round and the pause was not sat out.
    const auto start = std::chrono::steady_clock::now();
    PresetNetworkService::fittingRoundAsync(
        {},
        [&](const juce::String& stage) {
            round.stages.push_back(stage);
            clock->advance(300001); // the round's 300 s are over while the line is still incomplete
        },
        [&](const FittingRoundResponse& r) { round.responses.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return !round.responses.empty(); }, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(round.stages, std::vector<juce::String>{"Listening"});
    EXPECT_EQ(round.responses[0].error, "The request took too long. Please try again.");
    EXPECT_EQ(round.responses[0].status, 0);
    EXPECT_EQ(attempts(), 1u) << "not retried";
}

TEST_F(FittingRoundStream, TheBodyFollowsTheRulesOfItsKeys)
{
    server.on("POST", roundPath, HttpReply::ndjson({candidatesFinal}));

    // Keys for the session, reference, model and favourite are left out while unset, and feedback
    // made of blanks counts as unset too.
    FittingRoundRequestData first;
    first.hearing_test_id = 12;
    first.goal = "warmer";
    first.base_preset_xml = "<base/>";
    first.feedback = "   ";
    run(first);

    // Both hearing_test_id and ref_id are set, but the expected keys hold ref_id alone: the
    // reference displaces the test id. goal and base_preset_xml are sent although nothing sets
    // them here.
    FittingRoundRequestData later;
    later.session_id = "s-1";
    later.hearing_test_id = 12;
    later.ref_id = "avg-40";
    later.model_code = "m1";
    later.history = {{{"a", "b", "c"}, "b"}, {{"d"}, ""}};
    later.favourite_id = "b";
    later.feedback = "  too bright \n";
    run(later);

    const auto sent = server.requestsTo("POST", roundPath);
    ASSERT_EQ(sent.size(), 2u);
    // Lists the top-level keys in the order sent, which the comparisons below include. The body
    // has to be a JSON object, because getDynamicObject() gives null for other values.
    const auto keys = [](const std::string& body) {
        juce::StringArray names;
        const auto parsed = juce::JSON::parse(juce::String(body));
        for (const auto& p : parsed.getDynamicObject()->getProperties())
            names.add(p.name.toString());
        return names;
    };
    EXPECT_EQ(keys(sent[0].body), juce::StringArray({"client_device_id", "product", "hearing_test_id", "goal",
                                                     "base_preset_xml", "history"}));
    EXPECT_EQ(keys(sent[1].body),
              juce::StringArray({"client_device_id", "product", "session_id", "ref_id", "goal", "base_preset_xml",
                                 "model_code", "history", "favourite_id", "feedback"}));
    const auto body = juce::JSON::parse(juce::String(sent[1].body));
    EXPECT_EQ(body["client_device_id"].toString(), ClientDeviceId::getOrCreate());
    EXPECT_EQ(body["product"].toString(), "QUOZ");
    EXPECT_EQ(body["feedback"].toString(), "too bright");
    EXPECT_EQ(juce::JSON::toString(body["history"], true),
              R"([{"offered_ids": ["a", "b", "c"], "voted_id": "b"}, {"offered_ids": ["d"], "voted_id": ""}])");
    EXPECT_EQ(juce::JSON::toString(juce::JSON::parse(juce::String(sent[0].body))["history"], true), "[]");
    EXPECT_EQ(sent[0].header("Accept"), "application/x-ndjson");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
}
