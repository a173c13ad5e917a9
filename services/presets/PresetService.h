#pragma once

#include "processor/HearingProfileSlotData.h"

#include "common/FolderWalk.h"
#include "common/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

class ONYRLimiterAudioProcessor;

// The preset-file layer: stateless functions that every part of the program uses to save, load
// and classify preset values. Nothing here keeps state between calls; every tree, element and
// parameter comes in as an argument. The functions run on the caller's thread (the message
// thread in practice) and set parameters with setValueNotifyingHost, so the processor's
// listeners carry every change to the audio side.
class PresetService
{
public:
    PresetService() = delete;

    // ---- parameter values as XML attributes --------------------------------------------------
    // One attribute per parameter, named by the identifier the caller passes, holding the plain
    // value: bool "1"/"0", float as serialised double, int and choice as decimal integers.
    // Returns false (writing nothing) for a null element or a parameter of another class.
    static bool saveParameterToXml(juce::RangedAudioParameter* parameter, const juce::String& attributeName,
                                   juce::XmlElement* element);

    // Sets the parameter from its attribute (clamped into range, host notified). True when it set
    // the parameter; an absent stage-2 slot-1 threshold of a float parameter is set to 0 and
    // counts as set. False, changing nothing, for a null element, a missing attribute or a
    // parameter of another class.
    static bool loadParameterFromXml(juce::RangedAudioParameter* parameter, const juce::String& attributeName,
                                     juce::XmlElement* element);

    // ---- categories and group identifiers ----------------------------------------------------
    // Which tree a category or group identifier belongs to (case ignored): hearing correction,
    // crossfeed, post-DSP EQ; anything else is the main tree.
    static bool isEQCategory(const juce::String& category);
    static bool isCrossfeedCategory(const juce::String& category);
    static bool isPostDSPEQCategory(const juce::String& category);

    // The upper-case group identifier that preset files and folders carry for a short
    // user-interface group name ("global" -> "GLOBAL_COLUMN"); other text is upper-cased.
    static juce::String toCanonicalGroupId(const juce::String& groupName);

    // ---- hearing-profile slots and post-DSP EQ state -----------------------------------------
    // The eight slot attributes, in the order preset elements carry them: "htProfile0Path",
    // "htProfile1Path", "htProfile0Name", "htProfile1Name", "htProfile0Ref", "htProfile1Ref",
    // "profile0_blob", "profile1_blob" (HearingProfileSlots::presetOrder).
    static const std::array<juce::Identifier, 8>& profileSlotAttributes();

