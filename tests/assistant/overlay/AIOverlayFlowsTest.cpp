/*
 * Drives the AI overlay through whole conversations against a scripted HTTP server and checks both
 * what is sent and what comes back. A submitted line is routed first in auto mode, or goes
 * straight to the endpoint of the chosen mode; the answer then turns into chat lines, parameter
 * changes and host callbacks. Replies are registered before the submit that needs them, and the
 * message loop is pumped before results are read, because answers arrive asynchronously. Where one
 * endpoint is used in several rounds, the recorded requests or callback lists are emptied in
 * between, or counted from a baseline, so an earlier round cannot satisfy a later check. The last
 * test holds answers behind a gate so that the panel can be destroyed while its request is still
 * open.
 */
#include "assistant/panel/AIAgentConfig.h"
#include "assistant/panel/AIModelConfig.h"
#include "common/AppConstants.h"
#include "services/presets/QuozFullPresetXml.h"
#include "tests/assistant/overlay/OverlayFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace tessaly::test;

namespace
{
// Records the host callbacks as strings, so a test can compare the whole call history in one
// expectation. GoogleTest builds a new object for each test, so the lists start empty.
class OverlayFlows : public OverlayFixture
{
protected:
    // Order matters here: the callbacks and the hearing-test reply are in place before the panel
    // opens, because opening it is what fetches the list.
    OverlayFlows()
    {
        // Keeps the file name without its folder, so expectations do not depend on where the
        // preset was written. A preset named AI Warm is recorded as "AI Warm.xml|AI Warm".
        overlay->onPresetApplied = [this](const juce::File& file, const juce::String& name) {
            applied.add(file.getFileName() + "|" + name);
        };
        overlay->onRequestFailed = [this](const juce::String& message) { failed.add(message); };
        overlay->onPlayTutorial = [this](const juce::String& id, const juce::String& title) {
            played.add(id + "|" + title);
        };
        // Both tests are completed, but 41 is dated April and 42 January, so 41 is the default as
        // the latest one. Only a profile that names AB12 leads to 42, which lets the tests tell a
        // match from the fallback.
        server.on("GET", hearingTestsPath,
                  HttpReply::json(200, R"([{"id":41,"test_id":"zz99","is_completed":true,"created_at":"2026-04-01"},)"
                                       R"({"id":42,"test_id":"AB12","is_completed":true,"created_at":"2026-01-01"}])"));
        openFully();
        // Waits for the list to be taken in, so that the first adjustment of a test already has an
        // id to send.
        pumpUntil([this] { return overlay->getHearingTestId() != 0; });
    }

    /** The body of the last request to the path, parsed. */
    juce::var lastBody(const std::string& path) const
    {
        // With no request sent this gives a void var. Reading a property of it yields another void
        // value, so a caller's comparison fails in the ordinary way instead of crashing.
        const auto sent = server.requestsTo("POST", path);
        return sent.empty() ? juce::var() : juce::JSON::parse(juce::String::fromUTF8(sent.back().body.c_str()));
    }

    /** A final adjustment event carrying a preset whose "threshold" is the given value. */
    std::string finalEvent(float threshold, const juce::String& extra = {})
    {
        // The preset is a snapshot of the live processor: the threshold is changed, the state is
        // written as XML, and the old value is put back. After that the processor can reach the
        // given threshold only by loading the preset.
        auto* parameter = processor->getMainTree().getParameter("threshold");
        const float before = parameter->getValue();
        // The parameter takes values normalised to 0..1, so the threshold in real units is
        // converted first. The saved value is already normalised and goes back unconverted.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(threshold));
        const auto xml = QuozFullPresetXml::buildFromCurrentState(
            processor->getMainTree(), processor->getConvolutionTree(), processor->getCrossfeedTree());
        parameter->setValueNotifyingHost(before);
        // The raw pointer is handed to a juce::var further down, which then owns it by reference
        // counting.
        auto* data = new juce::DynamicObject();
        data->setProperty("success", true);
        data->setProperty("preset_name", "AI Warm");
        data->setProperty("suggested_filename", "AI Warm.xml");
        data->setProperty("preset_xml", xml);
        data->setProperty("is_new_preset", true);
        data->setProperty("generation_id", "gen-7");
        // An empty string parses to a void var without an object, so nothing is merged. Otherwise
        // the extra properties are set last and replace defaults of the same name.
        const auto parsedExtra = juce::JSON::parse(extra);
        if (auto* more = parsedExtra.getDynamicObject())
            for (const auto& p : more->getProperties())
                data->setProperty(p.name, p.value);
        // The event is printed on one line, since the reply is newline-delimited JSON and a line
        // break inside an event would split it in two.
        auto* event = new juce::DynamicObject();
        event->setProperty("event", "final");
        event->setProperty("data", juce::var(data));
        return juce::JSON::toString(juce::var(event), true).toStdString();
    }

