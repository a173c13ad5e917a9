// The device whose input and output run as two devices of their driver: driven block by block
// (two simulated devices that call back only when told), it plays every output block whatever the
// input does, hands the input on in order once one block of each is held, plays silence in where
// the input comes late or stops, keeps the input's delay bounded where it runs ahead, and plays its
// output on where its input does not open. The standalone's device manager runs the devices of
// ALSA's types so, and every other driver's as they are.

#include "app/standalone/NamedChannelsDeviceManager.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "app/standalone/SplitDuplexDevice.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessaly::test;

namespace
{
constexpr int blockSize = 64;

/** Input frame f of channel c reads f + 1 (channel 0) and -(f + 1) (channel 1): a frame tells
    where it came from, and 0 is silence. */
float inputFrame(int channel, juce::int64 frame)
{
    const auto value = static_cast<float>(frame + 1);
    return channel == 0 ? value : -value;
}

SimulatedAudioDeviceConfig side(bool isInput)
{
    SimulatedAudioDeviceConfig config;
    config.clocked = false;
    config.numInputs = isInput ? 2 : 0;
    config.numOutputs = isInput ? 0 : 2;
    config.sampleRates = {48000.0};
    config.inputSignal = inputFrame;
    return config;
}

/** The program's side: keeps the first input channel of every block, checks the second against
    it, and plays a level of its own. */
struct Program : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        std::vector<float> block(static_cast<size_t>(numSamples), 0.0f);
        for (int i = 0; i < numSamples && numInputs > 0; ++i)
        {
            block[static_cast<size_t>(i)] = inputs[0][i];
            if (numInputs > 1 && inputs[1][i] != -inputs[0][i])
                ++channelsApart;
        }
        blocks.push_back(std::move(block));
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::fill(outputs[c], 0.25f, numSamples);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        ++starts;
        startedWith = device;
    }
    void audioDeviceStopped() override { ++stops; }

    std::vector<std::vector<float>> blocks;
    int channelsApart = 0, starts = 0, stops = 0;
    juce::AudioIODevice* startedWith = nullptr;
};

class SplitDuplexDeviceTest : public ::testing::Test
{
protected:
    // The program outlives the device, whose end stops it and tells the program.
    Program program;
    SimulatedAudioIODevice* output = nullptr;
    SimulatedAudioIODevice* input = nullptr;
    std::unique_ptr<SplitDuplexDevice> device;

    void SetUp() override { make(side(false), side(true)); }

    void make(SimulatedAudioDeviceConfig outputConfig, SimulatedAudioDeviceConfig inputConfig)
    {
        auto out = std::make_unique<SimulatedAudioIODevice>(outputConfig);
        auto in = std::make_unique<SimulatedAudioIODevice>(inputConfig);
        output = out.get();
        input = in.get();
        device = std::make_unique<SplitDuplexDevice>(std::move(out), std::move(in));
    }

    void openAndStart()
    {
        ASSERT_EQ(device->open(0b11, 0b11, 48000.0, blockSize), juce::String());
        device->start(&program);
    }

    /** Plays a pattern: 'i' an input block arrives, 'o' the output plays a block. */
    void run(const char* pattern)
    {
        for (const char* p = pattern; *p != 0; ++p)
            ASSERT_TRUE((*p == 'i' ? input : output)->renderNextBlock()) << "the device is not started";
    }

    /** The input frames (their numbers, from 1) the program got, silence left out. */
    std::vector<int> framesHeard() const
    {
        std::vector<int> heard;
        for (const auto& block : program.blocks)
            for (float sample : block)
                if (sample != 0.0f)
                    heard.push_back(static_cast<int>(sample));
        return heard;
    }
};

TEST_F(SplitDuplexDeviceTest, OpensBothSidesAndTheProgramSeesOneDeviceWithTheInputsChannelsAndTheOutputs)
{
    openAndStart();
    EXPECT_TRUE(device->isOpen());
    EXPECT_TRUE(output->isOpen());
    EXPECT_TRUE(input->isOpen());
    EXPECT_EQ(input->getCurrentSampleRate(), output->getCurrentSampleRate());
    EXPECT_EQ(input->getCurrentBufferSizeSamples(), blockSize);
    EXPECT_EQ(device->getActiveInputChannels(), juce::BigInteger(0b11));
    EXPECT_EQ(device->getActiveOutputChannels(), juce::BigInteger(0b11));
    EXPECT_EQ(device->getInputChannelNames().size(), 2);
    EXPECT_EQ(device->getOutputChannelNames().size(), 2);
    // The input's delay includes the ring's start: one block of each side.
    EXPECT_EQ(device->getInputLatencyInSamples(), 2 * blockSize);
    EXPECT_EQ(program.starts, 1);
    EXPECT_EQ(program.startedWith, device.get());

    device->stop();
    EXPECT_EQ(program.stops, 1);
    EXPECT_FALSE(output->renderNextBlock());
    EXPECT_FALSE(input->renderNextBlock());
}

