/*
 * Tests the bridge that carries parameters, filter designs and commands from the processor to the
 * DSP engine. Parameter changes are bounded, written to the engine's input values and queued in a
 * ring; the engine takes them over when a block runs, so most tests change something, run a block
 * and then read the engine's state. A missed change leads to a full re-send, a full ring to a stop
 * until re-initialisation, and re-initialisation loads the parameter tree afresh. Filter designs
 * take a separate path, posted as jobs that are installed directly or by a worker thread.
 */
#include "ProcessorFixture.h"
#include "TestEngine.h"

#include <chrono>
#include <cmath>
#include <thread>

using BridgeTest = ProcessorFixture;

TEST_F(BridgeTest, PreparationMakesTheEngineLiveWithTheTreeValues)
{
    auto& b = bridge();
    ASSERT_TRUE(b.enabled.load());
    ASSERT_TRUE(b.live.load());
    ASSERT_NE(state(), nullptr);
    EXPECT_EQ(b.blockSize, 512);
    EXPECT_EQ(b.scratchLeft.size(), 512u);
    EXPECT_TRUE(b.installThread->isThreadRunning());

    setParameter("output", 3.0f);
    setParameter("adaptMaxDriveDb", 18.0f);
    // The engine's current values move only when a block runs; until then a change waits in the
    // ring.
    runBlock(std::vector<float>(512, 0.0f));
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_output], 3.0);
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_adaptMaxDriveDb], 18.0);
    // A bound float's default reaches the engine from the tree.
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_postdsp_wet_dry], 100.0);
    // Choices reach the engine as their default index.
    EXPECT_EQ(state()->currentValues[ONYR_PARAM_typeLimiter2Slot1], 1.0);
    EXPECT_EQ(state()->currentValues[ONYR_PARAM_reset_level], 1.0);

    // Re-initialisation loads the current tree values afresh.
    setParameter("drive", 7.5f);
    reinitialise();
    runBlock(std::vector<float>(512, 0.0f));
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_drive], 7.5);
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_output], 3.0);
}

TEST_F(BridgeTest, InitialisationChecksTheRateAndClampsTheBlock)
{
    struct Case
    {
        double rate;
        int block;
        int channels;
        bool live;
        int blockSize;
        int engineChannels;
    };
    // Every case writes a new drive value, 1 to 5, because setting a parameter to the value it
    // already has may send no change, and the pending mark would then not be tested.
    float driveValue = 0.0f;
    // The highest accepted rate is 192000, and 0 or 192001 leaves no engine. A block of 10000 is
    // cut to 8192 and one of 0 raised to 1; six channels become 2.
    for (const Case c :
         {Case{0.0, 512, 2, false, 512, 2}, Case{192001.0, 512, 2, false, 512, 2}, Case{192000.0, 512, 2, true, 512, 2},
          Case{48000.0, 10000, 6, true, 8192, 2}, Case{48000.0, 0, 1, true, 1, 1}})
    {
        driveValue += 1.0f;
        auto& b = bridge();
        b.sampleRate = c.rate;
        b.maxBlockSize = c.block;
        b.numChannels = c.channels;
        reinitialise();
        EXPECT_EQ(b.live.load(), c.live) << c.rate;
        EXPECT_EQ(b.state != nullptr, c.live) << c.rate;
        EXPECT_EQ(b.blockSize, c.blockSize) << c.rate;
        EXPECT_EQ(b.scratchLeft.size(), static_cast<size_t>(c.blockSize));
        onyr_dsp_latency_breakdown breakdown{};
        // The call reports failure without an engine, so a caller must check the result before
        // using the terms.
        EXPECT_EQ(b.latencyBreakdown(breakdown), c.live);
        if (c.live)
        {
            EXPECT_EQ(b.state->channelCount, c.engineChannels);
        }
        // While not live, changes only mark a pending re-send.
        setParameter("drive", driveValue);
        EXPECT_EQ(b.resyncPending.load(), !c.live);
    }
}

