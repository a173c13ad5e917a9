// AI adjustments asked for in words, through the panel's own guide and the real request runner
// against the local server: what the request carries, the first-pass preview, the recorded "ai"
// version, the reload only on new settings, and the failures.

#include "tests/onboarding/demonstration/DemonstrationFixture.h"

#include "common/BoundedParse.h"
#include "common/PresetParameterGroups.h"
#include "onboarding/demonstration/DemonstrationSession.h"

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
// Each test scripts a reply on the local server, gives the panel a preset identity, picks an agent
// and triggers an adjustment with a line of text. The panel then works asynchronously, so a test
// pumps until the processing indicator goes off before it reads the version list, the status card
// or the session. Chat items appear as the queue is advanced, which the tests do by hand before
// looking at what was shown.
const std::string testPath = "/api/v1/presets/ai-adjust-from-test-stream";
const std::string averagePath = "/api/v1/presets/ai-adjust-from-average-profile-stream";

// Builds the closing stream event on a single line. The XML goes through JSON::toString, which
// escapes its quotes and line breaks and adds the surrounding quotes, so the literal before it
// ends without one. The hash is pasted in as it is and must hold nothing that needs escaping.
std::string
finalLine(const std::string& hash,
          const juce::String& xml = "<QUOZ_FULL_PRESET name=\"Tuned\">\n  <LIMITER_PARAMS/>\n</QUOZ_FULL_PRESET>\n")
{
    return R"({"event":"final","data":{"success":true,"preset_id":7,"preset_uuid":"u-7","preset_name":"Tuned",)"
           R"("suggested_filename":"Tuned.xml","preset_xml_hash":")"
           + hash + R"(","preset_xml":)" + juce::JSON::toString(juce::var(xml)).toStdString() + "}}";
}
const std::string pass1Line = R"({"event":"pass1","data":{"user_message":"First pass: warmer lows"}})";

class DemonstrationAdjustment : public demotest::DemonstrationFixture
{
protected:
    DemonstrationAdjustment() { usePanelsOwnGuide(); }

    OnyrChat::DemonstrationSession& session() { return *panel->getChatSession(); }
    OnyrChat::ChatQueue& queue() { return panel->getChatPanel().getQueue(); }

    /** The agent picker at that onboarding index (0 is the fitting agent). */
    void pickAgent(int index)
    {
        // The selection changes without notifying listeners, so a request sees it only by reading
        // the picker. An index of -1 leaves nothing selected.
        auto& picker = panel->getChatPanel().getAgentSelector();
        picker.setSelectedItemIndex(index, juce::dontSendNotification);
    }

    /** A personal preset as version v1 with that hash. */
    void havePreset(const juce::String& hash, int testId = 12, const juce::String& reference = {})
    {
        // The same hash goes into the version and into the panel's identity, so a reply bearing
        // that hash counts as unchanged settings. The id that the list hands out becomes the
        // current one, and an adjustment's version is later expected to name it as its parent.
        OnyrChat::PresetVersion start;
        start.name = "Mine";
        start.presetXmlHash = hash;
        panel->getVersionList().currentId = panel->getVersionList().add(start).id;
        panel->setPresetIdentityForPreview(3, "Mine", "u-3", hash, testId, reference);
        session().presetReady("Mine");
    }

    // True means the run ended within the limit, not that it succeeded; the failure cases rely on
    // this too.
    bool runAdjustment(const juce::String& text)
    {
        panel->triggerAIAdjustment(text);
        return pumpUntil([this] { return !panel->isProcessingIndicatorActive(); }, 10000);
    }

    // Lines of the newest "generating" item that has a list of them, found by searching from the
    // end; empty when there is none.
    juce::StringArray bubbleLines()
    {
        for (auto it = queue().shownItems.rbegin(); it != queue().shownItems.rend(); ++it)
            if (it->type == "generating")
                if (const auto* lines = std::get_if<juce::StringArray>(it->fields.find("lines")))
                    return *lines;
        return {};
    }
};
} // namespace

