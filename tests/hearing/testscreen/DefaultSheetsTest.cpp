// The screen with the application's own sheets and overlays: the real audition and restart sheets
// answer into the screen and the processor, and each overlay's targets are registered while it
// shows.

#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/ManualAuditionPanel.h"
#include "hearing/testscreen/RestartDialog.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace screentest;
namespace TargetIds = OnboardingDemoTargetIds::Tessaly::Test;

// Each test gets a fresh screen built with the application's own sheets, not the recording ones,
// so clicks on a sheet's buttons act on the screen, the engine and the processor. SetUp does not
// call start(), so no test here begins with a tone running.
class DefaultSheets : public TestScreenFixture
{
protected:
    void SetUp() override
    {
        localTest();
        makeScreen(HearingTestFlowView::defaultSheets());
    }

    /** The screen's registration as it stands now, in a registry of its own. */
    std::unique_ptr<TargetRegistry> registered()
    {
        // A registration is a snapshot: it holds the targets of what shows at this moment and does
        // not follow later changes. Call this again after opening or closing an overlay.
        auto registry = std::make_unique<TargetRegistry>(nullptr);
        screen->registerDemoTargets(*registry);
        return registry;
    }
};

TEST_F(DefaultSheets, TheRealSheetsAnswerIntoTheScreenAndTheProcessor)
{
    auto& bar = screen->getTransportBar();

    // PLAY on the audition sheet sounds the chosen frequency's first stimulus for the chosen ear.
    auto* audition = dynamic_cast<ManualAuditionPanel*>(screen->getAuditionSheet());
    // The cast gives null for a sheet of another type, so this also proves that the real panel is
    // installed. The sheet exists before it is opened; the toggle below only shows it.
    ASSERT_NE(audition, nullptr);
    bar.setAuditionState(true, juce::sendNotification);
    EXPECT_TRUE(audition->isShown());
    EXPECT_TRUE(audition->isVisible());
    EXPECT_EQ(audition->getBounds(), screen->getLocalBounds());
    const int frequency = audition->getSelectedFrequency();
    ASSERT_GT(frequency, 0);
    const char* ear = audition->getEarToggle().getToggleState() ? "Right" : "Left";
    int fd = 0;
    // Walks the loaded stimuli to the first whose frequency matches and whose display name
    // contains the ear. The count is tested first, so no index beyond the loaded ones is looked
    // up. With no match fd ends at the count, for example 69 of 69, which is no stimulus, and the
    // note comparison below fails.
    while (fd < processor->loadedSampleCount.load()
           && (frequencyOf(fd) != frequency || !processor->sampler.getSampleDisplayName(fd).contains(ear)))
        ++fd;
    // The false suppresses the editor's change message, so the 55 has to reach currentDb through
    // the click on PLAY.
    audition->getTargetDbEditor().setText("55", false);
    // Drops the notes recorded so far, so that the comparison after the click sees only what PLAY
    // sent: one note-on (0x90) whose note number is the stimulus index.
    takeNotes();
    tessaly::test::click(audition->getPlayButton());
    EXPECT_EQ(takeNotes(), (std::vector<std::pair<int, int>>{{0x90, fd}}));
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 55.0f);
    tessaly::test::click(audition->getDismissButton());
    EXPECT_FALSE(audition->isVisible());

    // "Restart current" on the restart sheet takes back the newest result and shows the success page.
    set(Ids::currentFDSampleNum, 5.0f);
    // The engine is told of the new position before currentFrequency is read, because the results
    // made below must carry that position's frequency to count as its own.
    engine().onCurrentFDSampleNumChanged();
    const int hz = integer(Ids::currentFrequency);
    // Both results share frequency and ear and differ only in level, so the level left over tells
    // which was removed: 35 was added last and goes, 31 stays.
    setProperties({{"user_heard_data", juce::var(juce::Array<juce::var>{
                                           object({{"frequency", hz}, {"ear", "right"}, {"heard_db", 31.0}}),
                                           object({{"frequency", hz}, {"ear", "right"}, {"heard_db", 35.0}})})}});
    bar.setSkipPrevState(true, juce::sendNotification);
    auto* restart = dynamic_cast<RestartDialog*>(screen->getRestartSheet());
    ASSERT_NE(restart, nullptr);
    EXPECT_TRUE(restart->isShowing);
    EXPECT_TRUE(restart->isVisible());
    EXPECT_EQ(restart->getContext().initialPage, RestartDialog::Selection);
    EXPECT_EQ(restart->getContext().currentHz, hz);
    EXPECT_EQ(restart->getContext().currentEar, "right");
    EXPECT_TRUE(restart->getContext().hasExistingResult);
    tessaly::test::click(restart->getCurrentButton());
    ASSERT_TRUE(pumpUntil([&] { return restart->isShowingSuccess(); }));
    EXPECT_TRUE(restart->getSuccessMessage().startsWith("Current frequency restart completed."));
    const auto heard = heardData();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(heard[0]["heard_db"]), 31.0);
    // Nothing in this test called start(), so this checks that a restart does not set the test
    // running by itself.
    EXPECT_FALSE(flag(Ids::isTestActive));

    // Its backdrop cancels: the screen lets the sheet go and the position stays.
    bar.setSkipPrevState(true, juce::sendNotification);
    // Fetched again instead of reusing the earlier pointer, since the screen lets a restart sheet
    // go and getRestartSheet() then returns null.
    restart = dynamic_cast<RestartDialog*>(screen->getRestartSheet());
    ASSERT_NE(restart, nullptr);
    tessaly::test::click(restart->getBackdropButton());
    ASSERT_TRUE(pumpUntil([&] { return screen->getRestartSheet() == nullptr; }));
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 5);
    EXPECT_EQ(heardData().size(), 1);
}

