#pragma once
// Hearing-loss profiles of simulated listeners, in dB HL per frequency and ear: normal hearing, a
// sloping high-frequency loss, a noise notch at 4 kHz, asymmetric ears and a flat 40 dB HL loss.
// The test engine's listeners and the correction design's accuracy tests share them.

#include <algorithm>
#include <cmath>

namespace tessaly::test
{
enum class HearingLoss
{
    normal,
    slopingHighFrequency,
    notchAt4k,
    asymmetric,
    flat40
};

inline const char* nameOf(HearingLoss loss)
{
    switch (loss)
    {
        case HearingLoss::normal: return "normal hearing";
        case HearingLoss::slopingHighFrequency: return "sloping high-frequency loss";
        case HearingLoss::notchAt4k: return "4 kHz notch";
        case HearingLoss::asymmetric: return "asymmetric ears";
        case HearingLoss::flat40: return "flat 40 dB HL";
    }
    return "";
}

/** The hearing level (dB HL) of the profile at the frequency in one ear. */
inline double hearingLevelDb(HearingLoss loss, double hz, bool rightEar)
{
    const double octavesFrom1k = std::log2(std::max(hz, 1.0) / 1000.0);
    switch (loss)
    {
        case HearingLoss::normal: return 0.0;
        case HearingLoss::slopingHighFrequency:
            // 0 dB HL up to 1 kHz, 35 dB HL from 8 kHz up, linear in log frequency between.
            return 35.0 * std::clamp(octavesFrom1k / 3.0, 0.0, 1.0);
        case HearingLoss::notchAt4k:
        {
            // 5 dB HL, with a notch of 45 dB HL at 4 kHz that is gone an octave to either side.
            const double octavesFrom4k = std::fabs(std::log2(std::max(hz, 1.0) / 4000.0));
            return 5.0 + 40.0 * std::max(0.0, 1.0 - octavesFrom4k);
        }
        case HearingLoss::asymmetric:
            // The right ear near normal; the left with 20 dB HL up to 1 kHz, rising to 35 dB HL at 4 kHz.
            return rightEar ? 5.0 : 20.0 + 15.0 * std::clamp(octavesFrom1k / 2.0, 0.0, 1.0);
        case HearingLoss::flat40: return 40.0;
    }
    return 0.0;
}
} // namespace tessaly::test
