#pragma once
// The engine's limiter core: input and drive gain, two limiter passes of four algorithms (full
// band or over four bands), the output stage (classic leveller or soft safety), the safety
// limiter and the output gain. One instance runs in the engine and one in each shadow lane; it
// is a fixed-size value inside the engine's state record and never allocates.

#include "engine/BlockGains.h"
#include "engine/KeptConstant.h"
#include "engine/DriveReductionCurves.h"
#include "engine/LimiterPasses.h"
#include "engine/MultibandCrossover.h"
#include "engine/PeakDetectors.h"
#include "engine/SoftSafetyMVP2.h"

#include <cstdint>

namespace onyr
{

/** Run-time control words of a limiter core. */
struct CoreRuntimeControl
{
    /** 0 none, 1 Enhanced at 96 kHz or above, 2 Standard above 48 kHz, 3 above 196 kHz, 4 pending. */
    int32_t maxFilterMode = 0;
    int32_t modeChangePending = 0;
    int32_t settleCounter = 0;
    int32_t settleTarget = 0;
    bool buffDefense = true;
    bool maxFilterForced = false;
    int32_t resetGeneration = 0;
    bool forceSimplePass = false;
    bool fastMath = false;
    /** The safety limiter runs after the stages that follow the core (applySafety), not in it. */
    bool safetyLast = false;
};

/** The raw stereo input ring that pass 1's gain is applied to, read back by its look-ahead delay. */
struct LookaheadLine
{
    float samples[2][kLookaheadRing] = {};
    int32_t writePosition = 0;
    /** Every sample from this index on is zero: nothing was written there since the line was last
        cleared, so a clear empties only the samples before it. The whole line until the first
        clear. */
    int32_t written = kLookaheadRing;
};

/** The classic output leveller: followers, level and ceiling gains and its settings. */
struct ClassicLeveller
{
    float followerA[2] = {};
    float followerB[2] = {};
    float levelGain[2] = {1.0f, 1.0f};
    float ceilingGain[2] = {1.0f, 1.0f};
    bool ready = false;
    float cachedCeilingDb = 0.0f;
    float cachedCeilingKey = 0.0f;
    bool ceilingCacheValid = false;
    // Below this magnitude a sample is certainly under the ceiling's knee (a gain of exactly 1),
    // for the ceiling level it was computed from.
    float quietBelow = 0.0f;
    float quietCeilingDb = 0.0f;
    bool quietKnown = false;
    float rmsSmoother = 0.95f;
    float peakSmoother = 0.9f;
    float minGainDb = -12.0f;
    float maxGainDb = 12.0f;
    float ceiling = 1.0f;
    float release = 0.99f;
    float crestComp = 0.5f;
    int32_t blockSize = 16;
    int32_t overlap = 16;

    // The last few level ratios of each channel (the newest first, keptRatios of them) and the
    // gains they gave, for the gain range kept with them: a ratio the same (bits) as one of
    // them gives its gain without the logarithm and the power.
    static constexpr int kKeptRatios = 4;
    float keptRatio[2][kKeptRatios] = {};
    float keptRatioGain[2][kKeptRatios] = {};
    int32_t keptRatios[2] = {};
    float ratioLow = 0.0f;
    float ratioHigh = 0.0f;
    bool ratioGainKnown = false;
};

/** The classic leveller over count frames, channel c's frame k being the output y[c][k], the
    reference inputGain · d[c][k] and the gain so far v[c][k]: it levels and ceils y and takes its
    ceiling gain into v, frame by frame in order; channels are independent. */
template <bool fast>
void classicLevellerBlock(ClassicLeveller& lv, float* const* y, const float* const* d, float inputGain, float* const* v,
                          int count) noexcept;

class LimiterCore
{
public:
    /** Slot indices of lookaheadSamples. */
    enum LookaheadSlot
    {
        kOnyr1 = 0,
        kOnyr2,
        kSimple1,
        kSimple2,
        kStandard1,
        kStandard2,
        kEnhanced1,
        kEnhanced2
    };

    LimiterCore();

    /** Prepares for a rate and maximum block; clears all run-time state. */
    void init(double sampleRate, int maxBlockSize, const double* params);
    /** Recomputes every value derived from the parameter array. */
    void refreshDerived(const double* params);
    /** What one parameter change invalidates. An initial value (loaded into a fresh state) is no
        change: it requests no re-evaluation; the rate mode then follows refreshDerived. */
    void onParamSideEffects(int row, double value, const double* params, bool initialValue = false);
    /** Clears the run-time state of every stage; the safety limiter's too unless kept. */
    void releaseResources(bool keepSafetyState, const double* params);
    /** Resets positions, window cursors and max filters; keeps contents, envelopes and coefficients. */
    void resetLocalDspRuntimeState();

    /** A re-evaluation request: mode 4, change pending, next reset generation. */
    void requestReevaluation();
    /** The rate-mode rule: which reason, if any, forces the Onyr max filter. */
    int32_t chooseMaxFilterMode(const double* params) const;
    /** Whether the passes use the Onyr max filter this block. */
    bool usesMaxFilter(const double* params) const;

    /** Zeroes the look-ahead lengths, the look-ahead line and its write position. */
    void clearLookaheadLine();
    /** Sets every window cursor to the rebuild value. */
    void markSimpleWindowsForRebuild();

