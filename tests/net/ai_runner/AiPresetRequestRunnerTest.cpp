/*
 * Checks which callbacks the preset request runner calls, on which thread, and that it calls none
 * once it is destroyed. Most tests plug in a back end that only stores the callbacks, then answer
 * by hand from the message thread or from another one, before or after the runner is gone. The
 * last two use the real back end with scripted replies, to cover requests that are in flight when
 * the runner or the network manager's last reference goes away.
 */
#include "tests/net/ai_runner/RunnerFixture.h"

#include "services/cloud/AiPresetRequestRunner.h"

#include "net/OneShotThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
using Runner = AiPresetRequestRunner;
using PresetNetworkService::AIPass1Preview;

// A back end that keeps the callbacks it was given, for the test to answer through.
struct HeldCalls
{
    std::vector<juce::String> slots;
    std::function<void(const AIPass1Preview&)> pass1;
    std::function<void(const AIAdjustmentResult&, const juce::File&)> final;
    Runner::PresetCallback generated;
    std::function<void(const juce::String&)> progress;
    std::function<void(const PresetNetworkService::FittingRoundResponse&)> round;

    // The slots capture this, so the HeldCalls object has to outlive their use. Both adjust slots
    // store into the same pass1 and final, with slots recording which one was called; a later
    // request overwrites the callbacks of an earlier one.
    Runner::Backend backend()
    {
        Runner::Backend b;
        b.adjustFromTest = [this](const Runner::AdjustRequest&, auto p, auto f) {
            slots.push_back("test");
            pass1 = p;
            final = f;
        };
        b.adjustFromAverageProfile = [this](const Runner::AdjustRequest&, auto p, auto f) {
            slots.push_back("average");
            pass1 = p;
            final = f;
        };
        b.generateFromTestId = [this](int, auto done) { generated = done; };
        b.generateFromAverageProfile = [this](const juce::String&, auto done) { generated = done; };
        b.fittingRound = [this](const auto&, auto p, auto done) {
            progress = p;
            round = done;
        };
        return b;
    }
};

AIPass1Preview preview(const juce::String& summary, const juce::String& message)
{
    AIPass1Preview p;
    p.change_summary = summary;
    p.user_message = message;
    return p;
}

class RequestRunner : public tessaly::test::RunnerFixture
{
protected:
    // As a fixture member it outlives the runners made inside the tests, so stored callbacks can
    // still be called after a runner is destroyed.
    HeldCalls held;
};
} // namespace

TEST_F(RequestRunner, OnMessageThreadRunsAtOnceThereAndLaterFromElsewhere)
{
    Runner runner(held.backend());
    int ran = 0;
    runner.onMessageThread([&] { ++ran; });
    EXPECT_EQ(ran, 1);

    std::thread([&] { runner.onMessageThread([&] { ++ran; }); }).join();
    // The thread has been joined and the count is still 1, so the work was posted and not run on
    // that thread. It runs only when messages are pumped.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(pumpUntil([&] { return ran == 2; }));
}

TEST_F(RequestRunner, TheReferenceChoosesTheSlotAndOnlyDualPassRequestsShowPreviews)
{
    // The slot depends only on whether the reference is empty: a single space still counts as a
    // reference, and one wins over test id 12. An empty reference goes to the test slot even with
    // id 0.
    struct Case
    {
        juce::String ref;
        int testId;
        bool dualPass;
        juce::String slot;
        std::vector<juce::String> progress;
    };
    // Previews in order: message and summary, summary only, neither.
    const std::vector<Case> cases{
        {" ", 0, true, "average", {"msg", "only summary", "Working..."}},
        {"avg-40", 12, true, "average", {"msg", "only summary", "Working..."}},
        {"", 0, true, "test", {"msg", "only summary", "Working..."}},
        {"", 12, false, "test", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ref.quoted().toStdString());
        held = {};
        Runner runner(held.backend());
        Runner::AdjustRequest request;
        request.averageProfileRef = c.ref;
        request.hearingTestId = c.testId;
        request.dualPass = c.dualPass;
        std::vector<juce::String> progress;
        std::vector<Runner::AdjustResult> results;
        runner.adjust(
            request, "Working...", [&](const juce::String& t) { progress.push_back(t); },
            [&](const Runner::AdjustResult& r) { results.push_back(r); });
        ASSERT_EQ(held.slots, std::vector<juce::String>{c.slot});

        // The user message is preferred, then the summary, then the text passed to adjust, here
        // "Working...". Without dualPass the same three previews produce no progress at all.
        held.pass1(preview("sum", "msg"));
        held.pass1(preview("only summary", ""));
        held.pass1(preview("", ""));
        AIAdjustmentResult final;
        final.success = true;
        final.preset_name = "Warm";
        // Set in each case, but only results from the test slot carry it on; the average profile
        // path reports false.
        final.is_legacy = true;
        final.generation_id = "g";
        final.has_pass1_preview = true;
        final.ai_pass1_preview = preview("s", "m");
        // Called on the message thread, so the result is delivered before this returns and the
        // checks below need no pumping.
        held.final(final, juce::File("/tmp/Warm.xml"));
        EXPECT_EQ(progress, c.progress);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].from_average_profile, c.slot == "average");
        EXPECT_EQ(results[0].is_legacy, c.slot == "test");
        EXPECT_EQ(results[0].preset_name, "Warm");
        EXPECT_EQ(results[0].preset_file, juce::File("/tmp/Warm.xml"));
        EXPECT_TRUE(results[0].has_pass1_preview);
        EXPECT_EQ(results[0].pass1_preview.user_message, "m");
        EXPECT_EQ(results[0].generation_id, "g");
    }

    // A fresh result has the filter design's defaults.
    EXPECT_EQ(Runner::AdjustResult{}.filter_response.fir_size, 4096);
}