TEST_F(BridgeTest, UnknownIdentifiersAndNonNumbersNeverReachTheRing)
{
    auto& b = bridge();
    // The write counter grows by one with each queued change, so an equal count means that nothing
    // was queued.
    const uint32_t before = state()->ringWrite.load();
    b.parameterChanged("no_such_parameter", 1.0f);
    b.parameterChanged("current_language", 3.0f);
    b.parameterChanged("drive", std::nanf(""));
    b.parameterChanged("drive", std::numeric_limits<float>::infinity());
    EXPECT_EQ(state()->ringWrite.load(), before);

    // An out-of-range value is bounded by the parameter's range.
    b.parameterChanged("postdsp_gain_db", 400.0f);
    b.parameterChanged("drive", -50.0f);
    // Both values are queued after bounding: 400 becomes 12 and -50 becomes 0.
    EXPECT_EQ(state()->ringWrite.load(), before + 2);
    EXPECT_EQ(state()->inputValues[ONYR_PARAM_postdsp_gain_db].load(), 12.0);
    EXPECT_EQ(state()->inputValues[ONYR_PARAM_drive].load(), 0.0);
}

TEST_F(BridgeTest, ChangesWhileNotSelectedAreDropped)
{
    processor->getMainTree().state.setProperty("core_engine", 0, nullptr);
    processor->syncCoreEngineFromState();
    auto& b = bridge();
    EXPECT_FALSE(b.enabled.load());
    EXPECT_FALSE(b.live.load());
    EXPECT_EQ(b.state, nullptr);
    setParameter("drive", 4.0f);
    // A deselected engine keeps no note of the change, unlike a selected one that is not live,
    // which marks a re-send as pending.
    EXPECT_FALSE(b.resyncPending.load());
    EXPECT_FALSE(b.resyncRequested.load());

    processor->getMainTree().state.setProperty("core_engine", 2, nullptr);
    // Selecting the engine again loads the whole tree, which is how the dropped 4.0 still arrives.
    processor->syncCoreEngineFromState();
    EXPECT_TRUE(b.live.load());
    EXPECT_TRUE(processor->getPortEngine()->fastMath.load());
    runBlock(std::vector<float>(64, 0.0f));
    EXPECT_EQ(state()->control.fastMath, 1);
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_drive], 4.0);
}

TEST_F(BridgeTest, BusySpinLockOffTheMessageThreadRequestsAFullResend)
{
    auto& b = bridge();
    b.spinLock.enter();
    // The other thread does not wait for the lock held here: it gives up the change and asks for a
    // full re-send.
    std::thread([&] { b.parameterChanged("drive", 6.0f); }).join();
    EXPECT_TRUE(b.resyncRequested.load());
    // While the audio thread's try fails the flag stays set.
    std::thread([&] {
        // A busy lock only postpones the re-send; the block itself may still begin.
        ASSERT_TRUE(b.beginAudioBlock());
        // A successful beginAudioBlock leaves this mutex locked. There is no AudioScope here, so
        // it is released by hand, on the thread that took it.
        b.audioMutex.unlock();
    }).join();
    EXPECT_TRUE(b.resyncRequested.load());
    b.spinLock.exit();

    setParameter("drive", 6.0f); // the tree holds the value the bridge missed
    b.resyncRequested.store(true);
    // Read after setParameter, so that its own ring entry is not counted as part of the re-send.
    const uint32_t before = state()->ringWrite.load();
    ASSERT_TRUE(b.beginAudioBlock());
    b.audioMutex.unlock();
    EXPECT_FALSE(b.resyncRequested.load());
    // The re-send queues one entry for each bound parameter. Unsigned subtraction keeps the count
    // right even if the counter wraps.
    EXPECT_EQ(state()->ringWrite.load() - before, static_cast<uint32_t>(b.bindings.size()));
    runBlock(std::vector<float>(64, 0.0f));
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_drive], 6.0);
}

