// The typefaces of the seven languages: every text the program carries, in every language, has a
// glyph in that language's own face; the default font follows the language, also in fonts made
// before a change; characters of another script come from the faces behind.

#include "ui/theme/LanguageFonts.h"

#include "BinaryData.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TooltipStrings.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
const juce::StringArray codes{"en", "ru", "jp", "pt", "de", "es", "fr"};

juce::String resourceText(const juce::String& name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource(name.toRawUTF8(), size);
    return data != nullptr ? juce::String::fromUTF8(data, size) : juce::String();
}

/** Every text shown in one language, by where it comes from: the four keyed tables, the compiled
    label and tooltip tables and the walkthroughs' own texts. */
std::map<juce::String, juce::String> textsOf(int languageIndex)
{
    const auto code = codes[languageIndex];
    std::map<juce::String, juce::String> texts;
    for (const auto& table : {code + "_json", "ty_" + code + "ui_json", code + "tutorial_json", code + "protips_json"})
    {
        LocaleManager::Table parsed;
        EXPECT_TRUE(LocaleManager::parseLocaleString(resourceText(table), parsed)) << table;
        for (const auto& [key, text] : parsed)
            texts[table + ":" + key] = text;
    }
    for (const auto* tables : {&LocaleStrings::allTables(), &TooltipStrings::allTables()})
        for (const auto& [name, table] : *tables)
            texts[juce::String("compiled:") + name] = juce::String::fromUTF8(table[languageIndex]);
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String resource = BinaryData::namedResourceList[i];
        if (!resource.startsWith("walkthrough_"))
            continue;
        const auto script = juce::JSON::parse(resourceText(resource));
        const auto block = script["i18n"][juce::Identifier(code)];
        texts[resource + ":title"] = block["title"].toString();
        texts[resource + ":description"] = block["description"].toString();
        if (auto* steps = block["steps"].getDynamicObject())
            for (const auto& step : steps->getProperties())
                texts[resource + ":" + step.name.toString()] = step.value.toString();
        if (code == "en")
            if (const auto* list = script["steps"].getArray())
                for (const auto& step : *list)
                    texts[resource + ":label:" + step["stepId"].toString()] = step["label"].toString();
    }
    return texts;
}

/** Characters drawn without a glyph of their own: line breaks and tabs are laid out, not drawn. */
bool needsGlyph(juce::juce_wchar c)
{
    return c >= 0x20 && !(c >= 0x7f && c < 0xa0) && !(c >= 0x200b && c <= 0x200f) && !(c >= 0xfe00 && c <= 0xfe0f)
           && c != 0xfeff;
}

/** Lays the text out in the typeface and names the characters that got no glyph. */
juce::String missingGlyphs(juce::Typeface& typeface, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions(text, glyphs, offsets);
    juce::String missing;
    int i = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        if (needsGlyph(c) && (i >= glyphs.size() || glyphs[i] == 0) && !missing.containsChar(c))
            missing << juce::String::charToString(c) << " (U+" << juce::String::toHexString((int) c).toUpperCase()
                    << ") ";
    }
    return missing;
}

/** Pixels the default font paints for the text on a black picture. */
int paintedPixels(const juce::String& text, bool bold)
{
    juce::Image image(juce::Image::RGB, 200, 40, true);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(24.0f, bold ? juce::Font::bold : juce::Font::plain));
        g.drawText(text, image.getBounds(), juce::Justification::centredLeft, false);
    }
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    return lit;
}

class LanguageFontsTest : public ::testing::Test
{
protected:
    ~LanguageFontsTest() override
    {
        // The other tests of this program measure text in JUCE's own default typeface.
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
        juce::Typeface::clearTypefaceCache();
    }
};

TEST_F(LanguageFontsTest, EveryTextOfEveryLanguageHasItsGlyphsInThatLanguagesOwnFace)
{
    for (int index = 0; index < codes.size(); ++index)
    {
        const auto& code = codes[index];
        const auto texts = textsOf(index);
        ASSERT_GT(texts.size(), 1500u) << code;
        for (const bool bold : {false, true})
        {
            const auto typeface = LanguageFonts::createTypeface(code, bold, false, false);
            ASSERT_NE(typeface, nullptr) << LanguageFonts::familyFor(code) << " is not installed";
            EXPECT_EQ(typeface->getName(), LanguageFonts::familyFor(code));
            int failures = 0;
            for (const auto& [where, text] : texts)
                if (const auto missing = missingGlyphs(*typeface, text); missing.isNotEmpty() && ++failures <= 20)
                    ADD_FAILURE() << code << (bold ? " bold " : " ") << where << ": no glyph for " << missing;
            EXPECT_EQ(failures, 0) << code << (bold ? " bold" : "");
        }
    }
}

TEST_F(LanguageFontsTest, OnlyTheJapaneseFaceHoldsKanaAndTheOthersFallBackToIt)
{
    const auto kana = juce::String::fromUTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"); // 日本語
    const auto latin = LanguageFonts::createTypeface("de", false, false, false);
    const auto chained = LanguageFonts::createTypeface("de", false, false, true);
    const auto japanese = LanguageFonts::createTypeface("JP", false, false, false);
    ASSERT_NE(latin, nullptr);
    ASSERT_NE(chained, nullptr);
    ASSERT_NE(japanese, nullptr);
    EXPECT_TRUE(missingGlyphs(*latin, kana).isNotEmpty());
    EXPECT_EQ(missingGlyphs(*chained, kana), "");
    EXPECT_EQ(missingGlyphs(*japanese, kana + juce::String::fromUTF8(" Русский Français")), "");
    // No face at all has a private-use character: it gets no glyph and no width, never a box.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    chained->getGlyphPositions(juce::String::charToString(0xE0FF), glyphs, offsets);
    EXPECT_EQ(glyphs[0], 0);
    EXPECT_EQ(offsets[1], 0.0f);
}

