// The playlist detail: texts without a playlist, the quick buttons, no negative sizes, Reorder and
// Done, the working playlist asking for a name before an edit (and keeping its tracks), sorting
// keeping the selected track, a taken name, a row dropped under itself, renames and deletes acting
// only on the playlist their prompt opened for, and the files each operation writes (created,
// deleted, rewritten, and whether the player state is saved).

#include "player/mobile/MobilePlaylistDetailView.h"
#include "tests/player/mobile/MobileViewFixture.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include "player/mobile/MobilePlaylistView.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/OpaqueTextEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// The view sits in a 390 by 700 parent and works on the fixture's controller and playlist manager.
// A test drives the view, answers its prompts through the helpers below, then compares two things:
// the session the controller holds and the JSON files in the playlist folder. An edit that reaches
// just one of them fails.
class PlaylistDetailTest : public MobileViewFixture<MobilePlaylistDetailView>
{
protected:
    // Does not own the view: a juce::Component only detaches its children when it is destroyed,
    // and a child leaves its parent when it goes, so either may be destroyed first.
    juce::Component parent;

    std::unique_ptr<MobilePlaylistDetailView> makeView(AudioPlayerProcessor& player) override
    {
        return std::make_unique<MobilePlaylistDetailView>(player, *controller, playlists);
    }

    void SetUp() override
    {
        // Has to come first, as the lines below dereference the view and nothing in this class
        // creates it.
        MobileViewFixture::SetUp();
        parent.setSize(390, 700);
        parent.addAndMakeVisible(*view);
        view->setBounds(0, 0, 390, 700);
    }

    /** Answers the open name prompt. */
    void answerName(const juce::String& name, bool ok = true)
    {
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        auto* dialog = view->getInputDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->getTextEditor().setText(name);
        (ok ? dialog->getConfirmButton() : dialog->getCancelButton()).triggerClick();
        // triggerClick() posts the click instead of running it, so the dialog is still open when
        // the call returns. The messages are pumped until the view has let go of it, and a little
        // longer for work posted by the answer.
        ASSERT_TRUE(pumpUntil([this] { return view->getInputDialog() == nullptr; }));
        pumpFor(5);
    }

    // Answers the open yes/no question. As with the name prompt, the click is posted, so this
    // returns only after the view has dropped the dialog; a prompt that follows from a "yes" can
    // then be answered by the next call.
    void answerConfirm(bool yes)
    {
        auto* dialog = view->getConfirmDialog();
        ASSERT_NE(dialog, nullptr);
        (yes ? dialog->getConfirmButton() : dialog->getCancelButton()).triggerClick();
        ASSERT_TRUE(pumpUntil([this] { return view->getConfirmDialog() == nullptr; }));
        pumpFor(5);
    }

    /** A saved playlist holding the tracks, loaded. */
    juce::String loadSaved(const juce::String& name, const std::vector<PlayerController::Track>& list, int selection)
    {
        // The playlist is written to disk first and the session is then set with the id and file
        // the manager returned, so later edits in the view act on that file. The selection is a
        // zero-based index into the list.
        const auto created = playlists.createPlaylistWithTracks(name, MobilePlaylistDetailView::itemsOf(list));
        EXPECT_TRUE(created.has_value());
        const auto id = created->id;
        const auto file = created->file;
        controller->setLoadedPlaylistSession(id, name, file, list, selection);
        pumpFor(5);
        return id;
    }

    // Titles in file order, read from disk and not from the controller, so they show what was
    // really written. Without a "tracks" array the size is 0 and the result is empty, the same as
    // for a playlist with no tracks.
    std::vector<std::string> storedTitles(const juce::File& file) const
    {
        std::vector<std::string> out;
        const auto stored = PlayerJsonFile::read(file)["tracks"];
        for (int i = 0; i < stored.size(); ++i)
            out.push_back(stored[i]["title"].toString().toStdString());
        return out;
    }

    // The session's titles in memory, joined by commas as in "A,B,C"; storedTitles() is the
    // counterpart on disk.
    std::string loadedTitles() const { return titles(controller->getLoadedPlaylistTracks()); }
};
} // namespace