    // Gives the value in real units, the same scale that finalEvent takes, so the two can be
    // compared directly.
    float threshold() const
    {
        auto* parameter = processor->getMainTree().getParameter("threshold");
        return parameter->convertFrom0to1(parameter->getValue());
    }

    juce::StringArray applied, failed, played;
};

/** Holds the server's answers back until the test opens it (30 s at most). */
class AnswerGate
{
public:
    // No notification is needed, because closing never lets a waiting thread go on.
    void close()
    {
        const std::lock_guard<std::mutex> guard(lock);
        isOpen = false;
    }

    void open()
    {
        {
            // The flag changes under the lock, so a waiter cannot miss the change between testing
            // the flag and going to sleep.
            const std::lock_guard<std::mutex> guard(lock);
            isOpen = true;
        }
        // Called after the lock is released, so that a woken thread does not at once block on it
        // again.
        changed.notify_all();
    }

    void waitOpen()
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate covers a gate that is already open as well as spurious wake-ups. The
        // result is ignored: when the time is up the answer goes out anyway, and the server thread
        // is not held for good.
        changed.wait_for(guard, std::chrono::seconds(30), [this] { return isOpen; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    // Open at the start, so a handler that runs before the first close() passes straight through.
    bool isOpen = true;
};

// Last part of the chat line after a successful load. The failure test searches for a piece of
// this sentence to show that it does not appear.
const juce::String appliedText = "The preset has been applied. Play some audio to hear the changes!";
} // namespace

// The first half runs a table of routing answers and checks where each one leads. The second half
// follows a help answer and a tutorial answer into the chat, up to pressing the tutorial's button.
TEST_F(OverlayFlows, RoutesEachRequestToTheFlowTheServiceNames)
{
    server.on("POST", helpPath, HttpReply::json(200, R"({"response":"Open the EQ page.","generation_id":"h1"})"));
    server.on(
        "POST", tutorialPath,
        HttpReply::json(200, R"({"id":"tut-9","title":"EQ: the basics","description":"","script_data":{"steps":[]}})"));
    server.on("POST", adjustFromTestPath, HttpReply::ndjson({finalEvent(-6.0f)}));

    struct Case
    {
        const char* routeAnswer;
        const char* systemLine;
        std::string followPath;
    };
    // The three adjust rows share one endpoint, so only the system line tells them apart: single_C
    // with good feedback fine-tunes, single_C with bad feedback reshapes, and an empty prompt
    // version gives the two-pass rework.
    const Case cases[] = {
        {R"({"intent":"help"})", "Answering from the ONYR ONE manual", helpPath},
        {R"({"intent":"tutorial"})", "Building a guided walkthrough", tutorialPath},
        {R"({"intent":"adjust","prompt_version":"single_C","feedback":"good","dual_pass":false})",
         "Fine-tuning your preset", adjustFromTestPath},
        {R"({"intent":"adjust","prompt_version":"single_C","feedback":"bad","dual_pass":false})",
         "Reshaping your preset", adjustFromTestPath},
        {R"({"intent":"adjust","prompt_version":""})", "Deep two-pass rework of your preset", adjustFromTestPath},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.routeAnswer);
        server.on("POST", routePath, HttpReply::json(200, c.routeAnswer));
        // The adjustment endpoint is expected three times in a row. Without clearing, the request
        // of the previous row would end the wait below too early.
        server.clearRequests();
        submit("make it better");
        // Both conditions are needed: the recorded request shows that the follow-up was sent, and
        // the idle state shows that its answer was handled.
        ASSERT_TRUE(pumpUntil([&] { return !server.requestsTo("POST", c.followPath).empty() && !overlay->isBusy(); }));
        // The search covers the whole conversation, which is enough because the five system lines
        // all differ.
        EXPECT_TRUE(lines().contains(juce::String("system: ") + c.systemLine));
        EXPECT_EQ(lastBody(routePath)["query"].toString(), "make it better");
    }

