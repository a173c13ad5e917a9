// What the migrations' detections keep of a preset folder between them: each file read once while
// it stays as it was, and again once it changed in any way a reader would see, the folder's
// listing with it.

#include "services/migration/PresetFolderRecords.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>

namespace
{
/** Writes the text over the file's bytes, the same file (inode) as before, as an editor that saves
    in place does; its modification time a second on, so that no tick of the file system's clock
    can hide the change from a stamp the test's later clock relies on. */
void overwriteInPlace(const juce::File& file, const juce::String& text)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.toRawUTF8(), text.getNumBytesAsUTF8()), static_cast<ssize_t>(text.getNumBytesAsUTF8()));
    struct stat info
    {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

class PresetFolderRecordsTest : public ::testing::Test
{
protected:
    ~PresetFolderRecordsTest() override
    {
        PresetFolderRecords::setClockOffsetMs(0);
        PresetFolderRecords::forgetListings();
    }

    /** The folder's records by file name, and the names read for them. */
    std::map<juce::String, juce::String> read(std::vector<juce::String>* readNow = nullptr)
    {
        const int before = static_cast<int>(reads.size());
        auto budget = FolderWalk::Budget::standard();
        std::map<juce::String, juce::String> records;
        for (const auto& [file, text] : cache.read(folder, budget))
            records[file.getFileName()] = text;
        if (readNow != nullptr)
            readNow->assign(reads.begin() + before, reads.end());
        return records;
    }

    /** Later than every change so far by more than a clock's tick: the stamps are relied on. */
    void later() { PresetFolderRecords::setClockOffsetMs(offset += 3 * PresetFolderRecords::stampSlackMs); }

    tessaly::test::TempHome home;
    juce::File folder = home.home.getChildFile("presets");
    std::vector<juce::String> reads;
    PresetFolderRecords::Cache<juce::String> cache{[this](const juce::File& file) {
        reads.push_back(file.getFileName());
        return file.loadFileAsString();
    }};
    juce::int64 offset = 0;
};

TEST_F(PresetFolderRecordsTest, AFileIsReadAgainOnlyOnceItChangedAndNeverOnAStampTakenJustAfterAChange)
{
    ASSERT_TRUE(folder.createDirectory());
    for (const auto* name : {"A.xml", "B.xml", "C.xml"})
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText(juce::String("v1 ") + name));
    ASSERT_TRUE(folder.getChildFile("notes.txt").replaceWithText("not a preset"));
    std::vector<juce::String> readNow;

    // Just written: what the stamps say is not relied on, so each read reads them all.
    EXPECT_EQ(read(&readNow).size(), 3u);
    EXPECT_EQ(readNow.size(), 3u);
    read(&readNow);
    EXPECT_EQ(readNow.size(), 3u);

    // Once their stamps were taken long enough after the change, nothing is read again.
    later();
    read();
    const auto settled = read(&readNow);
    EXPECT_TRUE(readNow.empty());
    EXPECT_EQ(settled.at("B.xml"), "v1 B.xml");

    // Changed in place, to the same size: read again, alone.
    const auto inode = [](const juce::File& file) {
        struct stat info
        {};
        ::stat(file.getFullPathName().toRawUTF8(), &info);
        return info.st_ino;
    };
    const auto before = inode(folder.getChildFile("B.xml"));
    overwriteInPlace(folder.getChildFile("B.xml"), "v2 B.xml");
    ASSERT_EQ(inode(folder.getChildFile("B.xml")), before);
    const auto changed = read(&readNow);
    EXPECT_EQ(readNow, std::vector<juce::String>{"B.xml"});
    EXPECT_EQ(changed.at("B.xml"), "v2 B.xml");

    // A file added, one removed and one renamed: the folder is listed again.
    later();
    read();
    ASSERT_TRUE(folder.getChildFile("D.xml").replaceWithText("v1 D.xml"));
    ASSERT_TRUE(folder.getChildFile("A.xml").deleteFile());
    ASSERT_TRUE(folder.getChildFile("C.xml").moveFileTo(folder.getChildFile("E.xml")));
    const auto listed = read(&readNow);
    EXPECT_EQ(listed, (std::map<juce::String, juce::String>{
                          {"B.xml", "v2 B.xml"}, {"D.xml", "v1 D.xml"}, {"E.xml", "v1 C.xml"}}));
    EXPECT_EQ(std::set<juce::String>(readNow.begin(), readNow.end()), (std::set<juce::String>{"D.xml", "E.xml"}));

    // The folder gone: nothing, and nothing kept of it.
    ASSERT_TRUE(folder.deleteRecursively());
    EXPECT_TRUE(read().empty());
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.getChildFile("B.xml").replaceWithText("v3 B.xml"));
    EXPECT_EQ(read().at("B.xml"), "v3 B.xml");
}

TEST_F(PresetFolderRecordsTest, AListingCutShortIsNeverTakenForTheFolders)
{
    ASSERT_TRUE(folder.createDirectory());
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(folder.getChildFile("P" + juce::String(i) + ".xml").replaceWithText("p"));
    later();
    FolderWalk::Budget small(4, FolderWalk::standardTimeMs, 0);
    bool complete = true;
    const auto cut = PresetFolderRecords::list(folder, small, &complete);
    EXPECT_FALSE(complete);
    EXPECT_LT(cut.size(), 10u);
    EXPECT_EQ(read().size(), 10u);
}
} // namespace
