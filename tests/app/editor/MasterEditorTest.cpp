// The top-level editor: what its construction leaves on disk and in the state, its sizes per view,
// the view switch with its placeholder, target families and processor flags, and its dialogs
// through resizes.

#include "tests/app/editor/EditorFixture.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/media/DemoTrack.h"
#include "account/landing/AnonymousLandingOverlay.h"
#include "account/signin/CustomErrorDialog.h"
#include "app/editor/BlackoutOverlay.h"
#include "app/editor/OnboardingLoadingPlaceholder.h"
#include "app/editor/OnboardingStartView.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "processor/ProcessorModels.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/theme/ColorPanel.h"
#include "ui/theme/ThemeManager.h"

#include <thread>

#include <unistd.h>

using namespace tessaly::test;
using namespace tessaly::test::editor;
using View = MasterEditor::ActiveView;

namespace
{
// Gives these tests their own suite name on the shared fixture. A test may call open() again for a
// further editor; where one needs a fresh processor as well, it drops the editor first, then the
// processor.
class MasterEditorTest : public EditorFixture
{};

juce::MemoryBlock embeddedTrack()
{
    return DemoTrack::wavFile();
}

// The result of the load is not checked: a file that can't be read leaves the block empty, and the
// comparison with the track then fails.
juce::MemoryBlock contents(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}
} // namespace

TEST_F(MasterEditorTest, AFirstStartMakesTheFoldersAndTheTrackAndLaterStartsKeepOrRepairThem)
{
    open();
    for (const auto* sub :
         {"", "data", "data/tests", "cal", "sounds", "state", "playlists", "data/manual", "data/demo_audio"})
        EXPECT_TRUE(product().getChildFile(sub).isDirectory()) << sub;
    const auto track = PathConstants::getDemoAudioDirectory().getChildFile(MasterEditor::demoTrackName);
    ASSERT_TRUE(track.existsAsFile());
    EXPECT_EQ(contents(track), embeddedTrack());
    EXPECT_TRUE(PathConstants::getDemoAudioDirectory().findChildFiles(juce::File::findFiles, false, "*").size() == 1)
        << "no temporary file is left beside it";

    // The user manual's page of every language lies where the manual dialog looks for it.
    for (const auto* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        // The path comes from the same lookup by language that the program offers, so a page
        // written under another name or in another folder fails here.
        const auto page = PathConstants::getManualFileForLanguage(language);
        EXPECT_TRUE(page.isAChildOf(product())) << language;
        EXPECT_TRUE(page.loadFileAsString().contains("<html")) << language;
    }

    // A second start leaves the track alone.
    const juce::Time old(2020, 1, 1, 0, 0);
    // The file is dated back to 2020 because its contents can't show a rewrite with the same
    // bytes. If the next start wrote it again, its time would jump to the present.
    ASSERT_TRUE(track.setLastModificationTime(old));
    open();
    EXPECT_EQ(track.getLastModificationTime(), old);

    // A track cut short by an earlier write is written again.
    ASSERT_TRUE(track.replaceWithData(DemoTrack::wavFile().getData(), 1000));
    // Only the first 1000 bytes are left under the right name, so a start that merely asked
    // whether the file exists would keep the broken track.
    open();
    EXPECT_EQ(contents(track), embeddedTrack());
}

// The folders the program walks, each holding two links to itself and the profile library a link
// to a large folder of profiles: the processor and its editor walk none of them on the message
// thread, and every walk beside it ends.
TEST_F(MasterEditorTest, TheProcessorAndItsEditorWalkNoFolderOnTheMessageThread)
{
    // The loops and the large folder must be in place before proc(), because the walks under test
    // can start as soon as the processor is built.
    const auto shared = PathConstants::getSharedDirectory();
    const auto library = shared.getChildFile("lib/profile");
    const juce::File folders[] = {library.getChildFile("User"),          library.getChildFile("User/default"),
                                  library.getChildFile("Server/synced"), shared.getChildFile("preset"),
                                  product().getChildFile("sounds"),      product().getChildFile("music"),
                                  product().getChildFile("data/tests")};
    // A link to "." makes the folder contain itself, so loop1/loop2/loop1 and so on is a valid
    // path. With two such links the number of paths doubles at each level, and a walk that
    // followed them blindly would not finish in any useful time.
    for (const auto& folder : folders)
    {
        ASSERT_TRUE(folder.createDirectory());
        for (const auto* name : {"loop1", "loop2"})
            ASSERT_EQ(::symlink(".", folder.getChildFile(name).getFullPathName().toRawUTF8()), 0);
    }
    // The 2000 profiles lie outside the library and are reached through the link made below, so
    // following that link costs real time.
    const auto many = home.home.getChildFile("many");
    ASSERT_TRUE(many.createDirectory());
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(many.getChildFile("p" + juce::String(i) + ".csv").replaceWithText("f,r,l\n"));
    ASSERT_EQ(
        ::symlink(many.getFullPathName().toRawUTF8(), library.getChildFile("User/many").getFullPathName().toRawUTF8()),
        0);

    // The count is shared by the whole process and may already be above zero from earlier tests,
    // so the difference is what matters. It is read before proc() so that the processor's
    // construction is covered as well as the editor's.
    const int before = FolderWalk::walksOnMessageThread();
    proc();
    open();
    pumpFor(1000); // the delayed start-up steps
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), before);
    // Waits up to 20 seconds for the detached threads. A walk caught in one of the loops would
    // still be running then and fail the test.
    EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
    // Lets messages posted by the finished threads arrive while the editor and the processor still
    // exist.
    pumpFor(50);
}

