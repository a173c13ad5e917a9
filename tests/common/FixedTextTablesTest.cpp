/*
 * Checks the tables of translated interface and tooltip texts and the language index that picks an
 * entry from them. A parameter model is laid over a plugin's parameter tree; setLanguage writes
 * the index through it, language() reads it back, and the text getters take that index with a
 * table. The tests cover the tables' completeness, the choice by index, trees lacking a usable
 * language parameter, rejected indices and the fallbacks for absent entries.
 */
#include <gtest/gtest.h>

#include "common/LocaleStrings.h"
#include "common/TooltipStrings.h"
#include "tests/common/LanguageTreeFixture.h"
#include "tests/support/ParameterModelOver.h"

#include <set>
#include <cstring>
#include <limits>
#include <string>

using tessaly::test::LanguageTreeProcessor;
using tessaly::test::modelOver;

namespace
{
// Counts value notifications, so a test can tell a write that was ignored from one that stored the
// same value again. The gesture callback is empty because the interface requires it.
struct ParameterChangeCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override { ++changes; }
    void parameterGestureChanged(int, bool) override {}
    int changes = 0;
};
}

TEST(FixedTextTables, EveryTableHoldsSevenNonEmptyTextsAndNamesAreUnique)
{
    // Exact counts, so adding or removing a table means changing these numbers as well.
    EXPECT_EQ(LocaleStrings::allTables().size(), 166u);
    EXPECT_EQ(TooltipStrings::allTables().size(), 55u);

    // One set serves both groups, so a name used in LocaleStrings and again in TooltipStrings
    // fails too.
    std::set<std::string> names;
    for (const auto* tables : {&LocaleStrings::allTables(), &TooltipStrings::allTables()})
        for (const auto& [name, table] : *tables)
        {
            EXPECT_TRUE(names.insert(name).second) << name;
            for (int i = 0; i < LocaleStrings::numLanguages; ++i)
            {
                // Stops the test on a null entry, which strlen below could not take.
                ASSERT_NE(table[i], nullptr) << name << " " << i;
                EXPECT_GT(std::strlen(table[i]), 0u) << name << " " << i;
                // The check ends at the terminating zero; 100000 is only an upper bound on the
                // bytes read.
                EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(table[i], 100000)) << name << " " << i;
            }
        }
}

TEST(FixedTextTables, TheLanguageParameterChoosesTheEntry)
{
    auto p = LanguageTreeProcessor::withLanguageParameter();
    const auto model = modelOver(p->tree);

    EXPECT_EQ(LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_save, model->language()), "SAVE");
    // The position in these lists is the language index, so they must keep the order of the
    // tables: 0 is English, 2 Japanese, 6 French.
    const char* expectedSave[] = {"SAVE", "СОХРАНИТЬ", "セーブ", "SALVAR", "SPEICHERN", "GUARDAR", "SAUVEGARDER"};
    const char* expectedLeft[] = {"L", "Л", "左", "E", "L", "I", "G"};
    for (int i = 0; i < 7; ++i)
    {
        model->setLanguage(i);
        EXPECT_EQ(model->language(), i);
        // fromUTF8 is needed because juce::String's plain const char* constructor expects ASCII,
        // and most of these texts are not.
        EXPECT_EQ(LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_save, model->language()),
                  juce::String::fromUTF8(expectedSave[i]));
        EXPECT_EQ(LocaleStrings::getLocalizedText(LocaleStrings::fft_left, model->language()),
                  juce::String::fromUTF8(expectedLeft[i]));
    }
    model->setLanguage(0);
    EXPECT_EQ(TooltipStrings::getTooltipText(TooltipStrings::history_clear, model->language()),
              "Clear the play history.");
    EXPECT_EQ(LocaleStrings::getLocalizedText(LocaleStrings::presetcategory_graphs_full, model->language()),
              juce::String::fromUTF8("Graphs · Full Panel"));
}