TEST_F(PlaylistDetailTest, TextsWithoutAPlaylistAndTheQuickButtons)
{
    EXPECT_EQ(view->getTitleLabel().getText(), "PLAYLISTS");
    EXPECT_EQ(view->getSubtitleLabel().getText(), "Choose a saved playlist or add songs to start one.");
    EXPECT_EQ(view->getEmptyStateLabel().getText(), view->getSubtitleLabel().getText());
    EXPECT_EQ(view->getArtworkCountLabel().getText(), "EMPTY");
    EXPECT_TRUE(view->getEmptyStateLabel().isVisible());

    // Three saved playlists: slots 0 to 2 newest first, the rest "Empty" and disabled.
    for (const auto* name : {"Old", "Middle", "New"})
    {
        // Goes to the manager directly, not through the view. The pause after it gives each
        // playlist a time of its own, without which "newest first" would have no definite order.
        playlists.createPlaylist(name);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Makes the view pick up the playlists that were added through the manager before the slots
    // are checked.
    view->refreshFromPlayerState();
    const char* expected[] = {"New", "Middle", "Old", "Empty", "Empty", "Empty"};
    for (int i = 0; i < MobilePlaylistDetailView::quickSlots; ++i)
    {
        EXPECT_EQ(view->getQuickButton(i).getButtonText(), expected[i]) << i;
        EXPECT_EQ(view->getQuickButton(i).isEnabled(), i < 3) << i;
        // The tooltip follows the same split: slots 0 to 2 have one, slots 3 to 5 have none.
        EXPECT_EQ(view->getQuickButton(i).getTooltip().isEmpty(), i >= 3) << i;
    }

    // One track: singular subtitle, the artwork count keeps its one plural word; no artist
    // shows the file name.
    loadSaved("One", {PlayerController::Track(song("solo.mp3"), "Solo", {})}, 0);
    EXPECT_EQ(view->getSubtitleLabel().getText(), "1 track");
    EXPECT_EQ(view->getArtworkCountLabel().getText(), "1 TRACK"); // the count takes the plural rule
    EXPECT_EQ(view->getRowTexts()[0].second, "solo.mp3");
    EXPECT_FALSE(view->getEmptyStateLabel().isVisible());
}

TEST_F(PlaylistDetailTest, NoNegativeSizesReorderAndDone)
{
    view->setBounds(0, 0, 20, 20);
    // A std::function and not auto, because the lambda calls itself by name. It captures the
    // variable by reference, which works as the first call comes after the initialisation is
    // complete. The walk covers every descendant, hidden ones included.
    std::function<void(juce::Component&)> check = [&check](juce::Component& c) {
        EXPECT_GE(c.getWidth(), 0) << c.getName();
        EXPECT_GE(c.getHeight(), 0) << c.getName();
        for (auto* child : c.getChildren())
            check(*child);
    };
    check(*view);
    view->setBrowserVisible(true);
    EXPECT_FALSE(view->isBrowserVisible()) << "the browser stays closed";

    view->setBounds(0, 0, 390, 700);
    EXPECT_EQ(view->getReorderButton().getButtonText(), "Reorder");
    view->getReorderButton().triggerClick();
    // The click is posted, so the button's text and the table's drag state change only once
    // messages are pumped.
    pumpFor(5);
    EXPECT_EQ(view->getReorderButton().getButtonText(), "Done");
    EXPECT_TRUE(view->getTrackTable().isDragEnabled());
    view->getReorderButton().triggerClick();
    pumpFor(5);
    EXPECT_EQ(view->getReorderButton().getButtonText(), "Reorder");
    EXPECT_FALSE(view->getTrackTable().isDragEnabled());
}

TEST_F(PlaylistDetailTest, EditingAWorkingPlaylistAsksForANameAndKeepsItsTracks)
{
    // A working playlist (no file) of three tracks; removing the selected song asks for a name.
    controller->setLoadedPlaylistSession({}, {}, juce::File(), tracks({"A", "B", "C"}), 1);
    pumpFor(5);
    // Two prompts follow each other here: first the confirmation of the removal, then the name
    // prompt, because the session has no file to write to. The removal happens only after both are
    // answered.
    view->deleteSelectedSong();
    answerConfirm(true);
    answerName("Ignored", false); // cancelled: nothing changes, nothing written
    EXPECT_EQ(loadedTitles(), "A,B,C");
    EXPECT_EQ(playlists.getNumPlaylists(), 0);

    view->deleteSelectedSong();
    answerConfirm(true);
    answerName("  Road Trip ");
    // An ASSERT, since the next line dereferences the copy of playlist 0. The name is stored
    // without the spaces typed around it: "  Road Trip " becomes "Road Trip".
    ASSERT_EQ(playlists.getNumPlaylists(), 1);
    const auto info = *playlists.getPlaylistCopy(0);
    EXPECT_EQ(info.name, "Road Trip");
    EXPECT_EQ(controller->getLoadedPlaylistId(), info.id);
    // The selected index was 1, so "B" is the one removed, both in the session and in the new
    // file.
    EXPECT_EQ(loadedTitles(), "A,C");
    EXPECT_EQ(storedTitles(info.file), (std::vector<std::string>{"A", "C"}));

    // Adding songs to a working playlist: the new playlist starts with the working tracks.
    controller->setLoadedPlaylistSession({}, {}, juce::File(), tracks({"W1", "W2"}), 0);
    pumpFor(5);
    std::function<void(const juce::Array<juce::File>&)> chooserAnswer;
    // Replaces the file chooser: the view's callback is kept and no window opens, so the test
    // decides when the files arrive and which ones. It refers to a local of this test, so the
    // launcher may be used only while the test runs.
    view->fileChooserLauncher = [&chooserAnswer](auto answer) { chooserAnswer = std::move(answer); };
    view->addFilesToLoadedPlaylist();
    answerName("Mix");
    // The chooser is reached only after the name has been accepted, so a missing callback means
    // that the add stopped at the prompt.
    ASSERT_TRUE(chooserAnswer != nullptr);
    // Four entries but one new track: W1.mp3 is already in the playlist, N.mp3 is given twice and
    // the last is a folder. Two tracks plus one make the three waited for below.
    chooserAnswer({song("W1.mp3"), song("N.mp3"), song("N.mp3"), music});
    ASSERT_TRUE(pumpUntil([this] { return controller->getLoadedPlaylistTracks().size() == 3; }));
    EXPECT_EQ(loadedTitles(), "W1,W2,N") << "duplicates and folders are left out";
    EXPECT_EQ(storedTitles(controller->getLoadedPlaylistFile()), (std::vector<std::string>{"W1", "W2", "N"}));
}

TEST_F(PlaylistDetailTest, SortKeepsTheSelectedTrackAndRowsKeepTheirOwnTexts)
{
    const std::vector<PlayerController::Track> list = {PlayerController::Track(song("c.mp3"), "charlie", "Band C"),
                                                       PlayerController::Track(song("a.mp3"), "Alpha", "Band A"),
                                                       PlayerController::Track(song("b.mp3"), "bravo", {})};
    // Index 2 selects "bravo", which moves in the sort; a selection kept by index and not by track
    // would end on another song.
    loadSaved("Sorted", list, 2);
    view->sortTracks(true);
    EXPECT_EQ(loadedTitles(), "Alpha,bravo,charlie");
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 1) << "bravo stays selected";
    const auto stored = PlayerJsonFile::read(controller->getLoadedPlaylistFile())["tracks"];
    // Artists are read from the file as well, so a sort that moved titles without their artists
    // would show here.
    EXPECT_EQ(stored[0]["artist"].toString(), "Band A");
    EXPECT_EQ(stored[1]["artist"].toString(), "") << "no stand-in artist is written";
    view->sortTracks(false);
    EXPECT_EQ(loadedTitles(), "charlie,bravo,Alpha");
    // bravo is the middle of the three titles, so its index is 1 in either direction.
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 1);

    // A row dropped just under itself keeps the order but still rewrites the file.
    const auto file = controller->getLoadedPlaylistFile();
    // Changes a title on disk only. If the move below skipped its write because the order is
    // unchanged, "stale" would still be in the file.
    file.replaceWithText(file.loadFileAsString().replace("charlie", "stale"));
    // The second argument is a gap between rows, counted before the row is taken out. Gap 1 lies
    // directly under row 0, so the row lands where it was; gap 3 in the next move lies after the
    // last of three rows and sends "charlie" to the end.
    view->moveRow(0, 1);
    EXPECT_EQ(loadedTitles(), "charlie,bravo,Alpha");
    EXPECT_EQ(storedTitles(file), (std::vector<std::string>{"charlie", "bravo", "Alpha"}));
    view->moveRow(0, 3);
    EXPECT_EQ(loadedTitles(), "bravo,Alpha,charlie");
    // With "charlie" gone from the top, bravo moves up from index 1 to 0.
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 0) << "the selection follows bravo";
}

