/*
 * Checks the performance read-out, as a panel and in its drawer, on a real processor: which status
 * wins, how it reads in each language, colours, layout, resets, and when it measures at all. Most
 * tests write the processor's atomic figures directly, refresh the panel through status() and read
 * its labels back. The fixture's panel takes its time from now, and device dropouts come from
 * callbacks with a made-up clock, so stalls and late callbacks need no waiting. Language, theme
 * colour, animation hold and real-time state live outside the fixture, so a test that changes one
 * puts it back.
 */
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/RealtimeAudioState.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/OptimizationDataPanel.h"
#include "settings/OptimizationPanel.h"
#include "settings/SettingsPreviews.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/AnimationHold.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace tessaly::test;

namespace
{
/** The read-out on a real processor prepared at 44.1 kHz with the load measurement on, fed
    blocks of a tone; its clock is a number the test sets. */
class PerformancePanel : public ::testing::Test
{
protected:
    PerformancePanel()
    {
        LocaleManager::getInstance().loadLocale("en");
        processor.setRateAndBufferSizeDetails(44100.0, 512);
        processor.prepareToPlay(44100.0, 512);
        // Switched on before the blocks run, so that they are processed with the measurement on.
        processor.getMainTree().getParameter("nav4_button")->setValueNotifyingHost(1.0f);
        // These eight blocks stay in the block counter, so later tests start from Blk:8 and not
        // from zero.
        processBlocks(8, 0.25f);
        panel = std::make_unique<OptimizationPanel>(processor.models());
        window.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, 396, 400);
        // Reads now at each call, so a test moves the panel's time by assigning the member.
        panel->millisecondCounter = [this] { return now; };
        panel->heardDropouts = &heard;
        heard.deviceStarting(44100.0, 0);
        // Starts the panel's clock at the last block's own time, so that the age of the audio is
        // zero until a test changes it.
        now = static_cast<uint32_t>(processor.lastBlockMs.load());
    }
    ~PerformancePanel() override
    {
        // The panel reads the processor's figures, so it goes first, while they still exist.
        panel.reset();
        processor.releaseResources();
    }

    // Runs blocks on the calling thread. The same tone goes to both channels and starts at phase
    // zero in each block; 512 samples at 0.05 radians are about four cycles, so the input peak
    // comes very close to level, and 0.25 reads as In:0.250.
    void processBlocks(int count, float level)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < count; ++b)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample(ch, i, level * std::sin(0.05f * static_cast<float>(i)));
            processor.processBlock(buffer, midi);
        }
    }

    /** The device reports more underruns, and a callback comes later than its buffer. */
    void deviceDrops(int moreUnderruns, bool lateCallback = false)
    {
        if (lateCallback)
        {
            // A device with a buffer of two blocks plays a few, then a callback comes four blocks late.
            heard.deviceStarting(44100.0, 1024);
            // One block lasts 512 * 1000 / 44100 = 11.6 ms, and the device buffer of 1024 samples
            // holds 23.2 ms.
            const double blockMs = 512 * 1000.0 / 44100.0;
            for (int i = 0; i < 3; ++i)
                heard.callback(deviceClock += blockMs, 512, deviceUnderruns);
            // The gap is 4 * 11.6 + 60 = 106 ms, far beyond the 23.2 ms the device has in its
            // buffer, so this callback counts as late.
            deviceClock += 4 * blockMs + 60.0;
            heard.callback(deviceClock, 512, deviceUnderruns);
            heard.deviceStarting(44100.0, 0);
        }
        // Underruns are handed over as a running total. This callback passes the old total and the
        // next one the raised total, so that the rise between them is what gets counted;
        // deviceUnderruns therefore keeps growing through a test and is not set back.
        heard.callback(deviceClock, 512, deviceUnderruns);
        deviceUnderruns += moreUnderruns;
        // A step of 10 ms is shorter than a block's 11.6 ms, so this callback adds an underrun
        // without also being late.
        heard.callback(deviceClock += 10.0, 512, deviceUnderruns);
    }
    void deviceRecovers()
    {
        // A reset is only requested here and is carried out by the next callback, so the callback
        // has to follow before the counts read zero.
        heard.requestReset();
        heard.callback(deviceClock += 10.0, 512, deviceUnderruns);
    }

    // Refreshes the labels first, so the caller sees the figures as they are now and need not wait
    // for the timer. Some tests call it for the refresh alone.
    juce::String status()
    {
        panel->updateMetricsDisplay();
        return panel->statusLine.getText();
    }
    juce::Colour colourOf(juce::Label& label) { return label.findColour(juce::Label::textColourId); }
    // Takes the expected status colour through the same two theme steps as the panel, so the
    // comparisons hold whichever theme is in force.
    static juce::Colour shownAs(juce::Colour status)
    {
        return Theme::readableText(OptimizationPanel::getContrastingMetricColour(status));
    }
    static juce::Colour plain() { return Theme::readableText(TemplateConstantsV2::Text::PRIMARY); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component window;
    uint32_t now = 0;
    // Declared before the panel, which keeps a pointer to it, so it outlives the panel.
    HeardDropouts heard;
    double deviceClock = 1.0e6;
    int deviceUnderruns = 0;
    std::unique_ptr<OptimizationPanel> panel;
};
} // namespace

