// Rename and delete: the server name rule as a table, a server rename and delete against the local
// server, and local rename and delete on the fixture files (the test of the row's own anonymous
// id, never another test of the same name).

#include "tests/hearing/browser/BrowserFixture.h"

#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

using namespace browsertest;

namespace
{
juce::File testsFile(const char* name)
{
    return TessalyLocalTestFile::folder().getChildFile(name);
}

/** Answers the dialog the panel holds, as its confirm or cancel button does. */
void answerInput(HearingProfileBrowserPanel& p, const juce::String& typed, bool ok = true)
{
    // An ASSERT in a helper leaves only the helper, so after this failure the calling test still
    // runs on. It also forces the helper to return void.
    ASSERT_NE(p.getInputDialog(), nullptr);
    // The text has to be in the editor before the button is clicked. triggerClick only posts its
    // click, so the answer is handled in the pump below, not on the click line itself.
    p.getInputDialog()->getTextEditor().setText(typed);
    (ok ? p.getInputDialog()->getConfirmButton() : p.getInputDialog()->getCancelButton()).triggerClick();
    pumpFor(30);
    // The list the answer reloads: walked beside the message thread, its rows arrive there.
    pumpUntil([&p] { return !p.isListing(); });
}

// True when an entry starts with the id followed by a bar. The bar belongs to the prefix: without
// it "srv-ab1" would match an entry of "srv-ab12".
bool storeHolds(const std::string& uuid)
{
    for (const auto& entry : drivetest::storeEntries())
        if (entry.rfind(uuid + "|", 0) == 0)
            return true;
    return false;
}

void answerConfirm(HearingProfileBrowserPanel& p, bool yes)
{
    ASSERT_NE(p.getConfirmDialog(), nullptr);
    (yes ? p.getConfirmDialog()->getConfirmButton() : p.getConfirmDialog()->getCancelButton()).triggerClick();
    pumpFor(30);
    // The wait ends at once when nothing is being listed, so the same helper serves both a
    // confirmed and a cancelled box.
    pumpUntil([&p] { return !p.isListing(); });
}
} // namespace

