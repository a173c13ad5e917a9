// The sweep at start: what cut-short writes left beside the stores of the product and shared
// trees goes, however fresh, unless a writer still holds it (a write of another process under
// way), the token folder keeps no temporary at all, and the installer's abandoned partial files and
// the stimulus downloads' abandoned staging folders go. Nothing else goes, whatever its name, and
// the walk follows no link: loops, a linked music library and a linked folder of another program's
// are neither entered nor touched.

#include "app/LeftoverSweep.h"
#include "common/AtomicTextFile.h"
#include "common/FileTimes.h"
#include "common/PathConstants.h"
#include "net/SessionKeychain.h"
#include "tests/common/TempHome.h"
#include "tests/support/ProcessIo.h"

#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
/** The name the writer gives a temporary of the file (its form, with its mark). */
juce::File own(const juce::File& target)
{
    return AtomicTextFile::temporaryNameFor(target);
}
TEST(LeftoverSweep, EveryStoreIsSweptNotOnlyThePresetFolders)
{
    tessaly::test::TempHome home;
    home.set("XDG_DATA_HOME", home.home.getChildFile(".local/share").getFullPathName().toStdString());
    const auto product = PathConstants::getProductDirectory();
    const auto shared = PathConstants::getSharedDirectory();
    const auto old = juce::Time::currentTimeMillis() - 60 * 60 * 1000;
    const auto put = [](const juce::File& file, juce::int64 modifiedMs) {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText("{\"access_token\": \"secret\"}"));
        if (modifiedMs > 0)
        {
            EXPECT_TRUE(FileTimes::setModificationTimeMs(file, modifiedMs));
        }
        return file;
    };

    const juce::File leftovers[] = {
        put(own(product.getChildFile("state/player_queue.json")), old),
        put(own(product.getChildFile("playlists/Road.json")), old),
        put(own(product.getChildFile("data/client_device_id.json")), old),
        // Killed a moment ago, during a test, a preset save and a device save.
        put(own(product.getChildFile("data/tests/anonymous-test-1.json")), 0),
        put(own(shared.getChildFile("preset/OnyrOne/Warm [id=5].xml")), 0),
        put(own(product.getChildFile("state/audio_device_state.xml")), 0),
        put(own(shared.getChildFile("inbox/cache-x.json")), old),
        put(own(shared.getChildFile("state/migrations.json")), old),
        put(own(shared.getChildFile("preset/OnyrOne/a.xml")), old),
        put(own(SessionKeychain::FileStore::defaultFile()), 0),
        put(home.home.getChildFile("Downloads/.tessaly-installer-0123456789abcdef.part"), 0),
    };
    // A write under way in another process holds its temporary's lock.
    const auto underWay = put(own(product.getChildFile("state/color_theme.json")), 0);
    const int writer = ::open(underWay.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    const juce::File kept[] = {
        underWay,
        put(product.getChildFile("state/player_queue.json"), old),
        put(shared.getChildFile("state/migrations.json"), old),
        put(product.getChildFile("state/notes.tmp"), old),
    };

    EXPECT_EQ(LeftoverSweep::removeNow(), (int) std::size(leftovers));
    for (const auto& file : leftovers)
        EXPECT_FALSE(file.exists()) << file.getFullPathName();
    for (const auto& file : kept)
        EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();
    ::close(writer);
}

/** Every entry below the folder with its bytes (a link as its target's text), not following links. */
std::map<juce::String, juce::String> treeOf(const juce::File& folder)
{
    std::map<juce::String, juce::String> tree;
    FolderWalk::Budget budget(100000, 10000, 16);
    (void) FolderWalk::walk(folder, budget, [&](const FolderWalk::Entry& entry) {
        const auto at = entry.file.getRelativePathFrom(folder);
        if (S_ISLNK(entry.info.st_mode))
            tree[at] = "-> " + entry.file.getNativeLinkedTarget();
        else if (S_ISREG(entry.info.st_mode))
            tree[at] = entry.file.loadFileAsString();
        else
            tree[at] = "/";
    });
    return tree;
}

