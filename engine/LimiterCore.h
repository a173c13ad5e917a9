#pragma once
// The engine's limiter core: input and drive gain, two limiter passes, output stage, safety
// limiter and output gain. One instance runs in the engine and one in each shadow lane.

#include "engine/BlockGains.h"
#include "engine/DriveReductionCurves.h"

#include <cstdint>

namespace onyr
{

/** Run-time control words of a limiter core. */
struct CoreRuntimeControl
{
    int32_t maxFilterMode = 0;
    int32_t modeChangePending = 0;
    int32_t settleCounter = 0;
    int32_t settleTarget = 0;
    bool buffDefense = true;
    bool maxFilterForced = false;
    int32_t resetGeneration = 0;
    bool forceSimplePass = false;
    bool fastMath = false;
};

class LimiterCore
{
public:
    LimiterCore() = default;

    void init(double sampleRate, int maxBlockSize, const double* params);
    void refreshDerived(const double* params);
    void onParamSideEffects(int row, double value, const double* params);
    void releaseResources(bool keepSafetyState, const double* params);
    void resetLocalDspRuntimeState();

    /** A re-evaluation request: mode 4, change pending, next reset generation. */
    void requestReevaluation();
    /** The rate-mode rule: which reason, if any, forces the Onyr max filter. */
    int32_t chooseMaxFilterMode(const double* params) const;

    void clearLookaheadLines();
    void markSimpleWindowsForRebuild();

    /** Runs the core in place over n frames and writes the applied gain per sample. */
    void processNormalImpl(float* left, float* right, const float* dryLeft, const float* dryRight, int n,
                           const double* params, const BlockGains& gains, float* gainLeft, float* gainRight);

    double sampleRate = 48000.0;
    int32_t maxBlockSize = 512;
    int32_t lookaheadWritePosition[4] = {};
    uint64_t windowCursor[10] = {};
    CoreRuntimeControl runtime;
    DriveReductionReadout driveReadout;
    /** How often the safety limiter's state has been cleared by releaseResources. */
    int32_t safetyResets = 0;
    uint64_t sampleCounter = 0;
};

} // namespace onyr
