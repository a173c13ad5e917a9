// The browser's drive value: what the editor shows for each kind of row, typed values and their
// notices, a local commit shown in both tables, the server failure notice, the drive refresh and
// its notice, and the refresh-presets button for a profile whose presets still need re-cleaning.

#include "tests/hearing/browser/BrowserFixture.h"
#include "tests/migration/MigrationFixtures.h"

#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "migration/dialog/MigrationDialog.h"

using namespace browsertest;

namespace
{
void type(HearingProfileBrowserPanel& p, const juce::String& text)
{
    p.driveDbEditor.setText(text, false);
    p.commitDriveDbEditorIfChanged();
    pumpFor(20);
}
} // namespace

TEST_F(BrowserFixture, WhatTheDriveEditorShows)
{
    auto& p = makePanel();
    ASSERT_TRUE(
        pumpUntil([&] { return p.getServerTests().size() == 2 && rowOf("Women 20-29") >= 0 && !p.isListing(); }));
    struct Case
    {
        const char* row;
        const char* shown;
        bool editable;
    };
    const Case cases[] = {
        {"bass", "", false},     {"Women 20-29", "5.5", false}, {"Men 60-69", "", false},
        {"Clinic", "6.5", true}, {"Test 3", "2.0", true},       {"Empty", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        click(0, rowOf(c.row));
        EXPECT_EQ(p.driveDbEditor.getText(), juce::String(c.shown));
        EXPECT_EQ(p.driveDbEditor.isReadOnly(), !c.editable);
        EXPECT_NEAR(p.driveDbEditor.getAlpha(), c.editable ? 1.0f : 0.35f, 0.01f);
        EXPECT_EQ(p.driveResetButton.isEnabled(), c.editable);
    }
    // The active table's selection decides.
    click(0, rowOf("Clinic"));
    click(1, rowOf("Test 3"));
    EXPECT_EQ(p.driveDbEditor.getText(), "2.0");
}

TEST_F(BrowserFixture, TypedValuesAndTheirNotices)
{
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    click(0, rowOf("Home Test"));
    ASSERT_EQ(p.driveDbEditor.getText(), "12.0");

    struct Case
    {
        const char* typed;
        const char* notice; // empty: no notice
        const char* shownAfter;
    };
    const Case cases[] = {
        {"21", "Drive dB must be between 0.0 and 20.0.", "12.0"},
        {"abc", "Enter a numeric drive value between 0.0 and 20.0 dB.", "12.0"},
        {" 12.0 ", "", " 12.0 "}, // the same text once trimmed: nothing stored, nothing redrawn
        {"7.5 dB", "", "7.5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        type(p, c.typed);
        if (*c.notice != 0)
        {
            ASSERT_NE(p.getNoticeDialog(), nullptr);
            EXPECT_EQ(p.getNoticeDialog()->getTitleText(), "Drive dB");
            EXPECT_EQ(p.getNoticeDialog()->getMessageText(), juce::String(c.notice));
            p.getNoticeDialog()->getOkButton().triggerClick();
            pumpFor(20);
        }
        else
            EXPECT_EQ(p.getNoticeDialog(), nullptr);
        EXPECT_EQ(p.driveDbEditor.getText(), juce::String(c.shownAfter));
    }
    // Stored in the test file and shown in both tables at once.
    EXPECT_EQ(
        static_cast<double>(drivetest::readJson(TessalyLocalTestFile::folder().getChildFile("home.json"))["drive_db"]),
        7.5);
    EXPECT_EQ(p.getTableModel(0).cellText(rowOf("Home Test"), 3), "7.5 dB");
    EXPECT_EQ(p.getTableModel(1).cellText(rowOf("Home Test"), 3), "7.5 dB");
    EXPECT_FALSE(p.driveCommitInFlight);

    // Reset restores the forecast.
    p.driveResetButton.triggerClick();
    pumpFor(20);
    EXPECT_EQ(p.driveDbEditor.getText(), "4.5");
}

TEST_F(BrowserFixture, ServerFailureAndRefreshNotices)
{
    server.on("PATCH", "/api/v1/hearing-test-drive/31", HttpReply::json(400, R"({"detail":"Not allowed."})"));
    auto& p = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return p.getServerTests().size() == 2; }));
    settle();
    click(0, rowOf("Clinic"));
    type(p, "8");
    ASSERT_TRUE(pumpUntil([&] { return p.getNoticeDialog() != nullptr; }));
    EXPECT_EQ(p.getNoticeDialog()->getMessageText(),
              "Unable to update the server hearing test drive value.\n\nServer message: Not allowed.");
    EXPECT_EQ(p.driveDbEditor.getText(), "6.5") << "the stored value again";
    EXPECT_FALSE(p.driveCommitInFlight);

    // The refresh button: a failed list gives the refresh notice over the panel itself.
    // The failure answers late, so that the running refresh can be seen.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(500, "down").withDelay(300));
    ASSERT_TRUE(p.driveRefreshButton.isEnabled());
    p.driveRefreshButton.triggerClick();
    pumpFor(5);
    EXPECT_TRUE(p.driveRefreshInFlight);
    EXPECT_FALSE(p.driveRefreshButton.isEnabled());
    EXPECT_NEAR(p.driveRefreshButton.getAlpha(), 0.35f, 0.01f);
    EXPECT_TRUE(p.driveDbEditor.isReadOnly()) << "locked while the refresh runs";
    ASSERT_TRUE(pumpUntil([&] { return !p.driveRefreshInFlight; }));
    ASSERT_NE(p.getNoticeDialog(), nullptr);
    EXPECT_EQ(p.getNoticeDialog()->getTitleText(), "Refresh Failed");
    EXPECT_EQ(p.getNoticeDialog()->getMessageText(), "Unable to fetch hearing tests from the server.");
    EXPECT_EQ(p.getNoticeDialog()->getParentComponent(), &p);
    EXPECT_EQ(p.getServerTests().size(), 2u) << "the last good snapshot stays";

    // Signed out: the refresh button is dimmed and does nothing.
    AppState::getInstance().setLoggedIn(false);
    p.setDriveRefreshInFlight(false);
    EXPECT_FALSE(p.driveRefreshButton.isEnabled());
    EXPECT_NEAR(p.driveRefreshButton.getAlpha(), 0.35f, 0.01f);
}

