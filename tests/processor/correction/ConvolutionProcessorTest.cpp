#include "processor/ConvolutionParameterManager.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/DesignPacing.h"
#include "processor/ProfileBlobUtils.h"
#include "processor/ServerProfileService.h"

#include "tests/processor/correction/CorrectionTestProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HeldInAllocation.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSignals.h"

#include "engine/UniformEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
struct HearingCorrectionFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorrectionTestProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree = ConvolutionValueTreeState::create(owner);
};

ONYR_HC::HearingProfileSlotData flatProfile(float db)
{
    ONYR_HC::HearingProfileSlotData p;
    p.name = "flat";
    for (double f : ONYR_HC::profileGrid37)
    {
        p.frequencies.add((float) f);
        p.leftEarDb.add(db);
        p.rightEarDb.add(db + 5.0f);
    }
    return p;
}

// Runs blocks on an audio thread of its own until the installed design is the newest submitted
// one (or the time runs out), counting the audio thread's allocations. Returns the blocks run.
struct AudioThreadRun
{
    std::size_t allocations = 0;
    int blocks = 0;
    bool settled = false;
    std::vector<float> lastInput, lastOutput; // the block that installed the newest design
};

AudioThreadRun runUntilInstalled(ConvolutionProcessor& p, juce::AudioBuffer<float>& buffer, uint64_t atLeast,
                                 double seconds = 60.0)
{
    AudioThreadRun run;
    std::thread audio([&] {
        const auto noise = tessaly::test::noise(buffer.getNumSamples(), 9, 0.25);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        tessaly::test::AllocationScope scope;
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample(ch, i, (float) noise[(size_t) i] * (ch == 0 ? 1.0f : 0.5f));
            const auto before = p.installedGeneration();
            p.processBlock(buffer);
            ++run.blocks;
            const auto now = p.installedGeneration();
            if (now != before && now >= atLeast && now == p.submittedGeneration())
            {
                run.settled = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        run.allocations = scope.count();
    });
    audio.join();
    return run;
}

// The first n samples of x convolved with h from silence.
std::vector<double> directConvolution(const std::vector<float>& h, const float* x, int n)
{
    std::vector<double> y((size_t) n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k <= i && k < (int) h.size(); ++k)
            y[(size_t) i] += (double) h[(size_t) k] * x[i - k];
    return y;
}
} // namespace

