#include "engine/BlockGains.h"

#include "params/onyr_param_table.h"

#include <cmath>

namespace onyr
{

namespace
{

float toGain(float db)
{
    return db <= -100.0f ? 0.0f : std::pow(10.0f, 0.05f * db);
}

int passType(double v)
{
    const int t = static_cast<int>(v);
    return (t < 0 || t > 3) ? 0 : t;
}

} // namespace

void fillBlockGains(const double* e, float adaptiveDb, BlockGains& g) noexcept
{
    const float inputDb = static_cast<float>(e[ONYR_PARAM_input]);
    const float outputDb = static_cast<float>(e[ONYR_PARAM_output]);
    const float thresholdDb = static_cast<float>(e[ONYR_PARAM_threshold]);
    const float driveDb = static_cast<float>(e[ONYR_PARAM_drive]) + adaptiveDb;
    // The gains are functions of the four levels alone: a record filled before (its unity set)
    // from the same levels holds them already, and most calls of a run find it so.
    const bool sameLevels = g.unity == 1.0f && inputDb == g.inputDb && outputDb == g.outputDb
                            && thresholdDb == g.thresholdDb && driveDb == g.driveDb;
    g.inputDb = inputDb;
    g.outputDb = outputDb;
    g.thresholdDb = thresholdDb;
    g.channelLink = static_cast<float>(e[ONYR_PARAM_ch_link]);
    g.adaptiveDb = adaptiveDb;
    g.driveDb = driveDb;
    g.passType1 = passType(e[ONYR_PARAM_typeLimiter1Slot1]);
    g.passType2 = passType(e[ONYR_PARAM_typeLimiter2Slot1]);
    g.bypass = e[ONYR_PARAM_bypass] != 0.0;
    g.limiterBypass = e[ONYR_PARAM_limiter_bypass] != 0.0;
    if (sameLevels)
        return;
    g.inputGain = toGain(g.inputDb);
    g.driveGain = toGain(g.driveDb);
    g.outputGain = toGain(g.outputDb);
    g.thresholdGain = toGain(g.thresholdDb);
    g.inverseDriveGain = g.driveDb >= 100.0f ? 0.0f : std::pow(10.0f, -0.05f * g.driveDb);
    g.thresholdOverDrive = g.thresholdGain * g.inverseDriveGain;
    g.driveGainCopy = g.driveGain;
    g.ceiling = 0.98855311f;
    g.unity = 1.0f;
}

} // namespace onyr
