#pragma once
// The magnitude response of the crossfeed as the home pages preview it, computed from the
// crossfeed tree's parameter values rather than taken from the audio path: a direct path (a high
// shelf) and a cross-fed path (a lowpass with the feedback attenuation), each in one-pole or
// bilinear form, designed at the design rate and evaluated at the target rate.
//
// No state, no side effects; any thread.

#include <vector>

namespace CrossfeedResponseModel
{
struct Parameters
{
    double sampleRate = 48000.0; // nominal rate, Hz
    double cutoffHz = 700.0;     // corner of the cross-fed lowpass
    double highShelfHz = 950.0;  // corner of the direct path's shelf when enableFc is set
    double feedbackDb = 6.0;     // attenuation of the cross-fed path
    double boostDb = 2.0;        // shelf boost of the direct path
    bool enableFc = true;        // false: the shelf corner is derived from the cutoff
    bool approach = true;        // true: one-pole forms, false: bilinear forms
    bool legacyWarping = false;  // design at sampleRate, evaluate at the target rate
    int targetSampleRate = 1;    // 0 or less native, 1 four times, 2 or more eight times
};

struct Responses
{
    std::vector<float> frequencies; // 256 log-spaced points, 20 Hz to 20 kHz
    std::vector<float> combinedDb;  // |direct + cross|
    std::vector<float> directDb;
    std::vector<float> crossDb;
};

/** The rate the responses are evaluated at for these parameters (the oversampled rate). */
double targetRate(const Parameters& parameters);

/** The four curves, 256 points each. Every input gives finite values of at least -200 dB. */
Responses calculateResponses(const Parameters& parameters);
} // namespace CrossfeedResponseModel
