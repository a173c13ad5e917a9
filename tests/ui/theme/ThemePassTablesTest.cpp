#include "tests/ui/theme/ThemeTestSupport.h"
#include "ui/theme/ThemePassTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace Theme::Passes;
using tessaly::test::themedColours;

// How often each colour is named by the rows of a table, and how many marker rows it has.
struct Coverage
{
    std::map<const juce::Colour*, int> writes;
    std::set<const bool*> flags;
    int rampMarkers = 0;
};

Coverage coverageOf(std::span<const PassRow> rows)
{
    Coverage c;
    for (const auto& row : rows)
    {
        if (row.rule.kind == Rule::Kind::onboardingRamp)
            ++c.rampMarkers;
        if (row.rule.kind == Rule::Kind::seedFlag)
            c.flags.insert(row.rule.flag);
        for (auto* target : row.targets)
            ++c.writes[target];
    }
    return c;
}

std::string nameOf(const juce::Colour* colour)
{
    for (const auto& e : themedColours())
        if (e.colour == colour)
            return e.name;
    return "(not a themed colour)";
}

TEST(ThemePassTables, DarkPassAndRampWriteEveryThemedColourOnce)
{
    const auto dark = coverageOf(darkPassRows());
    const auto ramp = coverageOf(onboardingRampRows());

    EXPECT_EQ(dark.rampMarkers, 1);
    EXPECT_EQ(ramp.rampMarkers, 0);
    EXPECT_EQ(dark.flags, std::set<const bool*>{&TemplateConstantsV2::RoundedPanel::MOBILE_BACKING_ENABLED});

    std::map<const juce::Colour*, int> both = dark.writes;
    for (const auto& [colour, n] : ramp.writes)
        both[colour] += n;

    for (const auto& e : themedColours())
        EXPECT_EQ(both[e.colour], 1) << e.name;
    EXPECT_EQ(both.size(), themedColours().size()) << "a row names a colour that is not themed";

    // 384 colours and the flag in the dark rows, 48 in the ramp.
    EXPECT_EQ(dark.writes.size() + dark.flags.size(), 385u);
    EXPECT_EQ(ramp.writes.size(), 48u);
    for (const auto& [colour, n] : ramp.writes)
        EXPECT_TRUE(std::string(nameOf(colour)).starts_with("Onboarding::")) << nameOf(colour);
}

TEST(ThemePassTables, LightPassRewritesPartOfTheDarkSet)
{
    const auto dark = coverageOf(darkPassRows());
    const auto light = coverageOf(lightPassRows());

    EXPECT_EQ(light.rampMarkers, 1);
    EXPECT_TRUE(light.flags.empty()) << "the backing flag keeps its dark-pass value";
    EXPECT_EQ(light.writes.size(), 359u);
    for (const auto& [colour, n] : light.writes)
    {
        EXPECT_EQ(n, 1) << nameOf(colour);
        EXPECT_EQ(dark.writes.count(colour), 1u) << nameOf(colour);
    }

    // Colours the light rows read as dark-pass values must not be written by them.
    namespace C = TemplateConstantsV2;
    for (const juce::Colour* kept :
         {&C::CorePalette::LEFT_CHANNEL, &C::CorePalette::RIGHT_CHANNEL, &C::CorePalette::WAVEFORM_PURPLE,
          &C::CorePalette::WAVEFORM_PINK, &C::CorePalette::MATERIAL_GREEN, &C::CorePalette::SUCCESS_GREEN,
          &C::CorePalette::CLIPPING_RED, &C::GraphPalette::DEEP_PURPLE, &C::GraphPalette::BRIGHT_PURPLE,
          &C::Graph::VECTORSCOPE_POINT, &C::Status::SUCCESS})
        EXPECT_EQ(light.writes.count(kept), 0u) << nameOf(kept);
}

TEST(ThemePassTables, RowsReadOnlyWhatIsAlreadyWritten)
{
    // A row that reads a themed colour must come after the row that writes it in the same pass
    // (or, in the light pass, read a colour that the light pass leaves alone).
    const auto check = [](std::span<const PassRow> rows, const Coverage& ownWrites, const char* pass) {
        std::set<const juce::Colour*> written;
        std::set<const juce::Colour*> themed;
        for (const auto& e : themedColours())
            themed.insert(e.colour);
        for (const auto& row : rows)
        {
            for (const auto* read : {row.rule.constant, row.rule.constant2})
                if (read != nullptr && themed.count(read) != 0 && ownWrites.writes.count(read) != 0)
                {
                    EXPECT_EQ(written.count(read), 1u) << pass << " reads " << nameOf(read) << " before writing it";
                }
            for (auto* target : row.targets)
                written.insert(target);
        }
    };
    check(darkPassRows(), coverageOf(darkPassRows()), "dark");
    check(lightPassRows(), coverageOf(lightPassRows()), "light");
}
} // namespace
