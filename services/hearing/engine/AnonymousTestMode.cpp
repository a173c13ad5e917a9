#include "services/hearing/engine/AnonymousTestMode.h"

#include "net/AppState.h"

namespace AnonymousTestMode
{
namespace
{
const juce::Identifier transientChild{"Transient"};
const juce::Identifier scopedFlag{"scoped_anonymous_test"};
}

bool isActiveIn(const juce::ValueTree& stateTree)
{
    const auto transient = stateTree.getChildWithName(transientChild);
    return transient.isValid() && static_cast<bool>(transient.getProperty(scopedFlag, false));
}

bool isLocalTest(const juce::ValueTree& stateTree)
{
    return AppState::getInstance().isOffline() || isActiveIn(stateTree)
           || stateTree.getProperty("local_test_file", {}).toString().isNotEmpty();
}

bool isScopedAnonymousTestActive(const juce::AudioProcessorValueTreeState* state)
{
    return state != nullptr && isActiveIn(state->state);
}

void setScopedAnonymousTestActive(juce::AudioProcessorValueTreeState& state, bool active)
{
    auto transient = state.state.getOrCreateChildWithName(transientChild, nullptr);
    if (active)
        transient.setProperty(scopedFlag, true, nullptr);
    else
        transient.removeProperty(scopedFlag, nullptr);
}
}
