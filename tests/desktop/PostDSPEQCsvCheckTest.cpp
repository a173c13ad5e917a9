/*
 * Feeds small generated CSV files to validateCsvFile and checks its verdict, its message and its
 * counts of skipped, ignored and merged rows. The fixture loads English and writes the files into
 * a temporary home, and the expected messages are looked up by key so the tests don't repeat the
 * wording. One test runs a table of row shapes, the other covers the point limit, file names,
 * missing files and size.
 */
#include "common/LocaleManager.h"
#include "desktop/PostDSPEQCsvCheck.h"
#include "processor/CorrectionFileImport.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace tessaly::test;

namespace
{
juce::String csvCheckText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

class CsvCheck : public ::testing::Test
{
protected:
    CsvCheck() { LocaleManager::getInstance().loadLocale("en"); }

    // Writes the bytes as given and replaces an earlier file of the same name, so the table below
    // can reuse one name for its cases.
    juce::File write(const juce::String& name, const std::string& content)
    {
        auto file = home.home.getChildFile(name);
        file.replaceWithData(content.data(), content.size());
        if (content.empty())
            file.create(); // an empty write deletes the file
        return file;
    }

    TempHome home;
};

// Row i holds startHz + stepHz * i and a gain that cycles from -3 to 3. With start 1.0 and step
// 0.25, row 0 is "1.000000,-3" and row 8 is "3.000000,-2".
std::string csvCheckRows(int count, double startHz, double stepHz)
{
    std::string text;
    text.reserve(static_cast<size_t>(count) * 16);
    char row[64];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(row, sizeof(row), "%.6f,%d\n", startHz + stepHz * i, (i % 7) - 3);
        text += row;
    }
    return text;
}
} // namespace

