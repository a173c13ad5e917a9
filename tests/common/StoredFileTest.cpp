// Stored files the program cannot read: each kind that stands in a file's place is held, left as
// it is by every write and removal, and its reads and writes go to the file beside it (or nowhere
// when that cannot be written either); and copies of damaged files, made from one open, up to a cap.

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"
#include "tests/support/FileEventCounter.h"
#include "tests/common/TempHome.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

using namespace tessaly::test;

namespace
{
class StoredFileTest : public ::testing::Test
{
protected:
    StoredFileTest() { folder.createDirectory(); }
    ~StoredFileTest() override
    {
        StoredFile::forgetHolds();
        folder.deleteRecursively();
    }

    static std::string bytesOf(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        StoredFile::forgetHolds(); // read the file itself, not what stands beside it
        (void) file.loadFileAsData(bytes);
        return {static_cast<const char*>(bytes.getData()), bytes.getSize()};
    }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("stored_file_" + juce::Uuid().toString());
};

} // namespace

TEST_F(StoredFileTest, WhatCannotBeReadIsHeldAndItsSettingsGoBesideIt)
{
    struct Case
    {
        HostileFile form;
        RegularFile::Refusal why;
    };
    const Case cases[] = {{hostileFiles()[0], RegularFile::Refusal::notAFile},
                          {hostileFiles()[1], RegularFile::Refusal::folder},
                          {hostileFiles()[2], RegularFile::Refusal::tooLarge},
                          {hostileFiles()[3], RegularFile::Refusal::notAFile}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.form.what);
        StoredFile::forgetHolds();
        const auto file = folder.getChildFile("window_state.xml");
        const auto beside = folder.getChildFile("window_state.xml.session");
        beside.deleteFile();
        ASSERT_TRUE(c.form.make(file));
        if (c.why == RegularFile::Refusal::folder)
        {
            ASSERT_TRUE(file.getChildFile("inside.txt").replaceWithText("kept"));
        }
        struct stat before
        {};
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &before), 0);

        // The read holds it, with the reason; nothing is there to read yet.
        juce::String text;
        EXPECT_EQ(StoredFile::readText(file, 1024 * 1024, text), StoredFile::Outcome::missing);
        const auto held = StoredFile::holdOf(file);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->why, c.why);
        EXPECT_EQ(held->beside, beside);
        EXPECT_EQ(held->limit, c.why == RegularFile::Refusal::tooLarge ? 1024 * 1024 : 0);

        // Writes and removals go beside it; its readers read what was written there.
        ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"12\"/>"));
        EXPECT_EQ(beside.loadFileAsString(), "<WindowState windowX=\"12\"/>");
        ASSERT_TRUE(RegularFile::readText(file, 1024, text));
        EXPECT_EQ(text, "<WindowState windowX=\"12\"/>");
        EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::read);
        EXPECT_TRUE(StoredFile::remove(file));
        EXPECT_FALSE(beside.exists());

        // What stood there is as it was: the same entry, of the same kind and size.
        struct stat after
        {};
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        if (c.why == RegularFile::Refusal::folder)
        {
            EXPECT_EQ(file.getChildFile("inside.txt").loadFileAsString(), "kept");
        }
        file.deleteRecursively();
    }
}

TEST_F(StoredFileTest, AFileNoReaderHeldIsNeverReplacedWhenItCannotBeReadAndAHoldIsToldOnce)
{
    std::vector<StoredFile::Hold> told;
    const int listener = StoredFile::addListener([&told](const StoredFile::Hold& hold) { told.push_back(hold); });
    for (const auto& form : hostileFiles())
    {
        if (juce::String(form.what) == "a 200 MB file")
            continue; // readable: a write replaces it
        SCOPED_TRACE(form.what);
        const auto preset = folder.getChildFile("Warm [id=1].xml");
        ASSERT_TRUE(form.make(preset));
        struct stat before
        {};
        ASSERT_EQ(::lstat(preset.getFullPathName().toRawUTF8(), &before), 0);
        EXPECT_FALSE(AtomicTextFile::write(preset, "<PRESET/>"));
        AtomicTextFile::Batch batch;
        EXPECT_FALSE(batch.add(preset, "<PRESET/>"));
        EXPECT_FALSE(StoredFile::remove(preset));
        struct stat after
        {};
        ASSERT_EQ(::lstat(preset.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_FALSE(StoredFile::besideOf(preset).exists()) << "nothing is written elsewhere either";
        preset.deleteRecursively();
    }
    EXPECT_TRUE(told.empty());

    // A hold is told once, however often the file is met.
    const auto queue = folder.getChildFile("player_queue.json");
    ASSERT_TRUE(queue.createDirectory());
    juce::String text;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StoredFile::readText(queue, 1024, text), StoredFile::Outcome::missing);
    EXPECT_EQ(AtomicTextFile::keepCopy(queue, ".unreadable"), juce::File()) << "nothing to copy";
    StoredFile::removeListener(listener);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, queue);
    EXPECT_EQ(told[0].why, RegularFile::Refusal::folder);
}