TEST_F(MasterEditorTest, TheThemeFileAndTheSeedsOfALaterEditorStay)
{
    const auto themeFile = ColorPanel::getThemeFile();
    // The folder may not exist yet, and the file must be there before open() to show that the
    // first start keeps it.
    themeFile.getParentDirectory().createDirectory();
    ASSERT_TRUE(themeFile.replaceWithText("{\"userSlots\": []}"));
    open();
    EXPECT_TRUE(themeFile.existsAsFile()) << "the user's colour slots stay";

    // The theme manager is one object for the whole process, which is why a later editor could
    // wipe colours chosen in an earlier one. Orange serves as the mark that would be lost.
    auto& theme = Theme::ThemeManager::getInstance();
    auto seeds = theme.getSeeds();
    seeds.accentPrimary = juce::Colours::orange;
    theme.setSeeds(seeds);
    open();
    EXPECT_EQ(theme.getSeeds().accentPrimary, juce::Colours::orange) << "only the process's first editor resets";
    EXPECT_TRUE(themeFile.existsAsFile());
    // The manager outlives this test, so default seeds are put back for the tests that follow.
    theme.setSeeds({});
}

TEST_F(MasterEditorTest, AStoredPhoneModeStartsPhoneSizedThenTheModeFollowsTheOnboardingView)
{
    // The mode must be stored before open(), as the first size is chosen while the editor is
    // built.
    setEditorMode(1.0f);
    auto& e = open();
    EXPECT_EQ(e.getWidth(), 390);
    EXPECT_EQ(e.getHeight(), 844);
    // The window has already taken the phone default of 390 x 844 from the stored mode, and by now
    // the parameter has been set back to 0. The size alone therefore says nothing about the
    // current mode.
    EXPECT_EQ(juce::roundToInt(proc().getMainTree().getRawParameterValue("editor_mode")->load()), 0);
    EXPECT_FALSE(e.isCompactMode());
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    ASSERT_NE(e.getOnboardingView(), nullptr);
    EXPECT_EQ(e.getOnboardingView()->getBounds(), e.getLocalBounds());
    ASSERT_NE(e.getLandingOverlay(), nullptr);
    EXPECT_FALSE(e.getLandingOverlay()->isVisible()) << "the landing page starts hidden";
}