TEST_F(SplitDuplexDeviceTest, TheInputReachesTheProgramInOrderOnceOneBlockOfEachSideIsHeld)
{
    openAndStart();
    // Before the input has come, the output plays with silence in.
    run("oo");
    ASSERT_EQ(program.blocks.size(), 2u);
    EXPECT_TRUE(framesHeard().empty());

    // Two input blocks held: from then on each output block takes the next frames, none lost,
    // none twice, the two channels together.
    run("ii");
    for (int i = 0; i < 20; ++i)
        run(i % 3 == 2 ? "oi" : "io"); // the input's turn now before, now after the output's
    const auto heard = framesHeard();
    ASSERT_FALSE(heard.empty());
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], static_cast<int>(i) + 1) << "at frame " << i;
    EXPECT_EQ(program.channelsApart, 0);
    // Every output block after the start held whole input.
    for (size_t b = 2; b < program.blocks.size(); ++b)
        EXPECT_NE(program.blocks[b].back(), 0.0f) << "block " << b;
    EXPECT_EQ(device->getShortInputBlocks(), 0);
    EXPECT_EQ(device->getDroppedInputFrames(), 0);
}

TEST_F(SplitDuplexDeviceTest, AnInputThatStopsLeavesEveryOutputBlockPlayingWithSilenceInAndResumesWhereItComesBack)
{
    openAndStart();
    run("iioioio");
    const auto before = framesHeard();
    ASSERT_FALSE(before.empty());

    // The input stops: the output plays on, block for block, what is left of the input first.
    const size_t blocksBefore = program.blocks.size();
    run("oooooo");
    EXPECT_EQ(program.blocks.size(), blocksBefore + 6);
    EXPECT_EQ(output->getBlocksRendered(), static_cast<juce::int64>(program.blocks.size()));
    EXPECT_EQ(output->getLastOutput().getSample(0, 0), 0.25f) << "the program's output is not what plays";
    EXPECT_EQ(program.blocks.back(), std::vector<float>(blockSize, 0.0f));
    EXPECT_GE(device->getShortInputBlocks(), 1);
    const auto during = framesHeard();
    for (size_t i = 0; i < during.size(); ++i)
        ASSERT_EQ(during[i], static_cast<int>(i) + 1) << "what was held is played in order";

    // It comes back: once a block of each is held again, it goes on from the first frame that
    // came after the pause, in order.
    const auto inputBefore = static_cast<int>(input->getBlocksRendered());
    run("iioioio");
    const auto after = framesHeard();
    ASSERT_GT(after.size(), during.size());
    EXPECT_EQ(after[during.size()], inputBefore * blockSize + 1);
    for (size_t i = during.size(); i + 1 < after.size(); ++i)
        ASSERT_EQ(after[i + 1], after[i] + 1) << "at frame " << i;
}

TEST_F(SplitDuplexDeviceTest, AnInputThatRunsAheadIsHeldToABoundedDelayAndAFullRingDropsWhatComes)
{
    openAndStart();
    const auto bounds = SplitDuplexDevice::ringBoundsFor(blockSize, blockSize);
    ASSERT_GT(bounds.limitFrames, bounds.startFrames);
    ASSERT_GT(bounds.capacityFrames, bounds.limitFrames);

    // Far more input than the ring holds comes before the output takes any (an output that
    // stopped, or two clocks apart): what finds the ring full is dropped, and the output then
    // plays the newest frames it holds, no older than its start.
    const int inputBlocks = bounds.capacityFrames / blockSize + 10;
    for (int i = 0; i < inputBlocks; ++i)
        run("i");
    EXPECT_GT(device->getDroppedInputFrames(), 0);
    run("o");
    const auto heard = framesHeard();
    ASSERT_EQ(heard.size(), static_cast<size_t>(blockSize));
    const int held = bounds.capacityFrames - 1; // AbstractFifo keeps one slot free
    EXPECT_EQ(heard.front(), held - bounds.startFrames + 1);
    for (size_t i = 0; i + 1 < heard.size(); ++i)
        ASSERT_EQ(heard[i + 1], heard[i] + 1);

    // Then steadily two input blocks to one output block: once the old frames it held have gone,
    // the delay never grows past the bound.
    for (int i = 0; i < 40; ++i)
    {
        run("iio");
        const int written = static_cast<int>(input->getBlocksRendered()) * blockSize;
        const auto& last = program.blocks.back();
        ASSERT_NE(last.back(), 0.0f);
        if (i >= bounds.limitFrames / blockSize)
            EXPECT_LE(written - static_cast<int>(last.back()), bounds.limitFrames) << "after " << i << " rounds";
    }
}

