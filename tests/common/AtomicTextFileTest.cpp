#include "common/AtomicTextFile.h"
#include "common/StoredFile.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/support/ProcessIo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace
{
class AtomicTextFileTest : public ::testing::Test
{
protected:
    AtomicTextFileTest() { folder.createDirectory(); }
    ~AtomicTextFileTest() override { folder.deleteRecursively(); }

    // Bytes as std::string, which compares empty contents without JUCE's memcmp of a null block.
    static std::string bytesOf(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        return {static_cast<const char*>(bytes.getData()), bytes.getSize()};
    }

    static std::string utf8(const juce::String& text) { return text.toStdString(); }

    // Every entry of the folder, hidden ones included.
    juce::StringArray entries() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.add(f.getFileName());
        names.sort(false);
        return names;
    }

    /** A folder of the program's stores and, beside it, the folder a dotfiles manager keeps its
        copies in, both made. */
    std::pair<juce::File, juce::File> storesAndDotfiles() const
    {
        const auto state = folder.getChildFile("state"), dotfiles = folder.getChildFile("dotfiles");
        EXPECT_TRUE(state.createDirectory().wasOk() && dotfiles.createDirectory().wasOk());
        return {state, dotfiles};
    }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("atomic_text_" + juce::Uuid().toString());
};

TEST_F(AtomicTextFileTest, ReplacesTheWholeFileWithTheExactBytesAndLeavesNothingBesideIt)
{
    const auto file = folder.getChildFile("store.json");
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("old content ", 5000)));

    const juce::String texts[] = {
        "first\r\nline\n",                                              // line ends kept as given
        juce::String::fromUTF8("zweite Fassung \xc3\xa4 \xe2\x82\xac"), // UTF-8, no byte-order mark
        juce::String::repeatedString("0123456789abcdef", 10000),        // larger than a write buffer
        "short",                                                        // shorter than what was there
        {},
    };
    for (const auto& text : texts)
    {
        ASSERT_TRUE(AtomicTextFile::write(file, text)) << text.substring(0, 20);
        EXPECT_EQ(bytesOf(file), utf8(text)) << text.substring(0, 20);
        EXPECT_EQ(entries(), juce::StringArray("store.json")) << "a temporary was left behind";
    }
}

TEST_F(AtomicTextFileTest, RefusesWhatIsNotAFileInAnExistingFolderAndChangesNothing)
{
    const auto sub = folder.getChildFile("sub");
    ASSERT_TRUE(sub.createDirectory());
    ASSERT_TRUE(sub.getChildFile("inside").replaceWithText("x"));

    EXPECT_FALSE(AtomicTextFile::write(juce::File(), "text"));
    EXPECT_FALSE(AtomicTextFile::write(sub, "text"));
    EXPECT_TRUE(sub.isDirectory());
    EXPECT_EQ(sub.getChildFile("inside").loadFileAsString(), "x");
    EXPECT_FALSE(AtomicTextFile::write(folder.getChildFile("missing/b.json"), "text"));
    EXPECT_FALSE(folder.getChildFile("missing").exists());
    EXPECT_EQ(entries(), juce::StringArray("sub"));
}

// Writers racing on one file: a reader meanwhile only ever finds one whole text in it, and a
// reader that lists the folder's JSON files only ever finds the file itself.
TEST_F(AtomicTextFileTest, AShortWriteLeavesTheTargetAsItWas)
{
    // A file-size limit makes the write stop part-way without an error from the stream, as a
    // full disk does; it holds for root as well.
    const auto file = folder.getChildFile("preset.xml");
    const auto old = juce::String::repeatedString("kept ", 100);
    ASSERT_TRUE(file.replaceWithText(old));

    const bool written = [&] {
        tessaly::test::ScopedFileSizeLimit limit(1000);
        EXPECT_TRUE(limit.active);
        return AtomicTextFile::write(file, juce::String::repeatedString("new ", 1000));
    }();

    EXPECT_FALSE(written);
    EXPECT_EQ(bytesOf(file), utf8(old));
    EXPECT_EQ(entries(), juce::StringArray("preset.xml"));
}