TEST_F(PerformancePanel, StatusLineRulesInOrderOfPrecedence)
{
    using namespace TemplateConstantsV2;
    auto& monitor = processor.glitchMonitor;
    const uint32_t last = static_cast<uint32_t>(processor.lastBlockMs.load());
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        juce::String prefix;
        juce::Colour colour;
    };
    // Each row starts from the healthy state that the loop restores. Both limits are exclusive:
    // 500 ms and 100 blocks still read OK, 501 and 101 do not. With now at last - 5 an unsigned
    // difference would wrap to 4294967291 ms, so a block newer than the reading has to be told
    // apart from a very old one.
    const Case cases[] = {
        {"healthy", [] {}, "OK | Blk:", Status::SUCCESS},
        {"500 ms is no stall", [&] { now = last + 500; }, "OK | Blk:", Status::SUCCESS},
        {"a block after the reading is no stall", [&] { now = last - 5; }, "OK | Blk:", Status::SUCCESS},
        {"501 ms is a stall", [&] { now = last + 501; }, "STALL! No audio for 501ms", Status::DANGER},
        {"100 silent blocks", [&] { processor.silentBlockRun.store(100); }, "OK | Blk:", Status::SUCCESS},
        {"101 silent blocks", [&] { processor.silentBlockRun.store(101); }, "SILENT! 101 blocks, In:", Status::DANGER},
        {"overload alone", [&] { processor.engineOverloaded.store(true); },
         "Audio Status: GLITCH DETECTED | Blk:", Status::DANGER},
        {"overruns", [&] { monitor.overrunCount.store(2); }, "Audio Status: GLITCH DETECTED | Blk:", Status::DANGER},
        {"dropouts", [&] { monitor.dropoutCount.store(1); }, "Audio Status: ISSUES DETECTED | Blk:", Status::WARNING},
        {"spikes", [&] { monitor.clippingCount.store(1); }, "Audio Status: ISSUES DETECTED | Blk:", Status::WARNING},
        // What the listener hears of the device, whatever the processor's own figures say.
        {"a device underrun", [&] { deviceDrops(1); }, "DROPOUT! Output ran dry | Underruns:1 Late:0", Status::DANGER},
        {"a late callback", [&] { deviceDrops(0, true); }, "DROPOUT! Output ran dry | Underruns:0 Late:1",
         Status::DANGER},
        {"a device dropout over a silent run and overruns",
         [&] {
             // The silent run and the overruns would each give a line of their own; the device
             // dropout has to win over both.
             deviceDrops(2);
             processor.silentBlockRun.store(500);
             monitor.overrunCount.store(2);
         },
         "DROPOUT! Output ran dry | Underruns:2 Late:0", Status::DANGER},
        {"a stall over a device dropout",
         [&] {
             // One millisecond past the limit is enough for the stall to replace the dropout line.
             deviceDrops(1);
             now = last + 501;
         },
         "STALL! No audio for 501ms", Status::DANGER},
        {"captured glitch over a stall",
         [&] {
             // The latch outranks even a stall of ten seconds. The block number and input peak
             // come from the stored event and not from the current block, so 7 and 0.5 read as
             // Blk7 and In:0.500.
             processor.silenceEventLatched.store(true);
             processor.silenceEventBlock.store(7);
             processor.silenceEventInputPeak.store(0.5f);
             now = last + 10000;
         },
         "GLITCH Blk7 In:0.500 Out:0.00000 | Now:", Status::DIAGNOSTIC},
        // The listener chose no output (the input alone, or nothing): no block to wait for.
        {"no output chosen is no stall",
         [&] {
             // The last argument says that no output is open, so 3000 ms without a block is
             // expected and reads OK. The loop's reset does not start the device again, so a case
             // added after this one must do that itself if it needs an output.
             heard.deviceStarting(44100.0, 0, false);
             now = last + 3000;
         },
         "OK | Blk:", Status::SUCCESS},
    };
    for (const auto& c : cases)
    {
        // All cases share one processor and one panel, so whatever an earlier case set is put back
        // before the next is arranged.
        now = last;
        processor.silentBlockRun.store(0);
        processor.engineOverloaded.store(false);
        processor.silenceEventLatched.store(false);
        monitor.dropoutCount.store(0);
        monitor.clippingCount.store(0);
        monitor.overrunCount.store(0);
        deviceRecovers();
        c.arrange();
        EXPECT_TRUE(status().startsWith(c.prefix)) << c.name << ": " << panel->statusLine.getText();
        EXPECT_EQ(colourOf(panel->statusLine), shownAs(c.colour)) << c.name;
    }
    processor.silenceEventLatched.store(false);
    now = last;
    const auto line = status();
    EXPECT_TRUE(line.contains(" TSil:")) << line;
    // Cuts out the text between In: and the next space and asks for three characters after the
    // point, as in 0.250, without fixing the value.
    EXPECT_TRUE(line.fromFirstOccurrenceOf(" In:", false, false)
                    .upToFirstOccurrenceOf(" ", false, false)
                    .matchesWildcard("*.???", true))
        << line;
}

