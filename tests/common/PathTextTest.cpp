// A path broken onto lines of its own: after the "/" that ends a folder, each line within its
// width where a folder allows it, the last part never alone where its folder fits beside it; and
// the commands that mend a folder.

#include "common/PathText.h"

#include <gtest/gtest.h>

namespace
{
TEST(PathText, APathBreaksAfterASlashAndNeverLeavesItsLastPartAlone)
{
    struct Case
    {
        const char* path;
        int maxChars;
        const char* lines;
    };
    const Case cases[] = {
        {"/home/ann/Music/corvane/product/TESSALY/state", 60, "/home/ann/Music/corvane/product/TESSALY/state"},
        // Greedy filling would leave "state" alone on the last line: "TESSALY/" comes down to it.
        {"/home/ann/Music/corvane/product/TESSALY/state", 40, "/home/ann/Music/corvane/product/\nTESSALY/state"},
        {"/home/ann/Music/corvane/product/TESSALY/data/tests/anonymous-test-1.json", 30,
         "/home/ann/Music/corvane/\nproduct/TESSALY/data/\ntests/anonymous-test-1.json"},
        // A line that holds only the folder before the last part goes whole into the last line.
        {"/averyveryverylongfoldername/state", 30, "/averyveryverylongfoldername/\nstate"},
        {"/a/averyveryverylongfoldername/b", 30, "/a/\naveryveryverylongfoldername/b"},
        // Where the two do not fit on one line, the last part has to stand alone.
        {"/a/averyveryverylongfoldername/bcd", 30, "/a/\naveryveryverylongfoldername/\nbcd"},
        {"/short/x", 30, "/short/x"},
        {"/tmp/ab/cd", 6, "/tmp/\nab/cd"},
        {"/", 10, "/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto lines = PathText::inLines(juce::File(c.path), c.maxChars);
        EXPECT_EQ(lines, juce::String(c.lines));
        EXPECT_EQ(lines.removeCharacters("\n"), juce::String(c.path)) << "nothing lost or added";
        const auto split = juce::StringArray::fromLines(lines);
        for (int i = 0; i + 1 < split.size(); ++i)
            EXPECT_TRUE(split[i].endsWithChar('/')) << split[i];
        for (int i = 1; i < split.size(); ++i)
            EXPECT_FALSE(split[i].startsWithChar('/')) << split[i];
    }
}

TEST(PathText, EveryLineFitsWhereItsFoldersAllowIt)
{
    const juce::File path("/home/listener/Music/corvane/product/TESSALY/data/tests/anonymous-test-12.json");
    for (int width = 12; width <= 90; ++width)
    {
        SCOPED_TRACE(width);
        const auto split = juce::StringArray::fromLines(PathText::inLines(path, width));
        for (const auto& line : split)
            EXPECT_TRUE(line.length() <= width || !line.dropLastCharacters(1).containsChar('/')) << line;
        // Alone only where it cannot have its folder beside it.
        if (split.size() > 1 && split[split.size() - 1] == path.getFileName())
            EXPECT_GT((path.getParentDirectory().getFileName() + "/" + path.getFileName()).length(), width)
                << "the last part alone: " << split.joinIntoString(" | ");
    }
}
} // namespace