TEST_F(PlaylistDetailTest, RenameAndDeleteActOnlyOnThePlaylistTheirPromptOpenedFor)
{
    playlists.createPlaylist("Taken");
    // The ids are kept because they stay the same through a rename, while the name and file
    // change.
    const auto first = loadSaved("First", tracks({"A"}), 0);

    // A taken name gets " 2"; the loaded playlist takes the stored name and file.
    view->renameLoadedPlaylist();
    answerName("Taken");
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Taken 2");
    // The file is named after the stored name, not after the one typed, so the session must follow
    // both.
    EXPECT_EQ(controller->getLoadedPlaylistFile().getFileName(), "Taken 2.json");
    EXPECT_TRUE(controller->getLoadedPlaylistFile().existsAsFile());

    // The prompt stays open while another playlist is loaded: the new one keeps its name.
    view->renameLoadedPlaylist();
    // Loaded while the prompt for the first playlist is still open; the answer below must be
    // matched to the playlist the prompt was opened for, not to whatever is loaded when it
    // arrives.
    const auto second = loadSaved("Second", tracks({"B", "C"}), 0);
    answerName("Renamed");
    EXPECT_EQ(controller->getLoadedPlaylistId(), second);
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Second");
    EXPECT_EQ(loadedTitles(), "B,C");

    // Delete confirmed after another playlist was loaded: the one it opened for goes, the
    // loaded one stays.
    controller->setLoadedPlaylistSession(first, "Taken 2", playlists.getPlaylistFile("Taken 2"), tracks({"A"}), 0);
    pumpFor(5);
    view->deleteLoadedPlaylist();
    // The session is switched between the question and its answer. A delete that looked up the
    // loaded playlist only on the answer would remove this file in place of the first playlist's.
    const auto secondFile = playlists.getPlaylistFile("Second");
    controller->setLoadedPlaylistSession(second, "Second", secondFile, tracks({"B", "C"}), 0);
    pumpFor(5);
    answerConfirm(true);
    EXPECT_EQ(controller->getLoadedPlaylistId(), second);
    EXPECT_TRUE(secondFile.existsAsFile());
    EXPECT_FALSE(playlists.getPlaylistFile("Taken 2").existsAsFile());

    // Deleting the loaded playlist clears the session and removes its file.
    view->deleteLoadedPlaylist();
    answerConfirm(true);
    EXPECT_TRUE(controller->getLoadedPlaylistId().isEmpty());
    EXPECT_FALSE(secondFile.existsAsFile());
}

