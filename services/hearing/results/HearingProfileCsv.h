#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The hearing-profile CSV that the correction slots load: a header line, then one row per
// frequency with the right-ear and the left-ear threshold, numbers in general notation with six
// significant digits, every line ended by CR LF. Readers are lenient (see readRows): the files
// also come from the web service and from other versions.
struct HearingProfileCsv
{
    static constexpr const char* headerLine = "freqReducedClean,rightResultsClean,leftResultsClean";

    /** 1000 -> "1000", 12.5 -> "12.5", 37.123456 -> "37.1235", 0.00001 -> "1e-05". */
    static juce::String formatNumber(double value);

    /** Header and rows in the order given (frequency, right, left); empty when the three lists
     *  differ in length. */
    static juce::String buildText(const std::vector<double>& frequencies, const std::vector<double>& right,
                                  const std::vector<double>& left);

    /** The points of a profile CSV text, appended in row order. The first line is the header and
     *  never data. Every further line is trimmed and split at each comma (no quoting); empty cells
     *  are dropped, and a line left with three or more cells gives the frequency, the right-ear and
     *  the left-ear value (each the leading number of its cell, 0 when it has none; cells after
     *  the third are ignored). Other lines, and lines with a value beyond a float's range, are
     *  skipped. */
    static void readRows(const juce::String& text, std::vector<float>& frequencies, std::vector<float>& right,
                         std::vector<float>& left);

    /** The largest profile file read (a profile has a few dozen rows). */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** readRows over a profile file found in a folder or chosen by the listener: only a regular
        file of at most maxFileBytes without NUL bytes, opened without waiting (RegularFile), so
        a FIFO or a device named like a profile reads as no rows at once. False when refused. */
    static bool readFile(const juce::File& file, std::vector<float>& frequencies, std::vector<float>& right,
                         std::vector<float>& left);

    /** How result entries ({frequency, ear, heard_db, ...}) become rows. */
    struct EntryRules
    {
        bool earIgnoresCase = true; // "Left" counts as left; otherwise only "left" and "right"
        bool nullAsZero = false;    // a null heard_db reads as 0 (entries without heard_db or ear are
                                    // skipped); otherwise an entry without a value is skipped
    };

    /** The CSV of a list of result entries: one row per distinct frequency (compared exactly) in
        ascending order; a later entry of an ear at a frequency wins; an ear without a value gives
        0; an entry of another ear still creates its row; entries that are not objects, or that
        lack a frequency, are skipped. */
    static juce::String textFromEntries(const juce::var& entries, EntryRules rules);
    static juce::String textFromEntries(const juce::var& entries) { return textFromEntries(entries, EntryRules{}); }

    /** A name as it may go into a file name: each of / \ : * ? " < > | becomes "_". */
    static juce::String fileNameForm(const juce::String& name);

    /** "anon-" followed by a fresh random version-4 UUID as 32 lowercase hexadecimal digits. */
    static juce::String newAnonymousProfileId();
    /** "anon-" followed by exactly 32 lowercase hexadecimal digits. */
    static bool isAnonymousProfileId(const juce::String& id);

    /** The name of the CSV of a local test: fileNameForm(title) + " [id=" + id + "].csv". */
    static juce::String localProfileFileName(const juce::String& title, const juce::String& anonymousProfileId);
    /** Whether the folder holds a "*.csv" (directly) whose name carries " [id=<id>]". */
    static bool folderHoldsProfileOf(const juce::File& folder, const juce::String& profileId);

    HearingProfileCsv() = delete;
};
