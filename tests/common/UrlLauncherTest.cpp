// The URL launcher: the system opener gets the address as one argument, never through a shell,
// refuses what could read as an option, and reports an opener that cannot start; a fake installed
// as the default takes every request.

#include "common/UrlLauncher.h"
#include "tests/support/FakeUrlLauncher.h"

#include <gtest/gtest.h>

namespace
{
/** A folder with an executable script that records its arguments, one per line. */
struct RecordingOpener
{
    RecordingOpener()
    {
        folder.createDirectory();
        script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + log.getFullPathName()
                               + "\"; done\nprintf 'done\\n' >> \"" + log.getFullPathName() + "\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
    }
    ~RecordingOpener() { folder.deleteRecursively(); }

    /** The recorded lines once the script has finished (it runs detached). */
    juce::StringArray waitForLines() const
    {
        for (int i = 0; i < 500; ++i)
        {
            const auto lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
            if (lines.contains("done"))
                return lines;
            juce::Thread::sleep(10);
        }
        return {};
    }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tessaly_opener_" + juce::Uuid().toString());
    juce::File script = folder.getChildFile("opener");
    juce::File log = folder.getChildFile("log.txt");
};
} // namespace

TEST(UrlLauncher, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell)
{
    RecordingOpener opener;
    const auto marker = opener.folder.getChildFile("marker");
    const juce::String address = "https://example.com/a b?q=$(touch " + marker.getFullPathName() + ")&x=`id`;rm -rf x";

    XdgOpenUrlLauncher launcher(opener.script.getFullPathName());
    ASSERT_TRUE(launcher.open(address));
    const auto lines = opener.waitForLines();
    ASSERT_EQ(lines.size(), 2) << lines.joinIntoString("|");
    EXPECT_EQ(lines[0], address);
    EXPECT_FALSE(marker.exists()) << "nothing of the address was run";
}

TEST(UrlLauncher, RefusedAddressesAndMissingOpenersReportFalse)
{
    RecordingOpener opener;
    XdgOpenUrlLauncher launcher(opener.script.getFullPathName());
    for (const auto* address : {"", "-x", "--help", "https://a/\nb", "https://a/\x7f"})
        EXPECT_FALSE(launcher.open(address)) << address;
    juce::Thread::sleep(50);
    EXPECT_FALSE(opener.log.exists()) << "a refused address starts nothing";

    EXPECT_FALSE(XdgOpenUrlLauncher("tessaly-no-such-opener").open("https://example.com/"));
    EXPECT_FALSE(XdgOpenUrlLauncher(opener.folder.getChildFile("missing").getFullPathName()).open("https://example.com/"));
    EXPECT_TRUE(UrlLauncher::isAcceptable("https://example.com/-x"));
    EXPECT_TRUE(UrlLauncher::isAcceptable("/home/user/Downloads"));
}

TEST(UrlLauncher, AnInstalledFakeIsTheDefaultForItsLifetime)
{
    auto& system = UrlLauncher::getDefault();
    {
        tessaly::test::FakeUrlLauncher fake;
        EXPECT_EQ(&UrlLauncher::getDefault(), &fake);
        EXPECT_TRUE(UrlLauncher::getDefault().open("https://example.com/"));
        EXPECT_EQ(fake.opened, juce::StringArray({"https://example.com/"}));
    }
    EXPECT_EQ(&UrlLauncher::getDefault(), &system);
    EXPECT_NE(dynamic_cast<XdgOpenUrlLauncher*>(&system), nullptr);
}