    // Copies the slot attributes present on the element into the hearing-correction tree's
    // state, starts a web-service fetch for a slot that has a reference but no blob, and has the
    // correction processor reload both slots (HearingProfileSlots::restore). Does nothing for a
    // null element or tree.
    static void loadProfileBlobsFromXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* hearingTree,
                                        ONYRLimiterAudioProcessor& processor);

    // Restores the imported correction curve ("postdsp_curve_blob"; absent or empty removes it)
    // and has the post-DSP EQ processor rebuild from the tree. True exactly when both pointers
    // are non-null.
    static bool loadPostDSPEQStateFromXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* postDspTree,
                                          ONYRLimiterAudioProcessor& processor);

    // Writes "postdsp_state_version" 1 and the tree's "postdsp_curve_blob" (empty when missing).
    static void savePostDSPEQStateToXml(juce::XmlElement* element, juce::AudioProcessorValueTreeState* postDspTree);

    // --- parameter-group and full-preset loading ---
    // What a preset-file load did: success when at least one parameter was applied or at least
    // one preset value was held back by the lock or drive rules; errorMessage is empty unless
    // the load failed (and then nothing was changed).
    struct LoadResult
    {
        bool success = false;
        int parametersLoaded = 0;
        juce::String errorMessage;
    };

    // The drive rule's answer: whether "drive" may be set, and the plain value to set.
    struct DriveResolution
    {
        bool apply = false;
        float value = 0.0f;
    };

    // The text of a preset file; false (text empty) when the path is missing or names no
    // regular file (a folder, a FIFO, a device), or the file is larger than maxPresetFileBytes.
    // Every preset read goes through here. A file that stands at the path but cannot be read is
    // held as an item of a collection (StoredFile): nothing writes over, removes or renames it.
    static bool readPresetFileText(const juce::File& presetFile, juce::String& text);
    // The document element of a preset file, or null when readPresetFileText refuses it or its
    // text is refused by BoundedParse::parseXml (not well formed, cut off, beyond its limits).
    static std::unique_ptr<juce::XmlElement> parsePresetFile(const juce::File& presetFile);
    static constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;
    // Writes a preset document whole through AtomicTextFile, in JUCE's default text form (UTF-8
    // declaration, CR LF line ends, attributes wrapped at 60): a write that is cut short leaves
    // the old file, and its temporary file never ends in ".xml".
    static bool writePresetFile(const juce::File& presetFile, const juce::XmlElement& root);
    // Removes the temporary files that writes cut short left in the preset trees (see
    // AtomicTextFile::removeStaleTemporaries: only write()'s own, whose writer is gone); returns
    // how many. Without this a preset's leftover temporary would stay beside it for good.
    static int removeStaleTemporaryFiles();
    // The folders those trees lie in: the shared preset folder and, where the real-home rule puts
    // some preset trees elsewhere, theirs.
    static std::vector<juce::File> presetTreeRoots();
    // removeStaleTemporaryFiles once per process: called where the program starts to use its
    // presets (the preset sync).
    static void removeStaleTemporaryFilesOnce();

    // Loads a parameter-group preset (root normally "PARAMETERS") into the tree its group
    // belongs to, obeying the lock and drive rules on the main tree, and marks it as the current
    // preset. category is the category the caller lists the preset under.
    static LoadResult loadParameterGroupPreset(const juce::File& presetFile, const juce::String& category,
                                               juce::AudioProcessorValueTreeState& mainTree,
                                               juce::AudioProcessorValueTreeState* hearingTree,
                                               ONYRLimiterAudioProcessor& processor,
                                               juce::AudioProcessorValueTreeState* crossfeedTree,
                                               juce::AudioProcessorValueTreeState* postDspTree);

    // True when "input", "output" or "drive" is held by its lock switch.
    static bool isMeterParameterLockedForPresetLoad(const juce::String& parameterId,
                                                    juce::AudioProcessorValueTreeState& mainTree);

    // 0 "Baseline", 1 "Neutral", 2 "Personalized"; 1 when the tree has no "factory_drive_mode".
    static int getFactoryDriveMode(juce::AudioProcessorValueTreeState& mainTree);
    /** The same for the main tree of the parameters (1 without it). */
    static int getFactoryDriveMode(const ParameterModel& parameters);

    // What a preset's drive value becomes under the drive lock and the factory-drive mode.
    // Changes nothing.
    static DriveResolution resolveDriveOnPresetLoad(float presetDrive, bool isFactoryPreset,
                                                    juce::AudioProcessorValueTreeState& mainTree,
                                                    juce::AudioProcessorValueTreeState* hearingTree);

    // Loads a full preset (root "QUOZ_FULL_PRESET") into the three trees and both
    // hearing-profile slots, and marks it as the current preset.
    static LoadResult loadQuozFullPreset(const juce::File& presetFile, juce::AudioProcessorValueTreeState& mainTree,
                                         juce::AudioProcessorValueTreeState* hearingTree,
                                         ONYRLimiterAudioProcessor& processor,
                                         juce::AudioProcessorValueTreeState* crossfeedTree);
    // The same into the processor's own trees (its main, hearing-correction and crossfeed trees).
    static LoadResult loadQuozFullPreset(const juce::File& presetFile, ONYRLimiterAudioProcessor& processor);
    // A personal full preset this machine made from the listener's test
    // (LocalVeziRozozaGenerator): loaded into the processor as loadQuozFullPreset loads it, with the
    // test's hearing profile going into slot 0 as it is given, typed, in place of what the file
    // carries for that slot (HearingProfileSlots::restore with a profile).
    static LoadResult loadPersonalPreset(const juce::File& presetFile, ONYRLimiterAudioProcessor& processor,
                                         const ONYR_HC::HearingProfileSlotData& profile);

    // Sets the parameter to a plain value: normalised through its range (which clamps it into
    // the range and snaps it to the range's steps), host notified. A switch takes 0 or 1, a choice
    // its index.
    static void setPlainValueNotifyingHost(juce::RangedAudioParameter& parameter, float plainValue);

    // The first identifier of ids whose attribute on the element would be read as NaN (a float
    // parameter of the tree, or "drive"); empty when there is none. NaN has no place in any
    // range, so a file carrying one is refused before anything changes.
    static juce::String firstNaNValue(const juce::XmlElement* element, const std::vector<std::string>& ids,
                                      juce::AudioProcessorValueTreeState* tree);

    // --- soft full-state load ---
    // Applies a full-state preset file ("PARAM" children with "id" and "value" directly under the
    // root; the tags are not examined) to the limiter side of the main tree without resetting
    // anything: each identifier of PresetParameterGroups::FULL_STATE_PARAMS that the file holds
    // is set (the later of two equal ids wins), unless it is a locked meter value; "drive" follows
    // the drive rule, asked without a hearing-correction tree; the three stage-2 slot-1
    // thresholds that the file lacks become 0; everything else keeps its value. Then the file is
    // marked as the current preset ("currentPresetName", "currentPresetCategory" = "FULL_STATE",
    // "currentPresetFilePath"; "currentPresetDirty" untouched) on the message thread: before the
    // call returns when called there, otherwise by a posted call that holds the state tree, not
    // the caller's objects. Any thread. Returns an empty text on success; for a file that does
    // not load, changing nothing and posting nothing, "Failed to parse XML file: <path>" or
    // "Failed to create ValueTree from XML: <path>".
    static juce::String loadFullStatePresetSoft(const juce::File& presetFile,
                                                juce::AudioProcessorValueTreeState& mainTree);
    // The same into the model's main tree; "No main tree to load the preset into" without one.
    static juce::String loadFullStatePresetSoft(const juce::File& presetFile, const ParameterModel& parameters);

    // What a soft full-state load did: the values set (the stage-2 thresholds set to 0 among
    // them) and the values held back by the lock or drive rules; the name the file gives itself
    // (its root's "name", else its file name, id token kept).
    struct SoftLoadReport
    {
        int applied = 0;
        int kept = 0;
        juce::String name;
    };
    // How strict a soft full-state load is. refuseNaN: a value that reads as NaN refuses the whole
    // file, changing nothing ("Invalid value for parameter <id> in preset file: <path>"), where
    // the plain form only passes that value over. recordOnlyWhenLoaded: the file is marked as the
    // current preset only when a value was applied or kept.
    struct SoftLoadOptions
    {
        bool refuseNaN = false;
        bool recordOnlyWhenLoaded = false;
    };
    static juce::String loadFullStatePresetSoft(const juce::File& presetFile,
                                                juce::AudioProcessorValueTreeState& mainTree, SoftLoadReport& report,
                                                const SoftLoadOptions& options);

    // --- synced limiter-stage presets ---
    // What a preset save did: success when the file was written, the number of value attributes
    // written, the reason of a failure, and the written file's full path.
    struct SaveResult
    {
        bool success = false;
        int parametersSaved = 0;
        juce::String errorMessage;
        juce::String filePath;
    };

    // Writes, into the user folder of the target group, a parameter-group preset ("PARAMETERS")
    // for one limiter stage made from the current settings of the other stage's group
    // (PresetSyncMapper pairs the identifiers): stage-2 "enabledSimpleLimiter2Slot1" is written
    // as 1 and its thresholds as 0 when the source is a stage-1 group. A preset of the same name
    // in that folder keeps its identity and counts its version on; the new text is written
    // whole before a copy under another file name is removed. Group identifiers may be given in
    // any form toCanonicalGroupId accepts. Reads parameter values only.
    static SaveResult saveSyncedLimiterPreset(const juce::String& presetName, const juce::String& sourceGroupId,
                                              const juce::String& targetGroupId,
                                              juce::AudioProcessorValueTreeState& mainTree);

