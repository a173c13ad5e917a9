/*
 * Exercises the editor's Essentials route: opening and closing the home, scheduling the first-open
 * tour, and recording in a flags file that it was seen. Opening schedules a tour step through
 * callAfterDelay. When it runs, that step asks walkthroughHostFinder for a runner, hands it the
 * script and marks the flag only once the runner has started. The fixture replaces both hooks, so
 * a test decides when time passes and whether a host exists. Other tests cover the routes passed
 * through on opening, the prompt bar revealed on completion, and calls from another thread.
 */
#include "processor/ProcessorModels.h"
#include "common/LocaleManager.h"
#include "desktop/EssentialsHomePanel.h"
#include "desktop/EssentialsJourneyFlags.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
using EssRoute = ONYRLimiterAudioProcessorEditorV2::MainRoute;
using EssEditor = ONYRLimiterAudioProcessorEditorV2;

/** The editor on screen, on a real processor in a temporary home, inside a stand-in top-level
    editor whose walkthrough runner is real; delayed calls are collected instead of timed. */
class EssentialsRoute : public ::testing::Test
{
protected:
    EssentialsRoute()
    {
        LocaleManager::getInstance().loadLocale("en");
        // Scripts can demand a view through requiredViews. This target answers "main", so a script
        // that requires "simple" is refused; writes to it are ignored.
        registry.registerStateTarget(
            "state.activeView", [] { return juce::var("main"); }, [](const juce::var&) {});
        // The finder is shared by all editors and not owned by one, so the extra editors built
        // inside tests use it too. It reads hostPresent and runner at the time of the call, which
        // lets a test change them after the editor exists.
        EssEditor::walkthroughHostFinder() = [this](juce::Component&) -> std::optional<EssEditor::WalkthroughHost> {
            if (!hostPresent)
                return std::nullopt;
            EssEditor::WalkthroughHost host;
            host.runner = runner.get();
            host.overlay = &overlay;
            // The callback is kept rather than run, so a test can see whether a tour was really
            // started by checking that one is stored.
            host.setCompletionCallback = [this](std::function<void()> done) { completion = std::move(done); };
            return host;
        };
        editor = std::make_unique<EssEditor>(processor);
        editor->callAfterDelay = [this](int ms, std::function<void()> call) {
            delays.push_back(ms);
            pending.push_back(std::move(call));
        };
        editor->registerDemoTargets(registry);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }
    ~EssentialsRoute() override
    {
        // The shared finder captures this fixture and has to be cleared before the fixture goes.
        // The runner is stopped while the editor's components still exist, and the pump delivers
        // leftover messages while the processor is still alive.
        EssEditor::walkthroughHostFinder() = nullptr;
        runner->stop();
        editor.reset();
        pumpFor(10);
    }
    /** Runs the delayed calls made so far, as the timer would. */
    void elapse()
    {
        // The list is moved out before it is run, so a call that schedules another one does not
        // disturb the loop. The new call waits for the next elapse.
        auto calls = std::move(pending);
        pending.clear();
        for (auto& call : calls)
            call();
    }
    juce::File flagFile() const { return EssentialsJourneyFlags::stateFile(); }
    void writeFlagFile(const juce::String& text)
    {
        flagFile().getParentDirectory().createDirectory();
        flagFile().replaceWithText(text);
    }
    // Parses the file directly instead of going through EssentialsJourneyFlags, so the tests check
    // what was really written.
    juce::var flagsOnDisk() const { return juce::JSON::parse(flagFile().loadFileAsString()); }
    float nav(const char* id) { return processor.getMainTree().getRawParameterValue(id)->load(); }

    // The order matters at destruction: the editor is last and goes first, and the runner goes
    // before the overlay and registry it was built with.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    DemoOverlayManager overlay{&registry};
    std::unique_ptr<DemoScriptRunner> runner = std::make_unique<DemoScriptRunner>(registry, overlay);
    bool hostPresent = true;
    std::function<void()> completion;
    std::vector<int> delays;
    std::vector<std::function<void()>> pending;
    std::unique_ptr<EssEditor> editor;
};
} // namespace