TEST_F(PlaylistDetailTest, OpeningAFileFromTheBrowserSavesTheOldPlaylistFirst)
{
    const auto firstId = loadSaved("First", {PlayerController::Track(song("x.mp3"), "X title", "X artist")}, 0);
    const auto firstFile = controller->getLoadedPlaylistFile();
    // Saved but not loaded, so "First" remains the session that the next lines edit.
    playlists.createPlaylistWithTracks("Other", MobilePlaylistDetailView::itemsOf(tracks({"O1", "O2"})));
    // Adds the second track in memory only: the file of "First" was written with one. Opening
    // "Other" has to write both before the session is replaced, otherwise "Y title" would be lost.
    controller->setLoadedPlaylistTracks({PlayerController::Track(song("x.mp3"), "X title", "X artist"),
                                         PlayerController::Track(song("y.mp3"), "Y title", "Y artist")});
    view->loadPlaylistFromFile(playlists.getPlaylistFile("Other"));
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Other");
    EXPECT_EQ(loadedTitles(), "O1,O2");
    EXPECT_EQ(storedTitles(firstFile), (std::vector<std::string>{"X title", "Y title"}));
    juce::ignoreUnused(firstId);

    // A file the manager does not know: an empty session named after it.
    const auto stray = playlists.getPlaylistsDirectory().getChildFile("Stray.txt");
    stray.replaceWithText("{}");
    view->loadPlaylistFromFile(stray);
    // The content "{}" gives no id and no tracks. The session name is the file name without its
    // extension.
    EXPECT_TRUE(controller->getLoadedPlaylistId().isEmpty());
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Stray");
    EXPECT_TRUE(controller->getLoadedPlaylistTracks().empty());
}

