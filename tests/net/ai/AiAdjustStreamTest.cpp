/*
 * Drives the two streaming AI-adjust calls of the network dispatcher against a local HTTP server
 * and checks what reaches the caller. A test first registers a reply for the path, then starts the
 * call, either through adjust() or on network() directly. It pumps the message loop until the
 * result callback has run, and then compares the delivered previews and result with the recorded
 * network events and the requests the server saw. The fixture's event list keeps growing during a
 * test, so loops over several cases clear it before each call. The last two tests destroy the
 * dispatcher in mid-call and expect silence.
 */
#include "tests/net/ai/AiCallsFixture.h"

#include "net/ClientDeviceId.h"
#include "net/NetworkTaskDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>

using tessaly::test::Delivered;
using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
const std::string testPath = "/api/v1/presets/ai-adjust-from-test-stream";
const std::string averagePath = "/api/v1/presets/ai-adjust-from-average-profile-stream";

// Builds one preview line by pasting the texts into the JSON unescaped, so a quote or backslash in
// an argument would break the line. The result has no line feed at its end; the replies made with
// HttpReply::chunks append their own, because there the exact bytes matter.
std::string pass1(const std::string& summary, const std::string& message)
{
    return R"({"event":"pass1","data":{"change_summary":")" + summary + R"(","rationale":"r","user_message":")"
           + message + R"("}})";
}

// A complete final event whose value types are mixed on purpose: preset_id is the string "7", and
// the frequencies hold a number, a numeric string, a boolean and a null. The filter response has
// no sample_rate, so the tests can see the default stay in place. Changing a value here affects
// several tests, which compare against these literals.
const std::string successFinal =
    R"({"event":"final","data":{"success":true,"preset_id":"7","preset_uuid":"u-1","preset_name":"Warm Bass",)"
    R"("preset_xml":"<QUOZ_FULL_PRESET/>","preset_xml_hash":"h","suggested_filename":"Warm Bass.xml",)"
    R"("profile_csv":"csv","profile_csv_relative_path":"p/a.csv","ai_change_summary":"more bass",)"
    R"("ai_rationale":"why","ai_user_message":"Enjoy","hearing_test_id":12,"is_new_preset":true,)"
    R"("legacy_raw_profile":{"is_legacy":true},"ai_pass1_preview":{"change_summary":"s1","user_message":"m1"},)"
    R"("generation_id":"g-9","filter_response":{"computed":true,"fir_size":1024,"frequencies":[125,"2.5",true,null]}}})";

// Both callbacks append to a list instead of overwriting one value, so a test can tell a callback
// that ran twice from one that ran once or not at all.
struct Adjusted
{
    std::vector<AIPass1PreviewResult> previews;
    std::vector<AIAdjustmentResult> results;
};

class AiAdjustStream : public tessaly::test::AiCallsFixture
{
protected:
    // Runs one call from start to result. The reply has to be registered beforehand, on testPath
    // or averagePath according to fromAverage. The test id 12, "avg-40", "v2" and "good" are fixed
    // here, and the request body test relies on the ids and on the last two being non-empty.
    Adjusted adjust(bool fromAverage = false, const juce::String& modelCode = "m",
                    const juce::String& goal = "more bass")
    {
        Adjusted got;
        const auto onPass1 = [&got](const AIPass1PreviewResult& p) { got.previews.push_back(p); };
        const auto onDone = [&got](const AIAdjustmentResult& r) { got.results.push_back(r); };
        if (fromAverage)
            network().aiAdjustFromAverageProfileStreaming("avg-40", goal, "<base/>", modelCode, "v2", "good", onPass1,
                                                          onDone);
        else
            network().aiAdjustFromTestStreaming(12, goal, "<base/>", modelCode, "v2", "good", onPass1, onDone);
        // EXPECT and not ASSERT, since a fatal GoogleTest assertion can only be used in a function
        // returning void. After a time-out the empty lists are returned, so callers assert the
        // number of results before they index into them.
        EXPECT_TRUE(pumpUntil([&] { return !got.results.empty(); }));
        // Pumps a little longer after the first result, so that a wrongly delivered second one
        // would land in the list and fail the size check.
        pumpFor(50);
        return got;
    }

    // Takes the reply by value and moves it on, which leaves the case tables of the callers
    // untouched. Registering again for the same path replaces the reply of the case before.
    Adjusted adjustAnswered(HttpReply reply)
    {
        server.on("POST", testPath, std::move(reply));
        return adjust();
    }
};
} // namespace