TEST_F(EssentialsRoute, FirstOpenShowsTheHomeAtOnceAndPlaysTheTourOnceLater)
{
    auto& e = *editor;
    ASSERT_FALSE(flagFile().exists());
    e.setEssentialsPanelVisible(true);
    EXPECT_TRUE(e.essentialsPanelOpen);
    EXPECT_EQ(e.activeMainRoute, EssRoute::Essentials);
    EXPECT_TRUE(e.essentialsPanel->isVisible());
    EXPECT_FALSE(e.waveformContainer->isVisible());
    EXPECT_TRUE(e.navigationPanel->essentialsCard.getToggleState());
    // Opening only schedules the step, once and with 700 ms. Nothing has run yet, as the call sits
    // in pending.
    ASSERT_EQ(delays, std::vector<int>{700});
    EXPECT_FALSE(flagFile().exists()) << "nothing is written before the tour step";

    elapse();
    EXPECT_EQ(runner->getScript().scriptId, "walkthrough_essentials_first_open");
    EXPECT_TRUE(static_cast<bool>(flagsOnDisk()["first_open_tour_seen"]));
    EXPECT_TRUE(flagFile().loadFileAsString().endsWith("\r\n"));
    // Trimming the end removes the final line break, so any newline still found would mean the
    // JSON was spread over several lines.
    EXPECT_EQ(flagFile().loadFileAsString().trimEnd().indexOfChar('\n'), -1) << "one line";
    EXPECT_TRUE(static_cast<bool>(completion)) << "the completion waits in the top-level editor";

    e.setEssentialsPanelVisible(false);
    EXPECT_EQ(e.activeMainRoute, EssRoute::Input);
    e.setEssentialsPanelVisible(true);
    EXPECT_EQ(delays.size(), 1u) << "a second open while the editor lives schedules nothing";
}

TEST_F(EssentialsRoute, ClosingBeforeTheTourStepWritesNothingAndTheNextOpenSchedulesAgain)
{
    editor->setEssentialsPanelVisible(true);
    editor->setEssentialsPanelVisible(false);
    // The step still runs after the close, finds the home closed and clears
    // essentialsTourScheduled. Without that reset the next open would not schedule a second step.
    elapse();
    EXPECT_FALSE(editor->essentialsTourScheduled);
    EXPECT_FALSE(flagFile().exists());
    editor->setEssentialsPanelVisible(true);
    EXPECT_EQ(delays.size(), 2u);

    // Off screen, or with no top-level editor around it, the step gives up the same way.
    hostPresent = false;
    elapse();
    EXPECT_FALSE(editor->essentialsTourScheduled);
    EXPECT_FALSE(flagFile().exists());
}

