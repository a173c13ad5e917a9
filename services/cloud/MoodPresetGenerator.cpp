/*
 * Renders up to three variants of the live sound as XML text and stores them, locally or through
 * the network dispatcher. Rendering moves the live tree itself, so a fixed order holds: keep the
 * preset record, drive and current text, load and serialise the variants, put sound and record
 * back, then store. generateAsync asks the service what it holds before it falls back to generate,
 * while regenerateSlotAsync runs the same sequence for one slot. Deferred work holds the trees by
 * reference or raw pointer, so it asks the processor's watch before it touches them.
 */
#include "services/cloud/MoodPresetGenerator.h"
#include "common/FolderWalk.h"
#include "common/ParameterTreeAccess.h"

#include "common/PathConstants.h"
#include "net/ClientDeviceId.h"
#include "net/TaskManager.h"
#include "params/ParamIds.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/MoodPresetXml.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetAssignmentFile.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/MainParameters.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace
{
constexpr float driveWithoutParameter = 6.7f;

// The liveness of the processor that owns the tree. A tree of another processor (a test's) has
// none of its own; its posted work always runs.
Liveness::Watch livenessOf(juce::AudioProcessorValueTreeState& state)
{
    if (auto* owner = dynamic_cast<ONYRLimiterAudioProcessor*>(&state.processor))
        return owner->models().services.liveness();
    static const Liveness elsewhere; // never ends before the process does
    return elsewhere.watch();
}

bool isAlive(const Liveness::Watch& alive)
{
    return alive.isAlive();
}

// The main tree's record of the current preset. Making a mood soft-loads factory presets, each
// of which records itself; the listener's own record is put back with the listener's sound.
class CurrentPresetRecord
{
public:
    // Construct this before the first factory load. Copying a juce::ValueTree shares the node, so
    // restore writes to the tree handed in and not to a snapshot of it.
    explicit CurrentPresetRecord(juce::ValueTree stateToKeep) : state(std::move(stateToKeep))
    {
        // An absent property leaves its optional empty, which keeps it distinct from a property
        // that is present with an empty value.
        for (size_t i = 0; i < names.size(); ++i)
            if (state.hasProperty(names[i]))
                values[i] = state.getProperty(names[i]);
    }

    void restore()
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            // A property that was absent at the start is removed again, or the name a factory load
            // recorded would remain. The null undo manager keeps the restore out of the undo
            // history.
            if (values[i].has_value())
                state.setProperty(names[i], *values[i], nullptr);
            else
                state.removeProperty(names[i], nullptr);
        }
    }

private:
    // The names and the kept values are matched by index, so both arrays must have the same
    // length.
    static constexpr std::array<const char*, 3> names{"currentPresetName", "currentPresetCategory",
                                                      "currentPresetFilePath"};
    juce::ValueTree state;
    std::array<std::optional<juce::var>, 3> values;
};

// The three answers of one cloud generation, counted down on the message thread.
struct CloudCountdown
{
    // Must equal the number of saves that generate sends. With four saves and a start of 3, done
    // would run on the third answer, before the last outcome is known.
    int remaining = 3;
    // Once set it stays set; a later successful answer does not clear it.
    bool failed = false;
    std::function<void(bool)> done;
};
} // namespace

bool MoodPresetGenerator::isCloudSyncOn(juce::AudioProcessorValueTreeState& state)
{
    return static_cast<bool>(state.state.getProperty("cloud_sync_mode", true));
}

float MoodPresetGenerator::currentDrive(juce::AudioProcessorValueTreeState& state)
{
    // getValue is normalised to 0..1. It is converted to the parameter's plain range because
    // moodXml multiplies and clamps plain values.
    if (auto* drive = state.getParameter(MainParameters::id(ONYR_PARAM_drive)))
        return drive->convertFrom0to1(drive->getValue());
    return driveWithoutParameter;
}

// Leaves the live tree on the mood it has made, so the caller must hold a snapshot and apply it
// afterwards.
juce::String MoodPresetGenerator::moodXml(const Trees& trees, float drive, int factoryEntry, float factor,
                                          const juce::String& currentXml)
{
    // Tested before anything is loaded: a missing file leaves the live tree as it was and answers
    // with the caller's snapshot.
    const auto factory = findFactoryPreset(factoryEntry);
    if (!factory.existsAsFile())
        return currentXml;

    // The load precedes the drive change, since a drive value in the preset would otherwise
    // replace the scaled one. A drive of 10 with factor 0.7328358 becomes about 7.33; 18 with
    // factor 1.1791046 gives about 21.2 and is clamped to 20.
    PresetService::loadFullStatePresetSoft(factory, trees.state);
    if (auto* driveParameter = trees.state.getParameter(MainParameters::id(ONYR_PARAM_drive)))
        PresetService::setPlainValueNotifyingHost(*driveParameter, juce::jlimit(0.0f, 20.0f, drive * factor));
    return MobileStateXml::buildFromVTS(trees.state, trees.hearingCorrection, trees.router);
}

