// The walkthrough wiring of the top-level editor: the playlist of each view with its estimates,
// the runner's refusals shown to the listener, the listener's tutorials from the tutorial service
// (listed, played under the allow-list, deleted after a confirmation) and the editor's own state
// targets.

#include "tests/app/editor/EditorFixture.h"

#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptParser.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/demo/TutorialManifestBuilderCommon.h"
#include "ui/dialogs/CustomConfirmDialog.h"

using namespace tessaly::test;
using namespace tessaly::test::editor;
using View = MasterEditor::ActiveView;

namespace
{
// The list is read at this path, and one script at this path plus its id and a slash, as in the t1
// and t2 routes below.
constexpr const char* listPath = "/api/v1/ai/tutorials/";

// The target is pasted into the JSON as it stands, so it must hold no quote or backslash.
std::string tutorialScript(const std::string& target)
{
    // The single step lasts 60000 ms, so a started script is still running when a test looks at
    // the runner. The id inside stays t1 even where the script is served for t2.
    return R"({"id": "t1", "script_data": {"scriptId": "custom", "autoRestore": false, "steps": [
        {"stepId": "a", "spotlight": [")"
           + target + R"("], "durationMs": 60000}]}})";
}

class EditorDemoTest : public EditorFixture
{
protected:
    // Runs after the base constructor, which empties the token, so the token set here is the one
    // the editor finds. The route must stand before an editor opens, since the list is asked for
    // once one exists.
    EditorDemoTest()
    {
        TempSession::setToken("tok");
        server.on("GET", listPath, HttpReply::json(200, R"({"tutorials": [
            {"id": "t1", "title": "Mine", "description": "My tutorial", "step_count": 1},
            {"id": "t2", "title": "Other", "step_count": 2}]})"));
    }

    /** Opens the editor and waits for its tutorial list. */
    MasterEditor& openWithTutorials()
    {
        // The wait is for the two rows of the constructor's route; a test that serves a list of
        // another length has to open the editor and wait for itself.
        auto& e = open();
        EXPECT_TRUE(pumpUntil([&e] { return e.getSpeechPanel()->getTutorialEntries().size() == 2; }));
        return e;
    }

    // The index counts within the tab that is open, so the tab is switched first. The script is
    // then fetched from the server, which is why callers pump before they look at the runner or
    // the error.
    void playTutorial(MasterEditor& e, int index)
    {
        e.getSpeechPanel()->switchTab(DemoSpeechPanel::PlaylistTab::CustomTutorials);
        e.getSpeechPanel()->onPlayEntry(index);
    }
};
} // namespace

TEST_F(EditorDemoTest, TheHearingTestViewOffersItsOwnWalkthroughWithItsEstimate)
{
    auto& e = open();
    // The plain start page (no onboarding editor here) offers none.
    EXPECT_TRUE(e.getSpeechPanel()->getWalkthroughEntries().empty());
    EXPECT_EQ(e.currentTutorialProfile(), "onboarding_editor");

    e.performViewSwitch(View::Tessaly);
    const auto& entries = e.getSpeechPanel()->getWalkthroughEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Your Hearing-Test Home");
    EXPECT_EQ(entries[0].stepCount, 9);
    // A lower bound only: nine steps at 4000 ms each make 36000.
    EXPECT_GE(entries[0].estimatedDurationMs, 9 * 4000);
    EXPECT_EQ(entries[0].titlesByLanguage.size(), 7u);
    EXPECT_TRUE(entries[0].description.isNotEmpty());
    EXPECT_EQ(e.currentTutorialProfile(), "tessaly_editor");
}