    // The help answer, the tutorial line and its button after 2 s of chat clock.
    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"help"})"));
    submit("where is the EQ?");
    ASSERT_TRUE(waitIdle());
    // Idle means that the request is over; the line itself is polled for separately. The wait's
    // result is not tested, so a missing line shows up in the next expectation together with the
    // text found instead.
    pumpUntil([&] { return lastLine("ai: ") == "ai: Open the EQ page."; }, 2000);
    EXPECT_EQ(lastLine("ai: "), "ai: Open the EQ page.");
    EXPECT_EQ(overlay->getChatPanel()->getLastGenerationId(), "h1");
    EXPECT_TRUE(overlay->getChatPanel()->getReportLink().isVisible());

    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"tutorial"})"));
    submit("show me how to use the EQ");
    ASSERT_TRUE(waitIdle());
    pumpUntil([&] { return lastLine("ai: ").contains("Started tutorial"); }, 2000);
    EXPECT_EQ(lastLine("ai: "), "ai: **Started tutorial: EQ: the basics**");
    // Routed from auto mode, the tutorial request carries a different model code from the one
    // learn mode sends to the same endpoint, which HelpAndTutorialFailuresReachTheChat checks.
    const auto tutorialBody = lastBody(tutorialPath);
    EXPECT_EQ(tutorialBody["model_code"].toString(), "sonnet_5_5");
    EXPECT_EQ(tutorialBody["app_version"].toString(), AppConstants::applicationVersion);
    EXPECT_FALSE(lines().contains("button: Play Tutorial"));
    // Pins the delay from both sides: after 1.9 seconds of chat time the button is absent, and
    // after another 0.1, at 2.0, it is there.
    overlay->chatClockTick(1.9);
    EXPECT_FALSE(lines().contains("button: Play Tutorial"));
    overlay->chatClockTick(0.1);
    ASSERT_TRUE(lines().contains("button: Play Tutorial"));

    // The button may still be waiting in the queue or may already be shown, so both lists are
    // searched. The id and the action are needed to imitate a press.
    auto& queue = overlay->getChatPanel()->getQueue();
    juce::String buttonId, action;
    for (const auto& entry : queue.pending)
        if (entry.kind == OnyrChat::ChatQueue::Entry::Kind::show && entry.item.type == "action_button")
        {
            buttonId = entry.item.id;
            action = entry.item.fields.text("action");
        }
    for (const auto& item : queue.shownItems)
        if (item.type == "action_button")
        {
            buttonId = item.id;
            action = item.fields.text("action");
        }
    // The title contains a colon of its own. Only the colon after the id separates the two, so the
    // callback below gets tut-9 and the full title.
    EXPECT_EQ(action, "play_tutorial:tut-9:EQ: the basics");
    OnyrChat::ChatFields pressed;
    pressed.set("action", action);
    overlay->getChatPanel()->getTranscript().onItemAction(buttonId, pressed);
    EXPECT_EQ(played, juce::StringArray("tut-9|EQ: the basics"));
}

