#pragma once
// The adaptive-drive system: three shadow lanes and the status record shared with the host.

#include "engine/ShadowLane.h"

#include <atomic>
#include <cstdint>

namespace onyr
{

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
};

class AdaptiveSystem
{
public:
    void prepare(double sampleRate, int maxBlock);
    /** Stops the analysis of the three lanes (unless they are held). */
    void resetShadowAnalysisState();

    ShadowLane lanes[3];
    AdaptiveStatus status;
    bool lanesHeld = false;
    double sampleRate = 0.0;
    int maxBlock = 0;
};

} // namespace onyr