TEST_F(EditorDemoTest, AnEntrysEstimateAndTitleFollowItsStepsAndTheLanguage)
{
    // Three steps with no duration, a tiny one and a long one; the last also carries an action
    // that switches the view.
    DemoScript script;
    ASSERT_TRUE(DemoScriptParser::parse(juce::JSON::parse(R"({"scriptId": "s", "title": "Plain",
        "titleKey": "demo_playlist_quick_title", "i18n": {"de": {"title": "Deutsch"}, "en": {"title": "English"}},
        "steps": [{"stepId": "a", "durationMs": 0}, {"stepId": "b", "durationMs": 1},
                  {"stepId": "c", "durationMs": 6000, "actions": [{"type": "launchView", "props": {"view": "main"}}]}]})"),
                                        script));
    auto entry = MasterEditor::createDemoEntry(script);
    // The steps' own durations add up to 0 + 1 + 6000 = 6001, so the estimate is not their plain
    // sum: it comes out 201 ms higher.
    EXPECT_EQ(entry.estimatedDurationMs, 6202);
    EXPECT_EQ(entry.stepCount, 3);
    // The fixture starts in English, and the English translation goes before both the title key
    // and the plain title.
    EXPECT_EQ(entry.title, "English");

    struct Case
    {
        const char* language;
        bool withEnglish, withKey;
        juce::String expected;
    };
    // The order of fallback, one rung a row: the language's own title, the English one, the title
    // key's text, the plain title. There is no jp translation in the script, so the last three
    // rows each lose one more source.
    const Case cases[] = {{"de", true, true, "Deutsch"},
                          {"jp", true, true, "English"},
                          {"jp", false, true, juce::String::fromUTF8("クイックウォークスルー")},
                          {"jp", false, false, "Plain"}};
    for (const auto& c : cases)
    {
        // A fresh copy each round, so that what one case erases is still there for the next.
        auto variant = script;
        if (!c.withEnglish)
            variant.i18n.erase("en");
        if (!c.withKey)
            variant.titleKey = {};
        LocaleManager::getInstance().initialize(c.language);
        EXPECT_EQ(MasterEditor::createDemoEntry(variant).title, c.expected) << c.language;
    }
    // The language belongs to a shared instance and would otherwise stay jp for the checks that
    // follow.
    LocaleManager::getInstance().initialize("en");

    // A resource that is missing still gives a row, titled from its fallback keys when it has any.
    EXPECT_EQ(MasterEditor::createDemoEntry(juce::String("walkthrough_quick_start")).title, "");
    // Only the name with the _json ending finds the script, as its 33 steps show.
    EXPECT_EQ(MasterEditor::createDemoEntry(juce::String("walkthrough_quick_start_json")).stepCount, 33);
}

TEST_F(EditorDemoTest, AWalkthroughTheRunnerRefusesTellsTheListenerWhy)
{
    auto& e = open();
    // The start page has no walkthrough to play, so the view with one entry is shown first.
    e.performViewSwitch(View::Tessaly);
    // A target gone from the view: the first step cannot show it.
    e.getTargetRegistry()->unregisterByPrefix("tessaly.topNav");
    e.getSpeechPanel()->switchTab(DemoSpeechPanel::PlaylistTab::Walkthroughs);
    e.getSpeechPanel()->onPlayEntry(0);
    // Checked without pumping: a built-in walkthrough needs no fetch, so the refusal is there when
    // the play call returns.
    EXPECT_FALSE(e.getScriptRunner()->isRunning());
    EXPECT_EQ(e.getLastDemoError(), "Step 0 ('navigation') spotlight references missing target 'tessaly.topNav'");
    EXPECT_EQ(e.getSpeechPanel()->getMode(), DemoSpeechPanel::Mode::Card);
    EXPECT_EQ(e.getSpeechPanel()->getCardBody(), e.getLastDemoError());
    e.getSpeechPanel()->pressCardPrimary();
    EXPECT_EQ(e.getSpeechPanel()->getMode(), DemoSpeechPanel::Mode::Playlist);
    // An index outside the list does nothing.
    e.getSpeechPanel()->onPlayEntry(1);
    e.getSpeechPanel()->onPlayEntry(-1);
}