TEST_F(AtomicTextFileTest, ConcurrentWritersNeverMixTextsNorShowTheirTemporaries)
{
    const auto file = folder.getChildFile("store.json");
    std::vector<std::string> texts;
    for (const char* letter : {"a", "b", "c", "d"})
        texts.push_back(utf8(juce::String::repeatedString(letter, 64 * 1024)));
    auto isWhole = [&texts](const std::string& content) {
        return std::find(texts.begin(), texts.end(), content) != texts.end();
    };
    ASSERT_TRUE(AtomicTextFile::write(file, juce::String(texts[0])));

    std::atomic<bool> writing{true};
    std::atomic<int> strayJsonFiles{0};
    std::atomic<int> partialReads{0};
    std::thread reader([&] {
        while (writing.load())
        {
            for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.json"))
                if (f != file)
                    ++strayJsonFiles;
            if (!isWhole(bytesOf(file)))
                ++partialReads;
        }
    });

    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (const auto& text : texts)
        writers.emplace_back([&file, &failures, text = juce::String(text)] {
            for (int i = 0; i < 40; ++i)
                if (!AtomicTextFile::write(file, text))
                    ++failures; // another writer's rename may land between this one's and its check
        });
    for (auto& w : writers)
        w.join();
    writing.store(false);
    reader.join();

    EXPECT_EQ(strayJsonFiles.load(), 0);
    EXPECT_EQ(partialReads.load(), 0);
    EXPECT_LT(failures.load(), 4 * 40);
    EXPECT_TRUE(isWhole(bytesOf(file))) << bytesOf(file).size() << " bytes";
    EXPECT_EQ(entries(), juce::StringArray("store.json"));
}
// A batch replaces its files only once every text is staged; a batch given up leaves them all.
TEST_F(AtomicTextFileTest, ABatchReplacesAllOfItsFilesOrNone)
{
    const auto a = folder.getChildFile("a.xml");
    const auto b = folder.getChildFile("b.xml");
    ASSERT_TRUE(a.replaceWithText("old a"));
    ASSERT_TRUE(b.replaceWithText("old b"));
    ASSERT_TRUE(folder.getChildFile("taken").createDirectory());

    {
        AtomicTextFile::Batch batch;
        ASSERT_TRUE(batch.add(a, "new a"));
        EXPECT_FALSE(batch.add(folder.getChildFile("taken"), "a folder cannot be replaced"));
        // Given up: destroyed without commit.
    }
    EXPECT_EQ(a.loadFileAsString(), "old a");
    EXPECT_EQ(entries(), juce::StringArray("a.xml", "b.xml", "taken"));

    AtomicTextFile::Batch batch;
    ASSERT_TRUE(batch.add(a, "new a"));
    ASSERT_TRUE(batch.add(b, "new b"));
    EXPECT_EQ(b.loadFileAsString(), "old b") << "nothing replaced before the commit";
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(a.loadFileAsString(), "new a");
    EXPECT_EQ(b.loadFileAsString(), "new b");
    EXPECT_EQ(entries(), juce::StringArray("a.xml", "b.xml", "taken"));
}

// Copies kept of unreadable files never overwrite one another, and only regular files are copied.
TEST_F(AtomicTextFileTest, KeptCopiesEachGetANameOfTheirOwn)
{
    const auto file = folder.getChildFile("store.json");
    for (const char* content : {"first {", "second [", "third"})
    {
        ASSERT_TRUE(file.replaceWithText(content));
        EXPECT_NE(AtomicTextFile::keepCopy(file, ".bak"), juce::File());
    }
    EXPECT_EQ(folder.getChildFile("store.json.bak").loadFileAsString(), "first {");
    EXPECT_EQ(folder.getChildFile("store.json(2).bak").loadFileAsString(), "second [");
    EXPECT_EQ(folder.getChildFile("store.json(3).bak").loadFileAsString(), "third");
    // The same bytes kept again (the damaged file found at the next start) make no new copy.
    EXPECT_EQ(AtomicTextFile::keepCopy(file, ".bak"), folder.getChildFile("store.json(3).bak"));
    ASSERT_TRUE(file.replaceWithText("first {"));
    EXPECT_EQ(AtomicTextFile::keepCopy(file, ".bak"), folder.getChildFile("store.json.bak"));
    EXPECT_FALSE(folder.getChildFile("store.json(4).bak").exists());
    EXPECT_EQ(AtomicTextFile::keepCopy(folder.getChildFile("missing.json"), ".bak"), juce::File());
}