TEST_F(LanguageFontsTest, TheDefaultFontFollowsEachLanguageAlsoInFontsMadeBefore)
{
    LanguageFonts::apply("en");
    const juce::Font kept(16.0f);
    const juce::Font keptBold(16.0f, juce::Font::bold);
    EXPECT_EQ(kept.getTypefacePtr()->getName(), "DejaVu Sans");

    struct Case
    {
        const char* code;
        const char* family;
    };
    for (const auto& c : {Case{"jp", "Noto Sans CJK JP"}, Case{"ru", "DejaVu Sans"}, Case{"JP", "Noto Sans CJK JP"},
                          Case{"fr", "DejaVu Sans"}})
    {
        SCOPED_TRACE(c.code);
        LanguageFonts::apply(c.code);
        EXPECT_EQ(LanguageFonts::currentLanguage(), juce::String(c.code).toLowerCase());
        EXPECT_EQ(juce::Font(14.0f).getTypefacePtr()->getName(), c.family);
        EXPECT_EQ(juce::Font(14.0f, juce::Font::bold).getTypefacePtr()->getStyle(), "Bold");
        EXPECT_EQ(kept.getTypefacePtr()->getName(), c.family);
        EXPECT_EQ(keptBold.getTypefacePtr()->getName(), c.family);
        // Japanese, Cyrillic and accented Latin draw in every language, from the faces behind,
        // each as a typeface made for the language alone draws it (after a switch, no glyph
        // comes from the face that stood first before it).
        const auto fresh = LanguageFonts::createTypeface(c.code, false, false, true);
        const auto freshBold = LanguageFonts::createTypeface(c.code, true, false, true);
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(freshBold, nullptr);
        for (const char* text :
             {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xd0\xa0\xd1\x83\xd1\x81", "F\xc3\xbcr \xc3\x89t\xc3\xa9"})
        {
            const auto shown = juce::String::fromUTF8(text);
            EXPECT_GT(paintedPixels(shown, false), 40) << text;
            EXPECT_GT(paintedPixels(shown, true), 40) << text;
            EXPECT_EQ(kept.getTypefacePtr()->getStringWidth(shown), fresh->getStringWidth(shown)) << text;
            EXPECT_EQ(keptBold.getTypefacePtr()->getStringWidth(shown), freshBold->getStringWidth(shown)) << text;
        }
    }
}

TEST_F(LanguageFontsTest, JapaneseTextsWrapWithinTheirWidth)
{
    // The tables' break hints are spaces to the layout and take no room on the line.
    LanguageFonts::apply("jp");
    LocaleManager::Table table;
    ASSERT_TRUE(LocaleManager::parseLocaleString(resourceText("ty_jpui_json"), table));
    const auto text = table["how_it_works_card1_text"];
    ASSERT_TRUE(text.containsChar(0x200A));
    juce::AttributedString attributed;
    attributed.append(text, juce::Font(15.0f));
    attributed.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(attributed, 240.0f);
    EXPECT_GT(layout.getNumLines(), 6);
    for (int i = 0; i < layout.getNumLines(); ++i)
        EXPECT_LE(layout.getLine(i).getLineBoundsX().getLength(), 240.5f) << i;

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(juce::Font(15.0f), text.upToFirstOccurrenceOf("\n", false, false), 0, 0, 240.0f,
                            juce::Justification::left);
    EXPECT_LE(glyphs.getBoundingBox(0, -1, true).getRight(), 240.5f);
    EXPECT_EQ(juce::Font(15.0f).getStringWidth(juce::String::charToString(0x200A)), 0);
}

TEST_F(LanguageFontsTest, FollowingAManagerSwitchesAtEveryLoad)
{
    LocaleManager manager;
    manager.initialize("en");
    LanguageFonts::follow(manager);
    EXPECT_EQ(juce::Font(14.0f).getTypefacePtr()->getName(), "DejaVu Sans");
    manager.loadLocale("jp");
    EXPECT_EQ(juce::Font(14.0f).getTypefacePtr()->getName(), "Noto Sans CJK JP");
    manager.loadLocale("xx"); // refused: the faces stay
    EXPECT_EQ(LanguageFonts::currentLanguage(), "jp");
    manager.loadLocale("es");
    EXPECT_EQ(juce::Font(14.0f).getTypefacePtr()->getName(), "DejaVu Sans");
    manager.setLanguageHook({});
}

TEST_F(LanguageFontsTest, TheAlertHandlerTakesTheBoxesItAnswersAndLeavesTheOthersToJuce)
{
    juce::ScopedJuceInitialiser_GUI gui;
    LanguageFonts::apply("en");
    juce::StringArray told;
    LanguageFonts::setAlertHandler([&](const juce::String& title, const juce::String& message) {
        told.add(title + ": " + message);
        return title == "Taken";
    });
    const auto settle = [] { tessaly::test::pumpFor(100); };

    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Taken", "the reason");
    settle();
    EXPECT_EQ(told, juce::StringArray{"Taken: the reason"});
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "no box shows, none stays modal";

    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Left", "to JUCE");
    settle();
    auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    box->exitModalState(0);
    settle();
    LanguageFonts::setAlertHandler({});
}
} // namespace
