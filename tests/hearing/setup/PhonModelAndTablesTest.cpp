/*
 * Pins down the starting levels per frequency and the CSV and number reading rules that the device
 * tables depend on. The rules are tested from the bottom up: single lines, then whole tables, then
 * the embedded resources fed through the same parser. Both splitCSVLine and parseCSV append to the
 * caller's array, which matters when one is reused.
 */
#include "BinaryData.h"
#include "common/EmbeddedResource.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "services/hearing/setup/PhonModelService.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<juce::String> cellsOf(const juce::String& line)
{
    juce::StringArray cells;
    PhonModelService::splitCSVLine(line, cells);
    return {cells.begin(), cells.end()};
}

std::vector<double> levelsOf(const juce::Array<juce::var>& records)
{
    std::vector<double> levels;
    for (const auto& record : records)
        levels.push_back(static_cast<double>(record["starting_db_value"]));
    return levels;
}
}

TEST(PhonModel, StartingLevelsComeFromTheFirstRowAndUnknownFrequenciesGet37)
{
    const auto records = PhonModelService::buildFrequenciesDecibels({1000, 125, 440}, 40, "male");
    ASSERT_EQ(records.size(), 3);
    // 440 Hz is not in the table and falls back to 37, which is also the tabled level of 1000 Hz;
    // 125 Hz shows a value that differs from the fallback.
    EXPECT_EQ(levelsOf(records), (std::vector<double>{37.0, 54.0, 37.0}));

    auto* first = records[0].getDynamicObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getProperties().getName(0).toString(), "frequency");
    EXPECT_EQ(first->getProperties().getName(1).toString(), "starting_db_value");
    EXPECT_TRUE(records[0]["frequency"].isInt());
    EXPECT_EQ(static_cast<int>(records[2]["frequency"]), 440);
    EXPECT_TRUE(records[1]["starting_db_value"].isDouble());

    // Request order and duplicates are kept; age and gender change nothing.
    const juce::Array<int> mixed{20000, 125, 20000, 3000, 16000};
    const auto expected = std::vector<double>{87.0, 54.0, 87.0, 27.0, 82.0};
    for (const auto& [age, gender] : {std::pair{18, "female"}, std::pair{99, ""}, std::pair{0, "other"}})
        EXPECT_EQ(levelsOf(PhonModelService::buildFrequenciesDecibels(mixed, age, gender)), expected) << gender;

    EXPECT_TRUE(PhonModelService::buildFrequenciesDecibels({}, 30, "male").isEmpty());
}

TEST(CsvRules, CellsSplitAtEveryCommaAndAreTrimmed)
{
    struct Case
    {
        const char* line;
        std::vector<juce::String> cells;
    };
    // Quotes do not protect a comma, and one trailing comma adds no empty cell: "a, b ,,c," gives
    // four cells, not five. An empty line gives no cells, while a line of spaces gives one empty
    // cell.
    const Case cases[] = {
        {"a, b ,,c,", {"a", "b", "", "c"}}, {"", {}},    {"   ", {""}},
        {"\"x,y\"", {"\"x", "y\""}},        {",", {""}}, {"\t1000 \r", {"1000"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellsOf(c.line), c.cells) << "line [" << c.line << "]";

    juce::StringArray appended{"kept"};
    PhonModelService::splitCSVLine("x,y", appended);
    EXPECT_EQ(appended, juce::StringArray({"kept", "x", "y"}));
}

TEST(CsvRules, TablesSkipBlankLinesAtAnyLineEndAndNumbersAreLeadingDecimals)
{
    juce::Array<juce::StringArray> rows;
    rows.add({"earlier"});
    // The text mixes all three line ends. Its empty and space-only lines are dropped, so three
    // rows follow the one already there.
    GettingSetupFlowView::parseCSV("\n\nh1,h2\r\n  \r a , b\rc\n", rows);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1], juce::StringArray({"h1", "h2"}));
    EXPECT_EQ(rows[2], juce::StringArray({"a", "b"}));
    EXPECT_EQ(rows[3], juce::StringArray({"c"}));

    // splitLines by itself keeps the empty piece after the last line end; skipping blanks is left
    // to parseCSV.
    EXPECT_EQ(PhonModelService::splitLines("a\r\nb\rc\n"), juce::StringArray({"a", "b", "c", ""}));

    struct Number
    {
        const char* cell;
        double value;
    };
    // Reading stops at the first character that cannot continue the number, so an exponent mark
    // without digits is ignored and 1e gives 1. Text without a leading number gives 0, and so do
    // nan and inf.
    for (const auto& n :
         {Number{"12.5dB", 12.5}, Number{"abc", 0.0}, Number{"-3e2", -300.0}, Number{"1e", 1.0}, Number{".5", 0.5},
          Number{"", 0.0}, Number{"nan", 0.0}, Number{"inf", 0.0}, Number{"+7", 7.0}, Number{"2.5", 2.5}})
        EXPECT_DOUBLE_EQ(PhonModelService::readNumber(n.cell), n.value) << n.cell;
}

TEST(EmbeddedText, ResourcesReadAsUtf8WithTheirByteOrderMark)
{
    EXPECT_EQ(EmbeddedResource::text("no_such_resource"), "");

    const auto table = EmbeddedResource::text("maximum_output_data_csv");
    ASSERT_TRUE(table.isNotEmpty());
    EXPECT_EQ(table[0], static_cast<juce::juce_wchar>(0xFEFF));
    juce::Array<juce::StringArray> rows;
    GettingSetupFlowView::parseCSV(table, rows);
    // Trimming does not remove the byte order mark, so the first header cell is not equal to plain
    // Device_os. Frequency columns begin at index 3.
    EXPECT_EQ(rows[0][0], juce::String::charToString(0xFEFF) + "Device_os");
    EXPECT_EQ(rows[0][3], "1000");

    EXPECT_EQ(EmbeddedResource::text("phon_model_data_csv"),
              juce::String::fromUTF8(BinaryData::phon_model_data_csv, BinaryData::phon_model_data_csvSize));
}
