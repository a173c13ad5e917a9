// The preset formats below the views take the trees: none of it counts here.
#include "common/ParameterTreeAccess.h"

void write(const ParameterModel& parameters, juce::AudioProcessorValueTreeState& tree)
{
    const ParameterTrees& trees = ParameterTreeAccess::of(parameters);
    tree.processor.getParameters();
    trees.main->state.setProperty("macro_router_state", {}, nullptr);
}
