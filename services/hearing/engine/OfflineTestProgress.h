#pragma once
// Writing a local test's progress into its local test file (TessalyLocalTestFile), under that
// file's update rule: a missing file, a folder in its place, a text that is not a JSON object or a
// failed replacement makes the write fail and leaves the file as it was.
//
// The progress members: updatedAt (now), id (the state's current test id, when above 0),
// device_os_id (deviceOsId, 1 when absent), headphone_data and device (the state's headphoneData,
// else the file's device; neither when both are empty), device_source (a copy of the file's
// deviceSource, when it has one), apo_device, one_khz_db_volume, current_step (the stored step
// value), is_completed, settings and profile (both replaced whole) and the heard answers. Members of
// other writers keep their values and places.

#include "services/hearing/engine/TestProgressSnapshot.h"

/** Blocking; any thread. True when the state's local test file was replaced. Takes its snapshot
    of the state on the calling thread (see TestProgressSnapshot). */
bool writeOfflineProgressToFile(juce::AudioProcessorValueTreeState& state, int storedStep, bool completed);

/** The same from a snapshot taken earlier. */
bool writeOfflineProgressToFile(const TestProgressSnapshot& snapshot, int storedStep, bool completed);