TEST_F(EditorDemoTest, ACustomTutorialPlaysUnderTheAllowListAndOneNamingAWithheldTargetStops)
{
    auto& e = openWithTutorials();
    const auto& tutorials = e.getSpeechPanel()->getTutorialEntries();
    EXPECT_EQ(tutorials[0].id, "t1");
    EXPECT_EQ(tutorials[0].title, "Mine");
    const auto lists = server.requestsTo("GET", listPath);
    // Stops the test here if no request came, since the next line reads the first element.
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists[0].query, "tutorial_profile=onboarding_editor");

    server.on("GET", "/api/v1/ai/tutorials/t1/",
              HttpReply::json(200, tutorialScript("onboarding.button.startHearingTest")));
    playTutorial(e, 0);
    ASSERT_TRUE(pumpUntil([&e] { return e.getScriptRunner()->isRunning(); })) << e.getLastDemoError();
    EXPECT_TRUE(e.getScriptRunner()->hasAllowList());
    EXPECT_TRUE(e.getLastDemoError().isEmpty()) << e.getLastDemoError();
    // Without this stop the next wait for a running script could be met by this one, which has
    // most of its 60 seconds left.
    e.getScriptRunner()->stop();

    // The account's controls are never open to a script from outside, even where the manifest
    // offers them (the advanced profile, which the blackout view reports).
    e.performViewSwitch(View::Blackout);
    ASSERT_EQ(e.currentTutorialProfile(), "advanced_editor");
    juce::Component probe;
    e.addAndMakeVisible(probe);
    // A new component is 0 by 0 until it is given bounds.
    probe.setBounds(10, 10, 40, 20);
    // Both ids get the same component and the same action, so a different outcome below can come
    // only from the id.
    for (const char* id : {"button.account.deleteAccount", "button.topBar.navRail"})
        LegacyDemoRegistration::registerButton(
            *e.getTargetRegistry(), id, &probe, [] {}, "probe");
    const auto offered =
        TutorialManifestBuilderCommon::targetIds(e.createTutorialManifestProvider("advanced_editor")());
    // Both must be in the manifest, or the refusal below could be put down to a target that was
    // never offered.
    ASSERT_TRUE(offered.contains("button.account.deleteAccount"));
    ASSERT_TRUE(offered.contains("button.topBar.navRail"));

    server.on("GET", "/api/v1/ai/tutorials/t1/", HttpReply::json(200, tutorialScript("button.topBar.navRail")));
    playTutorial(e, 0);
    ASSERT_TRUE(pumpUntil([&e] { return e.getScriptRunner()->isRunning(); }));
    e.getScriptRunner()->stop();

    server.on("GET", "/api/v1/ai/tutorials/t1/", HttpReply::json(200, tutorialScript("button.account.deleteAccount")));
    playTutorial(e, 0);
    // The wait is for a message naming this id, so an error left from an earlier play could not
    // satisfy it.
    ASSERT_TRUE(pumpUntil([&e] { return e.getLastDemoError().contains("button.account.deleteAccount"); }));
    EXPECT_TRUE(e.getLastDemoError().contains("not allowed")) << e.getLastDemoError();
    EXPECT_FALSE(e.getScriptRunner()->isRunning());
    EXPECT_EQ(e.getSpeechPanel()->getCardBody(), e.getLastDemoError());
}

TEST_F(EditorDemoTest, DeletingAsksFirstAndADeclineOrAFailureKeepsTheRow)
{
    auto& e = openWithTutorials();
    const auto deletePath = "/api/v1/ai/tutorials/t1/delete/";
    struct Case
    {
        const char* what;
        bool confirm;
        int status;
        size_t rowsAfter;
    };
    // The cases share one editor and their order matters: the deletion that succeeds comes last,
    // because it takes a row away. The declined case is given a 200, so only the decline can
    // explain why its row stays.
    const Case cases[] = {
        {"declined", false, 200, 2}, {"refused by the service", true, 500, 2}, {"deleted", true, 200, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("POST", deletePath, HttpReply::json(c.status, "{}"));
        // Makes the request count below that of this case alone.
        server.clearRequests();
        e.getSpeechPanel()->onDeleteEntry(0, "t1");
        auto* dialog = e.getConfirmDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTitleText(), LocaleManager::getInstance().getString("ai_tutorial_delete_confirm_title"));
        EXPECT_EQ(dialog->getConfirmButton().getButtonText(), "Delete");
        auto& button = c.confirm ? dialog->getConfirmButton() : dialog->getCancelButton();
        button.onClick();
        if (c.confirm)
        {
            ASSERT_TRUE(pumpUntil([this, deletePath] { return !server.requestsTo("POST", deletePath).empty(); }));
        }
        // After a confirmation this leaves time for the answer to reach the list, as the wait
        // above ends when the request is received. After a decline it gives an unwanted request
        // time to show itself.
        pumpFor(300);
        EXPECT_EQ(server.requestsTo("POST", deletePath).size(), c.confirm ? 1u : 0u);
        EXPECT_EQ(e.getSpeechPanel()->getTutorialEntries().size(), c.rowsAfter);
    }
    // With t1 gone, t2 moves up from index 1 to 0.
    EXPECT_EQ(e.getSpeechPanel()->getTutorialEntries()[0].id, "t2");
}

