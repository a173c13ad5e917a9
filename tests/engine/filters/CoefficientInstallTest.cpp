// Filter designs reaching the engine's stages through the bridge's latest-value mailboxes and the
// install thread while the audio thread runs blocks: the newest design of each stage wins, the
// stage's filter kind follows the design posted last, and neither the audio thread nor the
// posting side allocates.

#include "processor/host/OnyrDspBridge.h"
#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"
#include "tests/support/AllocationCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int kBlock = 256;
constexpr double kRate = 48000.0;

// A bridge without trees, prepared and live, with the limiter out of the way and the post-DSP
// stage fully wet, so that the output is the two filter stages alone (and the bypassed limiter's
// look-ahead delay).
struct LiveBridge
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<OnyrDspBridge> bridge = std::make_unique<OnyrDspBridge>(nullptr, nullptr, nullptr, nullptr);

    LiveBridge()
    {
        bridge->sampleRate = kRate;
        bridge->maxBlockSize = kBlock;
        bridge->numChannels = 2;
        bridge->prepared = true;
        bridge->enabled.store(true);
        bridge->audioMutex.lock();
        bridge->installMutex.lock();
        bridge->initialiseLocked();
        bridge->installMutex.unlock();
        bridge->audioMutex.unlock();
        auto* s = bridge->state;
        bridge->spinLock.enter();
        onyr::pushEvent(s, ONYR_EVENT_PARAM, ONYR_PARAM_limiter_bypass, 1.0);
        onyr::pushEvent(s, ONYR_EVENT_PARAM, ONYR_PARAM_postdsp_enabled, 1.0);
        onyr::pushEvent(s, ONYR_EVENT_PARAM, ONYR_PARAM_postdsp_wet_dry, 100.0);
        onyr::pushEvent(s, ONYR_EVENT_PARAM, ONYR_PARAM_postdsp_gain_db, 0.0);
        bridge->spinLock.exit();
    }

    /** One engine block as the processor runs it; false when the bridge refused the block. */
    bool block(const float* left, const float* right, float* outLeft, float* outRight)
    {
        if (!bridge->beginAudioBlock())
            return false;
        const float* in[2] = {left, right};
        float* out[2] = {outLeft, outRight};
        onyr_dsp_process(bridge->state, in, out, kBlock);
        bridge->audioMutex.unlock();
        return true;
    }

    bool settled() const
    {
        for (const auto& s : bridge->installs)
            if (s.installed.load() != s.posted.load())
                return false;
        return true;
    }
};

std::vector<float> delta(int taps, int at, float gain)
{
    std::vector<float> h(static_cast<size_t>(taps), 0.0f);
    h[static_cast<size_t>(at)] = gain;
    return h;
}

// A pass-through section set (b0 = 1 in every section) scaled by g in section 0.
std::array<std::array<double, 93>, 4> sosGain(double g)
{
    std::array<std::array<double, 93>, 4> set{};
    for (auto& a : set)
        a.fill(0.0);
    for (int j = 0; j < 31; ++j)
    {
        set[0][static_cast<size_t>(j)] = 1.0;
        set[1][static_cast<size_t>(j)] = 1.0;
        set[2][static_cast<size_t>(j)] = 1.0;
        set[3][static_cast<size_t>(j)] = 1.0;
    }
    set[0][0] = g;
    set[2][0] = g;
    return set;
}

} // namespace