TEST(ConvolutionParameterThread, AnswersEachRequestAtOnceIncludingOneMadeDuringItsCallback)
{
    // The thread sleeps until asked; a request wakes it at once, and a request made while the
    // callback runs is answered by a callback of its own.
    ConvolutionParameterManager manager;
    std::atomic<int> calls{0};
    manager.onSnapshotChanged = [&] {
        if (calls.fetch_add(1) == 0)
            manager.requestSnapshotChangedCallback();
    };
    manager.startThread();
    const auto waitForCalls = [&](int n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (calls.load() < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return calls.load();
    };
    // Started, it waits before its first look, so the request is surely answered by a wake-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    manager.requestSnapshotChangedCallback();
    EXPECT_EQ(waitForCalls(2), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 2) << "no callback without a request";
    manager.requestSnapshotChangedCallback();
    EXPECT_EQ(waitForCalls(3), 3);
}

TEST_F(HearingCorrectionFixture, SnapshotConversionsFollowTheTable)
{
    ConvolutionParameterManager m;
    struct Case
    {
        const char* id;
        float value;
        float stored;
    };
    for (const auto& c : {Case{"numBandRef", 0, 1}, Case{"numBandRef", 1.9f, 1}, Case{"numBandRef", -3, 1},
                          Case{"numBandRef", 6.7f, 6}})
    {
        ASSERT_TRUE(m.updateConvolutionParameters(c.id, c.value));
        EXPECT_EQ(m.snapshot.numBand[0].load(), (int) c.stored) << c.value;
    }
    ASSERT_TRUE(m.updateConvolutionParameters("cvBandFreqCr4", 5));
    EXPECT_EQ(m.snapshot.cvBandFreq[7][4].load(), 20.0f);
    ASSERT_TRUE(m.updateConvolutionParameters("cvBandFreqCr4", 30000));
    EXPECT_EQ(m.snapshot.cvBandFreq[7][4].load(), 20000.0f);
    ASSERT_TRUE(m.updateConvolutionParameters("bandParamLrRB3P2", -0.2f));
    EXPECT_EQ(m.snapshot.bandParam[6][3 * 3 + 2].load(), 0.0f);
    ASSERT_TRUE(m.updateConvolutionParameters("bandParamLrRB3P2", 1.5f));
    EXPECT_EQ(m.snapshot.bandParam[6][3 * 3 + 2].load(), 1.0f);
    ASSERT_TRUE(m.updateConvolutionParameters("stdHq", 0.4f));
    EXPECT_EQ(m.snapshot.stdHq.load(), 0);
    ASSERT_TRUE(m.updateConvolutionParameters("firSize", 3.9f));
    EXPECT_EQ(m.snapshot.firSize.load(), 3);
    EXPECT_FALSE(m.updateConvolutionParameters("gridWarp", 1));
    EXPECT_FALSE(m.updateConvolutionParameters("bandParamRefB6P0", 1));
    EXPECT_EQ(ConvolutionParameterManager::familyOfIdentifier("globCorrUp"), -1);
    EXPECT_EQ(ConvolutionParameterManager::familyOfIdentifier("cvBandFreqCr4"), 7);
    EXPECT_EQ(ConvolutionParameterManager::familyOfIdentifier("bandParamLrRB3P2"), 6);
}

TEST_F(HearingCorrectionFixture, FamilyCurveEasesBetweenTwoBands)
{
    MBECurveService service;
    MBECurveService::BandParams p;
    p.numBands = 2;
    p.edgeFreqs[0] = 1000;
    p.levels[0] = 0;
    p.levels[1] = 1;
    service.recomputeCurve(3, p);
    EXPECT_EQ(service.version(3), 1);
    std::array<float, MBECurveService::numPoints> c{};
    ASSERT_TRUE(service.copyCurve(3, c));
    const auto at = [&](float hz) { return c[(size_t) std::lround(hz / 20000.0 * 8191.0)]; };
    EXPECT_NEAR(at(400), 0.0f, 1e-6);
    EXPECT_NEAR(at(1000), 0.5f, 2e-3);
    EXPECT_NEAR(at(15000), 1.0f, 1e-6);
    EXPECT_LT(at(750), 0.25f);  // ease-in below the edge
    EXPECT_GT(at(3000), 0.75f); // ease-out above it
    p.numBands = 1;
    p.levels[0] = 0.8f;
    service.recomputeCurve(3, p);
    ASSERT_TRUE(service.copyCurve(3, c));
    for (float v : c)
        ASSERT_FLOAT_EQ(v, 0.8f);
    EXPECT_EQ(service.version(3), 2);
}

TEST_F(HearingCorrectionFixture, FamilyCurvesChangedOffTheMessageThreadAreLeftToTheManagersThread)
{
    // A host automating a band from its audio thread pays for no curve: the change is noted, and
    // the manager's round recomputes each noted family once, however many changes it had.
    ConvolutionParameterManager manager; // its thread not started: only the round below recomputes
    const int before = manager.curveService.version(6);
    std::thread host([&] {
        for (float level : {0.1f, 0.2f, 0.3f})
        {
            ASSERT_TRUE(manager.updateConvolutionParameters("bandParamLrRB0P0", level));
            manager.requestFamilyCurve(ConvolutionParameterManager::familyOfIdentifier("bandParamLrRB0P0"));
        }
    });
    host.join();
    EXPECT_EQ(manager.curveService.version(6), before) << "the host's thread recomputed a curve";
    manager.recomputeRequestedFamilyCurves();
    EXPECT_EQ(manager.curveService.version(6), before + 1);
    std::array<float, MBECurveService::numPoints> curve{};
    ASSERT_TRUE(manager.curveService.copyCurve(6, curve));
    EXPECT_FLOAT_EQ(curve[100], 0.3f) << "the newest level";
    manager.recomputeRequestedFamilyCurves();
    EXPECT_EQ(manager.curveService.version(6), before + 1) << "nothing asked for, nothing recomputed";

    // On the message thread (this one) the curve follows at once, as the views expect.
    manager.requestFamilyCurve(7);
    EXPECT_EQ(manager.curveService.version(7), 1);
}

TEST_F(HearingCorrectionFixture, DesignRecordAndProfileResampling)
{
    ConvolutionParameterSnapshot s;
    for (auto [index, taps] : {std::pair{0, 4096}, {1, 8192}, {2, 16384}, {3, 32768}, {4, 65536}, {7, 65536}})
    {
        s.firSize.store(index);
        EXPECT_EQ(ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(s).firLength, taps);
    }
    // Measured 250 .. 8000 Hz, given in descending order.
    const float f[] = {8000, 7000, 1000, 250};
    const float v[] = {40, 30, 20, 10};
    s.profileCount[1].store(5);
    for (int i = 0; i < 4; ++i)
    {
        s.profileFrequencies[1][i].store(f[i]);
        s.profileLeftDb[1][i].store(v[i]);
        s.profileRightDb[1][i].store(v[i] + 1);
    }
    s.profileFrequencies[1][4].store(0.0f); // skipped
    double gf[37], gl[37], gr[37];
    ONYR_HC::buildProfile37FromSnapshot(s, 1, gf, gl, gr);
    EXPECT_EQ(gf[0], 125.0);
    EXPECT_NEAR(gl[0], 10.0, 1e-9);   // flat below the measured range
    EXPECT_NEAR(gl[36], 160.0, 1e-6); // the slope of the last two points continues
    EXPECT_NEAR(gr[4], 21.0, 1e-9);   // 1000 Hz measured
}

TEST_F(HearingCorrectionFixture, FreshTreeGetsDefaultSlots)
{
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    auto& state = tree->state;
    EXPECT_EQ(state["htProfile0Name"].toString(), "h_default1");
    EXPECT_EQ(state["htProfile1Name"].toString(), "h_factory_10");
    EXPECT_EQ(state["htProfile1Path"].toString(), "Factory/Default/h_factory_10.csv");
    EXPECT_EQ(state["server_profile_fetch_status"].toString(), "");
    const auto& s = p.getManager()->snapshot;
    EXPECT_EQ(s.profileCount[0].load(), 37);
    EXPECT_EQ(s.profileCount[1].load(), 37);
    EXPECT_FLOAT_EQ(s.profileLeftDb[1][0].load(), 34.204933f); // default profile 2 from its blob

    // A profile of 70 points is kept with 64; a slot with an empty array keeps its old points.
    ONYR_HC::HearingProfileSlotData big;
    for (int i = 0; i < 70; ++i)
    {
        big.frequencies.add(100.0f + i);
        big.leftEarDb.add((float) i);
        big.rightEarDb.add((float) i);
    }
    p.getManager()->setProfileSlotDataWithPersistence(0, big, *tree);
    EXPECT_EQ(s.profileCount[0].load(), 64);
    std::vector<float> f, l, r;
    ASSERT_TRUE(ProfileBlobUtils::decode(state["profile0_blob"].toString(), f, l, r));
    EXPECT_EQ(f.size(), 64u);
    EXPECT_TRUE(state["htProfile0Ref"].toString().isEmpty());
    ONYR_HC::HearingProfileSlotData empty;
    p.getManager()->setProfileSlotData(0, empty);
    EXPECT_EQ(s.profileCount[0].load(), 0);
    EXPECT_EQ(s.profileFrequencies[0][10].load(), 110.0f);
}

TEST_F(HearingCorrectionFixture, ServiceSlotFetchFailureIsRecorded)
{
    tree->state.setProperty("htProfile1Ref", "avg-42", nullptr);
    tree->state.setProperty("profile1_blob", ProfileBlobUtils::encode({1000, 2000}, {1, 2}, {1, 2}), nullptr);
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    EXPECT_TRUE(tree->state["profile1_blob"].toString().isEmpty());
    EXPECT_TRUE(tree->state["htProfile1Path"].toString().isEmpty());
    for (int i = 0; i < 200 && tree->state["server_profile_fetch_status"].toString().isEmpty(); ++i)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    EXPECT_EQ(tree->state["server_profile_fetch_status"].toString(), "error:Not signed in");
    EXPECT_EQ(tree->state["htProfile1Ref"].toString(), "avg-42");
    // An empty identifier changes nothing.
    p.getManager()->loadServerProfileToSlot(0, "", *tree);
    EXPECT_EQ(tree->state["htProfile0Name"].toString(), "h_default1");
}

TEST_F(HearingCorrectionFixture, ProfileChangeRedesignsOffTheAudioThreadAndSwitchesAtTheInstallBlock)
{
    setParameter(*tree, "firSize", 0); // 4096 taps keep the test quick
    setParameter(*tree, "stdHq", 0);   // linear phase: latency of half the length
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    int latencyCalls = 0;
    p.onLatencyChanged = [&] { ++latencyCalls; };
    p.prepareToPlay(48000, 512);
    juce::AudioBuffer<float> buffer(2, 512);

    const auto first = runUntilInstalled(p, buffer, 1);
    ASSERT_TRUE(first.settled);
    EXPECT_EQ(first.allocations, 0u);
    EXPECT_EQ(p.getLatencySamples(), 2048);
    std::vector<float> irL, irR;
    float rate = 0;
    ASSERT_TRUE(p.getImpulseResponse(irL, irR, rate));
    EXPECT_EQ(irL.size(), 4096u);
    EXPECT_EQ(rate, 48000.0f);
    std::vector<float> f, l, r;
    EXPECT_FALSE(p.getFilterResponse(f, l, r));
    ASSERT_TRUE(p.getTargetResponse(f, l, r));
    const auto firstTarget = l;

    // The listener picks a new profile on the message thread; the next design follows it.
    p.getManager()->setProfileSlotDataWithPersistence(0, flatProfile(45.0f), *tree);
    p.reloadProfilesFromVTS(true);
    const auto generationBefore = p.submittedGeneration();
    juce::AudioBuffer<float> input(2, 512);
    auto second = runUntilInstalled(p, buffer, generationBefore + 1);
    ASSERT_TRUE(second.settled);
    EXPECT_EQ(second.allocations, 0u);
    ASSERT_TRUE(p.getTargetResponse(f, l, r));
    EXPECT_NE(l, firstTarget);

    // The new design goes on from the input the old one ran (from the block that installed the
    // old one, which faded in from the unfiltered signal), the old one beside it for the 50 ms
    // fade: once the fade has ended the output is the new design's alone, run over all that input.
    std::vector<float> newL, newR;
    ASSERT_TRUE(p.getImpulseResponse(newL, newR, rate));
    EXPECT_NE(newL, irL);
    const auto noise = tessaly::test::noise(512, 9, 0.25);
    constexpr int kBlocks = 7; // the install block and six after it, past 2400 frames of fade
    for (int b = 1; b < kBlocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i, (float) noise[(size_t) i] * (ch == 0 ? 1.0f : 0.5f));
        p.processBlock(buffer);
    }
    // Every block ran the same noise: the old design's install block, the second run's blocks and
    // those after it (past the response's 8 blocks, more of them change nothing).
    const int history = std::min(1 + second.blocks + kBlocks - 1, 10);
    std::vector<float> x;
    for (int b = 0; b < history; ++b)
        x.insert(x.end(), noise.begin(), noise.end());
    const auto expected = directConvolution(newL, x.data(), history * 512);
    double err = 0, ref = 0;
    for (int i = 0; i < 512; ++i)
    {
        const double want = expected[(size_t) ((history - 1) * 512 + i)];
        err = std::max(err, std::fabs(buffer.getSample(0, i) - want));
        ref = std::max(ref, std::fabs(want));
    }
    EXPECT_LT(err, 1e-5 * std::max(ref, 1e-3)) << "over " << history << " blocks";
}