// Checks that the selection made by the router travels on into the adjustment request, and that a
// failed routing call does not stop the adjustment.
TEST_F(OverlayFlows, RoutedAdjustmentsSendTheRoutesSelection)
{
    server.on("POST", adjustFromTestPath, HttpReply::ndjson({finalEvent(-6.0f)}));
    struct Case
    {
        const char* routeAnswer;
        int status;
        const char* promptVersion;
        const char* feedback;
    };
    // The 503 row has a readable body naming single_C, yet dual_C is expected: a failed status
    // outweighs its body. An answer that is not JSON falls back in the same way, to dual_C without
    // feedback.
    const Case cases[] = {
        {R"({"intent":"adjust","prompt_version":"single_C","feedback":"good","dual_pass":false})", 200, "single_C",
         "good"},
        {R"({"intent":"adjust","prompt_version":"single_C"})", 503, "dual_C", ""},
        {"not json", 200, "dual_C", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.routeAnswer);
        server.on("POST", routePath, HttpReply::json(c.status, c.routeAnswer));
        server.clearRequests();
        submit("more bass");
        ASSERT_TRUE(
            pumpUntil([&] { return !server.requestsTo("POST", adjustFromTestPath).empty() && !overlay->isBusy(); }));
        const auto body = lastBody(adjustFromTestPath);
        EXPECT_EQ(body["prompt_version"].toString(), c.promptVersion);
        // A missing property also reads as an empty string, so the fallback rows accept feedback
        // that is absent as well as feedback that is empty.
        EXPECT_EQ(body["feedback"].toString(), c.feedback);
        EXPECT_EQ(body["goal"].toString(), "more bass");
        EXPECT_EQ((int) body["hearing_test_id"], 41);
    }

    // A successful adjustment is reported with the next routing request, until the mode changes.
    EXPECT_TRUE(overlay->getHasAdjustedThisSession());
    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"help"})"));
    server.on("POST", helpPath, HttpReply::json(200, R"({"response":"ok"})"));
    submit("question");
    ASSERT_TRUE(pumpUntil([&] { return !server.requestsTo("POST", helpPath).empty() && !overlay->isBusy(); }));
    EXPECT_TRUE((bool) lastBody(routePath)["context"]["has_adjusted_this_session"]);
    // The panel is in auto mode up to here, so this is a real change. Setting the mode it already
    // has would leave the flag alone.
    overlay->setMode(AIPanelMode::help);
    EXPECT_FALSE(overlay->getHasAdjustedThisSession());
}

// Follows one adjustment from the streamed events to the processor's parameter, the host callback,
// the chat text and the input, which is locked during the request and released afterwards.
TEST_F(OverlayFlows, AnAdjustmentLoadsTheReturnedPresetIntoTheProcessor)
{
    // Adjust mode comes first, because the agent picker is locked in auto mode.
    overlay->setMode(AIPanelMode::adjust);
    pick(overlay->getChatPanel()->getAgentSelector(), 2); // deep two-pass
    // One reply streams two events: the first becomes the Pass 1 line, the second carries the
    // preset and the closing text.
    server.on("POST", adjustFromTestPath,
              HttpReply::ndjson({R"({"event":"pass1","data":{"user_message":"Lifting the lows first."}})",
                                 finalEvent(-9.5f, R"({"ai_user_message":"Warmer lows.","ai_pass1_preview":{}})")}));
    // Guards the check after the load: if the threshold already had this value, the test would
    // pass without a preset being loaded.
    ASSERT_NE(threshold(), -9.5f);
    submit("warmer");
    // Read straight after the submit, without pumping, so the busy state and the locked input have
    // to take effect within that call.
    EXPECT_TRUE(overlay->isBusy());
    EXPECT_FALSE(overlay->getChatPanel()->isInputEnabled());
    ASSERT_TRUE(waitIdle());

    // The value has gone through the normalised range and through XML text, so it is compared with
    // a tolerance.
    EXPECT_NEAR(threshold(), -9.5f, 1e-3f);
    EXPECT_EQ(applied, juce::StringArray("AI Warm.xml|AI Warm"));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(lastLine("ai: "),
              "ai: **Pass 2 (Final):**\n\nCreated preset: **AI Warm**\n\nWarmer lows.\n\n" + appliedText);
    EXPECT_TRUE(lines().contains("ai: **Pass 1 Analysis:**\n\n\nLifting the lows first."));
    EXPECT_EQ(overlay->getChatPanel()->getLastGenerationId(), "gen-7");
    EXPECT_TRUE(overlay->getChatPanel()->isInputEnabled());
    EXPECT_EQ(overlay->getChatPanel()->getStatusLabel().getText(), "Ready");
    // The expected value is read from the same row that was picked above, so the two indices must
    // stay equal.
    EXPECT_EQ(lastBody(adjustFromTestPath)["prompt_version"].toString(), AIAgentConfig::getAgent(2).promptVersion);
}