TEST_F(EssentialsRoute, TheFlagFileDecidesAndKeepsForeignKeys)
{
    struct Case
    {
        const char* content;
        bool plays;
        const char* keptKey;
    };
    // A number 1 counts as set just like true. Content without the flag lets the tour play, and so
    // does an array or broken JSON, which is treated as holding no flags. Valid foreign keys have
    // to survive the write, while the last two cases end up as an object with the one new flag.
    const Case cases[] = {
        {"{\"first_open_tour_seen\": 1}", false, nullptr},
        {"{\"first_open_tour_seen\": true}", false, nullptr},
        {"{\"graduation_nudge_seen\": true, \"advanced_hearing_open_sessions\": 3}", true,
         "advanced_hearing_open_sessions"},
        {"[1, 2, 3]", true, nullptr},
        {"{not json", true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        writeFlagFile(c.content);
        // A new editor for each case, since an editor that has scheduled its tour does not offer
        // it again. Its delayed calls go to a local list, apart from the fixture's.
        auto local = std::make_unique<EssEditor>(processor);
        std::vector<std::function<void()>> calls;
        local->callAfterDelay = [&calls](int, std::function<void()> call) { calls.push_back(std::move(call)); };
        local->registerDemoTargets(registry);
        local->addToDesktop(0);
        local->setVisible(true);
        local->setEssentialsPanelVisible(true);
        ASSERT_EQ(calls.size(), c.plays ? 1u : 0u);
        if (c.plays)
        {
            calls.front()();
            const auto flags = flagsOnDisk();
            ASSERT_NE(flags.getDynamicObject(), nullptr);
            EXPECT_TRUE(static_cast<bool>(flags["first_open_tour_seen"]));
            if (c.keptKey != nullptr)
                EXPECT_EQ(static_cast<int>(flags[c.keptKey]), 3);
            else
                EXPECT_EQ(flags.getDynamicObject()->getProperties().size(), 1);
        }
        // A runner still playing would refuse the next case's tour, as a busy runner keeps its own
        // script.
        runner->stop();
    }
}

TEST_F(EssentialsRoute, TheTourIsMarkedSeenOnlyWhenTheRunnerTookTheScriptAndStarted)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a script that does not parse",
         [this] { editor->essentialsTourScript = [] { return juce::String("{oops"); }; }},
        {"a script the runner refuses",
         [this] { editor->essentialsTourScript = [] { return juce::String("{\"steps\": []}"); }; }},
        {"a script for another view",
         [this] {
             editor->essentialsTourScript = [] {
                 return juce::String(
                     "{\"scriptId\": \"x\", \"requiredViews\": [\"simple\"], \"steps\": [{\"stepId\": \"a\"}]}");
             };
         }},
        {"an empty resource", [this] { editor->essentialsTourScript = [] { return juce::String(); }; }},
        {"a busy runner",
         [this] {
             // The long step keeps this script running while the tour is offered, so the tour has
             // to be turned down.
             ASSERT_TRUE(runner->loadScript(juce::JSON::parse(
                 "{\"scriptId\": \"busy\", \"steps\": [{\"stepId\": \"a\", \"durationMs\": 100000}]}")));
             runner->start();
             ASSERT_TRUE(runner->isRunning());
         }},
        {"no runner", [this] { runner.reset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The one editor serves all cases, so its mark is cleared by hand to make it schedule
        // again. After each failed attempt the mark has to be set: failure leaves the file
        // unwritten but does not make this editor retry.
        editor->essentialsTourScheduled = false;
        editor->setEssentialsPanelVisible(true);
        ASSERT_FALSE(pending.empty());
        elapse();
        EXPECT_FALSE(flagFile().exists()) << "the tour is offered again after the next start";
        EXPECT_FALSE(static_cast<bool>(completion));
        EXPECT_TRUE(editor->essentialsTourScheduled) << "not offered again while this editor lives";
        // The replaced script must not leak into the next case; the last two cases are meant to
        // fail because of the runner alone.
        editor->essentialsTourScript = nullptr;
        if (runner == nullptr)
            runner = std::make_unique<DemoScriptRunner>(registry, overlay);
        runner->stop();
    }
}

TEST_F(EssentialsRoute, OpeningClosesTheModulePanelsAndTheLimiterSlotThroughInput)
{
    auto& e = *editor;
    auto& state = processor.getMainTree().state;
    // The route is written to the state property only when this is on, and the listener below sees
    // nothing but that property.
    e.persistMainRoute = true;
    e.setConvolutionPanelVisible(true);
    e.setCrossfeedPanelVisible(true);
    e.limiterSlotOpen = true;
    e.setActiveMainRoute(EssRoute::Limiter);
    e.limiterSlotPanel->setVisible(true);
    e.navigationPanel->limiterCard.setToggleState(true, juce::dontSendNotification);
    processor.getMainTree().getParameter("nav9_button")->setValueNotifyingHost(1.0f);

    struct RouteLog : juce::ValueTree::Listener
    {
        juce::StringArray seen;
        void valueTreePropertyChanged(juce::ValueTree& t, const juce::Identifier& p) override
        {
            if (p.toString() == "ui_editor_last_main_route")
                seen.add(t.getProperty(p).toString());
        }
    } log;
    // The listener is attached after the preparation, so the log holds only the routes that this
    // one open passes through.
    state.addListener(&log);
    e.setEssentialsPanelVisible(true);
    state.removeListener(&log);

    EXPECT_FALSE(e.limiterSlotOpen);
    EXPECT_FALSE(e.limiterSlotPanel->isVisible());
    EXPECT_FALSE(e.navigationPanel->limiterCard.getToggleState());
    EXPECT_FALSE(e.convolutionPanelOpen);
    EXPECT_FALSE(e.crossfeedPanelOpen);
    EXPECT_FALSE(e.navigationPanel->crossfeedCard.getToggleState());
    EXPECT_EQ(nav("nav2_button"), 0.0f);
    EXPECT_EQ(nav("nav9_button"), 0.0f);
    EXPECT_TRUE(log.seen.contains("input"));
    EXPECT_EQ(log.seen[log.seen.size() - 1], "essentials");
    // indexOf finds the first "input", so it has to occur once, directly before the final
    // "essentials". With a log of "input", "essentials" that is index 0, equal to 2 - 2.
    EXPECT_EQ(log.seen.indexOf("input"), log.seen.size() - 2) << log.seen.joinIntoString(",");
}