// Checks the reading rules of the stream: only the first usable preview is passed on, unusable
// lines are skipped, and the first final event or error event with object data ends the call with
// exactly one result.
TEST_F(AiAdjustStream, TheStreamsEventsBecomeOnePreviewAndOneResult)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        std::vector<juce::String> previewSummaries;
        bool success;
        juce::String error;
    };
    // Two pairs of cases mark the borders. An error event without data is skipped, while one with
    // an empty data object ends the stream as "Unknown error". A final event counts only once its
    // line feed has arrived: with the closing CR LF it succeeds, without it the call fails with an
    // empty error text, just like a stream that ends early.
    const std::vector<Case> cases{
        {"two previews, then the final event",
         HttpReply::ndjson({pass1("first", "m1"), pass1("second", "m2"), successFinal}),
         {"first"},
         true,
         ""},
        {"a preview without object data is skipped",
         HttpReply::ndjson({R"({"event":"pass1","data":"text"})", pass1("valid", ""), successFinal}),
         {"valid"},
         true,
         ""},
        {"CR LF, blank, array and non-JSON lines are skipped",
         HttpReply::chunks({pass1("a", "") + "\r\n", "\n   \n", "[1,2]\n", "not json\n",
                            "{\"event\":\"other\",\"data\":{}}\n", successFinal + "\r\n"}),
         {"a"},
         true,
         ""},
        {"an error event without data is skipped",
         HttpReply::ndjson({R"({"event":"error"})", R"({"event":"error","data":{}})"}),
         {},
         false,
         "Unknown error"},
        {"an error event ends the stream",
         HttpReply::ndjson({pass1("p", ""), R"({"event":"error","data":{"message":"Model busy"}})", successFinal}),
         {"p"},
         false,
         "Model busy"},
        {"a final line without its line feed is dropped",
         HttpReply::chunks({pass1("p", "") + "\n", successFinal}),
         {"p"},
         false,
         ""},
        {"a stream that just ends", HttpReply::ndjson({pass1("p", "")}), {"p"}, false, ""},
        {"a failed final event",
         HttpReply::ndjson({R"({"event":"final","data":{"success":false,"error_message":"No change"}})"}),
         {},
         false,
         "No change"},
        {"an empty final event", HttpReply::ndjson({R"({"event":"final","data":{}})"}), {}, false, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture keeps appending events, and the checks below use positions counted from this
        // call.
        events.clear();
        const auto got = adjustAnswered(c.reply);
        std::vector<juce::String> summaries;
        for (const auto& p : got.previews)
            summaries.push_back(p.change_summary);
        EXPECT_EQ(summaries, c.previewSummaries);
        // Has to be fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(got.results.size(), 1u);
        const auto& r = got.results.front();
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.error, c.error);

        // Number 0 is raised when the call starts and carries the name of the call. It is followed
        // by 9 for a success or 10 for a failure, whose payload is the error text. This is fatal
        // too, since events[1] is read next.
        ASSERT_EQ(eventNumbers(), (std::vector<int>{0, c.success ? 9 : 10}));
        EXPECT_EQ(events[0].second.toString(), "aiAdjustFromTestStreaming");
        if (!c.success)
        {
            EXPECT_EQ(events[1].second.toString(), c.error);
        }
        // These are the cases that end without an error text. The result then keeps its defaults.
        // In the case with the dropped final line, that line said fir_size 1024, so seeing 4096
        // here shows that nothing of it was read.
        if (!c.success && c.error.isEmpty())
        {
            EXPECT_EQ(r.filter_response.fir_size, 4096);
            EXPECT_EQ(r.filter_response.sample_rate, 48000);
            EXPECT_EQ(r.preset_xml, "");
        }
    }
}

