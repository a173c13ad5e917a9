// The kit's one rule for a text in its box: full size on the lines the box has room for, then
// shrunk to the floor, then cut with "…" and reported; never wider than its box, never squeezed.

#include "ui/theme/LanguageFonts.h"
#include "ui/widgets/KitLookAndFeel.h"
#include "ui/widgets/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class TextFitTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Font font{16.0f};

    float widthOf(const juce::String& text, float scale = 1.0f) const
    {
        return font.withHeight(16.0f * scale).getStringWidthFloat(text);
    }

    /** A text laid out in a box as wide as `widest` and a pixel, and the lines it must take. */
    struct LinesCase
    {
        const char* name;
        const char* text;
        const char* widest;
        const char* lines; // joined by "|", no-break spaces read as spaces
    };

    /** Each text at its own size on the lines expected, whole. */
    void expectLines(std::initializer_list<LinesCase> cases) const
    {
        const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            const auto placed = TextFit::layout(juce::String::fromUTF8(c.text), font,
                                                widthOf(juce::String::fromUTF8(c.widest)) + 1.0f, 400.0f, 20);
            EXPECT_FALSE(placed.shrunk);
            EXPECT_FALSE(placed.cut);
            EXPECT_EQ(placed.lines.joinIntoString("|").replace(nbsp, " "), juce::String::fromUTF8(c.lines));
        }
    }
};

