/*
 * Runs the DSP engine as the processor's audio path and hands its results back to the processor.
 * The constructor installs callbacks that carry finished filter designs into the bridge, and the
 * destructor removes them. For each block, processBlock checks that the engine can run, copies the
 * processor's flags into the engine's control, runs the work buffer through in chunks and pushes
 * level and state frames after each chunk. It then publishes the adaptive readouts, fills the host
 * buffer and reports the latency. processBlockBypassed shares the begin step, the chunking and the
 * latency report but does no metering.
 */
#include "processor/host/OnyrPortEngine.h"

#include "processor/ConvolutionProcessor.h"
#include "processor/MultibandParameterSnapshot.h"
#include "processor/ParameterRouter.h"
#include "processor/PostDSPEQProcessor.h"

#include <algorithm>
#include <cstring>

namespace
{

// What the meter callback needs besides the chunk itself. It lives on processBlock's stack and
// points at the engine's two copy buffers, so it is valid only while that block runs.
struct MeterContext
{
    OnyrPortEngine* engine;
    juce::AudioBuffer<float>* inputCopy;
    juce::AudioBuffer<float>* outputCopy;
    bool bypassed;
};

using EngineEntry = void (*)(onyr_dsp_state*, const float* const*, float* const*, int);

/** Runs an engine entry point over the buffer in place, in chunks of at most the engine's block
    (the left channel as both inputs for mono); onChunk(start) follows each chunk. */
template <typename OnChunk>
void runInChunks(OnyrDspBridge& bridge, juce::AudioBuffer<float>& buffer, EngineEntry entry, OnChunk&& onChunk)
{
    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1 || n < 1)
        return;
    const bool stereo = buffer.getNumChannels() > 1;
    // At least 1, because a block size of zero would keep the loop from advancing. With a block
    // size of 512, a 1000-sample buffer runs as 512 samples from 0 and 488 from 512.
    const int chunk = std::max(bridge.blockSize, 1);
    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min(n - start, chunk);
        const float* in[2] = {buffer.getReadPointer(0, start),
                              stereo ? buffer.getReadPointer(1, start) : buffer.getReadPointer(0, start)};
        // The engine writes to the scratch buffers, not over its own input, so each of them must
        // hold at least one chunk. For mono the right scratch is still written but not copied
        // back.
        float* out[2] = {bridge.scratchLeft.data(), bridge.scratchRight.data()};
        entry(bridge.state, in, out, len);
        buffer.copyFrom(0, start, bridge.scratchLeft.data(), len);
        if (stereo)
            buffer.copyFrom(1, start, bridge.scratchRight.data(), len);
        // Called once the chunk's output is back in the buffer and before the next chunk runs, so
        // per-chunk engine results can be read here before they are replaced.
        onChunk(start);
    }
}

} // namespace

// The bridge is built from the processor member and not from owner, which has already been moved
// from. This relies on processor being declared before bridge in the class.
OnyrPortEngine::OnyrPortEngine(ProcessorLink owner)
    : processor(std::move(owner)),
      bridge(&processor.mainTree, processor.correctionTree, processor.crossfeedTree, processor.postDspTree)
{
    bridge.overflowCallback = [this] { notifyOverflow(); };
    bridge.setRouter(processor.router);

    // Asked again at each install, so a design is installed under the render mode in force at that
    // moment and not the one at construction.
    auto offline = [this] { return processor.isNonRealtime(); };
    if (auto* convolution = processor.convolution)
    {
        convolution->onSosDesign = [this, offline](const std::array<double, 93>& b0, const std::array<double, 93>& a0,
                                                   const std::array<double, 93>& b1, const std::array<double, 93>& a1,
                                                   double rate) {
            bridge.setSosCoefficients(ONYR_DSP_STAGE_HEARING_CORRECTION, b0, a0, b1, a1, rate, offline());
        };
        // The worker copies each response into the engine's staging box; the audio thread's install
        // then puts it in force without copying samples (or copies them itself for a design
        // made before the staging was set).
        convolution->setFirStaging([this](uint64_t generation, const std::vector<float>& left,
                                          const std::vector<float>& right, double rate, int latency) {
            bridge.stageFirResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, generation, left, right, rate, latency);
        });
        // A staged install passes on only its tag, since the samples went over earlier through the
        // staging callback. Only the unstaged branch dereferences left and right, so both must be
        // set when staged is false.
        convolution->onFirDesign = [this, offline](const ConvolutionProcessor::FirInstall& install) {
            if (install.staged)
                bridge.commitStagedFir(ONYR_DSP_STAGE_HEARING_CORRECTION, install.tag, install.designTagA,
                                       install.designTagB, offline());
            else
                bridge.setFirImpulseResponse(ONYR_DSP_STAGE_HEARING_CORRECTION, *install.left, *install.right,
                                             install.sampleRate, install.latency, install.designTagA,
                                             install.designTagB, offline());
        };
    }
    if (auto* postDsp = processor.postDsp)
    {
        postDsp->onSosDesigned = [this, offline](const std::array<double, 93>& b0, const std::array<double, 93>& a0,
                                                 const std::array<double, 93>& b1, const std::array<double, 93>& a1,
                                                 double rate) {
            bridge.setSosCoefficients(ONYR_DSP_STAGE_POST_DSP, b0, a0, b1, a1, rate, offline());
        };
        postDsp->setFirStaging([this](uint64_t request, const std::vector<float>& left, const std::vector<float>& right,
                                      double rate, int latency) {
            bridge.stageFirResponse(ONYR_DSP_STAGE_POST_DSP, request, left, right, rate, latency);
        });
        // Same choice as for the hearing correction stage, except that these installs carry no
        // design tags, so zeros are passed for both.
        postDsp->onFirDesigned = [this, offline](const FirDesignInstall& install) {
            if (install.staged)
                bridge.commitStagedFir(ONYR_DSP_STAGE_POST_DSP, install.tag, 0, 0, offline());
            else
                bridge.setFirImpulseResponse(ONYR_DSP_STAGE_POST_DSP, *install.left, *install.right, install.sampleRate,
                                             install.latency, 0, 0, offline());
        };
    }
}

