#pragma once
// Reads headphone correction curves from text files: CSV rows, parametric filter lists
// ("Preamp:" and "Filter" lines), "GraphicEQ:" lines and whitespace-separated rows.

#include "processor/CorrectionCurve.h"

#include <juce_core/juce_core.h>

#include <vector>

struct CorrectionFileImport
{
    enum class Error
    {
        none,
        fileMissing, // empty path, no such file, or a directory
        fileUnreadable,
        fileEmpty,
        fileTooLarge,
        notText,       // binary content (zero bytes or invalid UTF-8)
        noValidPoints, // fewer than two usable points
        tooManyPoints,
        gainOutOfRange // a point beyond +/- maxAbsGainDb
    };

    struct Result
    {
        Error error = Error::none;
        CorrectionCurve curve; // normalised; empty unless error is none

        bool ok() const { return error == Error::none; }
    };

    /** Files larger than this are refused before they are read. */
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
    /** The stored curve holds at most this many points. */
    static constexpr int maxPoints = 65536;
    /** A correction beyond this many dB either way is taken as a wrong file (for example a raw
     *  measurement in dB SPL) rather than a correction. */
    static constexpr float maxAbsGainDb = 48.0f;

    /** Reads, parses and normalises a file; nothing outside the result changes. */
    static Result importFile(const juce::File& file);

    /** Parses text as the file of the given extension (without the dot) would be parsed. */
    static Result importText(const juce::String& text, const juce::String& extension, const juce::String& fileName);

    static juce::String errorText(Error error);

    /** The strict number reader: the whole trimmed token must be one finite number. */
    static bool parseFloatToken(const juce::String& token, float& value);

    /** The row parser: lines of "frequency gain [right gain]" separated by commas, tabs or spaces. */
    static void appendFrequencyDbRows(const juce::StringArray& lines, std::vector<float>& frequencies,
                                      std::vector<float>& leftDb, std::vector<float>& rightDb);

    /** Keeps finite points above 0 Hz, sorts them and merges points within 1e-4 Hz (the later
     *  gains win). True when at least two points remain. */
    static bool normaliseCorrectionCurves(std::vector<float>& frequencies, std::vector<float>& leftDb,
                                          std::vector<float>& rightDb);

    /** A parametric filter, coefficients divided by a0. */
    struct Biquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };

    /** Collects the parametric filters and the preamp of the lines; false when no filter was found. */
    static bool collectParametricFilters(const juce::StringArray& lines, std::vector<Biquad>& filters,
                                         double& preampDb);

    /** Evaluates a filter cascade with its preamp at 512 log-spaced points from 20 Hz to 20 kHz. */
    static void evaluateCascade(const std::vector<Biquad>& filters, double preampDb, std::vector<float>& frequencies,
                                std::vector<float>& levelsDb);

    /** Appends the entries of every "GraphicEQ:" line. */
    static void appendGraphicEqEntries(const juce::StringArray& lines, std::vector<float>& frequencies,
                                       std::vector<float>& levelsDb);
};