TEST_F(PlaylistDetailTest, EditsOnTheMessageThreadBesideBackgroundScansAndAddsKeepEveryTrack)
{
    const auto id = loadSaved("Busy", tracks({"M1", "M2"}), 0);
    const auto file = controller->getLoadedPlaylistFile();
    auto& browser = view->getPlaylistBrowser();
    // Adds through the manager on a second thread while the loop below rewrites the same
    // playlist's file from the message thread. The lambda holds its own copy of the id.
    std::thread adder([this, id] {
        for (int i = 0; i < 10; ++i)
            playlists.addTracksToPlaylist(id, {PlaylistItem::stored(song("bg" + juce::String(i) + ".mp3"), {}, {})});
    });
    for (int round = 0; round < 10; ++round)
    {
        browser.scanForPlaylists();
        // Even rounds sort upwards and odd ones downwards, so the order keeps changing from round
        // to round while the adds and scans are under way.
        view->sortTracks(round % 2 == 0);
        pumpFor(2);
    }
    // Must come before the file is read, so that no add is still writing. A std::thread destroyed
    // while joinable would also end the program.
    adder.join();
    // Gives scan results that are still on their way time to be delivered.
    pumpFor(100);
    // Each write replaced the file whole: it parses and holds the tracks of the edits; the scans
    // left one playlist listed. (A build with ThreadSanitizer runs the same steps for races.)
    const auto stored = PlayerJsonFile::read(file)["tracks"];
    // An ASSERT, because the titles below can only be gathered from an array.
    ASSERT_TRUE(stored.isArray());
    std::vector<std::string> titlesStored;
    for (int i = 0; i < stored.size(); ++i)
        titlesStored.push_back(stored[i]["title"].toString().toStdString());
    EXPECT_NE(std::find(titlesStored.begin(), titlesStored.end(), "M1"), titlesStored.end());
    EXPECT_NE(std::find(titlesStored.begin(), titlesStored.end(), "M2"), titlesStored.end());
    // Reads the folder again, so the count is of the files really there: every add went to the
    // same playlist id and none may have made a second file.
    playlists.loadPlaylistList();
    EXPECT_EQ(playlists.getNumPlaylists(), 1);
}

namespace
{
/** What each operation may write: the playlist folder's files and the player's state file, each
    dated back before the operation so that a rewrite shows as a new modification time. */
struct DetailWrites
{
    // Bare file names with their extension, such as "Alpha.json". A rename shows as one name
    // created and one deleted, not as rewritten. As sets, they compare equal whatever order the
    // folder is listed in.
    std::set<std::string> created, deleted, rewritten;
    bool stateSaved = false;