// The callbacks capture this and reach into the bridge, and the design processors outlive this
// object. They are therefore cleared here, before the members are destroyed, or a later design
// would call into a dead engine.
OnyrPortEngine::~OnyrPortEngine()
{
    bridge.setRouter(nullptr);
    if (auto* convolution = processor.convolution)
    {
        convolution->onSosDesign = nullptr;
        convolution->onFirDesign = nullptr;
        convolution->setFirStaging(nullptr);
    }
    if (auto* postDsp = processor.postDsp)
    {
        postDsp->onSosDesigned = nullptr;
        postDsp->onFirDesigned = nullptr;
        postDsp->setFirStaging(nullptr);
    }
}

// The exchange lets exactly one caller through even when the bridge's callback and the audio
// thread arrive together. Further calls return at once while overflowNotified stays true.
void OnyrPortEngine::notifyOverflow()
{
    if (overflowNotified.exchange(true))
        return;
    processor.reportOverflow();
}

// Every return of false comes before the first write to either buffer, so the caller can still
// process the same block another way. The work buffer is processed in place and only copied to the
// host buffer at the end.
bool OnyrPortEngine::processBlock(juce::AudioBuffer<float>& hostBuffer, juce::AudioBuffer<float>& workBuffer,
                                  const MultibandParameterSnapshot& snapshot, bool bypassed, bool, float)
{
    if (processor.coreEngineSelected.load(std::memory_order_acquire) != 1)
        return false;
    if (!bridge.live.load(std::memory_order_acquire))
        return false;
    if (!bridge.beginAudioBlock())
    {
        // A block can be refused because the ring has overflowed. Reporting it here as well covers
        // an overflow seen first by the audio thread.
        if (bridge.overflowed.load(std::memory_order_acquire))
            notifyOverflow();
        return false;
    }
    // Declared directly after the successful begin so that it covers every return below, including
    // the early one for a state that is missing or not ready.
    OnyrDspBridge::AudioScope scope{&bridge, true};
    onyr_dsp_state* state = bridge.state;
    if (state == nullptr || !onyr::isReady(state))
        return false;

    const bool offline = processor.isNonRealtime();
    // Stored only when the mode changes, so ordinary blocks just read the shared flag.
    if (bridge.offlineRender.load(std::memory_order_relaxed) != offline)
        bridge.offlineRender.store(offline, std::memory_order_release);
    // Filled in once before the chunks run, so all chunks of a block are processed under the same
    // settings.
    auto& control = state->control;
    control.demoTrim = processor.onboardingDemoGainActive.load(std::memory_order_acquire) ? 1 : 0;
    control.offline = offline ? 1 : 0;
    control.simplePin = processor.crossfeedSimplePinActive.load(std::memory_order_acquire) ? 1 : 0;
    // Needs both the offline render and the user's option; in real time it is 0 whatever the
    // option says.
    control.bypassOffline = offline && processor.bypassOnOfflineRender.load(std::memory_order_acquire) ? 1 : 0;
    control.fastMath = fastMath.load(std::memory_order_acquire) ? 1 : 0;
    control.limiterGate = 1;
    control.crossfeedGate = 1;
    control.postDspGate = 1;
    control.hostBypass = processor.hostBypassed() ? 1 : 0;

    const int n = workBuffer.getNumSamples();
    processor.engineBlockSize.store(n, std::memory_order_release);

    // Design work is serviced before the audio runs, and is left alone while the block is bypassed
    // or designSuspend is nonzero.
    if (!bypassed && processor.designSuspend.load(std::memory_order_acquire) == 0)
    {
        if (auto* convolution = processor.convolution)
            convolution->serviceDesignPipeline();
        if (auto* postDsp = processor.postDsp)
            postDsp->serviceDesignPipeline();
    }

    // The chunks overwrite workBuffer, so the meters need their own copy of the input. The output
    // copy starts as the input too and is replaced chunk by chunk. Passing true keeps the existing
    // allocation when it is large enough, which avoids allocating on the audio thread for each
    // block.
    inputCopy.makeCopyOf(workBuffer, true);
    outputCopy.makeCopyOf(workBuffer, true);
    // The meters' bypass comes from the snapshot and the offline option, separately from the
    // bypassed argument, which gates the design work and the latency breakdown.
    MeterContext context{this, &inputCopy, &outputCopy,
                         snapshot.bypass > 0.5f || (offline && processor.bypassOnOfflineRender.load())};

    auto meterCallback = [](void* contextPointer, int start, const onyr_dsp_block_meters& meters) {
        auto& ctx = *static_cast<MeterContext*>(contextPointer);
        auto& out = *ctx.outputCopy;
        auto& in = *ctx.inputCopy;
        const int f = meters.frames;
        // Copies the engine's metered output into place only if the whole chunk fits. Where the
        // engine gives no pointer for a side, the input copy stays there.
        if (out.getNumChannels() >= 1 && meters.outputLeft != nullptr && f >= 1 && start + f <= out.getNumSamples())
        {
            out.copyFrom(0, start, meters.outputLeft, f);
            for (int ch = 1; ch < out.getNumChannels(); ++ch)
                if (meters.outputRight != nullptr)
                    out.copyFrom(ch, start, meters.outputRight, f);
        }
        // Stops before a pointer is taken or a frame is pushed for a range that either copy does
        // not hold.
        if (f < 1 || in.getNumChannels() < 1 || out.getNumChannels() < 1 || start + f > out.getNumSamples()
            || start + f > in.getNumSamples())
            return;

        auto& processor = ctx.engine->processor;
        const float* inL = in.getReadPointer(0, start);
        const float* inR = in.getNumChannels() > 1 ? in.getReadPointer(1, start) : inL;
        const float* outL = out.getReadPointer(0, start);
        const float* outR = out.getNumChannels() > 1 ? out.getReadPointer(1, start) : outL;
        const float stateCode = processor.adaptiveStateCode();
        auto& pending = processor.adaptivePendingPulse;
        // Merges the engine's pulse bits with those waiting in the processor, so 1 and 2 give 3.
        // Taking the pending value with an exchange to 0 makes it appear in one chunk only, and
        // the plain load first spares the locked operation when nothing waits.
        const int32_t pulse = meters.resultPulse
                              | (pending.load(std::memory_order_acquire) != 0
                                     ? static_cast<int32_t>(pending.exchange(0, std::memory_order_acq_rel))
                                     : 0);
        const float readoutA = processor.adaptiveReadouts[0].load(std::memory_order_acquire);
        const float readoutB = processor.adaptiveReadouts[1].load(std::memory_order_acquire);
        const float readoutC = processor.adaptiveReadouts[2].load(std::memory_order_acquire);

        // Bypassed: the input stands for the output, with no gain reduction.
        const int64_t firstIndex = ctx.bypassed ? processor.pushLevelFrames(inL, inR, inL, inR, nullptr, nullptr, f)
                                                : processor.pushLevelFrames(inL, inR, outL, outR, meters.gainCurveLeft,
                                                                            meters.gainCurveRight, f);
        // The chunk's values, the same for every frame (bypassed: zero, state code 3).
        const bool b = ctx.bypassed;
        // Value initialisation zeroes all the fields, so the entries below need no bypass test of
        // their own.
        const onyr_dsp_block_meters shown = b ? onyr_dsp_block_meters{} : meters;
        const float valueA = b ? 0.0f : readoutA;
        const float valueB = b ? 0.0f : readoutB;
        const float valueC = b ? 0.0f : readoutC;
        const float code = b ? 3.0f : stateCode;
        const int32_t resultPulse = b ? 0 : pulse;
        // One entry per frame, numbered from the index the level feed returned, so state and level
        // entries for the same sample line up. If the chunk's first index is 48000, entry 3 gets
        // 48003.
        processor.adaptiveStateFeed.pushBlock(f, [&](int i, AdaptiveStateFeedEntry& e) {
            e.publishedDrive = shown.publishedDrive;
            e.readoutA = valueA;
            e.readoutB = valueB;
            e.stateCode = code;
            e.sampleIndex = firstIndex + i;
            e.liveGain = shown.liveGain;
            e.laneAGainB = shown.laneAGainB;
            e.laneBGainA = shown.laneBGainA;
            e.laneBGainB = shown.laneBGainB;
            e.laneCGainA = shown.laneCGainA;
            e.laneCGainB = shown.laneCGainB;
            e.laneAAccelA = shown.laneAAccelA;
            e.laneAAccelB = shown.laneAAccelB;
            e.laneBAccelA = shown.laneBAccelA;
            e.laneBAccelB = shown.laneBAccelB;
            e.laneCAccelA = shown.laneCAccelA;
            e.laneCAccelB = shown.laneCAccelB;
            e.resultPulse = resultPulse;
            e.status = shown.status;
            e.readoutC = valueC;
            e.derivationCode = shown.derivationCode;
            e.running = static_cast<uint8_t>(shown.running);
            e.laneBWarming = static_cast<uint8_t>(shown.laneBWarming);
            e.laneBRamping = static_cast<uint8_t>(shown.laneBRamping);
            e.laneBSteps = shown.laneBSteps;
            e.busy = static_cast<uint8_t>(shown.busy);
        });
    };
    // The lambda captures nothing, so it converts to a plain function pointer; everything it uses
    // has to come through the context.
    void (*callback)(void*, int, const onyr_dsp_block_meters&) = meterCallback;

    runInChunks(bridge, workBuffer, onyr_dsp_process, [&](int start) {
        if (onyr::isReady(state))
        {
            // Copied before the callback, so one chunk's entries are all built from one set of
            // values. The next chunk brings its own.
            const onyr_dsp_block_meters meters = state->meters;
            callback(&context, start, meters);
        }
    });

    // The engine's adaptive drive and lane scheduling, in the fields the in-processor path keeps,
    // so that the commit and the display read one set whichever path runs.
    if (onyr::isReady(state))
    {
        const auto& adaptive = state->adaptive;
        // Release stores: a sequentially consistent store is a locked exchange, seven per block.
        constexpr auto release = std::memory_order_release;
        const float drive = adaptive.status.publishedDrive.load(std::memory_order_acquire);
        processor.adaptiveDriveDb.store(drive, release);
        processor.adaptiveDriveDisplayDb.store(drive, release);
        processor.adaptiveScoreDb.store(adaptive.status.score.load(std::memory_order_acquire), release);
        processor.adaptiveCycleActive.store(adaptive.status.running, release);
        processor.adaptiveHoldLatch.store(adaptive.lanesHeld, release);
        processor.laneBWarm.store(adaptive.status.laneBWarming, release);
        processor.laneBRamping.store(adaptive.status.laneBRamping, release);
    }

    const int workChannels = workBuffer.getNumChannels();
    // Host channels beyond the work buffer's repeat its last channel: with two work channels, host
    // channel 3 reads channel 1. The length is limited to the shorter buffer.
    for (int ch = 0; ch < hostBuffer.getNumChannels() && workChannels > 0; ++ch)
        hostBuffer.copyFrom(ch, 0, workBuffer, std::min(ch, workChannels - 1), 0,
                            std::min(n, hostBuffer.getNumSamples()));

    // The limiter keeps its look-ahead delay while bypassed, so the breakdown holds then too.
    onyr_dsp_latency_breakdown breakdown{};
    // While bypassed, or when the bridge has no breakdown, the parts keep their last published
    // values. The total below is published either way.
    if (!bypassed && bridge.latencyBreakdown(breakdown))
    {
        // Every block: release stores (the views read each part on its own), where a sequentially
        // consistent store would drain the store buffer each time.
        constexpr auto release = std::memory_order_release;
        processor.lookaheadLatency.store(breakdown.limiter_lookahead, release);
        processor.correctionLatency.store(breakdown.hearing_correction, release);
        processor.postEqLatency.store(breakdown.post_dsp, release);
        processor.crossfeedLatency.store(breakdown.crossfeed, release);
    }
    publishLatency(state);
    return true;
}

// Does not look at coreEngineSelected and leaves the meter copies, the feeds and the control block
// alone. The begin step is tried only when the bridge is live, and a false return leaves the
// buffer as it came.
bool OnyrPortEngine::processBlockBypassed(juce::AudioBuffer<float>& buffer)
{
    if (!bridge.live.load(std::memory_order_acquire) || !bridge.beginAudioBlock())
        return false;
    OnyrDspBridge::AudioScope scope{&bridge, true};
    runInChunks(bridge, buffer, onyr_dsp_process_bypassed, [](int) {});
    publishLatency(bridge.state);
    return true;
}

// Reports 0 when there is no ready state. Both the stored value and the request to the processor
// come from the same total, so they agree.
void OnyrPortEngine::publishLatency(const onyr_dsp_state* state)
{
    const int total = state != nullptr && onyr::isReady(state) ? state->hostLatency : 0;
    processor.engineHostLatency.store(total, std::memory_order_release);
    processor.requestLatency(total);
}
