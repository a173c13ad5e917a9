#pragma once

#include "common/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class ParameterRouter;

// The three mood presets of the phone-style layout: one-touch alternatives to the listener's
// current sound, each a mobile state document (MobileStateXml) in the shared mobile user folder,
// recorded per device in the mood-slot cache (MoodSlotCache).
//
//   slot 1 "Smooth Mood":     factory preset entry 3 ("Big_Bottoms") soft-loaded over the current
//                             sound, drive = current drive x 0.7328358 (clamped to 0..20);
//   slot 2 "Balanced Mood":   the current sound;
//   slot 3 "Aggressive Mood": factory preset entry 11 ("Big_Bottoms_4X") soft-loaded over what
//                             slot 1 left (generation) or over the current sound (regeneration),
//                             drive = current drive x 1.1791046 (clamped to 0..20).
//
// The current drive is read before anything is loaded (6.7 without a "drive" parameter). A
// factory preset that cannot be found makes its mood a copy of the current sound. Making a mood
// moves the live parameters through the factory presets (ordinary, host-notified changes); the
// listener's sound and the main tree's current-preset record are put back afterwards.
//
// With the main tree's state property "cloud_sync_mode" on (or absent) the moods are saved
// through NetworkTaskDispatcher::saveMoodSlotPreset (which writes the local file and the cache
// entry first); otherwise locally with saveMoodSlotLocal.
//
// Everything but the cache runs on the message thread. The asynchronous calls hold the trees and
// the router until their work runs; it is skipped once the processor that owns the main tree has
// gone (its alive flag), a pending done then receiving false.
class MoodPresetGenerator
{
public:
    MoodPresetGenerator() = delete;

    static constexpr int smoothFactoryEntry = 3;
    static constexpr int aggressiveFactoryEntry = 11;
    static constexpr float smoothDriveFactor = 0.7328358f;
    static constexpr float aggressiveDriveFactor = 1.1791046f;

    // Makes and stores the three moods when force is set or needsGeneration() answers true, then
    // selects the balanced mood (its flag on, the other two off). done, when set, receives whether
    // all three were stored: locally, whether every file was written (before the mood flags
    // change); with cloud sync, once all three saves have answered, whether each was stored or
    // met the service's own slots (a conflict). Without generation nothing happens and done is
    // never called.
    static void generate(juce::AudioProcessorValueTreeState& state,
                         juce::AudioProcessorValueTreeState* hearingCorrection, ParameterRouter* router, bool force,
                         std::function<void(bool)> done);
    /** The same over the main and the hearing-correction trees of the parameters (done(false)
        without a main tree). */
    static void generate(const ParameterModel& parameters, ParameterRouter* router, bool force,
                         std::function<void(bool)> done);

    // Returns at once. Without cloud sync, generate (not forced) follows on the message thread.
    // With cloud sync, the device's slots are asked of the service first: when any of them holds
    // a preset, the device's mood presets are downloaded instead (replacing the local files);
    // otherwise generate (not forced) follows. The trees and the router are one processor's (the
    // state's): the work asks that processor's watch only.
    static void generateAsync(juce::AudioProcessorValueTreeState& state,
                              juce::AudioProcessorValueTreeState* hearingCorrection, ParameterRouter* router);

    // Remakes and stores one slot (1 to 3) on the message thread; the mood flags stay as they
    // are. With cloud sync the save goes to the device named by the state property
    // "selected_device_uuid" (this installation when absent). done, when set, receives whether the
    // slot was stored (a conflict counts as stored); for a slot outside 1 to 3 it receives false
    // before this call returns.
    static void regenerateSlotAsync(int slot, juce::AudioProcessorValueTreeState& state,
                                    juce::AudioProcessorValueTreeState* hearingCorrection, ParameterRouter* router,
                                    std::function<void(bool)> done);

    // The same two over the main and the hearing-correction trees of the parameters (nothing
    // without a main tree; done then receives false).
    static void generateAsync(const ParameterModel& parameters, ParameterRouter* router);
    static void regenerateSlotAsync(int slot, const ParameterModel& parameters, ParameterRouter* router,
                                    std::function<void(bool)> done);

    // True when the cache holds no preset for any of this device's slots, when the shared mobile
    // user folder is missing, or when it holds no "*.xml" file directly.
    static bool needsGeneration();

    // The factory full-state preset of a default slot entry (0 to 11): the entry's exact file in
    // the factory FULL_STATE folder, else the first "*.xml" there whose name starts with the
    // entry's base name and " [id="; the empty File when there is none.
    static juce::File findFactoryPreset(int entry);

    // What storing one mood slot's file did.
    struct StoredSlot
    {
        bool written = false;
        juce::String uuid; // the preset's identity
        int version = 1;   // its save counter
        juce::String xml;  // the text stored (the document with identity and mood flags)
        juce::File file;   // the file that holds it (or was to)
    };

    // How storeMoodSlot finds the file that a save takes the place of.
    enum class PreviousFile
    {
        cachedSlotThenName, // the file holding the slot's cached preset uuid, else the one of the name
        byName              // the file whose root "name" equals the name (the cloud mood-slot save)
    };

    // Writes a mood preset file into the shared mobile user folder (created when missing) and,
    // when it was written, records the slot in the mood-slot cache. The previous file found by
    // lookup keeps its identity: a cached uuid, or the named file's "preset_uuid" when it is
    // well-formed (a new uuid otherwise), and its version counts on. The file is named by
    // the name and the uuid; the new text is written whole (temporary file, then rename) before
    // a previous file under another name is removed, and when the proper name cannot be written
    // the previous file is rewritten in place. Text that does not parse as XML is stored
    // unchanged. The cloud mood-slot save stores its local copy through here as well.
    static StoredSlot storeMoodSlot(int slot, const juce::String& name, const juce::String& xml,
                                    PreviousFile lookup = PreviousFile::cachedSlotThenName);

    // storeMoodSlot (cached slot first), answering whether the file was written.
    static bool saveMoodSlotLocal(int slot, const juce::String& name, const juce::String& xml);

private:
    struct Trees
    {
        juce::AudioProcessorValueTreeState& state;
        juce::AudioProcessorValueTreeState* hearingCorrection;
        ParameterRouter* router;
    };

    static bool isCloudSyncOn(juce::AudioProcessorValueTreeState& state);
    static float currentDrive(juce::AudioProcessorValueTreeState& state);
    static juce::String moodXml(const Trees& trees, float drive, int factoryEntry, float factor,
                                const juce::String& currentXml);
    static void selectBalancedMood(juce::AudioProcessorValueTreeState& state);
};
