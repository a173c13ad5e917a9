// A whole hearing test taken on the screen: an audio thread renders the processor in 480-sample
// blocks at 48 kHz while a scripted listener presses Heard whenever the sounding level reaches its
// threshold, answers the breaks with resume, picks choice 0 at the end of part one and plays part
// two to its conclusion. The heard levels must equal those of the same listener answering the
// engine directly.

#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "tests/hearing/engine/TestRunHarness.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"

#include <atomic>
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
                processor->processBlock(buffer, none);
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    }

    void stopAudio()
    {
        running.store(false);
        if (audio.joinable())
            audio.join();
    }

    ~WholeTestRun() override { stopAudio(); }

    std::thread audio;
    std::atomic<bool> running{true};
    std::atomic<int> looked{0};
};

TEST_F(WholeTestRun, TheScreenGivesTheHeardLevelsOfTheEngineDrivenDirectly)
{
    const auto file = localTest();
    processor->prepareToPlay(48000.0, 480);
    waitForLoad(69);
    // The continuations run on the next turn of the message loop.
    HearingTestFlowView::Timing immediate;
    immediate.callAfterDelay = [](int, std::function<void()> call) {
        juce::MessageManager::callAsync(std::move(call));
    };
    immediate.nowSeconds = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
    immediate.concludeDelayMs = 0;
    screen = std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr, HearingTestFlowView::Sheets{},
                                                   immediate);
    host.addAndMakeVisible(*screen);
    screen->setBounds(host.getLocalBounds());
    auto& view = *screen;
    juce::StringArray completed;
    view.onTestCompleted = [&](const juce::String& id) { completed.add(id); };
    startAudio(view);

    std::vector<int> breaksAt;
    bool partTwoChosen = false;
    start();
    const bool finished = pumpUntil(
        [&] {
            // The listener: one look per presentation, at the level it sounds at.
            const int count = view.getPresentationsStarted();
            if (looked.load() < count)
            {
                const int fd = static_cast<int>(raw(Ids::currentFDSampleNum));
                const bool rightEar = processor->sampler.getSampleDisplayName(fd).contains("Right");
                // The button's own listener call, so that the press lands before the window can end.
                if (view.isToneWindowOpen() && raw(Ids::currentDb) >= listenerThreshold(frequencyOf(fd), rightEar))
                    view.buttonClicked(&view.getHeardButton());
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
                for (auto* toggle : {&success->getBarkToggle(), &success->getErbToggle(), &success->getLowsToggle()})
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

    EXPECT_EQ(completed, juce::StringArray(juce::String(localId)));
    EXPECT_EQ(breaksAt, (std::vector<int>{10, 17, 25, 43, 53, 61}));
    const auto root = TessalyLocalTestFile::readRoot(file);
    EXPECT_EQ(static_cast<int>(root["current_step"]) % 100, 12);
    EXPECT_TRUE(static_cast<bool>(root["is_completed"]));
    const auto onScreen = juce::JSON::toString(tree().state.getProperty("user_heard_data"), true);
    ASSERT_TRUE(drainWorker());
    screen.reset();

    // The same listener, answering the engine directly.
    makeProcessor();
    localTest();
    TestRunHarness harness(*processor, listenerThreshold);
    ASSERT_TRUE(harness.runPart());
    harness.startPartTwo(0);
    ASSERT_TRUE(harness.runPart());
    EXPECT_EQ(juce::JSON::toString(tree().state.getProperty("user_heard_data"), true), onScreen);
    EXPECT_EQ(heardData().size(), 68);
}
} // namespace