TEST_F(PerformancePanel, EveryStatusReadsInEachLanguageWithItsOwnDecimalMarkAndFitsItsLine)
{
    const auto& parameters = processor.models().parameters;
    auto& monitor = processor.glitchMonitor;
    const uint32_t last = static_cast<uint32_t>(processor.lastBlockMs.load());
    // Both peaks are exact binary fractions, so their digits are known whatever the rounding:
    // 0.2500 in the silent line and 0.125 in the healthy one.
    processor.inputPeak.store(0.25f);
    processor.outputPeak.store(0.125f);
    // Long counters make long lines, which puts the fit check further down under strain.
    processor.blockCounter.store(123456);
    processor.silentBlockTotal.store(4321);
    struct State
    {
        const char* name;
        std::function<void()> arrange;
        const char* figure; // a decimal figure it shows, with a point for the decimal mark
    };
    const State states[] = {
        {"captured",
         [&] {
             processor.silenceEventLatched.store(true);
             processor.silenceEventBlock.store(98765);
             processor.silenceEventInputPeak.store(0.5f);
         },
         "0.500"},
        {"stall", [&] { now = last + 123456; }, nullptr},
        {"silent", [&] { processor.silentBlockRun.store(1234); }, "0.2500"},
        {"glitch", [&] { monitor.overrunCount.store(3); }, nullptr},
        {"issues", [&] { monitor.dropoutCount.store(2); }, nullptr},
        {"device dropout", [&] { deviceDrops(1234, true); }, nullptr},
        {"healthy", [] {}, "0.125"},
    };
    // Filled while language 0 runs and compared against for the rest, so English has to come
    // first. In another order the lookup would yield an empty string and the comparison would pass
    // without proving anything.
    std::map<juce::String, juce::String> english;
    for (int language = 0; language < LocaleStrings::numLanguages; ++language)
    {
        const auto code = LocaleManager::languageCodes()[language];
        parameters.setLanguage(language);
        for (const auto& state : states)
            for (const auto size : {juce::Rectangle<int>(396, 400), juce::Rectangle<int>(900, 120)})
            {
                now = last;
                processor.silentBlockRun.store(0);
                processor.silenceEventLatched.store(false);
                monitor.dropoutCount.store(0);
                monitor.overrunCount.store(0);
                deviceRecovers();
                state.arrange();
                // The two sizes take different layouts: 396 wide stacks the figures, 900 wide puts
                // them in a row.
                panel->setBounds(size);
                const auto line = status();
                const auto named = code + " " + state.name + " at " + juce::String(size.getWidth()) + ": " + line;
                // A brace left in the text means that a placeholder was not replaced by its
                // figure.
                EXPECT_FALSE(line.containsAnyOf("{}")) << named;
                if (language == 0)
                    english[state.name] = line;
                else
                    EXPECT_NE(line, english[state.name]) << named;
                if (state.figure != nullptr)
                {
                    // English and jp write a decimal point, the others a comma, so 0.2500 is
                    // looked for as 0,2500 there.
                    const auto mark = code == "en" || code == "jp" ? "." : ",";
                    EXPECT_TRUE(line.contains(juce::String(state.figure).replace(".", mark))) << named;
                }
                // Drawn as the panel draws it: the kit's fit rule never has to cut it.
                juce::StringArray cuts;
                {
                    // The watcher lives for this block alone, so cuts holds what was cut while the
                    // status line was drawn and nothing from other drawing. The snapshot paints at
                    // once, without a window on the desktop.
                    const TextFit::CutWatcher watcher([&cuts](const TextFit::Cut& cut) { cuts.add(cut.text); });
                    (void) panel->statusLine.createComponentSnapshot(panel->statusLine.getLocalBounds());
                }
                EXPECT_TRUE(cuts.isEmpty()) << named;
            }
    }

    // A run of silent blocks is counted in the language's plural forms.
    parameters.setLanguage(LocaleManager::languageCodes().indexOf("ru"));
    // Russian picks the form by the last digits: 101 takes the singular, 102 the form for two to
    // four and 105 the one for many. 111 ends in 1 but belongs to the teens and takes the form for
    // many. All four runs are above 100, so the silent line is the one shown.
    for (const auto& [run, words] : {std::pair<uint64_t, const char*>{101, "101 блок,"},
                                     {102, "102 блока,"},
                                     {105, "105 блоков,"},
                                     {111, "111 блоков,"}})
    {
        processor.silentBlockRun.store(run);
        EXPECT_TRUE(status().contains(juce::String::fromUTF8(words))) << panel->statusLine.getText();
    }
    processor.silentBlockRun.store(0);
    parameters.setLanguage(0);
}