TEST(BrowserNames, ServerTestNamesAreCleaned)
{
    // In "Mon/Tue  test!" the slash becomes a space, the double space shrinks to one and what "!"
    // leaves at the end is trimmed. In "../../etc" the dots and slashes in front go the same way,
    // so no path survives in a name. A name with nothing left falls back to "Hearing Test".
    const std::pair<const char*, const char*> cases[] = {
        {"Mon/Tue  test!", "Mon Tue test"},           {"   ", "Hearing Test"}, {"Prüfung", "Pr fung"},
        {"under_score-dash 7", "under_score-dash 7"}, {"a..b", "a b"},         {"../../etc", "etc"},
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(HearingProfileBrowserPanel::cleanServerTestName(juce::CharPointer_UTF8(typed)), juce::String(sent))
            << typed;
    // The length limit: of 70 permitted characters the first 64 are kept.
    const juce::String seventy = juce::String::repeatedString("a", 70);
    EXPECT_EQ(HearingProfileBrowserPanel::cleanServerTestName(seventy), juce::String::repeatedString("a", 64));
}

TEST_F(BrowserFixture, ServerRenameAndDelete)
{
    // The reply names a file that differs from the typed name on purpose. The row and the CSV must
    // take "Clinic Renamed" from the reply, while the request and the test list carry the cleaned
    // "Mon Tue test".
    server.on("PUT", "/api/v1/hearing-test/test/31/",
              HttpReply::json(200, R"({"profile_csv_filename":"Clinic Renamed [id=srv-cd34].csv"})"));
    auto& p = makePanel();
    // The row knows its test as cd34, but the request address needs the account's number 31. Only
    // the fetched test list links the two, so both of its entries must be in before the rename.
    ASSERT_TRUE(pumpUntil([&] { return p.getServerTests().size() == 2; }));
    settle();

    // Selected only after settle(), because the average list's arrival rebuilds the rows and would
    // drop the selection.
    click(0, rowOf("Clinic"));
    ASSERT_TRUE(p.renameButton.isEnabled());
    p.renameButton.triggerClick();
    pumpFor(10);
    answerInput(p, "Mon/Tue  test!");
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("PUT", "/api/v1/hearing-test/test/31/").size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return rowOf("Clinic Renamed") >= 0; }));
    const auto put = server.requestsTo("PUT", "/api/v1/hearing-test/test/31/")[0];
    EXPECT_EQ(juce::JSON::parse(juce::String(put.body))["name"].toString(), "Mon Tue test");
    EXPECT_TRUE(library().getChildFile("Server/synced/Clinic Renamed [id=srv-cd34].csv").existsAsFile());
    EXPECT_FALSE(library().getChildFile("Server/synced/Clinic [id=srv-cd34].csv").exists());
    EXPECT_EQ(p.getServerTests().at("cd34").name, "Mon Tue test");
    // Opening the panel made the first request, so a second one can only come from the reload
    // after the rename. Its answer rebuilds the rows again, hence the settle() before the next
    // click.
    EXPECT_TRUE(pumpUntil([&] { return server.requestsTo("GET", "/api/v1/average-profiles/").size() >= 2; }))
        << "the reload fetches them again";
    settle();

    // A refused delete: a notice, nothing changes.
    server.on("DELETE", "/api/v1/hearing-test/test/31/", HttpReply::json(500, "down"));
    click(0, rowOf("Clinic Renamed"));
    p.deleteButton.triggerClick();
    pumpFor(10);
    answerConfirm(p, true);
    ASSERT_TRUE(pumpUntil([&] { return p.getNoticeDialog() != nullptr; }));
    EXPECT_EQ(p.getNoticeDialog()->getParentComponent(), &p.dialogLayer);
    // The file and the drive entry must outlive a refusal, so nothing local may be removed before
    // the service has accepted the delete.
    EXPECT_TRUE(library().getChildFile("Server/synced/Clinic Renamed [id=srv-cd34].csv").existsAsFile());
    EXPECT_TRUE(storeHolds("srv-cd34"));

    // A delete the service accepts: the drive entry, the CSV and the snapshot entry go.
    server.on("DELETE", "/api/v1/hearing-test/test/31/", HttpReply::json(204, ""));
    // The failure notice is closed first, so that the notice found at the end of the test can only
    // be the one for success.
    p.getNoticeDialog()->getOkButton().triggerClick();
    pumpFor(20);
    EXPECT_EQ(p.getNoticeDialog(), nullptr);
    click(0, rowOf("Clinic Renamed"));
    p.deleteButton.triggerClick();
    pumpFor(10);
    answerConfirm(p, true);
    ASSERT_TRUE(pumpUntil([&] { return rowOf("Clinic Renamed") < 0; }));
    EXPECT_FALSE(library().getChildFile("Server/synced/Clinic Renamed [id=srv-cd34].csv").exists());
    EXPECT_FALSE(storeHolds("srv-cd34"));
    // The fixture's store file starts with srv-cd34 alone, so this entry was added during the run.
    // It shows that the delete takes out one entry instead of emptying the store.
    EXPECT_TRUE(storeHolds("srv-ab12")) << "other entries stay";
    EXPECT_EQ(p.getServerTests().count("cd34"), 0u);
    ASSERT_NE(p.getNoticeDialog(), nullptr) << "the success notice";
}

