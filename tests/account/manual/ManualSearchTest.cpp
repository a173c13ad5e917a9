// The manual's search on its pages as the program installs them, in every language: the painted
// page (the plug-in's browser and the pictures') and WebKit's (the application's browser), each
// finding a word of every section in that section.

#include "account/manual/ManualDocument.h"
#include "account/manual/ManualPagePreview.h"
#include "account/manual/WebKitManualBrowser.h"
#include "common/EmbeddedResource.h"
#include "tests/account/manual/ManualSearchWords.h"
#include "tests/common/TempHome.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace
{
using tessaly::test::manualSearchWords;
using tessaly::test::searchWord;

/** The text in small letters of every script (the "C" locale knows those of ASCII only). */
juce::String smallLetters(const juce::String& text)
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t) 0);
    juce::String out;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        out += juce::String::charToString((juce::juce_wchar) towlower_l((wint_t) *p, unicode));
    return out;
}

juce::String installedPage(const juce::String& language)
{
    return EmbeddedResource::text("Tessaly_UserManual_" + language + "_Embed_html");
}

TEST(ManualSearch, ThePaintedPageMarksAWordOfEverySectionInEveryLanguageAndBringsItIntoView)
{
    for (const auto& language : manualSearchWords())
    {
        SCOPED_TRACE(language.language);
        ManualPagePreview preview;
        preview.setSize(980, 650);
        preview.goToUrl(ManualDocument::dataUrl(installedPage(language.language)));
        const auto& blocks = preview.getBlocks();
        std::vector<int> sections; // the block of each section's heading
        for (int i = 0; i < (int) blocks.size(); ++i)
            if (blocks[(size_t) i].level == 2)
                sections.push_back(i);
        ASSERT_EQ(sections.size(), language.words.size());

        for (size_t s = 0; s < sections.size(); ++s)
        {
            const auto word = searchWord(language.words[s]);
            SCOPED_TRACE(word);
            preview.evaluateJavascript(ManualDocument::searchStatement(word));
            const auto& matches = preview.getMatches();
            ASSERT_FALSE(matches.empty());
            const int from = sections[s], to = s + 1 < sections.size() ? sections[s + 1] : (int) blocks.size();
            EXPECT_TRUE(std::any_of(matches.begin(), matches.end(),
                                    [&](const auto& m) { return m.block >= from && m.block < to; }));
            for (const auto& m : matches)
                EXPECT_EQ(smallLetters(blocks[(size_t) m.block].text.substring(m.range.getStart(), m.range.getEnd())),
                          smallLetters(word));
            // The first match is scrolled into view.
            EXPECT_TRUE(preview.getViewport().getViewArea().intersects(preview.getBlockBounds(matches.front().block)));
        }
    }
}

TEST(ManualSearch, ThePaintedPageTakesCapitalsAndSmallLettersAlikeAndStartsAfreshOnEachPage)
{
    struct Case
    {
        const char* language;
        const char* term;
        const char* found; // as the page writes it
    };
    const Case cases[] = {
        {"en", "TINNITUS", "tinnitus"},   {"ru", "ДИАГНОЗ", "диагноз"},
        {"de", "kopfhörer", "Kopfhörer"}, {"fr", "PÉRIPHÉRIQUE DE SORTIE", "périphérique de sortie"},
        {"es", "ACÚFENO", "acúfeno"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.term);
        ManualPagePreview preview;
        preview.setSize(980, 650);
        preview.goToUrl(ManualDocument::dataUrl(installedPage(c.language)));
        preview.evaluateJavascript(ManualDocument::searchStatement(searchWord(c.term)));
        ASSERT_FALSE(preview.getMatches().empty());
        const auto& m = preview.getMatches().front();
        EXPECT_EQ(preview.getBlocks()[(size_t) m.block].text.substring(m.range.getStart(), m.range.getEnd()),
                  searchWord(c.found));

        // Another page shows no marks of the last search; an empty term takes them away.
        preview.goToUrl(ManualDocument::dataUrl(installedPage("en")));
        EXPECT_TRUE(preview.getMatches().empty());
        preview.evaluateJavascript(ManualDocument::searchStatement("headphones"));
        EXPECT_FALSE(preview.getMatches().empty());
        preview.evaluateJavascript(ManualDocument::searchStatement(""));
        EXPECT_TRUE(preview.getMatches().empty());
        preview.evaluateJavascript("alert(1);"); // not a search: nothing happens
        EXPECT_TRUE(preview.getMatches().empty());
    }
}