TEST_F(PerformancePanel, TheDemonstrationShowsItsOwnFiguresWhateverTheMachineAndTheTimeItTakes)
{
    // A busy machine that drew it neither overruns a block in it nor shows its own load, and a
    // picture drawn long after the demonstration's last block shows no stall.
    for (const auto& create : {SettingsPreviews::createPerformancePanel, SettingsPreviews::createPerformanceDrawer})
    {
        ONYRLimiterAudioProcessor demo;
        // The view works on demo's models and is declared after it, so it is destroyed before it.
        auto view = create(demo.models());
        view->setSize(420, 520);
        SettingsPreviews::fillPerformanceDemo(*view, demo);
        EXPECT_EQ(demo.glitchMonitor.overrunCount.load(), 0);
        // A real wait, because this panel keeps its own clock and does not read the fixture's now.
        std::this_thread::sleep_for(std::chrono::milliseconds(600)); // more than a stall's 500 ms
        juce::StringArray texts;
        juce::Label* line = nullptr;
        // A std::function, because the lambda calls itself to walk down the tree and needs a name
        // to do so. The panel may be the view itself or lie deeper, as in the drawer. A component
        // is handled before its children, so the panel has refreshed its labels by the time their
        // texts are collected.
        std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
            if (auto* panel = dynamic_cast<OptimizationPanel*>(&c))
            {
                panel->updateMetricsDisplay(); // as its timer does
                line = &panel->statusLine;
            }
            if (auto* label = dynamic_cast<juce::Label*>(&c))
                texts.add(label->getText());
            for (auto* child : c.getChildren())
                collect(*child);
        };
        collect(*view);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(texts.contains("18.4%")) << texts.joinIntoString(" | ");
        EXPECT_TRUE(texts.contains("2.14ms")) << texts.joinIntoString(" | ");
        // The block count and input peak are fixed by the demonstration. The text between Out: and
        // TSil: is left open, as it depends on what the processor makes of the tone.
        const auto status = line->getText();
        EXPECT_TRUE(status.startsWith("OK | Blk:48 In:0.250 Out:") && status.endsWith(" TSil:0")) << status;
    }

    // Without the demonstration, a processor that never processed a block shows a stall of the
    // whole system clock; a still shows none.
    OptimizationPanel unprepared(processor.models());
    processor.lastBlockMs.store(0);
    AnimationHold::holdAll(true);
    unprepared.updateMetricsDisplay();
    // Released before the second refresh. The hold alone kept the stall away, so the same panel
    // with the same figures now reports one.
    AnimationHold::holdAll(false);
    EXPECT_TRUE(unprepared.statusLine.getText().startsWith("OK | Blk:8 In:0.250 Out:"))
        << unprepared.statusLine.getText();
    unprepared.updateMetricsDisplay();
    EXPECT_TRUE(unprepared.statusLine.getText().startsWith("STALL! No audio for ")) << unprepared.statusLine.getText();
}

TEST_F(PerformancePanel, OnScreenItHasItsFiguresMeasuredAndRefreshedAndOffScreenNeither)
{
    // The fixture's own panel sits in a component that is not on the desktop, so it does not count
    // as on screen. That is why nothing is watched before the first step, although nav4_button is
    // on.
    DesktopWindow desktop(500, 500);
    const auto watched = [&] { return processor.isPerformanceWatched(); };
    {
        OptimizationPanel shown(processor.models());
        shown.setBounds(0, 0, 396, 400);
        EXPECT_FALSE(shown.isWatching());
        EXPECT_FALSE(watched());
        EXPECT_FALSE(shown.metricsTimer.isTimerRunning());

        struct Step
        {
            const char* name;
            std::function<void()> act;
            bool onScreen;
        };
        // The steps build on one another and must stay in this order. They cover three ways of
        // leaving the screen, through the parent, through the panel's own visibility and through
        // removal, and each is followed by a return.
        const Step steps[] = {
            {"put in a window on the desktop", [&] { desktop.root.addAndMakeVisible(shown); }, true},
            {"its window hidden", [&] { desktop.root.setVisible(false); }, false},
            {"its window shown again", [&] { desktop.root.setVisible(true); }, true},
            {"the panel hidden in it", [&] { shown.setVisible(false); }, false},
            {"the panel shown again", [&] { shown.setVisible(true); }, true},
            {"taken out of its window", [&] { desktop.root.removeChildComponent(&shown); }, false},
            {"put back", [&] { desktop.root.addAndMakeVisible(shown); }, true},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.name);
            step.act();
            EXPECT_EQ(shown.isWatching(), step.onScreen);
            // The watch flag and the timer have to change together: a watch left on would keep the
            // processor measuring for nobody, and a timer left off would freeze the figures on
            // screen.
            EXPECT_EQ(watched(), step.onScreen) << "the processor measures for a panel on screen only";
            EXPECT_EQ(shown.metricsTimer.isTimerRunning(), step.onScreen);
        }
    }
    // The last step left the panel on screen, so it was destroyed while watching and its
    // destructor had to give up the watch.
    EXPECT_FALSE(watched()) << "a panel that went while on screen still counts itself out";
}

TEST_F(PerformancePanel, WhileTheHearingTestsSoundsPlayItShowsTheirLoadAndNoStall)
{
    // The drawer is closed: only the panel on screen has the figures measured.
    processor.getMainTree().getParameter("nav4_button")->setValueNotifyingHost(0.0f);
    processor.engineBlockMs.store(-1.0); // no block gives it: a block that is timed changes it
    processor.hearingTestActive.store(true);
    DesktopWindow desktop(500, 500);
    OptimizationPanel shown(processor.models());
    shown.setBounds(0, 0, 396, 400);
    desktop.root.addAndMakeVisible(shown);

    // An audio thread plays the test's blocks at about the device's pace.
    std::atomic<bool> stop{false};
    // A pause of 11 ms plus the processing comes near the 11.6 ms a block lasts, so the panel sees
    // blocks arriving about as a device would ask for them.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        while (!stop.load())
        {
            buffer.clear();
            processor.processBlock(buffer, midi);
            std::this_thread::sleep_for(std::chrono::milliseconds(11));
        }
    });
    juce::StringArray statuses;
    for (int i = 0; i < 12; ++i) // more than a stall's 500 ms
    {
        pumpFor(100);
        // Read without calling updateMetricsDisplay(), so the text is what the panel's own timer
        // put there during the pump.
        statuses.add(shown.statusLine.getText());
    }
    stop.store(true);
    // The thread uses the processor, so it has to end before the flag is taken back and before
    // anything here is destroyed.
    audio.join();
    processor.hearingTestActive.store(false);
    for (const auto& line : statuses)
        EXPECT_FALSE(line.startsWith("STALL")) << statuses.joinIntoString("\n");
    // The test's blocks without stimuli take about a microsecond: measured, they may read 0.0.
    EXPECT_GE(processor.engineBlockMs.load(), 0.0);
    // The counter starts at the fixture's 8, so more than 20 asks for at least 13 new blocks. In
    // 1.2 s about 100 are due, which leaves plenty of room for a slow machine.
    EXPECT_GT(processor.blockCounter.load(), 20u);
}