TEST_F(BridgeTest, FullRingOverflowsOnceAndStopsTheEngineUntilReinitialised)
{
    auto& b = bridge();
    // This block empties the ring, so that exactly ONYR_DSP_RING_SIZE changes fit below.
    runBlock(std::vector<float>(64, 0.0f));
    int callbacks = 0;
    b.overflowCallback = [&] { ++callbacks; };
    // The values run from 0.00 to 19.99 and start again. They go straight to the bridge, so the
    // parameter tree never sees them.
    for (int i = 0; i < ONYR_DSP_RING_SIZE; ++i)
        b.parameterChanged("drive", static_cast<float>(i % 2000) * 0.01f);
    EXPECT_FALSE(b.overflowed.load());
    // One change more than the ring holds: this one is lost and sets the overflow flag.
    b.parameterChanged("drive", 19.0f);
    EXPECT_TRUE(b.overflowed.load());
    const uint32_t written = state()->ringWrite.load();
    b.parameterChanged("drive", 18.0f);
    // After an overflow even the full re-send must not write, or newer values would follow a gap.
    b.resyncAllParameters();
    EXPECT_EQ(state()->ringWrite.load(), written);
    EXPECT_EQ(callbacks, 1);

    EXPECT_FALSE(b.beginAudioBlock());
    // The block falls back: the engine does not run it.
    const uint32_t read = state()->ringRead.load();
    runBlock(std::vector<float>(64, 0.0f));
    // An engine that had run would have read the queued changes and moved this counter.
    EXPECT_EQ(state()->ringRead.load(), read);

    setParameter("drive", 12.0f);
    // Called directly in place of the message loop; it rebuilds the engine from the tree, which
    // holds 12 and not the 18 or 19 sent past it.
    processor->handleAsyncUpdate();
    EXPECT_FALSE(b.overflowed.load());
    EXPECT_TRUE(b.live.load());
    runBlock(std::vector<float>(64, 0.0f));
    // Nothing queued before the overflow survives; the engine holds the tree's value.
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_drive], 12.0);
}

TEST_F(BridgeTest, AnOverflowInTheAudioThreadsResendHasNoCallback)
{
    auto& b = bridge();
    int callbacks = 0;
    b.overflowCallback = [&] { ++callbacks; };
    runBlock(std::vector<float>(64, 0.0f));
    // Ten places stay free, fewer than the re-send needs with its one entry for each binding, so
    // the ring overflows inside beginAudioBlock.
    for (int i = 0; i < ONYR_DSP_RING_SIZE - 10; ++i)
        b.parameterChanged("drive", static_cast<float>(i % 2000) * 0.01f);
    b.resyncRequested.store(true);
    EXPECT_FALSE(b.beginAudioBlock());
    EXPECT_TRUE(b.overflowed.load());
    // On this path the overflowed flag is the only sign, so whoever waits for the callback will
    // not hear of it.
    EXPECT_EQ(callbacks, 0);
}

TEST_F(BridgeTest, TwoOverflowsBeforeTheUpdateReportOnce)
{
    auto* port = processor->getPortEngine();
    port->notifyOverflow();
    EXPECT_TRUE(port->overflowNotified.load());
    EXPECT_TRUE(processor->isUpdatePending());
    // With the first update cancelled, a pending update after the second call could only come from
    // that call.
    processor->cancelPendingUpdate();
    port->notifyOverflow();
    EXPECT_FALSE(processor->isUpdatePending());
    processor->handleAsyncUpdate();
    // Handling the update lowers the mark, so that a later overflow can be reported again.
    EXPECT_FALSE(port->overflowNotified.load());
}