    // All four parts must match, so a file written beyond the expected ones fails a case just as a
    // missing write does.
    bool operator==(const DetailWrites& other) const
    {
        return created == other.created && deleted == other.deleted && rewritten == other.rewritten
               && stateSaved == other.stateSaved;
    }
};

// Readable form for a failed case, for example "created {Beta 2.json} deleted {} rewritten {}
// state saved".
std::string detailWritesText(const DetailWrites& w)
{
    const auto list = [](const std::set<std::string>& names) {
        std::string text;
        for (const auto& n : names)
            text += (text.empty() ? "" : ",") + n;
        return "{" + text + "}";
    };
    return "created " + list(w.created) + " deleted " + list(w.deleted) + " rewritten " + list(w.rewritten)
           + (w.stateSaved ? " state saved" : " state untouched");
}

// juce::Time counts months from 0, so this is 1 January 2020 at noon. It is a whole second,
// leaving no fraction for a file system to round off, and far enough back that a write made during
// the test gets another time.
const juce::Time kDetailWritesBefore(2020, 0, 1, 12, 0);

// Sets the old time on the folder's own files (subfolders are not searched) and on the state file,
// and returns the playlist files by name. Call it only once pending saves are done, since a late
// one would count as a write of the operation that follows.
std::map<std::string, juce::Time> detailDateBack(const juce::File& folder, const juce::File& state)
{
    std::map<std::string, juce::Time> files;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
    {
        f.setLastModificationTime(kDetailWritesBefore);
        // Read back from the file and not taken from the constant, so that the later comparison
        // uses the time as the file system keeps it.
        files[f.getFileName().toStdString()] = f.getLastModificationTime();
    }
    state.setLastModificationTime(kDetailWritesBefore);
    return files;
}

// Compares the folder with the map from detailDateBack(): a name not in the map was created, a
// known name with another time was rewritten, and a name in the map that is no longer there was
// deleted. A file deleted and made again under the same name counts as rewritten.
DetailWrites detailWritesSince(const std::map<std::string, juce::Time>& before, const juce::File& folder,
                               const juce::File& state)
{
    DetailWrites w;
    std::set<std::string> now;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
    {
        const auto name = f.getFileName().toStdString();
        now.insert(name);
        const auto was = before.find(name);
        if (was == before.end())
            w.created.insert(name);
        else if (f.getLastModificationTime() != was->second)
            w.rewritten.insert(name);
    }
    for (const auto& [name, time] : before)
        if (now.count(name) == 0)
            w.deleted.insert(name);
    // The state file is not part of the map, so its time is compared with the constant it was
    // given.
    w.stateSaved = state.getLastModificationTime() != kDetailWritesBefore;
    return w;
}
} // namespace

