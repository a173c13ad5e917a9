#pragma once
// The stored form of a correction curve: the text property "postdsp_curve_blob" holds the
// base-64 form (JUCE's MemoryBlock::toBase64Encoding) of a little-endian record
//   int32 version (2; 1 and 2 are read), file name (UTF-8, zero-terminated), int32 count,
//   count points of float32 frequency, float32 left dB and (version 2 only) float32 right dB.

#include "processor/CorrectionCurve.h"

#include <juce_data_structures/juce_data_structures.h>

struct CorrectionCurveBlob
{
    static constexpr const char* propertyName = "postdsp_curve_blob";
    static constexpr int maxPoints = 65536;

    /** The blob text of a curve (version 2). */
    static juce::String encode(const CorrectionCurve& curve);

    /** Reads and normalises a blob; false (curve untouched) when the text is empty, not base 64,
     *  of another version, of a count outside 1..65536, cut short, or not normalisable. */
    static bool decode(const juce::String& text, CorrectionCurve& curve);
};