TEST(ManualPage, NoJapaneseParagraphEndsOnAWordAloneOnThePaintedPage)
{
    // The painted page breaks a line only where its text allows it: at a space or at a hint. In
    // every paragraph of the installed Japanese page neither stands among the last six characters,
    // so no last line holds fewer ("…「マイ聴力テスト」が / 並びます。", "`~/Music` / です。").
    const juce::String marks = juce::String::fromUTF8("、。）」』");
    int paragraphs = 0;
    for (const auto& block : ManualPagePreview::readBlocks(installedPage("jp")))
    {
        const auto text = ManualPagePreview::laidOutText(block);
        if (text.length() <= 12)
            continue;
        ++paragraphs;
        int counted = 0;
        for (int i = text.length(); --i >= 0 && counted < 6;)
        {
            const auto c = text[i];
            EXPECT_FALSE(c == ' ' || c == 0x200A) << block.text << " breaks " << counted << " from its end";
            if (!juce::CharacterFunctions::isWhitespace(c) && !marks.containsChar(c) && c != 0x00A0)
                ++counted;
        }
    }
    EXPECT_GT(paragraphs, 40);
}

TEST(ManualPage, TheJapanesePageKeepsEachWordWholeOnThePaintedPage)
{
    // The browser and the painted page break the Japanese page only between its phrases: never
    // between two kanji of a word, nor between a kanji and the kana that follow it ("痛 / み").
    const auto isKanji = [](juce::juce_wchar c) { return c >= 0x4E00 && c <= 0x9FFF; };
    const auto isHiragana = [](juce::juce_wchar c) { return c >= 0x3041 && c <= 0x309F; };
    int hints = 0;
    bool painMarked = false;
    for (const auto& block : ManualPagePreview::readBlocks(installedPage("jp")))
    {
        const auto text = ManualPagePreview::laidOutText(block);
        painMarked = painMarked || text.contains(juce::String::fromUTF8("\xe7\x97\x9b\xe3\x81\xbf")); // 痛み
        for (int i = 1; i + 1 < text.length(); ++i)
            if (text[i] == 0x200A)
            {
                ++hints;
                EXPECT_FALSE(isKanji(text[i - 1]) && (isKanji(text[i + 1]) || isHiragana(text[i + 1])))
                    << "a word split in: " << text.substring(juce::jmax(0, i - 8), i + 8);
            }
    }
    EXPECT_TRUE(painMarked) << "痛み is not whole on the page";
    EXPECT_GT(hints, 100) << "the page breaks nowhere";
}

TEST(ManualSearch, ASearchThatFindsNothingSaysSoOnThePaintedPageAndInWebKit)
{
    // The painted page: the text over its top until a search finds something, or another page.
    const juce::String none = juce::String::fromUTF8("Nothing in this manual matches \xe2\x80\x9cxyzzy\xe2\x80\x9d.");
    ManualPagePreview preview;
    preview.setSize(980, 650);
    preview.goToUrl(ManualDocument::dataUrl(installedPage("en")));
    preview.evaluateJavascript(ManualDocument::searchStatement("xyzzy", none));
    EXPECT_TRUE(preview.getMatches().empty());
    EXPECT_TRUE(preview.getNoMatchNotice().isVisible());
    EXPECT_EQ(preview.getNoMatchNotice().getText(), none);
    EXPECT_EQ(preview.getNoMatchNotice().getY(), 0);
    for (auto* child : preview.getChildren())
        if (child != &preview.getNoMatchNotice())
            EXPECT_GE(child->getY(), preview.getNoMatchNotice().getBottom()) << "the page moves down for the line";
    preview.evaluateJavascript(ManualDocument::searchStatement("headphones", none));
    EXPECT_FALSE(preview.getMatches().empty());
    EXPECT_FALSE(preview.getNoMatchNotice().isVisible());
    preview.evaluateJavascript(ManualDocument::searchStatement("xyzzy", none));
    preview.goToUrl(ManualDocument::dataUrl(installedPage("de")));
    EXPECT_FALSE(preview.getNoMatchNotice().isVisible());

    // WebKit: the page shows the same text, and takes it away at the next search that finds.
    tessaly::test::TempHome home;
    const auto copy = home.home.getChildFile("manual_en.html");
    ASSERT_TRUE(ManualDocument::writeCopy(copy, ManualDocument::withSearchScript(installedPage("en"))));
    const auto address = juce::URL(copy).toString(false);
    const juce::StringArray command{
        TESSALY_MANUAL_SEARCH_PROBE, address,
        WebKitManualBrowser::deliveryAddress(address, ManualDocument::searchStatement("xyzzy", none), 1),
        WebKitManualBrowser::deliveryAddress(address, ManualDocument::searchStatement("headphones", none), 2)};
    const auto run = tessaly::test::runProgram(command, 60000);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
    juce::StringArray said, lines;
    said.addLines(run.output);
    for (const auto& line : said)
        if (line.startsWithChar('{'))
            lines.add(line);
    ASSERT_EQ(lines.size(), 2) << run.output;
    const auto missed = juce::JSON::parse(lines[0]), found = juce::JSON::parse(lines[1]);
    EXPECT_EQ((int) missed["count"], 0) << lines[0];
    EXPECT_EQ(missed["none"].toString(), none) << lines[0];
    EXPECT_FALSE((bool) missed["covers"]) << "the line of a search that found nothing lies over the page's heading";
    EXPECT_GT((int) found["count"], 0) << lines[1];
    EXPECT_EQ(found["none"].toString(), "") << lines[1];
}

