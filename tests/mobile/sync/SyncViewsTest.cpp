/*
 * Checks the sync screen's views without a network: the result and message texts, the layout of
 * the cards, the two comparison tables with the scans that fill them, and the panel's sliding.
 * Most tests build a view or call a static function directly, feed it small hand-made records and
 * compare rows, bounds or texts with exact values. The slide tests drive a clock of their own
 * instead of waiting. The language is global, so tests that compare texts load theirs first, and
 * the one that switches to Japanese goes back to English.
 */
#include "common/LocaleManager.h"
#include "tests/mobile/sync/SyncPanelFixture.h"

#include "common/PathConstants.h"
#include "mobile/sync/SyncMessageText.h"
#include "net/HearingTestInfo.h"
#include "tests/support/MessagePump.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <algorithm>
#include <array>
#include <map>

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
// The counts differ from one another, so two swapped lines would show in the text. The 0 and the
// -1 are there to show that such counts are printed as they are and not left out.
SyncResult counts(bool success, juce::String message)
{
    SyncResult r;
    r.success = success;
    r.profilesDownloaded = 2;
    r.profilesUploaded = 0;
    r.profilesSkipped = -1;
    r.presetsDownloaded = 3;
    r.presetsUploaded = 4;
    r.presetsDeleted = 5;
    r.message = std::move(message);
    return r;
}

// The lines that counts() must produce, in their fixed order. The two have to be changed together.
const char* const countLines = "Profiles downloaded:  2\nProfiles uploaded:  0\nProfiles skipped:  -1\n"
                               "Presets downloaded:  3\nPresets uploaded:  4\nPresets deleted:  5\n";

juce::StringArray presetRowTexts(const PresetComparisonPanel& table)
{
    juce::StringArray out;
    // A preset row gives its name and a header row its key. Placeholders are preset rows too and
    // therefore give "(No presets)", so an index in this list is also a row number in the table.
    for (const auto& row : table.rows)
        out.add(row.type == PresetComparisonPanel::RowType::Preset ? row.item.name : row.key);
    return out;
}

SyncPresetItem preset(juce::String name, juce::String group, juce::String category, bool server = false)
{
    SyncPresetItem item;
    item.name = std::move(name);
    item.group = std::move(group);
    item.category = std::move(category);
    // The item is local unless a test changes it afterwards; being on the server has to be asked
    // for.
    item.existsLocally = true;
    item.existsOnServer = server;
    return item;
}

HearingTestInfo test(juce::String id, juce::String name, bool completed)
{
    HearingTestInfo info;
    info.testId = std::move(id);
    info.name = std::move(name);
    info.isCompleted = completed;
    return info;
}

/** A click event on the component (the tables read nothing of it). */
juce::MouseEvent clickOn(juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                            &c, now, {}, now, 1, false);
}

juce::File touch(const juce::File& folder, const juce::String& name)
{
    folder.createDirectory();
    auto file = folder.getChildFile(name);
    file.replaceWithText("x");
    return file;
}
} // namespace

