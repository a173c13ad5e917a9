#include "common/AtomicTextFile.h"
#include "tests/common/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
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

// What cut-short writes leave is removed once it is old; everything else stays.
TEST_F(AtomicTextFileTest, StaleTemporariesOfCutShortWritesAreRemoved)
{
    const auto sub = folder.getChildFile("USER/FULL");
    ASSERT_TRUE(sub.createDirectory());
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    struct Entry
    {
        const char* name;
        bool old;
        bool removed;
    };
    const Entry entries[] = {
        {"Warm [id=1234].xml", true, false},                      // the preset itself
        {"Warm [id=1234]_temp3f2a9c.xml", true, true},            // XmlElement::writeTo's temporary of it
        {".Warm [id=1234]_tempbeef.xml", true, true},             // a hidden JUCE temporary of it
        {".Warm [id=1234].xml.0123456789abcdef.tmp", true, true}, // AtomicTextFile's own
        {"Lone_temp1a.xml", true, false},                         // no "Lone.xml" beside it: a preset
        {"Cold.xml", true, false},
        {"Cold_temp99.xml", false, false}, // too fresh: a write may be under way
        {".Cold.xml.fedcba9876543210.tmp", false, false},
        {"notes.tmp", true, false},
        {"Cold_tempXYZ.xml", true, false}, // not hexadecimal
    };
    for (const auto& e : entries)
    {
        const auto f = sub.getChildFile(e.name);
        ASSERT_TRUE(f.replaceWithText("x")) << e.name;
        if (e.old)
        {
            ASSERT_TRUE(f.setLastModificationTime(old)) << e.name;
        }
    }

    const int expected = static_cast<int>(
        std::count_if(std::begin(entries), std::end(entries), [](const Entry& e) { return e.removed; }));
    EXPECT_EQ(AtomicTextFile::removeStaleTemporaries(folder, true,
                                                     juce::Time::getCurrentTime() - juce::RelativeTime::minutes(10)),
              expected);
    for (const auto& e : entries)
        EXPECT_EQ(sub.getChildFile(e.name).exists(), !e.removed) << e.name;
}
} // namespace