TEST_F(HearingCorrectionFixture, SectionDesignInstallsCoefficientsWithoutAllocating)
{
    setParameter(*tree, "useSOSFilters", 1);
    setParameter(*tree, "sosOversample", 1);
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    int sosCalls = 0;
    double sosRate = 0;
    p.onSosDesign = [&](const auto&, const auto&, const auto&, const auto&, double r) {
        ++sosCalls;
        sosRate = r;
    };
    p.prepareToPlay(48000, 1300);
    juce::AudioBuffer<float> buffer(4, 1300);
    const auto run = runUntilInstalled(p, buffer, 1);
    ASSERT_TRUE(run.settled);
    EXPECT_EQ(run.allocations, 0u);
    EXPECT_TRUE(p.isSosInstalled());
    EXPECT_EQ(sosCalls, 1);
    EXPECT_EQ(sosRate, 48000.0);
    EXPECT_EQ(p.getLatencySamples(), 35);
    std::vector<float> f, l, r, irL, irR;
    float rate = 0;
    ASSERT_TRUE(p.getFilterResponse(f, l, r));
    EXPECT_EQ(f.size(), 2048u);
    EXPECT_FALSE(p.getImpulseResponse(irL, irR, rate));
    for (float v : l)
        ASSERT_TRUE(std::isfinite(v));
    // Channels above the first two leave silent; the pair is filtered.
    EXPECT_EQ(buffer.getMagnitude(2, 0, 1300), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(3, 0, 1300), 0.0f);
    EXPECT_GT(buffer.getMagnitude(0, 0, 1300), 0.0f);
}