TEST(SyncResultText, HeadlineCountsAndOptionalSections)
{
    useEnglishTexts();
    struct Case
    {
        SyncResult result;
        juce::String expected;
    };
    auto withAll = counts(true, {});
    withAll.backupLocation = "/b";
    withAll.conflicts = {"c1", "c2"};
    withAll.diagnostics = {"d1"};
    // A successful result does not show its message, which is why "ignored" is missing from the
    // text. A failed one keeps the colon even when there is nothing to put after it. The backup,
    // conflict and diagnostic sections appear only when they have content, with a blank line
    // before each.
    const Case cases[] = {
        {counts(true, "ignored"), juce::String("Sync completed successfully.\n\n") + countLines},
        {counts(false, {}), juce::String("Sync failed: \n\n") + countLines},
        {counts(false, "boom"), juce::String("Sync failed: boom\n\n") + countLines},
        {withAll, juce::String("Sync completed successfully.\n\n") + countLines
                      + "\nBackup location:\n/b\n\nConflicts:\n  - c1\n  - c2\n\nDiagnostics:\n  d1\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncResultPanel::formatResult(c.result), c.expected);

    // Without a parent the record is kept and the text is left; once placed the text follows.
    juce::Component parent;
    SyncResultPanel card;
    card.setResult(counts(true, {}));
    EXPECT_EQ(card.detailsEditor.getText(), "Waiting for sync...");
    parent.addAndMakeVisible(card);
    card.setResult(counts(true, {}));
    // The same result once more: the text is replaced and not added to, so the expected text holds
    // it a single time.
    card.setResult(counts(true, {}));
    EXPECT_EQ(card.detailsEditor.getText(), juce::String("Sync completed successfully.\n\n") + countLines);
}

TEST(SyncMessageText, KnownFormsInTheListenersLanguageOthersAsTheyCame)
{
    struct Case
    {
        const char* message;
        const char* japanese; // none: shown as it came
    };
    // Text taken from a message is kept whole even when it contains the form's own marks: "no
    // tones: at 1 kHz" keeps its second colon, and "Room' to 'Hall" its inner quotes. A form has
    // to match from the first character to the last, so "twice" after the id, or "Note: " in
    // front, leaves the message as it came.
    const Case cases[] = {
        {"Mood preset sync: download failed (non-fatal)",
         "ムードプリセット: ダウンロードに失敗しました（続行できます）"},
        // the carried message is itself a known form, or shown as it came
        {"Preset sync: Download failed: HTTP 503", "プリセットの同期: ダウンロードに失敗しました: HTTP 503"},
        {"Preset sync: something new", "プリセットの同期: something new"},
        {"Skipping test id=42 (missing profile_csv_filename)",
         "テスト 42 をスキップ: プロファイルのファイル名がありません"},
        {"Drive derivation failed for test id=7: no tones: at 1 kHz",
         "テスト 7 のドライブを算出できませんでした: no tones: at 1 kHz"},
        {"Skipping cloud subpreset 'Room' to 'Hall': its XML is not readable (bad tag)",
         "クラウドのサブプリセット「Room' to 'Hall」をスキップ: ファイルを読み取れません（bad tag）"},
        {"Skipped preset \"Warm\": over quota", "サーバーがプリセット「Warm」をスキップしました: over quota"},
        {"Syncing mood presets...", "ムードプリセットを同期しています..."},
        // a form whose id is not one word, a form inside a longer text, and nothing at all
        {"Failed to write CSV for test id=3 twice", nullptr},
        {"Note: Invalid hearing tests response", nullptr},
        {"", nullptr},
    };

    // The Japanese text data carries hair spaces between characters as break chances; they are
    // left out of the comparison.
    const auto unspaced = [](const juce::String& s) { return s.removeCharacters(juce::String::charToString(0x200A)); };
    // The manager is shared, so Japanese stays loaded until the English texts are asked for again
    // below.
    LocaleManager::getInstance().initialize("jp");
    for (const auto& c : cases)
        EXPECT_EQ(unspaced(SyncMessageText::localise(juce::String::fromUTF8(c.message))),
                  juce::String::fromUTF8(c.japanese != nullptr ? c.japanese : c.message))
            << c.message;

    // The result text shows its diagnostics and its failure in the listener's language.
    auto failed = counts(false, "No auth token");
    failed.diagnostics = {"Mood preset sync: download failed (non-fatal)", "Preset sync: something new"};
    const auto shown = unspaced(SyncResultPanel::formatResult(failed));
    EXPECT_TRUE(shown.startsWith(juce::String::fromUTF8("同期に失敗しました: サインインしていません\n"))) << shown;
    EXPECT_TRUE(shown.endsWith(
        juce::String::fromUTF8("\n診断:\n  ムードプリセット: ダウンロードに失敗しました（続行できます）\n"
                               "  プリセットの同期: something new\n")))
        << shown;

    // In English the screen shows the network layer's own words, but for the service's field name in
    // the warning of a test without a profile file, which it says in words.
    useEnglishTexts();
    // The same messages again, now in English. The expected text comes from the message itself,
    // and the one exception is recognised by the field name it contains.
    for (const auto& c : cases)
    {
        const auto message = juce::String::fromUTF8(c.message);
        EXPECT_EQ(SyncMessageText::localise(message), message.contains("profile_csv_filename") ? juce::String(
                                                          "Skipping test 42: it has no profile file name")
                                                                                               : message);
    }
}

TEST(SyncCards, LayoutsSkipHiddenParts)
{
    useEnglishTexts();
    SyncActionsPanel actions;
    actions.setSize(200, 120);
    // A margin of 10 on both sides leaves 180 of the 200 pixels. The second button starts at 50:
    // the first begins at 10, is 32 high, and a gap of 8 follows.
    EXPECT_EQ(actions.syncNowButton->getBounds(), juce::Rectangle<int>(10, 10, 180, 32));
    EXPECT_EQ(actions.signInButton->getBounds(), juce::Rectangle<int>(10, 50, 180, 32));
    EXPECT_TRUE(actions.syncNowButton->isEnabled());
    EXPECT_FALSE(actions.signInButton->isEnabled());
    actions.signInButton->setVisible(false);
    actions.syncNowButton->setVisible(false);
    // Hidden and shown again while the other button stays hidden. After a new layout it has to
    // stand at the top, at 10.
    actions.syncNowButton->setVisible(true);
    actions.resized();
    EXPECT_EQ(actions.syncNowButton->getY(), 10);

    int syncs = 0;
    actions.onSyncNow = [&] { ++syncs; };
    actions.syncNowButton->triggerClick();
    actions.signInButton->triggerClick(); // empty callback: nothing
    // triggerClick() posts its click, so both clicks arrive while the loop runs here.
    pumpFor(20);
    EXPECT_EQ(syncs, 1);

    SyncStatusPanel status;
    status.setSize(260, 100);
    EXPECT_EQ(status.statusLabel.getText(), "Ready to sync");
    // The width is 260 less 12 on each side, 236. The message ends at 58, and the progress bar
    // follows 8 pixels below it, at 66.
    EXPECT_EQ(status.messageLabel.getBounds(), juce::Rectangle<int>(12, 40, 236, 18));
    EXPECT_EQ(status.progressBar.getBounds(), juce::Rectangle<int>(12, 66, 236, 20));
}

TEST(PresetComparison, GroupsCategoriesPlaceholdersAndFolds)
{
    LocaleManager::getInstance().initialize("en");
    PresetComparisonPanel table;
    // An empty table still shows its whole structure: each of the 36 categories has a header and
    // one placeholder, and the 6 group headers bring the count to 78.
    ASSERT_EQ(table.getNumRows(), 78) << "6 groups, 36 categories, 36 placeholders";
    EXPECT_EQ(presetRowTexts(table)[0], "FULL");
    EXPECT_TRUE(table.rows[2].isPlaceholder);
    EXPECT_EQ(table.rows[2].item.name, "(No presets)");

    // "Odd" names a category that its group does not have. The two items called "Twin" differ only
    // in being on the server, so they show whether rows of the same name are merged or reordered.
    table.items = {preset("Mac", "MACRO", "MACRO_PRESET"), preset("Odd", "EQ", "NOT_LISTED"),
                   preset("Twin", "EQ", "EQ_FULL"), preset("Twin", "EQ", "EQ_FULL", true)};
    table.buildTableStructure();
    const auto texts = presetRowTexts(table);
    // Mac adds a row and takes away its category's placeholder. The twins add two and take away
    // one. Odd adds nothing. That makes 78 + 1 - 1 + 2 - 1 = 79.
    EXPECT_EQ(texts.size(), 78 + 1 - 1 + 2 - 1) << texts.joinIntoString("|");
    EXPECT_FALSE(texts.contains("Odd"));
    // "Macro Preset" of the full-state group still has its placeholder; the macro group shows Mac.
    EXPECT_EQ(texts[texts.indexOf("MACRO") + 1], "MACRO_PRESET");
    EXPECT_EQ(texts[texts.indexOf("MACRO") + 2], "Mac");
    // Row 0 is the group, and each empty category takes two rows, so the third category of the
    // first group stands at row 5. Its key also occurs in the macro group: an item is placed by
    // group and category together, not by category alone.
    EXPECT_EQ(texts[5], "MACRO_PRESET");
    EXPECT_EQ(texts[6], "(No presets)");
    const int eqFull = texts.indexOf("EQ_FULL");
    EXPECT_EQ(texts[eqFull + 1], "Twin");
    EXPECT_FALSE(table.rows[(size_t) eqFull + 1].item.existsOnServer) << "input order";
    EXPECT_TRUE(table.rows[(size_t) eqFull + 2].item.existsOnServer);

    // A click on the limiter header folds its 33 rows into it; a second brings them back.
    const int before = table.getNumRows();
    const int limiter = texts.indexOf("LIMITER");
    const auto click = clickOn(table);
    table.cellClicked(limiter + 1, 1, click); // a category header: nothing
    EXPECT_EQ(table.getNumRows(), before);
    table.cellClicked(limiter, 3, click);
    // The 33 rows count the header itself, which stays, so 32 go: 16 empty categories with a
    // header and a placeholder each.
    EXPECT_EQ(table.getNumRows(), before - 32);
    EXPECT_TRUE(table.isGroupCollapsed("LIMITER"));
    // The fold was made through column 3 and is undone through column 1, so the column clicked
    // does not matter.
    table.cellClicked(limiter, 1, click);
    EXPECT_EQ(table.getNumRows(), before);

    // A folded group stays folded across new items.
    table.cellClicked(presetRowTexts(table).indexOf("EQ"), 1, click);
    table.items.add(preset("New", "EQ", "HC_BASE"));
    table.buildTableStructure();
    // This is the last group, so once it is folded the table ends with its header. The new item
    // must not open it again.
    EXPECT_EQ(presetRowTexts(table).getReference(table.getNumRows() - 1), "EQ");
    EXPECT_FALSE(presetRowTexts(table).contains("New"));
}

TEST(ComparisonTables, StatusColumnAndDots)
{
    useEnglishTexts();
    juce::Component parent;
    ProfileComparisonPanel profiles;
    PresetComparisonPanel presets;
    for (auto* t : std::initializer_list<juce::Component*>{&profiles, &presets})
    {
        parent.addAndMakeVisible(*t);
        t->setBounds(0, 0, 400, 200);
    }
    EXPECT_EQ(profiles.getNumRows(), 0);
    EXPECT_EQ(profiles.titleLabel.getBounds(), juce::Rectangle<int>(10, 10, 380, 16));
    // The table starts at 32, below the title, and ends 10 pixels above the lower edge: 200 - 32 -
    // 10 = 158.
    EXPECT_EQ(profiles.tableContainer->getBounds(), juce::Rectangle<int>(10, 32, 380, 158));
    EXPECT_EQ(profiles.getTable()->getHeader().getColumnName(1), "Profile Name");
    EXPECT_EQ(presets.getTable()->getHeader().getColumnName(1), "Preset Name");

    // The absent case reads "Unknown" in the profile table and "-" in the preset table: draw the
    // status cell into an image and compare against the two texts' widths.
    const auto statusCell = [](juce::TableListBoxModel& model, int row) {
        // The image starts fully transparent, so a pixel with some alpha was drawn by the cell. A
        // painted background would fill the image and give both tables the same span, 99.
        juce::Image image(juce::Image::ARGB, 100, 34, true);
        juce::Graphics g(image);
        model.paintCell(g, row, 4, 100, 34, false);
        // Start values for an empty image. If nothing is drawn they remain, and the result is -1 -
        // 100 = -101, which no drawn cell can give.
        int left = 100, right = -1;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 34; ++y)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    left = std::min(left, x), right = std::max(right, x);
        return right - left;
    };
    SyncProfileItem absent;
    absent.name = "None";
    profiles.items = {absent};
    SyncPresetItem absentPreset = preset("None", "MACRO", "MACRO_PRESET");
    absentPreset.existsLocally = false;
    presets.items = {absentPreset};
    presets.buildTableStructure();
    const int presetRow = presetRowTexts(presets).indexOf("None");
    // Comparing widths avoids reading text out of pixels. A factor of three leaves room for
    // differences between fonts.
    EXPECT_GT(statusCell(profiles, 0), 3 * statusCell(presets, presetRow)) << "\"Unknown\" against \"-\"";
    EXPECT_EQ(statusCell(profiles, 5), -101) << "rows outside the data draw nothing";
}

TEST(ProfileComparison, MatchesSyncedFilesWithTheServersCompletedTests)
{
    TempHome home;
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(juce::Uuid().toString());
    // The file's id carries the prefix "srv-" while the server's list says just "17". The two must
    // still be matched.
    touch(folder, "Alpha [id=srv-17].csv");
    touch(folder, "Kestrel.csv");
    touch(folder, "notes.txt");
    // Tests 17 and 18 are finished and have an id. The unfinished one and the one without an id
    // must not turn into rows.
    const juce::Array<HearingTestInfo> tests{test("17", "Server Alpha", true), test("18", "Server Bravo", true),
                                             test("19", "Unfinished", false), test("", "No id", true)};

    auto rows = SyncPanel::compareProfiles(folder, true, tests);
    // The order of the result is not relied on, so the rows are sorted here: those with a local
    // file first, then by name. The indexes below depend on this order.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.serverOnly != b.serverOnly ? !a.serverOnly : a.name < b.name;
    });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, "Kestrel");
    EXPECT_TRUE(rows[0].existsLocally);
    EXPECT_FALSE(rows[0].existsOnServer);
    // A matched row takes the server's name, and the file name is kept in localFile.
    EXPECT_EQ(rows[1].name, "Server Alpha");
    EXPECT_EQ(rows[1].serverId, "17");
    EXPECT_EQ(rows[1].localFile, "Alpha [id=srv-17].csv");
    EXPECT_TRUE(rows[1].existsLocally && rows[1].existsOnServer);
    EXPECT_EQ(rows[2].name, "Server Bravo");
    EXPECT_TRUE(rows[2].serverOnly && rows[2].existsOnServer && !rows[2].existsLocally);
    EXPECT_TRUE(rows[2].localFile.isEmpty());

    // With false the server's list is not used, although it is passed in. The names then come from
    // the files with the id still in them, and the rows count as present on both sides, so nothing
    // looks unsynced.
    auto offline = SyncPanel::compareProfiles(folder, false, tests);
    std::sort(offline.begin(), offline.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(offline.size(), 2);
    EXPECT_EQ(offline[0].name, "Alpha [id=srv-17]");
    EXPECT_TRUE(offline[0].serverId.isEmpty());
    for (const auto& row : offline)
        EXPECT_TRUE(row.existsLocally && row.existsOnServer);

    // A folder that does not exist gives no rows and no error.
    EXPECT_TRUE(SyncPanel::compareProfiles(folder.getChildFile("missing"), false, tests).isEmpty());
    folder.deleteRecursively();
}

