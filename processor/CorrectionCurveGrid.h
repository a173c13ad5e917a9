#pragma once
// The design grid of the post-DSP correction (8193 points, i * 20000 / 8192 Hz), the resampling
// of a curve onto it and the smoothing applied before a design.

#include <vector>

struct CorrectionCurveGrid
{
    static constexpr int points = 8193;

    static double frequencyAt(int i) { return i * 20000.0 / 8192.0; }

    /** Linear interpolation in log frequency (float arithmetic), flat beyond both ends. gains has
     *  one entry per frequency (ascending, at least one point); out holds 8193 values. */
    static void resample(const std::vector<float>& frequencies, const std::vector<float>& gains, double* out);

    /** Smooths an 8193-value dB response in place: each value becomes a weighted mean of itself
     *  and its neighbours within 0.015 decade, weighted e^(-200 * distance in decades). */
    static void applyResponseSmoothing(double* response);
};
