// The manual's pages: which file stands for a language, the not-installed page, the search
// script and the search statement, and the private copies.

#include "account/manual/ManualDocument.h"
#include "account/manual/ManualPagePreview.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Css.h"
#include "tests/account/manual/ManualTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace
{
namespace TC = TemplateConstantsV2;
using Manual = tessaly::test::ManualFixture;

// The steps build on each other: each install adds a file to those already there, so the order of
// the checks is the order of precedence read from the bottom up.
TEST_F(Manual, TheLanguagesFileThenEnglishThenTheNotInstalledPage)
{
    EXPECT_TRUE(ManualDocument::contentForLanguage("de").contains("Manual Not Installed"));

    install("en");
    EXPECT_TRUE(ManualDocument::contentForLanguage("de").contains("Tessaly User Manual"));
    // Italian has no file at any point in this test, so it shows that the English page stands in
    // for each language without its own.
    EXPECT_TRUE(ManualDocument::contentForLanguage("it").contains("Tessaly User Manual"));

    install("de");
    EXPECT_TRUE(ManualDocument::contentForLanguage("de").contains("Benutzerhandbuch"));

    // The real-path product folder wins over the home one.
    const auto real = install("de", true);
    // The text is replaced so that this copy can be told from the German page already installed
    // under the home folder; both exist when the next line asks for "de".
    real.replaceWithText("<html><head></head><body>real</body></html>");
    EXPECT_TRUE(ManualDocument::contentForLanguage("de").contains("real"));
    EXPECT_TRUE(ManualDocument::contentForLanguage("DE").contains("Tessaly User Manual")); // codes are exact
}

TEST_F(Manual, TheNotInstalledPageNamesTheExpectedFileInTheThemesColours)
{
    // Nothing is installed in this test, so neither a French nor an English file can be taken and
    // the page naming the French file is what remains.
    const auto page = ManualDocument::contentForLanguage("fr");
    // The path named is the one looked in, under the home folder (the "/Users" tree has no page).
    const auto expected = home.home.getChildFile("Music/corvane/product/TESSALY/data/manual/"
                                                 "Tessaly_UserManual_fr_Embed.html");
    EXPECT_TRUE(page.contains("Expected path: <code>" + expected.getFullPathName() + "</code>"));
    EXPECT_TRUE(page.contains("<title>Tessaly User Manual</title>"));
    EXPECT_TRUE(page.contains("<h2>Manual Not Installed</h2>"));
    EXPECT_TRUE(page.contains("target=\"_blank\">Open Manual Online</a>"));
    // The colours are computed from the same constants the page takes them from, so a change of
    // theme needs no change here, while a colour written into the page by hand would fail.
    EXPECT_TRUE(page.contains("background: " + TC::toCssHex(TC::CorePalette::DARK_BG)));
    EXPECT_TRUE(page.contains("border: 2px solid " + TC::toCssHex(TC::Status::LINK_BLUE)));
    EXPECT_TRUE(page.contains("a.btn:hover { background: " + TC::toCssHex(TC::Status::LINK_BLUE.darker(0.15f))));
    // The search script is put in only before a lower-case head end, so without this tag the page
    // would go without it.
    EXPECT_TRUE(page.contains("</head>"));

    // A code that holds markup stays text.
    EXPECT_FALSE(ManualDocument::notInstalledPage("<b>").contains("<b>"));
}

// The insertion is a plain text match: two head ends get two blocks, while a page with capital
// tags, or an empty one, comes back unchanged.
TEST_F(Manual, TheSearchScriptGoesBeforeEveryLowerCaseHeadEnd)
{
    const auto block = ManualDocument::searchScriptBlock();
    EXPECT_TRUE(block.startsWith("\n<script>"));
    EXPECT_TRUE(block.endsWith("</script>\n"));
    // This global name is the one that searchStatement calls, so the two have to be changed
    // together.
    EXPECT_TRUE(block.contains("window.juceSearchManual = searchManual;"));

    EXPECT_EQ(ManualDocument::withSearchScript("<head>a</head><head>b</head>"),
              "<head>a" + block + "</head><head>b" + block + "</head>");
    EXPECT_EQ(ManualDocument::withSearchScript("<HEAD>a</HEAD><body>x</body>"), "<HEAD>a</HEAD><body>x</body>");
    EXPECT_EQ(ManualDocument::withSearchScript(""), "");
}

// Each term makes a full round trip: it is written into a statement, run by a real script engine
// whose juceSearchManual is a stub that records its arguments, and then read back by searchCallOf.
// Comparing the received strings rather than the escaped text leaves the way of escaping free to
// change.
TEST(ManualSearchStatement, PassesTheTermUnchangedAsOneString)
{
    // Each term holds something that could end or alter a quoted string or the call around it:
    // quotes, a backslash as the last character, line breaks, a script end tag, characters beyond
    // ASCII and beyond 16 bits, control characters, the separators U+2028 and U+0085, and a lone
    // bracket.
    const juce::String terms[] = {
        "hearing",
        "say \"hi\"",
        "it's",
        "back\\slash\\",
        "line\nbreak\r\nend",
        "</script><script>alert(1)</script>",
        juce::String::fromUTF8("\xc3\xbc\xc3\xb1\xc3\xaf \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"),
        "\t\x01",
        juce::String::charToString(0x2028) + "x" + juce::String::charToString(0x85),
        "(",
    };

    for (const auto& term : terms)
        for (const auto& noMatch : {juce::String(), "Nothing matches " + term})
        {
            // With the text shown where nothing is found, and without it.
            const auto statement = ManualDocument::searchStatement(term, noMatch);
            EXPECT_TRUE(statement.startsWith("juceSearchManual(\"")) << statement;
            // These characters have to be escaped, not merely quoted: a raw line break would end
            // the string literal, and a raw "</script>" would end a script element holding the
            // statement.
            EXPECT_FALSE(statement.containsAnyOf("\n\r<>'")) << statement;

            juce::JavascriptEngine engine;
            juce::StringArray received;
            int calls = 0;
            // The engine keeps a counted reference to this object once it is registered, so it is
            // not deleted here.
            auto* stub = new juce::DynamicObject();
            stub->setMethod("juceSearchManual", [&](const juce::var::NativeFunctionArgs& args) {
                ++calls;
                for (int i = 0; i < args.numArguments; ++i)
                    received.add(args.arguments[i].toString());
                return juce::var(0);
            });
            engine.registerNativeObject("stub", stub);
            // The assignment makes the stub's method a global function, because the statement
            // calls it by its bare name.
            const auto result = engine.execute("var juceSearchManual = stub.juceSearchManual;\n" + statement);

            EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ(calls, 1);
            // An empty no-match text is left out of the call altogether, so the function gets one
            // argument rather than a second empty one.
            EXPECT_EQ(received, noMatch.isEmpty() ? juce::StringArray(term) : juce::StringArray(term, noMatch));
            // The painted page reads the same call back out of the statement.
            const auto call = ManualDocument::searchCallOf(statement);
            ASSERT_TRUE(call.has_value()) << statement;
            EXPECT_EQ(call->term, term);
            EXPECT_EQ(call->noMatchText, noMatch);
        }
    // Only a call of this one function with one or two quoted strings is read as a search. Another
    // function, a bare name, a number as the second argument, a third argument and an empty text
    // all give no value.
    for (const char* other : {"alert(1);", "juceSearchManual(x);", "juceSearchManual(\"a\", 2);",
                              "juceSearchManual(\"a\", \"b\", \"c\");", ""})
        EXPECT_FALSE(ManualDocument::searchCallOf(other).has_value()) << other;
}

TEST(ManualDataUrl, CarriesEveryCharacterOfThePage)
{
    // A fragment mark, a percent sign, a plus (as in "chmod -R u+w"), markup and other scripts.
    const auto page = juce::String::fromUTF8("<p>#section-2 100% u+w a&amp;b \xe9\xa1\xb5 \xd0\x96</p>\r\n");
    const auto url = ManualDocument::dataUrl(page);
    EXPECT_TRUE(url.startsWith("data:text/html;charset=utf-8,"));
    // Only the part after the first comma is checked, since the prefix is fixed. A raw "#" would
    // start a fragment and cut the page off there, and a raw "+" may be decoded as a space.
    EXPECT_FALSE(url.fromFirstOccurrenceOf(",", false, false).containsAnyOf("#+<> \r\n")) << url;
    EXPECT_EQ(ManualDocument::pageOfDataUrl(url), page);
}

TEST_F(Manual, CopiesAreWrittenPrivatelyWithCrLfAndNoByteOrderMark)
{
    // The flag chooses between two names for the same language, with and without "_temp", so the
    // two copies do not overwrite each other.
    const auto copy = ManualDocument::copyFile("de", true);
    EXPECT_EQ(copy, copies().getChildFile("ONYRONE_UserManual_de_temp.html"));
    EXPECT_EQ(ManualDocument::copyFile("de", false), copies().getChildFile("ONYRONE_UserManual_de.html"));
    // A code that would climb out of the copies folder gives an empty File rather than a path, so
    // callers have to check for that.
    EXPECT_EQ(ManualDocument::copyFile("../x", true), juce::File());

    struct stat info
    {};
    ASSERT_EQ(::stat(copies().getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions: the
    // owner alone may enter.
    EXPECT_EQ(info.st_mode & 0777, 0700);

    // A folder someone loosened is made private again.
    ::chmod(copies().getFullPathName().toRawUTF8(), 0755);
    // This call does the mending as well as returning the folder: the mode is 0755 before it and
    // 0700 after it.
    EXPECT_NE(ManualDocument::copiesFolder(), juce::File());
    ASSERT_EQ(::stat(copies().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700);

    // The input mixes a lone line feed with a CR LF pair. The first gains a carriage return and
    // the second must not gain another.
    ASSERT_TRUE(ManualDocument::writeCopy(copy, juce::String::fromUTF8("a\nb\xc3\xa4\r\nc")));
    juce::MemoryBlock bytes;
    copy.loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString(), juce::String::fromUTF8("a\r\nb\xc3\xa4\r\nc"));
    // The raw byte is looked at because a UTF-8 byte order mark would put 0xEF here.
    EXPECT_EQ((unsigned char) bytes[0], 'a');
}

// Each case puts one obstacle in the way of the German page, then checks both results of the same
// call: the Trouble it fills in and the notice put into the page it returns.
TEST_F(Manual, APageThatCannotBeReadGivesTheProgramsOwnWithWhatIsInTheWayAndWhatMendsIt)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    using Trouble = ManualDocument::Trouble;
    const auto folder = manualFolder();
    const auto page = folder.getChildFile("Tessaly_UserManual_de_Embed.html");
    const auto data = folder.getParentDirectory();
    const auto corvane = home.musicCorvane();

    // The obstacle is a function rather than ready-made state because every pass starts from a
    // rebuilt folder. It returns void, as the ASSERT macros need.
    struct Case
    {
        const char* what;
        std::function<void()> make;
        Trouble expected;
    };
    // The place is the file or folder that blocks the reading, whereas the command names the
    // corvane folder in both ownership cases. Where ownership is not the cause, owner and command
    // stay empty.
    const Case cases[] = {
        {"a folder in the page's place",
         [&] { ASSERT_TRUE(page.getChildFile("keep").create().wasOk()); },
         {Trouble::Kind::unreadable, Trouble::Why::unreadable, page, {}, {}}},
        {"the manual folder another user's, closed to others",
         [&] {
             // The page goes in before the folder is closed, so it is there but cannot be reached,
             // which is different from a missing page.
             install("de");
             giveAway(folder, 0700);
         },
         {Trouble::Kind::unreadable, Trouble::Why::anotherUsers, folder, "nobody", chownCommand(corvane)}},
        {"no manual folder, and the folder it belongs in another user's",
         [&] {
             // With the manual folder gone, the report moves up to its parent. Mode 0755 still
             // lets others read that one, so it is named for its owner and not for being closed.
             ASSERT_TRUE(folder.deleteRecursively());
             giveAway(data, 0755);
         },
         {Trouble::Kind::unreadable, Trouble::Why::anotherUsers, data, "nobody", chownCommand(corvane)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Ownership is taken back before the tree is deleted and rebuilt, so nothing from the
        // previous case is left in the way.
        takeBackAll();
        ASSERT_TRUE(data.deleteRecursively());
        ASSERT_TRUE(folder.createDirectory().wasOk());
        // In the first two cases the English page stays on the disk, so showing German there
        // proves that an unreadable page does not fall back to English as a missing one does. The
        // third case deletes it with the folder.
        install("en");
        c.make();

        // It is declared after the set-up and ends with the pass, so the folders are prepared
        // without it, here and in the next pass.
        tessaly::test::ScopedReadOverride asAUser(false);
        Trouble trouble;
        const auto shown = ManualDocument::contentForLanguage("de", &trouble);
        EXPECT_EQ(trouble, c.expected) << trouble.place.getFullPathName() << " " << trouble.command;
        // The program's own German page, not the English one nor the not-installed page, under a
        // notice that names the place, why, and the command on a line of its own.
        EXPECT_TRUE(shown.contains("Benutzerhandbuch")) << shown.substring(0, 400);
        EXPECT_FALSE(shown.contains("Manual Not Installed"));
        // The slice from the content's class name to the first main heading holds just the notice,
        // so the checks below cannot be met by words of the manual itself.
        const auto notice = shown.substring(shown.indexOf("docs-content"), shown.indexOf("<h1>"));
        EXPECT_TRUE(notice.contains("<h2>The installed manual cannot be read</h2>")) << notice;
        EXPECT_TRUE(notice.replace("<wbr>", "").contains(">" + c.expected.place.getFullPathName() + "</code>"))
            << notice;
        if (c.expected.command.isNotEmpty())
        {
            EXPECT_TRUE(notice.contains("It belongs to another user (nobody).")) << notice;
            // The command as it is copied (the break hints copy as nothing), breaking only between
            // its words and after the slashes of its path, never inside a folder's name.
            EXPECT_TRUE(notice.replace("<wbr>", "")
                            .contains("sudo chown -R &quot;$USER&quot; &quot;" + corvane.getFullPathName()))
                << notice;
            EXPECT_TRUE(notice.contains("overflow-wrap: normal")) << notice;
            // Once each hint that follows a slash is removed none may be left, so a hint anywhere
            // else fails. The next check makes sure there were hints at all.
            EXPECT_EQ(notice.replace("/<wbr>", "").indexOf("<wbr>"), -1) << notice;
            EXPECT_GT(notice.indexOf("/<wbr>"), 0) << notice;
        }
        else
        {
            EXPECT_TRUE(notice.contains("It cannot be read.")) << notice;
            // Without a command the notice must not speak of a terminal.
            EXPECT_FALSE(notice.contains("terminal")) << notice;
        }
    }

    // The page read well again: no notice.
    takeBackAll();
    ASSERT_TRUE(data.deleteRecursively());
    install("de");
    Trouble trouble;
    EXPECT_FALSE(ManualDocument::contentForLanguage("de", &trouble).contains("role=\"alert\""));
    // A default Trouble stands for nothing in the way, so callers can compare with it.
    EXPECT_EQ(trouble, Trouble{});
}

TEST(ManualNotice, APathBreaksAfterItsSlashesOnlyNeverInsideAFoldersNameAndCopiesAsItIs)
{
    // A home whose folders' names hold spaces (a long German one): the page may break the place and
    // the command after a slash or between the command's words only, and what is copied from it
    // (the text without its tags) is the path and the command as the terminal takes them.
    using Trouble = ManualDocument::Trouble;
    const juce::File place(juce::String::fromUTF8(
        "/home/Zweiter H\xc3\xb6rer/ein sehr langer Ordnername f\xc3\xbcr die Bedienungsanleitung/.cache/tessaly"));
    Trouble trouble;
    trouble.kind = Trouble::Kind::notCopied;
    trouble.why = Trouble::Why::notAFolder;
    trouble.place = place;
    // The path stands in the command twice, in quotes because of its spaces, so the break rules
    // are tried on a repeated path as well.
    trouble.command = "mv -n \"" + place.getFullPathName() + "\" \"" + place.getFullPathName() + ".moved\"";
    const auto notice = ManualDocument::withNotice("<html><body><p>page</p></body></html>", trouble);
    // This gives the text as a reader would copy it: each tag is cut out, then the entities are
    // turned back. "&amp;" comes last, so that "&amp;quot;" ends as "&quot;" and not as a quote
    // mark.
    const auto copied = [](juce::String html) {
        for (int open = html.indexOfChar('<'); open >= 0; open = html.indexOfChar('<'))
            html = html.substring(0, open) + html.substring(html.indexOfChar(open, '>') + 1);
        return html.replace("&quot;", "\"").replace("&amp;", "&");
    };
    juce::StringArray shown;
    // The search is for "<code" without its end, so elements with attributes are found too.
    // Exactly two are expected, the place first and then the command.
    for (int at = notice.indexOf("<code"); at >= 0; at = notice.indexOf(at + 1, "<code"))
        shown.add(copied(notice.substring(notice.indexOfChar(at, '>') + 1, notice.indexOf(at, "</code>"))));
    EXPECT_EQ(shown, juce::StringArray(place.getFullPathName(), trouble.command)) << notice;
    // Every occurrence of the name inside a span that forbids wrapping is taken out. One that is
    // left stands outside such a span, where the line could break at its spaces.
    for (const auto* name : {"Zweiter H\xc3\xb6rer", "ein sehr langer Ordnername f\xc3\xbcr die Bedienungsanleitung"})
        EXPECT_EQ(notice.replace("white-space: nowrap;\">" + juce::String::fromUTF8(name) + "</span>", "")
                      .indexOf(juce::String::fromUTF8(name)),
                  -1)
            << "a space of " << name << " where the line may break: " << notice;
    EXPECT_EQ(notice.replace("/<wbr>", "").indexOf("<wbr>"), -1) << notice;
}

TEST(ManualPreview, ReadsTheHeadingsAndParagraphsOfTheContent)
{
    // The page is laid with text that must not become blocks: a paragraph inside a script's
    // string, a style, a menu outside the content and a script within it.
    const auto blocks = ManualPagePreview::readBlocks(
        "<html><head><title>T</title><script>var x = '<p>no</p>';</script><style>p{}</style></head>"
        "<body><nav>Menu</nav><main class=\"docs-content\"><h1>Manual</h1>\n<h2>Start &amp; go</h2>"
        "<p>First   line<br>second</p><script>hidden()</script></main></body></html>");

    // Four blocks come from three elements, because the line break splits the paragraph in two.
    // Headings carry their level and plain text has 0; runs of spaces shrink to one and entities
    // are decoded.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].level, 1);
    EXPECT_EQ(blocks[0].text, "Manual");
    EXPECT_EQ(blocks[1].level, 2);
    EXPECT_EQ(blocks[1].text, "Start & go");
    EXPECT_EQ(blocks[2].level, 0);
    EXPECT_EQ(blocks[2].text, "First line");
    EXPECT_EQ(blocks[3].text, "second");

    // List items carry their markers; the steps of a numbered list count from 1.
    const auto items = ManualPagePreview::readBlocks("<main class=\"docs-content\"><h3>Sub</h3><ul><li>a</li><li>b</li>"
                                                     "</ul><ol><li>one</li><li>two</li></ol><p>after</p></main>");
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].level, 3);
    EXPECT_EQ(items[1].marker, juce::String::charToString(0x2022));
    EXPECT_EQ(items[2].marker, items[1].marker);
    EXPECT_EQ(items[3].marker, "1.");
    EXPECT_EQ(items[4].marker, "2.");
    // The marker belongs to list items alone, so the paragraph after the list has none.
    EXPECT_EQ(items[5].marker, "");

    EXPECT_TRUE(ManualPagePreview::readBlocks("").empty());
    // A page without the content element is still read, here as its heading and its paragraph.
    EXPECT_EQ(ManualPagePreview::readBlocks("<h1>Manual Load Error</h1><p>x</p>").size(), 2u);
}
} // namespace
