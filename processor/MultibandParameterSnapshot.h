#pragma once
// Per-block copy of the main-tree values that the block path reads, with macro modifiers applied.

struct MultibandParameterSnapshot
{
    float bypass = 0.0f;
    float limiter_bypass = 0.0f;
    float nav4_button = 0.0f;
    float demoOutputGain = 0.0f;
};
