/*
 * Runs a lane's copy of the audio through a limiter chain and, while a session is active, searches
 * for a drive offset from loudness measured before and after that chain. Parameter snapshots enter
 * through an eight-slot ring; each block drains it, refreshes the working values and updates the
 * chain when limiter settings changed. The RMS evaluator's gain is stored as the drive offset, so
 * an evaluation step affects later blocks. Progress goes out through atomics in the result and
 * through capture frames in claimed slots. The lane must be prepared and have received a snapshot
 * before it processes audio, and resets asked for elsewhere are carried out at the start of a
 * block.
 */
#include "processor/chain/OnyrLimiterShadowProcessor.h"

#include "params/onyr_param_table.h"

#include "engine/LaneRmsMeter.h"
#include "engine/PeakDetectors.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/ProcessorServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The parameter tree is built without parameters: the lane's values arrive as snapshots and
// through parameterChanged, not from a layout of its own.
juce::AudioProcessorValueTreeState::ParameterLayout emptyLayout()
{
    return {};
}

// The result depends on the order of the values, so two settings that swap values give a different
// hash. The added constant lets a zero value count too: from h = 0, v = 0 the result is the
// constant, not 0.
inline uint64_t hashCombine(uint64_t h, uint64_t v) noexcept
{
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

inline uint64_t hashValue(const std::atomic<float>& f) noexcept
{
    const float v = f.load();
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (uint64_t) (int64_t) bits;
}

inline uint64_t hashValue(const std::atomic<int32_t>& i) noexcept
{
    return (uint64_t) (int64_t) i.load();
}

inline uint64_t hashValue(const std::atomic<bool>& b) noexcept
{
    return b.load() ? 1u : 0u;
}

/** The evaluator settings a lane starts with, before its first snapshot is copied in. */
void applyConstructionSettings(AdaptiveGainState& e) noexcept
{
    e.intervalMs = 100.0f;
    e.rampRateDbPerSec = 0.5f;
    e.velocityFloor = 0.05f;
    e.accelerationThreshold = 1.7f;
    e.maximumGain = 12.0f;
    e.gateThreshold = 1.0f;
    e.gateEnabled = true;
    e.baselineMs = 5000.0f;
    e.engagementThreshold = 0.1f;
    e.engagementSteps = 3;
    e.stableSteps = 3;
    e.kneeFactor = 0.3f;
    e.completionMode = 0;
    e.setSampleRate(44100.0);
    e.reset();
}

// With the four slots claimCaptureSlot searches, at most 256 frames can wait before further ones
// are dropped.
constexpr uint32_t kFramesPerSlot = 64;

/** A request raised now and then: loaded first, exchanged only when raised, so that most blocks
    make no locked exchange. */
bool takeRequest(std::atomic<bool>& flag) noexcept
{
    // Raises that pile up before the flag is taken collapse into one request.
    return flag.load(std::memory_order_acquire) && flag.exchange(false);
}

} // namespace

// ---- Local RMS meter ----------------------------------------------------------------------------

void OnyrLimiterShadowProcessor::LaneLocalRmsMeter::prepare(double sampleRate)
{
    // The window is 0.3 s: 14400 samples at 48000 Hz, 13230 at 44100 Hz. The lower limit of 1
    // keeps levelDb from dividing by zero.
    const int n = std::max(1, (int) std::lround(0.3 * sampleRate));
    if (rings.getNumChannels() != 4 || rings.getNumSamples() != n)
        rings.setSize(4, n);
    window = n;
    // Marks the rings dirty so that clear() really zeroes them, whatever a resize or an earlier
    // run left there.
    cleared = false;
    clear();
}

// The sums must match what the rings hold, so both go to zero together. The cleared flag skips
// zeroing the rings again when nothing was pushed since the last clear.
void OnyrLimiterShadowProcessor::LaneLocalRmsMeter::clear() noexcept
{
    if (!cleared)
    {
        rings.clear();
        cleared = true;
    }
    sums = {0.0, 0.0, 0.0, 0.0};
    writeIndex = 0;
    valid = false;
}

// Adds one sample per channel in the fixed order input left, input right, output left, output
// right; the level getters rely on sums 0 and 1 being input and 2 and 3 output. Before prepare()
// has sized the rings it does nothing.
void OnyrLimiterShadowProcessor::LaneLocalRmsMeter::push(float inL, float inR, float outL, float outR) noexcept
{
    if (window <= 0 || rings.getNumSamples() < window)
        return;
    const float v[4] = {inL, inR, outL, outR};
    const float* const in[4] = {&v[0], &v[1], &v[2], &v[3]};
    float* const* channels = rings.getArrayOfWritePointers();
    float* const ring[4] = {channels[0] + writeIndex, channels[1] + writeIndex, channels[2] + writeIndex,
                            channels[3] + writeIndex};
    onyr::addRingRun(sums.data(), in, ring, 1, false);
    const int next = writeIndex + 1;
    writeIndex = next < window ? next : next % window;
    valid = true;
    cleared = false;
}