TEST_F(BridgeTest, LatencyBreakdownRepeatsTheEnginesTerms)
{
    runBlock(std::vector<float>(512, 0.0f));
    onyr_dsp_latency_breakdown breakdown{};
    ASSERT_TRUE(bridge().latencyBreakdown(breakdown));
    // The limiter's 33 samples are the only term that is not zero, so the total and the latency
    // the processor reports are 33 too.
    EXPECT_EQ(breakdown.limiter_lookahead, 33);
    EXPECT_EQ(breakdown.hearing_correction, 0);
    EXPECT_EQ(breakdown.post_dsp, 0);
    EXPECT_EQ(breakdown.crossfeed, 0);
    EXPECT_EQ(breakdown.engine_total, 33);
    EXPECT_EQ(processor->reportedLatency.load(), 33);
    EXPECT_EQ(processor->lookaheadLatency.load(), 33);

    // The terms are worked out from the engine's state at the time of the call, so writing the
    // state directly shows without running a block.
    state()->control.limiterGate = 0;
    ASSERT_TRUE(bridge().latencyBreakdown(breakdown));
    EXPECT_EQ(breakdown.limiter_lookahead, 1);

    // Crossfeed term: armed, on, not bypassed, resampling.
    state()->currentValues[ONYR_PARAM_cf_enabled] = 1.0;
    state()->currentValues[ONYR_PARAM_cf_targetSampleRate] = 1.0;
    ASSERT_TRUE(bridge().latencyBreakdown(breakdown));
    EXPECT_EQ(breakdown.crossfeed, 36);
    state()->currentValues[ONYR_PARAM_cf_targetSampleRate] = 0.0;
    ASSERT_TRUE(bridge().latencyBreakdown(breakdown));
    // Without resampling the crossfeed still costs 1 sample, against 36 with it.
    EXPECT_EQ(breakdown.crossfeed, 1);
}

TEST_F(BridgeTest, PortEngineRunsLongBlocksInChunksAndFeedsTheMeters)
{
    auto& b = bridge();
    processor->prepareToPlay(48000.0, 1024);
    // Half of what the host was promised, so a host block of 1024 has to run as two engine blocks
    // of 512.
    b.maxBlockSize = 512;
    reinitialise();
    ASSERT_EQ(b.blockSize, 512);
    // The comparison below is exact, so no stage may alter the samples.
    neutraliseEngineStages();

    // The bypassed limiter keeps its look-ahead delay: the output is the input, that much late.
    const auto in = testSignal(2048, 0.25f);
    const std::vector<float> first(in.begin(), in.begin() + 1024), second(in.begin() + 1024, in.end());
    const int64_t before = processor->visualisationSampleCounter.load();
    const auto out = runBlock(first);
    const int latency = state()->hostLatency;
    // The expected signal spans both host blocks, so the second comparison also proves that the
    // delay carries over from the first.
    const auto expected = delayedBy(in, latency);
    EXPECT_EQ(out, std::vector<float>(expected.begin(), expected.begin() + 1024));
    EXPECT_EQ(processor->visualisationSampleCounter.load() - before, 1024);
    EXPECT_EQ(processor->engineBlockSize.load(), 1024);
    // The meters describe the last chunk of 512, while the processor's own counters cover the
    // whole 1024.
    EXPECT_EQ(state()->meters.frames, 512);
    const auto& entry = processor->levelIndexFeed.at(processor->levelIndexFeed.position() - 1);
    // The newest feed entry belongs to the last sample of the block: 1024 samples starting at the
    // old count end at +1023.
    EXPECT_EQ(entry.sampleIndex, before + 1023);
    EXPECT_EQ(entry.outLeft, expected[1023]);
    EXPECT_EQ(entry.sequence.load() % 2, 0u);

    // A mono buffer passes its one channel as both inputs.
    const auto mono = runBlock(second, 1);
    EXPECT_EQ(mono, std::vector<float>(expected.begin() + 1024, expected.end()));
}