TEST(LeftoverSweep, OnlyTheProgramsOwnLeftoversGoAndNoLinkIsFollowed)
{
    tessaly::test::TempHome home;
    home.set("XDG_DATA_HOME", home.home.getChildFile(".local/share").getFullPathName().toStdString());
    const auto product = PathConstants::getProductDirectory();
    const auto shared = PathConstants::getSharedDirectory();
    const auto hourAgo = juce::Time::currentTimeMillis() - 60 * 60 * 1000;
    const auto put = [hourAgo](const juce::File& file, const juce::String& text) {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(text));
        EXPECT_TRUE(FileTimes::setModificationTimeMs(file, hourAgo));
        return file;
    };
    const auto link = [](const char* target, const juce::File& at) {
        at.getParentDirectory().createDirectory();
        EXPECT_EQ(::symlink(target, at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
    };

    // Presets and a profile the listener named like a framework's temporaries, beside their stems.
    const auto full = shared.getChildFile("preset/OnyrOne/USER/FULL");
    for (const auto* name : {"Vocal.xml", "Vocal_temp2.xml", "Drums.xml", "Drums_tempA.xml", "Lead.xml",
                             "Lead_temp01.xml", ".Vocal_temp2.xml"})
        put(full.getChildFile(name), "<QUOZ_FULL_PRESET name=\"" + juce::String(name) + "\"/>");
    const auto profiles = shared.getChildFile("lib/profile/User/default");
    put(profiles.getChildFile("mine.csv"), "freqReducedClean,rightResultsClean,leftResultsClean\n");
    put(profiles.getChildFile("mine_temp3.csv"), "freqReducedClean,rightResultsClean,leftResultsClean\n");
    // Loops, a music library elsewhere, another program's folder with a temporary in the writer's form.
    link(".", shared.getChildFile("loop1"));
    link(".", shared.getChildFile("loop2"));
    const auto music = home.home.getChildFile("MusicLibrary");
    for (int i = 0; i < 200; ++i)
        put(music.getChildFile("album/" + juce::String(i) + "_temp1.wav"), "RIFF");
    link(music.getFullPathName().toRawUTF8(), shared.getChildFile("lib/music"));
    const auto elsewhere = home.home.getChildFile("elsewhere");
    put(elsewhere.getChildFile("report.odt"), "odt");
    put(own(elsewhere.getChildFile("report.odt")), "another program's write");
    // Another program writing in the writer's form, without a lock and without its mark.
    put(product.getChildFile("state/.notes.json.0123456789abcdef.tmp"), "being written");
    link(elsewhere.getFullPathName().toRawUTF8(), shared.getChildFile("sync"));
    link(elsewhere.getChildFile("report.odt").getFullPathName().toRawUTF8(), shared.getChildFile("report.odt"));

    // The program's own: a killed write's temporary, a killed download's staging folder (a link in
    // it to the listener's folder), and a download under way elsewhere that holds its folder.
    const auto killedWrite = put(own(product.getChildFile("state/window_state.xml")), "<Window");
    const auto synth = product.getChildFile("sounds/synth");
    put(synth.getChildFile(".staging_96000/sounds_96k.tar.gz"), "5.9 MB of it");
    link(elsewhere.getFullPathName().toRawUTF8(), synth.getChildFile(".staging_96000/extracted/linked"));
    put(synth.getChildFile(".staging_192000/sounds_192k.tar.gz"), "under way");
    const int download =
        ::open(synth.getChildFile(".staging_192000").getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(download, LOCK_EX | LOCK_NB), 0);

    const auto outsideBefore = treeOf(home.home.getChildFile("elsewhere"));
    const auto musicBefore = treeOf(music);
    auto sharedBefore = treeOf(shared);

    EXPECT_EQ(LeftoverSweep::removeNow(), 2);
    EXPECT_FALSE(killedWrite.exists());
    EXPECT_FALSE(synth.getChildFile(".staging_96000").exists());
    EXPECT_EQ(synth.getChildFile(".staging_192000/sounds_192k.tar.gz").loadFileAsString(), "under way");
    EXPECT_EQ(treeOf(shared), sharedBefore);
    EXPECT_EQ(treeOf(home.home.getChildFile("elsewhere")), outsideBefore);
    EXPECT_EQ(treeOf(music), musicBefore);
    ::close(download);

    // Asked to stop (the program ends), the sweep ends at once.
    const auto unswept = put(own(product.getChildFile("state/a.json")), "{");
    EXPECT_EQ(LeftoverSweep::removeNow([] {
                  return FolderWalk::Budget(AtomicTextFile::sweepEntries, AtomicTextFile::sweepTimeMs,
                                            AtomicTextFile::sweepDepth, [] { return true; });
              }),
              0);
    EXPECT_TRUE(unswept.existsAsFile());
}

// A music folder of links to large tracks, as a listener keeps one: each link's file is judged by
// its head alone, so the whole sweep reads a few kilobytes a link, not the tracks; and a sweep on a
// worker that is asked to stop ends with it.
TEST(LeftoverSweep, LinkedTracksCostTheSweepTheirHeadsAlone)
{
    tessaly::test::TempHome home;
    home.set("XDG_DATA_HOME", home.home.getChildFile(".local/share").getFullPathName().toStdString());
    const auto tracks = home.home.getChildFile("Tracks");
    ASSERT_TRUE(tracks.createDirectory());
    for (int i = 0; i < 10; ++i)
    {
        const auto track = tracks.getChildFile("t" + juce::String(i) + ".json");
        ASSERT_TRUE(track.replaceWithText("{\"track\": " + juce::String(i) + ",\n"));
        ASSERT_EQ(::truncate(track.getFullPathName().toRawUTF8(), 40 * 1024 * 1024), 0); // 40 MB
    }
    const auto music = PathConstants::getProductDirectory().getChildFile("music");
    ASSERT_TRUE(music.createDirectory());
    constexpr int links = 300;
    for (int i = 0; i < links; ++i)
        ASSERT_EQ(::symlink(tracks.getChildFile("t" + juce::String(i % 10) + ".json").getFullPathName().toRawUTF8(),
                            music.getChildFile(juce::String(i) + ".json").getFullPathName().toRawUTF8()),
                  0);

    const auto before = tessaly::test::bytesReadByThisProcess();
    EXPECT_EQ(LeftoverSweep::removeNow(), 0);
    EXPECT_LE(tessaly::test::bytesReadByThisProcess() - before,
              (juce::int64) links * (juce::int64) AtomicTextFile::kindHeadBytes + 1024 * 1024);

    // Asked to stop after a few links, it reads no further.
    int asked = 0;
    const auto beforeStop = tessaly::test::bytesReadByThisProcess();
    EXPECT_EQ(LeftoverSweep::removeNow([&asked] {
                  return FolderWalk::Budget(AtomicTextFile::sweepEntries, AtomicTextFile::sweepTimeMs,
                                            AtomicTextFile::sweepDepth, [&asked] { return ++asked > 40; });
              }),
              0);
    EXPECT_EQ(asked, 41) << "the stop ends the whole sweep, not one folder's walk";
    EXPECT_LE(tessaly::test::bytesReadByThisProcess() - beforeStop,
              40 * (juce::int64) AtomicTextFile::kindHeadBytes + 1024 * 1024);
}
// A folder of the sweep that holds more than its allowance is the one a cut names, and a folder
// swept after it, well within its own, is not named for what the first one spent.
TEST(LeftoverSweep, ACutNamesTheFolderThatHeldTooMuch)
{
    tessaly::test::TempHome home;
    home.set("XDG_DATA_HOME", home.home.getChildFile(".local/share").getFullPathName().toStdString());
    const auto product = PathConstants::getProductDirectory(), shared = PathConstants::getSharedDirectory();
    const auto fill = [](const juce::File& folder, int files) {
        for (int i = 0; i < files; ++i)
            ASSERT_TRUE(folder.getChildFile("f" + juce::String(i)).replaceWithText("x"));
    };
    ASSERT_TRUE(product.getChildFile("data/many").createDirectory() && shared.createDirectory());
    fill(shared, 30);
    std::vector<FolderWalk::Cut> told;
    const int listener = FolderWalk::addCutListener([&told](const FolderWalk::Cut& cut) { told.push_back(cut); });
    const auto allowance = [] {
        return FolderWalk::Budget(100, AtomicTextFile::sweepTimeMs, AtomicTextFile::sweepDepth);
    };
    const auto cutFolders = [&told] {
        juce::StringArray folders;
        for (const auto& cut : told)
            if (cut.why == FolderWalk::Cut::Why::entries)
                folders.add(cut.folder.getFileName());
        return folders.joinIntoString(" ");
    };

    // Most of the allowance in the product folder, within it: nothing is cut.
    fill(product.getChildFile("data/many"), 80);
    (void) LeftoverSweep::removeNow(allowance);
    EXPECT_EQ(cutFolders(), "");
    // More than it in the product folder: the product folder is named, not the shared one.
    fill(product.getChildFile("data/many"), 150);
    (void) LeftoverSweep::removeNow(allowance);
    EXPECT_EQ(cutFolders(), product.getFileName());
    FolderWalk::removeCutListener(listener);
    for (const auto& cut : told)
        FolderWalk::markTold(cut); // the notices of later tests in this process have no part in it
}
} // namespace