// Gives the block form of push(). With a window of 14400, a write index of 14300 and 512 samples,
// the first run puts 100 samples at 14300, the second puts the other 412 at 0, and the index ends
// at 412.
void OnyrLimiterShadowProcessor::LaneLocalRmsMeter::pushBlock(const float* inL, const float* inR, const float* outL,
                                                              const float* outR, int n) noexcept
{
    if (n <= 0 || window <= 0 || rings.getNumSamples() < window)
        return;
    if (writeIndex < 0 || writeIndex >= window)
    {
        for (int i = 0; i < n; ++i)
            push(inL[i], inR[i], outL[i], outR[i]);
        return;
    }
    // Each ring and its sum depend only on their own channel: in runs up to the ring's end, the
    // four sums go side by side, each adding its samples in their order.
    const float* v[4] = {inL, inR, outL, outR};
    float* const* channels = rings.getArrayOfWritePointers();
    const int end = onyr::detail::forRingRuns(window, writeIndex, n, [&](int at, int from, int size) {
        const float* const in[4] = {v[0] + from, v[1] + from, v[2] + from, v[3] + from};
        float* const ring[4] = {channels[0] + at, channels[1] + at, channels[2] + at, channels[3] + at};
        onyr::addRingRun(sums.data(), in, ring, size, true);
    });
    writeIndex = end;
    valid = true;
    cleared = false;
}

// Returns the louder of two channels in dB, from sums of squares over n samples. A sum of 144 over
// 14400 samples is a mean of 0.01, an RMS of 0.1 and so -20 dB. Because best starts at -100,
// quieter levels also read -100.
float OnyrLimiterShadowProcessor::LaneLocalRmsMeter::levelDb(double a, double b, int n) noexcept
{
    if (n <= 0)
        return -100.0f;
    float best = -100.0f;
    for (double s : {a, b})
    {
        // Adding and removing samples can leave a sum slightly below zero by rounding; the limit
        // at 0 keeps the root from becoming NaN.
        const double rms = std::sqrt(std::max(s / n, 0.0));
        best = std::max(best, rms > 1.0e-6 ? (float) (20.0 * std::log10(rms)) : -100.0f);
    }
    return best;
}

// Divides by the whole window even while it is still filling, so readings start low after a clear:
// with a third of the window filled, a steady -20 dB signal reads about -24.8 dB.
float OnyrLimiterShadowProcessor::LaneLocalRmsMeter::getInputRmsDb() const noexcept
{
    return levelDb(sums[0], sums[1], window);
}

float OnyrLimiterShadowProcessor::LaneLocalRmsMeter::getOutputRmsDb() const noexcept
{
    return levelDb(sums[2], sums[3], window);
}

// ---- Construction ---------------------------------------------------------------------------

