// A path broken onto lines of its own: after the "/" that ends a folder, each line within its
// width where a folder allows it, the last part never alone where its folder fits beside it; and
// the commands that mend a folder.

#include "common/PathConstants.h"
#include "common/PathText.h"

#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
/** Runs the command as a listener types it in a terminal: a line given to an interactive bash
    (history expansion on) with PATH=/usr/bin:/bin and no power past permissions (the tests run as
    root); its exit status. The shell's home, and the history it writes at its end, are the
    test's own folder (with no HOME, bash takes the password file's: the real home of whoever runs
    the tests). */
int typedInAShell(const juce::String& command, const juce::File& home)
{
    juce::ChildProcess shell;
    if (!shell.start(juce::StringArray{"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--",
                                       "/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "USER=listener",
                                       "HOME=" + home.getFullPathName(),
                                       "HISTFILE=" + home.getChildFile(".bash_history").getFullPathName(), "/bin/sh",
                                       "-c", "printf '%s\\nexit $?\\n' \"$1\" | /bin/bash --norc -i", "sh", command}))
        return -1;
    shell.readAllProcessOutput();
    return static_cast<int>(shell.getExitCode());
}

bool standsAt(const juce::File& path)
{
    struct stat info
    {};
    return ::lstat(path.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

// Each command a notice gives, typed as written: what stands in the file's place moves aside
// whole (also in a folder that takes no writes, and when the first name aside is taken), and a
// file of the listener's that may not be read becomes readable; paths the shell would expand in
// double quotes are quoted.
TEST(PathTextMend, AnotherUsersFileUnderALinkedProgramFolderIsMendedWhereTheLinkLeads)
{
    // The program's folder moved to another disk and linked back: chown -R changes a link named on
    // its line and nothing under it, so the command names the folder the link leads to.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user takes root";
    const auto corvane = PathConstants::getSharedDirectory().getParentDirectory();
    const auto aside = corvane.getSiblingFile("corvane.aside-" + juce::Uuid().toString());
    const bool stood = corvane.exists();
    if (stood)
        ASSERT_TRUE(corvane.moveFileTo(aside));
    const auto disk =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("disk_" + juce::Uuid().toString());
    const auto moved = disk.getChildFile("corvane");
    const auto file = moved.getChildFile("product/TESSALY/data/tests/a.json");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("{}"));
    ASSERT_TRUE(corvane.getParentDirectory().createDirectory());
    ASSERT_EQ(::symlink(moved.getFullPathName().toRawUTF8(), corvane.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::chown(file.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    const auto linked = corvane.getChildFile("product/TESSALY/data/tests/a.json");
    EXPECT_EQ(PathText::mendCommand(linked, RegularFile::Refusal::permission),
              "sudo chown -R \"$USER\" \"" + moved.getFullPathName() + "\"");
    EXPECT_TRUE(corvane.deleteFile());
    disk.deleteRecursively();
    if (stood)
        EXPECT_TRUE(aside.moveFileTo(corvane));
}

TEST(PathTextMend, EachCommandWorksAsWrittenInAShellWithoutPrivilege)
{
    const auto root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("mend_" + juce::Uuid().toString());
    const auto home = root.getChildFile("home");
    ASSERT_TRUE(home.createDirectory());
    struct Case
    {
        const char* what;
        const char* folderName;
        bool readOnly;
        bool asideTaken;
    };
    const Case cases[] = {
        {"a folder in the file's place", "state", false, false},
        {"the same in a folder that takes no writes", "state", true, false},
        {"the first name aside taken", "state", false, true},
        {"a folder the shell would expand", "st$HOME \"a`b`\\", true, false},
        {"a folder an interactive shell would take for its history", "Music!2024 !! x!", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto folder = root.getChildFile(juce::Uuid().toString()).getChildFile(c.folderName);
        ASSERT_TRUE(folder.createDirectory());
        const auto file = folder.getChildFile("window_state.xml");
        ASSERT_TRUE(file.createDirectory()); // a folder stands where the file belongs
        ASSERT_TRUE(file.getChildFile("inside.txt").replaceWithText("kept"));
        if (c.asideTaken)
            ASSERT_TRUE(folder.getChildFile("window_state.xml.moved").replaceWithText("earlier"));
        if (c.readOnly)
            ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0555), 0);

        const auto command = PathText::mendCommand(file, RegularFile::Refusal::folder);
        EXPECT_EQ(command.contains(" && "), c.readOnly) << command;
        EXPECT_EQ(typedInAShell(command, home), 0) << command;
        EXPECT_FALSE(standsAt(file)) << command;
        const auto aside = folder.getChildFile(c.asideTaken ? "window_state.xml.moved-2" : "window_state.xml.moved");
        EXPECT_EQ(aside.getChildFile("inside.txt").loadFileAsString(), "kept") << command;
        if (c.asideTaken)
            EXPECT_EQ(folder.getChildFile("window_state.xml.moved").loadFileAsString(), "earlier");
        ::chmod(folder.getFullPathName().toRawUTF8(), 0755);
    }

    // The listener's own file that may not be read: readable again.
    const auto folder = root.getChildFile("own");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("window_state.xml");
    ASSERT_TRUE(file.replaceWithText("<WindowState/>"));
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0555), 0);
    const auto command = PathText::mendCommand(file, RegularFile::Refusal::permission);
    EXPECT_EQ(typedInAShell(command + " && test -r \"" + file.getFullPathName() + "\"", home), 0) << command;
    EXPECT_TRUE(home.getChildFile(".bash_history").existsAsFile()) << "the shell kept its history elsewhere";
    ::chmod(folder.getFullPathName().toRawUTF8(), 0755);
    root.deleteRecursively();
}