TEST(PresetScan, NamesIdsAndFolders)
{
    TempHome home;
    const auto folder = PathConstants::getSharedMacroUserDirectory();
    // Three spellings of one name. With a space before the bracket the id is cut from the name.
    // Without it the name stays whole, yet the id is still read. A file without an id counts as
    // local only.
    touch(folder, "Mix [id=abc].xml");
    touch(folder, "Mix.xml");
    touch(folder, "Mix[id=abc].xml");
    touch(folder, "skip.txt");

    juce::Array<SyncPresetItem> rows;
    SyncPanel::scanPresetFolder(folder, "MACRO", "MACRO_PRESET", rows);
    ASSERT_EQ(rows.size(), 3);
    juce::StringArray seen;
    for (const auto& r : rows)
        seen.add(r.name + "|" + r.uuid + "|" + (r.existsOnServer ? "server" : "local"));
    // Sorted because a folder scan has no set order. The expected text follows the character
    // codes: "[" comes before "|", and a letter comes before "|" too.
    seen.sort(false);
    EXPECT_EQ(seen.joinIntoString(","), "Mix[id=abc]|abc|server,Mix|abc|server,Mix||local");

    // Equalizer folders: no "USER" folder gives nothing; a sub-folder names its rows' category.
    const auto eq = PathConstants::getSharedDirectory().getChildFile("preset/Eq");
    eq.createDirectory();
    auto all = SyncPanel::scanLocalPresets();
    // Still the three macro presets from above: the full scan covers that folder as well.
    EXPECT_EQ(all.size(), 3);
    // An empty category folder adds no row, so the count grows by one, for the file in the other
    // folder.
    eq.getChildFile("USER/EMPTY").createDirectory();
    touch(eq.getChildFile("USER/HC_BASE"), "Warm.xml");
    all = SyncPanel::scanLocalPresets();
    ASSERT_EQ(all.size(), 4);
    // The equalizer row comes after the three macro rows, hence index 3.
    EXPECT_EQ(all[3].group, "EQ");
    EXPECT_EQ(all[3].category, "HC_BASE");
}