TEST_F(HearingCorrectionFixture, OnlyTheNewestOfRapidChangesIsInstalled)
{
    setParameter(*tree, "firSize", 0);
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    p.prepareToPlay(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    for (int i = 0; i < 6; ++i)
    {
        setParameter(*tree, "globCorrUp", 0.1f * (float) i);
        p.processBlock(buffer); // each block submits
    }
    const auto newest = p.submittedGeneration();
    const auto run = runUntilInstalled(p, buffer, newest);
    ASSERT_TRUE(run.settled);
    EXPECT_EQ(p.installedGeneration(), newest);
    EXPECT_LE(p.completedDesigns(), 3u); // the one running, maybe one more, and the newest
}

TEST_F(HearingCorrectionFixture, DisabledCorrectionPassesAndReportsNoLatency)
{
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    int calls = 0;
    p.onLatencyChanged = [&] { ++calls; };
    p.prepareToPlay(48000, 128);
    setParameter(*tree, "hearingCorrectionEnabled", 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p.isEnabled());
    EXPECT_EQ(p.getLatencySamples(), 0);
    juce::AudioBuffer<float> buffer(2, 128);
    const auto noise = tessaly::test::noise(128, 3);
    for (int i = 0; i < 128; ++i)
        buffer.setSample(0, i, (float) noise[(size_t) i]);
    juce::AudioBuffer<float> copy(buffer);
    p.processBlock(buffer);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(buffer.getSample(0, i), copy.getSample(0, i));
}

TEST_F(HearingCorrectionFixture, FollowerTakesSnapshotsFromItsRing)
{
    setParameter(*tree, "firSize", 0);
    ConvolutionSnapshotRing ring; // outlives the processors that point at it
    ConvolutionProcessor main(*tree);
    main.initializeParameterManager();
    ConvolutionProcessor follower(*tree);
    main.snapshotOutputs[0].store(&ring);
    follower.snapshotInput.store(&ring);
    main.prepareToPlay(48000, 256);
    follower.prepareToPlay(48000, 256);

    juce::AudioBuffer<float> buffer(2, 256);
    buffer.setSample(0, 3, 1.0f);
    juce::AudioBuffer<float> copy(buffer);
    follower.processBlock(buffer); // nothing in the ring yet: unchanged
    EXPECT_EQ(buffer.getSample(0, 3), 1.0f);
    main.processBlock(copy); // publishes a snapshot that asks for a design
    const auto run = runUntilInstalled(follower, buffer, 1);
    // The follower only designs when its ring brings a request.
    EXPECT_GE(follower.submittedGeneration(), 1u);
    (void) run;
}

// A design abandoned while its worker makes its FIR pair, at the processor's end or by a
// preparation for another rate, gives back what it had made: the engine of its first convolution,
// whose memory is zeroed in steps with pause points between them, included.
TEST_F(HearingCorrectionFixture, ADesignAbandonedWhileItsConvolutionIsMadeLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        bool atTheEnd;
    };
    for (const Case c : {Case{"the processor ends", true}, Case{"a preparation for another rate", false}})
    {
        SCOPED_TRACE(c.name);
        tessaly::test::HeldInAllocation held(c.atTheEnd);
        tessaly::test::AllocationWatch engine(sizeof(onyr::UniformEngine), &tessaly::test::HeldInAllocation::hold,
                                              &held);
        auto p = std::make_unique<ConvolutionProcessor>(*tree);
        p->initializeParameterManager();
        p->prepareToPlay(48000, 256);
        juce::AudioBuffer<float> buffer(2, 256);
        p->processBlock(buffer); // asks for the first design
        ASSERT_TRUE(held.waitUntilInside()) << "the worker never made a convolution";
        if (c.atTheEnd)
        {
            held.ending();
            p.reset();
            EXPECT_TRUE(held.sawTheEnd()) << "the worker was let go before the processor's end";
        }
        else
        {
            p->prepareToPlay(44100, 256);
            buffer.clear();
            p->processBlock(buffer); // the design at the new rate: the one being made is abandoned
            held.release();
            ASSERT_TRUE(p->settleDesign(20000));
        }
        EXPECT_TRUE(engine.allocated());
        EXPECT_TRUE(engine.freed()) << "the engine of the abandoned design was never freed";
    }
}

