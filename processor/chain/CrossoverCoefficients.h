#pragma once
// Fixed four-band crossover sections at the six common sample rates: four groups of 15 values
// (low-pass second order, low-pass first order, high-pass second order, high-pass first order),
// in each group the edges 160, 800 and 4000 Hz, per edge b0, b1, b2, a1, a2 with a0 = 1.

namespace CrossoverCoefficients
{
namespace SR_44100 { extern const float coefficients[60]; }
namespace SR_48000 { extern const float coefficients[60]; }
namespace SR_88200 { extern const float coefficients[60]; }
namespace SR_96000 { extern const float coefficients[60]; }
namespace SR_176400 { extern const float coefficients[60]; }
namespace SR_192000 { extern const float coefficients[60]; }
} // namespace CrossoverCoefficients
