#pragma once
// Default weights of the adaptive-drive lanes' slow averages.

namespace AdaptiveSlowAverageWeights
{
inline constexpr float laneBRms = 0.7f;
inline constexpr float laneBMomentary = 1.0f;
inline constexpr float laneCRms = 1.5f;
inline constexpr float laneCMomentary = 1.0f;
} // namespace AdaptiveSlowAverageWeights
