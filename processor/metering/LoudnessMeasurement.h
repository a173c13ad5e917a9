#pragma once
// Measuring core of the loudness meter: momentary (400 ms), short-term (3 s) and integrated
// (gated) loudness after ITU-R BS.1770 and the loudness range after EBU Tech 3342, kept up to
// date block by block over a persistent state block. Double precision, no locking: one thread
// at a time (the meter module's worker).

#include "processor/metering/LoudnessMeterData.h"

namespace LoudnessMeasurement
{
/** K-weighting sections of ITU-R BS.1770 for 48 kHz: b0, b1, b2, a0, a1, a2. */
inline constexpr double kKWeightingStage1[6] = {1.53512485958697,  -2.69169618940638, 1.19839281085285, 1.0,
                                                -1.69065929318241, 0.73248077421585};
inline constexpr double kKWeightingStage2[6] = {1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621};

/** Sets the measurement up for a sample rate. `initialised` tells whether the owning module has
    configured the measurement before (since construction or the last release): when it has
    not, the properties start from their defaults and the meter is set up from scratch at the
    next step; otherwise only the rate changes and the running windows are reset. */
void configureMeasurement(LoudnessMeterPluginStackData& stack, double sampleRate, bool initialised);

/** Restarts the momentary and short-term windows and the K-weighting filter for the current
    rate; the integrated and range histories and the true-peak histories are kept. */
void resetImpl(MeasurementObject& object);

/** Marks the measurement released: the next configureMeasurement starts from the defaults. */
void releaseMeasurement(LoudnessMeterPluginStackData& stack);

/** One measurement step over one block of up to 512 frames. The outputs receive a copy of the
    input and their sizes are set to the frame count. Read the measures afterwards from the
    persistent block: momentaryValue, shortTermValue, integratedValue, rangeValue. */
void processEntryPoint(LoudnessMeterPluginStackData* stack, double frameCount, const double* left, const int* leftSize,
                       const double* right, const int* rightSize, double* leftOut, int* leftOutSize, double* rightOut,
                       int* rightOutSize);

/** Re-maps a second-order section given for 48 kHz (b0, b1, b2, a0, a1, a2, changed in place)
    to another sample rate through its analogue prototype. */
void convertToFs(double section[6], double sampleRate);

/** The two K-weighting sections for a rate, each b0, b1, b2, a0, a1, a2. */
void kWeightingSections(double sampleRate, double stage1[6], double stage2[6]);

} // namespace LoudnessMeasurement
