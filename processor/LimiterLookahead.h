#pragma once
// The first limiter's look-ahead in samples at a rate: the look-ahead time of its type, rounded,
// at least one sample and at most 15 ms.

#include "processor/MultibandParameterSnapshot.h"

#include <algorithm>
#include <cmath>

inline int limiterLookaheadSamples(const MultibandParameterSnapshot& snapshot, double rate)
{
    float ms;
    switch (snapshot.typeLimiter1Slot1.load())
    {
        case 1: ms = snapshot.lookaheadSimpleLimiter1Slot1.load(); break;
        case 2: ms = snapshot.standardLookaheadL1S1.load(); break;
        case 3: ms = snapshot.enhancedLookaheadL1S1.load(); break;
        default: ms = snapshot.lookaheadLimiter1Slot1.load(); break;
    }
    const int cap = std::max(1, static_cast<int>(std::ceil(rate * 15.0 / 1000.0)));
    const float samples = static_cast<float>(rate) * ms / 1000.0f + 0.5f;
    const int lookahead = std::isfinite(samples) ? static_cast<int>(std::clamp(samples, 1.0f, 1.0e7f)) : 1;
    return std::min(cap, std::max(1, lookahead));
}
