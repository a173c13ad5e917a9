#pragma once
// The processor's own buffer-based limiter chain: look-ahead delay lines, the four side-chain
// pass kinds for pass 1 and pass 2, the four-band multiband stage, both adaptive output gain
// generations and the safety stage. The audio processor and each shadow lane own one; the lane
// form takes every peak from the hold path and guards every ring write.

#include "engine/KeptConstant.h"
#include "processor/chain/LimiterChainParameters.h"
#include "processor/chain/OnyrCrossoverFilter.h"
#include "processor/chain/OnyrMaxFilter.h"
#include "processor/chain/OnyrSlidingMaxBank.h"
#include "processor/chain/OutputAdaptiveGainProcessor.h"
#include "processor/chain/OutputAdaptiveGainProcessorMVP2.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

class OnyrLimiterChain
{
public:
    struct EnvelopeFollower
    {
        float level = 0.0f;
        float attack = 0.0f;
        float release = 0.0f;
    };

    struct BiquadFilter
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        void clearMemory() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
        /** Second-order low-pass with alpha = sin(w) / 1.414; memory cleared. */
        void design(float w) noexcept;
    };

    struct SimpleLimiterState
    {
        double attackCoefficient = 0.0;
        double releaseCoefficient = 0.0;
        double gainDbLeft = 0.0;
        double gainDbRight = 0.0;
        bool initialised = false;
        bool timingChanged = true;
        // Kept with the threshold and knee (their bits) they come from: the threshold in dB, and
        // the magnitude below which the curve certainly leaves a level unchanged (0 when none).
        bool levelsKnown = false;
        float levelsThreshold = 0.0f;
        float levelsKnee = 0.0f;
        double thresholdDb = 0.0;
        double quietBelow = 0.0;
        // Each channel's last smoothed gain in dB away from 0 dB and its linear gain.
        std::array<double, 2> lastGainDb{0.0, 0.0};
        std::array<float, 2> lastGain{1.0f, 1.0f};
    };

    struct MultibandTimingParameters
    {
        std::array<float, 4> scale{};
        std::array<float, 4> attackMs{};
        std::array<float, 4> releaseMs{};
        std::array<float, 4> attackCoefficient{};
        std::array<float, 4> releaseCoefficient{};
    };

    struct MultibandInputs
    {
        std::array<float, 8> bandSamples{};
        std::array<float, 4> bandThresholds{};
        std::array<float, 4> toneWeights{};
        std::array<float, 4> bandLevels{};
        float levelSum = 0.0f;
    };

    using StereoGain = std::array<float, 2>;
    using LowPass = onyr::XoSection; // a second-order low-pass of one detector

    /** A coefficient of a time in ms at a sample rate, recomputed only when either changes
        (compared bit for bit, so it is always exactly what its formula gives). */
    using CoefficientCache = onyr::KeptConstant<float, float>;

    /** What a side-chain pass keeps between samples so that a sample needs no key search and no
        exponential: direct handles to its bank rows and its follower coefficients. */
    struct PassCache
    {
        OnyrSlidingMaxBank::Handle windowRows, holdRows;
        CoefficientCache attack, release;
    };

    struct OnyrPassState
    {
        juce::AudioBuffer<float> ring;
        PassCache cache;
        std::array<int, 2> writeIndex{};
        std::array<EnvelopeFollower, 8> followers{};
        std::array<float, 8> ratios{};
        int warmup = 0;
        std::array<LowPass, 8> lowPass;
        std::array<OnyrMaxFilter, 2> holdMax;
    };

    struct StandardPassState
    {
        juce::AudioBuffer<float> ring;
        PassCache cache;
        std::array<int, 2> writeIndex{};
        std::array<float, 2> fastMeanSquare{};
        std::array<float, 2> slowMeanSquare{};
        std::array<OnyrMaxFilter, 2> holdMax;
        std::array<BiquadFilter, 2> sections{};
        std::array<float, 2> ratios{};
        int warmup = 0;
        std::array<EnvelopeFollower, 2> followers{};
    };

    struct EnhancedPassState
    {
        juce::AudioBuffer<float> ring;
        PassCache cache;
        std::array<int, 2> writeIndex{};
        int warmup = 0;
        juce::AudioBuffer<float> maxRing;
        std::array<int, 2> maxIndex{};
        std::array<float, 2> heldPeak{};
        std::array<int, 2> holdCounter{};
        juce::AudioBuffer<float> averageRing;
        std::array<int, 2> averageIndex{};
        std::array<float, 2> runningSum{};
        std::array<float, 2> smoothedLevel{};
    };

    struct MultibandOnyrState
    {
        juce::AudioBuffer<float> ring;
        OnyrSlidingMaxBank::Handle windowRows, holdRows;
        std::array<int, 8> writeIndex{};
        std::array<OnyrMaxFilter, 8> holdMax;
    };

    struct MultibandSimpleState
    {
        juce::AudioBuffer<float> ring;
        std::array<int, 8> writeIndex{};
        std::array<double, 4> attackCoefficient{};
        std::array<double, 4> releaseCoefficient{};
        std::array<double, 8> gainDb{};
        bool initialised = false;
        bool timingChanged = true;
    };

    struct MultibandStandardState
    {
        juce::AudioBuffer<float> ring;
        OnyrSlidingMaxBank::Handle windowRows, holdRows;
        std::array<int, 8> writeIndex{};
        int warmup = 0;
        std::array<OnyrMaxFilter, 8> holdMax;
        std::array<BiquadFilter, 8> sections{};
        std::array<EnvelopeFollower, 8> followers{};
        std::array<float, 8> fastMeanSquare{};
        std::array<float, 8> slowMeanSquare{};
        /** The mean squares' coefficient for the transition time and rate. */
        CoefficientCache meanSquare;
    };

    struct MultibandEnhancedState
    {
        juce::AudioBuffer<float> ring;
        OnyrSlidingMaxBank::Handle windowRows, holdRows;
        std::array<int, 8> writeIndex{};
        int warmup = 0;
        juce::AudioBuffer<float> maxRing;
        juce::AudioBuffer<float> averageRing;
        std::array<int, 8> maxIndex{};
        std::array<int, 8> averageIndex{};
        std::array<float, 8> heldPeak{};
        std::array<int, 8> holdCounter{};
        std::array<float, 8> runningSum{};
        std::array<float, 8> smoothedLevel{};
    };

    struct DelayLine
    {
        juce::AudioBuffer<float> buffer;
        int writeIndex = 0;
    };

    /** Empties the Enhanced hold and running-average bookkeeping of a pass or of the multiband
        stage; write indices, smoothed levels and warm-up are left as they are. */
    template <typename EnhancedState>
    static void resetEnhancedHold(EnhancedState& s) noexcept
    {
        s.maxIndex.fill(0);
        s.averageIndex.fill(0);
        s.heldPeak.fill(0.0f);
        s.holdCounter.fill(0);
        s.runningSum.fill(0.0f);
    }

    /** Band b's attack and release coefficients into a follower; a time of 0 keeps the old one. */
    static void applyBandTiming(EnvelopeFollower& f, const MultibandTimingParameters& timing, size_t b) noexcept
    {
        if (timing.attackMs[b] > 0.0f)
            f.attack = timing.attackCoefficient[b];
        if (timing.releaseMs[b] > 0.0f)
            f.release = timing.releaseCoefficient[b];
    }

    /** One pass slot's settings for a block (pass 1 or pass 2, each kind's), derived from the
        parameters and the block values. */
    struct PassSettings
    {
        float onyrThreshold = 1.0f, simpleThreshold = 1.0f, standardThreshold = 1.0f, enhancedThreshold = 1.0f;
        float onyrAttack = 0.0f, onyrRelease = 0.0f;
        int onyrLook = 1;
        bool lowPassOn = false;
        float simpleKnee = 0.0f, simpleAttackS = 0.0f, simpleReleaseS = 0.0f;
        float meanSquareCoeff = 0.0f, standardAttack = 0.0f, standardRelease = 0.0f;
        int standardLook = 1, detectorMode = 0;
        bool autoAttack = false, autoRelease = false;
        float averageWeight = 0.0f, enhancedAttack = 0.0f, enhancedRelease = 0.0f;
        int enhancedLook = 1, maxLength = 0, hold = 0, averageLength = 0;
    };

    /** Per-block values derived from the parameters. */
    struct BlockValues
    {
        float inputGain = 1.0f, outputGain = 1.0f, thresholdGain = 1.0f;
        float blockDriveDb = 0.0f, driveGain = 1.0f, inverseDrive = 1.0f, passThreshold = 1.0f;
        float thresholdOnyr2 = 1.0f, thresholdSimple2 = 1.0f, thresholdStandard2 = 1.0f, thresholdEnhanced2 = 1.0f;
        int lookOnyr1 = 1, lookSimple1 = 1, lookStandard1 = 1, lookEnhanced1 = 1;
        int lookOnyr2 = 1, lookStandard2 = 1, lookEnhanced2 = 1;
        bool forceHold = false;
        int kind1 = 0, kind2 = 0;
        /** Pass 1's and pass 2's settings. */
        std::array<PassSettings, 2> passes{};
    };

    enum Kind
    {
        kindOnyr = 0,
        kindSimple = 1,
        kindStandard = 2,
        kindEnhanced = 3
    };

    explicit OnyrLimiterChain(bool shadowForm = false);

    // ---- Preparation, parameters, resets ------------------------------------------------------

    /** Sizes and clears everything for the rate and block size (allocates), then applies params. */
    void prepare(double sampleRate, int blockSize, int inputChannels, const LimiterChainParameters& params);

    /** Turns the parameters into the structural state of the chain (between blocks). */
    void updateAllParameters(const LimiterChainParameters& params);

    /** Returns the chain to silence without freeing it; `full` frees the bank entries. */
    void releaseResources(bool keepSafetyState, bool full, const LimiterChainParameters& params);

    void onyrSidechainStateResetL1S1() noexcept;
    void onyrSidechainStateResetL2S1() noexcept;
    void standardSidechainStateResetL1S1() noexcept;
    void standardSidechainStateResetL2S1() noexcept;
    void enhancedSidechainStateResetL1S1() noexcept;
    void enhancedSidechainStateResetL2S1() noexcept;
    void simpleLookaheadResetL1S1() noexcept;
    void resetSimpleMultibandSidechainState(const MultibandTimingParameters& timing) noexcept;

    /** Clears write positions, indices, hold state and hold filters, raises crossover requests
        and requests a settle (rings keep their contents). */
    void resetLocalDspRuntimeState() noexcept;

    /** Requests a settle transition: max-filter mode 4, settling flag, settle state 1. */
    void requestSettle() noexcept;

    /** Empties the running state of every hold-maximum filter (lengths kept). */
    void clearHoldMaxFilters() noexcept;

    // ---- Block flow ----------------------------------------------------------------------------

    /** Start of a block: settle bookkeeping, pending requests, parameter application (when the
        parameters changed) and the index guard. */
    void beginBlock(int blockLength, const LimiterChainParameters& params);

    /** Settle bookkeeping of one block (block step 1). */
    void advanceSettleTransition(int blockLength, const LimiterChainParameters& params) noexcept;

    /** Computes the per-block values (adaptive drive offset in dB already resolved by the caller). */
    BlockValues computeBlockValues(const LimiterChainParameters& params, float driveOffsetDb) const noexcept;

    /** computeBlockValues, kept from the last block that had the same parameters (a version
        other than 0 names them: the same version, the same values), drive offset, max-filter mode
        and rate; with version 0 computed every time. The values stay as they are until the next
        call. */
    const BlockValues& keptBlockValues(const LimiterChainParameters& params, float driveOffsetDb,
                                       uint64_t parametersVersion) noexcept;
    struct KeptBlockValues
    {
        bool valid = false;
        uint64_t version = 0;
        uint32_t offsetBits = 0;
        int mode = 0;
        uint64_t rateBits = 0;
        BlockValues values;
    } keptValues;

    /** The block values' and pass slots' powers and exponentials, kept from the last block that had
        the same settings (most blocks): the gains of input, output, threshold, drive, inverse
        drive and the four pass-2 thresholds, then both slots' mean-square coefficients. */
    mutable std::array<CoefficientCache, 9> blockGainCache{};
    mutable std::array<CoefficientCache, 2> meanSquareCache{};

    /** Look-ahead latency part in samples for these block values. */
    int lookaheadLatency(const BlockValues& values) const noexcept;

    /** Runs the limiter flow over the buffer in place, in chunks that each stage takes whole (the
        results are those of taking each sample through every stage in turn). `preChain` is the
        block's dry copy. Returns false when the block had to end early (delay line too small for
        the buffer). */
    bool processSamples(juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& preChain,
                        const LimiterChainParameters& params, const BlockValues& values) noexcept;

    /** The safety limiter over the output in place, where it runs last (safetyLast): on its own
        state, as processSamples runs it, at full scale; the meter takes its gains too. Nothing while
        safety_enabled is off. */
    void applySafety(juce::AudioBuffer<float>& buffer, const LimiterChainParameters& params) noexcept;

    /** Set by the owner for the block: the safety limiter runs after the stages that follow the
        chain (applySafety) rather than in processSamples. */
    bool safetyLast = false;

    /** "limiter_bypass": the input delayed by pass 1's look-ahead exactly as processSamples delays
        it, times the output gain; meter 1. The delay lines stay fed, so the latency holds across
        the switch and the limiter resumes on continuous audio. */
    void processLimiterBypass(juce::AudioBuffer<float>& buffer, const BlockValues& values) noexcept;

    // ---- Side-chain passes (one stereo sample) -----------------------------------------------

    StereoGain fullSidechainPass(const std::array<float, 2>& x, float threshold, float link, float attackMs,
                                 float releaseMs, int lookahead, juce::AudioBuffer<float>& ring,
                                 std::array<int, 2>& writeIndex, EnvelopeFollower* followers, float* ratios,
                                 int& warmup, bool lowPassOn, bool forceHold, OnyrMaxFilter* holdMax, LowPass* lowPass,
                                 PassCache& cache) noexcept;

    /** count rounds of fullSidechainPass, sample i on x = {left[i] * inputGain, right[i] *
        inputGain} (right == nullptr: 0), its gains to gainLeft[i] and gainRight[i]. The state
        afterwards is what those calls leave; the block is taken in runs of passBlockWork's
        length, or sample by sample when it has none. */
    void fullSidechainPassBlock(const float* left, const float* right, float inputGain, int count, float threshold,
                                float link, float attackMs, float releaseMs, int lookahead,
                                juce::AudioBuffer<float>& ring, std::array<int, 2>& writeIndex,
                                EnvelopeFollower* followers, float* ratios, int& warmup, bool lowPassOn, bool forceHold,
                                OnyrMaxFilter* holdMax, LowPass* lowPass, PassCache& cache, float* gainLeft,
                                float* gainRight) noexcept;

    /** The block form's working rows (magnitudes and peaks of both channels) and the gains of
        pass 1 taken a block at a time, sized in prepare. */
    juce::AudioBuffer<float> passBlockWork, passBlockGains;

    StereoGain simpleFullSidechainPass(float levelL, float levelR, float threshold, float kneeDb, float attackS,
                                       float releaseS, float link, SimpleLimiterState& state) const noexcept;

    /** count rounds of simpleFullSidechainPass, sample i on levels levelL[i] and levelR[i], its
        gains to gainL[i] and gainR[i] (which may be the level rows themselves). The state
        afterwards is what those calls leave. */
    void simpleFullSidechainPassBlock(const float* levelL, const float* levelR, int count, float threshold,
                                      float kneeDb, float attackS, float releaseS, float link,
                                      SimpleLimiterState& state, float* gainL, float* gainR) const noexcept;

    StereoGain standardFullSidechainPass(const std::array<float, 2>& x, float threshold, float link,
                                         float meanSquareCoeff, float attackMs, juce::AudioBuffer<float>& ring,
                                         std::array<int, 2>& writeIndex, EnvelopeFollower* followers, float* ratios,
                                         int& warmup, int lookahead, int detectorMode, float releaseMs,
                                         float* fastMeanSquare, float* slowMeanSquare, BiquadFilter* sections,
                                         bool forceHold, OnyrMaxFilter* holdMax, bool autoAttack, bool autoRelease,
                                         PassCache& cache) noexcept;

    StereoGain enhancedLocalFullSidechainPass(
        const std::array<float, 2>& x, float threshold, float link, float averageWeight, juce::AudioBuffer<float>& ring,
        std::array<int, 2>& writeIndex, int& warmup, int lookahead, bool forceHold, int maxLength, int hold,
        int averageLength, float attackMs, juce::AudioBuffer<float>& maxRing, juce::AudioBuffer<float>& averageRing,
        std::array<int, 2>& maxIndex, std::array<float, 2>& heldPeak, std::array<int, 2>& holdCounter,
        std::array<int, 2>& averageIndex, std::array<float, 2>& runningSum, float releaseMs,
        std::array<float, 2>& smoothedLevel, PassCache& cache) noexcept;

    // ---- Multiband stage -----------------------------------------------------------------------

    MultibandInputs prepareMultibandInputs(float inL, float inR, float passThreshold, float driveGain,
                                           float toneBalance, float driveReductionScale, int kind, bool mathMode,
                                           const LimiterChainParameters& params);

    MultibandTimingParameters calculateMultibandTimingParameters(float attackMs, float releaseMs, float tilt,
                                                                 float amount,
                                                                 const LimiterChainParameters& params) const noexcept;

    float calculateReconstructedGR(float g0, float g1, float g2, float g3, int method, float power) const noexcept;

    /** The whole multiband pass 1 for one sample: returns the reconstructed gain pair. */
    StereoGain processMultibandSample(float inL, float inR, const LimiterChainParameters& params,
                                      const BlockValues& values);

    /** count rounds of processMultibandSample, sample i on {left[i] * inputGain, right[i] *
        inputGain} (right == nullptr: 0), its gains to gainLeft[i] and gainRight[i]. The state
        afterwards is what those calls leave. */
    void processMultibandBlock(const float* left, const float* right, float inputGain, int count,
                               const LimiterChainParameters& params, const BlockValues& values, float* gainLeft,
                               float* gainRight);

    /** Drive reduction of a kind at drive D (dB), by formula or by the kind's control points. */
    static float driveReduction(int kind, float driveDb, bool mathMode, const LimiterChainParameters& params) noexcept;

    // ---- State (public so the owning processor, its lanes and tests can read it) ---------------

    const bool shadow;
    double sampleRate = 44100.0;
    int blockSize = 0;
    int inputChannels = 2;

    std::atomic<int> maxFilterMode{0};
    std::atomic<int> settleState{0};
    std::atomic<bool> settling{false};
    int settleCounter = 0;
    int settleLength = 0;
    bool indexGuard = true;
    std::atomic<bool> parametersChanged{false};
    std::atomic<bool> multibandResetRequest{false};
    std::atomic<bool> preparing{false};
    /** Raised by other threads: the next block empties every hold-maximum filter first. */
    std::atomic<bool> holdFilterClearRequest{false};

    std::array<DelayLine, 4> delayLines; // Onyr, Simple, Standard, Enhanced
    /** Every delay line and every pass and multiband ring holds at least one sample: taken where
        their lengths change (prepare and updateAllParameters), so that a block asks one flag
        rather than fourteen buffers. */
    bool ringsHoldSamples() const noexcept { return ringsSized.load(std::memory_order_relaxed); }
    juce::AudioBuffer<float> gainReductionMeter;
    juce::AudioBuffer<float> postLimiterCopy;

    OnyrSlidingMaxBank bank;
    OnyrPassState onyr1, onyr2;
    StandardPassState standard1, standard2;
    EnhancedPassState enhanced1, enhanced2;
    SimpleLimiterState simple1, simple2, safety;

    MultibandOnyrState mbOnyr;
    MultibandSimpleState mbSimple;
    MultibandStandardState mbStandard;
    MultibandEnhancedState mbEnhanced;
    int multibandState = 0;
    int multibandCounter = 0;
    bool toneCacheValid = false;
    float toneCacheBalance = 0.0f;
    std::array<float, 4> toneWeights{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> bandThresholds{};
    /** The band threshold base for the last inputs of its formula, compared bit for bit: pass
        threshold, drive, reduction scale, kind, curve form and (read from points) the kind's
        twelve control points. */
    struct ThresholdBaseCache
    {
        using Key = std::array<uint32_t, 17>;
        bool valid = false;
        Key key{};
        float base = 0.0f;
    } thresholdBaseCache;
    bool reconstructionCacheValid = false;
    float reconstructionBalance = 0.0f, reconstructionResponse = 0.0f, reconstructionPower = 0.0f;
    std::array<float, 4> reconstructionWeights{0.25f, 0.25f, 0.25f, 0.25f};
    // Per-sample timing of the multiband stage, recomputed only when one of its inputs moves.
    struct TimingCache
    {
        bool valid = false;
        float attack = 0, release = 0, tilt = 0, amount = 0, attackScale = 0, releaseScale = 0, scaleNew = 0;
        double rate = 0.0;
        MultibandTimingParameters timing;
        std::array<float, 4> enhancedAttack{}, enhancedRelease{};
    } timingCache;
    std::array<OnyrCrossoverFilter, 4> crossovers;
    juce::AudioBuffer<float> crossoverInput;
    std::array<juce::AudioBuffer<float>, 4> bandBuffers;

    // Recorded look-ahead counts and Enhanced lengths.
    std::atomic<int> recordedOnyr1{0}, recordedOnyr2{0}, recordedSimple1{0}, recordedStandard1{0}, recordedStandard2{0},
        recordedEnhanced1{0}, recordedEnhanced2{0};
    int recordedEnhancedMax1 = -1, recordedEnhancedAvg1 = -1, recordedEnhancedMax2 = -1, recordedEnhancedAvg2 = -1,
        recordedEnhancedMaxMb = -1, recordedEnhancedAvgMb = -1;

    OutputAdaptiveGainProcessor outputGainStage;
    OutputAdaptiveGainProcessorMVP2 outputGainStageMVP2;

private:
    struct DetectorResult
    {
        float peak = 0.0f;
        float delayed = 0.0f;
    };

    /** The largest |sample| (NaN never wins; 0 when none) of count samples of a ring of length L
        from position pos (0 … L - 1) on, in ring order, with no division per sample. */
    static float ringWindowMax(const float* ring, int L, int pos, int count) noexcept
    {
        const int first = std::min(count, L - pos);
        float best = 0.0f;
        for (int j = pos; j < pos + first; ++j)
            best = std::max(best, std::fabs(ring[j]));
        for (int j = 0; j < count - first; ++j)
            best = std::max(best, std::fabs(ring[j]));
        return best;
    }

    int ringLength() const noexcept;
    int delayChannels() const noexcept;
    /** Look-ahead of pass 1's algorithm in samples. */
    static int passOneLookahead(const BlockValues& values) noexcept;
    /** The write side of the delay lines that hold samples, fetched once per block so that a
        sample's writes are plain stores. */
    struct DelayLineTargets
    {
        std::array<float* const*, 4> channels{};
        std::array<int*, 4> writeIndex{};
        std::array<int, 4> length{};
        std::array<int, 4> lineChannels{};
        int count = 0;
        int inputChannels = 0;
        /** A stereo input into four-channel lines (channels 0 and 2 take the left sample). */
        bool stereoIntoFour = false;
    };
    /** The targets for a block of the buffer's channels; call only for a block that writes. */
    DelayLineTargets delayLineTargets(int bufferChannels) noexcept;
    /** Writes sample i of each channel into every delay line (channels c and c + 2). */
    static void writeDelayLines(const DelayLineTargets& lines, const float* const* in, int i) noexcept;
    /** Moves every delay line's write position on by one sample. */
    static void advanceDelayLines(const DelayLineTargets& lines) noexcept;
    /** Writes samples 0 … n - 1 of each channel into every delay line and moves each write
        position on by n, as n rounds of writeDelayLines and advanceDelayLines would (n >= 1). */
    static void writeDelayLinesBlock(const DelayLineTargets& lines, const float* const* in, int n) noexcept;
    int lookaheadSamples(float ms) const noexcept;
    int chooseMaxFilterMode(const LimiterChainParameters& params) const noexcept;
    void setUpHoldFilters(int length, int hold) noexcept;
    void resizeRing(juce::AudioBuffer<float>& ring, int channels, int length, bool hasBankEntry) noexcept;
    /** Takes ringsSized again from the lengths of the lines and rings. */
    void takeRingsSized() noexcept;
    std::atomic<bool> ringsSized{false};
    void clearRing(juce::AudioBuffer<float>& ring, bool hasBankEntry) noexcept;
    void designOnyrLowPass(std::array<LowPass, 8>& filters, float cutoff, float slope, bool useSlope);
    void applyStandardTiming(EnvelopeFollower& follower, float fast, float slow, float attackMs, float releaseMs,
                             bool autoAttack, bool autoRelease) const noexcept;
    void resetMultibandDetectors() noexcept;
    void resetLevelingState() noexcept;

    /** Detector step for one channel: the guarded ring write and, when `windowed`, the window
        maximum from the bank; unwindowed, the bank is not fed and 0 comes back (a pass that
        never reads the window maximum need not feed it). */
    float detectorWindowPeak(juce::AudioBuffer<float>& ring, OnyrSlidingMaxBank::Handle& rows,
                             std::array<int, 2>& writeIndex, int ch, float m, int lookahead, float* delayedOut,
                             bool windowed = true) noexcept;
    float enhancedHoldPeak(juce::AudioBuffer<float>& maxRing, OnyrSlidingMaxBank::Handle& rows, int& maxIndex,
                           float& held, int& holdCounter, int ch, float m, int maxLength, int hold);

    StereoGain multibandOnyr(const MultibandInputs& in, const MultibandTimingParameters& timing,
                             const LimiterChainParameters& params, const BlockValues& values);
    StereoGain multibandSimple(const MultibandInputs& in, const MultibandTimingParameters& timing,
                               const LimiterChainParameters& params, const BlockValues& values);
    StereoGain multibandStandard(const MultibandInputs& in, const MultibandTimingParameters& timing,
                                 const LimiterChainParameters& params, const BlockValues& values);
    StereoGain multibandEnhanced(const MultibandInputs& in, const MultibandTimingParameters& timing,
                                 const LimiterChainParameters& params, const BlockValues& values);
    /** The frame of the Standard and Enhanced multiband detectors over the eight band-channels:
        each one's ratio (ratioOf(j, the window serves)), the step of the kind's warm-up counter,
        the channel link of the ratios (and of linkedToo when given), each one's gain from its
        linked ratio (gainOf(j, the band of its timing, ratio)), then the reconstruction. */
    template <typename RatioOf, typename GainOf>
    StereoGain bandDetector(int& warmup, const LimiterChainParameters& params, const BlockValues& values,
                            std::array<float, 8>* linkedToo, RatioOf&& ratioOf, GainOf&& gainOf);
    StereoGain reconstructMultibandOutput(std::array<float, 8> gains, const LimiterChainParameters& params);
    /** The reconstruction of gains already in 0 … 1 (reconstructMultibandOutput after its clamp). */
    StereoGain reconstructUnitGains(const std::array<float, 8>& gains, const LimiterChainParameters& params);
    /** The Onyr multiband pass over a run in which the stage has started up and the detector's
        peaks stay on one path (the window, warmed up, or the hold path). */
    void multibandOnyrRun(const float* left, const float* right, float inputGain, int count,
                          const LimiterChainParameters& params, const BlockValues& values, float* gainLeft,
                          float* gainRight) noexcept;
    /** n magnitudes into band-channel j's ring and window row, the window maxima to peaks. */
    void feedBandWindowRun(int j, int window, const float* magnitudes, float* peaks, int n) noexcept;
    /** The tone weights for this balance through their cache. */
    void updateToneWeights(float toneBalance) noexcept;
    /** The multiband timing of a kind through timingCache. */
    const MultibandTimingParameters& multibandTiming(int kind, const LimiterChainParameters& params) noexcept;
    /** The reconstruction weights through their cache; returns the frequency power they used. */
    float updateReconstructionWeights(const LimiterChainParameters& params) noexcept;
    /** The base of the band thresholds through thresholdBaseCache. */
    float thresholdBase(float passThreshold, float driveGain, float driveReductionScale, int kind, bool mathMode,
                        const LimiterChainParameters& params) noexcept;
};