TEST_F(RequestRunner, EmptySlotsSendNothingAndCallNothing)
{
    // Empty slots behave in two ways. Adjustments and baselines stay silent, so a caller waiting
    // for an answer gets none, while a fitting round reports "No fitting backend" before the call
    // returns.
    Runner runner(Runner::Backend{});
    int calls = 0;
    runner.adjust(
        {}, "x", [&](const juce::String&) { ++calls; }, [&](const Runner::AdjustResult&) { ++calls; });
    runner.generateBaselineFromTest(3, [&](const auto&, const auto&) { ++calls; });
    runner.generateBaselineFromAverageProfile("r", [&](const auto&, const auto&) { ++calls; });
    OnyrChat::PresetVersionList versions;
    std::vector<juce::String> errors;
    runner.requestFittingRound(
        {}, {}, versions, nullptr,
        [&](bool ok, const OnyrChat::FittingRound&, const Runner::FittingAiPreset&, const juce::String& error) {
            EXPECT_FALSE(ok);
            errors.push_back(error);
        });
    pumpFor(50);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(errors, std::vector<juce::String>{"No fitting backend"}) << "at once, on the caller's thread";
}

TEST_F(RequestRunner, BaselinesAreDeliveredOnTheMessageThread)
{
    Runner runner(held.backend());
    std::vector<juce::String> names;
    bool onMessageThread = false;
    runner.generateBaselineFromTest(12, [&](const PresetNetworkService::PresetResponse& r, const juce::File&) {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        names.push_back(r.name);
    });
    PresetNetworkService::PresetResponse response;
    response.name = "Personal";
    // Joining first shows that the answer was only posted: the names are still empty until
    // messages are pumped.
    std::thread([&] { held.generated(response, {}); }).join();
    EXPECT_TRUE(names.empty());
    ASSERT_TRUE(pumpUntil([&] { return !names.empty(); }));
    EXPECT_TRUE(onMessageThread);

    // Already on the message thread, the delivery is immediate, so the second name is there
    // without pumping.
    runner.deliverBaseline(response, {}, [&](const auto& r, const auto&) { names.push_back(r.name + " again"); });
    EXPECT_EQ(names, (std::vector<juce::String>{"Personal", "Personal again"}));
}

TEST_F(RequestRunner, ADestroyedRunnerCallsNothingWhateverArrivesLater)
{
    int calls = 0;
    OnyrChat::PresetVersionList versions;
    {
        Runner runner(held.backend());
        Runner::AdjustRequest request;
        request.dualPass = true;
        runner.adjust(
            request, "x", [&](const juce::String&) { ++calls; }, [&](const Runner::AdjustResult&) { ++calls; });
        runner.generateBaselineFromTest(1, [&](const auto&, const auto&) { ++calls; });
        runner.requestFittingRound(
            {}, {}, versions, [&](const juce::String&) { ++calls; },
            [&](bool, const auto&, const auto&, const auto&) { ++calls; });
        // One answer is already on its way to the message thread when the runner goes.
        std::thread([&] { held.pass1(preview("s", "m")); }).join();
    }
    // Stored callbacks are called both here and from another thread because the runner handles
    // them differently, at once or through a posted message. Neither way may touch the destroyed
    // runner.
    held.pass1(preview("s", "m"));
    held.final({}, {});
    std::thread([&] {
        held.generated({}, {});
        held.progress("stage");
        held.round({});
    }).join();
    held.round({});
    pumpFor(100);
    EXPECT_EQ(calls, 0);
}