TEST_F(MasterEditorTest, AStoredSizeIsUsedOnlyWhenTheOnboardingRuleAllowsIt)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // A rejected size is replaced as a whole by the default 960 x 840, not trimmed to fit. 2000 x
    // 600 has the aspect 3.33, above 2.4, and its acceptable height of 600 is not kept.
    for (const auto& c : {Case{1200, 900, 1200, 900}, Case{2000, 600, 960, 840}, Case{700, 900, 960, 840}})
    {
        // The editor refers to its processor, so it goes first. The new processor starts with a
        // fresh state, without the sizes of the previous case.
        editor.reset();
        processor.reset();
        // A ValueTree is a handle to shared data, so this copy writes into the processor's own
        // state. It has to happen before open(), which reads the size.
        auto state = proc().getMainTree().state;
        state.setProperty("ui_editor_onboarding_w", c.width, nullptr);
        state.setProperty("ui_editor_onboarding_h", c.height, nullptr);
        auto& e = open();
        EXPECT_EQ(e.getWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(e.getHeight(), c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST_F(MasterEditorTest, TheUserAreaLimitsTheWindowAndAStoredSizeIsClampedToIt)
{
    auto& e = open();
    // Replaces the real display with a fixed area, so the numbers don't depend on the machine.
    // Setting the provider changes nothing by itself; the limits are worked out again by the call
    // after it.
    e.userAreaProvider = [] { return std::optional<juce::Rectangle<int>>(juce::Rectangle<int>(0, 0, 1280, 800)); };
    e.applyResizeLimits();
    ASSERT_NE(e.getConstrainer(), nullptr);
    EXPECT_EQ(e.getConstrainer()->getMaximumWidth(), 1240);
    EXPECT_EQ(e.getConstrainer()->getMaximumHeight(), 760);
    EXPECT_EQ(e.getConstrainer()->getMinimumWidth(), 760);
    EXPECT_EQ(e.getConstrainer()->getMinimumHeight(), 560);

    auto state = proc().getMainTree().state;
    state.setProperty("ui_editor_onboarding_w", 1600, nullptr);
    state.setProperty("ui_editor_onboarding_h", 1000, nullptr);
    // 1600 x 1000 is a usable stored size, with the aspect 1.6, so it takes precedence over the
    // 960 x 840 passed in and is then clamped to the limits of 1240 x 760.
    e.applySizeForView(View::Onboarding, 960, 840, false);
    EXPECT_EQ(e.getBounds().getWidth(), 1240);
    EXPECT_EQ(e.getBounds().getHeight(), 760);
}

TEST_F(MasterEditorTest, ABurstOfResizesIsStoredOnceAndNothingInThePhoneLayout)
{
    auto& e = open();
    // Lets a store still pending from the opening run out before the counter is attached, or it
    // would be counted with the burst.
    pumpFor(400);
    int writes = 0;
    // Counts the writes of the width, which stand for the whole size. A ValueTree reports a
    // property only when its value changes, so storing the same width twice would count once; the
    // three widths below differ for that reason.
    struct Counter : juce::ValueTree::Listener
    {
        int& count;
        explicit Counter(int& c) : count(c) {}
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& id) override
        {
            count += id.toString() == "ui_editor_onboarding_w" ? 1 : 0;
        }
    } counter(writes);
    // Listeners belong to this handle rather than to the shared data, so the variable must live
    // for as long as the counting goes on.
    auto state = proc().getMainTree().state;
    state.addListener(&counter);
    // The three sizes follow without a pump between them, so the delayed store can't run until the
    // last, 1020 x 820, is in place.
    e.setSize(1000, 800);
    e.setSize(1010, 810);
    e.setSize(1020, 820);
    pumpFor(400);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored("ui_editor_onboarding_w"), 1020);
    EXPECT_EQ(stored("ui_editor_onboarding_h"), 820);

    // The phone layout of the onboarding and hearing-test views stores no size.
    setEditorMode(1.0f);
    ASSERT_TRUE(e.isCompactMode());
    e.setSize(400, 844);
    pumpFor(400);
    // The resize has already had its time to be stored; this direct call shows that the phone
    // layout is refused there too, not just in the delayed path.
    e.persistCurrentViewSize();
    EXPECT_EQ(stored("ui_editor_onboarding_w"), 1020);
    EXPECT_EQ(writes, 1);
    // The counter lives on this function's stack, so it must not stay registered.
    state.removeListener(&counter);
}

TEST_F(MasterEditorTest, OnlyThePlugInEditorNeverGrowsWhenItSwitchesViews)
{
    for (const bool plugin : {false, true})
    {
        SCOPED_TRACE(plugin ? "plug-in" : "standalone");
        editor.reset();
        processor.reset();
        const auto type =
            plugin ? juce::AudioProcessor::wrapperType_VST3 : juce::AudioProcessor::wrapperType_Standalone;
        // JUCE keeps the wrapper type in two places, one for the host query and one picked up by
        // the next processor to be constructed. Both must be set before proc(), because the
        // processor fixes its type in its constructor.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        juce::AudioProcessor::setTypeOfNextNewPlugin(type);
        proc();
        // Both stay in force until changed, so they are reset at once. Otherwise processors built
        // by later tests would take themselves for a plug-in or a standalone program.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

        auto& e = open();
        // The two settings are already back to undefined here, so the answer has to rest on what
        // the processor kept from its construction.
        EXPECT_EQ(e.keepsWithinCurrentSize(), plugin);
        e.setSize(800, 600);
        e.performViewSwitch(View::Blackout);
        // A stored onboarding size larger than the window: the standalone window takes it.
        auto state = proc().getMainTree().state;
        // Written after the switch away, so that a store of 800 x 600 on leaving the view could
        // not replace them. On the return the plug-in stays at 800 x 600, while the standalone
        // window grows to 1200 x 900.
        state.setProperty("ui_editor_onboarding_w", 1200, nullptr);
        state.setProperty("ui_editor_onboarding_h", 900, nullptr);
        e.performViewSwitch(View::Onboarding);
        EXPECT_EQ(e.getWidth(), plugin ? 800 : 1200);
        EXPECT_EQ(e.getHeight(), plugin ? 600 : 900);
    }
}

TEST_F(MasterEditorTest, SwitchingToTheShownViewChangesNothing)
{
    auto& e = open();
    auto* onboarding = e.getOnboardingView();
    // Empties the walkthrough list as a mark: a switch that ran its usual steps would refresh it.
    // The unusual size of 1000 x 800 serves the same end for the sizing step.
    e.getSpeechPanel()->setDemoEntries({});
    e.setSize(1000, 800);
    e.performViewSwitch(View::Onboarding);
    EXPECT_EQ(e.getOnboardingView(), onboarding);
    EXPECT_TRUE(e.getSpeechPanel()->getWalkthroughEntries().empty()) << "no walkthrough refresh";
    EXPECT_EQ(e.getWidth(), 1000) << "no size applied";
    EXPECT_EQ(e.getLoadingPlaceholder(), nullptr);
}

TEST_F(MasterEditorTest, MainAndSimpleLandOnTheOnboardingViewAndLeavingAViewDropsItsTargets)
{
    auto& e = open();
    auto& registry = *e.getTargetRegistry();
    const auto activeView = [&registry] { return registry.getValue("state.activeView").toString(); };
    EXPECT_EQ(activeView(), "Onboarding");
    ASSERT_NE(proc().getTessalyProcessor(), nullptr);

    // Plants a target under a chosen prefix, since removal goes by the part of the id before the
    // first dot. The probes belong to no real component, so nothing registers them again after
    // they are dropped.
    const auto plant = [&registry](const char* id) {
        registry.registerStateTarget(id, [] { return juce::var(1); }, {});
    };
    plant("onboarding.probe");
    plant("tessaly.probe");
    plant("button.probe");
    // Set by hand so that the switch has something to clear.
    proc().onboardingPlayerActive = true;
    e.performViewSwitch(View::Tessaly);
    EXPECT_EQ(e.getActiveView(), View::Tessaly);
    EXPECT_EQ(activeView(), "Tessaly");
    ASSERT_NE(e.getTessalyEditor(), nullptr);
    EXPECT_TRUE(e.getTessalyEditor()->isVisible());
    EXPECT_FALSE(e.getOnboardingView()->isVisible());
    EXPECT_TRUE(proc().hearingTestActive.load());
    EXPECT_FALSE(proc().onboardingPlayerActive.load());
    EXPECT_FALSE(registry.hasTarget("onboarding.probe"));
    // The tessaly family is cleared on leaving onboarding as well, even though the view being
    // entered is the one that uses it. Targets of that family must therefore be registered after
    // the removal, not before.
    EXPECT_FALSE(registry.hasTarget("tessaly.probe"));
    EXPECT_TRUE(registry.hasTarget("button.probe")) << "only the left view's families go";
    EXPECT_TRUE(registry.hasTarget("state.activeView"));

    // Main and Simple are requests without a view of their own: the active view and the published
    // state both read Onboarding afterwards. The hearing-test editor is entered again in between,
    // so the second request is a real switch too.
    for (const auto request : {View::Main, View::Simple})
    {
        e.performViewSwitch(View::Tessaly);
        e.performViewSwitch(request);
        EXPECT_EQ(e.getActiveView(), View::Onboarding);
        EXPECT_EQ(activeView(), "Onboarding");
        EXPECT_TRUE(e.getOnboardingView()->isVisible());
        EXPECT_FALSE(e.getTessalyEditor()->isVisible()) << "hidden, kept for the next visit";
        EXPECT_FALSE(proc().hearingTestActive.load());
    }
    // The hearing-test view's way back goes to the return view, which lands on onboarding.
    e.performViewSwitch(View::Tessaly);
    auto* tessaly = e.getTessalyEditor();
    ASSERT_TRUE(tessaly->onOpenPlugin);
    tessaly->onOpenPlugin();
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    // The same pointer as before the return: the editor was hidden and not rebuilt, so whatever it
    // holds survives the trip.
    EXPECT_EQ(e.getTessalyEditor(), tessaly);
}

TEST_F(MasterEditorTest, TheHearingTestViewRegistersItsTargetsOnTheSwitchAndOnceMoreSoonAfter)
{
    auto& e = open();
    e.setSize(960, 840);
    auto& registry = *e.getTargetRegistry();
    ASSERT_NE(proc().getTessalyProcessor(), nullptr);

    e.performViewSwitch(View::Tessaly);
    auto* tessaly = e.getTessalyEditor();
    ASSERT_NE(tessaly, nullptr);
    EXPECT_EQ(tessaly->demoTargetRegistry, &registry);
    EXPECT_EQ(registry.getComponent("tessaly.editor"), tessaly);
    EXPECT_EQ(registry.getBounds("tessaly.editor", &e), e.getLocalBounds());
    // The navigation panel's bounds are relative to the hearing-test editor, while the registry is
    // asked for bounds relative to the top-level one, hence the conversion.
    EXPECT_EQ(registry.getBounds("tessaly.topNav", &e), e.getLocalArea(tessaly, tessaly->topNavigation->getBounds()));
    EXPECT_EQ(registry.getValue("tessaly.state.testViewState"), juce::var(1));

    // What the editor shows changes before the repeat: the repeat registers it.
    tessaly->applyDemoRoute("setup");
    EXPECT_FALSE(registry.hasTarget("tessaly.combinedFlow"));
    pumpFor(MasterEditor::tessalyTargetRepeatMs / 2);
    EXPECT_FALSE(registry.hasTarget("tessaly.combinedFlow")) << "not before the repeat";
    ASSERT_TRUE(pumpUntil([&registry] { return registry.hasTarget("tessaly.combinedFlow"); }, 2000));
    EXPECT_EQ(registry.getBounds("tessaly.combinedFlow", &e), e.getLocalArea(tessaly, tessaly->flowPanel->getBounds()));

    // A view left before the repeat registers nothing more.
    tessaly->applyDemoRoute("home");
    // The second visit ends before any message is pumped, so its repeat is still pending when the
    // view is left. Waiting twice the delay proves that this repeat finds the view gone and does
    // not bring the targets back.
    e.performViewSwitch(View::Onboarding);
    e.performViewSwitch(View::Tessaly);
    e.performViewSwitch(View::Onboarding);
    EXPECT_FALSE(registry.hasTarget("tessaly.editor"));
    pumpFor(MasterEditor::tessalyTargetRepeatMs * 2);
    EXPECT_FALSE(registry.hasTarget("tessaly.editor"));
}

TEST_F(MasterEditorTest, TheBlackoutRoundTripRebuildsTheOnboardingViewBehindThePlaceholder)
{
    auto& e = open();
    // Visits the hearing test first so that both views exist, and the blackout can be seen to drop
    // both. This differs from a switch between the two, where the one left is just hidden.
    e.performViewSwitch(View::Tessaly);
    e.performViewSwitch(View::Blackout);
    EXPECT_EQ(e.getActiveView(), View::Blackout);
    EXPECT_EQ(e.getOnboardingView(), nullptr);
    EXPECT_EQ(e.getTessalyEditor(), nullptr);
    ASSERT_NE(e.getBlackoutOverlay(), nullptr);
    EXPECT_EQ(e.getBlackoutOverlay()->getBounds(), e.getLocalBounds());
    // The blackout view is published as "Main", unlike the active view, so the registry value
    // can't be used to recognise it.
    EXPECT_EQ(e.getTargetRegistry()->getValue("state.activeView").toString(), "Main");
    EXPECT_FALSE(proc().hearingTestActive.load());

    // The wake button goes back; the onboarding view is built one message later.
    e.getBlackoutOverlay()->wakeButton.onClick();
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    EXPECT_EQ(e.getBlackoutOverlay(), nullptr);
    EXPECT_EQ(e.getOnboardingView(), nullptr);
    ASSERT_NE(e.getLoadingPlaceholder(), nullptr);
    EXPECT_TRUE(e.getLoadingPlaceholder()->isVisible());
    EXPECT_TRUE(e.getLoadingPlaceholder()->isSpinning());
    EXPECT_EQ(e.getLoadingPlaceholder()->getBounds(), e.getLocalBounds());
    // A second request meanwhile builds nothing more.
    e.performViewSwitch(View::Main);
    // The build waits for the message loop, so nothing appears without pumping. Afterwards the
    // placeholder is hidden rather than destroyed, and the new view's targets are registered.
    ASSERT_TRUE(pumpUntil([&e] { return e.getOnboardingView() != nullptr; }));
    EXPECT_TRUE(e.getOnboardingView()->isVisible());
    EXPECT_EQ(e.getOnboardingView()->getBounds(), e.getLocalBounds());
    EXPECT_FALSE(e.getLoadingPlaceholder()->isVisible());
    EXPECT_TRUE(e.getTargetRegistry()->hasTarget("onboarding.button.startHearingTest"));
}

TEST_F(MasterEditorTest, TheSpinnerTurnsAndWrapsAroundAFullTurn)
{
    OnboardingLoadingPlaceholder placeholder;
    for (int i = 0; i < 42; ++i)
        placeholder.advance();
    // A step is 0.15 radians. 41 steps give 6.15, still under a full turn of about 6.283; the 42nd
    // gives 6.3 and wraps to about 0.017. The full turn is subtracted and the rest kept, as a
    // reset to zero would make the spinner jerk. The tolerance covers the float sums.
    EXPECT_NEAR(placeholder.getAngle(), 42 * 0.15f - juce::MathConstants<float>::twoPi, 1.0e-4);
    // 400 more steps are 60 radians, over nine turns, so the wrap is checked many times and not
    // just at the first.
    for (int i = 0; i < 400; ++i)
    {
        placeholder.advance();
        ASSERT_LE(placeholder.getAngle(), juce::MathConstants<float>::twoPi);
    }
}

TEST_F(MasterEditorTest, RequestsFromAnotherThreadSwitchOnTheMessageThread)
{
    auto& e = open();
    // The thread is joined before anything is pumped, so the three requests are all waiting when
    // the view is checked. They are then carried out in the order they were made, and the last,
    // the hearing test, decides the final view.
    std::thread other([&e] {
        e.switchToBlackout();
        e.switchToReturnView();
        e.switchToTessaly();
    });
    other.join();
    EXPECT_EQ(e.getActiveView(), View::Onboarding) << "nothing switched off the message thread";
    ASSERT_TRUE(pumpUntil([&e] { return e.getActiveView() == View::Tessaly; }));
    ASSERT_NE(e.getTessalyEditor(), nullptr);

    // A request posted by an editor that is gone by the time it arrives does nothing.
    std::thread late([&e] { e.switchToBlackout(); });
    late.join();
    editor.reset();
    pumpFor(50);
}

TEST_F(MasterEditorTest, TheStartPageLeadsIntoTheHearingTestAndTheBlackoutView)
{
    auto& e = open();
    // With no factory installed, the onboarding view is the built-in start page, and the cast
    // gives access to its buttons.
    auto* start = dynamic_cast<OnboardingStartView*>(e.getOnboardingView());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->hearingTestButton.getButtonText(),
              LocaleManager::getInstance().getString("onboarding_start_hearing_test"));
    start->hearingTestButton.onClick();
    EXPECT_EQ(e.getActiveView(), View::Tessaly);
    // Main returns to the onboarding view that was merely hidden, so the pointer still holds. The
    // blackout below gives that view up, so the pointer must not be used after it.
    e.performViewSwitch(View::Main);
    start->blackoutButton.onClick();
    EXPECT_EQ(e.getActiveView(), View::Blackout);
}