/** An open, locked descriptor of a file, as a writer holds its temporary while its write is under
    way. */
struct HeldByAWriter
{
    explicit HeldByAWriter(const juce::File& file)
        : fd(::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC))
    {
        locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldByAWriter()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
    bool locked = false;
};

// What cut-short writes leave is removed: the program's own temporaries as soon as no writer holds
// them, whatever their age; everything else stays, whatever its name and age (a listener's preset
// named like a framework's temporary, beside the preset it was saved from, among them).
TEST_F(AtomicTextFileTest, StaleTemporariesOfCutShortWritesAreRemoved)
{
    const auto sub = folder.getChildFile("USER/FULL");
    ASSERT_TRUE(sub.createDirectory());
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    struct Entry
    {
        juce::String name;
        bool old;
        bool held; // a writer holds its lock
        bool removed;
    };
    // The writer's own name for a temporary of the file: the form, with its mark.
    const auto own = [&sub](const char* target) {
        return AtomicTextFile::temporaryNameFor(sub.getChildFile(target)).getFileName();
    };
    const auto markOf = [&own](const char* target) {
        return own(target).dropLastCharacters(4).fromLastOccurrenceOf(".", false, false);
    };
    const Entry entries[] = {
        {"Warm [id=1234].xml", true, false, false},            // the preset itself
        {"Warm [id=1234]_temp3f2a9c.xml", true, false, false}, // named as a framework's temporary
        {".Warm [id=1234]_tempbeef.xml", true, false, false},  // and hidden
        {"Vocal.xml", true, false, false},
        {"Vocal_temp2.xml", true, false, false}, // a listener's, saved beside its stem
        {"mine.csv", true, false, false},
        {"mine_temp3.csv", true, false, false},
        {own("Warm [id=1234].xml"), true, false, true},                    // AtomicTextFile's own
        {own("Cold.xml"), false, false, true},                             // a killed write's, just now
        {own("Cold.xml"), false, true, false},                             // a write under way
        {own("Cold.xml"), true, true, false},                              // a long one under way
        {".Cold.xml.0123456789abcdef.tmp", true, false, false},            // the form without the mark:
        {".Vocal.xml.fedcba9876543210.tmp", false, false, false},          // another program's, unlocked
        {".Cold.xml.FEDCBA9876543210.tmp", true, false, false},            // not the writer's form
        {own("Cold.xml").replace(".tmp", "0.tmp"), true, false, false},    // nor this
        {".Cold.xml." + markOf("Vocal.xml") + ".tmp", true, false, false}, // another name's mark
        {"..0123.tmp", true, false, false},                                // nor this: no name
        {"Cold.xml", true, false, false},
        {"notes.tmp", true, false, false},
    };
    std::vector<std::unique_ptr<HeldByAWriter>> writers;
    for (const auto& e : entries)
    {
        const auto f = sub.getChildFile(e.name);
        ASSERT_TRUE(f.replaceWithText("x")) << e.name;
        if (e.old)
        {
            ASSERT_TRUE(f.setLastModificationTime(old)) << e.name;
        }
        if (e.held)
        {
            writers.push_back(std::make_unique<HeldByAWriter>(f));
            ASSERT_TRUE(writers.back()->locked) << e.name;
        }
    }
    // A link named as a temporary, mark and all, is no writer's.
    const auto linked = sub.getChildFile(own("Cold.xml"));
    ASSERT_EQ(
        ::symlink(sub.getChildFile("Cold.xml").getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);

    const int expected = static_cast<int>(
        std::count_if(std::begin(entries), std::end(entries), [](const Entry& e) { return e.removed; }));
    EXPECT_EQ(AtomicTextFile::removeStaleTemporaries(folder, true), expected);
    for (const auto& e : entries)
        EXPECT_EQ(sub.getChildFile(e.name).exists(), !e.removed) << e.name;
    EXPECT_TRUE(linked.isSymbolicLink());
    // Once their writers are gone, theirs go as well.
    writers.clear();
    EXPECT_EQ(AtomicTextFile::removeStaleTemporaries(folder, true), 2);
}

// A writer killed part-way leaves its temporaries, which the next sweep removes; while the writer
// lives, no sweep (of this process or another) takes them, and the targets stay as they were.
TEST_F(AtomicTextFileTest, AKilledWritersTemporariesGoAndALiveWritersStay)
{
    const auto a = folder.getChildFile("player_queue.json");
    const auto b = folder.getChildFile("state/audio_device_state.xml");
    ASSERT_TRUE(b.getParentDirectory().createDirectory());
    ASSERT_TRUE(a.replaceWithText("old a"));
    ASSERT_TRUE(b.replaceWithText("old b"));

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
        // A batch staged and never committed: its files are written and locked, as in the moment
        // before the renames.
        AtomicTextFile::Batch batch;
        const bool staged = batch.add(a, "new a") && batch.add(b, "new b");
        const char answer = staged ? 'y' : 'n';
        (void) ::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    const auto temporaries = [&] {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, true, "*.tmp"))
            names.add(f.getFileName());
        return names;
    };
    EXPECT_EQ(temporaries().size(), 2) << temporaries().joinIntoString(", ");

    EXPECT_EQ(AtomicTextFile::removeStaleTemporaries(folder, true), 0) << "a live write lost its file";
    EXPECT_EQ(temporaries().size(), 2);

    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_EQ(AtomicTextFile::removeStaleTemporaries(folder, true), 2);
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().joinIntoString(", ");
    EXPECT_EQ(a.loadFileAsString(), "old a");
    EXPECT_EQ(b.loadFileAsString(), "old b");
}