private:
    // The opening both loaders share: the preset's document element (null, with the error set in
    // result, when the file does not parse), its path and the name it is shown under.
    struct OpenedPreset
    {
        std::unique_ptr<juce::XmlElement> root;
        juce::String path;
        juce::String displayName;
    };
    static OpenedPreset openPresetForLoad(const juce::File& presetFile, LoadResult& result);

    // Both full-preset loads: slot0, when given, is the profile slot 0 takes in place of the file's.
    static LoadResult loadFullPreset(const juce::File& presetFile, juce::AudioProcessorValueTreeState& mainTree,
                                     juce::AudioProcessorValueTreeState* hearingTree,
                                     ONYRLimiterAudioProcessor& processor,
                                     juce::AudioProcessorValueTreeState* crossfeedTree,
                                     const ONYR_HC::HearingProfileSlotData* slot0);

    // Reads each identifier of ids that the tree has from the element with loadParameterFromXml;
    // returns how many were set.
    static int applyTreeValues(const std::vector<std::string>& ids, juce::XmlElement* element,
                               juce::AudioProcessorValueTreeState& tree);

    // Makes the loaded file the main tree's current, unmodified preset under the category given.
    static void markCurrentPreset(juce::AudioProcessorValueTreeState& mainTree, const OpenedPreset& preset,
                                  const juce::String& category);

    // Both loaders' walk over main-tree identifiers: locked meter values are held back (counted
    // in skipped when the element carries them), "drive" follows the drive rule, everything else
    // is read with loadParameterFromXml (counted in applied).
    static void applyMainTreeValues(const std::vector<std::string>& ids, juce::XmlElement& element, bool isFactory,
                                    juce::AudioProcessorValueTreeState& mainTree,
                                    juce::AudioProcessorValueTreeState* hearingTree, int& applied, int& skipped);

public:
    // --- end of parameter-group and full-preset loading ---
};
