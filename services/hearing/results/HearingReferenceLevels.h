#pragma once

#include <vector>

// The reference table of the hearing test: 37 frequencies from 125 Hz to 20 kHz and, index by
// index, the reference level (dB) that turns a threshold on the test's own level scale into a
// hearing level. The same frequencies are the grid of the embedded average profiles and of the
// hearing-correction design. Both lists are built once, on first use, and never change.
namespace HearingDataCleaning
{
const std::vector<double>& freqReduceRawList();
const std::vector<double>& referenceList();
}
