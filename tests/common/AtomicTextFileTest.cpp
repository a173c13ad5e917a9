#include "common/AtomicTextFile.h"
#include "tests/common/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
class AtomicTextFileTest : public ::testing::Test
{
protected:
    AtomicTextFileTest() { folder.createDirectory(); }
    ~AtomicTextFileTest() override { folder.deleteRecursively(); }

    static juce::MemoryBlock bytesOf(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        return bytes;
    }

    static juce::MemoryBlock utf8(const juce::String& text)
    {
        return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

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
        "first\r\nline\n",                                            // line ends kept as given
        juce::String::fromUTF8("zweite Fassung \xc3\xa4 \xe2\x82\xac"), // UTF-8, no byte-order mark
        juce::String::repeatedString("0123456789abcdef", 10000),       // larger than a write buffer
        "short",                                                       // shorter than what was there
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
    std::vector<juce::MemoryBlock> texts;
    for (const char* letter : {"a", "b", "c", "d"})
        texts.push_back(utf8(juce::String::repeatedString(letter, 64 * 1024)));
    auto isWhole = [&texts](const juce::MemoryBlock& content) {
        return std::find(texts.begin(), texts.end(), content) != texts.end();
    };
    ASSERT_TRUE(AtomicTextFile::write(file, texts[0].toString()));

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
        writers.emplace_back([&file, &failures, text = text.toString()] {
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
    EXPECT_TRUE(isWhole(bytesOf(file))) << bytesOf(file).getSize() << " bytes";
    EXPECT_EQ(entries(), juce::StringArray("store.json"));
}
} // namespace
