#pragma once
// One adaptive-drive shadow lane: re-runs the engine's input through its own hearing correction
// and limiter core, with the drive raised by its own adaptive gain, measures levels before and
// after and feeds two adaptive gain states. Its output is discarded.

#include "engine/AdaptiveGainState.h"
#include "engine/AnalysisSummary.h"
#include "engine/BlockGains.h"
#include "engine/EvalHistory.h"
#include "engine/FirStage.h"
#include "engine/LaneRmsMeter.h"
#include "engine/LaneSectionSharing.h"
#include "engine/LimiterCore.h"
#include "engine/SosStage.h"
#include "engine/kernels/momentary_loudness_meter.h"
#include "engine/onyr_dsp.h"
#include "params/onyr_param_table.h"

#include <cstdint>

namespace onyr
{

/** The engine lanes' shared section passes. */
using LaneSosSharing = LaneSectionSharing<SosStage, SosStage::Call>;

class ShadowLane
{
public:
    static constexpr int kMaxFrames = 8192;
    static_assert(kMaxFrames <= LaneSosSharing::kMaxFrames, "a lane's block fits the shared section passes");
    static constexpr int kStoredPasses = 4;
    static constexpr int kScratchCapacity = PassScratch::kCapacity;

    /** The engine's current hearing correction, handed to every lane each block. */
    struct HcShare
    {
        const onyr_dsp_sos_coeffs* sosCoeffs = nullptr;
        bool sosActive = false;
        const FirSpectra* firSlot = nullptr;
        bool firActive = false;
        int32_t firPickupCount = 0;
        int32_t filterKind = 0; // 1 SOS, 2 FIR
        RealFFT* headFft = nullptr;
        RealFFT* tailFft = nullptr;
        /** The engine's hearing-correction stage, which ran this block's input first. */
        const FirStage* firStage = nullptr;
        /** That stage's pass over this block's input where it ran alone, and its routing (null
            where it did not): a lane correcting the same input the same way takes it. */
        const float* correctedLeft = nullptr;
        const float* correctedRight = nullptr;
        SosRouting correctionRouting;
        /** The lanes' section passes of this block, and this lane's place among them (none: the
            lane filters on its own). */
        LaneSosSharing* sosSharing = nullptr;
        int lane = -1;
        /** The caller measures the block with the lanes' loudness meters after every lane has
            run (measureWaitingMeters), where the lane needs no reading before then. */
        bool deferMeters = false;
        /** The generation of the engine's values handed to process (0: not known): a lane that
            copied them at this generation already keeps its copy. */
        uint64_t valuesGeneration = 0;
    };

    struct Report
    {
        float driveOffset = 0.0f;
        bool evaluating = false;
        bool done = false;
        bool finished = false;
        bool peakGated = false;
        float gainA = 0.0f;
        float progress = 0.0f;
        int32_t stepsA = 0;
        float rmsIn = -100.0f;
        int32_t status = 0;
        int32_t phaseA = 0;
        int32_t phaseB = 0;
        int64_t sessionId = 0;
        float gainB = 0.0f;
        float velocityA = 0.0f;
        float accelerationA = 0.0f;
        float velocityB = 0.0f;
        float accelerationB = 0.0f;
    };

    ShadowLane();

    void construct(const double* values);
    void prepare(double sampleRate, int maxBlock);
    void process(const float* left, const float* right, int n, int channels, const double* params,
                 const HcShare& share);

    void resetShadowAnalysisState();
    void beginShadowAnalysisSession();
    void beginShadowWarmupSession();
    void beginShadowRampFromWarmState();
    /** Analysis from warm state (role 3): new session, limiter and meters kept. */
    void beginShadowAnalysisFromWarmState();
    void resetAdaptiveGainSystem();

    /** Re-evaluation request mirrored from the main core. */
    void mirrorReevaluation(int32_t generations);

    /** Measures the blocks that process left waiting for the loudness meters (HcShare::
        deferMeters), the lanes' meters side by side: every meter ends as the lane's own call
        would have left it. Null lanes and lanes with nothing waiting are passed over. */
    static void measureWaitingMeters(ShadowLane* const* lanes, int count);

    double sampleRate = 48000.0;
    int maxBlock = 512;
    LimiterCore core;
    SosStage sosStage;
    bool sosEnabled = false;
    bool skipFirstBlock = true;
    FirStage firStage;
    int32_t seenFirPickupCount = 0;
    /** The FIR stage did not run while the lane took the engine's correction: it starts again,
        from the engine's response in force, before it runs next. */
    bool firLeftBehind = false;
    double params[ONYR_PARAM_COUNT] = {};
    bool parametersPending = false;
    bool parametersValid = false;
    /** The generation of the engine's values that params holds (0: none known). */
    uint64_t copiedGeneration = 0;
    uint64_t limiterHash = ~uint64_t{0};
    uint64_t multibandHash = ~uint64_t{0};
    bool refreshPending = false;
    BlockGains gains;
    float gainCurveLeft[kMaxFrames] = {};
    float gainCurveRight[kMaxFrames] = {};
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter inputMeter;
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter outputMeter;
    LaneRmsMeter rmsMeter;
    AdaptiveGainState gainStateA;
    AdaptiveGainState gainStateB;
    Report report;
    CapturePass capture;
    bool captureActive = false;
    CapturePass capturedPasses[kStoredPasses];
    int32_t storedPassCount = 0;
    int64_t droppedRecords = 0;
    int64_t fallbackSessionId = 0;
    int32_t recordTotal = 0;
    CaptureRole role = CaptureRole::none;
    int32_t evaluationIndex = 0;
    int64_t samplePosition = 0;
    int64_t positionBeforeBlock = 0;
    PassScratch scratchA;
    PassScratch scratchB;
    float wetLeft[kMaxFrames] = {};
    float wetRight[kMaxFrames] = {};
    float dryLeft[kMaxFrames] = {};
    float dryRight[kMaxFrames] = {};

private:
    void settleRateMode(int n);
    void detectChanges();
    void configureGainStates();
    void evaluationPoint(int n, float inputPeak, float driveOffset);
    void recordEvaluation(float rmsIn, float rmsOut, float loudIn, float loudOut, float peak, float gainReduction);
    void closeCapture(bool keepEmpty);
    void openCaptureIfRoom();
    void startSession(CaptureRole newRole);
    /** The lane's gain states, limiter run-time state, meters and report start again (the session
        number kept); evaluating: the report shows an evaluation under way. */
    void restartFromCold(bool evaluating);
    void rearmMeters();
    /** This lane's waiting block alone; a no-op when nothing waits. Whatever reads, re-arms or
        feeds the meters, or overwrites the block, calls it first. */
    void measureWaitingMeters();
    /** The meters' two feeds of the waiting block: input (dry) and output (wet). */
    void waitingFeeds(ONYR_LoudnessMomentary::MomentaryLoudnessMeter::Feed* feeds);

    int meterFramesWaiting = 0;
    bool meterBlockMono = false;
};

} // namespace onyr
