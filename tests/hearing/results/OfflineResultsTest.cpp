// The results of a local test: the four reports, reuse of stored results, recomputation after an
// outlier, the profile CSV and its identity, and what reaches the results screen.

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "services/hearing/results/OfflineResults.h"
#include "hearing/resultsview/ResultsView.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"

namespace
{
using namespace enginetest;
using hearingtest::entry;

/** A smooth audiogram on the test's level scale, both ears, measured up to 10 kHz. */
juce::var heardAnswers(std::function<double(int frequency, bool right)> level = {})
{
    // This gives 22 answers: 11 frequencies for two ears. The right ear is added before the left
    // one, the reverse of the order the computed list must have, so a list that merely copied its
    // input would fail the order check.
    juce::Array<juce::var> answers;
    for (const int f : {125, 250, 500, 1000, 2000, 3000, 4000, 6000, 8000, 9000, 10000})
        for (const bool right : {true, false})
        {
            // An empty std::function tests false, so a call without an argument takes the ramp 30
            // + f / 1000: 30.125 at 125 Hz, 31 at 1000 Hz and 40 at 10000 Hz. Several expected
            // values rest on this ramp, so changing it means changing them too.
            const double db = level ? level(f, right) : 30.0 + f / 1000.0;
            answers.add(object({{"frequency", f}, {"heard_db", db}, {"gain", 0.5}, {"ear", right ? "right" : "left"}}));
        }
    return answers;
}

// Each test writes a local test file, runs OfflineResults::compute on it directly or through the
// view, and then reads the file and the profile folder back from disk.
class OfflineResultsTest : public EngineFixture
{
protected:
    // The tests compare exact message texts, and the locale manager is one shared instance, so the
    // language is set before each test instead of relying on what an earlier one left.
    OfflineResultsTest() { LocaleManager::getInstance().loadLocale("en"); }

    // A test that needs a second file beside the first passes its own name, as "spiked" and
    // "anonymous-test-2" do.
    static juce::File testFile(const juce::var& root, const juce::String& name = "anonymous-test-1")
    {
        return hearingtest::writeLocalTestAs(name, root);
    }

    static juce::File profileFolder() { return PathConstants::OnyrExport::getLocalProfileDirectory(); }

    // The search stays in the folder itself (false means not recursive), so the counts in the
    // tests cover only CSV files lying directly in it.
    static juce::Array<juce::File> csvs()
    {
        return profileFolder().findChildFiles(juce::File::findFiles, false, "*.csv");
    }

