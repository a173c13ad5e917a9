// The onboarding's audio path on the real processor: a generated track on the onboarding player,
// rendered block by block while the editor sets the flags phase by phase. The demonstration's
// output trim ("demoOutputGain") acts only while the editor has its flag set; an audio
// thread rendering while the message thread switches phases shares only the processor's atomics
// with it (the second test is the one to run under ThreadSanitizer).

#include "onboarding/OnboardingEditor.h"

#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace tessaly::test;

using Machine = OnboardingStateMachine;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float trimDb = -12.0f;

class OnboardingAudioTest : public OnboardingPanelTest
{
protected:
    OnboardingAudioTest()
    {
        processor->prepareToPlay(sampleRate, blockSize);
        player = processor->getOnboardingPlayer();
        EXPECT_NE(player, nullptr);
        setNormalised("demoOutputGain", processor->getMainTree().getParameter("demoOutputGain")->convertTo0to1(trimDb));
    }

    /** Loads the tone and plays it; after the editor is built, whose sound check loads the demo
        track into the same player. */
    void playTone()
    {
        player::ToneFile tone;
        tone.rate = sampleRate;
        tone.frames = static_cast<int>(sampleRate) * 4;
        tone.amplitude = 0.25f;
        const auto file = player::writeTone(home.home.getChildFile("tone.wav"), tone);
        if (player == nullptr)
            return;
        EXPECT_TRUE(player->loadAudioFile(file));
        player->setLooping(true);
        player->startPlayback();
    }

    ~OnboardingAudioTest() override
    {
        if (player != nullptr)
            player->stopPlayback();
        processor->releaseResources();
    }

    void setNormalised(const char* id, float value)
    {
        processor->getMainTree().getParameter(id)->setValueNotifyingHost(value);
    }

    /** Renders warm-up blocks, then returns the RMS of the measured ones (silence at the input). */
    float renderLevel(int warmUpBlocks = 60, int measuredBlocks = 40)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        double sum = 0.0;
        juce::int64 count = 0;
        for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
        {
            EXPECT_TRUE(player::waitForReadAhead(*player, blockSize));
            buffer.clear();
            processor->processBlock(buffer, midi);
            if (b < warmUpBlocks)
                continue;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    sum += static_cast<double>(buffer.getSample(ch, i)) * buffer.getSample(ch, i);
            count += 2 * blockSize;
        }
        return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
    }

    static float decibels(float ratio) { return 20.0f * std::log10(ratio); }

    AudioPlayerProcessor* player = nullptr;
};

TEST_F(OnboardingAudioTest, TheDemonstrationTrimActsOnlyWhileTheListeningStepsSetItsFlag)
{
    ASSERT_NE(player, nullptr);
    auto editor = std::make_unique<OnboardingEditor>(*processor);
    playTone();
    editor->setVisible(true);
    auto& machine = editor->getStateMachine();

    // The hearing-test setup listens to the input, which is silent here.
    EXPECT_LT(renderLevel(10, 10), 1.0e-4f);

    machine.setPathway(Machine::Explorer);
    machine.jumpToPhase(Machine::Demonstration);
    ASSERT_EQ(machine.demoStep, Machine::Introduction);
    setNormalised("bypass", 0.0f);
    const float processed = renderLevel();
    ASSERT_GT(processed, 0.01f);
    EXPECT_TRUE(processor->onboardingPlayerActive.load());
    EXPECT_FALSE(processor->onboardingDemoGainActive.load());

    setNormalised("bypass", 1.0f);
    const float bypassed = renderLevel();
    // Without the flag the trim set on the parameter does nothing: the unprocessed sound is the
    // track itself (a 0.25 sine, RMS 0.25 / sqrt 2).
    EXPECT_NEAR(decibels(bypassed / (0.25f / std::sqrt(2.0f))), 0.0f, 0.3f);

    // The first listening step turns the trim on and starts with the unprocessed sound. The trim
    // acts on both sides of the A/B switch, so that the comparison stays level-matched.
    machine.nextDemoStep();
    ASSERT_EQ(machine.demoStep, Machine::BeforeAfter);
    EXPECT_TRUE(processor->onboardingDemoGainActive.load());
    EXPECT_EQ(processor->getMainTree().getParameter("bypass")->getValue(), 1.0f);
    struct Case
    {
        const char* name;
        bool bypass;
        float untrimmed;
    };
    for (const auto& c : {Case{"unprocessed", true, bypassed}, Case{"processed", false, processed},
                          Case{"unprocessed again", true, bypassed}})
    {
        setNormalised("bypass", c.bypass ? 1.0f : 0.0f);
        EXPECT_NEAR(decibels(renderLevel() / c.untrimmed), trimDb, 0.3f) << c.name;
    }

    // Back to the introduction: the flag goes, and so does the trim.
    machine.previousDemoStep();
    EXPECT_FALSE(processor->onboardingDemoGainActive.load());
    EXPECT_NEAR(decibels(renderLevel() / bypassed), 0.0f, 0.3f);

    // The closing phase leaves the player: the silent input again.
    machine.jumpToPhase(Machine::PostDemoChoice);
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    EXPECT_FALSE(processor->onboardingDemoGainActive.load());
    EXPECT_LT(renderLevel(10, 10), 1.0e-4f);
}

TEST_F(OnboardingAudioTest, AnAudioThreadRendersWhileTheMessageThreadSwitchesPhases)
{
    ASSERT_NE(player, nullptr);
    auto editor = std::make_unique<OnboardingEditor>(*processor);
    playTone();
    editor->setVisible(true);
    auto& machine = editor->getStateMachine();

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        while (!stop.load())
        {
            buffer.clear();
            processor->processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite(buffer.getSample(ch, i)))
                        finite = false;
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    for (int round = 0; round < 12; ++round)
    {
        machine.setPathway(Machine::Explorer);
        machine.jumpToPhase(Machine::Demonstration);
        machine.nextDemoStep();
        pumpFor(5);
        setNormalised("bypass", 0.0f);
        machine.nextDemoStep();
        pumpFor(5);
        machine.jumpToPhase(Machine::PostDemoChoice);
        pumpFor(5);
        editor->resetOnboardingFlowToStart();
        pumpFor(5);
    }
    stop = true;
    audio.join();

    EXPECT_GT(blocks.load(), 12);
    EXPECT_TRUE(finite.load());
    EXPECT_EQ(machine.currentPhase, Machine::HearingTestSetup);
    EXPECT_FALSE(processor->onboardingPlayerActive.load());
    EXPECT_FALSE(processor->onboardingDemoGainActive.load());
}
} // namespace