TEST_F(PlaylistDetailTest, EachOperationWritesExactlyItsFiles)
{
    // Alpha (A, B, C, B selected) is loaded, Beta (X, Y) is saved beside it. Each case names the
    // files it creates, deletes and rewrites, whether the player state is saved, and what the
    // written playlist file (when one is named) and the saved state hold afterwards.
    struct WriteCase
    {
        // Shown through SCOPED_TRACE, so a failure inside the loop names its case.
        const char* what;
        std::function<void()> prepare; // before the files are dated back; may be empty
        std::function<void()> act;
        // Given as created, deleted, rewritten, state saved. For example {{}, {"Beta.json"}, {},
        // false} removes a playlist that is not loaded and leaves the state alone, while removing
        // the loaded "Alpha" has true at the end because the session is cleared as well.
        DetailWrites writes;
        // With null, the titles in the next field are not looked at.
        const char* checkedFile; // a playlist file whose stored titles are checked, or null
        std::vector<std::string> storedTitles;
        const char* loadedName; // in the saved state ("" once cleared)
        const char* loadedTitles;
    };
    // Shared by all the cases and set to null before each, so a callback left by one case cannot
    // be taken for the answer of the next.
    std::function<void(const juce::Array<juce::File>&)> chooserAnswer;
    view->fileChooserLauncher = [&chooserAnswer](auto answer) { chooserAnswer = std::move(answer); };
    // Called inside the actions, so the path is looked up when the case runs, after the folder has
    // been filled again, and not while the table is built.
    const auto fileOf = [this](const char* name) { return playlists.getPlaylistFile(name); };

    // clang-format off
    const std::vector<WriteCase> cases = {
        {"create from the browser", {}, [&] { view->requestCreatePlaylist(); answerName("Gamma"); },
         {{"Gamma.json"}, {}, {}, true}, "Gamma.json", {}, "Gamma", ""},
        {"a working playlist given a taken name",
         [&] { controller->setLoadedPlaylistSession({}, {}, juce::File(), tracks({"W1", "W2"}), 0); },
         [&] {
             view->ensureSavedPlaylistLoaded(nullptr);
             // "Beta" is saved in the folder of each case, so the new playlist becomes "Beta 2"
             // and Beta.json is not touched.
             answerName("Beta");
         },
         {{"Beta 2.json"}, {}, {}, true}, "Beta 2.json", {"W1", "W2"}, "Beta 2", "W1,W2"},
        {"open another playlist", {}, [&] { view->loadPlaylistFromFile(fileOf("Beta")); },
         {{}, {}, {"Alpha.json"}, true}, "Alpha.json", {"A", "B", "C"}, "Beta", "X,Y"},
        {"open another playlist from an empty one", [&] { controller->setLoadedPlaylistTracks({}); },
         [&] { view->loadPlaylistFromFile(fileOf("Beta")); },
         {{}, {}, {}, true}, nullptr, {}, "Beta", "X,Y"},
        {"rename a saved playlist", {}, [&] { view->renameSavedPlaylist(fileOf("Beta")); answerName("Delta"); },
         {{"Delta.json"}, {"Beta.json"}, {}, false}, "Delta.json", {"X", "Y"}, "Alpha", "A,B,C"},
        {"rename the loaded playlist from the browser", {},
         [&] { view->renameSavedPlaylist(fileOf("Alpha")); answerName("Delta"); },
         {{"Delta.json"}, {"Alpha.json"}, {}, true}, "Delta.json", {"A", "B", "C"}, "Delta", "A,B,C"},
        {"rename the loaded playlist to a taken name", {}, [&] { view->renameLoadedPlaylist(); answerName("Beta"); },
         {{"Beta 2.json"}, {"Alpha.json"}, {}, true}, "Beta 2.json", {"A", "B", "C"}, "Beta 2", "A,B,C"},
        {"delete a saved playlist", {}, [&] { view->deleteSavedPlaylist(fileOf("Beta")); answerConfirm(true); },
         {{}, {"Beta.json"}, {}, false}, nullptr, {}, "Alpha", "A,B,C"},
        {"delete the loaded playlist from the browser", {},
         [&] { view->deleteSavedPlaylist(fileOf("Alpha")); answerConfirm(true); },
         {{}, {"Alpha.json"}, {}, true}, nullptr, {}, "", ""},
        {"delete the loaded playlist", {}, [&] { view->deleteLoadedPlaylist(); answerConfirm(true); },
         {{}, {"Alpha.json"}, {}, true}, nullptr, {}, "", ""},
        {"delete cancelled", {}, [&] { view->deleteLoadedPlaylist(); answerConfirm(false); },
         {{}, {}, {}, false}, nullptr, {}, "Alpha", "A,B,C"},
        {"delete the selected song", {}, [&] { view->deleteSelectedSong(); answerConfirm(true); },
         {{}, {}, {"Alpha.json"}, true}, "Alpha.json", {"A", "C"}, "Alpha", "A,C"},
        {"sort", {}, [&] { view->sortTracks(false); },
         {{}, {}, {"Alpha.json"}, true}, "Alpha.json", {"C", "B", "A"}, "Alpha", "C,B,A"},
        {"add files", {},
         [&] {
             view->addFilesToLoadedPlaylist();
             // A failure here leaves only this lambda; the checks after the action still run and
             // report the case.
             ASSERT_TRUE(chooserAnswer != nullptr);
             chooserAnswer({song("N.mp3")});
             // Alpha's three tracks plus the new one. The wait allows for an add that ends after
             // the callback has returned.
             ASSERT_TRUE(pumpUntil([this] { return controller->getLoadedPlaylistTracks().size() == 4; }));
         },
         {{}, {}, {"Alpha.json"}, true}, "Alpha.json", {"A", "B", "C", "N"}, "Alpha", "A,B,C,N"},
        {"drag a row", {}, [&] { view->moveRow(0, 3); },
         {{}, {}, {"Alpha.json"}, true}, "Alpha.json", {"B", "C", "A"}, "Alpha", "B,C,A"},
        {"select a row", {}, [&] { view->getTrackTable().onRowClicked(2); },
         {{}, {}, {}, true}, nullptr, {}, "Alpha", "A,B,C"},
        {"shuffle", {}, [&] { view->requestShuffle(); }, {{}, {}, {}, true}, nullptr, {}, "Alpha", "A,B,C"},
        {"play", {}, [&] { view->requestPlay(); }, {{}, {}, {}, true}, nullptr, {}, "Alpha", "A,B,C"},
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh folder and session for each case.
        controller->clearLoadedPlaylistSession();
        playlists.getPlaylistsDirectory().deleteRecursively();
        playlists.getPlaylistsDirectory().createDirectory();
        // The folder was emptied without the manager, so its list is loaded again to drop the
        // playlists of the previous case.
        playlists.loadPlaylistList();
        // Beta is only saved; Alpha is made after it and becomes the session.
        playlists.createPlaylistWithTracks("Beta", MobilePlaylistDetailView::itemsOf(tracks({"X", "Y"})));
        loadSaved("Alpha", tracks({"A", "B", "C"}), 1);
        // The controller lives on from case to case, so a mode changed by the "shuffle" case is
        // put back before "play" starts.
        controller->setShuffleMode(PlayerController::ShuffleMode::off);
        // Puts the starting session in the state file. A case that saves no state, such as "delete
        // cancelled", is still expected to find Alpha with "A,B,C" there.
        controller->saveState();
        chooserAnswer = nullptr;
        pumpFor(5);

        // An empty std::function tests false; calling one would throw.
        if (c.prepare)
            c.prepare();
        pumpFor(5);
        controller->flushSave(); // the player saves on a thread of its own: all of it before the act

        // Taken after the preparation has been saved, so only what the action writes gets a newer
        // time.
        const auto before = detailDateBack(playlists.getPlaylistsDirectory(), stateFile());
        c.act();
        // Pumping comes before the flush: work the action has posted runs first and asks for its
        // saves, and the flush then waits for them.
        pumpFor(20);
        controller->flushSave();
        const auto writes = detailWritesSince(before, playlists.getPlaylistsDirectory(), stateFile());
        EXPECT_TRUE(writes == c.writes) << "wrote " << detailWritesText(writes) << ", expected "
                                        << detailWritesText(c.writes);
        if (c.checkedFile != nullptr)
        {
            EXPECT_EQ(storedTitles(playlists.getPlaylistsDirectory().getChildFile(c.checkedFile)), c.storedTitles);
        }
        // Read from the saved state, not from the controller. Once the session is cleared, a
        // missing name reads as "" and missing tracks have size 0, which matches the two empty
        // strings of the delete cases.
        const auto session = stateJson()["loadedPlaylist"];
        EXPECT_EQ(session["name"].toString(), c.loadedName);
        std::string savedTitles;
        for (int i = 0; i < session["tracks"].size(); ++i)
            savedTitles += (i == 0 ? "" : ",") + session["tracks"][i]["title"].toString().toStdString();
        EXPECT_EQ(savedTitles, c.loadedTitles);
    }
}

