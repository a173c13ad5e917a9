// The editor's start-up offer of missing sample sets and the results action on a saved card.

#include "common/LocaleManager.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/resultsview/ResultsView.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"

namespace
{
using namespace enginetest;

// Gives each test a signed-in session, English texts and an empty list from the service. The two
// dialog flags are static, so they outlive both the editor and the test; they are cleared at both
// ends so that one test's refusal cannot silence the offer in the next.
class Startup : public EngineFixture
{
public:
    Startup()
    {
        LocaleManager::getInstance().loadLocale("en");
        SampleDownloadDialog::hasBeenDismissed = false;
        SampleDownloadDialog::hasBeenHandled = false;
        AppState::getInstance().setLoggedIn(true);
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        window.setSize(960, 840);
    }
    ~Startup() override
    {
        // The editor goes first, while the session and the base class's processor it was built on
        // still exist.
        editor.reset();
        AppState::getInstance().setLoggedIn(false);
        SampleDownloadDialog::hasBeenDismissed = false;
        SampleDownloadDialog::hasBeenHandled = false;
    }

    // One file holding just "x" stands for a whole set: offers() turns false once both optional
    // rates have one, so the start-up check cannot depend on readable audio.
    static void plantOptional(int rate)
    {
        hearingtest::writeRaw(SampleDownloadService::setFolder(rate).getChildFile("lfdsample1_1000.wav"), "x");
    }

    /** A new editor in the window; true when it made the offer. */
    bool offers()
    {
        // The new editor is built before the assignment destroys the previous one, so two exist
        // for a moment. A repeated call therefore tests a fresh start and not a dialog left open.
        // A false result means that no offer came within the 300 ms pumped below.
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.addAndMakeVisible(*editor);
        pumpFor(300);
        return editor->sampleDownloadDialog != nullptr;
    }

    // Declared before the editor, so that it is destroyed after its child.
    juce::Component window;
    std::unique_ptr<TessalyEditor> editor;
};

TEST_F(Startup, TheOptionalSetsAreOfferedOnlyWhenTheBaseSetsAreThere)
{
    // The base sets at 44100 and 48000 Hz were written by EngineFixture's constructor, so only the
    // optional ones are missing here.
    EXPECT_TRUE(offers()) << "both optional sets missing";
    plantOptional(96000);
    EXPECT_TRUE(offers()) << "only 192 kHz missing";
    plantOptional(192000);
    EXPECT_FALSE(offers()) << "everything installed";

    // With 192 kHz missing again an offer would be due, so each of the next two refusals can come
    // only from the one flag set for it.
    SampleDownloadService::setFolder(192000).deleteRecursively();
    SampleDownloadDialog::hasBeenHandled = true; // the pathway chooser made the offer
    EXPECT_FALSE(offers());
    SampleDownloadDialog::hasBeenHandled = false;
    SampleDownloadDialog::hasBeenDismissed = true; // Later
    EXPECT_FALSE(offers());
    SampleDownloadDialog::hasBeenDismissed = false;

    signOut();
    EXPECT_FALSE(offers()) << "nobody signed in";
    // The session is restored so that the last refusal comes from the missing 44100 Hz set and not
    // from being signed out.
    TempSession::setToken(setuptest::signedInToken);

    SampleDownloadService::setFolder(44100).deleteRecursively();
    EXPECT_FALSE(offers()) << "a base set missing";
}

TEST_F(Startup, TheTestsKeptOnThisComputerAreListedAtStartSignedInOrNot)
{
    // Written before any editor exists, because the list has to be filled by the start itself.
    hearingtest::writeLocalTestAs("kept",
                                  object({{"id", 4}, {"name", "Kept"}, {"updatedAt", "2026-01-01T00:00:00.000Z"}}));
    // The signed-in pass has to come first: signOut() is not undone within the loop.
    for (const bool signedIn : {true, false})
    {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        if (!signedIn)
            signOut();
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.addAndMakeVisible(*editor);
        // The items belong to the new editor, so the second pass cannot be satisfied by what the
        // first one listed.
        ASSERT_TRUE(pumpUntil([&] { return !editor->savedTestItems.empty(); }, 5000))
            << "listed without pressing the refresh button";
        EXPECT_EQ(editor->savedTestItems.size(), 1u);
    }
}

TEST_F(Startup, ResultsOfALocalTestNameItsFileAndAServiceTestsDoNot)
{
    editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    window.addAndMakeVisible(*editor);
    editor->setBounds(window.getLocalBounds());
    const auto file = hearingtest::writeLocalTestAs("mine", object({{"id", 4}}));

    editor->openSavedResults(4, "mine", {});
    EXPECT_EQ(tree().state.getProperty("local_test_file").toString(), file.getFullPathName());
    EXPECT_TRUE(editor->scrollAnimationPending);

    // The first call left the local file's path in the state. Opening a service test has to remove
    // that property, or the state would still tie test 77 to the file of test 4.
    editor->openSavedResults(77, "remote", "remote [id=srv-77].csv");
    EXPECT_FALSE(tree().state.hasProperty("local_test_file"));
    EXPECT_EQ(editor->resultsPanel->testName, "remote");
}

TEST_F(Startup, PersonalisingASavedTestMakesItCurrentAndInsideTheOnboardingMovesOn)
{
    editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    window.addAndMakeVisible(*editor);
    editor->setBounds(window.getLocalBounds());
    int continued = 0;
    editor->onContinueWithTest = [&] { ++continued; };
    // The id is kept twice, as a property of the state and as a parameter of the same name;
    // personalising has to bring both to the same number.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(tree().getParameter("currentTestId"));
    ASSERT_NE(parameter, nullptr);
    for (const bool embedded : {false, true})
    {
        SCOPED_TRACE(embedded);
        editor->embeddedInOnboarding = embedded;
        // The panel holds the id as text. Each pass uses another id, so a 5 left from the first
        // pass cannot pass for the second result.
        editor->resultsPanel->testId = embedded ? "9" : "5";
        editor->resultsPanel->personalise();
        const int id = embedded ? 9 : 5;
        EXPECT_EQ(static_cast<int>(tree().state.getProperty("currentTestId")), id);
        // The parameter stores a normalised value, and converting it back may miss the whole
        // number slightly, hence the rounding.
        EXPECT_EQ(juce::roundToInt(parameter->convertFrom0to1(parameter->getValue())), id);
        // The counter runs across both passes: 0 after the stand-alone editor, 1 after the
        // embedded one.
        EXPECT_EQ(continued, embedded ? 1 : 0) << "only the onboarding has a personalisation to go to";
    }
}
} // namespace