OnyrLimiterShadowProcessor::OnyrLimiterShadowProcessor()
    : AudioProcessorBase(BusesProperties()
                             .withInput("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "Parameters", emptyLayout())
{
    // Both evaluators need usable settings from the start, since copyEvaluatorSettings first runs
    // in a block that has a snapshot and input leveling on.
    applyConstructionSettings(rmsEvaluator);
    applyConstructionSettings(momentaryEvaluator);
    claimCaptureSlot();
    setIdleResult();
    const auto& services = ProcessorServices::installed();
    if (services.retain)
    {
        // The matching release function is kept with the lane, so the destructor calls the
        // counterpart of this retain without looking the services up again.
        services.retain();
        releaseServices = services.release;
    }
    correctionTree = ConvolutionValueTreeState::create(*this);
    // Without a tree there is no correction processor, and the users of correction test for null.
    // The processor reads its snapshots from the lane's own correctionRing.
    if (correctionTree != nullptr)
    {
        correction = std::make_unique<ConvolutionProcessor>(*correctionTree);
        correction->snapshotInput.store(&correctionRing);
    }
}

OnyrLimiterShadowProcessor::~OnyrLimiterShadowProcessor()
{
    if (releaseServices)
        releaseServices();
    inputMomentaryMeter.release();
    outputMomentaryMeter.release();
    // The correction processor was built on a reference to the tree, so it has to go first.
    correction.reset();
    correctionTree.reset();
}

// ---- Preparation --------------------------------------------------------------------------------

void OnyrLimiterShadowProcessor::prepareToPlay(double sampleRate, int blockSize)
{
    // Rate and block size are kept because a deep reset prepares again with them, and session
    // starts hand the rate to the evaluators.
    storedRate = sampleRate;
    storedBlock = blockSize;
    // While this is set, processBlock returns at once and leaves its buffer as it came.
    preparing.store(true);

    chain.prepare(sampleRate, blockSize, std::max(2, getTotalNumInputChannels()), working);
    preChain.setSize(2, std::max(blockSize, 1));
    // These two limits are what processBlock compares a block with; they must describe the size
    // just given to preChain, or the dry copy could need an allocation on the audio thread.
    scratchChannels = 2;
    scratchFrames = std::max(blockSize, 1);
    // The momentary evaluator takes the rate only when a session starts.
    rmsEvaluator.setSampleRate(sampleRate);
    rmsEvaluator.reset();
    // Also puts the result back to idle, so preparing ends a running session.
    resetShadowAnalysisState("prepare");
    emptyIncomingRings();
    if (correction != nullptr)
        correction->prepareToPlay(sampleRate, blockSize);
    rmsMeter.prepare(sampleRate);
    // The momentary meters always get a finite positive rate; for a NaN, infinite, zero or
    // negative rate they are prepared at 48000 Hz.
    const double meterRate = (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
    inputMomentaryMeter.prepare(meterRate);
    outputMomentaryMeter.prepare(meterRate);
    preparing.store(false);
}

// A full release also drops the momentary meters, the drive offset and the session result. A deep
// reset passes full as false, so those survive this call. Either way the incoming rings end up
// empty.
void OnyrLimiterShadowProcessor::releaseResources(bool keepSafetyState, bool full)
{
    chain.releaseResources(keepSafetyState, full, working);
    if (full)
    {
        inputMomentaryMeter.release();
        outputMomentaryMeter.release();
        laneDriveOffsetDb.store(0.0f);
        resetShadowAnalysisState("release");
    }
    emptyIncomingRings();
}

// The level and flag are stored before the request is raised, so the block that takes the request
// finds them in place. One request can be pending: a second one before the next block replaces the
// first one's level and flag.
void OnyrLimiterShadowProcessor::requestDeepReset(ResetLevel level, bool flag) noexcept
{
    requestedLevel.store(level);
    deepResetFlag.store(flag);
    deepResetRequested.store(true);
}

// Runs on the audio thread from processBlock. Higher levels do more: the delay lines are cleared
// at any level but resetNone, resources are released from resetRelease up, and resetPrepare
// prepares the chain again and reapplies the working values. releaseFlag is passed on as
// keepSafetyState.
void OnyrLimiterShadowProcessor::performDeepReset(bool releaseFlag, ResetLevel level)
{
    if (level == resetNone)
        return;
    for (auto& line : chain.delayLines)
        if (!line.buffer.hasBeenCleared())
            line.buffer.clear();
    if (level >= resetRelease)
        releaseResources(releaseFlag, false);
    if (level == resetPrepare)
    {
        // Skipped when no usable rate and block size are stored, that is, before prepareToPlay has
        // been given them.
        if (storedRate > 0.0 && storedBlock > 0)
            prepareToPlay(storedRate, storedBlock);
        chain.updateAllParameters(working);
        ++parameterApplications;
    }
    // Emptying the rings also lowers snapshotReceived, so after a reset blocks pass through
    // unprocessed until the next snapshot is pushed.
    emptyIncomingRings();
}

// ---- Rings ----------------------------------------------------------------------------------

bool OnyrLimiterShadowProcessor::pushSnapshot(const MultibandParameterSnapshot& snapshot, uint64_t serial) noexcept
{
    // Single-producer side of the ring: this function moves ringWrite forward and the audio thread
    // moves ringRead. One slot stays free to tell full from empty, so seven snapshots fit: with
    // ringRead at 0 and ringWrite at 7, next is 0 and the push is refused with false.
    const uint64_t w = ringWrite.load(std::memory_order_relaxed);
    const uint64_t next = (w + 1) % 8;
    if (next == ringRead.load(std::memory_order_acquire))
        return false;
    // A slot that already holds this serial is queued again without copying. Serial 0 means
    // unidentified content, which is copied each time.
    if (serial == 0 || ringSerials[(size_t) w] != serial)
    {
        snapshot.copyTo(ring[(size_t) w]);
        ringSerials[(size_t) w] = serial;
    }
    // The release store comes after the slot and its serial are written, so the reader that sees
    // the new index also sees their content.
    ringWrite.store(next, std::memory_order_release);
    return true;
}

// The slots' serials and receivedSerial stay. A snapshot pushed again with a known serial is
// therefore not copied a second time, yet it still raises snapshotReceived and lets processing
// resume.
void OnyrLimiterShadowProcessor::emptyIncomingRings() noexcept
{
    ringWrite.store(0);
    ringRead.store(0);
    correctionRing.clear();
    snapshotReceived.store(false);
}

// ---- Block entry ----------------------------------------------------------------------------

void OnyrLimiterShadowProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (preparing.load())
        return;
    if (takeRequest(deepResetRequested))
    {
        const auto level = (ResetLevel) requestedLevel.load();
        // The flag goes back to true once it is taken.
        const bool flag = deepResetFlag.exchange(true);
        performDeepReset(flag, level);
    }
    // Tested after the deep reset, because that may have released and prepared the chain within
    // this same call.
    if (!chain.ringsHoldSamples())
        return;

    const int channels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    if (channels > scratchChannels || n > scratchFrames)
        return; // larger than prepared: refused rather than allocating on the audio thread
    // The block is the lane's own copy (the owner's), processed in place.
    processBlockInternal(buffer, midi);
}

// Covers the settings whose change calls for updateAllParameters. A snapshot that differs
// elsewhere still reaches the working values but does not trigger that update, so a new setting
// that needs it has to be added here.
uint64_t OnyrLimiterShadowProcessor::configurationHash(const MultibandParameterSnapshot& s) noexcept
{
    uint64_t h = 0;
    for (uint64_t v : {hashValue(s.typeLimiter1Slot1),
                       hashValue(s.typeLimiter2Slot1),
                       hashValue(s.lookaheadLimiter1Slot1),
                       hashValue(s.lookaheadLimiter2Slot1),
                       hashValue(s.lookaheadSimpleLimiter1Slot1),
                       hashValue(s.lookaheadSimpleLimiter2Slot1),
                       hashValue(s.enabledSimpleLimiter1Slot1),
                       hashValue(s.enabledSimpleLimiter2Slot1),
                       hashValue(s.standardLookaheadL1S1),
                       hashValue(s.standardLookaheadL2S1),
                       hashValue(s.enhancedLookaheadL1S1),
                       hashValue(s.enhancedLookaheadL2S1),
                       hashValue(s.enhancedRunningAvgSizeL1S1),
                       hashValue(s.enhancedRunningAvgSizeL2S1),
                       hashValue(s.enhancedMaxFilterLengthL1S1),
                       hashValue(s.enhancedMaxFilterLengthL2S1),
                       hashValue(s.enhancedMaxFilterHoldL1S1),
                       hashValue(s.enhancedMaxFilterHoldL2S1),
                       hashValue(s.tone),
                       hashValue(s.maxFilterEnableLimiter1Slot1),
                       hashValue(s.maxFilterEnableLimiter2Slot1),
                       hashValue(s.maxFilterCutoffLimiter1Slot1),
                       hashValue(s.maxFilterCutoffLimiter2Slot1),
                       hashValue(s.maxFilterSlopeLimiter1Slot1),
                       hashValue(s.maxFilterSlopeLimiter2Slot1),
                       hashValue(s.macro_enabled),
                       hashValue(s.macro_knob_0),
                       hashValue(s.macro_knob_1),
                       hashValue(s.macro_knob_2),
                       hashValue(s.macro_knob_3),
                       hashValue(s.macro_toggle_1),
                       hashValue(s.macro_toggle_2)})
        h = hashCombine(h, v);
    return h;
}

// The order of the steps matters: the dry copy is taken before correction and limiting, so the
// input meters see the signal as it arrived, and the output is measured after the chain has run.
void OnyrLimiterShadowProcessor::processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    // 1. Settle bookkeeping, with the kinds of the previous block.
    chain.advanceSettleTransition(n, lastApplied);

    // 2. Drain the incoming snapshot ring. A slot whose content the lane holds already (the same
    // serial) is taken without a copy.
    bool any = false;
    bool changed = false;
    // Several waiting snapshots collapse into the newest, since the working values are read after
    // the loop. With serials 5, 5, 6 waiting and 4 held, the first and third are copied and the
    // second is skipped.
    while (ringRead.load(std::memory_order_relaxed) != ringWrite.load(std::memory_order_acquire))
    {
        const uint64_t r = ringRead.load(std::memory_order_relaxed);
        const uint64_t serial = ringSerials[(size_t) r];
        if (serial == 0 || serial != receivedSerial)
        {
            ring[(size_t) r].copyTo(received);
            receivedSerial = serial;
            changed = true;
        }
        // The slot is given back after its content has been copied, so the producer cannot
        // overwrite it during the copy.
        ringRead.store((r + 1) % 8, std::memory_order_release);
        any = true;
    }
    if (any)
        snapshotReceived.store(true, std::memory_order_release);
    if (!snapshotReceived.load())
        return;

    // 3. Working and last-applied values: the values received, unless both hold them already.
    const bool edited = workingEdited.load(std::memory_order_acquire) && workingEdited.exchange(false);
    // A value written into working by parameterChanged is overwritten here by the received ones;
    // the snapshot has the last word, and the handler's lasting effect lies in the requests it
    // raises.
    if (changed || edited)
    {
        working.readFrom(received);
        lastApplied = working;
        // Passed to keptBlockValues below, so it has to change whenever working is read anew.
        ++workingVersion;
    }

    // 4. Parameter application when the limiter configuration changed.
    if (changed)
    {
        const uint64_t h = configurationHash(received);
        if (h != lastHash)
        {
            lastHash = h;
            parametersChanged.store(true);
        }
    }
    if (takeRequest(chain.holdFilterClearRequest))
        chain.clearHoldMaxFilters();
    if (takeRequest(parametersChanged))
    {
        chain.updateAllParameters(working);
        ++parameterApplications;
    }
    chain.indexGuard = working.buff_defense >= 0.5f;

    // 5. Dry copy, capture clock, input peak.
    const bool leveling = working.inputLevelingEnabled >= 0.5f;
    const bool bypassed = working.bypass >= 0.5f;
    if (channels > scratchChannels || n > scratchFrames)
        return;
    // The last argument lets the buffer shrink and grow within its allocated size without
    // allocating; the size test above keeps it within that size.
    preChain.setSize(channels, n, false, false, true);
    for (int c = 0; c < channels; ++c)
        preChain.copyFrom(c, 0, buffer, c, 0, n);
    const float* dryL = channels > 0 ? preChain.getReadPointer(0) : nullptr;
    // A mono block is measured with the same signal as left and right.
    const float* dryR = channels > 1 ? preChain.getReadPointer(1) : dryL;
    // The input meter's reading is first read by the analysis step, after the output meter has
    // measured the block, and the dry copy stays as it is until then: so the input meter measures
    // the block together with the output meter in step 12, or alone where the block ends early.
    const bool meterInput = leveling && dryL != nullptr;
    // Counts the samples of the blocks that get this far. After a session start sets it to 0, a
    // first block of 512 moves it to 512, and runAnalysisStep subtracts the block length to record
    // 0 as the block's start.
    captureClock += n;
    float inputPeak = 0.0f;
    for (int c = 0; c < channels; ++c)
        inputPeak = std::max(inputPeak, preChain.getMagnitude(c, 0, n));
    lastInputPeak.store(inputPeak, std::memory_order_relaxed);

    // 6. The lane's own hearing correction; it has no crossfeed.
    if (!bypassed && correction != nullptr)
        correction->processBlock(buffer);

    // 7. Drive with the lane's offset.
    const float offset = (leveling && !bypassed) ? laneDriveOffsetDb.load() : 0.0f;

    // 8. Bypass: audio untouched, the RMS meter sees identical input and output.
    auto feedRmsMeter = [&] {
        // Has to run after the chain has written its output into buffer, as it reads the output
        // from there; in bypass the buffer still equals the dry copy.
        if (dryL == nullptr)
            return;
        const float* outL = buffer.getReadPointer(0);
        const float* outR = channels > 1 ? buffer.getReadPointer(1) : outL;
        rmsMeter.pushBlock(dryL, dryR, outL, outR, n);
    };
    if (bypassed)
    {
        // The early return skips step 12, so the input meter is fed here to keep its reading
        // current.
        if (meterInput)
            inputMomentaryMeter.processSamples(dryL, dryR, n);
        feedRmsMeter();
        return;
    }

    // 10. The chain's per-sample loop.
    const auto& values = chain.keptBlockValues(working, offset, workingVersion);
    if (working.limiter_bypass >= 0.5f)
        chain.processLimiterBypass(buffer, values);
    else
        chain.processSamples(buffer, preChain, working, values);

    // 11. Local RMS meter.
    feedRmsMeter();

    // 12. Analysis: output metering, the evaluator settings of this block and, while a session
    // evaluates, one evaluation step per interval.
    if (!leveling)
        return;
    if (channels > 0)
        ONYR_LoudnessMomentary::MomentaryLoudnessMeter::processPair(
            inputMomentaryMeter, dryL, dryR, outputMomentaryMeter, buffer.getReadPointer(0),
            channels > 1 ? buffer.getReadPointer(1) : buffer.getReadPointer(0), n);
    // Copied on each leveled block, session or not, and before the step, so a changed interval or
    // gate already counts in this block.
    copyEvaluatorSettings();
    if (result.active.load(std::memory_order_relaxed))
        runAnalysisStep(n, inputPeak, offset);
}

// ---- Analysis step ----------------------------------------------------------------------------

void OnyrLimiterShadowProcessor::copyEvaluatorSettings() noexcept
{
    // Both evaluators get identical settings, so their results differ by the loudness measure
    // alone. kneeFactor and stableSteps are not taken from the snapshot.
    const auto& s = received;
    for (AdaptiveGainState* e : {&rmsEvaluator, &momentaryEvaluator})
    {
        e->intervalMs = s.adaptEvalIntervalMs.load();
        // The step length in samples derives from the interval, so it is worked out again right
        // after the interval is set.
        e->recomputeSamplesPerEvaluation();
        e->rampRateDbPerSec = s.adaptRampRateDbSec.load();
        e->velocityFloor = s.adaptVelocityFloor.load();
        e->accelerationThreshold = s.adaptAccelThreshold.load();
        e->maximumGain = s.adaptMaxDriveDb.load();
        e->gateThreshold = s.peakAdaptThreshold.load();
        e->gateEnabled = s.adaptPeakGateMode.load();
        e->baselineMs = s.adaptBaselineMs.load();
        // At least one step is required for engagement, even if the snapshot holds zero or less.
        e->engagementSteps = std::max<int32_t>(1, s.adaptGrEngagementEvals.load());
        e->engagementThreshold = s.adaptGrEngagementDb.load();
        e->completionMode = 0;
    }
}

// Finds the lowest linear gain over all channels in the block and returns it as positive dB: a
// minimum of 0.5 gives about 6.02. No reduction or an empty meter gives 0, and the limit of 1.0e-6
// caps the result at 120.
float OnyrLimiterShadowProcessor::blockGainReductionDb(int blockLength) const noexcept
{
    const auto& meter = chain.gainReductionMeter;
    const int count = std::min(blockLength, meter.getNumSamples());
    if (count < 1)
        return 0.0f;
    float g = 1.0f;
    for (int c = 0; c < meter.getNumChannels(); ++c)
    {
        const float* p = meter.getReadPointer(c);
        for (int i = 0; i < count; ++i)
            if (p[i] < g) // a NaN never compares below, so it cannot become the minimum
                g = p[i];
    }
    if (!(g < 1.0f))
        return 0.0f;
    return -20.0f * std::log10(std::max(g, 1.0e-6f));
}

// Runs at most one step per block, and samples beyond the interval are dropped. With 4800 samples
// per evaluation and blocks of 512, the tenth block reaches 5120, a step runs and the counter
// returns to 0, so a step falls on every tenth block.
void OnyrLimiterShadowProcessor::runAnalysisStep(int blockLength, float inputPeak, float driveOffsetDb) noexcept
{
    // The momentary evaluator's counter runs alongside; the RMS evaluator's counter paces both.
    momentaryEvaluator.sampleCounter += blockLength;
    if (momentaryEvaluator.sampleCounter >= momentaryEvaluator.samplesPerEvaluation)
        momentaryEvaluator.sampleCounter = 0;
    rmsEvaluator.sampleCounter += blockLength;
    if (rmsEvaluator.sampleCounter < rmsEvaluator.samplesPerEvaluation)
        return;
    rmsEvaluator.sampleCounter = 0;

    EvaluationInputs in;
    in.momentaryInput = inputMomentaryMeter.getLastReading();
    in.momentaryOutput = outputMomentaryMeter.getLastReading();
    const bool rmsValid = rmsMeter.isValid();
    // Until the RMS meter has taken in samples, the momentary readings stand in for its levels.
    in.rmsInputDb = rmsValid ? rmsMeter.getInputRmsDb() : in.momentaryInput;
    in.rmsOutputDb = rmsValid ? rmsMeter.getOutputRmsDb() : in.momentaryOutput;
    in.gainReductionDb = blockGainReductionDb(blockLength);
    // The input peak as it would be after the drive: a peak of 0.5 with an offset of 6 dB becomes
    // about 0.998.
    in.drivenPeak = inputPeak * std::pow(10.0f, driveOffsetDb / 20.0f);
    in.blockStartClock = captureClock - blockLength;

    // Written before the evaluators run, because the frame records the gains from before this
    // step.
    writeCaptureFrame(in);

    rmsEvaluator.evaluate(in.rmsInputDb, in.rmsOutputDb, in.drivenPeak, in.gainReductionDb);
    momentaryEvaluator.evaluate(in.momentaryInput, in.momentaryOutput, in.drivenPeak, in.gainReductionDb);
    // The trip is passed on once and cleared in the evaluator, while peakEvent stays raised when
    // later steps do not trip the gate.
    if (rmsEvaluator.gateTripped)
    {
        rmsEvaluator.gateTripped = false;
        result.peakEvent.store(true, std::memory_order_release);
    }

    constexpr auto rel = std::memory_order_release;
    // The RMS evaluator alone steers the audio; the momentary gain is published for comparison.
    // The next leveled block that is not bypassed picks the offset up.
    laneDriveOffsetDb.store(rmsEvaluator.gain);
    result.driveDb.store(rmsEvaluator.gain, rel);
    result.momentaryDriveDb.store(momentaryEvaluator.gain, rel);
    result.evaluations.store(rmsEvaluator.stepCount, rel);
    result.lastInputDb.store(in.rmsInputDb, rel);
    result.rmsState.store(rmsEvaluator.phase, rel);
    result.momentaryState.store(momentaryEvaluator.phase, rel);
    result.rmsVelocity.store(rmsEvaluator.velocity, rel);
    result.rmsAcceleration.store(rmsEvaluator.acceleration, rel);
    result.momentaryVelocity.store(momentaryEvaluator.velocity, rel);
    result.momentaryAcceleration.store(momentaryEvaluator.acceleration, rel);

    rmsHistory.push(rmsEvaluator.gain, rmsEvaluator.acceleration);
    momentaryHistory.push(momentaryEvaluator.gain, momentaryEvaluator.acceleration);

    // The session ends when both evaluators have reached phase 2; one that finishes early keeps
    // being evaluated until the other is done.
    if (rmsEvaluator.phase == 2 && momentaryEvaluator.phase == 2)
    {
        rmsHistory.finalValue = rmsEvaluator.gain;
        momentaryHistory.finalValue = momentaryEvaluator.gain;
        // Partly filled frames are handed over before the session is reported complete. complete
        // and progress are stored before active is lowered, so a reader that sees active fall
        // through an acquire load also sees them.
        releaseCaptureSlot();
        result.complete.store(true, rel);
        result.progress.store(1.0f, rel);
        result.active.store(false, rel);
        completionLatched = true;
        result.phase.store(3, rel);
    }
    else
    {
        // Each step counts a sixteenth: 8 steps show 0.5. From step 16 on it stays at 0.95, and
        // 1.0 is left for completion.
        result.progress.store(std::clamp((float) rmsEvaluator.stepCount * 0.0625f, 0.0f, 0.95f), rel);
        if (!completionLatched)
            result.phase.store(1, rel);
    }
}

// The step index advances even when no slot is free and the frame is dropped, so a gap in the
// indices shows where frames are missing.
void OnyrLimiterShadowProcessor::writeCaptureFrame(const EvaluationInputs& in) noexcept
{
    const int32_t index = stepIndex++;
    if (ownedSlot < 0)
    {
        claimCaptureSlot();
        if (ownedSlot < 0)
        {
            droppedFrames.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    if (captureSlots[(size_t) ownedSlot].frameCount.load() >= kFramesPerSlot)
    {
        // A slot's flag is 0 when free, 1 while this lane fills it and 2 when it is handed over.
        // ownedSlot has to be -1 before the next claim, since claiming with a slot still owned
        // would just set that slot's count back to zero.
        captureFlags[(size_t) ownedSlot].store(2);
        ownedSlot = -1;
        claimCaptureSlot();
        if (ownedSlot < 0)
        {
            droppedFrames.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }

    auto& slot = captureSlots[(size_t) ownedSlot];
    const uint32_t count = slot.frameCount.load();
    const auto& s = received;
    AdaptiveEvalCaptureFrame& f = slot.frames[count];
    f = AdaptiveEvalCaptureFrame{}; // also restores the constant fields
    const int64_t sessionEpoch = result.epoch.load();
    // An epoch of 0 in the result means it has none, and the epoch kept from the last session
    // start is used.
    f.epoch = sessionEpoch != 0 ? sessionEpoch : captureEpoch;
    f.captureClock = in.blockStartClock;
    f.stepIndex = index;
    f.role = (uint8_t) role;
    f.rmsInputDb = in.rmsInputDb;
    f.rmsOutputDb = in.rmsOutputDb;
    f.momentaryInput = in.momentaryInput;
    f.momentaryOutput = in.momentaryOutput;
    f.drivenPeak = in.drivenPeak;
    f.blockGainReductionDb = in.gainReductionDb;
    f.rmsDriveBeforeDb = rmsEvaluator.gain;
    f.momentaryDriveBeforeDb = momentaryEvaluator.gain;
    f.targetPercent = s.adaptTargetPercent.load();
    f.evalIntervalMs = s.adaptEvalIntervalMs.load();
    f.rampRateDbSec = s.adaptRampRateDbSec.load();
    f.velocityFloor = s.adaptVelocityFloor.load();
    f.maxDriveDb = s.adaptMaxDriveDb.load();
    f.peakThreshold = s.peakAdaptThreshold.load();
    f.peakGate = s.adaptPeakGateMode.load() ? 1 : 0;
    f.baselineMs = s.adaptBaselineMs.load();
    f.accelThreshold = s.adaptAccelThreshold.load();
    f.engagementEvals = s.adaptGrEngagementEvals.load();
    f.engagementDb = s.adaptGrEngagementDb.load();
    // The count goes up after the whole frame is written, so a reader that goes by the count never
    // sees a half-filled frame.
    slot.frameCount.store(count + 1);
    ++framesWritten;
}

// ---- Parameter handler ------------------------------------------------------------------------

void OnyrLimiterShadowProcessor::parameterChanged(const juce::String& id, float value)
{
    // The row, found once by the identifier's hash: this may run on the audio thread.
    const int32_t row = onyr_param_find(id.toRawUTF8());
    // The new value is stored before the branches below, because the mode choice reads the limiter
    // types and the enable switch from working.
    float* field = working.findAt(row);
    if (field != nullptr)
    {
        *field = value;
        workingEdited.store(true, std::memory_order_release);
    }
    auto chooseModeUnlessSettling = [this] {
        // Mode 4 is left alone while a settle is under way. Otherwise the rate decides first:
        // 384000 Hz gives 3, an enhanced type (3) at 192000 Hz gives 1, 44100 Hz gives 0, and type
        // 2 at 88200 Hz gives 2. The second limiter's type counts only when that limiter is
        // enabled.
        if (!(chain.maxFilterMode.load() == 4 && chain.settleState.load() != 0))
        {
            const int t1 = (int) working.typeLimiter1Slot1, t2 = (int) working.typeLimiter2Slot1;
            const bool s2 = working.enabledSimpleLimiter2Slot1 >= 0.5f;
            const bool enh = t1 == 3 || (t2 == 3 && s2), std2 = t1 == 2 || (t2 == 2 && s2);
            const double fs = storedRate;
            chain.maxFilterMode.store(fs > 196000.0            ? 3
                                      : (enh && fs >= 96000.0) ? 1
                                      : fs <= 48000.0          ? 0
                                      : std2                   ? 2
                                                               : 0);
        }
    };
    if (row == ONYR_PARAM_useMathFunctions)
    {
        parametersChanged.store(true);
        return;
    }
    // No separate parameter update is requested, since a deep reset at resetPrepare applies the
    // working values itself.
    if (row == ONYR_PARAM_typeLimiter1Slot1 || row == ONYR_PARAM_typeLimiter2Slot1)
    {
        chooseModeUnlessSettling();
        requestSettle();
        requestDeepReset(resetPrepare, true);
        return;
    }
    // Returns without raising parametersChanged; the switch is part of configurationHash, so a
    // snapshot carrying its new value brings the chain update.
    if (row == ONYR_PARAM_enabledSimpleLimiter2Slot1)
    {
        chooseModeUnlessSettling();
        if (value > 0.5f)
            requestSettle();
        return;
    }
    if (row == ONYR_PARAM_tone)
    {
        if (value > 0.5f)
            requestSettle();
        for (auto& x : chain.crossovers)
            x.requestResetAndUpdate();
        requestDeepReset(resetPrepare, true);
        // The multiband Simple timing is re-derived on the audio thread by the deep reset.
        return;
    }
    if (row == ONYR_PARAM_lookaheadSimpleLimiter1Slot1)
    {
        // Milliseconds to samples, rounded to nearest and at least 1: 1.5 ms at 48000 Hz gives 72.
        chain.recordedSimple1 = std::max(1, (int) std::floor(storedRate * value / 1000.0 + 0.5));
        return;
    }
    if (row == ONYR_PARAM_force_reset && value > 0.5f)
    {
        // Passes false where the other deep resets here pass true, so this one does not ask the
        // chain to keep its safety state.
        requestDeepReset(resetPrepare, false);
        return;
    }
    if (row == ONYR_PARAM_onyrMaxFilterBufferLength || row == ONYR_PARAM_onyrMaxFilterHoldSamples)
        chain.holdFilterClearRequest.store(true);
    if (row == ONYR_PARAM_safety_enabled)
    {
        if (value > 0.5f)
            requestSettle();
        // Set when the safety stage is switched on and when it is switched off; the settle is
        // requested for switching on alone.
        chain.safety.timingChanged = true;
    }
    if (row == ONYR_PARAM_outputLevelingEnabled && value > 0.5f)
        requestSettle();
    // Reached by the changes that did not return above, including identifiers no branch names.
    parametersChanged.store(true);
}

// ---- Sessions ---------------------------------------------------------------------------------

void OnyrLimiterShadowProcessor::claimCaptureSlot() noexcept
{
    // A slot already owned is reused from its first frame, which discards the frames in it; a new
    // session thus starts with an empty slot.
    if (ownedSlot >= 0)
    {
        captureSlots[(size_t) ownedSlot].frameCount.store(0);
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        uint8_t expected = 0;
        // The compare-exchange takes a slot only if it is still free, so a slot in use or handed
        // over is never claimed. If none is free, ownedSlot stays -1 and writeCaptureFrame tries
        // again at the next step.
        if (captureFlags[(size_t) i].compare_exchange_strong(expected, 1))
        {
            ownedSlot = i;
            captureSlots[(size_t) i].frameCount.store(0);
            return;
        }
    }
}

// A slot with frames is handed over with flag 2, and an empty one goes straight back to free.
void OnyrLimiterShadowProcessor::releaseCaptureSlot() noexcept
{
    if (ownedSlot < 0)
        return;
    const bool hasFrames = captureSlots[(size_t) ownedSlot].frameCount.load() > 0;
    captureFlags[(size_t) ownedSlot].store(hasFrames ? 2 : 0);
    ownedSlot = -1;
}

// Leaves the epoch and the drive offset as they are, so callers that need a neutral drive set
// laneDriveOffsetDb themselves.
void OnyrLimiterShadowProcessor::setIdleResult() noexcept
{
    result.active = false;
    result.complete = false;
    result.driveDb = 0.0f;
    result.progress = 0.0f;
    result.evaluations = 0;
    result.lastInputDb = -100.0f;
    result.rmsState = 0;
    result.phase = 0;
    result.peakEvent = false;
    result.momentaryDriveDb = 0.0f;
    result.momentaryState = 0;
    completionLatched = false;
    rmsHistory.clear();
    momentaryHistory.clear();
}

void OnyrLimiterShadowProcessor::sessionStartResult(int startState) noexcept
{
    laneDriveOffsetDb.store(0.0f);
    setIdleResult();
    result.rmsState = startState;
    result.momentaryState = startState;
    result.phase = 1;
    // Raised last, because blocks start evaluating once they see it, and by then the other fields
    // hold their starting values.
    result.active = true;
}

// fetch_add returns the old value, so the added 1 makes captureEpoch equal the new epoch: from 4,
// both become 5. The clock and step index restart, which makes frame times relative to the
// session.
void OnyrLimiterShadowProcessor::startCaptureSession(AdaptiveEvalCaptureRole newRole) noexcept
{
    captureEpoch = result.epoch.fetch_add(1) + 1;
    role = newRole;
    stepIndex = 0;
    framesWritten = 0;
    claimCaptureSlot();
    captureClock = 0;
}

void OnyrLimiterShadowProcessor::resetEvaluator(AdaptiveGainState& evaluator) noexcept
{
    evaluator.reset();
    // Without a prepared rate the evaluator keeps the one it has.
    if (storedRate > 0.0)
        evaluator.setSampleRate(storedRate);
}

// Preparing a momentary meter again at its own rate serves as its reset; the RMS meter keeps its
// window and is just emptied.
void OnyrLimiterShadowProcessor::resetAllLoudnessMeters()
{
    inputMomentaryMeter.prepare(inputMomentaryMeter.getSampleRate());
    outputMomentaryMeter.prepare(outputMomentaryMeter.getSampleRate());
    rmsMeter.clear();
}

// Starts cold: chain state, meters and evaluators are reset, and emptied rings make the lane wait
// for a new snapshot. The result turns active at the end, after everything it depends on is reset.
void OnyrLimiterShadowProcessor::beginShadowAnalysisSession()
{
    emptyIncomingRings();
    startCaptureSession(AdaptiveEvalCaptureRole::laneOneAnalysis);
    resetEvaluator(rmsEvaluator);
    resetEvaluator(momentaryEvaluator);
    resetLocalDspRuntimeState();
    resetAllLoudnessMeters();
    sessionStartResult(0);
}

// Readies the lane without a session: active stays false, so blocks run through the chain and fill
// the meters but no step is evaluated and no frame is written. One of the two FromWarmState
// methods then starts the session.
void OnyrLimiterShadowProcessor::beginShadowWarmupSession()
{
    emptyIncomingRings();
    resetEvaluator(rmsEvaluator);
    resetEvaluator(momentaryEvaluator);
    resetLocalDspRuntimeState();
    resetAllLoudnessMeters();
    laneDriveOffsetDb.store(0.0f);
    setIdleResult();
}

// Keeps the rings, the chain and the meters as the warm-up left them. The evaluator fields are set
// after resetEvaluator, which could otherwise undo them, and the published states start at 1 to
// match phase 1.
void OnyrLimiterShadowProcessor::beginShadowRampFromWarmState()
{
    startCaptureSession(AdaptiveEvalCaptureRole::laneTwoRamp);
    for (AdaptiveGainState* e : {&rmsEvaluator, &momentaryEvaluator})
    {
        resetEvaluator(*e);
        // Straight into the ramp: the warm chain stands for the baseline, and the ramp waits for
        // the limiter to engage before it tracks the level difference.
        e->phase = 1;
        e->baselineDone = true;
        e->tracking = false;
    }
    sessionStartResult(1);
}

// Like the cold start it begins at state 0, but it keeps the received snapshot, the warmed chain
// and the meter readings.
void OnyrLimiterShadowProcessor::beginShadowAnalysisFromWarmState()
{
    startCaptureSession(AdaptiveEvalCaptureRole::laneThreeAnalysis);
    resetEvaluator(rmsEvaluator);
    resetEvaluator(momentaryEvaluator);
    sessionStartResult(0);
}

// Ends a session without touching the drive offset or the audio chain; the text argument is not
// used.
void OnyrLimiterShadowProcessor::resetShadowAnalysisState(const char*)
{
    emptyIncomingRings();
    rmsEvaluator.reset();
    momentaryEvaluator.reset();
    setIdleResult();
}

// Loads active first with acquire: a caller that sees it lowered by a completed session also gets
// that session's final gains, unless a later reset has replaced them. The other fields are read
// one at a time, so during a session they may come from neighbouring steps.
OnyrLimiterShadowProcessor::ShadowAnalysisResult OnyrLimiterShadowProcessor::getShadowAnalysisResult() const
{
    constexpr auto acq = std::memory_order_acquire;
    ShadowAnalysisResult r;
    r.active = result.active.load(acq);
    r.complete = result.complete.load(acq);
    r.driveDb = result.driveDb.load(acq);
    r.progress = result.progress.load(acq);
    r.evaluations = result.evaluations.load(acq);
    r.lastInputDb = result.lastInputDb.load(acq);
    r.rmsState = result.rmsState.load(acq);
    r.phase = result.phase.load(acq);
    r.epoch = result.epoch.load(acq);
    r.peakEvent = result.peakEvent.load(acq);
    r.momentaryDriveDb = result.momentaryDriveDb.load(acq);
    r.momentaryState = result.momentaryState.load(acq);
    r.rmsVelocity = result.rmsVelocity.load(acq);
    r.rmsAcceleration = result.rmsAcceleration.load(acq);
    r.momentaryVelocity = result.momentaryVelocity.load(acq);
    r.momentaryAcceleration = result.momentaryAcceleration.load(acq);
    return r;
}
