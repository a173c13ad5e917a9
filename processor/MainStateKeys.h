#pragma once
// Named properties of the main state tree that views outside the processor set.

#include <juce_data_structures/juce_data_structures.h>

namespace MainStateKeys
{
/** Whether the listener's tests, profiles and presets sync with the web service (bool). */
inline const juce::Identifier cloudSyncMode{"cloud_sync_mode"};
/** The local test file the personal sound is made from (a path). */
inline const juce::Identifier personalSoundTestFile{"local_test_file"};
}
