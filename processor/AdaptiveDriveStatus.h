#pragma once
// A read-only copy of the adaptive drive's status for displays: each value is loaded on its own
// from the processor's atomics (written on the audio thread), so a copy can mix neighbouring
// blocks. Any thread; nothing is written.

#include <array>

class ONYRLimiterAudioProcessor;

struct AdaptiveDriveStatus
{
    int stage = 0;             // 0 idle, 2 while a ramp runs, 5 once the session has finished
    bool reRampActive = false; // a ramp was started or re-armed and the session runs
    bool shadowWarmupActive = false;
    bool shadowRampActive = false;
    bool publishedPhaseValid = false;
    int publishedPhase = 0; // 0 BASELINE, 1 RAMP, 2 HOLD
    int adaptivePhase = 0;
    std::array<float, 5> lanes{}; // am, br, bm, cr, cm
    float driveDb = 0.0f;

    static AdaptiveDriveStatus read(const ONYRLimiterAudioProcessor& processor);
};