// The real back end with requests in flight on every kind of thread: the runner goes first, the
// answers arrive afterwards, and nothing is called (run under the sanitizers).
TEST_F(RequestRunner, ADestroyedRunnerWithRealRequestsInFlightCallsNothing)
{
    server.on(
        "POST", "/api/v1/presets/ai-adjust-from-test-stream",
        HttpReply::ndjson({R"({"event":"pass1","data":{"change_summary":"s"}})",
                           R"({"event":"final","data":{"success":true,"preset_name":"Late","preset_xml":"<x/>"}})"},
                          150));
    server.on("POST", "/api/v1/presets/generate-from-test", HttpReply::json(200, R"({"name":"Late"})").withDelay(200));
    server.on("POST", "/api/v1/presets/fitting-round-stream",
              HttpReply::ndjson({R"({"event":"progress","data":{"stage":"a"}})",
                                 R"({"event":"final","data":{"success":true,"candidates":[]}})"},
                                150));

    int calls = 0;
    OnyrChat::PresetVersionList versions;
    {
        Runner runner;
        Runner::AdjustRequest request;
        request.dualPass = true;
        runner.adjust(
            request, "x", [&](const juce::String&) { ++calls; }, [&](const Runner::AdjustResult&) { ++calls; });
        runner.generateBaselineFromTest(12, [&](const auto&, const auto&) { ++calls; });
        OnyrChat::FittingRequest first;
        first.goal = "warmer";
        runner.requestFittingRound(
            first, {}, versions, [&](const juce::String&) { ++calls; },
            [&](bool, const auto&, const auto&, const auto&) { ++calls; });
        // The runner may go only when the server has all three requests. Otherwise some might not
        // have been sent yet, and the test would not cover answers that arrive late.
        ASSERT_TRUE(server.waitForRequests(3, 5000));
    }
    pumpFor(800);
    EXPECT_EQ(calls, 0);
    // Saving belongs to the back end's slot and not to the runner, so an adjustment abandoned by
    // its caller can still leave a preset in the user's folder.
    EXPECT_TRUE(fullUserFolder().getChildFile("Late.xml").existsAsFile()) << "the slot still wrote its file";
}

TEST_F(RequestRunner, TheLastReleaseStopsOneShotRequestsWhichStillReport)
{
    clock.reset();
    network().setClock(nullptr); // the system clock: the 2 s wait after a 502 is real
    server.on("POST", "/api/v1/presets/fitting-round-stream", HttpReply::json(502, "{}"));
    server.on("POST", "/api/v1/presets/generate-from-test", HttpReply::json(200, "{}").withDelay(20000));

    Runner runner;
    std::vector<juce::String> errors;
    OnyrChat::PresetVersionList versions;
    runner.requestFittingRound({}, {}, versions, nullptr,
                               [&](bool ok, const auto&, const auto&, const juce::String& error) {
                                   EXPECT_FALSE(ok);
                                   errors.push_back("round: " + error);
                               });
    runner.generateBaselineFromTest(12, [&](const PresetNetworkService::PresetResponse& r, const juce::File&) {
        errors.push_back("generation: " + r.error);
    });
    // Two requests have reached the server; the short pump then gives the fitting round time to
    // receive its 502 and start waiting for the next attempt.
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    pumpFor(100);
    ASSERT_EQ(network().getNumOneShotThreads(), 2);

    // One is waiting before its next attempt, the other for its answer; both stop at once.
    const auto start = std::chrono::steady_clock::now();
    // Dropping the last reference must interrupt both kinds of wait and end the threads before it
    // returns. Left alone, the generation reply is delayed by 20000, far beyond the one second
    // allowed here.
    manager.release();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(OneShotThreads::runningInProcess(), 0);
    manager.addRef(); // what the fixture releases

    // The runner is still alive, so both requests report their end even though they were stopped
    // from outside.
    ASSERT_TRUE(pumpUntil([&] { return errors.size() == 2; }));
    // The two threads finish in no fixed order, so the texts are sorted before comparing.
    std::sort(errors.begin(), errors.end());
    // The round has had an answer and reports that status, while the generation was stopped before
    // any answer came and says so.
    EXPECT_EQ(errors, (std::vector<juce::String>{"generation: Request stopped", "round: HTTP 502"}));
}