TEST_F(BridgeTest, BypassedBlocksAreTheInputDelayedByTheReportedLatency)
{
    // A normal block comes first, so that the latency is already reported when the bypassed blocks
    // begin.
    runBlock(std::vector<float>(512, 0.0f));
    const int latency = processor->reportedLatency.load();
    ASSERT_EQ(latency, 33);
    const auto signal = testSignal(4 * 512, 0.1f);
    std::vector<float> produced;
    // The host's bypass crossfades in over a few milliseconds: here over silence.
    {
        juce::AudioBuffer<float> silence(2, 512);
        silence.clear();
        juce::MidiBuffer midi;
        processor->processBlockBypassed(silence, midi);
    }
    for (int b = 0; b < 4; ++b)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        buffer.copyFrom(0, 0, signal.data() + b * 512, 512);
        buffer.copyFrom(1, 0, signal.data() + b * 512, 512);
        juce::MidiBuffer midi;
        processor->processBlockBypassed(buffer, midi);
        // The blocks are joined into one run, so that a jump at a block border would show in the
        // comparison.
        produced.insert(produced.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        EXPECT_EQ(buffer.getSample(1, 100), buffer.getSample(0, 100));
    }
    // The first block's first 33 outputs come from the silent block before.
    for (int i = 0; i < 4 * 512; ++i)
        ASSERT_EQ(produced[static_cast<size_t>(i)], i < latency ? 0.0f : signal[static_cast<size_t>(i - latency)]) << i;
}

TEST_F(BridgeTest, DesignCallbacksReachTheEngine)
{
    auto* post = processor->getPostDSPEQProcessor();
    ASSERT_TRUE(post->onSosDesigned);
    ASSERT_TRUE(post->onFirDesigned);
    auto& installs = bridge().installs[ONYR_DSP_STAGE_POST_DSP];

    std::array<double, 93> b0{}, a0{}, b1{}, a1{};
    b0[0] = 0.5;
    post->onSosDesigned(b0, a0, b1, a1, 48000.0);
    // The stage was settled and the audio lock free: installed directly.
    EXPECT_EQ(installs.installed.load(), installs.posted.load());
    // Bit 4 is raised once a coefficient set has been placed in the mailbox.
    EXPECT_EQ(state()->sosMailbox[1].shared.load() & 4, 4);

    std::vector<float> left(100, 0.1f), right;
    FirDesignInstall install; // a design the worker made before the staging was set: copied here
    install.left = &left;
    install.right = &right;
    install.sampleRate = 48000.0;
    install.latency = 40;
    install.designTagA = install.designTagB = 7;
    post->onFirDesigned(install);
    // The worker thread installs this one at a time of its own, so the test polls; the limit of 5
    // seconds keeps a failure from hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (installs.installed.load() != installs.posted.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(installs.installed.load(), installs.posted.load());
    // A negative index means that no response is waiting, so it must be checked before it is used
    // as a slot.
    const int pending = state()->firBank[1].pending.load();
    ASSERT_GE(pending, 0);
    EXPECT_EQ(state()->firBank[1].slots[pending].tapCount, 100);
    EXPECT_EQ(state()->firBank[1].slots[pending].latency, 40);
    // The copied design arrives with tag 0, not with the 7 given above.
    EXPECT_EQ(state()->firBank[1].slots[pending].designTagA, 0);

    // The newest jobs survive a re-initialisation, which takes them at once (the fresh engine
    // starts with its designs), re-installed in posting order: the response, posted last,
    // decides the filter kind before any block.
    reinitialise();
    // After re-initialisation the response is already the current one, where a running engine
    // first holds it as pending.
    const int current = state()->firBank[1].current;
    ASSERT_GE(current, 0);
    EXPECT_EQ(state()->firBank[1].slots[current].tapCount, 100);
    // Kind 2 is the impulse response and kind 1 the coefficient set.
    EXPECT_EQ(state()->filterKind[1], 2);
    runBlock(std::vector<float>(64, 0.0f));
    EXPECT_EQ(state()->filterKind[1], 2);
}

TEST_F(BridgeTest, SettlingTransitionPostsACommand)
{
    runBlock(std::vector<float>(64, 0.0f));
    const int g0 = state()->limiter.runtime.resetGeneration;
    processor->beginSettlingTransition();
    // beginSettlingTransition only posts the command; the block carries it out and raises the
    // generation by one.
    runBlock(std::vector<float>(64, 0.0f));
    EXPECT_EQ(state()->limiter.runtime.resetGeneration, g0 + 1);
}