TEST_F(PerformancePanel, FigureColoursLatencyLineAndRateWithoutLatency)
{
    using namespace TemplateConstantsV2;
    struct LoadCase
    {
        double load, peak, average;
        juce::Colour loadColour, peakColour, averageColour;
    };
    // The rows sit on either side of the limits. The load turns to warning at 50 and to danger at
    // 80, both inclusive. Peak and average use exclusive limits: 80.0 and 70.0 are still plain,
    // while 80.1 is danger and 70.1 is warning.
    for (const auto& c :
         {LoadCase{49.9, 80.0, 70.0, shownAs(Status::SUCCESS), plain(), plain()},
          LoadCase{50.0, 80.1, 70.1, shownAs(Status::WARNING), shownAs(Status::DANGER), shownAs(Status::WARNING)},
          LoadCase{80.0, 0.0, 0.0, shownAs(Status::DANGER), plain(), plain()}})
    {
        processor.engineLoadPercent.store(c.load);
        processor.engineLoadPeakPercent.store(c.peak);
        processor.engineLoadAveragePercent.store(c.average);
        panel->updateMetricsDisplay();
        EXPECT_EQ(colourOf(panel->cpuLoadValue), c.loadColour) << c.load;
        EXPECT_EQ(colourOf(panel->peakValue), c.peakColour) << c.peak;
        EXPECT_EQ(colourOf(panel->averageValue), c.averageColour) << c.average;
        EXPECT_EQ(panel->cpuLoadValue.getText(), juce::String(c.load, 1) + "%");
    }

    // 72 samples at 44.1 kHz are 72 * 1000 / 44100 = 1.63 ms. The requested 80 differs from the
    // reported 72, so the line adds the arrow and takes the warning colour; once both are 72 again
    // it drops them.
    processor.reportedLatency.store(72);
    processor.requestedLatency.store(80);
    panel->updateMetricsDisplay();
    const auto latency = panel->latencyValue.getText();
    EXPECT_TRUE(latency.startsWith("1.63ms  72 smp  (")) << latency;
    EXPECT_TRUE(latency.endsWith(") -> 80")) << latency;
    EXPECT_EQ(colourOf(panel->latencyValue), shownAs(Status::WARNING));
    processor.requestedLatency.store(72);
    panel->updateMetricsDisplay();
    EXPECT_FALSE(panel->latencyValue.getText().contains("->"));
    EXPECT_EQ(colourOf(panel->latencyValue), plain());

    // Without a sample rate, samples cannot be turned into milliseconds, so the line shows a dash
    // instead of dividing by zero.
    processor.setRateAndBufferSizeDetails(0.0, 512);
    panel->updateMetricsDisplay();
    EXPECT_EQ(panel->latencyValue.getText(), "-");
}

TEST_F(PerformancePanel, TheDevicesDropoutsCountWithTheProcessorsInRedAndTheGlitchResetClearsThem)
{
    using namespace TemplateConstantsV2;
    // The dropouts figure adds both sources: 2 from the processor, 3 underruns and 1 late callback
    // make 6. The status line names the device's share alone.
    processor.glitchMonitor.dropoutCount.store(2);
    deviceDrops(3);
    deviceDrops(0, true);
    EXPECT_TRUE(status().startsWith("DROPOUT! Output ran dry | Underruns:3 Late:1")) << panel->statusLine.getText();
    EXPECT_EQ(panel->dropoutsValue.getText(), "6");
    EXPECT_EQ(colourOf(panel->dropoutsValue), shownAs(Status::DANGER));

    // The reset next to the dropouts clears both at once (each served by its audio thread later).
    click(panel->resetGlitchButton);
    EXPECT_TRUE(status().startsWith("OK | Blk:")) << panel->statusLine.getText();
    EXPECT_EQ(panel->dropoutsValue.getText(), "0");
    EXPECT_TRUE(heard.isResetPending());
    deviceRecovers();
    // The processor's share is cleared by its next block, just as the device's was by the callback
    // inside deviceRecovers().
    processBlocks(1, 0.25f);
    now = static_cast<uint32_t>(processor.lastBlockMs.load());
    EXPECT_EQ(heard.counts().total(), 0u);
    EXPECT_TRUE(status().startsWith("OK | Blk:")) << panel->statusLine.getText();

    // Without a device it knows of (the plug-in), the panel counts the processor's alone.
    deviceDrops(5);
    // With no device counts to add, the 5 underruns just reported must leave no trace: the figure
    // is the processor's 1.
    panel->heardDropouts = nullptr;
    processor.glitchMonitor.dropoutCount.store(1);
    EXPECT_TRUE(status().startsWith("Audio Status: ISSUES DETECTED")) << panel->statusLine.getText();
    EXPECT_EQ(panel->dropoutsValue.getText(), "1");
    panel->heardDropouts = &heard;
}

