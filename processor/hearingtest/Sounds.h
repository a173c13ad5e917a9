#pragma once
// The fixed tables that name every stimulus of the hearing test.
//
// A stimulus is one pre-recorded sound for one frequency and one ear, in a pure and a pulsed form,
// each as a tone and as a noise, and for some frequencies also in an enhanced form. Each set (tone,
// noise) has four part-one maps of 33 entries, one per kind (pure, pulsed, enhanced, pulsed
// enhanced), and a matrix of 28 rows, one per value of frequencySelectionIndex: row 7 * kind +
// part-two choice, made of the part-one map of its kind followed by the part-two entries of its
// choice. The index of an entry in its row is its FD sample number.
//
// Both sets have the same row lengths and display names; they differ only in resource names.
// Every function builds its table anew and returns an independent copy; any thread may call them.

#include <juce_core/juce_core.h>

#include <vector>

/** One stimulus entry. */
struct BinarySampleMapping
{
    const char* data = nullptr;         // audio bytes; null in every entry of these tables
    int dataSize = 0;                   // 0 in every entry
    juce::String displayName;           // such as "3525Hz Right"; begins with the frequency and "Hz"
    const char* resourceName = nullptr; // such as "rfdsample17_3525_wav"; static storage, not owned
};

class Sounds
{
public:
    using Row = std::vector<BinarySampleMapping>;
    using Matrix = std::vector<Row>;

    static constexpr int partOneLength = 33;
    static constexpr int numRows = 28;

    // Tone part-one maps.
    static Row getPartOnePureMatrix();
    static Row getPulsedPartOnePure();
    static Row getPartOneEnhanced();
    static Row getPulsedPartOneEnhanced();
    // Noise part-one maps.
    static Row getNoisePartOnePureMatrix();
    static Row getNoisePulsedPartOnePure();
    static Row getNoisePartOneEnhanced();
    static Row getNoisePulsedPartOneEnhanced();
    // The 28-row matrices.
    static Matrix buildFDSampleDataMatrix();
    static Matrix buildNoiseFDSampleDataMatrix();
};
