#pragma once
// Named properties of the main state tree that views and services outside the processor read and
// write (through MainStateModel, processor/ProcessorModels.h).

#include <juce_data_structures/juce_data_structures.h>

namespace MainStateKeys
{
/** Whether the listener's tests, profiles and presets sync with the web service (bool). */
inline const juce::Identifier cloudSyncMode{"cloud_sync_mode"};
/** The local test file the personal sound is made from (a path). */
inline const juce::Identifier personalSoundTestFile{"local_test_file"};
/** The name of the preset in force, and its file (a path). */
inline const juce::Identifier currentPresetName{"currentPresetName"};
inline const juce::Identifier currentPresetFilePath{"currentPresetFilePath"};
/** The interface language's index, kept beside the parameter of the same name (0 English .. 6). */
inline const juce::Identifier currentLanguage{"current_language"};
/** The phone-style layout's music player shown expanded (bool). */
inline const juce::Identifier playerExpanded{"player_expanded"};
/** The synced device the phone-style layout shows as active (its name). */
inline const juce::Identifier selectedDeviceName{"selected_device_name"};
}