TEST_F(MasterEditorTest, TheNowPlayingBarsBlackoutButtonReachesTheEditorThatHoldsIt)
{
    auto& e = open();
    // The bar is given no pointer to the editor. It has to find it through the component it is
    // placed in, so it must be added before the click.
    NowPlayingDisplay bar(nullptr);
    e.addAndMakeVisible(bar);
    bar.setBounds(0, 0, 400, 600);
    bar.getBlackoutButton().triggerClick();
    // triggerClick posts the click instead of running the handler at once, so the switch is seen
    // only after pumping.
    ASSERT_TRUE(pumpUntil([&e] { return e.getActiveView() == View::Blackout; }));
    e.removeChildComponent(&bar);
}

TEST_F(MasterEditorTest, AnInstalledOnboardingFactoryBuildsTheOnboardingView)
{
    // Counts the two calls the editor makes on its onboarding view, so the test needs no real
    // hearing-test home.
    struct Probe : OnboardingView
    {
        int homes = 0, leaves = 0;
        void showHearingTestHome() override { ++homes; }
        void leaveHearingTestHomeMode() override { ++leaves; }
    };
    Probe* made = nullptr;
    // Must be installed before open(), which builds the view. The editor owns the result; the raw
    // pointer only watches it.
    OnboardingView::setFactory([&made](ONYRLimiterAudioProcessor&) {
        auto view = std::make_unique<Probe>();
        made = view.get();
        return std::unique_ptr<OnboardingView>(std::move(view));
    });
    auto& e = open();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(e.getOnboardingView(), made);
    // The hearing-test home is opened in place, without a view change.
    e.switchToOnboardingHearingTestHome();
    EXPECT_EQ(made->homes, 1);
    // Coming back from the hearing test through switchToOnboarding must end the home mode opened
    // above. The count is exactly one over the whole test, so the way out does not call it as
    // well.
    e.performViewSwitch(View::Tessaly);
    e.switchToOnboarding();
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    EXPECT_EQ(made->leaves, 1);
    // The factory holds a reference to a local variable and would outlive it, so it is taken out
    // again before the test ends.
    OnboardingView::setFactory({});
}