void MoodPresetGenerator::selectBalancedMood(juce::AudioProcessorValueTreeState& state)
{
    // setValueNotifyingHost takes normalised values, so 0 and 1 are the two ends of a flag. An id
    // the tree does not know is skipped.
    const std::pair<const char*, float> flags[] = {{ParamIds::mobile_mood_smooth, 0.0f},
                                                   {ParamIds::mobile_mood_balanced, 1.0f},
                                                   {ParamIds::mobile_mood_aggressive, 0.0f}};
    for (const auto& [id, value] : flags)
        if (auto* parameter = state.getParameter(id))
            parameter->setValueNotifyingHost(value);
}

void MoodPresetGenerator::generate(juce::AudioProcessorValueTreeState& state,
                                   juce::AudioProcessorValueTreeState* hearingCorrection, ParameterRouter* router,
                                   bool force, std::function<void(bool)> done)
{
    if (!force && !needsGeneration())
        return;

    const Trees trees{state, hearingCorrection, router};
    // Record, drive and current text are taken before the first moodXml call changes the tree.
    // Read after the smooth mood, a drive of 10 would be about 7.33, and the aggressive mood would
    // get about 8.64 instead of 11.79.
    CurrentPresetRecord record(state.state);
    const float drive = currentDrive(state);
    const auto current = MobileStateXml::buildFromVTS(state, hearingCorrection, router);
    const auto smooth = moodXml(trees, drive, smoothFactoryEntry, smoothDriveFactor, current);
    const auto aggressive = moodXml(trees, drive, aggressiveFactoryEntry, aggressiveDriveFactor, current);
    // Follows the last factory load, because an earlier restore would be overwritten by that load.
    // It precedes the storing, so done finds the listener's sound back in place.
    MobileStateXml::applyToVTS(current, state, hearingCorrection, router);
    record.restore();

    // The table points at the local texts above, so it must not be kept beyond this call.
    const std::pair<int, const juce::String*> moods[] = {{1, &smooth}, {2, &current}, {3, &aggressive}};

    if (isCloudSyncOn(state))
    {
        auto* network = TaskManager::getInstance().network();
        // Shared by the three callbacks, which can run after generate has returned; the last one
        // to go releases it.
        auto countdown = std::make_shared<CloudCountdown>();
        countdown->done = std::move(done);
        for (const auto& [slot, xml] : moods)
            network->saveMoodSlotPreset(slot, MoodPresetXml::slotName(slot), *xml,
                                        [countdown](const MoodSlotResult& result) {
                                            if (!result.success && !result.conflict)
                                                countdown->failed = true;
                                            // The count drops on failed answers too, so done is
                                            // reached whatever the outcomes are. For stored,
                                            // conflict, refused it receives false on the third
                                            // answer.
                                            if (--countdown->remaining == 0 && countdown->done)
                                                countdown->done(!countdown->failed);
                                        },
                                        true, {});
        // Does not depend on the outcome of the saves: the balanced flag is set even when one of
        // them fails.
        selectBalancedMood(state);
        return;
    }

    bool allWritten = true;
    // The save stands to the left of &&, so a failure in slot 1 does not keep slots 2 and 3 from
    // being written. With the operands swapped, the first failure would skip the rest.
    for (const auto& [slot, xml] : moods)
        allWritten = saveMoodSlotLocal(slot, MoodPresetXml::slotName(slot), *xml) && allWritten;
    if (done)
        done(allWritten);
    selectBalancedMood(state);
}

void MoodPresetGenerator::generate(const ParameterModel& parameters, ParameterRouter* router, bool force,
                                   std::function<void(bool)> done)
{
    if (auto* main = ParameterTreeAccess::of(parameters).main)
        generate(*main, ParameterTreeAccess::of(parameters).correction, router, force, std::move(done));
    else if (done)
        done(false);
}

void MoodPresetGenerator::generateAsync(const ParameterModel& parameters, ParameterRouter* router)
{
    if (auto* main = ParameterTreeAccess::of(parameters).main)
        generateAsync(*main, ParameterTreeAccess::of(parameters).correction, router);
}

void MoodPresetGenerator::regenerateSlotAsync(int slot, const ParameterModel& parameters, ParameterRouter* router,
                                              std::function<void(bool)> done)
{
    if (auto* main = ParameterTreeAccess::of(parameters).main)
        regenerateSlotAsync(slot, *main, ParameterTreeAccess::of(parameters).correction, router, std::move(done));
    else if (done)
        done(false);
}

