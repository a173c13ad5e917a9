// The route column of the one parameter list against the registry as it is to stand
// (references/registry.tsv, row for row: place, identifier, tree, kind, group, display text and the
// row's own range and default, or the parameter's own): a range, a name or a place changed in the
// list fails here. The places themselves are checked to be each row's own, 0 to 150 with none
// twice.

#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ParameterRouter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// One line of the reference file. The range and default are kept as text because a column may hold
// the word "own" in place of a number; they are turned into numbers only when compared.
struct ReferenceRow
{
    int place = -1;
    juce::String identifier;
    int tree = -1;
    bool isSwitch = false;
    juce::String group, display;
    juce::String minimum, maximum, defaultValue; // "own": the parameter's
};

std::vector<ReferenceRow> readReference()
{
    std::vector<ReferenceRow> rows;
    juce::StringArray lines;
    // A file that cannot be read gives an empty string and so no rows, which the caller's check
    // for 151 rows reports.
    lines.addLines(juce::File(TESSALY_ROUTER_REGISTRY).loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.isEmpty() || line.startsWith("#"))
            continue;
        juce::StringArray f;
        // Two tabs in a row give an empty field, so a blank column still counts towards the nine.
        f.addTokens(line, "\t", {});
        EXPECT_EQ(f.size(), 9) << line;
        // A line with the wrong number of fields is reported and left out, so the indexing below
        // stays within the nine fields.
        if (f.size() != 9)
            continue;
        rows.push_back({f[0].getIntValue(), f[1], f[2].getIntValue(), f[3] == "switch", f[4], f[5], f[6], f[7], f[8]});
    }
    return rows;
}

/** The place each row of the list gives its route, -1 for a row no macro moves. */
std::vector<int> placesInTheList()
{
    struct Route
    {
        int place = -1;
    };
// The route macros are defined here to keep the place and drop the group, name, range and default.
// A row without a route becomes Route{}, whose place is -1.
#define ONYR_NO_ROUTE                                                                                                  \
    Route {}
#define ONYR_ROUTE(at, group, name)                                                                                    \
    Route                                                                                                              \
    {                                                                                                                  \
        at                                                                                                             \
    }
#define ONYR_ROUTE_RANGE(at, group, name, low, high, initial) ONYR_ROUTE(at, group, name)
#define ONYR_ROUTE_DEFAULT(at, group, name, initial) ONYR_ROUTE(at, group, name)
#define ONYR_ROUTE_SWITCH(at, name, initial) ONYR_ROUTE(at, "", name)
    // The row list is expanded with a row macro that keeps just the route column, so the array
    // index is the parameter's row number. More rows than ONYR_PARAM_COUNT would not compile.
    const Route column[ONYR_PARAM_COUNT] = {
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route) route,
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
    };
#undef ONYR_NO_ROUTE
#undef ONYR_ROUTE
#undef ONYR_ROUTE_RANGE
#undef ONYR_ROUTE_DEFAULT
#undef ONYR_ROUTE_SWITCH
    std::vector<int> places;
    for (const auto& route : column)
        places.push_back(route.place);
    return places;
}
} // namespace

TEST(RouteColumn, EveryPlaceIsOneRowsAndThePlacesRunFromZeroWithoutAGap)
{
    // Collects identifiers by place, so a place given out twice shows as a list of two names and
    // the failure message can print both.
    std::map<int, juce::StringArray> rowsAt;
    const auto places = placesInTheList();
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
        if (places[(size_t) row] >= 0)
            rowsAt[places[(size_t) row]].add(onyr_param_table[row].identifier);
    for (const auto& [place, identifiers] : rowsAt)
        EXPECT_EQ(identifiers.size(), 1) << "place " << place << " is given to "
                                         << identifiers.joinIntoString(", ").toStdString();
    // The map's keys are distinct whole numbers in rising order. With 151 of them, the first 0 and
    // the last 150, none between can be missing.
    ASSERT_EQ(rowsAt.size(), 151u);
    EXPECT_EQ(rowsAt.begin()->first, 0);
    EXPECT_EQ(rowsAt.rbegin()->first, 150);
}

TEST(RouteColumn, TheRegistryIsTheReferenceRowForRow)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    const auto& registry = processor.getParameterRouter()->getRegistry();
    const auto reference = readReference();
    ASSERT_EQ(reference.size(), 151u);
    ASSERT_EQ(registry.size(), reference.size());
    // In the order of the tree numbers, so that both the reference's tree column and the
    // registry's treeIndex can pick from it.
    juce::AudioProcessorValueTreeState* trees[] = {&processor.getMainTree(), processor.getConvolutionTree(),
                                                   processor.getCrossfeedTree(), processor.getPostDSPTree()};
    for (const auto& expected : reference)
    {
        SCOPED_TRACE(expected.identifier.toStdString());
        // The place is checked at both ends before it is used as an index; a bad one stops the
        // test here. Rows are found by place, so the order of lines in the reference file does not
        // matter.
        ASSERT_GE(expected.place, 0);
        ASSERT_LT((size_t) expected.place, registry.size());
        const auto& row = registry[(size_t) expected.place];
        EXPECT_EQ(row.paramID, expected.identifier);
        EXPECT_EQ(row.treeIndex, expected.tree);
        EXPECT_EQ(row.isSwitch, expected.isSwitch);
        EXPECT_EQ(row.group, expected.group);
        EXPECT_EQ(row.displayName, expected.display);
        // The minimum column decides for all three values: "own" there means that the row must
        // repeat the range and default of the parameter itself.
        if (expected.minimum == "own")
        {
            auto* parameter = trees[expected.tree]->getParameter(expected.identifier);
            ASSERT_NE(parameter, nullptr);
            const auto& range = parameter->getNormalisableRange();
            EXPECT_FLOAT_EQ(row.minValue, range.start);
            EXPECT_FLOAT_EQ(row.maxValue, range.end);
            // getDefaultValue is normalised to 0 to 1, so it is converted back to the parameter's
            // units before the comparison.
            EXPECT_FLOAT_EQ(row.defaultValue, parameter->convertFrom0to1(parameter->getDefaultValue()));
        }
        else
        {
            EXPECT_FLOAT_EQ(row.minValue, expected.minimum.getFloatValue());
            EXPECT_FLOAT_EQ(row.maxValue, expected.maximum.getFloatValue());
            EXPECT_FLOAT_EQ(row.defaultValue, expected.defaultValue.getFloatValue());
        }
    }
}
