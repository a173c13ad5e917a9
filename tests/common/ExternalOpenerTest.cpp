// The desktop opener: xdg-open receives the address or path as its one argument, untouched by any
// shell, and nothing that is not a web address or an existing file is handed on.

#include "common/TemplateConstantsV2Css.h"
#include "common/XdgExternalOpener.h"
#include "tests/common/TempHome.h"
#include "tests/support/FakeExternalOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Gives each test its own temporary home with a recording script in place of the real xdg-open, so
// a test can read back what was launched. Members are initialised in declaration order before the
// constructor body runs: the record path needs the home, and the script text needs the record
// path.
class XdgOpener : public ::testing::Test
{
protected:
    XdgOpener()
    {
        // A stand-in xdg-open first on PATH writes its argument count and arguments to a file.
        const auto bin = home.root.getChildFile("bin");
        bin.createDirectory();
        const auto script = bin.getChildFile("xdg-open");
        // printf repeats its format for each argument, so the count and every argument get a line
        // of their own. The output goes to a .part file that is then renamed, so the record never
        // appears half written to the loop that waits for it.
        script.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record.getFullPathName()
                                   + ".part\"\n"
                                     "mv \""
                                   + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        // The system folders stay on PATH because the script itself calls mv.
        home.set("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toStdString());
    }

    /** The lines the stand-in wrote (argument count, then the arguments), joined by "|". */
    juce::String recorded()
    {
        // The script may still be running when the opener returns, hence the wait. If nothing
        // appears in ten seconds the text is empty and the caller's comparison fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!record.existsAsFile() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        juce::StringArray lines;
        lines.addLines(record.loadFileAsString().trimEnd());
        // Removed so that the next call waits for its own launch and does not read this one again.
        record.deleteFile();
        return lines.joinIntoString("|");
    }

    tessaly::test::TempHome home;
    juce::File record = home.root.getChildFile("opened.txt");
    // Built before the constructor body changes PATH, so the tests rely on xdg-open being searched
    // for at the time of the call.
    XdgExternalOpener opener;
};

TEST_F(XdgOpener, TheArgumentReachesXdgOpenUnchanged)
{
    // A shell would expand the $( ) and backquotes and split at & ; and |. The leading 1 in the
    // record shows that the whole address arrived as a single argument.
    const juce::String address = "https://d.example/a?q=$(touch%20x)&b=`id`;c|d";
    ASSERT_TRUE(opener.openUrl(address));
    EXPECT_EQ(recorded(), "1|" + address);

    const auto file = home.root.getChildFile("it's a \"manual\" $HOME.html");
    file.replaceWithText("<html></html>");
    ASSERT_TRUE(opener.openFile(file));
    EXPECT_EQ(recorded(), "1|" + file.getFullPathName());

    // Revealing a file hands over the folder that contains it, not the file.
    ASSERT_TRUE(opener.revealFile(file));
    EXPECT_EQ(recorded(), "1|" + home.root.getFullPathName());
}

TEST_F(XdgOpener, WhatItCannotOpenIsRefusedWithoutStartingAnything)
{
    // Covers other schemes, a word xdg-open would take as an option, addresses with no host, and a
    // blank or line break inside an otherwise good address.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "-h", "https://", "https:///x",
                                "https://d.example/a b", "https://d.example/\n--help", ""})
        EXPECT_FALSE(opener.openUrl(address)) << address;
    // Every Unicode blank, invisible or direction-changing character, anywhere in the address.
    for (const juce::juce_wchar hidden : {0x85, 0xa0, 0xad, 0x1680, 0x2000, 0x2007, 0x200b, 0x200e, 0x2028, 0x2029,
                                          0x202e, 0x202f, 0x205f, 0x2066, 0x3000, 0xfeff})
    {
        const auto address = "https://d.example/a" + juce::String::charToString(hidden) + "b";
        EXPECT_FALSE(ExternalOpener::isOpenableWebAddress(address)) << std::hex << (int) hidden;
        EXPECT_FALSE(opener.openUrl(address)) << std::hex << (int) hidden;
    }
    // Characters outside ASCII are not refused as such; an accented letter passes.
    EXPECT_TRUE(ExternalOpener::isOpenableWebAddress(juce::String::fromUTF8("https://d.example/caf\xc3\xa9")));
    EXPECT_FALSE(opener.openFile(home.root.getChildFile("missing.html")));
    EXPECT_FALSE(opener.openFile(home.root)); // a folder is not a document
    EXPECT_FALSE(opener.revealFile(home.root.getChildFile("missing.pkg")));

    // A script started by mistake would need a moment to write its record, so its absence means
    // something only after this pause. The one check covers all the refusals above.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(record.exists());

    // That folder is never created, so no xdg-open can be found and a good address must still
    // report failure.
    home.set("PATH", home.root.getChildFile("empty").getFullPathName().toStdString());
    EXPECT_FALSE(opener.openUrl("https://d.example/"));
    EXPECT_FALSE(XdgExternalOpener(home.root.getChildFile("missing").getFullPathName()).openUrl("https://d.example/"));
}

TEST(ExternalOpenerDefault, AnInstalledOpenerIsTheDefaultForItsLifetime)
{
    auto& system = ExternalOpener::getDefault();
    EXPECT_EQ(&system, &ExternalOpener::system());
    {
        tessaly::test::FakeExternalOpener fake;
        // Declared after the fake so that it is destroyed first: the default goes back to the
        // system opener while the fake still exists.
        const ExternalOpener::ScopedDefault installed(fake);
        EXPECT_EQ(&ExternalOpener::getDefault(), &fake);
        EXPECT_TRUE(ExternalOpener::getDefault().openUrl("https://example.com/"));
        EXPECT_EQ(fake.urls, std::vector<juce::String>{"https://example.com/"});
    }
    EXPECT_EQ(&ExternalOpener::getDefault(), &system);
}

TEST(CssColour, OpaqueColoursHaveThreePairsOthersFour)
{
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0xFF0A0BC0u)), "#0A0BC0");
    // juce::Colour takes alpha first, while the CSS form puts it last, so 0x80FFFFFF becomes
    // #FFFFFF80. The alpha pair is left out only at FF; a fully transparent colour keeps its 00.
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0x80FFFFFFu)), "#FFFFFF80");
    EXPECT_EQ(TemplateConstantsV2::toCssHex(juce::Colour(0x00000000u)), "#00000000");
}
} // namespace