    // The entries are flagged as outliers unless told otherwise, so a test can see whether the
    // stored flags were cleared. The objects passed in are changed themselves, not copies of them.
    static juce::var storedEntries(std::initializer_list<juce::var> entries, bool outlier = true)
    {
        juce::Array<juce::var> list;
        for (const auto& e : entries)
        {
            // The var is const, but it only holds a counted reference to its object, so the
            // property can still be set and shows through every var that shares the object.
            e.getDynamicObject()->setProperty("is_outlier", outlier);
            list.add(e);
        }
        return list;
    }
};

// Each case must end in its exact message, with no chart points and no profile CSV. The reports
// differ by how far the path gets: no path, no file, a file of the wrong shape, and a file without
// answers.
TEST_F(OfflineResultsTest, UnusableFilesGiveTheirReportAndWriteNothing)
{
    // This path exists but is a folder, so it must be reported as not found, just like the
    // relative path that leads to no file.
    const auto folder = TessalyLocalTestFile::folder().getChildFile("a folder");
    folder.createDirectory();
    // An empty array is valid JSON, so only the check that the root is an object can turn this
    // file down.
    const auto array = hearingtest::writeRaw(TessalyLocalTestFile::folder().getChildFile("array.json"), "[]");
    // The root is an object with a title but has no user_heard_data, so it passes the format check
    // and gets the report about missing answers.
    const auto noAnswers = testFile(object({{"title", "T"}}), "no-answers");

    struct Case
    {
        juce::String path;
        juce::String message;
    };
    const Case cases[] = {
        {"", "No offline results found. Please complete a test in offline mode."},
        {folder.getFullPathName(), "Offline results file not found: " + folder.getFullPathName()},
        {"relative/file.json", "Offline results file not found: relative/file.json"},
        {array.getFullPathName(), "Invalid offline results file format."},
        {noAnswers.getFullPathName(), "The saved offline results hold none of your answers from the test."},
    };
    for (const auto& c : cases)
    {
        // The text is taken before each run, so the comparison below also shows that the file
        // without answers is not rewritten, with no id or result lists added, when it is the one
        // being computed.
        const auto before = noAnswers.loadFileAsString();
        // Each case has a new view, so a dialog left by the previous case cannot satisfy the
        // checks.
        ResultsView view(HearingTestModel(*processor), processor->getTestSession());
        setProperties({{"local_test_file", c.path}});
        // The outcome is computed here and handed straight to the view, which has its dialog ready
        // when the call returns. This test therefore needs no message pumping, unlike those that
        // go through loadTestData.
        view.completeOfflineResults(OfflineResults::compute(c.path));
        // This must be an ASSERT, since the next lines read through the pointer.
        ASSERT_NE(view.activeDialog, nullptr) << c.path;
        EXPECT_EQ(view.activeDialog->getTitle(), "Results Error");
        EXPECT_EQ(view.activeDialog->getMessage(), c.message);
        EXPECT_TRUE(view.dataPoints.empty());
        EXPECT_EQ(noAnswers.loadFileAsString(), before);
        // The folder is not emptied between cases, so this covers the earlier cases as well as the
        // current one.
        EXPECT_TRUE(csvs().isEmpty());
    }

    // In every language the reports speak the listener's words: no file's internal key
    // (local_test_file, user_heard_data) shows in them.
    auto& locale = LocaleManager::getInstance();
    for (const auto& language : LocaleManager::languageCodes())
    {
        locale.loadLocale(language);
        for (const char* key : {"results_error_offline_missing_local_test", "results_error_offline_file_not_found",
                                "results_error_offline_invalid_format", "results_error_offline_missing_heard_data"})
        {
            // The placeholder is taken out so that only the translated words are examined. An
            // underscore left in them would be a sign of an internal key.
            const auto text = locale.getString(key).replace("{path}", "");
            EXPECT_FALSE(text.contains("_")) << language << ": " << text;
            EXPECT_FALSE(text.startsWith("[")) << language << ": " << key;
        }
    }
    // The loop leaves the last language of the list loaded in the shared manager, so English is
    // put back.
    locale.loadLocale("en");
}

// The choice between keeping and recomputing follows the heard answers, not the stored flags: the
// first file has every stored entry flagged yet is reused, because its answers form a smooth ramp.
TEST_F(OfflineResultsTest, StoredResultsAreReusedWithoutOutliersAndRecomputedAfterOne)
{
    // A stored pair whose heard answers hold no outlier: kept, with every is_outlier cleared.
    const auto clean = storedEntries({entry(500, "right", 12.5), entry(500, "left", juce::var()),
                                      entry(14000, "left", 55.0), entry(14000, "right", 56.0)});
    // Index 2 is the left entry at 14000 Hz. The change goes through the shared object, so the
    // list written to the file below carries it.
    clean.getArray()->getReference(2).getDynamicObject()->setProperty("is_forecast", true);
    // This list has two entries against four in the cleaned one. Such an uneven pair can only come
    // back unchanged if it was kept, not worked out again.
    const auto dbhl = storedEntries({entry(500, "right", 3.0), entry(14000, "left", 7.0)});
    const auto file = testFile(object(
        {{"title", "Kept"}, {"user_heard_data", heardAnswers()}, {"results_clean", clean}, {"results_dbhl", dbhl}}));

    const auto outcome = OfflineResults::compute(file.getFullPathName());
    ASSERT_TRUE(outcome.errorKey.isEmpty());
    EXPECT_TRUE(outcome.reusedStoredResults);
    const auto root = hearingtest::readJson(file);
    // The sizes are asserted before any indexing, so a wrong list ends the test here.
    ASSERT_EQ(root["results_clean"].size(), 4);
    ASSERT_EQ(root["results_dbhl"].size(), 2);
    // 12.5 serves as a marker: the heard answer at 500 Hz is 30.5, so this value can only come
    // from the stored list.
    EXPECT_EQ(static_cast<double>(root["results_clean"][0]["heard_db"]), 12.5);
    for (const auto* list : {"results_clean", "results_dbhl"})
        for (const auto& e : *root[list].getArray())
            EXPECT_FALSE(static_cast<bool>(e["is_outlier"])) << list;
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    // Once each CR LF pair is removed, any CR or LF still there would have stood alone.
    EXPECT_FALSE(text.replace("\r\n", "").containsAnyOf("\r\n")); // every line ends in CR LF

    // The CSV of the stored cleaned list: 500 Hz has a right value and no usable left one.
    ASSERT_EQ(csvs().size(), 1);
    // The name joins the title and the id that compute wrote into the test's file. In the rows the
    // right ear comes before the left, so 14000 Hz reads 56,55 although the left entry is stored
    // first, and the null left value at 500 Hz is written as 0.
    const auto csv = csvs()[0];
    EXPECT_EQ(csv.getFileName(), "Kept [id=" + root["anon_profile_id"].toString() + "].csv");
    EXPECT_EQ(csv.loadFileAsString(),
              "freqReducedClean,rightResultsClean,leftResultsClean\r\n500,12.5,0\r\n14000,56,55\r\n");

    // A spike in one ear: both lists are computed again from the heard answers.
    const auto spiked = testFile(object({{"title", "Spiked"},
                                         {"user_heard_data", heardAnswers([](int f, bool right) {
                                              // The left ear gets 95 at 3000 Hz, where the ramp
                                              // gives 33 and its neighbours 32 and 34. The right
                                              // ear keeps the ramp, so the spike belongs to one
                                              // ear only.
                                              return f == 3000 && !right ? 95.0 : 30.0 + f / 1000.0;
                                          })},
                                         {"results_clean", clean},
                                         {"results_dbhl", dbhl}}),
                                 "spiked");
    const auto fresh = OfflineResults::compute(spiked.getFullPathName());
    ASSERT_TRUE(fresh.errorKey.isEmpty());
    EXPECT_FALSE(fresh.reusedStoredResults);
    const auto recomputed = hearingtest::readJson(spiked);
    const auto* freshClean = recomputed["results_clean"].getArray();
    ASSERT_NE(freshClean, nullptr);
    // The 11 measured frequencies in two ears make 22 entries; forecast entries may come on top,
    // hence a lower bound.
    EXPECT_GE(freshClean->size(), 22);
    bool leftOutlierFlagged = false;
    for (const auto& e : *freshClean)
    {
        // The heard answers run from 30.125 to 40 apart from the spike, so an entry of 12.5 would
        // have been carried over from the stored list.
        EXPECT_NE(static_cast<double>(e["heard_db"]), 12.5);
        // The flag is assigned anew at each flagged left entry, so the last of them decides: the
        // check passes only when that one is at 3000 Hz.
        if (e["ear"].toString() == "left" && static_cast<bool>(e["is_outlier"]))
            leftOutlierFlagged = static_cast<int>(e["frequency"]) == 3000;
    }
    EXPECT_TRUE(leftOutlierFlagged);
    // Every measured frequency has its left entry and then its right entry.
    for (int i = 0; i + 1 < freshClean->size() && !static_cast<bool>((*freshClean)[i]["is_forecast"]); i += 2)
    {
        // The loop goes in steps of two and stops at the first pair that starts with a forecast
        // entry, so the pairing is required of the measured part of the list only.
        EXPECT_EQ((*freshClean)[i]["ear"].toString(), "left");
        EXPECT_EQ((*freshClean)[i + 1]["ear"].toString(), "right");
        EXPECT_EQ((*freshClean)[i]["frequency"], (*freshClean)[i + 1]["frequency"]);
    }
}

// The id ties a test to its profile: it is made once, stored in the test's file, and used to find
// the CSV on later runs.
TEST_F(OfflineResultsTest, TheProfileKeepsItsIdAndItsCsvIsFoundByThatId)
{
    // The entries are stored without outlier flags here, since this test is about the id and the
    // CSV and not about clearing flags.
    const auto clean = storedEntries({entry(1000, "left", 20.0), entry(1000, "right", 21.0)}, false);
    const auto dbhl = storedEntries({entry(1000, "left", 2.0)}, false);
    profileFolder().createDirectory();
    // Another test's profile whose name begins with this title does not block this one.
    hearingtest::writeRaw(profileFolder().getChildFile("My_ test 2 [id=anon-0123456789abcdef0123456789abcdef].csv"),
                          "x");
    // A colon cannot stay in the file name, so this title gives "My_ test", which is also how the
    // other profile's name above begins. Only the id in brackets tells the two apart.
    const auto file = testFile(object({{"title", "My: test"},
                                       {"user_heard_data", heardAnswers()},
                                       {"results_clean", clean},
                                       {"results_dbhl", dbhl}}));

    const auto first = OfflineResults::compute(file.getFullPathName());
    ASSERT_TRUE(first.csvWritten);
    EXPECT_TRUE(HearingProfileCsv::isAnonymousProfileId(first.result.anonProfileId)) << first.result.anonProfileId;
    EXPECT_EQ(first.csvFile.getFileName(), "My_ test [id=" + first.result.anonProfileId + "].csv");
    // The id has to be in the test's file as well as in the outcome, since the next run can only
    // learn it from there.
    EXPECT_EQ(hearingtest::readJson(file)["anon_profile_id"].toString(), first.result.anonProfileId);
    // The two files are the other test's profile and the one just written.
    EXPECT_EQ(csvs().size(), 2);

    // Loading the results again keeps the id and finds the CSV it wrote.
    first.csvFile.replaceWithText("edited by the listener");
    // The replaced text is a marker: a second run that wrote the CSV again would wipe it out, and
    // one that failed to find it would raise the count to three.
    const auto second = OfflineResults::compute(file.getFullPathName());
    EXPECT_EQ(second.result.anonProfileId, first.result.anonProfileId);
    EXPECT_FALSE(second.csvWritten);
    EXPECT_EQ(first.csvFile.loadFileAsString(), "edited by the listener");
    EXPECT_EQ(csvs().size(), 2);

    // An empty title takes the file's own name; a stored id that is not valid is replaced.
    const auto untitled = testFile(object({{"title", ""},
                                           {"anon_profile_id", "anon-XYZ"},
                                           {"user_heard_data", heardAnswers()},
                                           {"results_clean", clean},
                                           {"results_dbhl", dbhl}}),
                                   "anonymous-test-2");
    // "anon-XYZ" does not have the form of an anonymous id, so a new one is made. With the empty
    // title, the CSV's name begins with the test file's name without its extension.
    const auto third = OfflineResults::compute(untitled.getFullPathName());
    EXPECT_NE(third.result.anonProfileId, "anon-XYZ");
    EXPECT_TRUE(third.csvFile.getFileName().startsWith("anonymous-test-2 [id=anon-"));
    EXPECT_TRUE(third.csvFile.existsAsFile());
}

TEST_F(OfflineResultsTest, TheScreenGetsChartPointsTableRowsAndTheStateTheTexts)
{
    // No result lists are stored, so the view has to get both by computing them from the answers.
    const auto file = testFile(object({{"title", "Screen"}, {"user_heard_data", heardAnswers()}}));
    setProperties({{"local_test_file", file.getFullPathName()}});
    ResultsView view(HearingTestModel(*processor), processor->getTestSession());
    view.testId = "7";
    view.loadTestData();
    // loadTestData delivers its results later, so messages are pumped until points appear or the
    // wait runs out. The ASSERT keeps the code below from searching an empty list.
    ASSERT_TRUE(pumpUntil([&] { return !view.dataPoints.empty(); }, 20000));

    // Every measured frequency has a cleaned value in both ears and its dB HL merged in.
    EXPECT_GE(view.dataPoints.size(), 11u);
    const auto& at1k = *std::find_if(view.dataPoints.begin(), view.dataPoints.end(),
                                     [](const auto& p) { return p.frequency == 1000.0f; });
    // The ramp gives 30 + 1000 / 1000 = 31 for both ears, so this also shows that cleaning leaves
    // a smooth answer as it was.
    EXPECT_FLOAT_EQ(at1k.leftDb, 31.0f);
    EXPECT_FLOAT_EQ(at1k.rightDb, 31.0f);
    // A value that is absent from a point is NaN, so finite means that the dB HL list was merged
    // into this point.
    EXPECT_TRUE(std::isfinite(at1k.leftDbhl));
    EXPECT_TRUE(std::isfinite(at1k.rightDbhl));
    // The answers end at 10 kHz, and the points beyond them are forecasts, marked as such.
    EXPECT_TRUE(std::any_of(view.dataPoints.begin(), view.dataPoints.end(), [](const auto& p) { return p.forecast; }));
    EXPECT_FALSE(view.dbhlTable->getData().empty());

    // Both sides are parsed and written out again by the same function, so the comparison is about
    // content and not about line breaks or spacing.
    const auto stored = juce::JSON::parse(tree().state.getProperty("results_clean").toString());
    EXPECT_EQ(juce::JSON::toString(stored), juce::JSON::toString(hearingtest::readJson(file)["results_clean"]));
    EXPECT_TRUE(tree().state.getProperty("results_dbhl").toString().contains("\n"));
    EXPECT_EQ(tree().state.getProperty("last_test_id").toString(), "7");
}

// A stored test whose right ear never responded at the four table frequencies (heard_db 200 at 500,
// 1000, 2000 and 4000 Hz): that ear is not measurable and gets no classification; one such tone
// only is an estimate marked with its dagger, and the ear is classified.
TEST_F(OfflineResultsTest, AnEarWithoutAResponseAtTheTableFrequenciesIsNotClassified)
{
    // The bytes are spelled out and passed as UTF-8, so the mark does not depend on the encoding
    // in which this source file is read.
    const juce::String dagger(juce::CharPointer_UTF8("\xe2\x80\xa0"));
    const struct
    {
        const char* what;
        std::vector<int> unheard; // right-ear frequencies never heard
        bool measurable;
    } cases[] = {
        {"none of the four heard", {500, 1000, 2000, 4000}, false},
        {"1000 Hz not heard", {1000}, true},
    };
    // The counter runs through both languages, giving unheard-1 to unheard-4, so no run meets the
    // result lists or id that another stored in its file.
    int n = 0;
    for (const char* language : {"en", "jp"})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(language) + ": " + c.what);
            auto& locale = LocaleManager::getInstance();
            locale.loadLocale(language);
            // Only the right ear gets 200, and only at the listed frequencies. In the second case
            // 1000 Hz is 200 on the right and 31 on the left, so the left ear shows that
            // classification still works.
            const auto answers = heardAnswers([&](int f, bool right) {
                const bool never = right && std::find(c.unheard.begin(), c.unheard.end(), f) != c.unheard.end();
                return never ? 200.0 : 30.0 + f / 1000.0;
            });
            const auto file = testFile(object({{"title", "No response"}, {"user_heard_data", answers}}),
                                       "unheard-" + juce::String(++n));
            setProperties({{"local_test_file", file.getFullPathName()}});
            ResultsView view(HearingTestModel(*processor), processor->getTestSession());
            view.testId = "8";
            view.loadTestData();
            ASSERT_TRUE(pumpUntil([&] { return !view.dataPoints.empty(); }, 20000));

