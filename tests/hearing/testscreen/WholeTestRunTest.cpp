// A whole hearing test taken on the screen: an audio thread renders the processor in 480-sample
// blocks at 48 kHz while a scripted listener presses Heard whenever the sounding level reaches its
// threshold, answers the breaks with resume, picks choice 0 at the end of part one and plays part
// two to its conclusion. The heard levels must equal those of the same listener answering the
// engine directly, also when the output is lost on the way (the device stops calling back
// and is released, then opens again and reloads the stimuli), told at once or a moment after the
// sound went (a press, or a window that ran out, in between), and the test's file holds them.

#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "tests/hearing/engine/TestRunHarness.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
using namespace screentest;

/** Thresholds between 20 and 64 dB, and one ear-frequency pair the listener never hears. */
float listenerThreshold(int frequency, bool rightEar)
{
    if (frequency == 16000 && rightEar)
        return 150.0f;
    return 20.0f + static_cast<float>((frequency / 100 + (rightEar ? 7 : 0)) % 45);
}

class WholeTestRun : public TestScreenFixture
{
protected:
    /** The audio thread: renders blocks, but not while a presentation has started that the
        listener has not yet looked at, so the listener's answer never races the window. The
        thread ends (stopAudio) before the screen is destroyed. */
    void startAudio(const HearingTestFlowView& view)
    {
        running.store(true);
        looked.store(0);
        audio = std::thread([this, &view] {
            juce::AudioBuffer<float> buffer(2, 480);
            juce::MidiBuffer none;
            while (running.load())
            {
                if (looked.load() < view.getPresentationsStarted())
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    continue;
                }
                {
                    const std::lock_guard<std::mutex> block(deviceLock);
                    if (delivering)
                    {
                        processor->processBlock(buffer, none);
                        blocks.fetch_add(1);
                        // The sound goes as this window runs out.
                        if (stopAsTheWindowRunsOut && !processor->playing.load())
                            delivering = stopAsTheWindowRunsOut = false;
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    }

    bool soundGone()
    {
        const std::lock_guard<std::mutex> block(deviceLock);
        return !delivering;
    }

    void stopAudio()
    {
        running.store(false);
        if (audio.joinable())
            audio.join();
    }

    /** The device stops calling back (no block is under way once this returns), or starts again. */
    void deliver(bool on)
    {
        const std::lock_guard<std::mutex> block(deviceLock);
        delivering = on;
    }

    ~WholeTestRun() override { stopAudio(); }

    std::thread audio;
    std::atomic<bool> running{true};
    std::atomic<int> looked{0};
    std::mutex deviceLock;
    bool delivering = true;
    bool stopAsTheWindowRunsOut = false;
    std::atomic<std::int64_t> blocks{0};
};

TEST_F(WholeTestRun, TheScreenGivesTheHeardLevelsOfTheEngineDrivenDirectlyAlsoThroughOutputLosses)
{
    // The losses: after the listener's look at a tone past the given presentation, one where the
    // listener did not press (the window cut) and one where it did (the answer cut before its
    // evaluation); each output comes back 30 turns of the loop later. A loss told late is told
    // some turns after the sound went: the press came after it, or the window ran out with it.
    struct Loss
    {
        int after;
        bool pressed;
        bool toldLate = false;
    };
    struct Run
    {
        const char* name;
        std::vector<Loss> losses;
    };
    const Run runs[] = {
        {"no loss", {}},
        {"four losses, two told late", {{40, false}, {120, true, true}, {250, true}, {330, false, true}}}};

    std::vector<juce::String> heardOnScreen;
    std::vector<int> tonesCounted; // the tones presented, the cut ones aside: the procedure's own path
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.name);
        if (!heardOnScreen.empty())
            makeProcessor();
        const auto file = localTest();
        processor->prepareToPlay(48000.0, 480);
        waitForLoad(69);
        // The continuations run a moment later, on a later turn of the message loop (one that
        // looks again while the output has not gone on must leave the loop room to tell its loss).
        HearingTestFlowView::Timing immediate;
        immediate.callAfterDelay = [](int, std::function<void()> call) {
            juce::Timer::callAfterDelay(1, std::move(call));
        };
        immediate.nowSeconds = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
        immediate.concludeDelayMs = 0;
        screen = std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr, HearingTestFlowView::Sheets{},
                                                       immediate);
        bool open = true;
        screen->outputAvailable = [&open] { return open; };
        screen->outputBlocks = [this] { return blocks.load(); };
        host.addAndMakeVisible(*screen);
        screen->setBounds(host.getLocalBounds());
        auto& view = *screen;
        juce::StringArray completed;
        view.onTestCompleted = [&](const juce::String& id) { completed.add(id); };
        deliver(true);
        startAudio(view);

        std::vector<int> breaksAt;
        bool partTwoChosen = false;
        size_t nextLoss = 0;
        int turnsAway = -1;
        int cut = 0;
        int toldIn = -1, cutTone = 0; // a loss told late: turns until it is told, the tone it cut
        start();
        const auto tellTheLoss = [&](int tone) {
            // Gone: the device stops calling back and releases the stimuli as it closes.
            deliver(false);
            open = false;
            processor->releaseResources();
            view.outputChanged();
            EXPECT_EQ(view.getLastCutPresentation(), tone);
            cut += view.getLastCutPresentation() == tone ? 1 : 0;
            turnsAway = 30;
        };
        const bool finished = pumpUntil(
            [&] {
                if (toldIn >= 0 && soundGone() && --toldIn < 0)
                    tellTheLoss(cutTone);
                if (turnsAway >= 0 && --turnsAway < 0)
                {
                    // Back: the device opens again, prepared, and reloads the stimuli it released.
                    open = true;
                    processor->prepareToPlay(48000.0, 480);
                    deliver(true);
                    view.outputChanged();
                }
                // The listener: one look per presentation, at the level it sounds at.
                const int count = view.getPresentationsStarted();
                if (looked.load() < count)
                {
                    const int fd = static_cast<int>(raw(Ids::currentFDSampleNum));
                    const bool rightEar = processor->sampler.getSampleDisplayName(fd).contains("Right");
                    // The button's own listener call, so that the press lands before the window can end.
                    const bool press =
                        view.isToneWindowOpen() && raw(Ids::currentDb) >= listenerThreshold(frequencyOf(fd), rightEar);
                    const bool losing = nextLoss < run.losses.size() && count > run.losses[nextLoss].after
                                        && press == run.losses[nextLoss].pressed && toldIn < 0 && turnsAway < 0;
                    const bool late = losing && run.losses[nextLoss].toldLate;
                    if (late && press)
                        deliver(false); // the sound went before the press came
                    if (late && !press)
                    {
                        const std::lock_guard<std::mutex> block(deviceLock);
                        stopAsTheWindowRunsOut = true;
                    }
                    if (press)
                        view.buttonClicked(&view.getHeardButton());
                    if (losing)
                    {
                        ++nextLoss;
                        if (late)
                        {
                            cutTone = count;
                            toldIn = 5;
                        }
                        else
                        {
                            tellTheLoss(count);
                        }
                    }
                    looked.store(count);
                }
                if (auto* modal = view.getBreakpointModal(); modal->isShown())
                {
                    breaksAt.push_back(static_cast<int>(raw(Ids::currentFDSampleNum)));
                    click(modal->getResumeButton());
                }
                if (auto* success = view.getSuccessPartOneView();
                    success != nullptr && success->isVisible() && !partTwoChosen)
                {
                    partTwoChosen = true;
                    for (auto* toggle :
                         {&success->getBarkToggle(), &success->getErbToggle(), &success->getLowsToggle()})
                        click(*toggle);
                    click(success->getResumeButton());
                    EXPECT_FALSE(flag(Ids::isTestActive)) << "part two waits for the play control";
                    start();
                }
                return !completed.isEmpty();
            },
            240000);
        stopAudio();
        ASSERT_TRUE(finished) << "stopped at FD " << raw(Ids::currentFDSampleNum);

        EXPECT_EQ(cut, static_cast<int>(run.losses.size()));
        tonesCounted.push_back(view.getPresentationsStarted() - cut);
        EXPECT_EQ(completed, juce::StringArray(juce::String(localId)));
        EXPECT_EQ(breaksAt, (std::vector<int>{10, 17, 25, 43, 53, 61}));
        const auto onScreen = juce::JSON::toString(tree().state.getProperty("user_heard_data"), true);
        ASSERT_TRUE(drainWorker());
        const auto root = TessalyLocalTestFile::readRoot(file);
        EXPECT_EQ(static_cast<int>(root["current_step"]) % 100, 12);
        EXPECT_TRUE(static_cast<bool>(root["is_completed"]));
        // The file holds the answers (its numbers written to 15 digits).
        const auto* kept = root["user_heard_data"].getArray();
        const auto shown = heardData();
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->size(), shown.size());
        for (int i = 0; i < shown.size(); ++i)
        {
            SCOPED_TRACE(i);
            for (const char* key : {"frequency", "heard_db", "ear"})
                EXPECT_EQ((*kept)[i][key], shown[i][key]) << key;
            EXPECT_NEAR(static_cast<double>((*kept)[i]["gain"]), static_cast<double>(shown[i]["gain"]), 1e-14);
        }
        heardOnScreen.push_back(onScreen);
        screen.reset();
    }

    // The same listener, answering the engine directly.
    makeProcessor();
    localTest();
    TestRunHarness harness(*processor, listenerThreshold);
    ASSERT_TRUE(harness.runPart());
    harness.startPartTwo(0);
    ASSERT_TRUE(harness.runPart());
    const auto direct = juce::JSON::toString(tree().state.getProperty("user_heard_data"), true);
    for (const auto& onScreen : heardOnScreen)
        EXPECT_EQ(onScreen, direct);
    EXPECT_EQ(tonesCounted.front(), tonesCounted.back()) << "a lost output made the test take other tones";
    EXPECT_EQ(heardData().size(), 68);
}
} // namespace