TEST_F(DemonstrationAdjustment, TheRequestCarriesTheLiveStateTheModelAndTheAgentRow)
{
    struct Case
    {
        int pickerIndex;
        const char* promptVersion;
    };
    // With nothing selected (-1) the request falls back to the same prompt as index 0.
    const Case cases[] = {{1, "dual_C"}, {2, "dual_A"}, {3, "dual_B"}, {0, "fitting_A"}, {-1, "fitting_A"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pickerIndex);
        pickAgent(c.pickerIndex);
        const auto request = panel->makeAdjustRequest("warmer");
        EXPECT_EQ(request.promptVersion, c.promptVersion);
        EXPECT_EQ(request.goal, "warmer");
        EXPECT_NE(request.modelCode, "");
        const auto base = BoundedParse::parseXml(request.basePresetXml);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->getTagName(), "QUOZ_FULL_PRESET");
        EXPECT_EQ(base->getStringAttribute("description"), "Base state for AI adjustment");
    }
}

TEST_F(DemonstrationAdjustment, TheAverageProfileStreamOnlyWithAReferenceAndNoTest)
{
    struct Case
    {
        int testId;
        const char* reference;
        const std::string* path;
    };
    // A test id wins over a reference: 12 with "avg_40_59" still goes to the test path, and only 0
    // with that reference reaches the average one.
    const Case cases[] = {{12, "", &testPath}, {12, "avg_40_59", &testPath}, {0, "avg_40_59", &averagePath}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.testId);
        // Counts are per case, so earlier requests are dropped first. Both paths get a valid
        // reply, so a wrong choice shows up in the counts and not as a failed run.
        server.clearRequests();
        server.on("POST", testPath, HttpReply::ndjson({finalLine("h2")}));
        server.on("POST", averagePath, HttpReply::ndjson({finalLine("h2")}));
        havePreset("h1", c.testId, c.reference);
        pickAgent(1);
        ASSERT_TRUE(runAdjustment("warmer"));
        EXPECT_EQ(server.requestsTo("POST", *c.path).size(), 1u);
        EXPECT_EQ(server.requestsTo("POST", *c.path == testPath ? averagePath : testPath).size(), 0u);
    }
}

TEST_F(DemonstrationAdjustment, ADualPassAgentShowsTheFirstPassAndTheResultIsRecordedAndLoadedOnANewHash)
{
    struct Case
    {
        const char* name;
        int pickerIndex;
        std::string hash;
        bool previewShown;
        bool reloaded;
    };
    // Both cases receive the same first-pass line, so the picked agent alone decides whether it is
    // shown. "h1" equals the hash of the starting preset, "h2" does not.
    const Case cases[] = {
        {"dual pass, new settings", 1, "h2", true, true},
        {"single pass, same settings", 0, "h1", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The adjustment count is expected to be 1 after each case, so the session starts afresh.
        session().reset();
        havePreset("h1");
        // Taken before the run, because the recorded result becomes the current version.
        const auto parent = panel->getVersionList().currentId;
        pickAgent(c.pickerIndex);
        // The answer holds the live state; a parameter then moves, and only a reload moves it back.
        const auto live = panel->makeAdjustRequest("x").basePresetXml;
        auto* moved =
            processor->getMainTree().getParameter(juce::String(PresetParameterGroups::FULL_STATE_PARAMS.front()));
        ASSERT_NE(moved, nullptr);
        const auto before = moved->getValue();
        // The requested value is at least 0.4 away from the old one (0.2 gives 0.9, 0.7 gives
        // 0.1), far beyond the 0.001 tolerance of the later comparison.
        const auto after = before < 0.5f ? 0.9f : 0.1f;
        moved->setValueNotifyingHost(after);
        server.on("POST", testPath, HttpReply::ndjson({pass1Line, finalLine(c.hash, live)}, 150));
        session().handleUserMessage("warmer"); // the guide's typing bubble, as the message handler leaves it
        panel->triggerAIAdjustment("warmer");
        // The queue is advanced on each poll so that a preview can surface while the request runs.
        // Where none is expected, the wait lasts its full 2000 before giving false.
        const bool preview = pumpUntil(
            [&] {
                queue().instant = true;
                queue().advance(1.0);
                return bubbleLines().contains("First pass: warmer lows");
            },
            2000);
        EXPECT_EQ(preview, c.previewShown);
        ASSERT_TRUE(pumpUntil([this] { return !panel->isProcessingIndicatorActive(); }, 10000));

        const auto& versions = panel->getVersionList();
        const auto* current = versions.find(versions.currentId);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->source, "ai");
        EXPECT_EQ(current->parentId, parent);
        EXPECT_EQ(current->request, "warmer");
        // The uuid is taken from the reply even when the hash is unchanged and nothing is
        // reloaded.
        EXPECT_EQ(panel->getBasePresetUuid(), "u-7");
        EXPECT_NEAR(moved->getValue(), c.reloaded ? before : after, 1e-3f);
        EXPECT_EQ(session().getAiAdjustmentCount(), 1);
        EXPECT_TRUE(panel->getChatPanel().isInputEnabled());
    }
}

