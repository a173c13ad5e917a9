// The text of every view in every language: the views the program shows, in all seven languages
// and both themes, and the views it never shows in English, Japanese and German, each drawn by
// tessaly-snapshot --audit (all views of a group in one process). Every fault is named (view,
// kind, component, text); a view fails unless it is listed below as still failing.

#include "tests/common/TempHome.h"
#include "tests/support/RunProgram.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
/** Views that still show a fault in some language: what they show is printed with the others.
    Take a view out of this list once it reads. */
const juce::StringArray stillFailing{};

struct Variant
{
    const char* group;
    const char* language;
    const char* theme;
    int part; // the audit draws every second view of its group, from this one
};

/** Each variant draws half of its group, so that a case stays well within its time on a busy machine. */
constexpr int partsPerGroup = 2;

class EveryViewInEveryLanguage : public ::testing::TestWithParam<Variant>
{
protected:
    tessaly::test::TempHome home;
};

TEST_P(EveryViewInEveryLanguage, CutsNoTextDrawsNoneOverAnotherAndLeavesNoneInEnglish)
{
    const auto& variant = GetParam();
    const auto run = tessaly::test::runProgram({TESSALY_SNAPSHOT_BINARY, "--audit", variant.group, "--language",
                                                variant.language, "--theme", variant.theme, "--part",
                                                juce::String(variant.part) + "/" + juce::String(partsPerGroup)});
    const auto lines = juce::StringArray::fromLines(run.output.trim());
    ASSERT_TRUE(lines[lines.size() - 1].startsWith("audited ")) << run.output;
    EXPECT_GT(lines[lines.size() - 1].fromFirstOccurrenceOf("audited ", false, false).getIntValue(), 10);
    juce::StringArray failures, known;
    for (const auto& line : lines)
    {
        const auto cells = juce::StringArray::fromTokens(line, "\t", "");
        if (cells.size() < 4)
            continue;
        const auto named = cells[0] + ": " + cells[1] + " in " + cells[2] + ": \"" + cells[3] + "\"";
        (stillFailing.contains(cells[0]) ? known : failures).add(named);
    }
    if (!known.isEmpty())
        std::cout << "still failing, listed:\n" << known.joinIntoString("\n") << std::endl;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " faults:\n" << failures.joinIntoString("\n");
}

std::string variantName(const ::testing::TestParamInfo<Variant>& info)
{
    return std::string(info.param.group) + "_" + info.param.language + "_" + info.param.theme + "_"
           + std::to_string(info.param.part);
}

std::vector<Variant> variants()
{
    std::vector<Variant> all;
    for (int part = 0; part < partsPerGroup; ++part)
    {
        for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
            for (const char* theme : {"dark", "light"})
                all.push_back({"shown", language, theme, part});
        for (const char* language : {"en", "jp", "de"})
            all.push_back({"hidden", language, "dark", part});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Views, EveryViewInEveryLanguage, ::testing::ValuesIn(variants()), variantName);
} // namespace