TEST_F(StoredFileTest, AFailedWriteOfTheSettingsHoldsWhatMadeItFailOnceAndNothingIsTriedThereAgain)
{
    std::vector<StoredFile::Hold> told;
    const int listener = StoredFile::addListener([&told](const StoredFile::Hold& hold) { told.push_back(hold); });
    const auto settings = folder.getChildFile("state");
    const auto elsewhere = folder.getChildFile("export");
    ASSERT_TRUE(settings.createDirectory().wasOk() && elsewhere.createDirectory().wasOk());
    StoredFile::checkFolders({settings});
    EXPECT_TRUE(told.empty()) << "the folder takes writes";

    // A FIFO where a settings file goes: held as one, so that the next write goes beside it; the
    // same in a folder that is no settings folder stays the writer's to report.
    ASSERT_TRUE(makeFifo(elsewhere.getChildFile("queue.json")) && makeFifo(settings.getChildFile("queue.json")));
    EXPECT_FALSE(AtomicTextFile::write(elsewhere.getChildFile("queue.json"), "{}"));
    EXPECT_TRUE(told.empty());
    const auto queue = settings.getChildFile("queue.json");
    EXPECT_FALSE(AtomicTextFile::write(queue, "{}"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, queue);
    EXPECT_EQ(told[0].why, RegularFile::Refusal::notAFile);
    EXPECT_TRUE(AtomicTextFile::write(queue, "{}"));
    EXPECT_EQ(StoredFile::besideOf(queue).loadFileAsString(), "{}");

    // Any other failed write there holds the folder, once: nothing is written, removed nor
    // renamed in it afterwards, and the files in it are read as they are.
    const auto window = settings.getChildFile("window_state.xml");
    ASSERT_TRUE(window.replaceWithText("<WindowState windowX=\"5\"/>"));
    StoredFile::writeFailed(window);
    StoredFile::writeFailed(window);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].file, settings);
    EXPECT_EQ(told[1].kind, StoredFile::Kind::folder);
    EXPECT_EQ(told[1].nowhere, StoredFile::Nowhere::folderRefuses) << "the folder is this user's";
    EXPECT_FALSE(AtomicTextFile::write(window, "<WindowState/>"));
    EXPECT_FALSE(AtomicTextFile::write(queue, "[]"));
    EXPECT_FALSE(AtomicTextFile::createNew(settings.getChildFile("new.json"), "{}", 2));
    EXPECT_FALSE(StoredFile::remove(window));
    EXPECT_FALSE(StoredFile::removeOrHold(window, StoredFile::Kind::cache));
    EXPECT_FALSE(StoredFile::moveOrHold(window, settings.getChildFile("moved.xml"), StoredFile::Kind::item));
    EXPECT_EQ(told.size(), 2u) << "told once";
    juce::String text;
    EXPECT_EQ(StoredFile::readText(window, 1024, text), StoredFile::Outcome::read);
    EXPECT_EQ(text, "<WindowState windowX=\"5\"/>");
    EXPECT_EQ(StoredFile::besideOf(queue).loadFileAsString(), "{}");
    EXPECT_FALSE(settings.getChildFile("new.json").exists() || settings.getChildFile("moved.xml").exists());
    EXPECT_EQ(StoredFile::checkFolders({settings}).size(), 1u) << "held for the rest of the process";
    StoredFile::removeListener(listener);
}

