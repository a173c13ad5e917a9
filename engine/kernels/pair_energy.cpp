#include "engine/kernels/pair_energy.h"

#include <cmath>

extern "C" {

double genfirpv1_blocked_energy(const double* x, int n)
{
    if (n <= 0)
        return 0.0;
    constexpr int kBlock = 1024;
    double total = 0.0;
    for (int start = 0; start < n; start += kBlock)
    {
        const int end = start + kBlock < n ? start + kBlock : n;
        double block = x[start] * x[start];
        for (int i = start + 1; i < end; ++i)
            block += x[i] * x[i];
        total = start == 0 ? block : total + block;
    }
    return total;
}

void genfirpv1_normalise_pair_energy(double* A, int nA, double* B, int nB)
{
    const double energyA = genfirpv1_blocked_energy(A, nA);
    const double energyB = genfirpv1_blocked_energy(B, nB);

    double gain;
    if (energyA > 0.0 && energyB > 0.0)
        gain = std::sqrt(2.0 / (energyA + energyB));
    else if (energyA > 0.0)
        gain = 1.0 / std::sqrt(energyA);
    else if (energyB > 0.0)
        gain = 1.0 / std::sqrt(energyB);
    else
        return;

    for (int i = 0; i < nA; ++i)
        A[i] *= gain;
    for (int i = 0; i < nB; ++i)
        B[i] *= gain;
}

} // extern "C"