TEST_F(AiAdjustStream, ASuccessfulFinalEventFillsEveryFieldAndRaisesEvent9First)
{
    // Doubles as the signal that the callback has run: event 0 has been raised by then, so the
    // copied list cannot be empty.
    std::vector<int> eventsWhenDone;
    // The second final event carries another preset name. If reading went on and it overwrote the
    // first, the preset_name check would fail.
    server.on("POST", testPath,
              HttpReply::ndjson({successFinal, R"({"event":"final","data":{"preset_name":"later"}})"}));
    network().aiAdjustFromTestStreaming(12, "g", "<base/>", "", "", "", nullptr, [&](const AIAdjustmentResult& r) {
        // Copied inside the callback to pin the order: finding 9 already in the list means the
        // event is raised before the result is handed over. Listeners may therefore react before
        // the caller does.
        eventsWhenDone = eventNumbers();
        EXPECT_TRUE(r.success);
        // The stream sent this id as the string "7".
        EXPECT_EQ(r.preset_id, 7);
        EXPECT_EQ(r.preset_uuid, "u-1");
        EXPECT_EQ(r.preset_name, "Warm Bass");
        EXPECT_EQ(r.preset_xml, "<QUOZ_FULL_PRESET/>");
        EXPECT_EQ(r.preset_xml_hash, "h");
        EXPECT_EQ(r.suggested_filename, "Warm Bass.xml");
        EXPECT_EQ(r.profile_csv, "csv");
        EXPECT_EQ(r.profile_csv_relative_path, "p/a.csv");
        EXPECT_EQ(r.ai_change_summary, "more bass");
        EXPECT_EQ(r.ai_rationale, "why");
        EXPECT_EQ(r.ai_user_message, "Enjoy");
        EXPECT_EQ(r.hearing_test_id, 12);
        EXPECT_TRUE(r.is_new_preset);
        // Taken from is_legacy inside the nested legacy_raw_profile object, not from a top-level
        // key.
        EXPECT_TRUE(r.is_legacy);
        EXPECT_TRUE(r.has_pass1_preview);
        EXPECT_EQ(r.ai_pass1_preview.change_summary, "s1");
        EXPECT_EQ(r.ai_pass1_preview.user_message, "m1");
        EXPECT_EQ(r.generation_id, "g-9");
        EXPECT_TRUE(r.filter_response.computed);
        EXPECT_EQ(r.filter_response.fir_size, 1024);
        // The default, as the event names no sample rate, while the fir_size next to it was
        // replaced.
        EXPECT_EQ(r.filter_response.sample_rate, 48000);
        // Element by element: 125 stays, the string "2.5" becomes 2.5, true becomes 1 and null
        // becomes 0. Odd elements are converted, not dropped, so the list keeps its length.
        EXPECT_EQ(r.filter_response.frequencies, (std::vector<double>{125.0, 2.5, 1.0, 0.0}));
    });
    ASSERT_TRUE(pumpUntil([&] { return !eventsWhenDone.empty(); }));
    EXPECT_EQ(eventsWhenDone, (std::vector<int>{0, 9}));
    // Position 1 is event 9. Its payload uses camelCase keys, unlike the snake_case keys of the
    // stream.
    const auto payload = events[1].second;
    EXPECT_EQ(payload["presetName"].toString(), "Warm Bass");
    EXPECT_EQ(static_cast<int>(payload["presetId"]), 7);
    EXPECT_EQ(payload["aiChangeSummary"].toString(), "more bass");
}

