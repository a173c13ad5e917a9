/*
 * Turns a preset name and type into a finished save. The plan settles which file is written, under
 * which uuid and version, before anything on disk changes; setHeader stamps those values on the
 * document, and write stores it and then drops the old copy. The same Target must go to both
 * setHeader and write, or the uuid inside the file would not match the one in its name.
 */
#include "services/presets/PresetSavePlan.h"

#include "common/StoredFile.h"

#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetService.h"

namespace PresetSavePlan
{
namespace
{
// These are upper case and compared case-sensitively. The list drives both the stage suffix and
// the counterpart lookup, so a type added here takes part in both.
const juce::StringArray limiterTypes{"ONYR_PASS1", "SIMPLE", "STANDARD", "ENHANCED"};
} // namespace

NameProblem checkName(const juce::String& name)
{
    // A name of blanks alone passes: the file name then uses "Preset", while the "name" attribute
    // keeps the blanks.
    if (name.isEmpty())
        return NameProblem::empty;
    if (name.containsAnyOf("/<>:\"|?*\\"))
        return NameProblem::invalidCharacters;
    return NameProblem::none;
}

juce::String groupIdForType(const juce::String& presetType, bool limiterStage1)
{
    const auto type = presetType.toUpperCase();
    if (type == "DRIVE_REDUCTION_EDITOR")
        return "DRIVE_REDUCTION";
    if (limiterTypes.contains(type))
        return type + (limiterStage1 ? "_L1" : "_L2");

    // Groups that save under their own name, before the post-DSP EQ test could claim them.
    static const juce::StringArray ownNames{"SOFT_COLUMN",      "SOFT_LEGACY",   "SOFT_MVP2",       "GLOBAL_COLUMN",
                                            "MULTIBAND_COLUMN", "SAFETY_COLUMN", "METER_CONTAINER", "DRIVE_REDUCTION",
                                            "FULL_STATE",       "EQ_FULL",       "HC_BASE",         "PROFILE",
                                            "CROSSFEED"};
    if (ownNames.contains(type) || type.startsWith("MBE_"))
        return type;
    if (PresetService::isPostDSPEQCategory(type))
        return "POSTDSPEQ";
    return type;
}

juce::String syncedCounterpartGroup(const juce::String& groupId)
{
    // Cuts the three characters of a stage suffix: "SIMPLE_L2" leaves "SIMPLE" and yields
    // "SIMPLE_L1". A bare "SIMPLE" leaves "SIM", which is no limiter type, so the result is empty.
    const auto base = groupId.dropLastCharacters(3);
    if (!limiterTypes.contains(base))
        return {};
    if (groupId.endsWith("_L1"))
        return base + "_L2";
    if (groupId.endsWith("_L2"))
        return base + "_L1";
    return {};
}

Target plan(const juce::File& folder, const juce::String& name, bool duplicateRule)
{
    Target target;
    const auto found = findPresetFileByXmlNameInDirectory(folder, name);
    if (found.existsAsFile())
        target.existing = found;

    // The empty candidate makes the existing file's uuid decide. A new preset, or a file without a
    // valid uuid, gets a fresh one.
    target.uuid = getPresetUuidForWrite(target.existing, {});
    const auto named = folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, target.uuid));

    if (target.existing == juce::File() || target.existing.getFullPathName() == named.getFullPathName())
        target.file = named;
    else if (!named.existsAsFile())
    {
        // The preset was found by its inner name under another file name: "Warm.xml" with uuid U
        // is written as "Warm [id=U].xml", and "Warm.xml" goes afterwards.
        target.file = named;
        target.removeAfterWrite = target.existing;
    }
    else if (duplicateRule && getPresetUuidFromXmlIfValid(named) == target.uuid)
    {
        target.file = named;
        target.removeAfterWrite = target.existing;
    }
    else
        target.file = target.existing;

    // The version continues the preset being replaced: the moved file's own, or the copy written over.
    target.version = getNextPresetVersion(target.file.existsAsFile() ? target.file : target.existing);
    return target;
}

bool write(const Target& target, const juce::XmlElement& root)
{
    if (!PresetService::writePresetFile(target.file, root))
        return false;
    // plan never names the written file for removal, but Target is an open struct; without the
    // second test such a value would delete the preset just saved.
    if (target.removeAfterWrite != juce::File() && target.removeAfterWrite != target.file)
        (void) StoredFile::removeOrHold(target.removeAfterWrite,
                                        StoredFile::Kind::item); // a refusal leaves a second copy, never none
    return true;
}

void setHeader(juce::XmlElement& root, const Target& target, const juce::String& name, const juce::String& description,
               const juce::String& defaultDescription, const juce::String& groupId)
{
    // A new attribute is appended and an existing one keeps its place, so the header comes first
    // only when root has no attributes yet.
    root.setAttribute("name", name);
    root.setAttribute("description", description.isEmpty() ? defaultDescription : description);
    root.setAttribute("category", groupId);
    root.setAttribute("parameterGroupId", groupId);
    root.setAttribute("isFactory", 0);
    root.setAttribute("version", target.version);
    root.setAttribute("client_updated_at", getCurrentTimestampISO());
    root.setAttribute("preset_uuid", target.uuid);
}
} // namespace PresetSavePlan