TEST(CoefficientInstalls, DesignsFromAnotherThreadReachTheStagesWhileBlocksRun)
{
    LiveBridge live;
    auto& bridge = *live.bridge;

    // Every design is built before the posting starts; posting itself only copies.
    std::vector<std::vector<float>> responses;
    for (int k = 0; k < 24; ++k)
        responses.push_back(delta(64 + 700 * k, k % 7, 0.25f + 0.01f * static_cast<float>(k)));
    const auto finalCorrection = delta(3000, 5, 0.5f);
    const auto finalPostLeft = delta(200, 0, 1.0f);
    const auto sosA = sosGain(0.8), sosB = sosGain(0.6);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<size_t> audioAllocations{0};
    std::thread audio([&] {
        std::vector<float> inL(kBlock, 0.1f), inR(kBlock, -0.1f), outL(kBlock), outR(kBlock);
        tessaly::test::AllocationScope scope;
        while (!stop.load())
        {
            if (live.block(inL.data(), inR.data(), outL.data(), outR.data()))
                blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        audioAllocations.store(scope.count());
    });

    size_t postingAllocations = 0;
    {
        tessaly::test::AllocationScope scope;
        for (int k = 0; k < 24; ++k)
        {
            const auto& r = responses[static_cast<size_t>(k)];
            bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, r, r, kRate, 10, 2, 1, false);
            if (k % 3 == 0)
                bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, sosA[0], sosA[1], sosA[2], sosA[3], kRate, false);
            else
                bridge.setFirImpulseResponse(ONYR_DSP_STAGE_POST_DSP, r, {}, kRate, 0, 0, 0, false);
            if (k % 5 == 0)
                bridge.setSosCoefficients(ONYR_DSP_STAGE_HEARING_CORRECTION, sosB[0], sosB[1], sosB[2], sosB[3], kRate,
                                          false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The newest of each stage: a FIR for hearing correction, a FIR after an SOS set for the
        // post-DSP stage.
        bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, finalCorrection, {}, kRate, 0, 2, 1, false);
        bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, sosB[0], sosB[1], sosB[2], sosB[3], kRate, false);
        bridge.setFirImpulseResponse(ONYR_DSP_STAGE_POST_DSP, finalPostLeft, {}, kRate, 0, 0, 0, false);
        postingAllocations = scope.count();
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!live.settled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(live.settled());
    // Let the audio thread take the last installs and finish both crossfades (50 ms each); a
    // loaded machine may have used most of the first deadline on the designs.
    const int seen = blocks.load();
    const auto blocksDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (blocks.load() < seen + 200 && std::chrono::steady_clock::now() < blocksDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    audio.join();

    EXPECT_EQ(audioAllocations.load(), 0u);
    EXPECT_EQ(postingAllocations, 0u);
    auto* s = bridge.state;
    EXPECT_EQ(s->filterKind[ONYR_DSP_STAGE_HEARING_CORRECTION], 2);
    EXPECT_EQ(s->filterKind[ONYR_DSP_STAGE_POST_DSP], 2);

    // An impulse through both stages: 0.5 five samples late (correction), the bypassed limiter's
    // look-ahead later, through the identity (post-DSP).
    const int at = 5 + s->hostLatency;
    ASSERT_LT(at, kBlock);
    std::vector<float> zeros(kBlock, 0.0f), outL(kBlock), outR(kBlock);
    for (int k = 0; k < 20; ++k) // flush the input history
        ASSERT_TRUE(live.block(zeros.data(), zeros.data(), outL.data(), outR.data()));
    std::vector<float> impulse(kBlock, 0.0f);
    impulse[0] = 1.0f;
    ASSERT_TRUE(live.block(impulse.data(), impulse.data(), outL.data(), outR.data()));
    for (int i = 0; i < kBlock; ++i)
    {
        ASSERT_NEAR(outL[static_cast<size_t>(i)], i == at ? 0.5f : 0.0f, 1e-6f) << i;
        ASSERT_NEAR(outR[static_cast<size_t>(i)], i == at ? 0.5f : 0.0f, 1e-6f) << i;
    }
    // Every slot that is neither current nor pending went back to the free mask.
    const auto& bank = s->firBank[ONYR_DSP_STAGE_HEARING_CORRECTION];
    EXPECT_EQ(__builtin_popcount(bank.freeMask.load()), ONYR_DSP_FIR_SLOTS - 1);
}

TEST(CoefficientInstalls, AnSosSetPostedInsideAnEngineBlockIsInstalledAtOnce)
{
    LiveBridge live;
    auto& bridge = *live.bridge;
    const auto set = sosGain(0.5);
    ASSERT_TRUE(bridge.beginAudioBlock()); // the audio thread holds audioMutex, as in a block
    bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, set[0], set[1], set[2], set[3], kRate, false);
    const auto& stage = bridge.installs[ONYR_DSP_STAGE_POST_DSP];
    EXPECT_EQ(stage.installed.load(), stage.posted.load());
    EXPECT_NE(bridge.state->sosMailbox[ONYR_DSP_STAGE_POST_DSP].shared.load() & 4, 0);
    bridge.audioMutex.unlock();
}