TEST_F(SplitDuplexDeviceTest, WithoutInputChannelsOnlyTheOutputOpensAndPlays)
{
    ASSERT_EQ(device->open({}, 0b11, 48000.0, blockSize), juce::String());
    device->start(&program);
    EXPECT_FALSE(input->isOpen());
    EXPECT_TRUE(device->getActiveInputChannels().isZero());
    EXPECT_EQ(device->getInputLatencyInSamples(), 0);
    run("ooo");
    EXPECT_EQ(program.blocks.size(), 3u);
    EXPECT_FALSE(input->renderNextBlock());
}

// The input switched on and off while the output plays: every output block is the program's, and only
// the input opens or closes beside it.
TEST_F(SplitDuplexDeviceTest, AnInputSwitchedWhileTheOutputPlaysOpensAndClosesBesideIt)
{
    ASSERT_EQ(device->open({}, 0b11, 48000.0, blockSize), juce::String());
    device->start(&program);
    EXPECT_TRUE(device->outputRunsAs(0b11, 48000.0, blockSize));
    EXPECT_FALSE(device->outputRunsAs(0b11, 48000.0, 2 * blockSize));
    run("ooo");
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(device->switchInput(0b11), juce::String());
        EXPECT_TRUE(input->isOpen());
        EXPECT_EQ(device->getActiveInputChannels(), juce::BigInteger(0b11));
        const auto before = framesHeard().size();
        run("oiioioio");
        EXPECT_GT(framesHeard().size(), before) << "the input opened beside reaches the program";

        ASSERT_EQ(device->switchInput({}), juce::String());
        EXPECT_FALSE(input->isOpen());
        EXPECT_TRUE(device->getActiveInputChannels().isZero());
        EXPECT_FALSE(input->renderNextBlock());
        run("oo");
    }
    EXPECT_EQ(program.starts, 1) << "the program was started again";
    EXPECT_EQ(program.stops, 0) << "the program was stopped";
    EXPECT_EQ(output->getBlocksRendered(), static_cast<juce::int64>(program.blocks.size())) << "a block went silent";
    EXPECT_EQ(device->getInputSwitchesBeside(), 6);
    device->close();
    EXPECT_EQ(program.stops, 1);
}

// A rate or an output chosen while the listener's input is gone still plays: the output opens and
// plays, and the input's error is kept for the program to tell, once for each attempt.
TEST_F(SplitDuplexDeviceTest, AnInputThatDoesNotOpenLeavesTheOutputPlayingAndGivesItsError)
{
    auto broken = side(true);
    broken.failsToOpen = true;
    broken.busyError = "input held by another program";
    make(side(false), broken);
    EXPECT_EQ(device->open(0b11, 0b11, 48000.0, blockSize), juce::String());
    EXPECT_TRUE(device->isOpen());
    EXPECT_TRUE(output->isOpen());
    EXPECT_FALSE(input->isOpen());
    EXPECT_TRUE(device->getActiveInputChannels().isZero());
    EXPECT_EQ(device->getInputError(), "input held by another program");
    EXPECT_TRUE(device->inputFailedToOpen());
    EXPECT_EQ(device->getRequestedInputChannels(), juce::BigInteger(0b11));
    const int attempt = device->getInputAttempt();
    EXPECT_GT(attempt, 0);
    device->start(&program);
    EXPECT_EQ(program.starts, 1);
    run("ooo");
    EXPECT_EQ(program.blocks.size(), 3u);

    // Each try of the input is an attempt of its own; one that asks for none is none.
    EXPECT_EQ(device->switchInput(0b01), "input held by another program");
    const int next = device->getInputAttempt();
    EXPECT_GT(next, attempt);
    EXPECT_EQ(device->switchInput({}), juce::String());
    EXPECT_FALSE(device->inputFailedToOpen());
    EXPECT_EQ(device->getInputAttempt(), next);
    run("oo");
    EXPECT_EQ(program.blocks.size(), 5u) << "a block went silent";
}