// Three different failures must end alike: no applied callback, exactly one failure callback, the
// same message in the chat, and the adjusted flag still unset.
TEST_F(OverlayFlows, APresetThatDoesNotLoadIsReportedAsAFailure)
{
    overlay->setMode(AIPanelMode::adjust);
    struct Case
    {
        const char* name;
        std::function<std::string()> finalLine;
        const char* expectedPrefix;
    };
    const Case cases[] = {
        {"no preset written",
         [] { return std::string(R"({"event":"final","data":{"success":true,"preset_name":"Gone"}})"); },
         "Preset file not found: "},
        {"not a full preset",
         [] {
             // The event reports success and its XML is well formed, so the root element is the
             // reason for turning it down.
             return std::string(R"({"event":"final","data":{"success":true,"preset_name":"Bad",)"
                                R"("suggested_filename":"Bad.xml","preset_xml":"<OTHER_ROOT/>"}})");
         },
         "Invalid QUOZ Full Preset format: "},
        {"service failure",
         [] {
             // Both texts are given, and the expected prefix shows that ai_user_message is
             // preferred to error_message.
             return std::string(R"({"event":"final","data":{"success":false,"error_message":"quota",)"
                                R"("ai_user_message":"Try again tomorrow."}})");
         },
         "Try again tomorrow."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both lists are emptied so that the count of one failure applies to this round alone.
        applied.clear();
        failed.clear();
        server.on("POST", adjustFromTestPath, HttpReply::ndjson({c.finalLine()}));
        submit("brighter");
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(applied.isEmpty());
        ASSERT_EQ(failed.size(), 1);
        // Just the start is fixed, as the rest of a message can vary. The next check compares the
        // chat with the complete message the host received.
        EXPECT_TRUE(failed[0].startsWith(c.expectedPrefix)) << failed[0];
        EXPECT_EQ(lastLine("ai: "), "ai: Sorry, I encountered an error: " + failed[0]);
        EXPECT_FALSE(lastLine("ai: ").contains("has been applied"));
        EXPECT_FALSE(overlay->getHasAdjustedThisSession());
    }
}

// Shows how the loaded profile decides which hearing data goes with an adjustment: a test named by
// a tag in its path or name, the latest test when no tag matches, or an average profile by its
// reference.
TEST_F(OverlayFlows, FindsTheHearingDataOfTheLoadedProfile)
{
    overlay->setMode(AIPanelMode::adjust);
    server.on("POST", adjustFromTestPath, HttpReply::ndjson({finalEvent(-6.0f)}));
    server.on("POST", adjustFromProfilePath, HttpReply::ndjson({finalEvent(-6.0f)}));
    auto& state = processor->getConvolutionTree()->state;

    struct Case
    {
        const char* path;
        const char* name;
        const char* ref;
        std::string expectedPath;
        int testId;
    };
    // The first row picks 42 although 41 is newer. In the second, the tag " ab12 " finds AB12, so
    // spaces and letter case do not count, and the tag that matches nothing does no harm. An
    // unknown tag, or none, falls back to 41. The last row uses its trimmed reference although a
    // test is known.
    const Case cases[] = {
        {"/home/x/Me [id=srv-AB12].csv", "", "", adjustFromTestPath, 42},
        {"", "Mine [id=srv-old] [id=srv- ab12 ]", "", adjustFromTestPath, 42},
        {"/home/x/Me [id=srv-nope].csv", "", "", adjustFromTestPath, 41},
        {"/home/x/plain.csv", "", "", adjustFromTestPath, 41},
        {"", "", " avg-male-40 ", adjustFromProfilePath, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path + juce::String(c.name) + c.ref);
        // All three properties are written in each round, the empty ones included, so nothing of
        // the previous profile remains.
        state.setProperty("htProfile0Path", c.path, nullptr);
        state.setProperty("htProfile0Name", c.name, nullptr);
        state.setProperty("htProfile0Ref", c.ref, nullptr);
        server.clearRequests();
        submit("clearer");
        ASSERT_TRUE(
            pumpUntil([&] { return !server.requestsTo("POST", c.expectedPath).empty() && !overlay->isBusy(); }));
        const auto body = lastBody(c.expectedPath);
        if (c.testId > 0)
            EXPECT_EQ((int) body["hearing_test_id"], c.testId);
        else
            EXPECT_EQ(body["ref_id"].toString(), "avg-male-40");
    }

    // An id is returned only for a complete tag: without the closing bracket or the srv- prefix
    // the result is empty.
    EXPECT_EQ(AIOverlayPanel::serverTestIdOf("x [id=srv-A]"), "A");
    EXPECT_EQ(AIOverlayPanel::serverTestIdOf("x [id=srv-A"), "");
    EXPECT_EQ(AIOverlayPanel::serverTestIdOf("x [id=other]"), "");
}

// Covers three refusals: a request is already running, there is no hearing data, or the plugin
// state cannot be read. Each one gives a chat line and sends nothing.
TEST_F(OverlayFlows, RefusesWhatItCannotSend)
{
    overlay->setMode(AIPanelMode::adjust);
    // The delay keeps the first request open while the second one is tried.
    server.on("POST", adjustFromTestPath, HttpReply::ndjson({finalEvent(-6.0f)}).withDelay(300));

    // Busy: the second request (the input is disabled meanwhile; a host may still call) is refused
    // and nothing more is sent.
    submit("first");
    EXPECT_FALSE(overlay->getChatPanel()->isInputEnabled());
    overlay->submitGoal("second", nullptr);
    EXPECT_EQ(lastLine("ai: "), "ai: Already processing a request. Please wait...");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(server.requestsTo("POST", adjustFromTestPath).size(), 1u);
    EXPECT_EQ(lastBody(adjustFromTestPath)["goal"].toString(), "first");

    // No hearing data: no test known and no average profile.
    AIOverlayPanel fresh(processor->models().view());
    // With this flag true, the missing hearing test is what stops the request. Once it is false,
    // further down, the unreadable state is reported instead.
    fresh.hostState = true;
    fresh.setMode(AIPanelMode::adjust);
    server.clearRequests();
    fresh.submitGoal("anything", nullptr);
    EXPECT_FALSE(fresh.isBusy());
    // Held by reference, so the second loop below also sees the lines added after the first. Each
    // loop ends with the newest shown line in last.
    const auto& shown = fresh.getChatPanel()->getQueue();
    juce::String last;
    for (const auto& entry : shown.pending)
        if (entry.kind == OnyrChat::ChatQueue::Entry::Kind::show)
            last = entry.item.fields.text("text");
    EXPECT_EQ(last, "No completed hearing test found. Please complete a hearing test first, then reopen this panel.");

    // No base state without a main tree.
    fresh.hostState = false;
    fresh.submitGoal("anything", nullptr);
    for (const auto& entry : shown.pending)
        if (entry.kind == OnyrChat::ChatQueue::Entry::Kind::show)
            last = entry.item.fields.text("text");
    EXPECT_EQ(last, "Could not read current plugin state. Please try again.");
    // Gives a request sent by mistake time to reach the server before the count is read.
    pumpFor(50);
    EXPECT_EQ(server.requestCount(), 0u);
}

// A server error is reported as an error line, while a refusal with status 200 is shown as the
// plain answer it contains, and its generation id is kept.
TEST_F(OverlayFlows, HelpAndTutorialFailuresReachTheChat)
{
    overlay->setMode(AIPanelMode::help);
    server.on("POST", helpPath, HttpReply::json(500, "down"));
    submit("why?");
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(lastLine("ai: ").startsWith("ai: Sorry, I encountered an error: "));

    overlay->setMode(AIPanelMode::learn);
    server.on(
        "POST", tutorialPath,
        HttpReply::json(200, R"({"response":"I can't help with that.","safety_blocked":true,"generation_id":"s1"})"));
    submit("do something bad");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastLine("ai: "), "ai: I can't help with that."); // a refusal is an ordinary line
    const auto body = lastBody(tutorialPath);
    EXPECT_EQ(body["model_code"].toString(), "sonnet_5"); // the row learn mode pins
    EXPECT_TRUE(body["manifest"]["targets"].isObject());
    EXPECT_EQ(overlay->getChatPanel()->getLastGenerationId(), "s1");
}

// The deadline runs on the test's own clock, so the limits are reached by moving nowMs and calling
// the check by hand, without waiting.
TEST_F(OverlayFlows, AnAnswerThatNeverComesEndsTheRequestAfterItsBound)
{
    overlay->setMode(AIPanelMode::help);
    // The delay must outlast the deadline steps below, so that the answer is still outstanding
    // when the request is given up.
    server.on("POST", helpPath, HttpReply::json(200, R"({"response":"late answer"})").withDelay(600));
    submit("slow?");
    ASSERT_TRUE(overlay->isBusy());

    // One millisecond before the limit the request still runs; exactly at the limit it ends.
    nowMs += AIOverlayPanel::helpLimitMs - 1;
    overlay->checkRequestDeadline();
    EXPECT_TRUE(overlay->isBusy());
    nowMs += 1;
    overlay->checkRequestDeadline();
    EXPECT_FALSE(overlay->isBusy());
    EXPECT_TRUE(overlay->getChatPanel()->isInputEnabled());
    EXPECT_EQ(lastLine("ai: "), "ai: Sorry, I encountered an error: No answer arrived in time. Please try again.");

    // The late answer is dropped, also while the next request runs.
    server.on("POST", helpPath, HttpReply::json(200, R"({"response":"second answer"})").withDelay(300));
    submit("again?");
    ASSERT_TRUE(waitIdle());
    // The second answer takes 300, and 400 more are pumped after it. That makes at least 700 since
    // the first request, whose answer was due after 600, so it has had its chance to appear.
    pumpFor(400);
    EXPECT_FALSE(lines().contains("ai: late answer"));
    EXPECT_TRUE(lines().contains("ai: second answer"));

    // An adjustment that never ends is a failed adjustment for the host.
    overlay->setMode(AIPanelMode::adjust);
    server.on("POST", adjustFromTestPath, HttpReply::ndjson({finalEvent(-6.0f)}).withDelay(2000));
    submit("forever");
    nowMs += AIOverlayPanel::adjustLimitMs;
    overlay->checkRequestDeadline();
    EXPECT_FALSE(overlay->isBusy());
    // The list has a single entry although a help request timed out earlier: that timeout went to
    // the chat and not to this callback.
    EXPECT_EQ(failed, juce::StringArray("No answer arrived in time. Please try again."));
}

// The mode changes while the routing request is open. Its answer names the help flow, but must
// neither send a help request nor add a system line.
TEST_F(OverlayFlows, AnAnswerForAnotherModeOnlyEndsTheBusyState)
{
    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"help"})").withDelay(200));
    submit("help me");
    overlay->setMode(AIPanelMode::adjust);
    ASSERT_TRUE(waitIdle());
    // Pumps on after the panel is idle, so that a follow-up started late would still be noticed.
    pumpFor(100);
    EXPECT_TRUE(server.requestsTo("POST", helpPath).empty());
    EXPECT_FALSE(lines().contains("system: Answering from the ONYR ONE manual"));
}

