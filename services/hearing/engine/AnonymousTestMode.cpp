/*
 * Tells whether a hearing test stays on this machine, from the offline state and what the state
 * tree holds, and sets or removes the flag that isActiveIn reads back.
 */
#include "services/hearing/engine/AnonymousTestMode.h"

#include "net/AppState.h"
#include "services/hearing/engine/HearingTestStore.h"

namespace AnonymousTestMode
{
namespace
{
const juce::Identifier scopedFlag{"scoped_anonymous_test"};
}

bool isActiveIn(const juce::ValueTree& stateTree)
{
    const auto transient = stateTree.getChildWithName(HearingTestStore::runTimeChild());
    return transient.isValid() && static_cast<bool>(transient.getProperty(scopedFlag, false));
}

bool isLocalTest(const juce::ValueTree& stateTree)
{
    return AppState::getInstance().isOffline() || isActiveIn(stateTree)
           || HearingTestStore::localTestFilePathOf(stateTree).isNotEmpty();
}

bool isScopedAnonymousTestActive(const juce::AudioProcessorValueTreeState* state)
{
    return state != nullptr && isActiveIn(state->state);
}

void setScopedAnonymousTestActive(juce::AudioProcessorValueTreeState& state, bool active)
{
    // The null undo manager keeps the flag out of any undo history. Clearing removes the property,
    // which isActiveIn then reads as false through its default.
    auto transient = state.state.getOrCreateChildWithName(HearingTestStore::runTimeChild(), nullptr);
    if (active)
        transient.setProperty(scopedFlag, true, nullptr);
    else
        transient.removeProperty(scopedFlag, nullptr);
}
}
