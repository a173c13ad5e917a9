#pragma once
// The check a chosen CSV correction file passes before the post-DSP EQ processor reads it: rows
// of frequency (Hz, above 0 and at most 24000) and gain (dB, finite), split at commas, tabs and
// spaces, with header, invalid and duplicate rows counted for the notes the import shows. The
// check decides only whether to go on; the processor reads the file again itself.

#include <juce_core/juce_core.h>

#include <vector>

struct CsvValidationResult
{
    bool ok = false;
    std::vector<float> frequenciesHz;
    std::vector<float> gainsDb;
    juce::String errorMessage;
    juce::String warningMessage;
    int headerRowsSkipped = 0;
    int invalidRowsIgnored = 0;
    int duplicatesReplaced = 0;
};

/** Checks a .csv correction file. Files above CorrectionFileImport::maxFileBytes are refused
    before they are read, with the load-failed text. Message thread or any other; touches no
    state. */
CsvValidationResult validateCsvFile(const juce::File& file);

/** Checks the lines of a CSV file as validateCsvFile does after reading it. */
CsvValidationResult validateCsvLines(const juce::StringArray& lines);

/** The fields of one trimmed line: split at commas, tabs and spaces outside double quotes (the
    quotes stay in the field), empty fields dropped. */
juce::StringArray splitCsvFields(const juce::String& line);