            const auto& table = *view.dbhlTable;
            EXPECT_FALSE(view.leftCategory.isEmpty());
            // Column 1 is the left ear and column 2 the right; row 7 holds the classification. The
            // expected text comes from the view's own lookup, so the check holds in both
            // languages.
            EXPECT_EQ(table.getCellText(7, 1), view.getLocalizedCategoryName(view.leftCategory));
            if (c.measurable)
            {
                // Rows 2 to 5 are the four table frequencies in rising order, so row 3 is the 1000
                // Hz tone that was not heard.
                EXPECT_TRUE(table.getCellText(3, 2).endsWith(dagger)) << table.getCellText(3, 2);
                EXPECT_FALSE(view.rightCategory.isEmpty());
                EXPECT_EQ(table.getCellText(7, 2), view.getLocalizedCategoryName(view.rightCategory));
                EXPECT_TRUE(table.hasUnheardMark());
            }
            else
            {
                EXPECT_TRUE(view.rightCategory.isEmpty());
                EXPECT_EQ(table.getCellText(7, 2), locale.getString("dbhl_table_not_measured"));
                EXPECT_EQ(table.getCellText(6, 2), "-");
                // With all four tones unheard, each of these cells must say so in words instead of
                // showing a number.
                for (int row = 2; row <= 5; ++row)
                    EXPECT_EQ(table.getCellText(row, 2), locale.getString("dbhl_table_no_response"));
                EXPECT_TRUE(view.cleanedMarksNote().contains(locale.getString("results_not_measured_note_right")));
            }
        }
    // The last language of the loop was "jp", and the shared manager would keep it for the tests
    // that follow.
    LocaleManager::getInstance().loadLocale("en");
}
} // namespace