TEST_F(StoredFileTest, WhenTheNameBesideCannotBeWrittenEitherTheSettingsAreKeptNowhere)
{
    const auto file = folder.getChildFile("plugin_state.bin");
    const auto beside = folder.getChildFile("plugin_state.bin.session");
    ASSERT_TRUE(makeFolder(file));
    ASSERT_TRUE(makeFifo(beside));

    juce::MemoryBlock data;
    EXPECT_EQ(StoredFile::readData(file, 1024, data), StoredFile::Outcome::missing);
    const auto held = StoredFile::holdOf(file);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->beside, juce::File()) << "nowhere";
    EXPECT_FALSE(AtomicTextFile::writeData(file, "VC2!", 4));
    EXPECT_TRUE(file.isDirectory());
    struct stat info
    {};
    ASSERT_EQ(::lstat(beside.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "what stands beside is left as well";
}

TEST_F(StoredFileTest, ADamagedFileIsCopiedFromOneOpenAndOneLargerThanTheCapIsHeldNotCopied)
{
    const auto file = folder.getChildFile("audio_device_state.xml");
    ASSERT_TRUE(file.replaceWithText("<DEVICESETUP cut"));
    FileEventCounter opens(folder, IN_OPEN);
    const auto copy = AtomicTextFile::keepCopy(file, ".unreadable", 1024);
    EXPECT_EQ(copy, folder.getChildFile("audio_device_state.xml.unreadable"));
    EXPECT_EQ(opens.eventsOf("audio_device_state.xml"), 1) << "copied from the one open, not opened again by path";
    EXPECT_EQ(copy.loadFileAsString(), "<DEVICESETUP cut");
    EXPECT_EQ(AtomicTextFile::keepCopy(file, ".unreadable", 1024), copy) << "the same bytes are kept once";
    EXPECT_EQ(opens.eventsOf("audio_device_state.xml"), 2);
    EXPECT_FALSE(StoredFile::holdOf(file).has_value());

    // The bytes a reader read are what is kept, whatever the file holds by then.
    ASSERT_TRUE(file.replaceWithText("<DEVICESETUP other"));
    const auto fromBytes = AtomicTextFile::keepCopy(file, juce::MemoryBlock("read before", 11), ".unreadable");
    EXPECT_EQ(fromBytes, folder.getChildFile("audio_device_state.xml(2).unreadable"));
    EXPECT_EQ(fromBytes.loadFileAsString(), "read before");

    // Larger than the cap: no copy, and the file is held, so no later save replaces it.
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("x", 2000)));
    EXPECT_EQ(AtomicTextFile::keepCopy(file, ".unreadable", 1024), juce::File());
    const auto held = StoredFile::holdOf(file);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->why, RegularFile::Refusal::tooLarge);
    EXPECT_EQ(held->limit, 1024);
    ASSERT_TRUE(AtomicTextFile::write(file, "<DEVICESETUP/>"));
    EXPECT_EQ(bytesOf(file), std::string(2000, 'x'));
    EXPECT_EQ(folder.getChildFile("audio_device_state.xml.session").loadFileAsString(), "<DEVICESETUP/>");
    EXPECT_FALSE(folder.getChildFile("audio_device_state.xml(3).unreadable").exists());

    // A FIFO is held, not copied (the copy would wait for a writer).
    const auto fifo = folder.getChildFile("mood_slot_cache.json");
    ASSERT_TRUE(makeFifo(fifo));
    EXPECT_EQ(AtomicTextFile::keepCopy(fifo, ".bak"), juce::File());
    EXPECT_TRUE(StoredFile::holdOf(fifo).has_value());
}

TEST_F(StoredFileTest, ASettingsFileIsToldOfOnlyOnceTheFileBesideItIsWrittenAndAnEmptyOneReadsAsNothing)
{
    const auto file = folder.getChildFile("server_profile_drive.json");
    ASSERT_TRUE(makeFolder(file));
    bool besideWasThere = false;
    const int listener =
        StoredFile::addListener([&](const StoredFile::Hold& hold) { besideWasThere = hold.beside.existsAsFile(); });
    juce::String text;
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::missing);
    StoredFile::removeListener(listener);
    EXPECT_TRUE(besideWasThere) << "the file the listener is told of exists when it is told";
    const auto held = StoredFile::holdOf(file);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->nowhere, StoredFile::Nowhere::no);
    EXPECT_EQ(held->beside.getSize(), 0);
    EXPECT_EQ(StoredFile::readJson(file), juce::var());
    EXPECT_EQ(AtomicTextFile::keepCopy(file, ".bak"), juce::File()) << "nothing of the listener's to copy yet";

    // Told once in the process.
    EXPECT_FALSE(StoredFile::wasTold(file));
    EXPECT_TRUE(StoredFile::markTold(file));
    EXPECT_FALSE(StoredFile::markTold(file));
    EXPECT_TRUE(StoredFile::wasTold(file));
}