TEST_F(MasterEditorTest, ADialogStaysWholeAndCentredWhileTheEditorIsResizedToItsLimits)
{
    auto& e = open();
    e.setSize(960, 840);
    pumpFor(200);
    auto* limits = e.getConstrainer();
    ASSERT_NE(limits, nullptr);

    // The editor's own confirm (a walkthrough's deletion), the error dialogs the editor and its
    // sign-in show on it, and an input dialog over it.
    e.deleteTutorialEntry(0, "walkthrough");
    ASSERT_NE(e.getConfirmDialog(), nullptr);
    const auto error = TYCustomErrorDialog::show(&e, "Error", "The test sound could not be loaded.", {}, 500, 300);
    const auto signInError = CustomErrorDialog::show(&e, "Sign-in", "The service cannot be reached.", {});
    const auto rename = CustomInputDialog::show(&e, "Rename", "A new name", "Profile", {}, "Save", "Cancel", "Name");
    // The four dialogs are of different types and share only the component base, which is enough
    // to place and measure them. They are all open at once, and the one being checked is brought
    // to the front.
    for (juce::Component* dialog :
         {static_cast<juce::Component*>(e.getConfirmDialog()), static_cast<juce::Component*>(error.get()),
          static_cast<juce::Component*>(signInError.get()), static_cast<juce::Component*>(rename.get())})
    {
        ASSERT_NE(dialog, nullptr);
        dialog->toFront(false);
        // Both extremes, then the least width with the greatest height, then back to the start.
        // The last step catches a dialog that shrank with the editor and didn't recover its place.
        const juce::Point<int> sizes[] = {{limits->getMinimumWidth(), limits->getMinimumHeight()},
                                          {limits->getMaximumWidth(), limits->getMaximumHeight()},
                                          {limits->getMinimumWidth(), limits->getMaximumHeight()},
                                          {960, 840}};
        for (const auto size : sizes)
        {
            SCOPED_TRACE(size.toString().toStdString());
            e.setSize(size.x, size.y);
            pumpFor(30);
            const auto bounds = dialog->getBounds();
            // At least 16 pixels must remain between the dialog and every edge of the editor.
            EXPECT_TRUE(e.getLocalBounds().reduced(16).contains(bounds)) << bounds.toString() << " cut";
            // One pixel is allowed for whole-number halves: a dialog 501 wide in an editor 1240
            // wide starts at 369, so its centre reads 619 against 620.
            EXPECT_LE(std::abs(bounds.getCentreX() - e.getWidth() / 2), 1) << bounds.toString();
            EXPECT_LE(std::abs(bounds.getCentreY() - e.getHeight() / 2), 1) << bounds.toString();
        }
    }
}