TEST(FixedTextTables, TreeWithoutAnIntegerLanguageParameterGivesEnglish)
{
    auto p = LanguageTreeProcessor::withoutLanguageParameter();
    const auto model = modelOver(p->tree);
    EXPECT_EQ(model->language(), 0);
    EXPECT_EQ(LocaleStrings::getLocalizedText(LocaleStrings::fft_left, model->language()), "L");
    EXPECT_EQ(TooltipStrings::getTooltipText(TooltipStrings::queue_clear, model->language()),
              "Clear all tracks from the queue.");

    // A float parameter of that name is not the language parameter.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The default of 2 makes the test telling: if this parameter were read, the index would be 2
    // and the text "左". Getting 0 and "L" shows that the type is checked as well as the name.
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"current_language", 1}, "Current Language",
                                                           0.0f, 6.0f, 2.0f));
    LanguageTreeProcessor floatTree(std::move(layout));
    const auto floatModel = modelOver(floatTree.tree);
    EXPECT_EQ(floatModel->language(), 0);
    EXPECT_EQ(LocaleStrings::getLocalizedText(LocaleStrings::fft_left, floatModel->language()), "L");
}

TEST(FixedTextTables, SetLanguageIgnoresIndicesOutsideTheListAndNotifiesTheHost)
{
    auto p = LanguageTreeProcessor::withLanguageParameter();
    auto* param = p->tree.getParameter("current_language");
    ASSERT_NE(param, nullptr);
    ParameterChangeCounter counter;
    param->addListener(&counter);
    const auto model = modelOver(p->tree);

    model->setLanguage(3);
    EXPECT_EQ(counter.changes, 1);
    // 7 is the first index past the end. Bad indices are dropped, not clamped: the language stays
    // 3 and, as the count below shows, listeners hear nothing.
    for (int bad : {7, -1, 100, std::numeric_limits<int>::min()})
    {
        model->setLanguage(bad);
        EXPECT_EQ(model->language(), 3) << bad;
    }
    EXPECT_EQ(counter.changes, 1);

    model->setLanguage(6);
    // getValue is normalised to 0..1, so the last index, 6, reads as 6 / 6 = 1.
    EXPECT_FLOAT_EQ(param->getValue(), 1.0f);
    EXPECT_EQ(counter.changes, 2);
    // The parameter outlives the counter, which is destroyed first at the end of the test, so it
    // must not keep a pointer to it.
    param->removeListener(&counter);

    // A tree without the parameter is left alone.
    auto q = LanguageTreeProcessor::withoutLanguageParameter();
    modelOver(q->tree)->setLanguage(2);
    // Setting a language must not spill over into another parameter of the tree.
    EXPECT_FLOAT_EQ(q->tree.getParameter("drive")->getValue(), 0.0f);
}

TEST(FixedTextTables, MissingEntriesFallBackToEnglishThenToTheLastResort)
{
    auto p = LanguageTreeProcessor::withLanguageParameter();
    const auto model = modelOver(p->tree);
    model->setLanguage(4);

    // Index 4, the language set above, is null here, so the getter moves on to index 0.
    const char* partial[7] = {"English", "ru", nullptr, "pt", nullptr, "es", "fr"};
    EXPECT_EQ(LocaleStrings::getLocalizedText(partial, model->language()), "English");
    EXPECT_EQ(TooltipStrings::getTooltipText(partial, model->language()), "English");

    // With index 0 null as well, the texts still present for other languages are not used. Each
    // class then gives its own last resort, and a null table, tried below on LocaleStrings, ends
    // the same way.
    const char* empty[7] = {nullptr, "ru", nullptr, "pt", nullptr, "es", "fr"};
    EXPECT_EQ(LocaleStrings::getLocalizedText(empty, model->language()), "FALLBACK");
    EXPECT_EQ(TooltipStrings::getTooltipText(empty, model->language()), "No tooltip available");
    EXPECT_EQ(LocaleStrings::getLocalizedText(nullptr, model->language()), "FALLBACK");
}