TEST(CoefficientInstalls, ASecondSosSetBehindAPendingResponseReplacesTheFirst)
{
    LiveBridge live;
    auto& bridge = *live.bridge;
    bridge.installThread->stopThread(1000); // drain by hand below
    const auto first = sosGain(0.9), second = sosGain(0.3);
    bridge.setFirImpulseResponse(ONYR_DSP_STAGE_POST_DSP, delta(10, 0, 1.0f), {}, kRate, 0, 0, 0, false);
    bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, first[0], first[1], first[2], first[3], kRate, false);
    bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, second[0], second[1], second[2], second[3], kRate, false);
    auto* s = bridge.state;
    EXPECT_EQ(s->sosMailbox[ONYR_DSP_STAGE_POST_DSP].shared.load() & 4, 0); // nothing went in directly
    bridge.installMutex.lock();
    bridge.drainInstallsLocked();
    bridge.installMutex.unlock();

    std::vector<float> in(kBlock, 0.2f), outL(kBlock), outR(kBlock);
    ASSERT_TRUE(live.block(in.data(), in.data(), outL.data(), outR.data()));
    EXPECT_EQ(s->filterKind[ONYR_DSP_STAGE_POST_DSP], 1); // the SOS set was posted last
    EXPECT_EQ(s->sosMailbox[ONYR_DSP_STAGE_POST_DSP].current.b0[0], 0.3);
}

TEST(CoefficientInstalls, ResponsesAreCopiedWithTheTapLimits)
{
    LiveBridge live;
    auto& bridge = *live.bridge;
    bridge.installThread->stopThread(1000);
    auto& box = bridge.installs[ONYR_DSP_STAGE_HEARING_CORRECTION].fir;
    auto published = [&]() -> const OnyrDspBridge::FirJob& {
        return box.slots[static_cast<size_t>(box.shared.load() & 3)];
    };

    std::vector<float> left(100);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = 0.001f * static_cast<float>(i + 1);
    bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, left, {}, kRate, 7, 2, 1, false);
    EXPECT_EQ(published().response.tapCount, 100);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(published().response.right[i], left[i]);

    std::vector<float> longLeft(70000, 0.5f);
    longLeft[65535] = 0.25f;
    bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, longLeft, std::vector<float>(10, 1.0f), kRate, 0, 2,
                                 1, false);
    EXPECT_EQ(published().response.tapCount, ONYR_DSP_MAX_FIR_TAPS);
    EXPECT_EQ(published().response.left[65535], 0.25f);
    EXPECT_EQ(published().response.right[9], 1.0f);
    EXPECT_EQ(published().response.right[10], 0.0f);

    // An empty left response posts nothing.
    const int32_t posted = bridge.installs[ONYR_DSP_STAGE_HEARING_CORRECTION].posted.load();
    bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, {}, left, kRate, 0, 2, 1, false);
    EXPECT_EQ(bridge.installs[ONYR_DSP_STAGE_HEARING_CORRECTION].posted.load(), posted);
}

TEST(CoefficientInstalls, DesignsPostedWhileTheEngineIsOffArriveAtTheNextInitialisation)
{
    LiveBridge live;
    auto& bridge = *live.bridge;
    bridge.audioMutex.lock();
    bridge.installMutex.lock();
    bridge.releaseEngineLocked();
    bridge.installMutex.unlock();
    bridge.audioMutex.unlock();

    const auto set = sosGain(0.4);
    bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, set[0], set[1], set[2], set[3], kRate, false);
    bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, delta(300, 2, 0.5f), {}, kRate, 0, 2, 1, false);
    bridge.setFirImpulseResponse(ONYR_DSP_STAGE_POST_DSP, delta(50, 0, 1.0f), {}, kRate, 0, 0, 0, false);
    bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, set[0], set[1], set[2], set[3], kRate, true); // offline post

    bridge.audioMutex.lock();
    bridge.installMutex.lock();
    bridge.initialiseLocked();
    bridge.installMutex.unlock();
    bridge.audioMutex.unlock();
    EXPECT_TRUE(live.settled());

    std::vector<float> in(kBlock, 0.1f), outL(kBlock), outR(kBlock);
    ASSERT_TRUE(live.block(in.data(), in.data(), outL.data(), outR.data()));
    auto* s = bridge.state;
    EXPECT_EQ(s->filterKind[ONYR_DSP_STAGE_HEARING_CORRECTION], 2);
    EXPECT_EQ(s->filterKind[ONYR_DSP_STAGE_POST_DSP], 1); // the SOS set was posted after the response
    EXPECT_TRUE(s->sosMailbox[ONYR_DSP_STAGE_POST_DSP].valid);
}