/** A driver's devices as the split side() ones, but with both sides' channels (the type gives
    each side its own). */
SimulatedAudioDeviceConfig driverDevices()
{
    auto config = side(false);
    config.numInputs = 2;
    return config;
}

/** The manager's setup of the one card, its input with these channels. */
juce::AudioDeviceManager::AudioDeviceSetup cardWithInput(const juce::BigInteger& inputs)
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = setup.inputDeviceName = "Card";
    setup.sampleRate = 48000.0;
    setup.bufferSize = blockSize;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    setup.inputChannels = inputs;
    setup.outputChannels = 0b11;
    return setup;
}

// The device manager switches an input by a stop, an open with the other input channels and a
// start: for a device whose input runs apart the output plays all through it, its blocks going to
// the program's bridge from the stop to the start, never to the manager's callback, which is
// neither stopped nor started again. Any other step after the stop stops it, as does the message
// loop's next turn.
TEST(SplitDuplexDeviceOfTheManager, AStopThatBeginsASwitchOfTheInputPlaysTheBridgeUntilTheStartAndMissesNoBlock)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto shared = std::make_shared<NamedChannelsDeviceManager::Shared>();
    Program bridge;
    shared->bridge = &bridge;
    auto type = NamedChannelsDeviceManager::wrap(std::make_unique<DriverLikeType>("ALSA", driverDevices()), shared);
    std::unique_ptr<juce::AudioIODevice> device(type->createDevice("Card", "Card"));
    ASSERT_NE(device, nullptr);
    auto* split = NamedChannelsDeviceManager::splitDeviceOf(device.get());
    ASSERT_NE(split, nullptr);
    auto* output = dynamic_cast<SimulatedAudioIODevice*>(split->outputDevice());
    ASSERT_NE(output, nullptr);
    Program program;
    ASSERT_EQ(device->open({}, 0b11, 48000.0, blockSize), juce::String());
    device->start(&program);
    for (const auto& inputs : {juce::BigInteger(0b11), juce::BigInteger(), juce::BigInteger(0b01)})
    {
        const auto managers = program.blocks.size();
        device->stop();
        EXPECT_FALSE(device->isPlaying()) << "the manager believes it stopped";
        ASSERT_TRUE(output->renderNextBlock());
        ASSERT_EQ(device->open(inputs, 0b11, 48000.0, blockSize), juce::String());
        ASSERT_TRUE(output->renderNextBlock());
        EXPECT_EQ(program.blocks.size(), managers) << "the manager's callback ran after its stop";
        device->start(&program);
        ASSERT_TRUE(output->renderNextBlock());
        EXPECT_EQ(program.blocks.size(), managers + 1);
        EXPECT_EQ(device->getActiveInputChannels(), inputs);
    }
    EXPECT_EQ(program.starts, 1);
    EXPECT_EQ(program.stops, 0);
    EXPECT_EQ(bridge.blocks.size(), 6u);
    EXPECT_EQ(bridge.starts + bridge.stops, 0) << "the bridge is only played";
    EXPECT_EQ(output->getBlocksRendered(), static_cast<juce::int64>(program.blocks.size() + bridge.blocks.size()));

    // Another block size after the stop: stopped, opened afresh and started again.
    device->stop();
    ASSERT_EQ(device->open({}, 0b11, 48000.0, 2 * blockSize), juce::String());
    EXPECT_EQ(program.stops, 1);
    device->start(&program);
    EXPECT_EQ(program.starts, 2);

    // A stop that nothing follows: the bridge plays until the message loop turns, then it stops.
    device->stop();
    ASSERT_TRUE(output->renderNextBlock());
    EXPECT_EQ(bridge.blocks.size(), 7u);
    EXPECT_TRUE(pumpUntil([&] { return program.stops == 2; }));
    EXPECT_FALSE(output->renderNextBlock());
    device->close();
    EXPECT_EQ(program.stops, 2);
}