void MoodPresetGenerator::generateAsync(juce::AudioProcessorValueTreeState& state,
                                        juce::AudioProcessorValueTreeState* hearingCorrection, ParameterRouter* router)
{
    auto alive = livenessOf(state);
    // Passing force as false makes needsGeneration decide when the work runs, so moods stored in
    // the meantime are not made again.
    auto generateIfAlive = [alive, &state, hearingCorrection, router] {
        if (isAlive(alive))
            generate(state, hearingCorrection, router, false, {});
    };

    if (!isCloudSyncOn(state))
    {
        // needs no guard: the trees and the router are all the state's processor's, whose watch is asked first
        juce::MessageManager::callAsync(std::move(generateIfAlive));
        return;
    }

    auto* network = TaskManager::getInstance().network();
    network->fetchMoodSlots([alive, generateIfAlive](bool ok, juce::Array<MoodSlotInfo> slots) {
        // Asked here as well as in generateIfAlive, because the download branch below does not
        // pass through that lambda.
        if (!isAlive(alive))
            return;
        // A failed fetch counts as a service without moods, so generation can still fill the local
        // folder when the service cannot be reached.
        const bool serviceHoldsMoods = ok && std::any_of(slots.begin(), slots.end(), [](const MoodSlotInfo& info) {
                                           return info.presetUuid.isNotEmpty();
                                       });
        if (serviceHoldsMoods)
            TaskManager::getInstance().network()->fetchDeviceMoodPresets(ClientDeviceId::getOrCreate(), {});
        else
            generateIfAlive();
    });
}

void MoodPresetGenerator::regenerateSlotAsync(int slot, juce::AudioProcessorValueTreeState& state,
                                              juce::AudioProcessorValueTreeState* hearingCorrection,
                                              ParameterRouter* router, std::function<void(bool)> done)
{
    // Refused before anything is posted. A slot such as 4 would match neither mood test below and
    // would be stored as a copy of the current sound.
    if (slot < 1 || slot > 3)
    {
        if (done)
            done(false);
        return;
    }

    // needs no guard: the trees and the router are all the state's processor's, whose watch is asked first
    juce::MessageManager::callAsync(
        [slot, alive = livenessOf(state), &state, hearingCorrection, router, done = std::move(done)]() mutable {
            if (!isAlive(alive))
            {
                if (done)
                    done(false);
                return;
            }

            const Trees trees{state, hearingCorrection, router};
            CurrentPresetRecord record(state.state);
            const float drive = currentDrive(state);
            const auto current = MobileStateXml::buildFromVTS(state, hearingCorrection, router);
            // Slot 2 matches neither test and keeps this text, so no factory preset is loaded for
            // it.
            auto xml = current;
            if (slot == 1)
                xml = moodXml(trees, drive, smoothFactoryEntry, smoothDriveFactor, current);
            else if (slot == 3)
                xml = moodXml(trees, drive, aggressiveFactoryEntry, aggressiveDriveFactor, current);
            MobileStateXml::applyToVTS(current, state, hearingCorrection, router);
            record.restore();

            const auto name = MoodPresetXml::slotName(slot);
            if (isCloudSyncOn(state))
            {
                // An absent property yields an empty device text. done is moved into the callback
                // below, so this branch must return before the local one could use it.
                const auto device = state.state.getProperty("selected_device_uuid").toString();
                TaskManager::getInstance().network()->saveMoodSlotPreset(
                    slot, name, xml,
                    [done = std::move(done)](const MoodSlotResult& result) {
                        if (done)
                            done(result.success || result.conflict);
                    },
                    true, device);
                return;
            }

            const bool written = saveMoodSlotLocal(slot, name, xml);
            if (done)
                done(written);
        });
}

bool MoodPresetGenerator::needsGeneration()
{
    // One cached slot is enough to pass this test. With only slot 2 cached and an XML file in the
    // folder the answer is false, and slots 1 and 3 are not made.
    bool anyCached = false;
    for (int slot = 1; slot <= 3 && !anyCached; ++slot)
        anyCached = MoodSlotCache::getSlot(slot).first.isNotEmpty();
    if (!anyCached)
        return true;

    // The cache alone does not settle it, since the files can be gone while their cache entries
    // remain.
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    if (!folder.isDirectory())
        return true;
    return FolderWalk::filesIn(folder, "*.xml").isEmpty();
}

juce::File MoodPresetGenerator::findFactoryPreset(int entry)
{
    // Without this test the cast below would turn -1 into a huge unsigned index.
    if (entry < 0)
        return {};
    return PresetAssignmentFile::findFactorySlotPreset(PresetDirectoryManager::getFullStateDirectory(true),
                                                       static_cast<std::size_t>(entry));
}