TEST_F(PerformancePanel, ResetsClearTheirOwnFiguresAndOnlyTheCpuResetClearsTheCapturedGlitch)
{
    processor.engineLoadPeakPercent.store(95.0);
    processor.silentBlockTotal.store(12);
    processor.silenceEventLatched.store(true);
    processor.glitchMonitor.dropoutCount.store(3);
    processor.glitchMonitor.dropoutDetected.store(true);

    // Two resets with separate scopes: this one covers the dropouts, and the captured glitch stays
    // latched until the CPU reset is served.
    click(panel->resetGlitchButton);
    EXPECT_TRUE(status().startsWith("GLITCH Blk")) << "the glitch reset leaves the captured line";
    EXPECT_EQ(panel->dropoutsValue.getText(), "0") << "a requested reset shows at once";
    // The stored counter and its flag are cleared by this block and not by the click, so they are
    // checked only after it.
    processBlocks(1, 0.25f);
    now = static_cast<uint32_t>(processor.lastBlockMs.load());
    EXPECT_EQ(processor.glitchMonitor.dropoutCount.load(), 0);
    EXPECT_FALSE(processor.glitchMonitor.dropoutDetected.load());

    // The CPU reset is handed to the audio thread, the figures' one writer: the panel shows
    // them cleared at once, and the next block clears them.
    processor.engineOverloaded.store(true);
    click(panel->resetCpuButton);
    EXPECT_TRUE(processor.silenceEventLatched.load()) << "the panel writes none of the audio thread's figures";
    // The stored peak is still 95 while the label already reads 0.0%: until a block serves the
    // request, the panel covers the old figures and does not change them.
    EXPECT_EQ(processor.engineLoadPeakPercent.load(), 95.0);
    EXPECT_TRUE(status().startsWith("OK | Blk:")) << panel->statusLine.getText();
    EXPECT_TRUE(status().endsWith("TSil:0")) << panel->statusLine.getText();
    EXPECT_EQ(panel->peakValue.getText(), "0.0%");
    // now is not moved on this time. The block is at least as new as the panel's reading, which
    // counts as no stall.
    processBlocks(1, 0.25f);
    EXPECT_FALSE(processor.isCpuStatisticsResetPending());
    EXPECT_FALSE(processor.silenceEventLatched.load());
    // The first block after the reset is the only one measured so far, so the highest load and the
    // latest are the same number.
    EXPECT_EQ(processor.engineLoadPeakPercent.load(), processor.engineLoadLatestPercent.load());
    EXPECT_EQ(processor.silentBlockTotal.load(), 0u);
    EXPECT_TRUE(status().startsWith("OK | Blk:")) << panel->statusLine.getText();

    // After the CPU reset the average is the new loads over 100 slots.
    EXPECT_NEAR(processor.engineLoadAveragePercent.load(), processor.engineLoadLatestPercent.load() / 100.0, 1.0e-9);
}

TEST_F(PerformancePanel, ThemeRuleNarrowAndWideLayouts)
{
    using TemplateConstantsV2::Text::PRIMARY;
    // PRIMARY is a shared, writable colour that tells the panel which theme is in force, so it is
    // saved here and put back before the layout checks.
    const auto savedPrimary = PRIMARY;
    const juce::Colour red(0xffff0000);
    PRIMARY = juce::Colour(0xfff0f0f0); // dark theme: light text
    EXPECT_EQ(OptimizationPanel::getContrastingMetricColour(red), red);
    PRIMARY = juce::Colour(0xff202020); // light theme: dark text
    const auto darkened = OptimizationPanel::getContrastingMetricColour(red);
    // On a light theme a bright status colour is brought down to a brightness of 0.38 and then
    // mixed 18% towards the text colour. Red has a brightness of 1.0, so both steps apply.
    const auto expected = juce::Colour::fromHSV(0.0f, 1.0f, 0.38f, 1.0f).interpolatedWith(PRIMARY, 0.18f);
    EXPECT_EQ(darkened, expected);
    const juce::Colour deep = juce::Colour(0x80400000); // brightness 0.25: made opaque and mixed only
    EXPECT_EQ(OptimizationPanel::getContrastingMetricColour(deep),
              deep.withAlpha(1.0f).interpolatedWith(PRIMARY, 0.18f));
    PRIMARY = savedPrimary;

    // 699 is the widest stacked layout and 700 the narrowest that uses a row, so these two calls
    // test the exact switch.
    panel->setBounds(0, 0, 699, 400);
    EXPECT_EQ(panel->cpuLoadCaption.getPosition(), juce::Point<int>(14, 12));
    EXPECT_EQ(panel->latencyCaption.getY(), 142);
    EXPECT_EQ(panel->resetCpuButton.getY(), 168);
    EXPECT_EQ(panel->dropoutsCaption.getY(), 212);
    EXPECT_EQ(panel->resetGlitchButton.getY(), 290);
    EXPECT_EQ(panel->statusLine.getY(), 334);
    panel->setBounds(0, 0, 700, 120);
    EXPECT_EQ(panel->cpuLoadCaption.getBounds(), juce::Rectangle<int>(130, 37, 70, 14));
    // At 700 there is no room for the buffer figure, so its caption is given no width; at 900 it
    // is back.
    EXPECT_EQ(panel->bufferCaption.getWidth(), 0);
    panel->setBounds(0, 0, 900, 120);
    // "Buffer Util" needs more than the fixed 70 at its size: the row is laid out by its words.
    const auto& buffer = panel->bufferCaption;
    EXPECT_GE(buffer.getWidth(), 70);
    EXPECT_LE(buffer.getFont().getStringWidthFloat(buffer.getText()) + buffer.getBorderSize().getLeftAndRight(),
              (float) buffer.getWidth());
    // The status line sits 32 below the top of the row, at 69.
    EXPECT_EQ(panel->statusLine.getY(), 37 + 32);
}

