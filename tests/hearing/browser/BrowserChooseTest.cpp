// Choosing a profile: a local row read from its CSV (the line rules as a table), an average row
// fetched from the web service, and the slot properties each road writes.

#include "tests/hearing/browser/BrowserFixture.h"

#include "processor/ConvolutionProcessor.h"

using namespace browsertest;

namespace
{
std::vector<float> values(const juce::Array<float>& a)
{
    return {a.begin(), a.end()};
}
} // namespace

TEST_F(BrowserFixture, ChoosingALocalRowReadsItsCsv)
{
    struct Case
    {
        const char* label;
        const char* text; // the whole file
        std::vector<float> frequencies, right, left;
    };
    const std::vector<Case> cases{
        {"cells trimmed; an empty cell is dropped before counting; two cells are skipped; extra cells ignored",
         "freqReducedClean,rightResultsClean,leftResultsClean\r\n 1000 , 20 , 25 \r\n2000,,30,35\r\n3000,40\r\n"
         "\r\n4000,1,2,3,4\r\n",
         {1000, 2000, 4000},
         {20, 30, 1},
         {25, 35, 2}},
        {"a cell without a leading number reads 0; 12dB reads 12", "h\nabc,12dB,5\n", {0}, {12}, {5}},
        {"the first line is never data", "1000,20,25\n2000,30,35\n", {2000}, {30}, {35}},
    };
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        writeFile(library().getChildFile("User/Home Test [id=anon-7].csv"), c.text);
        chosen.clear();
        correctionTree().state.setProperty("htProfile1Ref", "avg-old", nullptr);
        p.handleProfileChosen(rowOf("Home Test"), 1);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].first, 1);
        const auto& d = chosen[0].second;
        EXPECT_EQ(d.name, "Home Test");
        EXPECT_EQ(d.path, "User/Home Test [id=anon-7].csv");
        EXPECT_EQ(values(d.frequencies), c.frequencies);
        EXPECT_EQ(values(d.rightEarDb), c.right);
        EXPECT_EQ(values(d.leftEarDb), c.left);
        EXPECT_EQ(correctionTree().state.getProperty("htProfile1Ref").toString(), "") << "no average reference";
        // The slot keeps the profile it names: its name, path and points, in the tree and the design.
        EXPECT_EQ(correctionTree().state.getProperty("htProfile1Name").toString(), "Home Test");
        EXPECT_EQ(correctionTree().state.getProperty("htProfile1Path").toString(), d.path);
        EXPECT_TRUE(correctionTree().state.getProperty("profile1_blob").toString().isNotEmpty());
        const auto& snapshot = processor->getConvolutionProcessor()->getManager()->snapshot;
        ASSERT_EQ(snapshot.profileCount[1].load(), static_cast<int>(c.frequencies.size()));
        for (size_t i = 0; i < c.frequencies.size(); ++i)
        {
            EXPECT_EQ(snapshot.profileFrequencies[1][i].load(), c.frequencies[i]);
            EXPECT_EQ(snapshot.profileRightDb[1][i].load(), c.right[i]);
            EXPECT_EQ(snapshot.profileLeftDb[1][i].load(), c.left[i]);
        }
    }
    EXPECT_EQ(closes, static_cast<int>(cases.size()));

    // Nothing is handed over for a header-only file; a row past the end does nothing at all.
    writeFile(library().getChildFile("User/Home Test [id=anon-7].csv"), "freqReducedClean,rightResultsClean\n");
    chosen.clear();
    p.handleProfileChosen(rowOf("Home Test"), 0);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(closes, static_cast<int>(cases.size()) + 1);
    p.handleProfileChosen(static_cast<int>(p.getFilteredProfiles().size()), 0);
    EXPECT_EQ(closes, static_cast<int>(cases.size()) + 1);

    // A double click on table 2 chooses into slot 2.
    writeProfile("User/Home Test [id=anon-7].csv");
    chosen.clear();
    p.getTableModel(1).cellDoubleClicked(rowOf("Office"), 2, mouseAt(p, {1, 1}));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].first, 1);
    EXPECT_EQ(chosen[0].second.name, "Office");
}

TEST_F(BrowserFixture, ChoosingAnAverageRowFetchesIt)
{
    server.on("GET", "/api/v1/average-profiles/avg-f-20",
              HttpReply::json(200, R"({"display_name":"Women 20-29","drive_db":5.5,"frequencies":[125,1000],)"
                                   R"("left_ear_db":[10,20],"right_ear_db":[12,22]})"));
    auto& p = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return rowOf("Women 20-29") >= 0 && !p.isListing(); }));
    auto& state = correctionTree().state;
    state.setProperty("htProfile0Path", "User/x.csv", nullptr);
    state.setProperty("profile0_blob", "blob", nullptr);

    p.handleProfileChosen(rowOf("Women 20-29"), 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(state.getProperty("htProfile0Ref").toString(), "avg-f-20");
    EXPECT_EQ(state.getProperty("htProfile0Name").toString(), "Women 20-29");
    EXPECT_EQ(state.getProperty("htProfile0Path").toString(), "") << "emptied before the answer";
    EXPECT_EQ(state.getProperty("profile0_blob").toString(), "");
    EXPECT_NEAR(static_cast<float>(*mainTree().getRawParameterValue("htProfile0DriveDb")), 5.5f, 1e-3f)
        << "the average drive from the list is applied at once";
    EXPECT_TRUE(chosen.empty());

    ASSERT_TRUE(pumpUntil([&] { return !averages.empty(); }));
    EXPECT_EQ(averages[0].first, 0);
    EXPECT_EQ(averages[0].second.name, "Women 20-29");
    EXPECT_EQ(values(averages[0].second.frequencies), (std::vector<float>{125, 1000}));
    const auto& snapshot = processor->getConvolutionProcessor()->getManager()->snapshot;
    ASSERT_EQ(snapshot.profileCount[0].load(), 2) << "the fetched points reach the design";
    EXPECT_EQ(snapshot.profileFrequencies[0][1].load(), 1000.0f);
    EXPECT_EQ(snapshot.profileRightDb[0][1].load(), 22.0f);

    // A failed fetch delivers nothing; the slot keeps the reference written.
    server.on("GET", "/api/v1/average-profiles/avg-m-60", HttpReply::json(500, "down"));
    averages.clear();
    p.handleProfileChosen(rowOf("Men 60-69"), 1);
    EXPECT_TRUE(pumpUntil([&] { return server.requestsTo("GET", "/api/v1/average-profiles/avg-m-60").size() == 1; }));
    pumpFor(50);
    EXPECT_TRUE(averages.empty());
    EXPECT_EQ(state.getProperty("htProfile1Ref").toString(), "avg-m-60");
}
