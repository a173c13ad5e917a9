// Reading only regular files: FIFOs, devices and folders are refused at once, sizes are capped,
// and the text is decoded as JUCE decodes a file's text; a system's text into a buffer likewise.

#include "common/RegularFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace
{
TEST(RegularFile, ReadsRegularFilesOnlyAndNeverWaits)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("regular_" + juce::Uuid().toString());
    ASSERT_TRUE(folder.createDirectory());
    const auto fifo = folder.getChildFile("current preset.xml");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto text = folder.getChildFile("text.csv");
    ASSERT_TRUE(text.replaceWithData("\xef\xbb\xbf"
                                     "a,b\n",
                                     7));
    const auto link = folder.getChildFile("link.csv");
    ASSERT_EQ(::symlink(text.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const auto start = std::chrono::steady_clock::now();
    juce::String read = "stale";
    for (const auto& refused :
         {fifo, folder, juce::File("/dev/zero"), juce::File("/dev/null"), folder.getChildFile("missing")})
    {
        EXPECT_FALSE(RegularFile::isRegular(refused)) << refused.getFullPathName();
        EXPECT_FALSE(RegularFile::readText(refused, 1 << 20, read)) << refused.getFullPathName();
        EXPECT_TRUE(read.isEmpty());
        char small[16] = "stale";
        EXPECT_EQ(RegularFile::readSystemText(refused.getFullPathName().toRawUTF8(), small, sizeof small), -1);
        EXPECT_STREQ(small, "");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    EXPECT_TRUE(RegularFile::readText(text, 7, read));
    EXPECT_EQ(read, "a,b\n") << "the UTF-8 byte-order mark is dropped";
    EXPECT_TRUE(RegularFile::readText(link, 7, read)) << "a link to a regular file is that file";
    EXPECT_FALSE(RegularFile::readText(text, 6, read)) << "larger than allowed";
    juce::MemoryBlock data;
    EXPECT_TRUE(RegularFile::readData(text, 7, data));
    EXPECT_EQ(data.getSize(), 7u);

    // A text of the system's, which tells no size, whole or cut to the buffer.
    char line[1024];
    ASSERT_GT(RegularFile::readSystemText("/proc/self/stat", line, sizeof line), 0);
    EXPECT_EQ(juce::String(line).getIntValue(), static_cast<int>(::getpid()));
    char cut[5];
    EXPECT_EQ(RegularFile::readSystemText(text.getFullPathName().toRawUTF8(), cut, sizeof cut), 4);
    EXPECT_STREQ(cut, "\xef\xbb\xbf"
                      "a");
    folder.deleteRecursively();
}
} // namespace