TEST_F(CsvCheck, RowsHeadersLimitsAndNotesAsATable)
{
    struct Case
    {
        const char* name;
        std::string content;
        bool ok;
        const char* error; // key of the refusal, or null
        // Expected counts of header rows skipped, invalid rows ignored and duplicates replaced.
        int header, invalid, duplicates;
        bool rangeNote;
    };
    // A row that is no valid point counts as a header until the first valid row and as invalid
    // after it: "1000,inf" at the top gives one header, "1000,nan" after "20,0" gives one invalid
    // row. Frequencies 0.00005 Hz apart merge into one point, while 0.0001 Hz apart they stay two.
    // A curve needs at least two points, and one that starts above 20 Hz or ends below 20000 Hz
    // passes with a range note.
    const Case cases[] = {
        {"header only", "Frequency Gain\n", false, "postdspeqpanel_import_no_valid_rows", 1, 0, 0, false},
        {"one row", "1000,1\n", false, "postdspeqpanel_import_not_enough_points", 0, 0, 0, false},
        {"quoted header", "\"Freq Hz\",\"Gain dB\"\n20,1.5\n20000,-2\n", true, nullptr, 1, 0, 0, false},
        {"comments anywhere", "# a\n20,0\n// b\n20000,0\n#c\n", true, nullptr, 0, 0, 0, false},
        {"text after data is invalid", "20,0\nnotes here\n20000,0\n", true, nullptr, 0, 1, 0, false},
        {"24000 valid, 24000.5 not", "20,0\n24000,0\n24000.5,0\n", true, nullptr, 0, 1, 0, false},
        {"0 and -10 Hz invalid", "20,0\n0,3\n-10,3\n20000,0\n", true, nullptr, 0, 2, 0, false},
        {"inf before data is a header", "1000,inf\n20,0\n20000,0\n", true, nullptr, 1, 0, 0, false},
        {"nan after data is invalid", "20,0\n1000,nan\n20000,0\n", true, nullptr, 0, 1, 0, false},
        {"1e39 after data is invalid", "20,0\n1000,1e39\n20000,0\n", true, nullptr, 0, 1, 0, false},
        {"merged duplicates", "20,0\n1000,1\n1000.00005,2\n20000,0\n", true, nullptr, 0, 0, 1, false},
        {"1e-4 apart stay two", "20,0\n1000,1\n1000.0001,2\n20000,0\n", true, nullptr, 0, 0, 0, false},
        {"starts at 21 Hz", "21,0\n20000,0\n", true, nullptr, 0, 0, 0, true},
        {"ends at 19999 Hz", "20,0\n19999,0\n", true, nullptr, 0, 0, 0, true},
        {"semicolons and quoted numbers", "20;1.5\n\"20\",\"1.5\"\n", false, "postdspeqpanel_import_no_valid_rows", 2,
         0, 0, false},
        {"extra columns and tabs", "20\t1\t9\n20000 2 x\n", true, nullptr, 0, 0, 0, false},
        {"empty file", "", false, "postdspeqpanel_import_no_valid_rows", 0, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        const auto result = validateCsvFile(write("curve.csv", c.content));
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.errorMessage;
        // An accepted file must leave the error text empty; its notes go into the warning instead.
        EXPECT_EQ(result.errorMessage, c.error != nullptr ? csvCheckText(c.error) : juce::String()) << c.name;
        // When no row was valid, the counts in the table are not compared, only the verdict, the
        // messages and the sizes.
        if (c.error == nullptr || std::string(c.error) != "postdspeqpanel_import_no_valid_rows")
        {
            EXPECT_EQ(result.headerRowsSkipped, c.header) << c.name;
            EXPECT_EQ(result.invalidRowsIgnored, c.invalid) << c.name;
            EXPECT_EQ(result.duplicatesReplaced, c.duplicates) << c.name;
        }
        EXPECT_EQ(result.warningMessage.contains(csvCheckText("postdspeqpanel_import_range_warning")), c.rangeNote)
            << c.name;
        EXPECT_EQ(result.frequenciesHz.size(), result.gainsDb.size()) << c.name;
    }

    // The notes name each count after the prefix.
    const auto quoted = validateCsvFile(write("curve.csv", "\"Freq Hz\",\"Gain dB\"\n20,1.5\n20000,-2\n"));
    // Only the header count is named. The invalid and duplicate counts are zero here and add no
    // line, which the exact comparison would reveal.
    EXPECT_EQ(quoted.warningMessage, csvCheckText("postdspeqpanel_import_warning_prefix") + "\n\n"
                                         + csvCheckText("postdspeqpanel_import_header_rows") + "1");
    const auto merged = validateCsvFile(write("curve.csv", "20,0\n1000,1\n1000.00005,2\n20000,0\n"));
    // Four rows give three points. The later of the two merged rows wins, so the middle gain is 2
    // and not 1.
    ASSERT_EQ(merged.gainsDb.size(), 3u);
    EXPECT_EQ(merged.gainsDb[1], 2.0f);
}

TEST_F(CsvCheck, PointLimitsFilesAndExtensions)
{
    // One row over the limit of 65536. The last frequency is 1 + 65536 * 0.25 = 16385 Hz, so the
    // rows are all valid and distinct and the count alone causes the refusal.
    const auto tooMany = validateCsvFile(write("many.csv", csvCheckRows(65537, 1.0, 0.25)));
    EXPECT_FALSE(tooMany.ok);
    EXPECT_EQ(tooMany.errorMessage, csvCheckText("postdspeqpanel_import_too_many_points"));

    // 70 000 rows whose frequencies repeat merge to 65 536 points and pass.
    const auto merging = csvCheckRows(65536, 1.0, 0.25) + csvCheckRows(70000 - 65536, 1.0, 0.25);
    const auto merged = validateCsvFile(write("merging.csv", merging));
    EXPECT_TRUE(merged.ok) << merged.errorMessage;
    EXPECT_EQ(merged.frequenciesHz.size(), 65536u);
    // 4464 rows repeat frequencies from the start of the file, far from their first appearance.
    // They merge all the same, and the limit applies to the points left after merging, not to the
    // rows read.
    EXPECT_EQ(merged.duplicatesReplaced, 70000 - 65536);

    // The extension is matched without regard to case; the same content under .txt is refused for
    // its name alone.
    EXPECT_TRUE(validateCsvFile(write("CURVE.CSV", "20,0\n20000,0\n")).ok);
    EXPECT_EQ(validateCsvFile(write("curve.txt", "20,0\n20000,0\n")).errorMessage,
              csvCheckText("postdspeqpanel_import_invalid_file"));
    EXPECT_EQ(validateCsvFile(home.home.getChildFile("absent.csv")).errorMessage,
              csvCheckText("postdspeqpanel_import_file_missing"));
    // A folder is not a file even with a .csv name, so it gets the same message as a path that
    // doesn't exist.
    auto folder = home.home.getChildFile("folder.csv");
    folder.createDirectory();
    EXPECT_EQ(validateCsvFile(folder).errorMessage, csvCheckText("postdspeqpanel_import_file_missing"));

    // A file beyond the importer's size bound is refused before it is read.
    auto big = home.home.getChildFile("big.csv");
    {
        std::string rows;
        // Stops at the first size above the bound, at most seven bytes over it. The rows share one
        // frequency, so the load-failed text expected below can't be mistaken for a verdict on the
        // points.
        while (static_cast<juce::int64>(rows.size()) <= CorrectionFileImport::maxFileBytes)
            rows += "1000,0\n";
        big.replaceWithText(juce::String(rows), false, false, "\n");
    }
    const auto refused = validateCsvFile(big);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorMessage, csvCheckText("postdspeqpanel_import_load_failed"));
}