TEST_F(PerformancePanel, WideLayoutKeepsEachResetButtonOffTheFiguresAndWholeInEveryLanguage)
{
    for (int language = 0; language < LocaleStrings::numLanguages; ++language)
    {
        processor.models().parameters.setLanguage(language);
        // Relabels at once, so the setBounds() calls below lay out the new words. Each of those
        // calls changes the width, also from 1200 back to 700, and a component is laid out again
        // only when its size changes.
        panel->localeChanged();
        for (const int width : {700, 900, 1200})
        {
            panel->setBounds(0, 0, width, 120);
            const auto where = LocaleManager::languageCodes()[language] + " at " + juce::String(width);
            // The two buttons are in the list as well, so they are also compared with each other;
            // the loop leaves out the button itself and parts without width, such as the buffer
            // caption at 700.
            std::vector<juce::Component*> parts{
                &panel->cpuLoadCaption, &panel->peakCaption,     &panel->averageCaption,   &panel->blockTimeCaption,
                &panel->bufferCaption,  &panel->latencyCaption,  &panel->latencyValue,     &panel->dropoutsCaption,
                &panel->spikesCaption,  &panel->overrunsCaption, &panel->dropoutsValue,    &panel->spikesValue,
                &panel->overrunsValue,  &panel->resetCpuButton,  &panel->resetGlitchButton};
            for (auto* button : {&panel->resetCpuButton, &panel->resetGlitchButton})
            {
                EXPECT_LE(button->getRight(), width - 10) << where;
                // Measures the caption in bold at the size the button reports. The half pixel
                // added below allows for rounding of the text width.
                const juce::Font font(button->getFontSize(), juce::Font::bold);
                EXPECT_GE(button->getTextRoom() + 0.5f, font.getStringWidthFloat(button->getButtonText()))
                    << where << ": " << button->getButtonText();
                for (auto* other : parts)
                    if (other != button && other->getWidth() > 0)
                    {
                        EXPECT_FALSE(button->getBounds().intersects(other->getBounds()))
                            << where << ": " << button->getButtonText() << " over " << other->getBounds().toString();
                    }
            }
        }
    }
    processor.models().parameters.setLanguage(0);
}

TEST_F(PerformancePanel, DrawerShowsCurrentFiguresAtOnceAndPostsFromOtherThreads)
{
    auto drawer = std::make_unique<OptimizationDataPanel>(processor.models());
    window.addAndMakeVisible(*drawer);
    drawer->setBounds(0, 0, 420, 520);
    // Margins of 12 on the sides and at the bottom: 420 - 2 * 12 = 396 wide, and 58 + 450 + 12 =
    // 520. The close button ends on the same right edge, 378 + 30 = 408.
    EXPECT_EQ(drawer->panel->getBounds(), juce::Rectangle<int>(12, 58, 396, 450));
    EXPECT_EQ(drawer->closeButton->getBounds(), juce::Rectangle<int>(378, 14, 30, 30));
    EXPECT_EQ(drawer->title.getText(), "OPTIMIZATION DATA");

    int closes = 0;
    drawer->onCloseRequested = [&closes] { ++closes; };
    click(*drawer->closeButton);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(drawer->closeButton->getToggleState());

    processor.engineLoadPercent.store(42.0);
    // Called on the message thread, it refreshes before it returns, so the figure is right with no
    // pump in between.
    drawer->prepareToShow();
    EXPECT_EQ(drawer->panel->cpuLoadValue.getText(), "42.0%");

    processor.engineLoadPercent.store(43.0);
    // From another thread the refresh is posted: after the join the label still reads 42.0%, and
    // 43.0% comes with the pump. The drawer is not on the desktop, so its timer is not the one
    // that brings it.
    std::thread([&] { drawer->prepareToShow(); }).join();
    EXPECT_EQ(drawer->panel->cpuLoadValue.getText(), "42.0%");
    pumpFor(20);
    EXPECT_EQ(drawer->panel->cpuLoadValue.getText(), "43.0%");

    TargetRegistry registry(&processor.models().parameters);
    drawer->registerDemoTargets(registry);
    for (const char* id : {"panel.optimizationData", "button.optimizationData.close", "panel.optimization",
                           "button.optimization.resetGlitch", "button.optimization.resetCpu"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
    // The close target acts within the call, hence the count without a pump, while the reset
    // target below posts its click.
    registry.trigger("button.optimizationData.close");
    EXPECT_EQ(closes, 2);
    processor.silenceEventLatched.store(true);
    registry.trigger("button.optimization.resetCpu");
    EXPECT_TRUE(processor.silenceEventLatched.load()) << "the target posts the click";
    // Delivers the posted click. It asks for the reset, and no block has run since, so the request
    // is still pending.
    pumpFor(20);
    EXPECT_TRUE(processor.isCpuStatisticsResetPending()) << "the click asked for the reset";

    // The refresh is posted but not yet run when the drawer is destroyed, so the queued call must
    // find out that its target has gone and do nothing.
    std::thread([&] { drawer->prepareToShow(); }).join();
    drawer.reset();
    pumpFor(20); // the posted call finds the drawer gone
}

TEST_F(PerformancePanel, BlocksProcessedWhileThePanelTicksAndResets)
{
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        int b = 0;
        while (!stop.load())
        {
            buffer.clear();
            // One block in four is left silent and the others hold a steady 0.3 in the left
            // channel alone, so signal and silence keep alternating under the glitch detection.
            // There is no pause between blocks, which makes them overlap the panel's work as often
            // as possible.
            if ((b++ % 4) != 0)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(0, i, 0.3f);
            processor.processBlock(buffer, midi);
        }
    });
    for (int i = 0; i < 50; ++i)
    {
        // Called directly, so the fifty refreshes follow one another without waiting for the
        // timer. Every fifth one is followed by both resets, ten times in all.
        panel->metricsTimer.timerCallback();
        if (i % 5 == 0)
        {
            click(panel->resetCpuButton);
            click(panel->resetGlitchButton);
        }
    }
    stop.store(true);
    audio.join();
    // A reset clicked near the end may still be waiting when the thread stops; this block serves
    // it, so the figures read below are settled.
    processBlocks(1, 0.25f);
    const auto& monitor = processor.glitchMonitor;
    // The count and its flag must agree after any mix of blocks and resets: the flag is set
    // exactly when the count is above zero.
    EXPECT_EQ(monitor.dropoutCount.load() > 0, monitor.dropoutDetected.load());
}