// A follower takes every snapshot waiting in its ring at each block and follows the newest: its
// switch and its redesign request. Its ring is empty afterwards, so a change pushed between
// blocks is seen at the next one; a block with nothing waiting changes nothing; a full ring
// (seven waiting, the eighth push refused) gives the seventh and takes pushes again afterwards.
TEST_F(HearingCorrectionFixture, FollowerFollowsTheNewestWaitingSnapshotAndEmptiesItsRing)
{
    ConvolutionProcessor follower(*tree);
    ConvolutionSnapshotRing ring;
    follower.snapshotInput.store(&ring);
    follower.prepareToPlay(48000, 128);

    struct Push
    {
        int enabled, redesign;
    };
    struct Step
    {
        const char* name;
        std::vector<Push> pushes;
        bool enabledAfter, designs;
    };
    const Step steps[] = {
        {"nothing waiting at the start", {}, true, false},
        // The preparation asks for a design of the follower's own: its first taken block makes it.
        {"one snapshot switching off", {{0, 0}}, false, true},
        {"a change pushed between blocks", {{1, 0}}, true, false},
        {"the newest of three, off and asking for a design", {{1, 0}, {1, 0}, {0, 1}}, false, true},
        {"nothing waiting keeps the switch", {}, false, false},
        {"the newest of two, on", {{0, 0}, {1, 0}}, true, false},
        {"a full ring", {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 0}}, false, true},
        {"pushes taken again after a full ring", {{1, 0}}, true, false},
        {"an older snapshot asking for a design, the newest not", {{1, 1}, {1, 0}, {1, 0}}, true, true},
    };
    const auto noise = tessaly::test::noise(128, 17);
    for (const auto& step : steps)
    {
        int accepted = 0;
        for (const auto& push : step.pushes)
        {
            ConvolutionParameterSnapshot s;
            s.hearingCorrectionEnabled.store(push.enabled);
            s.redesignRequested.store(push.redesign);
            accepted += ring.push(s) ? 1 : 0;
        }
        EXPECT_EQ(accepted, std::min<int>((int) step.pushes.size(), 7)) << step.name;

        juce::AudioBuffer<float> buffer(2, 128);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                buffer.setSample(c, i, (float) noise[(size_t) i] * (c == 0 ? 1.0f : -0.5f));
        const juce::AudioBuffer<float> input(buffer);
        const uint64_t designsBefore = follower.submittedGeneration();
        follower.processBlock(buffer);

        EXPECT_EQ(ring.readIndex.load(), ring.writeIndex.load()) << step.name << ": the ring is left empty";
        EXPECT_EQ(follower.isEnabled(), step.enabledAfter) << step.name;
        EXPECT_EQ(follower.submittedGeneration() - designsBefore, step.designs ? 1u : 0u) << step.name;
        if (step.pushes.empty() || !step.enabledAfter)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    ASSERT_EQ(buffer.getSample(c, i), input.getSample(c, i)) << step.name << ": passed unchanged";
        }
    }
}