TEST(SyncPanelLayout, FloatingColumnsAndCompactRows)
{
    SyncPanelHost h;
    auto& p = *h.panel;
    p.setBounds(0, 0, 840, 600);
    // The left column is 260 wide and starts at 8, with gaps of 12: 48 + 100 + 12 = 160 and 160 +
    // 180 + 12 = 352. The last card ends at 592, which is 8 above the lower edge.
    EXPECT_EQ(p.getStatusPanel()->getBounds(), juce::Rectangle<int>(8, 48, 260, 100));
    EXPECT_EQ(p.getActionsPanel()->getBounds(), juce::Rectangle<int>(8, 160, 260, 180));
    EXPECT_EQ(p.getResultPanel()->getBounds(), juce::Rectangle<int>(8, 352, 260, 240));
    // The right column begins at 8 + 260 + 12 = 280 and keeps 8 at the right, which leaves 552.
    // The profile table ends at 340, level with the actions card, so both columns start their last
    // card at 352.
    EXPECT_EQ(p.getProfileComparison()->getBounds(), juce::Rectangle<int>(280, 48, 552, 292));
    EXPECT_EQ(p.getPresetComparison()->getBounds(), juce::Rectangle<int>(280, 352, 552, 240));
    EXPECT_EQ(p.getCloseButton()->getBounds(), juce::Rectangle<int>(804, 6, 24, 24));

    // A width of 276 leaves just the 260 of the left column and 200 leaves less, so the tables get
    // empty bounds and the cards shrink with the content.
    for (int width : {276, 200}) // content widths 260 and 184
    {
        p.setBounds(0, 0, width, 600);
        EXPECT_EQ(p.getStatusPanel()->getWidth(), std::min(260, width - 16));
        EXPECT_TRUE(p.getProfileComparison()->getBounds().isEmpty()) << width;
        EXPECT_TRUE(p.getPresetComparison()->getBounds().isEmpty()) << width;
    }

    p.setCompactMode(true);
    auto* viewport = p.getCompactViewport();
    p.setCompactMode(true);
    EXPECT_EQ(p.getCompactViewport(), viewport) << "a second switch does nothing";
    p.setBounds(0, 0, 390, 760);
    // 390 less 8 on each side is 374. The scroll bar is taken off because the content, 712 high,
    // does not fit into the viewport's 704.
    const int iw = 374 - viewport->getScrollBarThickness();
    int i = 0;
    for (auto* view :
         std::initializer_list<juce::Component*>{p.getStatusPanel(), p.getActionsPanel(), p.getProfileComparison(),
                                                 p.getPresetComparison(), p.getResultPanel()})
    {
        EXPECT_EQ(view->getParentComponent(), p.getCompactContent());
        EXPECT_EQ(view->getY(), (std::array{0, 88, 216, 404, 592})[(size_t) i++]);
        EXPECT_EQ(view->getWidth(), iw);
    }
    EXPECT_EQ(p.getCompactContent()->getHeight(), 712);
    EXPECT_EQ(viewport->getBounds(), juce::Rectangle<int>(8, 48, 374, 704));
}