// The audio settings open modal in a window of their own over the editor; a rate chosen there that
// fails the stimuli must not leave its box beneath, where no click reaches it.
TEST_F(MasterEditorTest, ALoadErrorWhileTheAudioSettingsStandIsToldOnceTheyCloseIfItStillHolds)
{
    auto& e = open();
    e.setSize(960, 840);
    // Gives the editor a window of its own, since the test is about which window stands in front
    // of which.
    e.addToDesktop(0);
    e.setVisible(true);
    auto* tessaly = proc().models().hearingTest();
    ASSERT_NE(tessaly, nullptr);
    const juce::String failed = "Required hearing-test audio could not be loaded.";
    // The order matters. The dialog is null until one has been shown, and hiding it later leaves
    // the pointer set, so the pass that expects no box at all has to come first.
    for (const bool heldAtTheClose : {false, true})
    {
        SCOPED_TRACE(heldAtTheClose ? "the error holds at the close" : "the error went before the close");
        juce::DialogWindow::LaunchOptions options;
        auto* content = new juce::Component();
        content->setSize(300, 200);
        options.content.setOwned(content);
        options.dialogTitle = "Audio Settings";
        // The dialog window deletes itself some time after it is dismissed, so it is held by a
        // pointer that turns null when that happens. The content passes to the window through
        // setOwned.
        juce::Component::SafePointer<juce::DialogWindow> settings(options.launchAsync());
        ASSERT_NE(settings.getComponent(), nullptr);
        pumpFor(50);
        ASSERT_TRUE(settings->isCurrentlyModal());

        tessaly->reportSampleLoadError(failed);
        pumpFor(600);
        EXPECT_EQ(e.getSampleLoadErrorDialog(), nullptr) << "no box beneath the settings' window";

        if (!heldAtTheClose)
        {
            // The message and its composer are guarded by one lock and are cleared together, so a
            // reader can't meet one without the other.
            const juce::ScopedLock lock(tessaly->errorLock);
            tessaly->sampleLoadError.clear(); // a rate chosen back, its stimuli loaded
            tessaly->sampleLoadErrorComposer = {};
        }
        settings->exitModalState(0);
        // Deletes the window now instead of waiting for the modal manager. If it is already gone
        // the pointer is null, and deleting null does nothing.
        delete settings.getComponent();
        pumpFor(600);
        if (heldAtTheClose)
        {
            ASSERT_NE(e.getSampleLoadErrorDialog(), nullptr);
            EXPECT_EQ(e.getSampleLoadErrorDialog()->getMessage(), failed);
            EXPECT_TRUE(e.getSampleLoadErrorDialog()->isVisible());
            e.getSampleLoadErrorDialog()->setVisible(false);
        }
        else
        {
            EXPECT_EQ(e.getSampleLoadErrorDialog(), nullptr) << "nothing is left to tell";
        }
    }
    // A window of the program that is not modal (the user manual) in front of the editor where the
    // box would be: the box waits until it no longer stands there; one beside that place does not
    // hold the box back.
    {
        e.getSampleLoadErrorDialog()->setVisible(false);
        juce::DocumentWindow manual("User Manual", juce::Colours::black, 0);
        // 400 x 300 and placed half of that left of and above the editor's centre, so it covers
        // the middle, where the box would appear.
        manual.setBounds(e.getScreenBounds().getCentreX() - 200, e.getScreenBounds().getCentreY() - 150, 400, 300);
        manual.addToDesktop(0);
        manual.setVisible(true);
        manual.toFront(false);
        pumpFor(50);
        // The pointer to the hidden box from the loop is kept for comparison. A new report is
        // shown in a new box, so a changed pointer means it was told, and an unchanged one means
        // it still waits.
        auto* before = e.getSampleLoadErrorDialog();
        tessaly->reportSampleLoadError(failed);
        pumpFor(600);
        EXPECT_EQ(e.getSampleLoadErrorDialog(), before) << "no box beneath the manual's window";
        // Nothing is reported again here: the editor must have kept the waiting error and noticed
        // by itself that its place is free.
        manual.setTopLeftPosition(e.getScreenBounds().getRight() + 50, 0);
        EXPECT_TRUE(pumpUntil([&] { return e.getSampleLoadErrorDialog() != before; }, 2000))
            << "told once the window no longer stands over its place";
        e.getSampleLoadErrorDialog()->setVisible(false);
        // Taken afresh, since the box just shown is now the old one. The manual is still open, 50
        // pixels to the right of the editor.
        before = e.getSampleLoadErrorDialog();
        tessaly->reportSampleLoadError(failed);
        EXPECT_TRUE(pumpUntil([&] { return e.getSampleLoadErrorDialog() != before; }, 2000))
            << "a window beside the box's place holds nothing back";
        manual.removeFromDesktop();
    }
    // With no window over the editor the box is told at once.
    tessaly->reportSampleLoadError(failed);
    // The pointer is already set from the earlier boxes, so visibility is what shows that this
    // report was told.
    ASSERT_TRUE(pumpUntil(
        [&] { return e.getSampleLoadErrorDialog() != nullptr && e.getSampleLoadErrorDialog()->isVisible(); }, 2000));
    e.removeFromDesktop();
}