TEST_F(StoredFileTest, AnItemOrACacheThatCannotBeReadIsHeldInPlaceAndNothingWritesRemovesOrRenamesIt)
{
    for (const auto kind : {StoredFile::Kind::item, StoredFile::Kind::cache})
        for (const auto& form : hostileFiles())
        {
            SCOPED_TRACE(juce::String(form.what) + (kind == StoredFile::Kind::item ? ", an item" : ", a cache"));
            StoredFile::forgetHolds();
            const auto file = folder.getChildFile("Evening.json");
            const auto other = folder.getChildFile("Morning.json");
            ASSERT_TRUE(form.make(file));
            ASSERT_TRUE(other.replaceWithText("{}"));
            struct stat before
            {};
            ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &before), 0);

            juce::String text;
            EXPECT_EQ(StoredFile::readText(file, 1024 * 1024, text, kind), StoredFile::Outcome::missing);
            const auto held = StoredFile::holdOf(file);
            ASSERT_TRUE(held.has_value());
            EXPECT_EQ(held->kind, kind);
            EXPECT_EQ(held->beside, juce::File());
            EXPECT_TRUE(StoredFile::isHeldInPlace(file));
            EXPECT_EQ(StoredFile::readTarget(file), juce::File()) << "bypassed";
            EXPECT_FALSE(AtomicTextFile::write(file, "{}"));
            EXPECT_FALSE(StoredFile::remove(file));
            EXPECT_FALSE(StoredFile::removeOrHold(file, kind));
            EXPECT_FALSE(StoredFile::moveOrHold(file, folder.getChildFile("Renamed.json"), kind));
            EXPECT_FALSE(StoredFile::moveOrHold(other, file, kind)) << "nothing is put in its place";
            EXPECT_TRUE(other.existsAsFile());
            EXPECT_FALSE(StoredFile::besideOf(file).exists());
            EXPECT_FALSE(folder.getChildFile("Renamed.json").exists());

            struct stat after
            {};
            ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            ASSERT_TRUE(file.deleteRecursively());
        }
}