TEST_F(EssentialsRoute, WithoutAHomeAnOpenIsAClose)
{
    auto& e = *editor;
    e.setEssentialsPanelVisible(true);
    // The route and the open flag still say Essentials when the home disappears. Asking to open
    // again then has to take the closing path, back to Input, and schedule nothing more.
    e.essentialsPanel.reset();
    e.setEssentialsPanelVisible(true);
    EXPECT_FALSE(e.essentialsPanelOpen);
    EXPECT_EQ(e.activeMainRoute, EssRoute::Input);
    EXPECT_EQ(delays.size(), 1u);
}

TEST_F(EssentialsRoute, TheTourCompletionRevealsThePromptBarWithTheReceiptAndTheUndoState)
{
    struct Case
    {
        const char* ownReceipt;
        const char* processorReceipt;
        int rows, position;
        const char* expectedLine;
        bool undo;
    };
    // The bar's own receipt wins and is shown as it is; otherwise the processor's receipt is used
    // with a bullet in front. Undo needs a position above 0 that is also inside the history: 1 of
    // 3 rows allows it, 0 has nothing before it, and 2 of 2 lies past the last index, 1.
    const Case cases[] = {
        {"", "Bass lifted", 3, 1, "\xe2\x80\xa2 Bass lifted", true},
        {"Own line", "Bass lifted", 3, 0, "Own line", false},
        {"", "", 2, 2, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expectedLine);
        auto local = std::make_unique<EssEditor>(processor);
        auto& bar = *local->essentialsPanel->promptBar;
        bar.receiptText = c.ownReceipt;
        processor.setEssentialsReceipt(c.processorReceipt);
        auto& history = processor.getProductStateHistory();
        history.rows.assign(static_cast<size_t>(c.rows), ProductState::Row{});
        history.currentIndex = c.position;
        local->completeEssentialsTour();
        EXPECT_TRUE(bar.isRevealed());
        EXPECT_TRUE(bar.receiptLabel.isVisible());
        // The expected line may hold a bullet in UTF-8 bytes, so the String is built through
        // CharPointer_UTF8 rather than from a plain char pointer.
        EXPECT_EQ(bar.receiptLabel.getText(), juce::String(juce::CharPointer_UTF8(c.expectedLine)));
        EXPECT_EQ(bar.undoButton->isEnabled(), c.undo);
        // A second completion with a different receipt must leave the text alone, because the bar
        // is already revealed.
        processor.setEssentialsReceipt("Changed later");
        local->completeEssentialsTour();
        EXPECT_EQ(bar.receiptLabel.getText(), juce::String(juce::CharPointer_UTF8(c.expectedLine))) << "revealed once";
    }
    editor->essentialsPanel.reset();
    editor->completeEssentialsTour(); // without a home nothing happens
}

TEST_F(EssentialsRoute, OpeningFromAnotherThreadIsPostedAndDroppedOnceTheEditorIsGone)
{
    // The thread is joined at once, so the call has returned before the check below. The home is
    // still closed because the work was only posted, and it opens once the test pumps messages.
    std::thread([this] { editor->setEssentialsPanelVisible(true); }).join();
    EXPECT_FALSE(editor->essentialsPanelOpen);
    ASSERT_TRUE(pumpUntil([this] { return editor->essentialsPanelOpen; }));
    EXPECT_EQ(editor->activeMainRoute, EssRoute::Essentials);

    // This close is still queued when the editor is destroyed. The pump then delivers it, and the
    // posted call has to notice that its editor is gone; the test passes by getting through this
    // without touching it.
    std::thread([this] { editor->setEssentialsPanelVisible(false); }).join();
    editor.reset();
    pumpFor(30);
}