// The parent is 1000 wide and the panel 840, so fully out is x = 1000 and fully in is x = 160. A
// slide takes 300 ms on the test's clock, and the panel's timer function is called by hand.
TEST(SyncPanelSlides, SlideInOutReversalAndCompactCallbacks)
{
    SyncPanelHost h;
    auto& p = *h.panel;
    int shown = 0, hidden = 0;
    p.onShown = [&] { ++shown; };
    p.onHidden = [&] { ++hidden; };

    p.show(true);
    EXPECT_TRUE(p.isTimerRunning());
    h.tickAt(1000);
    EXPECT_EQ(p.getX(), 1000);
    EXPECT_EQ(p.getY(), 40);
    EXPECT_EQ(p.getWidth(), 840);
    h.tickAt(1150);
    EXPECT_GT(p.getX(), 160);
    EXPECT_LT(p.getX(), 1000);
    h.tickAt(1300);
    EXPECT_EQ(p.getX(), 160);
    EXPECT_FALSE(p.isTimerRunning());
    EXPECT_EQ(shown, 1);
    p.show(true); // fully shown: nothing
    EXPECT_FALSE(p.isTimerRunning());

    // A hide starts from fully in; a show during it starts again from fully out.
    h.nowMs = 2000;
    p.hide();
    h.tickAt(2100);
    const int outX = p.getX();
    EXPECT_GT(outX, 160);
    p.show(true);
    h.tickAt(2100);
    EXPECT_EQ(p.getX(), 1000) << "the slide-in restarts from its own start";
    // 300 ms after the restart at 2100 the slide is complete, and onShown has run for the second
    // time.
    h.tickAt(2400);
    EXPECT_EQ(shown, 2);
    p.hide();
    h.tickAt(2700);
    EXPECT_FALSE(p.isVisible());
    // One report for two calls of hide(): the first was overtaken by show() and did not reach its
    // end.
    EXPECT_EQ(hidden, 1);
    p.hide(); // hidden: nothing
    EXPECT_FALSE(p.isTimerRunning());

    // A tick without a parent stops the timer.
    p.show(true);
    // The panel is taken out while its slide is still running. A slide is laid out within the
    // parent, so without one the timer has to stop and not go on ticking.
    h.host.removeChildComponent(&p);
    p.timerCallback();
    EXPECT_FALSE(p.isTimerRunning());
    h.host.addChildComponent(p);

    SyncPanelHost c;
    c.panel->setCompactMode(true);
    int compactShown = 0, compactHidden = 0;
    c.panel->onShown = [&] { ++compactShown; };
    c.panel->onHidden = [&] { ++compactHidden; };
    // Compact mode has no slide even when one is asked for. The callbacks run within show() and
    // hide(), and no tick is needed.
    c.panel->show(true);
    EXPECT_EQ(compactShown, 1);
    EXPECT_TRUE(c.panel->isVisible());
    c.panel->hide();
    EXPECT_EQ(compactHidden, 1);
    EXPECT_FALSE(c.panel->isTimerRunning());
}
