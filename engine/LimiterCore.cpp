#include "engine/LimiterCore.h"

#include "engine/onyr_param_table.h"

namespace onyr
{

void LimiterCore::init(double rate, int block, const double* params)
{
    sampleRate = rate;
    maxBlockSize = block;
    clearLookaheadLines();
    markSimpleWindowsForRebuild();
    sampleCounter = 0;
    driveReadout = DriveReductionReadout{};
    (void) params;
}

void LimiterCore::refreshDerived(const double*)
{
}

void LimiterCore::requestReevaluation()
{
    runtime.maxFilterMode = 4;
    runtime.modeChangePending = 1;
    ++runtime.resetGeneration;
}

int32_t LimiterCore::chooseMaxFilterMode(const double* params) const
{
    if (sampleRate > 196000.0)
        return 3;
    if (params == nullptr)
        return 0;
    const int type1 = static_cast<int>(params[ONYR_PARAM_typeLimiter1Slot1]);
    const int type2 = static_cast<int>(params[ONYR_PARAM_typeLimiter2Slot1]);
    if ((type1 == 3 || type2 == 3) && sampleRate >= 96000.0)
        return 1;
    if ((type1 == 2 || type2 == 2) && sampleRate > 48000.0)
        return 2;
    return 0;
}

void LimiterCore::onParamSideEffects(int row, double value, const double* params)
{
    switch (row)
    {
    case ONYR_PARAM_tone:
        if (value > 0.5)
            requestReevaluation();
        break;
    case ONYR_PARAM_typeLimiter1Slot1:
    case ONYR_PARAM_typeLimiter2Slot1:
        requestReevaluation();
        break;
    case ONYR_PARAM_safety_enabled:
    case ONYR_PARAM_outputLevelingEnabled:
        if (value > 0.5)
            requestReevaluation();
        break;
    case ONYR_PARAM_enabledSimpleLimiter2Slot1:
        if (!(runtime.maxFilterMode == 4 && runtime.modeChangePending != 0))
            runtime.maxFilterMode = chooseMaxFilterMode(params);
        if (value > 0.5)
            requestReevaluation();
        break;
    default:
        break;
    }
}

void LimiterCore::releaseResources(bool keepSafetyState, const double*)
{
    markSimpleWindowsForRebuild();
    if (!keepSafetyState)
        ++safetyResets;
}

void LimiterCore::resetLocalDspRuntimeState()
{
    markSimpleWindowsForRebuild();
    for (auto& position : lookaheadWritePosition)
        position = 0;
    requestReevaluation();
}

void LimiterCore::clearLookaheadLines()
{
    for (auto& position : lookaheadWritePosition)
        position = 0;
}

void LimiterCore::markSimpleWindowsForRebuild()
{
    for (auto& cursor : windowCursor)
        cursor = ~uint64_t{0};
}

void LimiterCore::processNormalImpl(float*, float*, const float*, const float*, int n, const double*,
                                    const BlockGains&, float* gainLeft, float* gainRight)
{
    // The passes are not wired in yet: the core leaves the signal unchanged and reports unity gain.
    for (int i = 0; i < n; ++i)
    {
        gainLeft[i] = 1.0f;
        gainRight[i] = 1.0f;
    }
    sampleCounter += static_cast<uint64_t>(n);
}

} // namespace onyr