TEST_F(EditorDemoTest, APlayRequestOpensTheTutorialsAndPlaysTheNamedOne)
{
    server.on("GET", "/api/v1/ai/tutorials/t2/", HttpReply::json(200, tutorialScript("onboarding.button.blackout")));
    auto& e = openWithTutorials();
    // Starts from the other tab, so that the tab check below proves a switch.
    e.getSpeechPanel()->switchTab(DemoSpeechPanel::PlaylistTab::Walkthroughs);
    e.handleTutorialPlayRequested("t2");
    EXPECT_TRUE(e.getOverlayManager()->isDemoMode());
    EXPECT_EQ(e.getSpeechPanel()->getCurrentTab(), DemoSpeechPanel::PlaylistTab::CustomTutorials);
    ASSERT_TRUE(pumpUntil([&e] { return e.getScriptRunner()->isRunning(); })) << e.getLastDemoError();
    // t2 is the second row of the list, hence index 1.
    EXPECT_EQ(e.getSpeechPanel()->getSelectedTutorial(), 1);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/ai/tutorials/t2/").size(), 1u);
    e.getScriptRunner()->stop();

    // An id the new list does not hold opens the tab and plays nothing.
    server.clearRequests();
    e.handleTutorialPlayRequested("gone");
    ASSERT_TRUE(pumpUntil([this] { return server.requestCount() > 0; }));
    pumpFor(300);
    // The list is read again (a refresh of the first play may still arrive as well); no script is
    // asked for.
    for (const auto& request : server.requests())
        EXPECT_TRUE(request.method == "GET" && request.path == listPath) << request.method << " " << request.target;
    EXPECT_EQ(e.getSpeechPanel()->getCurrentTab(), DemoSpeechPanel::PlaylistTab::CustomTutorials);
}

TEST_F(EditorDemoTest, TheEditorsStateTargetsReadAndSwitchTheView)
{
    // Takes back the constructor's token. Signed out, the editor switches views without asking the
    // service first, so the loop below can read the view straight after each write.
    TempSession::setToken({});
    auto& e = open();
    auto& registry = *e.getTargetRegistry();
    EXPECT_EQ(registry.getValue("state.layoutSize").toString(), "960x840");
    EXPECT_TRUE(registry.getValue("state.currentPreset").isInt());

    struct Case
    {
        const char* text;
        View expected;
    };
    // Each row starts from the view the row before left. Case and outer spaces do not matter. The
    // blackout row expects Tessaly because that text switches nothing and the view stays as
    // TESSALY left it; advanced and simple both lead to the onboarding view.
    const Case cases[] = {{"  Tessaly ", View::Tessaly},
                          {"advanced", View::Onboarding},
                          {"TESSALY", View::Tessaly},
                          {"blackout", View::Tessaly},
                          {"simple", View::Onboarding}};
    for (const auto& c : cases)
    {
        registry.setValue("state.activeView", juce::String(c.text));
        EXPECT_EQ(e.getActiveView(), c.expected) << c.text;
    }
    e.performViewSwitch(View::Blackout);
    // The blackout view reads as Main, though writing blackout to the same target does not lead
    // there.
    EXPECT_EQ(registry.getValue("state.activeView").toString(), "Main");
    // The state targets stay across every switch; gone with the editor, they read nothing.
    EXPECT_TRUE(registry.hasTarget("state.layoutSize"));
}

TEST_F(EditorDemoTest, AnswersThatArriveAfterTheEditorIsGoneAreDropped)
{
    // Replaces the two-row list before the editor opens; the 300 ms delay lets the editor be
    // closed before the answer comes.
    server.on("GET", listPath,
              HttpReply::json(200, R"({"tutorials": [{"id": "t1", "title": "Late"}]})").withDelay(300));
    auto& first = open();
    first.getSpeechPanel()->onDeleteEntry(0, "t1"); // a dialog open as well
    // The reference first must not be used from here on.
    editor.reset();
    ASSERT_TRUE(pumpUntil([this] { return !server.requestsTo("GET", listPath).empty(); }));
    // Twice the answer's delay, so the late answer comes in while no editor exists.
    pumpFor(600);
    // A later editor still gets its own answer.
    auto& second = open();
    EXPECT_TRUE(pumpUntil([&second] { return second.getSpeechPanel()->getTutorialEntries().size() == 1; }));
}
