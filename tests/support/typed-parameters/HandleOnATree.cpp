// A view's handle of a crossfeed parameter. Built as it stands, it asks the model, which takes the
// handle from the tree of the parameter's row and compiles; built with TESSALY_HANDLE_ON_A_TREE, it
// makes one on a tree of its own choosing (the post-EQ tree), which must not compile (the test that
// builds it passes only on that error).

#include "common/ParameterModel.h"

float readFeedback(const ParameterModel& parameters, juce::AudioProcessorValueTreeState& postEqTree)
{
#ifdef TESSALY_HANDLE_ON_A_TREE
    return ParameterHandle(postEqTree, Param::cf_feedback_param_db).value();
#else
    juce::ignoreUnused(postEqTree);
    return parameters.handle(Param::cf_feedback_param_db).value();
#endif
}