TEST_F(StoredFileTest, RemovingOrRenamingAFileNoReaderMetHoldsItWhenItCannotBeReadAndGoesAheadOtherwise)
{
    const auto fifo = folder.getChildFile("Held [id=anon-1].csv");
    ASSERT_TRUE(makeFifo(fifo));
    EXPECT_FALSE(StoredFile::mayReplace(fifo, StoredFile::Kind::item));
    EXPECT_FALSE(StoredFile::removeOrHold(fifo, StoredFile::Kind::item));
    const auto held = StoredFile::holdOf(fifo);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->why, RegularFile::Refusal::notAFile);
    EXPECT_EQ(held->kind, StoredFile::Kind::item);
    struct stat info
    {};
    ASSERT_EQ(::lstat(fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // What can be read is removed and renamed as asked.
    const auto plain = folder.getChildFile("Plain.csv");
    ASSERT_TRUE(plain.replaceWithText("250,1,2\n"));
    EXPECT_TRUE(StoredFile::mayReplace(plain, StoredFile::Kind::item));
    ASSERT_TRUE(StoredFile::moveOrHold(plain, folder.getChildFile("Renamed.csv"), StoredFile::Kind::item));
    EXPECT_EQ(folder.getChildFile("Renamed.csv").loadFileAsString().trim(), "250,1,2");
    EXPECT_TRUE(StoredFile::removeOrHold(folder.getChildFile("Renamed.csv"), StoredFile::Kind::item));
    EXPECT_FALSE(folder.getChildFile("Renamed.csv").exists());
    EXPECT_TRUE(StoredFile::removeOrHold(folder.getChildFile("never.csv"), StoredFile::Kind::item));
}

// A held settings file's session belongs to its hold: mended as the notice says (made readable,
// or moved aside), the next process that has the file again ends it, and a later hold of the file
// starts from nothing of the earlier one's.
TEST_F(StoredFileTest, TheFileBesideAHeldSettingsFileEndsWithItsHoldAndNoLaterHoldTakesIt)
{
    tessaly::test::TempHome home;
    const auto state = PathConstants::getProductDirectory().getChildFile("state");
    ASSERT_TRUE(state.createDirectory());
    const auto file = state.getChildFile("window_state.xml");
    const auto beside = StoredFile::besideOf(file);
    const auto ended = state.getChildFile("window_state.xml.session.ended");
    juce::String text;

    // Made readable again: the file is what the listener mended; the next write sets the earlier
    // hold's session aside, whole.
    ASSERT_TRUE(file.replaceWithText("<WindowState windowX=\"1\"/>"));
    StoredFile::hold(file, RegularFile::Refusal::permission);
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"2\"/>")); // the first hold's session
    EXPECT_EQ(beside.loadFileAsString(), "<WindowState windowX=\"2\"/>");
    StoredFile::forgetHolds(); // the next start, after the mend
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::read);
    EXPECT_EQ(text, "<WindowState windowX=\"1\"/>");
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"3\"/>"));
    EXPECT_FALSE(beside.exists());
    EXPECT_EQ(ended.loadFileAsString(), "<WindowState windowX=\"2\"/>");

    // Held again later: its session starts empty, never at the first hold's.
    StoredFile::forgetHolds();
    StoredFile::hold(file, RegularFile::Refusal::permission);
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::missing);
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"4\"/>"));
    StoredFile::forgetHolds(); // a start while it is still held goes on from its own session
    StoredFile::hold(file, RegularFile::Refusal::permission);
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::read);
    EXPECT_EQ(text, "<WindowState windowX=\"4\"/>");

    // Moved aside: what the sessions kept is the file now; an earlier set-aside copy stays.
    StoredFile::forgetHolds();
    ASSERT_TRUE(file.moveFileTo(state.getChildFile("window_state.xml.moved")));
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::read);
    EXPECT_EQ(text, "<WindowState windowX=\"4\"/>");
    EXPECT_FALSE(beside.exists());
    EXPECT_EQ(ended.loadFileAsString(), "<WindowState windowX=\"2\"/>");

    // A session that kept nothing goes with its hold; a second set-aside takes the next free name.
    StoredFile::hold(file, RegularFile::Refusal::permission);
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"5\"/>"));
    StoredFile::forgetHolds();
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"6\"/>"));
    EXPECT_EQ(state.getChildFile("window_state.xml.session(2).ended").loadFileAsString(),
              "<WindowState windowX=\"5\"/>");
    StoredFile::hold(file, RegularFile::Refusal::permission); // empty beside it
    StoredFile::forgetHolds();
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"7\"/>"));
    EXPECT_FALSE(beside.exists());
    EXPECT_FALSE(state.getChildFile("window_state.xml.session(3).ended").exists());

    // A start after the mend that ends before it writes the file (killed, a power cut): its read
    // in place ended the earlier hold, so a later hold still starts empty.
    StoredFile::hold(file, RegularFile::Refusal::permission);
    ASSERT_TRUE(AtomicTextFile::write(file, "<WindowState windowX=\"8\"/>"));
    StoredFile::forgetHolds();
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::read);
    EXPECT_EQ(text, "<WindowState windowX=\"7\"/>");
    StoredFile::forgetHolds();
    StoredFile::hold(file, RegularFile::Refusal::permission);
    EXPECT_EQ(StoredFile::readText(file, 1024, text), StoredFile::Outcome::missing);
    EXPECT_EQ(state.getChildFile("window_state.xml.session(3).ended").loadFileAsString(),
              "<WindowState windowX=\"8\"/>");
    StoredFile::forgetHolds();

    // Outside the folders of the settings, a file of that name is nobody's hold: it stays.
    const auto other = home.home.getChildFile("notes.xml");
    ASSERT_TRUE(StoredFile::besideOf(other).replaceWithText("mine"));
    ASSERT_TRUE(AtomicTextFile::write(other, "<notes/>"));
    EXPECT_EQ(StoredFile::besideOf(other).loadFileAsString(), "mine");
}