// Covers answers that are refused before any stream starts. Some statuses are replaced by a fixed
// sentence, the others are reported as "HTTP", the status and the body.
TEST_F(AiAdjustStream, RefusingStatusesGiveTheirTextsAndOthersTheWholeBody)
{
    // At 5013 characters this is long enough to show that the body goes into the error text
    // without being shortened.
    const std::string longBody = "<html>" + std::string(5000, 'z') + "</html>";
    struct Case
    {
        int status;
        std::string body;
        juce::String error;
    };
    // Only 403 looks into the body: "abuse" in any letter case selects the restriction text. The
    // 429 case has the same word in its body and still gets the waiting text, so the status is
    // decisive there.
    const std::vector<Case> cases{
        {403, R"({"detail":"Blocked for AbUsE"})",
         "Your account has been temporarily restricted. Please contact support."},
        {403, R"({"detail":"forbidden"})", "Access denied. Please contact support."},
        {429, R"({"detail":"abuse"})", "Please wait for previous AI requests to complete before starting a new one."},
        {503, "down", "AI service is temporarily unavailable. Please try again later."},
        {500, longBody, "HTTP 500: " + juce::String(longBody)},
        {401, R"({"detail":"expired"})", R"(HTTP 401: {"detail":"expired"})"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        events.clear();
        const auto got = adjustAnswered(HttpReply::json(c.status, c.body));
        ASSERT_EQ(got.results.size(), 1u);
        EXPECT_FALSE(got.results[0].success);
        EXPECT_EQ(got.results[0].error, c.error);
        // A refused call raises the same pair of events as a stream that fails later, so listeners
        // need no special case for it.
        ASSERT_EQ(eventNumbers(), (std::vector<int>{0, 10}));
        EXPECT_EQ(events[1].second.toString(), c.error);
    }
    // This call leaves the session alone on a 401: no expiry event, the token stays.
    EXPECT_EQ(TempSession::getToken(), "test-token");
}

TEST_F(AiAdjustStream, TheBodyCarriesItsKeysInOrderAndLeavesOutEmptyOptionalOnes)
{
    server.on("POST", testPath, HttpReply::ndjson({successFinal}));
    server.on("POST", averagePath, HttpReply::ndjson({successFinal}));

    // The first call fills the optional fields; the second leaves out the model code and the goal,
    // which shows that the two are treated differently when empty.
    adjust(false, "gpt-x");
    adjust(false, "", "");
    const auto fromTest = server.requestsTo("POST", testPath);
    ASSERT_EQ(fromTest.size(), 2u);
    // StringArray compares by position, so this checks the order of the keys as well as their
    // presence.
    EXPECT_EQ(keysOf(fromTest[0].body),
              juce::StringArray({"hearing_test_id", "client_device_id", "goal", "product", "base_preset_xml",
                                 "model_code", "prompt_version", "feedback"}));
    const auto first = parsed(fromTest[0].body);
    // The type is checked separately because the cast below would also turn the string "12" into
    // 12.
    EXPECT_TRUE(first["hearing_test_id"].isInt() || first["hearing_test_id"].isInt64());
    EXPECT_EQ(static_cast<int>(first["hearing_test_id"]), 12);
    EXPECT_EQ(first["client_device_id"].toString(), ClientDeviceId::getOrCreate());
    EXPECT_EQ(first["product"].toString(), "QUOZ");
    EXPECT_EQ(first["base_preset_xml"].toString(), "<base/>");
    EXPECT_EQ(first["model_code"].toString(), "gpt-x");
    EXPECT_EQ(fromTest[0].header("Accept"), "application/x-ndjson");
    EXPECT_EQ(fromTest[0].header("Authorization"), "Bearer test-token");

    // Only the model code is empty here ("goal" is sent even when empty).
    EXPECT_EQ(keysOf(fromTest[1].body), juce::StringArray({"hearing_test_id", "client_device_id", "goal", "product",
                                                           "base_preset_xml", "prompt_version", "feedback"}));
    EXPECT_EQ(parsed(fromTest[1].body)["goal"].toString(), "");

    // Both callbacks are null here, which the call has to accept. There is no result to wait for,
    // so the test waits for the request instead.
    network().aiAdjustFromAverageProfileStreaming("avg-40", "g", "<base/>", "", "", "", nullptr, nullptr);
    // The count includes the two requests made above, so the third is the one from the average
    // profile call.
    ASSERT_TRUE(server.waitForRequests(3, 5000));
    // Gives whatever the call posts after its answer a chance to run with the null callbacks.
    pumpFor(100);
    const auto fromAverage = server.requestsTo("POST", averagePath);
    ASSERT_EQ(fromAverage.size(), 1u);
    // With model code, prompt version and feedback all empty, only the fixed keys remain, and
    // ref_id takes the place of hearing_test_id.
    EXPECT_EQ(keysOf(fromAverage[0].body),
              juce::StringArray({"ref_id", "client_device_id", "goal", "product", "base_preset_xml"}));
    EXPECT_EQ(parsed(fromAverage[0].body)["ref_id"].toString(), "avg-40");
}

// The reply is the same final event the test call gets, with a CSV, test id 12 and the legacy flag
// in it. This call leaves those fields at their defaults, though it does read the preset name.
TEST_F(AiAdjustStream, TheAverageProfileCallReadsNoneOfTheTestCallsFields)
{
    server.on("POST", averagePath, HttpReply::ndjson({pass1("avg", ""), successFinal}));
    const auto got = adjust(true);
    ASSERT_EQ(got.results.size(), 1u);
    const auto& r = got.results[0];
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.preset_name, "Warm Bass");
    EXPECT_EQ(r.profile_csv, "");
    EXPECT_EQ(r.profile_csv_relative_path, "");
    EXPECT_EQ(r.hearing_test_id, 0);
    EXPECT_FALSE(r.is_legacy);
    EXPECT_EQ(events[0].second.toString(), "aiAdjustFromAverageProfileStreaming");
}