TEST_F(DefaultSheets, EachOverlaysTargetsAreRegisteredWhileItShows)
{
    const struct
    {
        const char* route;
        bool routeRegisters; // the success view opens later, by a posted click
        std::vector<const juce::String*> ids;
    } overlays[] = {
        {"breakpoint",
         true,
         {&TargetIds::breakpointModal, &TargetIds::breakpointResumeBtn, &TargetIds::breakpointBackdropTop}},
        {"success",
         false,
         {&TargetIds::successPartOnePanel, &TargetIds::successPartOneResumeBtn, &TargetIds::successPartOneBarkToggle}},
        {"restart",
         true,
         {&TargetIds::restartDialog, &TargetIds::restartCurrentBtn, &TargetIds::restartBackdropDismiss}},
        {"audition",
         true,
         {&TargetIds::manualAuditionPanel, &TargetIds::manualAuditionPlayBtn, &TargetIds::manualAuditionToneType}},
    };
    // This registry is filled once, with no overlay open, and kept for the whole loop. It gains an
    // overlay's targets only if the route adds them while it opens the overlay; registered() shows
    // the screen's own view for comparison.
    TargetRegistry routeRegistry(nullptr);
    screen->registerDemoTargets(routeRegistry);
    for (const auto& overlay : overlays)
    {
        SCOPED_TRACE(overlay.route);
        // Closes the overlay of the round before, so each round starts with its targets absent.
        ASSERT_TRUE(routeRegistry.setValue(TargetIds::demoOverlay, "none"));
        const auto closed = registered();
        for (const auto* id : overlay.ids)
            EXPECT_FALSE(closed->hasTarget(*id)) << *id << " while closed";

        ASSERT_TRUE(routeRegistry.setValue(TargetIds::demoOverlay, juce::String(overlay.route)));
        pumpFor(20); // the success route arrives as a posted click
        const auto shown = registered();
        for (const auto* id : overlay.ids)
        {
            EXPECT_TRUE(shown->hasTarget(*id)) << *id << " while shown";
            // For "success" this expects false: setValue has returned before the view opens, so
            // its targets appear only in a registration made afterwards.
            EXPECT_EQ(routeRegistry.hasTarget(*id), overlay.routeRegisters) << *id << " from the route";
        }
    }
    // The breakpoint's resume target acts on the real overlay.
    ASSERT_TRUE(routeRegistry.setValue(TargetIds::demoOverlay, "breakpoint"));
    ASSERT_TRUE(screen->getBreakpointModal()->isShown());
    const auto shown = registered();
    EXPECT_TRUE(shown->trigger(TargetIds::breakpointResumeBtn));
    EXPECT_TRUE(pumpUntil([&] { return !screen->getBreakpointModal()->isShown(); }));
}

// The audition sheet's drop-downs, reached through the screen's registration, hold any value to
// their items.
TEST_F(DefaultSheets, AuditionDropDownSettersClampToTheirItems)
{
    TargetRegistry registry(nullptr);
    screen->registerDemoTargets(registry);
    // The overlay has to be open first, because the drop-down targets are registered only while it
    // shows. This is another spelling of the route called "audition" in the test above.
    ASSERT_TRUE(registry.setValue(TargetIds::demoOverlay, "Manual_Audition"));
    auto* audition = dynamic_cast<ManualAuditionPanel*>(screen->getAuditionSheet());
    ASSERT_NE(audition, nullptr);
    const int last = audition->getFrequencyDropdown()->getComboBox().getNumItems() - 1;
    // With a single item, last would be 0 and both ends would clamp to the same index, so the
    // frequency cases could not tell them apart.
    ASSERT_GT(last, 0);

    // Each list is pushed past both ends: 7 on a list of four items selects index 3, and -2
    // selects 0. The length of the frequency list is read from the combo box, so its upper case
    // expects last.
    const struct
    {
        const juce::String* id;
        int value, selected;
    } cases[] = {
        {&TargetIds::manualAuditionToneType, 7, 3},        {&TargetIds::manualAuditionToneType, -2, 0},
        {&TargetIds::manualAuditionSpeed, 7, 3},           {&TargetIds::manualAuditionSpeed, -2, 0},
        {&TargetIds::manualAuditionDisplay, 7, 2},         {&TargetIds::manualAuditionDisplay, -2, 0},
        {&TargetIds::manualAuditionCalibrationType, 7, 1}, {&TargetIds::manualAuditionCalibrationType, -2, 0},
        {&TargetIds::manualAuditionFrequency, 999, last},  {&TargetIds::manualAuditionFrequency, -2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << *c.id << " set to " << c.value);
        ASSERT_TRUE(registry.setValue(*c.id, c.value));
        EXPECT_EQ(static_cast<int>(registry.getValue(*c.id)), c.selected);
    }
    // The speed cases ran 7 and then -2, which clamp to 3 and then 0. A -2 here would mean the
    // unclamped number had been written to the setting.
    EXPECT_EQ(integer(Ids::speedSetting), 0) << "the drop-down's handler wrote the last choice";
}
} // namespace