// A response staged by the design worker goes into force at its commit from the audio thread,
// which copies nothing: the engine then plays as with the same response posted. A commit whose
// response a newer staging overtook before the install side took it installs nothing; the newer
// one comes in at its own commit, and an initialisation installs the last committed one again.
TEST(CoefficientInstalls, StagedResponsesGoIntoForceAtTheirCommit)
{
    const auto first = delta(300, 2, 0.5f);
    const auto second = delta(64, 5, 0.25f);
    std::vector<float> in(kBlock, 0.1f);
    const auto play = [&](LiveBridge& live) {
        std::vector<float> outL(kBlock), outR(kBlock), all;
        for (int b = 0; b < 4; ++b)
        {
            EXPECT_TRUE(live.block(in.data(), in.data(), outL.data(), outR.data()));
            all.insert(all.end(), outL.begin(), outL.end());
        }
        return all;
    };
    const auto posted = [&](const std::vector<float>& response) {
        LiveBridge live;
        live.bridge->installThread->stopThread(1000);
        live.bridge->setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, response, {}, kRate, 0, 2, 1, true);
        return play(live);
    };
    const auto expectedFirst = posted(first), expectedSecond = posted(second);

    LiveBridge live;
    auto& bridge = *live.bridge;
    bridge.installThread->stopThread(1000);
    bridge.stageFirResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, 1, first, {}, kRate, 0);
    {
        tessaly::test::AllocationScope scope;
        bridge.commitStagedFir(ONYR_DSP_STAGE_HEARING_CORRECTION, 1, 2, 1, false);
        EXPECT_EQ(scope.count(), 0u);
    }
    // Cut ahead as it was staged: in force at the commit itself, in the block that commits it,
    // with nothing left for the install side.
    EXPECT_TRUE(live.settled());
    EXPECT_GE(bridge.state->firBank[ONYR_DSP_STAGE_HEARING_CORRECTION].pending.load(), 0);
    bridge.installMutex.lock();
    bridge.drainInstallsLocked();
    bridge.installMutex.unlock();
    EXPECT_TRUE(live.settled());
    EXPECT_EQ(play(live), expectedFirst);
    EXPECT_EQ(bridge.state->filterKind[ONYR_DSP_STAGE_HEARING_CORRECTION], 2);

    // Overtaken before it was taken: the first stays in force until the second's commit.
    bridge.stageFirResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, 2, second, {}, kRate, 0);
    bridge.stageFirResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, 3, second, {}, kRate, 0);
    bridge.commitStagedFir(ONYR_DSP_STAGE_HEARING_CORRECTION, 2, 2, 1, true);
    EXPECT_TRUE(live.settled());
    bridge.commitStagedFir(ONYR_DSP_STAGE_HEARING_CORRECTION, 3, 2, 1, true);
    EXPECT_TRUE(live.settled());
    const auto afterSecond = play(live);

    const auto initialiseAgain = [&](OnyrDspBridge& b) {
        b.audioMutex.lock();
        b.installMutex.lock();
        b.releaseEngineLocked();
        b.initialiseLocked();
        b.installMutex.unlock();
        b.audioMutex.unlock();
    };
    initialiseAgain(bridge);
    EXPECT_TRUE(live.settled());
    const auto afterInitialisation = play(live);
    EXPECT_EQ(bridge.state->filterKind[ONYR_DSP_STAGE_HEARING_CORRECTION], 2);

    LiveBridge reference;
    reference.bridge->installThread->stopThread(1000);
    reference.bridge->setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, first, {}, kRate, 0, 2, 1, true);
    play(reference);
    reference.bridge->setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, second, {}, kRate, 0, 2, 1, true);
    EXPECT_EQ(afterSecond, play(reference));
    initialiseAgain(*reference.bridge);
    EXPECT_EQ(afterInitialisation, play(reference));
    EXPECT_NE(afterInitialisation, expectedFirst);

    // With the install lock held elsewhere at the commit (a worker cutting the next response),
    // the install side puts the response cut ahead in force as it drains, and gives no slot away.
    bridge.stageFirResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, 4, first, {}, kRate, 0);
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        bridge.installMutex.lock();
        held.store(true);
        while (!release.load())
            std::this_thread::yield();
        bridge.installMutex.unlock();
    });
    while (!held.load())
        std::this_thread::yield();
    bridge.commitStagedFir(ONYR_DSP_STAGE_HEARING_CORRECTION, 4, 2, 1, false);
    EXPECT_FALSE(live.settled());
    release.store(true);
    holder.join();
    bridge.installMutex.lock();
    bridge.drainInstallsLocked();
    bridge.installMutex.unlock();
    EXPECT_TRUE(live.settled());
    EXPECT_EQ(bridge.installs[ONYR_DSP_STAGE_HEARING_CORRECTION].cutSlot, -1) << "the slot cut ahead was left claimed";
    EXPECT_GE(bridge.state->firBank[ONYR_DSP_STAGE_HEARING_CORRECTION].pending.load(), 0);
}