// The panel goes while its request is still in flight, and its answer, arriving afterwards,
// runs nothing. The server holds each answer until the panel has gone, so the request is in
// flight when the panel goes however slow the build; the test then waits until the dispatcher
// has finished the request and handles what it posted.
TEST_F(OverlayFlows, DestroyedWithRequestsInFlightItRunsNothingAfterwards)
{
    // Shared with the handlers, which the server keeps after the test.
    const auto gate = std::make_shared<AnswerGate>();
    // Atomic because the handlers count on the server's side while the test reads the value.
    const auto answered = std::make_shared<std::atomic<int>>(0);
    // A failed ASSERT returns from the test at once; this destructor still runs then and releases
    // a waiting handler.
    struct OpenAtEnd
    {
        std::shared_ptr<AnswerGate> gate;
        ~OpenAtEnd() { gate->open(); } // a failed round never leaves an answer held
    } openAtEnd{gate};
    for (const auto& [path, reply] :
         std::vector<std::pair<std::string, HttpReply>>{{routePath, HttpReply::json(200, R"({"intent":"help"})")},
                                                        {helpPath, HttpReply::json(200, R"({"response":"x"})")},
                                                        {tutorialPath, HttpReply::json(200, R"({"id":"t"})")},
                                                        {adjustFromTestPath, HttpReply::ndjson({finalEvent(-6.0f)})}})
        server.on("POST", path, [gate, answered, answer = reply](const tessaly::test::RecordedRequest&) {
            // The count rises only after the gate has opened, so an unchanged count proves that
            // the answer is still held.
            gate->waitOpen();
            ++*answered;
            return answer;
        });

    const std::pair<AIPanelMode, std::string> modes[] = {{AIPanelMode::autoRoute, routePath},
                                                         {AIPanelMode::help, helpPath},
                                                         {AIPanelMode::learn, tutorialPath},
                                                         {AIPanelMode::adjust, adjustFromTestPath}};
    for (const auto& [m, path] : modes)
    {
        SCOPED_TRACE(path);
        gate->close();
        // The count is never reset, so each round measures against its own starting value.
        const int answeredBefore = *answered;
        auto doomed = std::make_unique<AIOverlayPanel>(processor->models().view());
        doomed->hostState = true;
        doomed->processor = processor.get();
        host.addChildComponent(*doomed);
        // Hands over a completed test directly, so the adjust round has an id to send without
        // waiting for a list from the server.
        doomed->takeHearingTests(true, {[] {
                                     HearingTestInfo t;
                                     t.id = 5;
                                     t.isCompleted = true;
                                     return t;
                                 }()});
        int calls = 0;
        doomed->onPresetApplied = [&](const juce::File&, const juce::String&) { ++calls; };
        doomed->onRequestFailed = [&](const juce::String&) { ++calls; };
        // Requests are not cleared between rounds, so the wait below looks for one more than
        // before.
        const auto sentBefore = server.requestsTo("POST", path).size();
        doomed->show();
        doomed->setMode(m);
        doomed->getChatPanel()->getInputEditor().setText("go", false);
        doomed->getChatPanel()->handleSubmit();
        ASSERT_TRUE(doomed->isBusy());
        // The path is copied into the lambda under a new name, because C++17 does not allow a
        // structured binding to be captured directly.
        ASSERT_TRUE(pumpUntil([&, p = path] { return server.requestsTo("POST", p).size() > sentBefore; }, 20000));
        // The precondition: the answer has not left, the panel still waits for it.
        ASSERT_EQ(answered->load(), answeredBefore);
        ASSERT_TRUE(doomed->isBusy());
        doomed.reset();

        gate->open();
        ASSERT_TRUE(pumpUntil([&] { return *answered > answeredBefore; }, 20000));
        auto* network = TaskManager::getInstance().network();
        // The handler's return is not yet the end of the request on the client side. Only when no
        // job and no one-shot thread is left has everything been posted that the pump below must
        // deliver.
        ASSERT_TRUE(
            pumpUntil([&] { return network->getNumJobs() == 0 && network->getNumOneShotThreads() == 0; }, 20000));
        pumpFor(20); // what the finished request posted
        EXPECT_EQ(calls, 0);
    }
    EXPECT_FALSE(server.requestsTo("POST", adjustFromTestPath).empty());
}