TEST_F(BridgeTest, ReinitialisingChangesNothingThatDidNotChange)
{
    auto& b = bridge();
    // Asks for the state at each use, because a reference kept across reinitialise() could point
    // into the engine that was replaced.
    const auto& runtime = [this]() -> const onyr::CoreRuntimeControl& { return state()->limiter.runtime; };
    const std::vector<float> block(512, 0.0f);
    runBlock(block);
    EXPECT_EQ(runtime().modeChangePending, 0) << "the first load is no change";

    // A limiter type change starts the settling window; a re-initialisation inside it continues it.
    setParameter("typeLimiter1Slot1", 2.0f);
    runBlock(block);
    ASSERT_EQ(runtime().modeChangePending, 2);
    const int counted = runtime().settleCounter;
    reinitialise();
    runBlock(block);
    EXPECT_EQ(runtime().modeChangePending, 2);
    // The counter goes on from its old value by one block of 512; a restarted window would have
    // begun from nothing.
    EXPECT_EQ(runtime().settleCounter, counted + 512);
    while (runtime().modeChangePending != 0)
        runBlock(block);

    // Unchanged settings: no new window.
    reinitialise();
    runBlock(block);
    EXPECT_EQ(runtime().modeChangePending, 0);
    EXPECT_EQ(state()->currentValues[ONYR_PARAM_typeLimiter1Slot1], 2.0);

    // A change the engine missed while it was not listening is a change when it is loaded.
    b.enabled.store(false);
    // The disabled bridge drops this change, but the tree keeps it. The load below therefore finds
    // 3 where the engine last had 2, and that opens a settling window.
    setParameter("typeLimiter1Slot1", 3.0f);
    b.enabled.store(true);
    reinitialise();
    runBlock(block);
    EXPECT_EQ(runtime().modeChangePending, 2);
}

TEST_F(BridgeTest, FloatParametersReachTheEngineAsTheParametersHoldThem)
{
    // Defaults off the parameters' step grid (0.68 ms on 0.001 + k * 0.01) reach the engine
    // unsnapped, as the in-processor chain reads them; written values as the tree snaps them.
    EXPECT_FLOAT_EQ(static_cast<float>(state()->inputValues[ONYR_PARAM_lookaheadLimiter1Slot1].load()), 0.68f);
    // The default of 0.02 lies between the grid steps 0.011 and 0.021 and is passed on as it is.
    EXPECT_FLOAT_EQ(static_cast<float>(state()->inputValues[ONYR_PARAM_attackLimiter1Slot1].load()), 0.02f);
    EXPECT_FLOAT_EQ(static_cast<float>(state()->inputValues[ONYR_PARAM_safety_attack].load()), 0.0001f);
    setParameter("attackLimiter1Slot1", 0.02f);
    // Writing the same 0.02 through the tree snaps it to 0.001 + 2 * 0.01 = 0.021.
    EXPECT_FLOAT_EQ(static_cast<float>(state()->inputValues[ONYR_PARAM_attackLimiter1Slot1].load()), 0.021f);
    reinitialise();
    // Loading the tree does not snap again: the written value stays 0.021 and the untouched
    // default 0.68.
    EXPECT_FLOAT_EQ(static_cast<float>(state()->inputValues[ONYR_PARAM_attackLimiter1Slot1].load()), 0.021f);
    EXPECT_FLOAT_EQ(static_cast<float>(state()->inputValues[ONYR_PARAM_lookaheadLimiter1Slot1].load()), 0.68f);
}