TEST_F(PerformancePanel, ARefusedRealTimeRequestIsSaidInEachLanguageInsideThePanelAndOffTheOtherLines)
{
    const auto& parameters = processor.models().parameters;
    for (const auto state :
         {RealtimeAudioState::State::notAsked, RealtimeAudioState::State::asking, RealtimeAudioState::State::granted})
    {
        // The state is set through a static call and is not part of the processor; the panel takes
        // it up at its next refresh, so status() is called for that alone.
        RealtimeAudioState::set(state);
        status();
        EXPECT_FALSE(panel->realtimeNotice.isVisible()) << "only a refusal is told";
    }

    RealtimeAudioState::set(RealtimeAudioState::State::refused);
    juce::StringArray seen;
    for (int language = 0; language < LocaleStrings::numLanguages; ++language)
    {
        const auto code = LocaleManager::languageCodes()[language];
        parameters.setLanguage(language);
        panel->localeChanged();
        // Two stacked sizes and two row sizes, including the smallest row at 700, since the line
        // has a different place to fit into in each layout.
        for (const auto size : {juce::Rectangle<int>(396, 400), juce::Rectangle<int>(420, 460),
                                juce::Rectangle<int>(900, 120), juce::Rectangle<int>(700, 120)})
        {
            panel->setBounds(size);
            // Refreshed after the resize, so that the line is shown and placed for this size
            // before it is measured.
            status();
            auto& notice = panel->realtimeNotice;
            const auto where = code + " at " + size.toString() + ": " + notice.getText();
            ASSERT_TRUE(notice.isVisible()) << where;
            EXPECT_TRUE(panel->getLocalBounds().contains(notice.getBounds())) << where;
            EXPECT_GT(notice.getHeight(), 0) << where;
            for (auto* other : std::initializer_list<juce::Component*>{
                     &panel->statusLine, &panel->latencyValue, &panel->latencyCaption, &panel->resetCpuButton,
                     &panel->resetGlitchButton, &panel->cpuLoadValue, &panel->dropoutsValue})
            {
                // A part without height is not drawn, so it cannot be covered.
                if (other->getHeight() > 0)
                {
                    EXPECT_FALSE(notice.getBounds().intersects(other->getBounds()))
                        << where << " over " << other->getBounds().toString();
                }
            }
            juce::StringArray cuts;
            {
                // Draws the line by itself and collects whatever had to be shortened, as for the
                // status line above.
                const TextFit::CutWatcher watcher([&cuts](const TextFit::Cut& cut) { cuts.add(cut.text); });
                (void) notice.createComponentSnapshot(notice.getLocalBounds());
            }
            EXPECT_TRUE(cuts.isEmpty()) << where;
        }
        // Repeated texts are kept once, so the size after the loop equals the number of languages
        // only if no two share the same wording.
        seen.addIfNotAlreadyThere(panel->realtimeNotice.getText());
        if (language == 0)
        {
            EXPECT_EQ(panel->realtimeNotice.getText(), "Real-time audio not granted: audio runs at normal priority");
        }
    }
    EXPECT_EQ(seen.size(), LocaleStrings::numLanguages) << "each language in its own words";

    RealtimeAudioState::set(RealtimeAudioState::State::granted);
    status();
    EXPECT_FALSE(panel->realtimeNotice.isVisible()) << "a later grant takes the line away";
    // Puts back the state and the language, which would otherwise carry over to tests that run
    // later.
    RealtimeAudioState::set(RealtimeAudioState::State::notAsked);
    parameters.setLanguage(0);
}
