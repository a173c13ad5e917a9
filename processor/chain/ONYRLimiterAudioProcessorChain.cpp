// The audio processor's own limiter chain: block flow, parameter application and release, and
// the shadow lanes' construction and lifecycle. The processor's block function runs this path
// when the state property "core_engine" selects it (0 or 3) or the engine cannot run.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/HostTransitions.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

void ONYRLimiterAudioProcessor::createShadowLanes()
{
    for (auto& lane : shadowLanes)
    {
        lane = std::make_unique<OnyrLimiterShadowProcessor>();
        if (auto* correction = lane->getCorrection())
            correction->audioClock.store(&audioClock);
    }
    if (convolutionProcessor != nullptr)
        for (int i = 0; i < 3; ++i)
            convolutionProcessor->snapshotOutputs[i].store(&shadowLanes[(size_t) i]->getCorrectionRing());
    limiterChainListener = std::make_unique<LimiterChainParameterListener>(parameters, limiterChain);
    setShadowLifecycleTargets(shadowLanes[0].get(), shadowLanes[1].get(), shadowLanes[2].get());
}

void ONYRLimiterAudioProcessor::prepareLimiterChain(double sampleRate, int blockSize,
                                                    const MultibandParameterSnapshot& snapshot)
{
    LimiterChainParameters params(snapshot);
    const int inputs = std::max(2, getTotalNumInputChannels());
    limiterChain.prepare(sampleRate, blockSize, inputs, params);
    const int channels = std::max({2, getTotalNumInputChannels(), getTotalNumOutputChannels()});
    preChainCopy.setSize(channels, std::max(blockSize, 1), false, true, true);
    preChainCopy.clear();
    preChainCopyChannels = preChainCopy.getNumChannels();
    preChainCopySamples = preChainCopy.getNumSamples();
    for (auto& copy : laneCopies)
    {
        copy.setSize(channels, std::max(blockSize, 1), false, true, true);
        copy.clear();
    }
    laneCopyCapacity = std::max(blockSize, 1);
    laneCopyChannels = channels;
    if (shadowLifecycle.prepare)
        shadowLifecycle.prepare(sampleRate, blockSize);
    resetShadowAnalysisState();
}

void ONYRLimiterAudioProcessor::updateAllParameters(const MultibandParameterSnapshot& snapshot)
{
    LimiterChainParameters params(snapshot);
    limiterChain.updateAllParameters(params);
}

void ONYRLimiterAudioProcessor::releaseResources(bool keepsState, bool fullRelease)
{
    MultibandParameterSnapshot snapshot;
    captureEffectiveSnapshot(snapshot);
    LimiterChainParameters params(snapshot);
    limiterChain.releaseResources(keepsState, fullRelease, params);
    if (fullRelease)
        resetUIMeteringState();
    if (!preChainCopy.hasBeenCleared())
        preChainCopy.clear();
    if (!resetGuard && shadowLifecycle.release)
        shadowLifecycle.release(keepsState, fullRelease);
}