TEST_F(AiAdjustStream, SignedOutNothingIsSentAndTheResultSaysSo)
{
    // An empty token means signed out.
    TempSession::setToken({});
    server.on("POST", testPath, HttpReply::ndjson({successFinal}));
    const auto got = adjust();
    ASSERT_EQ(got.results.size(), 1u);
    EXPECT_FALSE(got.results[0].success);
    EXPECT_EQ(got.results[0].error, "No auth token");
    // The start event is raised even though no request follows, so a listener still sees a start
    // and an end.
    EXPECT_EQ(eventNumbers(), (std::vector<int>{0, 10}));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AiAdjustStream, FilterDesignsDecodeLeniently)
{
    // A void value and, below, a plain string are no objects; both give the defaults instead of an
    // error.
    const auto defaults = NetworkTaskDispatcher::parseFilterResponse(juce::var());
    EXPECT_FALSE(defaults.computed);
    EXPECT_EQ(defaults.fir_size, 4096);
    EXPECT_EQ(defaults.sample_rate, 48000);
    EXPECT_TRUE(defaults.frequencies.empty() && defaults.left_ir.empty());

    EXPECT_EQ(NetworkTaskDispatcher::parseFilterResponse("text").fir_size, 4096);

    // Scalars are converted: 1 becomes true, "2048" becomes 2048 and 44100.9 is cut to 44100, not
    // rounded. Lists are stricter: a value that is no array gives an empty list, so "125,250" is
    // not split at the comma. Inside an array each element is converted, "-2.5" to -2.5 and false
    // to 0.
    const auto design = NetworkTaskDispatcher::parseFilterResponse(juce::JSON::parse(
        R"({"computed":1,"filter_mode":"fir","error":"e","fir_size":"2048","sample_rate":44100.9,)"
        R"("frequencies":"125,250","left_db":[1,"-2.5"],"right_db":{"a":1},"left_ir":[0.5],"right_ir":[false]})"));
    EXPECT_TRUE(design.computed);
    EXPECT_EQ(design.filter_mode, "fir");
    EXPECT_EQ(design.error, "e");
    EXPECT_EQ(design.fir_size, 2048);
    EXPECT_EQ(design.sample_rate, 44100);
    EXPECT_TRUE(design.frequencies.empty());
    EXPECT_EQ(design.left_db, (std::vector<double>{1.0, -2.5}));
    EXPECT_TRUE(design.right_db.empty());
    EXPECT_EQ(design.left_ir, (std::vector<double>{0.5}));
    EXPECT_EQ(design.right_ir, (std::vector<double>{0.0}));
}

TEST_F(AiAdjustStream, NothingIsDeliveredOnceTheDispatcherIsGone)
{
    server.on("POST", testPath, HttpReply::ndjson({pass1("p", ""), successFinal}));
    int calls = 0;
    network().aiAdjustFromTestStreaming(
        12, "g", "<base/>", "", "", "", [&](const AIPass1PreviewResult&) { ++calls; },
        [&](const AIAdjustmentResult&) { ++calls; });
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    // The answer is read and both deliveries posted; the dispatcher goes before they run.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Must come before the reset: the listener list belongs to the dispatcher, and the fixture's
    // destructor skips the removal once the pointer is null.
    dispatcher->events.removeListener(this);
    dispatcher.reset();
    // Only now do the posted deliveries get their turn, and they have to notice that the
    // dispatcher no longer exists. The sleep above did not run the message loop.
    pumpFor(200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(eventNumbers(), std::vector<int>{0});
}

TEST_F(AiAdjustStream, ShuttingDownClosesARunningStreamAndDeliversNothing)
{
    // The answer stalls half-way through a line for 30 s.
    server.on("POST", testPath, HttpReply::chunks({pass1("p", "") + "\n{\"event\":\"fi", "nal\"}\n"}, 30000));
    int results = 0;
    network().aiAdjustFromTestStreaming(12, "g", "<base/>", "", "", "", nullptr,
                                        [&](const AIAdjustmentResult&) { ++results; });
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    // Leaves time for the first line to be read, so that the cancel meets a read waiting in the
    // middle of a line.
    pumpFor(200);

    const auto start = std::chrono::steady_clock::now();
    network().cancelAllTasks();
    dispatcher.reset();
    // Three seconds is far below the 30 s stall, so passing means the waiting read was broken off
    // and not sat out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    pumpFor(200);
    EXPECT_EQ(results, 0);
}
