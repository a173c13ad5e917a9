#pragma once
// A parameter model (and a state model) over one bare tree of a test, the tree in the place of the
// tree its parameters belong to (the main tree's place when it holds none of the table's).

#include "common/ParameterModel.h"
#include "common/ParameterTreeAccess.h"
#include "common/ViewModels.h"

#include <memory>

namespace tessaly::test
{
inline std::unique_ptr<ParameterModel> modelOver(juce::AudioProcessorValueTreeState& tree)
{
    int32_t column = ONYR_TREE_MAIN;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
        if (tree.getParameter(onyr_param_table[row].identifier) != nullptr)
        {
            column = onyr_param_table[row].tree;
            break;
        }
    ParameterTrees trees;
    (column == ONYR_TREE_MAIN                 ? trees.main
     : column == ONYR_TREE_HEARING_CORRECTION ? trees.correction
     : column == ONYR_TREE_CROSSFEED          ? trees.crossfeed
                                              : trees.postEq) = &tree;
    return std::make_unique<ParameterModel>(trees);
}

/** The parameter and state models over one bare tree, as modelOver places it. */
struct ModelsOver
{
    explicit ModelsOver(juce::AudioProcessorValueTreeState& tree)
        : parameters(modelOver(tree)), state(std::make_unique<StateModel>(ParameterTreeAccess::of(*parameters)))
    {
    }
    ViewModels view() const { return {*parameters, *state}; }
    std::unique_ptr<ParameterModel> parameters;
    std::unique_ptr<StateModel> state;
};
} // namespace tessaly::test