TEST_F(BrowserFixture, LocalRenameTouchesOnlyThisTest)
{
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    // Takes the file name the rename would choose first: "My test" gives My_test.json, which is
    // occupied, so the renamed test must go to My_test-1.json and leave this one untouched.
    drivetest::writeTest("My_test.json", R"({"name":"Someone else"})");

    // Picked in the second table, so the rename must work from that table's selection as well as
    // from the first one's.
    click(1, rowOf("Home Test"));
    p.renameButton.triggerClick();
    pumpFor(10);
    answerInput(p, "My test");

    const auto renamed = testsFile("My_test-1.json");
    ASSERT_TRUE(renamed.existsAsFile()) << "My_test.json exists already";
    const auto root = drivetest::readJson(renamed);
    // home.json held a name and a title but no testName. The rename has to write all three, or a
    // reader of one field would still find the old name or none.
    EXPECT_EQ(root["name"].toString(), "My test");
    EXPECT_EQ(root["testName"].toString(), "My test");
    EXPECT_EQ(root["title"].toString(), "My test");
    // The id must survive the rename, since it is what ties this file to the CSV marked
    // [id=anon-7].
    EXPECT_EQ(root["anon_profile_id"].toString(), "anon-7");
    EXPECT_FALSE(testsFile("home.json").exists()) << "the file read is replaced";
    EXPECT_EQ(drivetest::readJson(testsFile("a-other.json"))["name"].toString(), "Home Test")
        << "the other test of that name is left alone";
    EXPECT_EQ(drivetest::readJson(testsFile("My_test.json"))["name"].toString(), "Someone else");
    EXPECT_TRUE(library().getChildFile("User/My test [id=anon-7].csv").existsAsFile());
    EXPECT_GE(rowOf("My test"), 0);

    // A cancelled rename changes nothing.
    click(0, rowOf("Office"));
    p.renameButton.triggerClick();
    pumpFor(10);
    answerInput(p, "Ignored", false);
    EXPECT_TRUE(testsFile("office.json").existsAsFile());
    EXPECT_EQ(p.getInputDialog(), nullptr);
}

TEST_F(BrowserFixture, LocalDeleteRemovesThisTestOnly)
{
    setCloudMode(false);
    auto& p = makePanel();
    settle();
    click(0, rowOf("Home Test"));
    p.deleteButton.triggerClick();
    pumpFor(10);
    ASSERT_NE(p.getConfirmDialog(), nullptr);
    answerConfirm(p, false);
    EXPECT_TRUE(testsFile("home.json").exists()) << "cancelled";

    click(0, rowOf("Home Test"));
    p.deleteButton.triggerClick();
    pumpFor(10);
    answerConfirm(p, true);
    EXPECT_FALSE(testsFile("home.json").exists());
    EXPECT_TRUE(testsFile("a-other.json").exists()) << "same name, another anonymous id";
    EXPECT_FALSE(library().getChildFile("User/Home Test [id=anon-7].csv").exists());
    EXPECT_LT(rowOf("Home Test"), 0);
    ASSERT_NE(p.getNoticeDialog(), nullptr);

    // Without an id on the row the test of that name goes.
    drivetest::writeTest("plain.json", R"({"name":"NoMarker"})");
    // This row's CSV has no id marker and plain.json has no anonymous id, so the name is the only
    // link between them.
    click(0, rowOf("NoMarker"));
    p.deleteButton.triggerClick();
    pumpFor(10);
    answerConfirm(p, true);
    EXPECT_FALSE(testsFile("plain.json").exists());
}

TEST_F(BrowserFixture, TheDeleteBoxDeletesATestOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The browser in a window on the desktop, answered with the window's keys.
    setCloudMode(false);
    auto& p = makePanel();
    juce::Component desk;
    desk.setSize(p.getWidth(), p.getHeight());
    desk.addAndMakeVisible(p);
    // A component counts as showing only inside a native window. Without this the wait for the box
    // below would run to its timeout and the keys would have no window to go to.
    desk.addToDesktop(0);
    desk.setVisible(true);
    settle();
    const auto csv = library().getChildFile("User/Home Test [id=anon-7].csv");
    tessaly::test::checkOnlyAMoveToTheConfirmDestroys(
        desk,
        [&]() -> juce::Component* {
            // Selects the row afresh on each call, so that opening the box does not depend on a
            // selection left by an earlier round.
            click(0, rowOf("Home Test"));
            p.deleteButton.triggerClick();
            pumpUntil([&] { return p.getConfirmDialog() != nullptr && p.getConfirmDialog()->isShowing(); }, 1000);
            return p.getConfirmDialog();
        },
        [&] { return testsFile("home.json").existsAsFile() && csv.existsAsFile(); },
        LocaleManager::getInstance().getString("profile_browser_cancel"));
    EXPECT_TRUE(testsFile("a-other.json").exists()) << "same name, another anonymous id";
    // The fixture owns the panel, which outlives this local window, so it is taken out before the
    // window goes.
    desk.removeChildComponent(&p);
    desk.removeFromDesktop();
}
