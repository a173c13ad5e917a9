#pragma once
// True-peak stage of the loudness meter: oversamples each block with a Kaiser-windowed sinc
// interpolator (after ITU-R BS.1770 Annex 2), continuing the filter across blocks from a
// per-factor history in the persistent block, and reports the block's peak in dBTP.

#include "processor/metering/LoudnessMeterData.h"

#include <vector>

namespace LoudnessMeasurement
{
/** A column-major array of doubles: column c, row r at values[c * rows + r]. */
struct ColumnArray
{
    std::vector<double> values;
    int rows = 0;
    int columns = 0;

    void resize(int newRows, int newColumns)
    {
        rows = newRows;
        columns = newColumns;
        values.assign((std::size_t) newRows * (std::size_t) newColumns, 0.0);
    }
    double* column(int c) { return values.data() + (std::size_t) c * (std::size_t) rows; }
    const double* column(int c) const { return values.data() + (std::size_t) c * (std::size_t) rows; }
};

/** Oversampling factor for a sample rate: 256 below 1500 Hz down to 1 at 192 kHz and above. */
int truePeakFactor(double sampleRate);

/** The interpolation filter of a factor (24 L taps); empty for factor 1. */
const std::vector<double>& truePeakFilter(int factor);

/** Oversamples a two-column block (N rows) into N L rows and renews the factor's history. */
void interpolateTruePeak(LoudnessMeterPluginStackData& stack, const ColumnArray& input, ColumnArray& output);

/** The block's true peak in dBTP as a 1 x 1 array (minus infinity for zeros); an empty array
    when the input has no rows. */
void computeTruePeak(LoudnessMeterPluginStackData& stack, const ColumnArray& input, ColumnArray& output);

} // namespace LoudnessMeasurement