TEST_F(TextFitTest, FitsGrowsIntoMoreLinesShrinksToItsFloorAndThenCuts)
{
    const juce::String words("Cancel the whole test now");
    const float oneLine = widthOf(words);
    struct Case
    {
        const char* name;
        float width, height;
        int maximumLines;
        int lines;
        bool shrunk, cut;
    };
    const Case cases[] = {
        {"room on one line", oneLine + 2.0f, 20.0f, 1, 1, false, false},
        {"wraps where the box has room for two lines", oneLine * 0.6f, 40.0f, 5, 2, false, false},
        {"one line only: shrinks", oneLine * 0.9f, 20.0f, 1, 1, true, false},
        {"below the floor: cut", oneLine * 0.5f, 20.0f, 1, 1, true, true},
        {"a word wider than the box is cut, not broken", widthOf("Cancel") * 0.6f, 200.0f, 10, 5, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto placed = TextFit::layout(words, font, c.width, c.height, c.maximumLines);
        EXPECT_EQ(placed.lines.size(), c.lines) << placed.lines.joinIntoString("|");
        EXPECT_EQ(placed.shrunk, c.shrunk);
        EXPECT_EQ(placed.cut, c.cut);
        EXPECT_GE(placed.font.getHeight(), 16.0f * TextFit::floorScale - 0.01f);
        EXPECT_FLOAT_EQ(placed.font.getHorizontalScale(), 1.0f);
        for (const auto& line : placed.lines)
            EXPECT_LE(placed.font.getStringWidthFloat(line), c.width + 0.01f) << line;
        const auto ellipsis = juce::String::charToString(0x2026);
        EXPECT_EQ(std::any_of(placed.lines.begin(), placed.lines.end(),
                              [&ellipsis](const juce::String& line) { return line.endsWith(ellipsis); }),
                  c.cut);
    }
    // A line breaks after a hyphen inside a word, not inside the word.
    const auto hyphen = TextFit::layout("Zwei-Faktor", font, widthOf("Zwei-") + 1.0f, 40.0f, 2);
    EXPECT_EQ(hyphen.lines, juce::StringArray({"Zwei-", "Faktor"}));
    // So does one after a slash between two words, not one inside a short pair.
    const auto slash = TextFit::layout("ATTACK/RELEASE", font, widthOf("ATTACK/") + 1.0f, 40.0f, 2);
    EXPECT_EQ(slash.lines, juce::StringArray({"ATTACK/", "RELEASE"}));
    const auto pair = TextFit::layout("A/BC", font, widthOf("A/BC") * 0.85f, 40.0f, 2);
    EXPECT_EQ(pair.lines, juce::StringArray("A/BC"));
    // A path's folder whose name ends in a figure breaks after its slash too, where the path would
    // otherwise be cut (a temporary folder's "run.3MgjC1/home"); figures on both sides stay whole.
    const auto path =
        TextFit::layout("/tmp/run.3MgjC1/home/manual.html", font, widthOf("/tmp/run.3MgjC1/") + 1.0f, 40.0f, 2);
    EXPECT_EQ(path.lines, juce::StringArray({"/tmp/run.3MgjC1/", "home/manual.html"}));
    EXPECT_FALSE(path.cut);
    const auto date = TextFit::layout("on 2027/01/03", font, widthOf("on 2027/01/") + 1.0f, 40.0f, 2);
    EXPECT_EQ(date.lines, juce::StringArray({"on", "2027/01/03"}));

    const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
    // A paragraph's last line holds no word alone where the line above can give it one and keep
    // two: the word before it comes down, also at the end of a paragraph the text breaks itself;
    // a line above with one word left, a pair too wide for a line and a word broken after its
    // hyphen stay as they fall.
    expectLines({
        {"the word before joins it", "1000 Hz - Left Ear (will delete: not heard)",
         "1000 Hz - Left Ear (will delete: not", "1000 Hz - Left Ear (will delete:|not heard)"},
        {"at the end of each paragraph", "Run this, then start Tessaly again:\nsudo chown",
         "Run this, then start Tessaly", "Run this, then start|Tessaly again:|sudo chown"},
        {"not when one word would be left above", "Continue the test", "Continue the", "Continue the|test"},
        {"nor when the two are wider than the box", "aa bb cc dd eeeeeeeee", "aa bb cc dd", "aa bb cc dd|eeeeeeeee"},
    });

    // A number stays on the line of the word after it: a step's "5." never stands alone, and a
    // tab too narrow for its word is cut there rather than leaving the number on a line of its own.
    for (const auto& text : {juce::String("5. PERSONALIZE"), juce::String("500 Hz left ear")})
    {
        SCOPED_TRACE(text);
        const auto number = text.upToFirstOccurrenceOf(" ", false, false);
        const auto placed =
            TextFit::layout(text, font, widthOf(text.fromFirstOccurrenceOf(" ", false, false)) * 0.9f, 40.0f, 2);
        EXPECT_FALSE(placed.lines.contains(number)) << placed.lines.joinIntoString("|");
        EXPECT_TRUE(placed.lines[0].startsWith(number + nbsp)) << placed.lines.joinIntoString("|");
    }

    // A quoted name stays on one line: the break falls before it, not inside it.
    for (const auto& [before, quoted] :
         {std::pair{juce::String::fromUTF8("Drücken Sie bitte "), juce::String::fromUTF8("„ICH HÖRE ES“")},
          std::pair{juce::String::fromUTF8("Нажмите кнопку "), juce::String::fromUTF8("«Я СЛЫШУ ЗВУК»")},
          std::pair{juce::String("Press the button "), juce::String("\"I HEARD IT\"")},
          // A device's name with a hyphen stays whole too: no break after "Built-".
          std::pair{juce::String("Your audio device "), juce::String("\"Built-in Audio Analog Stereo\"")}})
    {
        SCOPED_TRACE(quoted);
        const auto text = before + quoted + ", as soon as";
        // Room for the words before and the name's first word, not for the whole name after them.
        const float width =
            std::max(widthOf(before + quoted.upToFirstOccurrenceOf(" ", false, false)), widthOf(quoted + ", as"))
            + 1.0f;
        ASSERT_GT(widthOf(before + quoted), width);
        const auto placed = TextFit::layout(text, font, width, 80.0f, 4);
        EXPECT_FALSE(placed.shrunk);
        EXPECT_TRUE(std::any_of(placed.lines.begin(), placed.lines.end(), [&](const juce::String& line) {
            return line.contains(quoted.replace(" ", nbsp));
        })) << placed.lines.joinIntoString("|");
    }

    // French keeps its high punctuation on the line of the word before it: the space there is a
    // no-break space (narrow before ";", "!" and "?"), so a text shrinks before a lone ":" wraps.
    for (const juce::juce_wchar space : {(juce::juce_wchar) 0x00a0, (juce::juce_wchar) 0x202f})
    {
        const auto heading = "Utilisez vos résultats dans ONYR ONE" + juce::String::charToString(space) + ":";
        const auto kept =
            TextFit::layout(heading, font, widthOf("Utilisez vos résultats dans ONYR ONE") + 1.0f, 40.0f, 2);
        EXPECT_FALSE(kept.lines.contains(":")) << kept.lines.joinIntoString("|");
        EXPECT_TRUE(kept.lines[kept.lines.size() - 1].endsWith("ONE" + juce::String::charToString(space) + ":"))
            << kept.lines.joinIntoString("|");
    }
}

TEST_F(TextFitTest, JapaneseAndChineseBreakBetweenAnyTwoCharactersButNotBeforeClosingMarksOrAfterOpeningOnes)
{
    const auto typeface = LanguageFonts::createTypeface("jp", false, false, true);
    ASSERT_NE(typeface, nullptr) << "Noto Sans CJK JP is not installed";
    const auto cjk = juce::Font(typeface).withHeight(16.0f);
    const auto utf8 = [](const char* text) { return juce::String(juce::CharPointer_UTF8(text)); };
    struct Case
    {
        const char* name;
        const char* text;
        const char* widest; // the box is as wide as this
        const char* lines;  // the lines expected, joined by "|"
    };
    const Case cases[] = {
        {"between any two kana or kanji", "聴力テストを始めます", "聴力テスト", "聴力テスト|を始めます"},
        {"no line starts with 。, nor with ます, nor breaks inside it", "音を聴きます。次へ", "音を聴きます",
         "音を聴|きます。次へ"},
        {"not even inside a paragraph, where a line rather ends before the phrase it would break",
         "自動的に開き直します。操作は不要です", "自動的に開き直し", "自動的に開き|直します。操作は|不要です"},
        {"nor between an honorific prefix and its word", "接続後にもう一度お試しください", "接続後にもう一度お",
         "接続後にもう|一度お試しください"},
        {"whose phrase begins before the prefix", "接続を確認して、後でもう一度お試しください。",
         "接続を確認して、後でもう一度お試しください", "接続を確認して、後でもう一度|お試しください。"},
        {"nor with one character and its 。, nor ends a sentence with a word's tail of kana alone: its word comes "
         "along",
         "音を聴きます。", "音を聴きま", "音を|聴きます。"},
        {"the line before gives the kana of the end the word they end", "音声は通常の優先度で動作します",
         "音声は通常の優先度で動作し", "音声は通常の優先度で|動作します"},
        {"and kana alone with kana", "すぐにしてください", "すぐにしてくださ", "すぐにして|ください"},
        {"and a compound's last part with the word it ends", "音声を切り替え", "音声を切り", "音声を|切り替え"},
        {"unless that would start the line with a closing mark", "設定は「詳細」です", "設定は「",
         "設定は|「詳細」|です"},
        {"a figure stays with its unit inside a sentence", "左右それぞれ16の音（125 Hz〜20 kHz）を聞きます",
         "左右それぞれ16の音（125 Hz〜20", "左右それぞれ16の音（125 Hz〜|20 kHz）を聞きます"},
        {"nor with a small kana", "テストのチェック", "テストのチェ", "テストの|チェック"},
        {"a katakana word stays whole", "音のボリューム", "音のボリュ", "音の|ボリューム"},
        {"no line ends with 「", "設定は「詳細」です", "設定は「", "設定は|「詳細」|です"},
        {"a name in 「」 that fits a line stays whole", "すぐに「聞こえた」を押す", "すぐに「聞こえ",
         "すぐに|「聞こえた」を|押す"},
        {"at its spaces too", "機器（「PulseAudio Sound Server」）を選ぶ", "（「PulseAudio Sound Server」）を",
         "機器|（「PulseAudio Sound Server」）を|選ぶ"},
        {"one wider than a line breaks where it must", "「長い長い長い名前」", "「長い長い", "「長い長い|長い名前」"},
        {"a Latin word stays whole", "音量はVolumeで調整", "Volumeで調", "音量は|Volumeで|調整"},
        {"Chinese, with its full-width comma", "中文句子，需要换行", "中文句子", "中文句|子，需要|换行"},
        {"and so do the words of a compound after its ・", "アダプティブ・ドライブ", "アダプティブ・ドラ",
         "アダプティブ・|ドライブ"},
        {"the hair spaces of the Japanese texts change nothing",
         "音\xe2\x80\x8aの\xe2\x80\x8aボ\xe2\x80\x8aリュー\xe2\x80\x8aム", "音のボリュ", "音の|ボリューム"},
        {"words set apart by spaces break there first", "ヘッドホン / イヤホン", "ヘッドホン / イヤホ",
         "ヘッドホン /|イヤホン"},
        {"a run after a Latin word flows on from the line's end, leaving the word not alone",
         "設定を開いて Google を選びます", "設定を開いて", "設定を開いて|Google を|選びます"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float width = cjk.getStringWidthFloat(utf8(c.widest)) + 0.5f;
        const auto placed = TextFit::layout(utf8(c.text), cjk, width, 200.0f, 10);
        EXPECT_EQ(placed.lines.joinIntoString("|").replaceCharacter((juce::juce_wchar) 0x00A0, ' '), utf8(c.lines));
        EXPECT_FALSE(placed.shrunk);
        EXPECT_FALSE(placed.cut);
        for (const auto& line : placed.lines)
            EXPECT_LE(cjk.getStringWidthFloat(line), width + 0.01f) << line;
    }

    // A line ends before the phrase it would break only where the text still fits its lines at
    // its size: where it would take a line more, the text keeps its size and breaks inside the
    // phrase.
    const auto asked =
        utf8("ONYR ONE Mobile または Tessaly Mobile にサインイン済みですか？アプリでこのコードを読み取ると、"
             "ここでサインインできます。パスワードは不要です。");
    for (const float boxWidth : {392.0f, 380.0f, 360.0f})
    {
        const auto three = TextFit::layout(asked, cjk, boxWidth, 200.0f, 3);
        const auto unlimited = TextFit::layout(asked, cjk, boxWidth, 200.0f, 10);
        EXPECT_FALSE(three.shrunk) << boxWidth << ": " << three.lines.joinIntoString("|");
        EXPECT_FALSE(three.cut);
        EXPECT_LE(three.lines.size(), 3);
        EXPECT_GE(three.lines.size(), unlimited.lines.size() - 1) << "a line less only by its breaks";
    }

    // No line starts or ends a run with a single character of it, nor breaks a katakana word,
    // while shrinking can avoid that.
    const auto model = utf8("モデル");
    const float twoCharacters = cjk.getStringWidthFloat(utf8("モデ"));
    const auto shrunk = TextFit::layout(model, cjk, twoCharacters * 1.25f, 100.0f, 3);
    EXPECT_EQ(shrunk.lines, juce::StringArray(model));
    EXPECT_TRUE(shrunk.shrunk);
    const auto atTheFloor = TextFit::layout(model, cjk, twoCharacters + 0.5f, 100.0f, 3);
    EXPECT_EQ(atTheFloor.lines.joinIntoString("|"), utf8("モデ|ル"));
    EXPECT_FALSE(atTheFloor.cut);
    // A katakana word shrinks before it breaks; the words beside it still take their own lines.
    const auto drive =
        TextFit::layout(utf8("ドライブ dB"), cjk, cjk.getStringWidthFloat(utf8("ドライブ")) * 0.9f, 100.0f, 3);
    EXPECT_EQ(drive.lines.joinIntoString("|"), utf8("ドライブ|dB"));
    EXPECT_TRUE(drive.shrunk);

    // A Latin word before a katakana compound too long to join it on its line: the text shrinks
    // rather than leave the word alone on a line, and only at the floor does it break the word.
    const auto assistant = utf8("AI プリセットアシスタント");
    const float whole = cjk.getStringWidthFloat(assistant);
    const auto joined = TextFit::layout(assistant, cjk, whole * 0.9f, 40.0f, 2);
    EXPECT_EQ(joined.lines.joinIntoString("|"), assistant);
    EXPECT_TRUE(joined.shrunk);
    const auto floor = TextFit::layout(assistant, cjk, whole * 0.6f, 40.0f, 2);
    EXPECT_EQ(floor.lines.size(), 2);
    EXPECT_TRUE(floor.lines[0].startsWith(utf8("AI プ"))) << floor.lines.joinIntoString("|");

    // Lines come before shrinking, and a cut text keeps no space its lines did not have.
    const auto text = utf8("テストを始めます");
    const float fourCharacters = cjk.getStringWidthFloat(utf8("テストを")) + 0.5f;
    const auto twoLines = TextFit::layout(text, cjk, fourCharacters, 40.0f, 2);
    EXPECT_EQ(twoLines.lines.joinIntoString("|"), utf8("テストを|始めます"));
    EXPECT_FALSE(twoLines.shrunk);
    const auto cut = TextFit::layout(text, cjk, fourCharacters, 20.0f, 1);
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_TRUE(cut.cut);
    EXPECT_TRUE(cut.lines[0].endsWith(juce::String::charToString(0x2026))) << cut.lines[0];
    EXPECT_TRUE(text.startsWith(cut.lines[0].dropLastCharacters(1))) << cut.lines[0];
}

// A path breaks where a reader would: on a line of its own where it fits one, else after the
// slash that ends a folder, never at a hyphen inside a name while a slash serves, and its last part
// not alone where the folder before it fits beside it; a figure stays with what it names.
TEST_F(TextFitTest, APathBreaksAfterItsSlashesAndAFigureStaysWithWhatItNames)
{
    const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
    expectLines({
        {"after the slash before a name with hyphens, the name's folder beside it",
         "It is in this file:\n/home/listener/Music/corvane/product/TESSALY/data/unsent/"
         "save-0000000000000001-0000-00000000.json",
         "/home/listener/Music/corvane/product/TESSALY/data/unsent/save-",
         "It is in this file:|/home/listener/Music/corvane/product/TESSALY/data/|"
         "unsent/save-0000000000000001-0000-00000000.json"},
        {"a path that fits a line of its own goes down whole", "Not read: /home/listener/Music/corvane/shared",
         "/home/listener/Music/corvane/shared", "Not read:|/home/listener/Music/corvane/shared"},
        {"so does a quoted one in a command", "sudo chown -R \"$USER\" \"/home/listener/Music/corvane\"",
         "\"/home/listener/Music/corvane\"", "sudo chown -R \"$USER\"|\"/home/listener/Music/corvane\""},
        {"a folder named by figures is broken before too", "/home/listener/Music/2027/January/notes.txt",
         "/home/listener/Music/202", "/home/listener/Music/|2027/January/notes.txt"},
        {"a name wider than a line breaks after its hyphens", "/data/save-0000000000000001-0000-00000000.json",
         "save-0000000000000001-0000-", "/data/save-0000000000000001-|0000-00000000.json"},
    });

    // "(HTTP 403)" is never split, whatever the width, nor in Japanese's brackets.
    const auto japanese = LanguageFonts::createTypeface("jp", false, false, true);
    ASSERT_NE(japanese, nullptr) << "Noto Sans CJK JP is not installed";
    const auto cjk = juce::Font(japanese).withHeight(16.0f);
    for (const auto& [text, inFont] :
         {std::pair{juce::String("The service refused this for good (HTTP 403): the answers"), font},
          std::pair{juce::String::fromUTF8("サービスがこれを最終的に拒否しました（HTTP 403）。回答は"), cjk}})
        for (float width = 60.0f; width < inFont.getStringWidthFloat(text); width += 3.0f)
        {
            const auto placed = TextFit::layout(text, inFont, width, 400.0f, 20);
            const auto joined = placed.lines.joinIntoString("|");
            EXPECT_FALSE(joined.contains("HTTP|")) << width << ": " << joined;
        }

    // Japanese keeps a figure with its counter and です with what follows it: no line ends at
    // "200000" or starts with 個, and none breaks inside ですが.
    const auto entries = juce::String::fromUTF8("Tessaly が 1 つのフォルダーで読み込むのはファイルとフォルダー 200000 "
                                                "個までですが、このフォルダーにはそれより多くあります:");
    for (float width = 120.0f; width < cjk.getStringWidthFloat(entries); width += 4.0f)
    {
        const auto placed = TextFit::layout(entries, cjk, width, 400.0f, 20);
        const auto joined = placed.lines.joinIntoString("|").replace(nbsp, " ");
        EXPECT_FALSE(joined.contains("200000|") || joined.contains("200000 |") || joined.contains("|個")
                     || joined.contains("1 |") || joined.contains("|つ"))
            << width << ": " << joined;
        EXPECT_FALSE(joined.contains(juce::String::fromUTF8("です|が"))) << width << ": " << joined;
    }
}

TEST_F(TextFitTest, TheKitsLabelsAndToggleButtonsReportTheirCutAndShowTheWholeTextAsTheirTooltip)
{
    KitLookAndFeel kit;
    juce::Label label({}, "Synchronised with the server");
    label.setFont(font);
    juce::ToggleButton toggle("Synchronised with the server");
    for (auto* component : std::initializer_list<juce::Component*>{&label, &toggle})
    {
        SCOPED_TRACE(component == &label ? "label" : "toggle button");
        component->setLookAndFeel(&kit);
        juce::StringArray cuts;
        const auto paint = [component] {
            juce::Image image(juce::Image::ARGB, component->getWidth(), component->getHeight(), true);
            juce::Graphics g(image);
            component->paintEntireComponent(g, false);
        };
        {
            const TextFit::CutWatcher watcher([&cuts](const TextFit::Cut& cut) { cuts.add(cut.text); });
            component->setSize(400, 24);
            paint();
            EXPECT_TRUE(cuts.isEmpty());
            component->setSize(80, 24);
            paint();
        }
        EXPECT_EQ(cuts, juce::StringArray("Synchronised with the server"));
        EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient*>(component)->getTooltip(), "Synchronised with the server");
        component->setLookAndFeel(nullptr);
    }
}
TEST_F(TextFitTest, TheFrameworksLayoutKeepsAFigureWithItsWordAndAQuotedNameWhole)
{
    // The spaces the rule never breaks at, made no-break ones for the framework's own text layout;
    // a figure that is a list's item or the text's last word, or that is part of a word, keeps its
    // ordinary space; and the space between the last two words of a paragraph, so that its last
    // line holds no word alone.
    const auto nbsp = juce::String::charToString((juce::juce_wchar) 0x00A0);
    const struct
    {
        const char *text, *kept; // kept: the text with "~" for each no-break space
    } cases[] = {
        {"Set the sample rate to 48 kHz if it is offered", "Set the sample rate to 48~kHz if it is~offered"},
        {"dure environ 8 minutes.", "dure environ 8~minutes."},
        {"1. Connect your headphones", "1.~Connect your~headphones"},
        {"(125 Hz bis 20 kHz), etwa 2\xe2\x80\x93"
         "3 Minuten",
         "(125~Hz bis 20~kHz), etwa 2\xe2\x80\x93"
         "3~Minuten"},
        {"Peak: +9,4 dB", "Peak: +9,4~dB"},
        {"Dr\xc3\xbc"
         "cken Sie \xe2\x80\x9eICH H\xc3\x96RE ES\xe2\x80\x9c, sobald",
         "Dr\xc3\xbc"
         "cken Sie \xe2\x80\x9eICH~H\xc3\x96RE~ES\xe2\x80\x9c,~sobald"},
        {"\xc2\xab Vezi Rozoza \xc2\xbb", "\xc2\xab~Vezi~Rozoza~\xc2\xbb"},
        {"Steps 1, 2, 3 and 4", "Steps 1, 2, 3~and~4"},
        {"Utilisez vos r\xc3\xa9sultats dans ONYR ONE :", "Utilisez vos r\xc3\xa9sultats dans ONYR~ONE~:"},
        {"EXPORTED TO ONYR STUDIO", "EXPORTED TO ONYR~STUDIO"},
        {"\xe9\x9f\xb3\xef\xbc\x88"
         "125 Hz\xe3\x80\x9c"
         "20 kHz\xef\xbc\x89",
         "\xe9\x9f\xb3\xef\xbc\x88"
         "125~Hz\xe3\x80\x9c"
         "20~kHz\xef\xbc\x89"},
        {"version 2024", "version 2024"},
        {"MP3 files and 4K screens", "MP3 files and 4K~screens"},
        // The last two words of each paragraph of four words or more, where they are short.
        {"Press it when you hear a tone\nthen wait", "Press it when you hear a~tone\nthen wait"},
        {"a word longer than fifteen letters: incomprehensibilities",
         "a word longer than fifteen letters: incomprehensibilities"},
        // A figure at the end of a run of Japanese: "16の音（125 Hz〜20 kHz）を聞きます".
        {"16\xe3\x81\xae\xe9\x9f\xb3\xef\xbc\x88\x31\x32\x35 Hz\xe3\x80\x9c\x32\x30 kHz\xef\xbc\x89",
         "16\xe3\x81\xae\xe9\x9f\xb3\xef\xbc\x88\x31\x32\x35~Hz\xe3\x80\x9c\x32\x30~kHz\xef\xbc\x89"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFit::withUnbreakableSpaces(juce::String::fromUTF8(c.text)),
                  juce::String::fromUTF8(c.kept).replace("~", nbsp));
    }

    // The framework's layout honours them: at a width that ends a line after "48", the figure goes
    // onto the next line with its unit.
    const juce::String text("4. Set the sample rate to 48 kHz if it is offered");
    const float width = widthOf("4. Set the sample rate to 48") + 2.0f;
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.append(TextFit::withUnbreakableSpaces(text), font);
    juce::TextLayout layout;
    layout.createLayout(attributed, width);
    ASSERT_GT(layout.getNumLines(), 1);
    const auto& first = layout.getLine(0);
    const auto firstLine = text.substring(first.stringRange.getStart(), first.stringRange.getEnd()).trimEnd();
    EXPECT_FALSE(firstLine.endsWith("48")) << firstLine;
}
} // namespace