TEST_F(PlaylistDetailTest, APlaylistOrItsSongGoesOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The view in a window on the desktop, each question answered with the window's keys.
    const auto id = loadSaved("Alpha", tracks({"A", "B", "C"}), 1);
    const auto file = playlists.getPlaylistFile("Alpha");
    // Keyboard focus needs a real window, and a component gets one only by being on the desktop
    // and visible.
    parent.addToDesktop(0);
    parent.setVisible(true);
    // Looked up by its key, so the label matches the button in whichever language is active.
    const auto cancel = LocaleManager::getInstance().getString("playlist_dialog_btn_cancel");
    {
        SCOPED_TRACE("the selected song");
        // The first lambda opens the question and returns its dialog, the second tells whether the
        // song is still there. The check after the call expects "B" to be gone, so the helper ends
        // with the removal confirmed.
        checkOnlyAMoveToTheConfirmDestroys(
            parent,
            [&]() -> juce::Component* {
                // Set each time the question is opened, so that it always concerns "B".
                controller->setLoadedPlaylistSelectionIndex(1);
                view->deleteSelectedSong();
                return view->getConfirmDialog();
            },
            [&] {
                return storedTitles(file) == std::vector<std::string>{"A", "B", "C"};
            },
            cancel);
        EXPECT_EQ(storedTitles(file), (std::vector<std::string>{"A", "C"}));
    }
    {
        SCOPED_TRACE("the playlist");
        // Comes after the song check because it ends with the file gone, and that check reads the
        // file.
        checkOnlyAMoveToTheConfirmDestroys(
            parent,
            [&]() -> juce::Component* {
                view->deleteLoadedPlaylist();
                return view->getConfirmDialog();
            },
            [&] { return file.existsAsFile(); }, cancel);
        EXPECT_NE(controller->getLoadedPlaylistId(), id);
    }
    parent.removeFromDesktop();
}
