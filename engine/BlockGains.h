#pragma once
// Per-chunk gains of the limiter core, computed once per processing call.

namespace onyr
{

struct BlockGains
{
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    float thresholdDb = 0.0f;
    float channelLink = 0.0f;
    float adaptiveDb = 0.0f;
    float driveDb = 0.0f;
    int passType1 = 0;
    int passType2 = 1;
    bool bypass = false;
    bool limiterBypass = false;
    float inputGain = 1.0f;
    float driveGain = 1.0f;
    float outputGain = 1.0f;
    float thresholdGain = 1.0f;
    float inverseDriveGain = 1.0f;
    float thresholdOverDrive = 1.0f;
    float driveGainCopy = 1.0f;
    float ceiling = 0.98855311f;
    float unity = 1.0f;
};

/** Fills the gains from a parameter array; the drive is the `drive` row plus adaptiveDb. */
void fillBlockGains(const double* params, float adaptiveDb, BlockGains& gains) noexcept;

} // namespace onyr