    /** Runs the core in place over n frames; writes the applied gain per sample when gainLeft is set. */
    template <bool fast>
    void processNormalImpl(float* left, float* right, const float* dryLeft, const float* dryRight, int n,
                           const double* params, const BlockGains& gains, float* gainLeft, float* gainRight);
    /** The same, in the form that runtime.fastMath selects. */
    void processNormalImpl(float* left, float* right, const float* dryLeft, const float* dryRight, int n,
                           const double* params, const BlockGains& gains, float* gainLeft, float* gainRight);
    /** The safety limiter over n frames in place, where it runs last (runtime.safetyLast): on its
        own state, as it runs in the core, at full scale. The gain rows, when given, take its gains
        too. Nothing while safety_enabled is off. */
    void applySafety(float* left, float* right, int n, const double* params, const BlockGains& gains, float* gainLeft,
                     float* gainRight) noexcept;
    /** The limiter bypassed: the input delayed by pass 1's look-ahead exactly as processNormalImpl
        delays it, times the output gain. The look-ahead line stays fed, so the latency holds across
        the switch and the passes resume on continuous audio. */
    void processLookaheadBypass(float* left, float* right, int n, const double* params,
                                const BlockGains& gains) noexcept;

    float simpleWindowMax(SlidingMax<kSlidingWindow>& queue, uint64_t& cursor, const float* ring, int index,
                          int window) noexcept;

    void updateMultibandCacheRealtime(float passThreshold, float driveGain, float toneBalance, int kind, bool useMath,
                                      float driveReductionScale, const double* params) noexcept;
    void prepareMultibandInputs(MBInputs& out, const float* lr, float fallbackThreshold, bool enabled,
                                int kind) noexcept;
    void reconstructMultibandOutput(const float* lr, const MBPassResult& result, float toneBalance,
                                    float frequencyResponse, float freqPower, int method, float* gainOut,
                                    float* out) noexcept;
    void resetSimpleMultibandSidechainState(const MultibandTiming& timing) noexcept;

    double sampleRate = 48000.0;
    int32_t maxBlockSize = 512;
    int32_t lookaheadSamples[8] = {};
    /** One line serves every pass kind: each kind reads the same input at the same write position,
        so a switch of pass 1's kind, the bypass and the Simple window search all find the samples
        of the blocks before in it. */
    LookaheadLine line;
    OnyrSlot onyrSlot[2];
    StandardSlot standardSlot[2];
    EnhancedSlot enhancedSlot[2];
    /** Simple pass 1, Simple pass 2, safety limiter. */
    SimpleLimiterState simpleState[3];
    ClassicLeveller leveller;
    SoftSafetyMVP2 softSafety;
    CoreRuntimeControl runtime;
    DriveReductionReadout driveReadout;
    Crossover crossover[4];
    MultibandCache multiband;
    SimpleLaneBank simpleLaneBank;
    SimpleMultibandSidechain simpleSidechain;
    SlidingMax<kSlidingWindow> simpleWindow[2];
    /** Simple pass 1 and pass 2 windows, then the eight Simple band lanes. */
    uint64_t windowCursor[10] = {};
    uint64_t sampleCounter = 0;
    int32_t staleSettingMarker = 0;
    /** How often the safety limiter's state has been cleared by releaseResources. */
    int32_t safetyResets = 0;
    /** Second cache of the Enhanced pass-1 (length, average size) pair, for its band lanes. */
    int32_t enhancedLaneCache[2] = {};
    /** Full-band pass-1 algorithm of the last block; -1 multiband, -2 none since a reset. */
    int32_t lastFullBandPass = -2;
    /** The block set-up's powers and exponentials (processNormalImpl), kept from call to call. */
    struct KeptSetup
    {
        using Kept = KeptConstant<double, double>;
        Kept threshold2[3]; // pass 2 Onyr, Standard, Enhanced thresholds as gains
        Kept simpleThreshold2Db;
        Kept simpleThreshold1Db;
        Kept crest[2];        // Standard pass 1 and 2 crest smoothing
        Kept onyrTimes[2][2]; // Onyr pass 1 and 2: attack, release
    } keptSetup;
    /** Per pass-1 algorithm (Onyr, Simple, Standard, Enhanced): how many samples its band lanes
        took since their rings were last cleared, at most a ring's length. A lane writes one
        sample of each ring per sample from index 0 on after a clear (or after its position is
        set back to 0), so every sample from that index on is zero and a clear empties only the
        ones before it. Whole rings until the first clear. */
    int32_t laneRingSamples[4] = {kLookaheadRing, kLookaheadRing, kLookaheadRing, kLookaheadRing};

private:
    /** Pass 1's algorithm (0..3) for these values and the delay of its look-ahead line in samples. */
    void passOneLookahead(const double* params, const BlockGains& gains, int& pass, int& delay) const noexcept;
    /** Puts a write position outside the line back to the line's start. The position then stays
        within the line as the samples of a block are written. */
    void settleLookaheadPosition() noexcept;
    /** Writes one stereo input sample into the look-ahead line (at a position within the line). */
    void writeLookaheadLine(float left, float right) noexcept;
    /** Writes count stereo input samples into the look-ahead line and reads each sample delay
        samples back, as writeLookaheadLine, the read and advanceLookaheadLine sample by sample. */
    void feedLookaheadLine(const float* left, const float* right, int count, int delay, float* delayedLeft,
                           float* delayedRight) noexcept;
    /** Moves the look-ahead line's write position (and the sample counter) on by one sample. */
    void advanceLookaheadLine() noexcept;
    /** Notes that the next count samples go into the look-ahead line from its (settled) write
        position on. */
    void noteLookaheadWrites(int count) noexcept;
    void clearSlots();
    void clearSimpleState(SimpleLimiterState& state);
    void clearLevellerRuntime();
    void configureOnyrMaxFilters(int length, int hold);
    void clearFullBandMaxFilters();
    void clearMultibandLanes();
    MultibandTiming simpleSidechainTiming(const double* params) const;

    template <bool fast>
    void softSafetyStage(float* y, const float* ref, float* v) noexcept;
};

} // namespace onyr
