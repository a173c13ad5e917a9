#pragma once
// Header of the adaptive evaluation history kept by the engine.

#include <cstdint>

namespace onyr
{

struct EvalHistory
{
    int64_t count = 0;
    int64_t dropped = 0;
    bool clearPending = false;
    bool rederiveDone = false;
    float derivedScore = 0.0f;
    int64_t derivedSessionId = 0;
    int64_t lastDerivationCount = 0;
    bool laneRuns[3] = {};
};

} // namespace onyr