TEST_F(BridgeTest, OfflineInstallsAreInTheEngineWhenThePostReturns)
{
    auto& installs = bridge().installs[ONYR_DSP_STAGE_HEARING_CORRECTION];
    // With the worker stopped, an install that is complete on return was done by the calling
    // thread.
    bridge().installThread->stopThread(1000);
    std::vector<float> left(70000, 0.01f);
    bridge().setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, left, {}, 48000.0, 64, 2, 1, true);
    EXPECT_EQ(installs.installed.load(), installs.posted.load());
    const int pending = state()->firBank[0].pending.load();
    ASSERT_GE(pending, 0);
    // The response of 70000 taps is cut to the 65536 a slot holds.
    EXPECT_EQ(state()->firBank[0].slots[pending].tapCount, 65536);

    // An SOS set posted while a FIR job is pending skips the direct path and waits for a drain.
    bridge().setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, std::vector<float>(10, 0.1f), {}, 48000.0, 3, 2,
                                   1, false);
    std::array<double, 93> c{};
    bridge().setSosCoefficients(ONYR_DSP_STAGE_HEARING_CORRECTION, c, c, c, c, 48000.0, false);
    // The set could have gone in directly, but the waiting response was posted first and must not
    // be overtaken.
    EXPECT_NE(installs.installed.load(), installs.posted.load());
    EXPECT_EQ(state()->sosMailbox[0].shared.load() & 4, 0);
    // drainInstallsLocked expects its caller to hold this mutex; here the test takes the place of
    // the stopped worker.
    bridge().installMutex.lock();
    bridge().drainInstallsLocked();
    bridge().installMutex.unlock();
    EXPECT_EQ(installs.installed.load(), installs.posted.load());
    runBlock(std::vector<float>(64, 0.0f));
    // The set was posted after the response: it carries the newer stamp and decides the kind.
    EXPECT_EQ(state()->filterKind[0], 1);
}

TEST_F(BridgeTest, StateRestoreResendsEverythingAndStartsTheEngineAfresh)
{
    setParameter("drive", 5.0f);
    juce::MemoryBlock blob;
    processor->getStateInformation(blob);
    // Moves drive away from the saved 5, so that finding 5 again proves the restore.
    setParameter("drive", 1.0f);
    runBlock(std::vector<float>(64, 0.0f));
    const int g0 = state()->limiter.runtime.resetGeneration;
    processor->setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    runBlock(std::vector<float>(64, 0.0f));
    EXPECT_DOUBLE_EQ(state()->currentValues[ONYR_PARAM_drive], 5.0);
    // A state restored into a prepared processor prepares it again: the core's run-time state
    // starts over as after a preparation, which takes the place of the restore commands' reset
    // (a re-evaluation request would raise the generation).
    EXPECT_EQ(state()->limiter.runtime.resetGeneration, g0);

    // The latency told to the host is checked after this update, which would otherwise wait for
    // the message loop.
    processor->handleAsyncUpdate();
    EXPECT_EQ(processor->getLatencySamples(), 33);
}

TEST_F(BridgeTest, EmptyBlocksAreHarmless)
{
    // Zero samples must pass through both the normal and the bypassed path without a division by,
    // or an access to, a missing sample.
    const auto out = runBlock(std::vector<float>());
    EXPECT_TRUE(out.empty());
    juce::AudioBuffer<float> empty(2, 0);
    juce::MidiBuffer midi;
    processor->processBlockBypassed(empty, midi);
    const auto next = runBlock(testSignal(64, 0.1f));
    EXPECT_EQ(next, testSignal(64, 0.1f));
}

TEST_F(BridgeTest, CoreEngineSelectsTheEnginePath)
{
    struct Case
    {
        int value;
        bool engine;
        bool fast;
    };
    // 0 and 3 choose the in-processor path and 2 the engine with fast maths. Values outside the
    // known ones, such as 9 or -1, act like 1, so a damaged setting still gives a working engine.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, false, false},
                         Case{4, true, false}, Case{9, true, false}, Case{-1, true, false}})
    {
        processor->getMainTree().state.setProperty("core_engine", c.value, nullptr);
        processor->syncCoreEngineFromState();
        EXPECT_EQ(bridge().enabled.load(), c.engine) << c.value;
        EXPECT_EQ(bridge().live.load(), c.engine) << c.value;
        EXPECT_EQ(processor->getPortEngine()->fastMath.load(), c.fast) << c.value;
        EXPECT_EQ(processor->coreEngineSelected.load(), c.engine ? 1 : 0) << c.value;
    }
}
