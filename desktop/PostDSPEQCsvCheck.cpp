/*
 * Turns a chosen CSV file into sorted frequency and gain points, or into a localised message
 * saying why it was refused. validateCsvFile checks the path, extension and size, then hands the
 * lines to validateCsvLines, which splits each row, sorts it into header, invalid or usable,
 * merges duplicates and gathers notes. Refusals leave through one helper, so they carry an error
 * text and no points; notes alone do not stop an import.
 */
#include "desktop/PostDSPEQCsvCheck.h"

#include "common/LocaleManager.h"
#include "common/RegularFile.h"
#include "processor/CorrectionFileImport.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Starts from a fresh result, so ok stays false and row counts gathered before the refusal are
// dropped.
CsvValidationResult refused(const char* key)
{
    CsvValidationResult result;
    result.errorMessage = text(key);
    return result;
}
} // namespace

juce::StringArray splitCsvFields(const juce::String& line)
{
    juce::StringArray fields;
    auto start = line.getCharPointer();
    auto p = start;
    bool quoted = false;
    // Dropping empty fields lets "100, 3.5" give two fields, although the comma and the space both
    // split. It also means "100,,3" gives 100 and 3, so a blank column does not hold its place.
    auto flush = [&fields](juce::String::CharPointerType from, juce::String::CharPointerType to) {
        if (from != to)
            fields.add(juce::String(from, to));
    };
    for (; !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == '\t' || c == ' '))
        {
            flush(start, p);
            start = p + 1;
        }
    }
    // The last field has no separator after it. After an unclosed quote, this field runs to the
    // end of the line.
    flush(start, p);
    return fields;
}

CsvValidationResult validateCsvLines(const juce::StringArray& lines)
{
    CsvValidationResult result;
    if (lines.isEmpty())
        return refused("postdspeqpanel_import_no_valid_rows");

    constexpr int maxPoints = CorrectionFileImport::maxPoints;
    std::vector<float> frequencies;
    std::vector<float> gains;
    // Only a starting capacity: the vectors may grow past maxPoints, since the limit is applied
    // after merging.
    const auto reserve = static_cast<size_t>(std::min(lines.size(), maxPoints));
    frequencies.reserve(reserve);
    gains.reserve(reserve);

    bool dataStarted = false;
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWithChar('#') || line.startsWithChar('/'))
            continue;
        const auto fields = splitCsvFields(line);
        float frequency = 0.0f;
        float gain = 0.0f;
        const bool numeric = fields.size() >= 2 && CorrectionFileImport::parseFloatToken(fields[0], frequency)
                             && CorrectionFileImport::parseFloatToken(fields[1], gain);
        if (!numeric)
        {
            // Text rows count as headers until the first numeric row, and as invalid after it.
            ++(dataStarted ? result.invalidRowsIgnored : result.headerRowsSkipped);
            continue;
        }
        // Set before the range check, so a first row of "0,3" is invalid yet already ends the
        // header.
        dataStarted = true;
        // The negated comparison also catches a NaN frequency, which a plain "<= 0" would let
        // through.
        if (!(frequency > 0.0f) || frequency > 24000.0f || !std::isfinite(gain))
        {
            ++result.invalidRowsIgnored;
            continue;
        }
        frequencies.push_back(frequency);
        gains.push_back(gain);
    }
    if (frequencies.empty())
        return refused("postdspeqpanel_import_no_valid_rows");

    // The importer's merge rule: sorted by frequency, points within 1e-4 Hz of the kept one
    // replace its gain.
    const auto collected = frequencies.size();
    // The merge works on a left and a right curve; this single curve is passed as both, and the
    // right one is then discarded.
    auto right = gains;
    CorrectionFileImport::normaliseCorrectionCurves(frequencies, gains, right);
    // Five rows with two at 100 Hz leave four points, so one is counted as replaced.
    result.duplicatesReplaced = static_cast<int>(collected - frequencies.size());
    if (frequencies.size() < 2)
    {
        auto fewer = refused("postdspeqpanel_import_not_enough_points");
        return fewer;
    }
    if (frequencies.size() > static_cast<size_t>(maxPoints))
        return refused("postdspeqpanel_import_too_many_points");

    juce::StringArray notes;
    if (result.headerRowsSkipped > 0)
        notes.add(text("postdspeqpanel_import_header_rows") + juce::String(result.headerRowsSkipped));
    if (result.invalidRowsIgnored > 0)
        notes.add(text("postdspeqpanel_import_ignored_rows") + juce::String(result.invalidRowsIgnored));
    if (result.duplicatesReplaced > 0)
        notes.add(text("postdspeqpanel_import_duplicate_rows") + juce::String(result.duplicatesReplaced));
    // Relies on the sorted order: the ends are the lowest and highest points. A curve from 30 to
    // 18000 Hz gets this note but still passes.
    if (frequencies.front() > 20.0f || frequencies.back() < 20000.0f)
        notes.add(text("postdspeqpanel_import_range_warning"));
    if (!notes.isEmpty())
        result.warningMessage = text("postdspeqpanel_import_warning_prefix") + "\n\n" + notes.joinIntoString("\n");
    result.frequenciesHz = std::move(frequencies);
    result.gainsDb = std::move(gains);
    result.ok = true;
    return result;
}

CsvValidationResult validateCsvFile(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return refused("postdspeqpanel_import_file_missing");
    if (!file.getFileExtension().equalsIgnoreCase(".csv"))
        return refused("postdspeqpanel_import_invalid_file");
    // A regular file of a correction curve's size only, opened without waiting: this runs on the
    // message thread, which a FIFO named "*.csv" would otherwise hold.
    juce::String text;
    // The local string hides the text() helper in this function, so messages here go through
    // refused().
    if (!RegularFile::readText(file, CorrectionFileImport::maxFileBytes, text))
        return refused("postdspeqpanel_import_load_failed");
    juce::StringArray lines;
    lines.addLines(text);
    // An empty text gives one empty line.
    if (lines.size() == 1 && lines[0].isEmpty())
        lines.clear();
    return validateCsvLines(lines);
}