// A sweep running all the time beside the writers never takes a temporary from under a write:
// every write completes. (A file it takes in the moment between its creation and its lock holds
// nothing yet; its writer finds it gone and writes under a new name.)
TEST_F(AtomicTextFileTest, ASweepBesideTheWritersNeverFailsAWrite)
{
    const auto file = folder.getChildFile("store.json");
    std::atomic<bool> writing{true};
    std::thread sweeper([&] {
        while (writing.load())
            (void) AtomicTextFile::removeStaleTemporaries(folder, false);
    });
    int failures = 0;
    for (int i = 0; i < 400; ++i)
        if (!AtomicTextFile::write(file, "text " + juce::String(i)))
            ++failures;
    writing.store(false);
    sweeper.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(file.loadFileAsString(), "text 399");
    EXPECT_EQ(entries(), juce::StringArray("store.json"));
}

// A stored file that is a link to a copy kept elsewhere (as a dotfiles manager keeps it) is written
// through: the link stays, the copy holds the text, and nothing is left in either folder. A link
// that cannot be written through is replaced as a file is; a secret's file never follows one.
TEST_F(AtomicTextFileTest, AStoredFileThatIsALinkIsWrittenThroughIt)
{
    const auto [state, dotfiles] = storesAndDotfiles();
    const auto link = state.getChildFile("window_state.xml");
    const auto copy = dotfiles.getChildFile("tessaly-window.xml");
    const auto linkTo = [&link](const juce::File& target) {
        link.deleteFile();
        return ::symlink(target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    };
    const auto namesIn = [](const juce::File& f) {
        juce::StringArray names;
        for (const auto& entry : f.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.add(entry.getFileName());
        names.sort(false);
        return names;
    };

    ASSERT_TRUE(copy.replaceWithText("<WindowState windowX=\"1\"/>"));
    ASSERT_TRUE(linkTo(copy));
    EXPECT_TRUE(AtomicTextFile::write(link, "<WindowState windowX=\"10\"/>"));
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(link.getLinkedTarget(), copy);
    EXPECT_EQ(copy.loadFileAsString(), "<WindowState windowX=\"10\"/>");
    EXPECT_EQ(namesIn(state), juce::StringArray("window_state.xml"));
    EXPECT_EQ(namesIn(dotfiles), juce::StringArray("tessaly-window.xml"));

    // Through a link to a link, and as bytes, in a batch and as a copy of another file.
    const auto hop = dotfiles.getChildFile("hop.xml");
    ASSERT_EQ(::symlink(copy.getFullPathName().toRawUTF8(), hop.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(linkTo(hop));
    const juce::String bytes = "<WindowState windowX=\"20\"/>";
    EXPECT_TRUE(AtomicTextFile::writeData(link, bytes.toRawUTF8(), bytes.getNumBytesAsUTF8()));
    EXPECT_EQ(copy.loadFileAsString(), bytes);
    {
        AtomicTextFile::Batch batch;
        ASSERT_TRUE(batch.add(link, "<WindowState windowX=\"30\"/>"));
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(copy.loadFileAsString(), "<WindowState windowX=\"30\"/>");
    const auto source = folder.getChildFile("source.txt");
    ASSERT_TRUE(source.replaceWithText("<WindowState windowX=\"40\"/>"));
    EXPECT_TRUE(AtomicTextFile::copyFile(source, link, 1024));
    EXPECT_EQ(copy.loadFileAsString(), "<WindowState windowX=\"40\"/>");
    EXPECT_TRUE(link.isSymbolicLink() && hop.isSymbolicLink());
    EXPECT_EQ(namesIn(dotfiles), juce::StringArray("hop.xml", "tessaly-window.xml"));

    // A secret is written at its own path only: the link goes, the copy stays as it was.
    ASSERT_TRUE(linkTo(copy));
    EXPECT_TRUE(AtomicTextFile::write(link, "secret", 0600));
    EXPECT_FALSE(link.isSymbolicLink());
    EXPECT_EQ(link.loadFileAsString(), "secret");
    EXPECT_EQ(copy.loadFileAsString(), "<WindowState windowX=\"40\"/>");

    // A link that leads nowhere, to a file of another kind, or into a folder this user cannot
    // write, is replaced by the file; what it leads to stays as it is.
    ASSERT_TRUE(linkTo(dotfiles.getChildFile("gone.xml")));
    EXPECT_TRUE(AtomicTextFile::write(link, "plain"));
    EXPECT_FALSE(link.isSymbolicLink());
    EXPECT_FALSE(dotfiles.getChildFile("gone.xml").exists());
    const auto key = dotfiles.getChildFile("id_ed25519");
    ASSERT_TRUE(key.replaceWithText("private key"));
    ASSERT_TRUE(linkTo(key));
    EXPECT_TRUE(AtomicTextFile::write(link, "plain"));
    EXPECT_FALSE(link.isSymbolicLink());
    EXPECT_EQ(key.loadFileAsString(), "private key");
    if (::geteuid() != 0) // root writes everywhere
    {
        ASSERT_TRUE(linkTo(copy));
        ASSERT_EQ(::chmod(dotfiles.getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_TRUE(AtomicTextFile::write(link, "<WindowState windowX=\"50\"/>"));
        ASSERT_EQ(::chmod(dotfiles.getFullPathName().toRawUTF8(), 0755), 0);
        EXPECT_FALSE(link.isSymbolicLink());
        EXPECT_EQ(copy.loadFileAsString(), "<WindowState windowX=\"40\"/>");
    }

    // A link to a file that its reader finds damaged is set aside as a file would be, and gives
    // way to the file written next: what it leads to is never written over.
    const auto other = dotfiles.getChildFile("other.xml");
    ASSERT_TRUE(other.replaceWithText("not a window's"));
    ASSERT_TRUE(linkTo(other));
    const auto kept = AtomicTextFile::setAside(link, "window_state_reset");
    EXPECT_EQ(kept, state.getChildFile("window_state.xml.unreadable"));
    EXPECT_EQ(kept.loadFileAsString(), "not a window's");
    EXPECT_FALSE(link.exists() || link.isSymbolicLink());
    EXPECT_TRUE(AtomicTextFile::write(link, "<WindowState/>"));
    EXPECT_EQ(other.loadFileAsString(), "not a window's");
}

// A link is written through only to a document of the kind written, as its reader tells its own:
// the same root element, a JSON object with a member in common, the same header line; never by the
// name's ending alone. Any other link is replaced as a file is, and what it leads to stays byte for
// byte.
TEST_F(AtomicTextFileTest, ALinkIsWrittenThroughOnlyToADocumentOfTheKindWritten)
{
    const auto [state, dotfiles] = storesAndDotfiles();
    struct Case
    {
        const char* stored; // in the file the link leads to, of the same name's ending
        const char* written;
        bool through;
    };
    const Case cases[] = {
        {"<WindowState windowX=\"1\" lastStateFile=\"/a\"/>", "<WindowState windowX=\"2\"/>", true},
        {"<thesis>chapter one</thesis>", "<WindowState windowX=\"476\" windowY=\"103\"/>", false},
        {"<?xml version=\"1.0\"?>\r\n<DEVICESETUP deviceType=\"ALSA\"/>", "<WindowState/>", false},
        {"<WindowState", "<WindowState/>", false}, // not a document its reader reads
        {"{\"queue\": [], \"position\": 3}", "{\"queue\": [1], \"position\": 0}", true},
        {"{\"thesis\": \"chapter one\"}", "{\"queue\": [1]}", false},
        {"[1, 2]", "[3]", true},
        {"[1, 2]", "{\"queue\": []}", false},
        {"freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n",
         "freqReducedClean,rightResultsClean,leftResultsClean\n2000,30,35\n", true},
        {"chapter,page\n1,2\n", "freqReducedClean,rightResultsClean,leftResultsClean\n", false},
        {"", "<WindowState/>", false},
    };
    for (const auto& c : cases)
    {
        const auto link = state.getChildFile("stored.xml");
        const auto target = dotfiles.getChildFile("thesis.xml");
        link.deleteFile();
        ASSERT_TRUE(target.replaceWithText(c.stored, false, false, nullptr));
        ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        EXPECT_TRUE(AtomicTextFile::write(link, c.written)) << c.stored;
        EXPECT_EQ(link.isSymbolicLink(), c.through) << c.stored;
        EXPECT_EQ(bytesOf(target), utf8(c.through ? c.written : c.stored)) << c.stored;
        EXPECT_EQ(bytesOf(link), utf8(c.written)) << c.stored;
    }
}

// A file larger than the head is judged by its head alone: the root element's name, a member whole
// in it, the first line; what the head cannot tell is not followed. However large the files a
// link leads to, a write reads no more of them than their heads.
TEST_F(AtomicTextFileTest, TheKindOfALargeFileIsJudgedFromItsHeadAlone)
{
    const auto [state, dotfiles] = storesAndDotfiles();
    const auto padding = juce::String::repeatedString("1,", 4 * 1024 * 1024); // 8 MB
    struct Case
    {
        const char* what;
        juce::String stored, written;
        bool through;
    };
    const Case cases[] = {
        {"a JSON store whose first member is written", "{\"queue\": [" + padding + "1], \"position\": 3}",
         "{\"queue\": [1], \"position\": 0}", true},
        {"a JSON store whose first member is another's", "{\"thesis\": [" + padding + "1], \"queue\": []}",
         "{\"queue\": [1]}", false},
        {"a JSON object whose head shows no member whole", "{\"" + padding + "\": 1}", "{\"queue\": [1]}", false},
        {"an XML document of the same root", "<WindowState windowX=\"1\"><a v=\"" + padding + "\"/></WindowState>",
         "<WindowState windowX=\"2\"/>", true},
        {"an XML document whose root lies past the head", "<!--" + padding + "--><WindowState/>", "<WindowState/>",
         false},
        {"a CSV of the same header", "freqReducedClean,rightResultsClean,leftResultsClean\n" + padding,
         "freqReducedClean,rightResultsClean,leftResultsClean\n2000,30,35\n", true},
        {"a first line longer than the head", padding + "\n", "freqReducedClean\n", false},
    };
    const auto link = state.getChildFile("stored.xml");
    const auto target = dotfiles.getChildFile("thesis.xml");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        link.deleteFile();
        ASSERT_TRUE(target.replaceWithText(c.stored, false, false, nullptr));
        ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        const auto before = tessaly::test::bytesReadByThisProcess();
        EXPECT_TRUE(AtomicTextFile::write(link, c.written));
        // The head, and what the write reads back of its own staged text.
        EXPECT_LE(tessaly::test::bytesReadByThisProcess() - before,
                  (juce::int64) AtomicTextFile::kindHeadBytes + c.written.getNumBytesAsUTF8() + 4096);
        EXPECT_EQ(link.isSymbolicLink(), c.through);
        if (!c.through)
        {
            EXPECT_EQ(target.getSize(), (juce::int64) c.stored.getNumBytesAsUTF8());
        }
        EXPECT_EQ(bytesOf(c.through ? target : link), utf8(c.written));
    }
}

// A damaged store is set aside under the first name free for its copy, whatever else takes a name
// (a link that leads nowhere among them). A copy that cannot be made (the disk is full) leaves the
// store as it is: it is held, the session goes beside it, and it is told once.
TEST_F(AtomicTextFileTest, ASetAsideThatCannotBeMadeLeavesTheFileUnwrittenAndHeld)
{
    StoredFile::forgetHolds();
    int told = 0;
    const int listener = StoredFile::addListener([&told](const StoredFile::Hold&) { ++told; });
    const auto [state, dotfiles] = storesAndDotfiles();
    const auto window = state.getChildFile("window_state.xml");
    const juce::String thesis = "<thesis>" + juce::String::repeatedString("chapter ", 8192) + "</thesis>";
    ASSERT_TRUE(window.replaceWithText(thesis));
    ASSERT_EQ(::symlink(dotfiles.getChildFile("gone").getFullPathName().toRawUTF8(),
                        state.getChildFile("window_state.xml.unreadable").getFullPathName().toRawUTF8()),
              0);
    const auto copy = AtomicTextFile::setAside(window, "window_state_reset");
    EXPECT_EQ(copy, state.getChildFile("window_state.xml(2).unreadable"));
    EXPECT_EQ(copy.loadFileAsString(), thesis);
    EXPECT_TRUE(state.getChildFile("window_state.xml.unreadable").isSymbolicLink());
    EXPECT_FALSE(StoredFile::holdOf(window).has_value());

    ASSERT_TRUE(copy.deleteFile());
    {
        const tessaly::test::ScopedFileSizeLimit full(4096);
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(AtomicTextFile::setAside(window, "window_state_reset"), juce::File());
    }
    const auto held = StoredFile::holdOf(window);
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE(held->unkept);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(AtomicTextFile::write(window, "<WindowState windowX=\"3\"/>"));
    EXPECT_EQ(window.loadFileAsString(), thesis);
    EXPECT_EQ(StoredFile::besideOf(window).loadFileAsString(), "<WindowState windowX=\"3\"/>");
    StoredFile::removeListener(listener);
    StoredFile::forgetHolds();
}

// What a write through a link left when it was killed lies beside the file the link leads to: the
// sweep of the link's folder finds it there, and nothing else of that folder's.
TEST_F(AtomicTextFileTest, TheSweepFollowsAStoredLinkToTheFileItLeadsTo)
{
    const auto [state, dotfiles] = storesAndDotfiles();
    const auto copy = dotfiles.getChildFile("tessaly-graph_layout.settings");
    ASSERT_TRUE(copy.replaceWithText("<PROPERTIES/>"));
    ASSERT_EQ(::symlink(copy.getFullPathName().toRawUTF8(),
                        state.getChildFile("graph_layout.settings").getFullPathName().toRawUTF8()),
              0);
    // Named for the file, of its kind: what a write through the link was staging.
    const juce::File left[] = {AtomicTextFile::temporaryNameFor(copy)};
    for (const auto& f : left)
        ASSERT_TRUE(f.replaceWithText("<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>"));
    const juce::File kept[] = {AtomicTextFile::temporaryNameFor(dotfiles.getChildFile("notes.json")), // another file's
                               dotfiles.getChildFile(".tessaly-graph_layout.settings.tmp"), copy};
    for (const auto& f : kept)
        if (f != copy)
            ASSERT_TRUE(f.replaceWithText("kept"));
    // Named for the file, but another program's document: no write of the program's staged it.
    const auto foreign = AtomicTextFile::temporaryNameFor(copy);
    ASSERT_TRUE(foreign.replaceWithText("<report/>"));

    EXPECT_EQ(AtomicTextFile::removeStaleTemporaries(state, true), 1);
    for (const auto& f : left)
        EXPECT_FALSE(f.exists()) << f.getFileName();
    for (const auto& f : kept)
        EXPECT_TRUE(f.existsAsFile()) << f.getFileName();
    EXPECT_EQ(foreign.loadFileAsString(), "<report/>");
}
} // namespace
