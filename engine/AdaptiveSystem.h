#pragma once
// The adaptive-drive system: three shadow lanes (A analyses from cold, B warms up and takes over
// with a ramp when A's peak gate trips, C analyses again from its warm state), the combination
// of their results and the status record shared with the host.

#include "engine/AnalysisSummary.h"
#include "engine/EvalHistory.h"
#include "engine/ShadowLane.h"

#include <atomic>
#include <cstdint>

namespace onyr
{

/** Details of one lane copied from its report. */
struct LaneDetails
{
    float gainA = 0.0f;
    float gainB = 0.0f;
    float accelerationA = 0.0f;
    float accelerationB = 0.0f;
    float progress = 0.0f;
    int32_t steps = 0;
    float rmsIn = -100.0f;
    int32_t phaseA = 0;
};

/** Requests and readouts written and read by the host while the engine runs. */
struct AdaptiveStatus
{
    std::atomic<bool> analysisRequest{false};
    std::atomic<bool> restartRequest{false};
    std::atomic<bool> rederiveRequest{false};
    std::atomic<float> publishedDrive{0.0f};
    std::atomic<float> liveGain{0.0f};
    std::atomic<float> score{0.0f};
    std::atomic<int64_t> resultSessionId{0};
    std::atomic<int32_t> state{0};
    std::atomic<int32_t> status{0};
    std::atomic<int32_t> resultKind{0};
    std::atomic<bool> resultPulse{false};
    bool running = false;
    bool active = false;
    float progress = 0.0f;
    int32_t steps = 0;
    float rmsIn = -100.0f;
    int32_t phaseA = 0;
    // Lane A details
    float laneAGainB = 0.0f;
    float laneAVelocityA = 0.0f;
    float laneAAccelerationA = 0.0f;
    float laneAVelocityB = 0.0f;
    float laneAAccelerationB = 0.0f;
    bool laneBWarming = false;
    bool laneBRamping = false;
    int32_t laneBCountdown = 0;
    int32_t laneCCountdown = 0;
    LaneDetails laneB;
    LaneDetails laneC;
    float gainAtHandOver = 0.0f;
    /** A RMS, A loudness, B RMS, B loudness, C RMS, C loudness. */
    float laneResults[6] = {};
    bool laneBRaised = false;
    bool laneResultPresent[3] = {};
    int64_t laneResultSessionIds[3] = {};
    AnalysisSummary summary;
};

class AdaptiveSystem
{
public:
    enum Lane
    {
        kLaneA = 0,
        kLaneB = 1,
        kLaneC = 2
    };

    void prepare(double sampleRate, int maxBlock);
    /** Stops the analysis of the three lanes (unless they are held). */
    void resetShadowAnalysisState();

    /** Early in the block: the restart and re-derive requests, the automatic analysis request and
        the warm-up scheduling of lanes B and C. */
    void beginBlock(const double* params, int n, EvalHistory& history);
    /** Which lanes run this block; chosen before the analysis request is taken. */
    void chooseLanes(const double* params, bool shadowSuppressed, bool runs[3]) const;
    /** After the audible path: takes the analysis request, or stops the analysis when leveling is off. */
    void takeAnalysisRequest(const double* params, EvalHistory& history);
    /** Runs the chosen lanes on the engine's input and reads each lane's report. */
    void runLanes(const bool runs[3], const float* left, const float* right, int n, int channels, const double* params,
                  const ShadowLane::HcShare& share);
    /** The combination of the five lane results, once A, B and C are all present. */
    void postPass(const double* params);

    ShadowLane lanes[3];
    /** The lanes' section passes: lanes in the same filter state filter a block once. */
    LaneSosSharing sosSharing;
    AdaptiveStatus status;
    bool lanesHeld = false;
    double sampleRate = 0.0;
    int maxBlock = 0;
    /** Derived score and session of the last re-derivation. */
    float derivedScore = 0.0f;
    int64_t derivedSessionId = 0;

private:
    void clearDetails();
    void resetLanes(bool b, bool c);
    void rederive(const double* params, const EvalHistory& history);
    /** The live readout (drive, slopes, progress, steps, level, phase) from the lane that analyses
        now: lane A, or lane C once it analyses from its warm state. */
    void showLiveReading(const ShadowLane::Report& report);
    void postPassA(const double* params);
    void postPassB(const double* params);
    void postPassC(const double* params);
    void requestHistoryReset()
    {
        if (history != nullptr)
            history->clearPending = true;
    }
    float published() const { return status.publishedDrive.load(std::memory_order_acquire); }
    void publish(float v) { status.publishedDrive.store(v, std::memory_order_release); }

    EvalHistory* history = nullptr;
};

} // namespace onyr