TEST_F(HearingCorrectionFixture, UnusableSettingsKeepTheInstalledDesign)
{
    setParameter(*tree, "firSize", 0);
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    p.prepareToPlay(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    ASSERT_TRUE(runUntilInstalled(p, buffer, 1).settled);
    const auto installed = p.installedGeneration();
    std::vector<float> irBefore, r;
    float rate = 0;
    ASSERT_TRUE(p.getImpulseResponse(irBefore, r, rate));

    // Settings the design cannot honour (a value that is not a number, a negative cap) are
    // refused before the kernel runs.
    p.parameterChanged("globCorrUp", std::numeric_limits<float>::quiet_NaN());
    const auto completed = p.completedDesigns();
    for (int i = 0; i < 500 && p.completedDesigns() == completed; ++i)
    {
        p.processBlock(buffer);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 150; ++i) // time enough for a valid design to reach the audio path
    {
        p.processBlock(buffer);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(p.completedDesigns(), completed);
    EXPECT_GT(p.submittedGeneration(), installed);
    EXPECT_EQ(p.installedGeneration(), installed);
    std::vector<float> irAfter;
    ASSERT_TRUE(p.getImpulseResponse(irAfter, r, rate));
    EXPECT_EQ(irAfter, irBefore);
}

TEST_F(HearingCorrectionFixture, ProfileChangesDuringPlaybackSettleOnTheNewestDesign)
{
    // The message thread changes profiles and settings while the audio thread runs blocks; the
    // audio thread never allocates and ends on the newest design.
    setParameter(*tree, "firSize", 0);
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    p.prepareToPlay(48000, 256);
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> allocations{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        tessaly::test::AllocationScope scope;
        while (!stop.load())
        {
            buffer.clear();
            buffer.setSample(0, 0, 1.0f);
            p.processBlock(buffer);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        allocations.store(scope.count());
    });
    for (int i = 0; i < 12; ++i)
    {
        p.getManager()->setProfileSlotDataWithPersistence(i % 2, flatProfile(20.0f + (float) i), *tree);
        p.reloadProfilesFromVTS(true);
        setParameter(*tree, "useSOSFilters", (float) (i % 3 == 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline
           && (p.submittedGeneration() == 0 || p.installedGeneration() != p.submittedGeneration()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.store(true);
    audio.join();
    EXPECT_EQ(allocations.load(), 0u);
    EXPECT_EQ(p.installedGeneration(), p.submittedGeneration());
    EXPECT_LT(p.completedDesigns(), p.submittedGeneration() + 1);
}

TEST_F(HearingCorrectionFixture, SettingsMovedAtEveryBlockAreSketchedWhileTheyMoveAndEndOnTheNewestDesign)
{
    // A band written before every block: while it moves, designs of it (sketches) go into force
    // one after the other; the worker ends on the design of the final settings, the same as a
    // processor made with them.
    setParameter(*tree, "firSize", 2);
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    p.prepareToPlay(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    ASSERT_TRUE(p.settleDesign(20000));
    std::vector<float> left, right, freshLeft, freshRight;
    float rate = 0.0f, freshRate = 0.0f;

    // About a second of writes: enough for several paced sketches even on a busy machine.
    const int blocks = 800;
    int changesHeard = 0;
    std::vector<float> heard;
    for (int b = 0; b < blocks; ++b)
    {
        setParameter(*tree, "bandParamRefB1P0", 0.2f + 0.6f * (float) b / (float) blocks);
        buffer.clear();
        p.processBlock(buffer);
        if (p.getImpulseResponse(left, right, rate) && left != heard)
        {
            heard = left;
            ++changesHeard;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(changesHeard, 3) << "the band was not heard while it moved";
    EXPECT_LT(p.installedGeneration(), p.submittedGeneration()) << "the moving band's design came before it rested";

    const auto run = runUntilInstalled(p, buffer, p.submittedGeneration());
    ASSERT_TRUE(run.settled);
    ASSERT_TRUE(p.getImpulseResponse(left, right, rate));

    CorrectionTestProcessor otherOwner;
    auto otherTree = ConvolutionValueTreeState::create(otherOwner);
    setParameter(*otherTree, "firSize", 2);
    setParameter(*otherTree, "bandParamRefB1P0", 0.2f + 0.6f * (float) (blocks - 1) / (float) blocks);
    ConvolutionProcessor fresh(*otherTree);
    fresh.initializeParameterManager();
    fresh.prepareToPlay(48000, 256);
    ASSERT_TRUE(fresh.settleDesign(20000));
    ASSERT_TRUE(fresh.getImpulseResponse(freshLeft, freshRight, freshRate));
    EXPECT_EQ(left, freshLeft);
    EXPECT_EQ(right, freshRight);
}