TEST(ManualSearch, WebKitMarksAWordOfEverySectionInEveryLanguage)
{
    tessaly::test::TempHome home;
    for (const auto& language : manualSearchWords())
    {
        SCOPED_TRACE(language.language);
        // The page as the dialog shows it: its copy with the search script, from its address.
        const auto copy = home.home.getChildFile(juce::String("manual_") + language.language + ".html");
        ASSERT_TRUE(
            ManualDocument::writeCopy(copy, ManualDocument::withSearchScript(installedPage(language.language))));
        const auto address = juce::URL(copy).toString(false);
        juce::StringArray command{TESSALY_MANUAL_SEARCH_PROBE, address};
        for (size_t s = 0; s < language.words.size(); ++s)
            command.add(WebKitManualBrowser::deliveryAddress(
                address, ManualDocument::searchStatement(searchWord(language.words[s])), (int) s + 1));

        const auto run = tessaly::test::runProgram(command, 60000);
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
        juce::StringArray said, lines;
        said.addLines(run.output);
        for (const auto& line : said)
            if (line.startsWithChar('{')) // the probe's answers, among what WebKit says on its own
                lines.add(line);
        ASSERT_EQ(lines.size(), (int) language.words.size()) << run.output;
        for (size_t s = 0; s < language.words.size(); ++s)
        {
            SCOPED_TRACE(searchWord(language.words[s]));
            const auto answer = juce::JSON::parse(lines[(int) s]);
            EXPECT_GT((int) answer["count"], 0) << lines[(int) s];
            const auto* sections = answer["sections"].getArray();
            ASSERT_NE(sections, nullptr) << lines[(int) s];
            EXPECT_TRUE(sections->contains(juce::var("section-" + juce::String((int) s + 1)))) << lines[(int) s];
        }
    }
}

TEST(ManualSearch, WebKitSearchesAPageShownFromMemoryWhereNoCopyCouldBeWritten)
{
    // The page as the dialog shows it without a copy: a data address, under the notice.
    ManualDocument::Trouble trouble;
    trouble.kind = ManualDocument::Trouble::Kind::notCopied;
    trouble.why = ManualDocument::Trouble::Why::anotherUsers;
    trouble.place = juce::File("/home/listener/.cache");
    trouble.owner = "root";
    trouble.command = "sudo chown -R \"$USER\" \"/home/listener/.cache\"";
    const auto address = ManualDocument::dataUrl(
        ManualDocument::withNotice(ManualDocument::withSearchScript(installedPage("en")), trouble));
    const juce::StringArray words{"tinnitus", "listener/"};
    juce::StringArray command{TESSALY_MANUAL_SEARCH_PROBE, address};
    for (int i = 0; i < words.size(); ++i)
        command.add(WebKitManualBrowser::deliveryAddress(address, ManualDocument::searchStatement(words[i]), i + 1));

    const auto run = tessaly::test::runProgram(command, 60000);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output.substring(0, 2000);
    juce::StringArray said, lines;
    said.addLines(run.output);
    for (const auto& line : said)
        if (line.startsWithChar('{'))
            lines.add(line);
    ASSERT_EQ(lines.size(), words.size()) << run.output.substring(0, 2000);
    const auto tinnitus = juce::JSON::parse(lines[0]), place = juce::JSON::parse(lines[1]);
    EXPECT_GT((int) tinnitus["count"], 0) << lines[0];
    ASSERT_NE(tinnitus["sections"].getArray(), nullptr);
    EXPECT_TRUE(tinnitus["sections"].getArray()->contains(juce::var("section-4"))) << lines[0];
    // The notice's own words are searched too: they stand before the first section, under a
    // heading of no section (a folder's name, in the place's line and in the command; their paths
    // hold break hints after their slashes).
    EXPECT_EQ((int) place["count"], 2) << lines[1];
    ASSERT_NE(place["sections"].getArray(), nullptr);
    EXPECT_EQ(*place["sections"].getArray(), juce::Array<juce::var>{juce::var("")}) << lines[1];
}
} // namespace