TEST_F(MasterEditorTest, AWalkthroughIsDeletedOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The editor in a window on the desktop, signed in; its question answered with the window's keys
    // asks nothing of the service until the keyboard is moved to the confirm.
    TempSession::setToken("test-token");
    const std::string removal = "/api/v1/ai/tutorials/walkthrough/delete/";
    // Gives the removal an answer, so that a deletion sent after the confirm completes normally.
    server.on("POST", removal, HttpReply::json(200, "{}"));
    auto& e = open();
    // A plain component serves as the window and the editor is its child, so keys go in at the
    // window and reach the dialog by way of the keyboard focus, as they do for a user.
    juce::Component desk;
    desk.setSize(960, 840);
    desk.addAndMakeVisible(e);
    e.setBounds(desk.getLocalBounds());
    desk.addToDesktop(0);
    desk.setVisible(true);
    pumpFor(100);
    // The helper gets the window, a way to open the question, a test that nothing has been deleted
    // so far, and the label of the button that declines. The opener asks the question anew
    // whenever it is called, so one attempt doesn't depend on the dialog of another.
    checkOnlyAMoveToTheConfirmDestroys(
        desk,
        [&]() -> juce::Component* {
            e.deleteTutorialEntry(0, "walkthrough");
            return e.getConfirmDialog();
        },
        [&] { return server.requestsTo("POST", removal).empty(); },
        LocaleManager::getInstance().getString("ai_tutorial_delete_confirm_cancel"));
    // The editor belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    desk.removeChildComponent(&e);
    desk.removeFromDesktop();
}