void ONYRLimiterAudioProcessor::processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&,
                                                     const MultibandParameterSnapshot& snapshot)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // The block snapshot's values, read again only when it was captured again since.
    if (&snapshot != &blockSnapshot || chainParametersSerial == 0 || chainParametersSerial != blockSnapshotSerial)
    {
        chainParameters.readFrom(snapshot);
        chainParametersSerial = &snapshot == &blockSnapshot ? blockSnapshotSerial : 0;
    }
    const LimiterChainParameters& params = chainParameters;
    const bool selfTestRender = selfTestRendering;

    // Settle bookkeeping, unfed output channels, parameter application, index guard.
    for (int c = HostTransitions::fedChannels(*this); c < std::min(channels, getTotalNumOutputChannels()); ++c)
        buffer.clear(c, 0, n);
    limiterChain.beginBlock(n, params);

    // The dry copy: the reference of the output stages and of the meters.
    // Compared with the prepared capacity: the copy itself shrinks to each block's length.
    if (channels > preChainCopyChannels || n > preChainCopySamples)
        return; // more than prepared: left unprocessed rather than allocating here
    preChainCopy.setSize(channels, n, false, false, true);
    for (int c = 0; c < channels; ++c)
        preChainCopy.copyFrom(c, 0, buffer, c, 0, n);

    // Bypassed, the chain runs on only while the dry signal crossfades in.
    const bool bypassed =
        params.bypass >= 0.5f || (isNonRealtime() && bypassOnOfflineRender.load()) || hostTransitions->hostBypassed();
    if (bypassed && !hostTransitions->chainBypassFading())
        return;

    // A stage switched on or off crossfades between its input and its output (HostTransitions).
    auto& fades = *hostTransitions;
    if (!selfTestRender && convolutionProcessor != nullptr)
    {
        const auto* manager = convolutionProcessor->getManager();
        fades.beginChainStage(0, manager == nullptr || manager->snapshot.hearingCorrectionEnabled.load() != 0, buffer);
        convolutionProcessor->processBlock(buffer);
        fades.endChainStage(0, buffer);
    }
    // Crossfeed inserted before the limiter (insertion point 1).
    if (!selfTestRender && crossfeedProcessor != nullptr && crossfeedProcessor->preLimiter.load() == 1)
    {
        fades.beginChainStage(1, crossfeedProcessor->enabled.load(), buffer);
        crossfeedProcessor->processBlock(buffer);
        fades.endChainStage(1, buffer);
    }

    const bool leveling = params.inputLevelingEnabled >= 0.5f;
    const auto& values =
        limiterChain.keptBlockValues(params, leveling ? adaptiveDriveDb.load() : 0.0f, chainParametersSerial);

    if (!selfTestRender)
    {
        // Latency report: the look-ahead part is capped at 15 ms. The limiter keeps its look-ahead
        // delay while bypassed, so the report holds in both states.
        const int lookahead = limiterChain.lookaheadLatency(values);
        const int correction =
            convolutionProcessor != nullptr ? std::max(0, convolutionProcessor->getLatencySamples()) : 0;
        const int postEq = postDspProcessor != nullptr ? std::max(0, postDspProcessor->getReportedLatencySamples()) : 0;
        const int crossfeed = crossfeedLatencySamples();
        // Every block: release stores (the views read each part on its own).
        constexpr auto release = std::memory_order_release;
        lookaheadLatency.store(lookahead, release);
        correctionLatency.store(correction, release);
        postEqLatency.store(postEq, release);
        crossfeedLatency.store(crossfeed, release);
        requestLatency(lookahead + correction + postEq + crossfeed);
    }

    // With the post-DSP EQ on, and while it fades out after it was switched off, the safety
    // limiter runs last, after it: nothing the EQ adds leaves above full scale.
    const bool postDspOn = !selfTestRender && postDspProcessor != nullptr
                           && (postDspProcessor->isProcessingEnabled() || fades.chainStageHeard(2));
    limiterChain.safetyLast = postDspOn;
    bool completed = true;
    fades.beginChainLimiter(buffer, values.kind1, limiterChain.lookaheadLatency(values));
    if (params.limiter_bypass >= 0.5f)
        limiterChain.processLimiterBypass(buffer, values);
    else
        completed = limiterChain.processSamples(buffer, preChainCopy, params, values);

    if (!completed)
        return; // the block ended early: the post stages do not run for it
    fades.endChainLimiter(buffer);

    // Crossfeed inserted after the limiter (insertion point 0); any other point runs it nowhere.
    if (!selfTestRender && crossfeedProcessor != nullptr && crossfeedProcessor->preLimiter.load() == 0)
    {
        fades.beginChainStage(1, crossfeedProcessor->enabled.load(), buffer);
        crossfeedProcessor->processBlock(buffer);
        fades.endChainStage(1, buffer);
    }

    if (!selfTestRender && postDspProcessor != nullptr)
    {
        fades.beginChainStage(2, postDspProcessor->getManager().enabled.load() != 0, buffer);
        postDspProcessor->processStage(buffer);
        fades.endChainStage(2, buffer);
    }
    if (postDspOn && params.limiter_bypass < 0.5f)
        limiterChain.applySafety(buffer, params);

    if (!selfTestRender)
    {
        feedChainVisualisation(preChainCopy, buffer);
        feedBlockMeters(preChainCopy, buffer, snapshot);
        takeAdaptiveAnalysisStart(snapshot);
    }
}

int64_t ONYRLimiterAudioProcessor::pushLevelFrames(const float* inL, const float* inR, const float* outL,
                                                   const float* outR, const float* gainL, const float* gainR, int n)
{
    // The audio thread is the counter's one writer.
    const int64_t first = visualisationSampleCounter.load(std::memory_order_relaxed);
    visualisationSampleCounter.store(first + n, std::memory_order_release);
    // Both gain rows present (the metered chain) or absent decided once for the block, so that
    // no entry tests them.
    const auto push = [&](auto gains) {
        const auto levels = [=](int i, auto& e) {
            e.inLeft = inL[i];
            e.inRight = inR[i];
            e.outLeft = outL[i];
            e.outRight = outR[i];
            if constexpr (decltype(gains)::value)
            {
                e.gainLeft = gainL[i];
                e.gainRight = gainR[i];
            }
            else
            {
                e.gainLeft = gainL != nullptr ? gainL[i] : 1.0f;
                e.gainRight = gainR != nullptr ? gainR[i] : 1.0f;
            }
        };
        levelFeed.pushBlock(n, levels);
        levelIndexFeed.pushBlock(n, [=](int i, LevelIndexFeedEntry& e) {
            levels(i, e);
            e.sampleIndex = first + i;
        });
    };
    if (gainL != nullptr && gainR != nullptr)
        push(std::true_type{});
    else
        push(std::false_type{});
    return first;
}

