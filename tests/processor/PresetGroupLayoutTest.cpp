/*
 * Looks up the parameter identifiers of the preset groups in the processor's trees, so that a
 * renamed or moved parameter cannot silently drop out of a preset. The lists name their tree
 * themselves, while the group records give a product number that is turned into one.
 */
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
juce::AudioProcessorValueTreeState* treeOf(ONYRLimiterAudioProcessor& processor, PresetParameterGroups::Tree tree)
{
    using Tree = PresetParameterGroups::Tree;
    switch (tree)
    {
        case Tree::main: return &processor.getMainTree();
        case Tree::crossfeed: return processor.getCrossfeedTree();
        case Tree::postDspEq: return processor.getPostDSPTree();
        case Tree::hearingCorrection: return processor.getConvolutionTree();
    }
    // Reached only by a value outside the enumeration; the callers assert on null.
    return nullptr;
}
} // namespace

// Every preset group saves and loads only parameters that exist in the tree it names.
TEST(PresetGroupLayout, EveryGroupNamesOnlyParametersOfItsTree)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ONYRLimiterAudioProcessor processor;

    using Tree = PresetParameterGroups::Tree;
    // Counts the lookups, so that empty lists cannot let the test pass.
    int checked = 0;
    for (const auto* lists : {&PresetParameterGroups::allLists(), &PresetEQParameterGroups::allLists()})
        for (const auto& list : *lists)
        {
            auto* tree = treeOf(processor, list.tree);
            ASSERT_NE(tree, nullptr) << list.name;
            for (const auto& id : *list.ids)
            {
                EXPECT_NE(tree->getParameter(juce::String(id)), nullptr) << list.name << ": " << id;
                ++checked;
            }
        }

    // The group records of the four single-tree products.
    const Tree byProduct[] = {Tree::main, Tree::hearingCorrection, Tree::crossfeed, Tree::postDspEq};
    for (const auto& [key, group] : PresetParameterGroups::PRESET_GROUPS)
    {
        // Other product numbers have no single tree here and would index past the array.
        if (group.productType < 0 || group.productType > 3)
            continue;
        auto* tree = treeOf(processor, byProduct[group.productType]);
        ASSERT_NE(tree, nullptr) << key;
        for (const auto& id : group.parameterIds)
        {
            EXPECT_NE(tree->getParameter(juce::String(id)), nullptr) << key << ": " << id;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