TEST_F(BrowserFixture, RefreshPresetsButtonCountsThePresetsToReclean)
{
    using namespace migrationtest;
    for (const char* name : {"One", "Two", "Three"})
        writeFullPreset(juce::String(name) + ".xml", {{"preset_uuid", juce::Uuid().toString()}, {"name", name}},
                        {"User/Office [id=anon-9].csv", blobOf(rawPoints())});
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    click(0, rowOf("Office"));
    EXPECT_TRUE(p.refreshPresetsButton.isVisible());
    EXPECT_EQ(p.refreshPresetsButton.getButtonText(), "REFRESH 3 PRESETS");
    EXPECT_EQ(p.refreshPresetsButton.getRight(), p.renameButton.getX() - 4) << "before the rename button";
    EXPECT_EQ(p.driveDbEditor.getRight(), p.refreshPresetsButton.getX() - 10) << "after the drive field";
    click(0, rowOf("Home Test"));
    EXPECT_FALSE(p.refreshPresetsButton.isVisible()) << "0 presets: hidden";

    // The button opens the re-clean dialog over the top-level component, focused on the profile.
    DesktopWindow window(1200, 900);
    window.root.addAndMakeVisible(p);
    click(0, rowOf("Office"));
    p.refreshPresetsButton.triggerClick();
    pumpFor(20);
    ASSERT_NE(p.getMigrationDialog(), nullptr);
    EXPECT_EQ(p.getMigrationDialog()->getParentComponent(), &window.root);
    window.root.removeChildComponent(&p);
}