namespace
{
TEST_F(Startup, RoutesChainSetupTestResultsAndHomeWithoutTouchingTheTestState)
{
    editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    window.addAndMakeVisible(*editor);
    editor->setBounds(window.getLocalBounds());
    int hostCalls = 0;
    // Each callback gets its own copy of the lambda, but the copies count into the same variable,
    // so the single check for 0 at the end covers all three.
    editor->onSetupStarted = editor->onTestStarted = editor->onResultsShown = [&] { ++hostCalls; };

    struct Case
    {
        const char* name;
        const char* route;
        int step;
        bool flow;
    };
    // The names vary in case, spaces, separators and punctuation. " Setup-Landing " becomes
    // "setup" at step 2, while an unknown name such as "nowhere" falls back to "test". Home has no
    // step (-1) and no flow panel. The last row leaves the editor on "test", which the checks
    // after the loop build on.
    const Case cases[] = {
        {" Setup-Landing ", "setup", 2, true}, {"hearing_test/two", "test", 3, true}, {"Result.", "results", 4, true},
        {"HOME", "home", -1, false},           {"test two", "test", 3, true},         {"nowhere", "test", 3, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->applyDemoRoute(TessalyEditor::normaliseRouteName(c.name));
        EXPECT_EQ(editor->currentDemoRoute, c.route);
        EXPECT_EQ(editor->selectedNavigationStep, c.step);
        EXPECT_EQ(editor->flowPanelShown, c.flow);
        EXPECT_EQ(editor->viewState, c.flow ? 2 : 1);
        // The test view must exist on the test route only, so moving on to "results" or "home" has
        // to drop it.
        EXPECT_EQ(editor->activeTestView != nullptr, juce::String(c.route) == "test");
    }
    editor->applyDemoRoute("Home"); // not normalised: ignored
    EXPECT_EQ(editor->currentDemoRoute, "test");

    // The test screen's own exit leads home; the results view's way home too.
    editor->activeTestView->onExitRequested();
    EXPECT_EQ(editor->currentDemoRoute, "home");
    EXPECT_EQ(editor->flowPanel->content, nullptr);
    editor->applyDemoRoute("results");
    // The cast to a reference throws when the content is another kind of view, so it also checks
    // what the route has shown.
    dynamic_cast<ResultsView&>(*editor->flowPanel->content).onReturnHome();
    EXPECT_EQ(editor->currentDemoRoute, "home");
    EXPECT_EQ(hostCalls, 0);
}
} // namespace