// The manager frees its test sound at every stop, without its callback's lock, as it may once the
// device calls back no more: pressed, then the input switched (muted, unmuted, other channels)
// while the output runs on its own thread, the sound is never read after its stop (the thread
// sanitizer sees every read against the free).
TEST(SplitDuplexDeviceOfTheManager, TheManagersTestSoundIsNeverReadAfterTheStopOfASwitchOfTheInput)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto clocked = driverDevices();
    clocked.clocked = true;
    SimulatedAudioIODevice::setPace(50.0);
    {
        NamedChannelsDeviceManager manager;
        Program bridge;
        manager.setBridge(&bridge);
        manager.addDriverType(std::make_unique<DriverLikeType>("ALSA", clocked));
        std::atomic<int> managers{0};
        struct Counter : juce::AudioIODeviceCallback
        {
            explicit Counter(std::atomic<int>& c) : count(c) {}
            void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                                  const juce::AudioIODeviceCallbackContext&) override
            {
                ++count;
            }
            void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
            void audioDeviceStopped() override {}
            std::atomic<int>& count;
        } counter(managers);
        manager.addAudioCallback(&counter);
        ASSERT_EQ(manager.setAudioDeviceSetup(cardWithInput(0b11), true), juce::String());
        auto* device = manager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        const juce::BigInteger switches[] = {0, 0b11, 0b01};
        for (int i = 0; i < 50; ++i)
        {
            manager.playTestSound();
            const int before = managers.load();
            ASSERT_TRUE(pumpUntil([&] { return managers.load() > before + 2; })) << "the device does not play";
            ASSERT_EQ(manager.setAudioDeviceSetup(cardWithInput(switches[i % 3]), true), juce::String());
            EXPECT_EQ(manager.getCurrentAudioDevice(), device) << "the device was made anew";
        }
        manager.closeAudioDevice();
        manager.removeAudioCallback(&counter);
    }
    SimulatedAudioIODevice::setPace(1.0);
}

// What the device tells of itself while it plays comes from its own state: JUCE's ALSA devices
// answer from an error text their thread writes as it runs, so a driver device's own answer is
// never read from the open to the close.
TEST(SplitDuplexDeviceOfTheManager, WhatADeviceTellsOfItselfWhileItRunsIsNeverItsDriversOwnAnswer)
{
    for (const bool withInput : {true, false})
    {
        SCOPED_TRACE(withInput ? "input and output apart" : "output alone");
        auto driver = std::make_unique<DriverLikeType>("ALSA", driverDevices());
        auto* made = driver.get();
        auto type = NamedChannelsDeviceManager::wrap(std::move(driver));
        std::unique_ptr<juce::AudioIODevice> device(type->createDevice("Card", withInput ? "Card" : ""));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getLastError(), juce::String());
        ASSERT_EQ(device->open(withInput ? 0b11 : 0, 0b11, 48000.0, blockSize), juce::String());
        Program program;
        device->start(&program);
        EXPECT_TRUE(device->isPlaying());
        EXPECT_EQ(device->getLastError(), juce::String());
        if (auto* split = NamedChannelsDeviceManager::splitDeviceOf(device.get()))
        {
            EXPECT_TRUE(split->isPlaying());
        }
        device->stop();
        EXPECT_FALSE(device->isPlaying());
        device->close();
        for (auto* driverDevice : made->made)
            EXPECT_EQ(driverDevice->readsWhileOpen.load(), 0);
    }
}

TEST(SplitDuplexDeviceOfTheManager, TheDevicesOfALSAsTypesRunTheirInputApartAndEveryOtherDriversAsTheyAre)
{
    struct Case
    {
        const char* typeName;
        bool split;
    };
    for (const auto& c : {Case{"ALSA", true}, Case{"ALSA HW", true}, Case{"JACK", false}, Case{"Simulated", false}})
    {
        SCOPED_TRACE(c.typeName);
        auto driver = std::make_unique<DriverLikeType>(c.typeName, driverDevices());
        auto* asked = driver.get();
        auto type = NamedChannelsDeviceManager::wrap(std::move(driver));
        std::unique_ptr<juce::AudioIODevice> device(type->createDevice("Card", "Card"));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(asked->asked, c.split ? juce::StringArray({"Card|", "|Card"}) : juce::StringArray({"Card|Card"}));
        // The device lists show each side of a split device as the one chosen.
        if (c.split)
        {
            EXPECT_EQ(type->getIndexOfDevice(device.get(), false), 0);
            EXPECT_EQ(type->getIndexOfDevice(device.get(), true), 0);
        }

        // One side alone is never split.
        asked->asked.clear();
        std::unique_ptr<juce::AudioIODevice> outputOnly(type->createDevice("Card", {}));
        EXPECT_EQ(asked->asked, juce::StringArray({"Card|"}));
    }
}
} // namespace