TEST_F(DemonstrationAdjustment, FailuresReportAdjustmentFailedWithTheRightSuffix)
{
    struct Case
    {
        const char* name;
        std::function<void()> serve;
        bool signIn;
    };
    const Case cases[] = {
        {"status 500", [this] { server.on("POST", testPath, HttpReply::json(500, "{}")); }, false},
        {"cut stream",
         [this] {
             // The first-pass line and its newline take 68 characters, so 90 characters into the
             // body lies inside the final event, which never arrives whole.
             server.on("POST", testPath, HttpReply::json(200, pass1Line + "\n" + finalLine("h2") + "\n").cutAfter(90));
         },
         false},
        {"refused connection",
         [this] { home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl()); }, false},
        {"expired token",
         [this] {
             server.on(
                 "POST", testPath,
                 HttpReply::ndjson({R"({"event":"final","data":{"success":false,"error_message":"Token expired"}})"}));
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        session().reset();
        // Undoes the closed address left by the refused-connection case, and must come before
        // serve(), which may set it again.
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        c.serve();
        havePreset("h1");
        pickAgent(1);
        ASSERT_TRUE(runAdjustment("warmer"));
        EXPECT_EQ(panel->getStatusCard().status, english("demo_adjustment_failed"));
        EXPECT_TRUE(panel->getChatPanel().isInputEnabled());
        queue().instant = true;
        // Advances far enough for the queued items after the failure to appear.
        queue().advance(600.0);
        juce::String errorLine;
        bool forwardOffered = false;
        for (const auto& item : queue().shownItems)
        {
            if (item.type == "text" && item.fields.text("text").startsWith(english("onboarding_guide_ai_error_prefix")))
                errorLine = item.fields.text("text");
            forwardOffered = forwardOffered || item.type == "navigate_forward";
        }
        // Only the start and the end of the message are checked. If no error line was found the
        // string is empty and this fails.
        EXPECT_TRUE(errorLine.endsWith(
            english(c.signIn ? "onboarding_guide_ai_error_auth" : "onboarding_guide_ai_error_recovery")
                .replace("{support_email}", panel->supportEmailAddress)
                .replace("{community_link}", panel->communityChatLink)))
            << errorLine;
        // A sign-in failure offers no way forward; the other failures do.
        EXPECT_EQ(forwardOffered, !c.signIn);
    }
}

TEST_F(DemonstrationAdjustment, AnEmptyStateSaysMissingStateAndSendsNothing)
{
    havePreset("h1");
    // Without a processor there is no state to send, so the panel gives up inside the call and the
    // indicator can be checked without pumping.
    panel->mainProcessor = nullptr;
    panel->triggerAIAdjustment("warmer");
    EXPECT_FALSE(panel->isProcessingIndicatorActive());
    EXPECT_TRUE(server.requestsTo("POST", testPath).empty());
    queue().instant = true;
    queue().advance(600.0);
    bool said = false;
    for (const auto& item : queue().shownItems)
        said = said || item.fields.text("text").contains(DemonstrationPanel::missingStateError);
    EXPECT_TRUE(said);
}
