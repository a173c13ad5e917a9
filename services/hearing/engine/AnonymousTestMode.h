#pragma once
// The scoped anonymous flag: while it is set, the running hearing test belongs to this machine
// only (an anonymous test started from the hearing-test editor, or a test resumed from its local
// file), and no save, result or setup step of it reaches the web service. It lives in the state's
// run-time child "Transient" as "scoped_anonymous_test", so no saved test carries it.
//
// The hearing-test editor sets and clears it on the message thread.

#include <juce_audio_processors/juce_audio_processors.h>

namespace AnonymousTestMode
{
/** False for a null state or a state without "Transient"; never creates the child. */
bool isScopedAnonymousTestActive(const juce::AudioProcessorValueTreeState* state);

/** Sets the flag (active) or removes it, creating "Transient" as the last child when it is
        missing; the tree's listeners are told. */
void setScopedAnonymousTestActive(juce::AudioProcessorValueTreeState& state, bool active);

/** The flag as a state tree (or a copy of one) holds it. */
bool isActiveIn(const juce::ValueTree& stateTree);

/** Whether the test of a state tree (or a copy of one) is local, kept in its local test file
        and never sent to the web service: the application is offline, the scoped anonymous flag
        is set, or the state names a local test file ("local_test_file" is not empty). */
bool isLocalTest(const juce::ValueTree& stateTree);
}