void ONYRLimiterAudioProcessor::feedChainVisualisation(const juce::AudioBuffer<float>& input,
                                                       const juce::AudioBuffer<float>& output)
{
    const int n = std::min(input.getNumSamples(), output.getNumSamples());
    if (n <= 0 || input.getNumChannels() == 0 || output.getNumChannels() == 0)
        return;
    const float* inL = input.getReadPointer(0);
    const float* inR = input.getNumChannels() > 1 ? input.getReadPointer(1) : inL;
    const float* outL = output.getReadPointer(0);
    const float* outR = output.getNumChannels() > 1 ? output.getReadPointer(1) : outL;
    const auto& meter = limiterChain.gainReductionMeter;
    const bool metered = meter.getNumChannels() > 0 && meter.getNumSamples() >= n;
    const float* gainL = metered ? meter.getReadPointer(0) : nullptr;
    const float* gainR = metered && meter.getNumChannels() > 1 ? meter.getReadPointer(1) : gainL;

    const float stateCode = adaptiveStateCode();
    // Flags other threads raise now and then: loaded first, exchanged only when raised.
    const bool displayUpdate =
        adaptiveDisplayUpdate.load(std::memory_order_acquire) && adaptiveDisplayUpdate.exchange(false);
    const int32_t pulse = (displayUpdate ? 1 : 0)
                          | (adaptivePendingPulse.load(std::memory_order_acquire) != 0
                                 ? static_cast<int32_t>(adaptivePendingPulse.exchange(0, std::memory_order_acq_rel))
                                 : 0);
    const float drive = adaptiveDriveDb.load();
    const float readouts[3] = {adaptiveReadouts[0].load(), adaptiveReadouts[1].load(), adaptiveReadouts[2].load()};
    const float laneA = mirroredLanes[0].driveDb.load(), laneAMomentary = mirroredLanes[0].momentaryDriveDb.load();
    const float laneB = mirroredLanes[1].driveDb.load(), laneBMomentary = mirroredLanes[1].momentaryDriveDb.load();
    const float laneC = mirroredLanes[2].driveDb.load(), laneCMomentary = mirroredLanes[2].momentaryDriveDb.load();
    const int32_t status = adaptiveStatusCode.load();
    const int32_t derivation = captureWorker != nullptr ? captureWorker->derivationStatus.load() : 0;
    const auto running = static_cast<uint8_t>(adaptiveCycleActive.load());
    const auto warming = static_cast<uint8_t>(laneBWarm.load());
    const auto ramping = static_cast<uint8_t>(laneBRamping.load());

    const int64_t firstIndex = pushLevelFrames(inL, inR, outL, outR, gainL, gainR, n);
    const float readoutA = readouts[0], readoutB = readouts[1], readoutC = readouts[2];
    const auto entry = [=](int64_t index, int32_t events, AdaptiveStateFeedEntry& e) {
        e.publishedDrive = drive;
        e.readoutA = readoutA;
        e.readoutB = readoutB;
        e.readoutC = readoutC;
        e.stateCode = stateCode;
        e.sampleIndex = index;
        e.liveGain = laneA;
        e.laneAGainB = laneAMomentary;
        e.laneBGainA = laneB;
        e.laneBGainB = laneBMomentary;
        e.laneCGainA = laneC;
        e.laneCGainB = laneCMomentary;
        e.resultPulse = events;
        e.status = status;
        e.derivationCode = derivation;
        e.running = running;
        e.laneBWarming = warming;
        e.laneBRamping = ramping;
    };
    // Events go into the block's first frame only; the frames after it carry none.
    adaptiveStateFeed.pushBlock(1, [&](int, AdaptiveStateFeedEntry& e) { entry(firstIndex, pulse, e); });
    if (n > 1)
    {
        const int64_t secondIndex = firstIndex + 1;
        adaptiveStateFeed.pushBlock(n - 1, [&](int i, AdaptiveStateFeedEntry& e) { entry(secondIndex + i, 0, e); });
    }
    pushDisplayFrames(output);
}

int ONYRLimiterAudioProcessor::crossfeedLatencySamples() const
{
    if (crossfeedProcessor == nullptr || !crossfeedProcessor->enabled.load() || !crossfeedProcessor->kernelReady.load())
        return 0;
    if (crossfeedManager == nullptr)
        return 1;
    const auto& settings = crossfeedManager->snapshot;
    if (settings.cf_targetSampleRate.load() < 1 || settings.cf_bypass.load() != 0)
        return 1;
    // The kernel's resampling round trip, at the crossfeed stage's own rate.
    const double rate = crossfeedProcessor->hostSampleRate.load();
    const long rounded = std::isfinite(rate) ? std::lround(std::clamp(rate, 0.0, 1.0e9)) : 0;
    if (rounded == 44100 || rounded == 48000)
        return 36;
    if (rounded == 88200 || rounded == 96000)
        return 14;
    return 1;
}

void ONYRLimiterAudioProcessor::renderSelfTestThroughChain(juce::AudioBuffer<float>& buffer,
                                                           const MultibandParameterSnapshot& snapshot)
{
    // Live processing is suspended while the self-test thread renders through the chain; the
    // correction, crossfeed and post-DSP stages, the meters and the latency report are skipped.
    const bool previous = selfTestRendering;
    selfTestRendering = true;
    juce::MidiBuffer midi;
    processBlockInternal(buffer, midi, snapshot);
    selfTestRendering = previous;
}
