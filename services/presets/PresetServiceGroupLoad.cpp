// Parameter-group presets: one group of parameters loaded from one file into the tree the group
// belongs to, with the lock rule (locked input, output and drive keep their values) and the
// drive rule (a factory preset's drive follows the factory-drive mode) on the main tree.

#include "services/presets/PresetService.h"
#include "common/ParameterTreeAccess.h"

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroupManager.h"
#include "params/ParamIds.h"
#include "services/presets/PresetFilenameUtils.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/MainParameters.h"
#include "processor/CurrentPreset.h"

#include <cmath>
#include <vector>

namespace
{
// The hearing-correction mode selector index of an MBE group, -1 for any other group.
int mbeSelectorIndexForGroup(const juce::String& upperGroupId)
{
    // The position in this array is the index later written to the selector, so the order must
    // follow the selector's choices: "MBE_LRP" gives 4. The loop bound must change with the array.
    static const char* const groups[] = {"MBE_REF", "MBE_HTB", "MBE_MSM", "MBE_MSS",
                                         "MBE_LRP", "MBE_LRL", "MBE_LRR", "MBE_CR"};
    for (int i = 0; i < 8; ++i)
        if (upperGroupId == groups[i])
            return i;
    return -1;
}
} // namespace

// Looks for a NaN before anything is written and returns the identifier at fault, or an empty
// string. Listed identifiers alone are examined, so a NaN in an unrelated attribute does not block
// the load.
juce::String PresetService::firstNaNValue(const juce::XmlElement* element, const std::vector<std::string>& ids,
                                          juce::AudioProcessorValueTreeState* tree)
{
    if (element == nullptr)
        return {};
    for (const auto& idText : ids)
    {
        const juce::String id(idText);
        if (!element->hasAttribute(id))
            continue;
        auto* parameter = tree != nullptr ? tree->getParameter(id) : nullptr;
        // Drive is checked whatever its parameter's class, because applyMainTreeValues reads it as
        // a floating-point number itself. Bool, int and choice parameters are read as integers, so
        // a NaN cannot reach them.
        const bool isFloat = id == ParamIds::drive || dynamic_cast<juce::AudioParameterFloat*>(parameter) != nullptr;
        if (isFloat && std::isnan(element->getDoubleAttribute(id)))
            return id;
    }
    return {};
}

// Applies values to the main tree under the lock and drive rules. Both counters are added to, not
// reset, so the caller must start them at zero and can carry them across several calls.
void PresetService::applyMainTreeValues(const std::vector<std::string>& ids, juce::XmlElement& element, bool isFactory,
                                        juce::AudioProcessorValueTreeState& mainTree,
                                        juce::AudioProcessorValueTreeState* hearingTree, int& applied, int& skipped)
{
    for (const auto& idText : ids)
    {
        const juce::String id(idText);
        // Drive must leave the loop inside this branch; falling through to the general path would
        // write the stored value over the resolved one.
        if (id == ParamIds::drive)
        {
            if (!element.hasAttribute(ParamIds::drive))
                continue;
            const auto value = static_cast<float>(element.getDoubleAttribute(ParamIds::drive));
            const auto answer = resolveDriveOnPresetLoad(value, isFactory, mainTree, hearingTree);
            // Refusal here means that drive is locked; an unlocked drive always gets a value,
            // though not necessarily the stored one.
            if (!answer.apply)
            {
                ++skipped;
                continue;
            }
            if (auto* drive = mainTree.getParameter(MainParameters::id(ONYR_PARAM_drive)))
            {
                setPlainValueNotifyingHost(*drive, answer.value);
                ++applied;
            }
            continue;
        }
        if (isMeterParameterLockedForPresetLoad(id, mainTree))
        {
            // A lock counts as a skip only when the file had a value to hold back, so that a file
            // without one cannot pass as a successful load.
            if (element.hasAttribute(id))
                ++skipped;
            continue;
        }
        // An identifier the tree does not know is passed over without an error and counts as
        // neither applied nor skipped.
        if (auto* parameter = mainTree.getParameter(id))
            applied += loadParameterFromXml(parameter, id, &element) ? 1 : 0;
    }
}

// A null root in the returned object is the sign of failure, and the message is then in result.
// The path is filled in either way.
PresetService::OpenedPreset PresetService::openPresetForLoad(const juce::File& presetFile, LoadResult& result)
{
    OpenedPreset preset;
    preset.path = presetFile.getFullPathName();
    preset.root = parsePresetFile(presetFile);
    if (preset.root == nullptr)
    {
        result.errorMessage = "Failed to parse XML file: " + preset.path;
        return preset;
    }
    // The "name" attribute wins over the file name, and the identifier token is stripped from
    // whichever is used.
    preset.displayName =
        PresetFilenameUtils::stripIdToken(preset.root->hasAttribute("name") ? preset.root->getStringAttribute("name")
                                                                            : presetFile.getFileNameWithoutExtension());
    return preset;
}

// The path without lock or drive rules, for trees other than the main one and for single extras. A
// null element is harmless, since loadParameterFromXml then answers false and the count stays 0.
int PresetService::applyTreeValues(const std::vector<std::string>& ids, juce::XmlElement* element,
                                   juce::AudioProcessorValueTreeState& tree)
{
    int applied = 0;
    for (const auto& idText : ids)
    {
        const juce::String id(idText);
        if (auto* parameter = tree.getParameter(id))
            applied += loadParameterFromXml(parameter, id, element) ? 1 : 0;
    }
    return applied;
}

// The mark is kept in the main tree's state even when the values went into another tree.
void PresetService::markCurrentPreset(juce::AudioProcessorValueTreeState& mainTree, const OpenedPreset& preset,
                                      const juce::String& category)
{
    CurrentPreset::markLoaded(mainTree.state, preset.displayName, category, preset.path);
}

// Only input, output and drive have a lock; other identifiers answer false at once. A lock
// parameter that is missing from the tree also counts as open.
bool PresetService::isMeterParameterLockedForPresetLoad(const juce::String& parameterId,
                                                        juce::AudioProcessorValueTreeState& mainTree)
{
    const char* lockId = nullptr;
    if (parameterId == ParamIds::input)
        lockId = ParamIds::input_lock;
    else if (parameterId == ParamIds::output)
        lockId = ParamIds::output_lock;
    else if (parameterId == ParamIds::drive)
        lockId = ParamIds::drive_lock;
    if (lockId == nullptr)
        return false;

    auto* lock = mainTree.getParameter(lockId);
    if (lock == nullptr)
        return false;
    if (dynamic_cast<juce::AudioParameterBool*>(lock) != nullptr)
        return lock->getValue() >= 0.5f;
    // A lock that is not a bool parameter is judged by its plain value, so index 1 of a choice
    // counts as locked even when its 0..1 value is below 0.5.
    return lock->convertFrom0to1(lock->getValue()) >= 0.5f;
}

// Without a main tree the answer is 1, the same fallback the overload below uses when the
// parameter is missing.
int PresetService::getFactoryDriveMode(const ParameterModel& parameters)
{
    return ParameterTreeAccess::of(parameters).main != nullptr
               ? getFactoryDriveMode(*ParameterTreeAccess::of(parameters).main)
               : 1;
}

// The result is always 0, 1 or 2, which lets resolveDriveOnPresetLoad treat whatever is neither 0
// nor 1 as the profile-scaled mode.
int PresetService::getFactoryDriveMode(juce::AudioProcessorValueTreeState& mainTree)
{
    auto* parameter = mainTree.getParameter(MainParameters::id(ONYR_PARAM_factory_drive_mode));
    if (parameter == nullptr)
        return 1;
    int mode = 0;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter))
        mode = choice->getIndex();
    else
        mode = static_cast<int>(std::round(parameter->convertFrom0to1(parameter->getValue())));
    return juce::jlimit(0, 2, mode);
}

// Settles the drive value without writing it. The order of the tests is the order of precedence: a
// lock beats everything, then a user preset keeps its stored drive, and only a factory preset
// looks at the mode. Mode 1 gives 0, mode 0 gives the stored drive, and mode 2 scales it by the
// profiles' drive.
PresetService::DriveResolution PresetService::resolveDriveOnPresetLoad(float presetDrive, bool isFactoryPreset,
                                                                       juce::AudioProcessorValueTreeState& mainTree,
                                                                       juce::AudioProcessorValueTreeState* hearingTree)
{
    if (isMeterParameterLockedForPresetLoad(ParamIds::drive, mainTree))
        return {false, 0.0f};
    if (!isFactoryPreset)
        return {true, presetDrive};

    const int mode = getFactoryDriveMode(mainTree);
    if (mode == 1)
        return {true, 0.0f};
    if (mode == 0)
        return {true, presetDrive};

    // The -1 for a missing parameter fails the "greater than 0" tests below, just as a profile
    // drive of 0 does, so neither takes part in the mean.
    auto plainOf = [&mainTree](const char* id) {
        auto* p = mainTree.getParameter(id);
        return p != nullptr ? static_cast<double>(p->convertFrom0to1(p->getValue())) : -1.0;
    };
    const double p0 = plainOf(ParamIds::htProfile0DriveDb);
    const double p1 = plainOf(ParamIds::htProfile1DriveDb);

    // The second profile counts only if a hearing tree exists and its mode choice is past the
    // first entry; otherwise the first profile stands alone.
    bool dual = false;
    if (hearingTree != nullptr)
        if (auto* htMode = dynamic_cast<juce::AudioParameterChoice*>(
                hearingTree->getParameter(HearingCorrectionParameters::id(ONYR_PARAM_htMode))))
            dual = htMode->getIndex() > 0;

    // A weighted mean, 0.9 for the first profile and 0.1 for the second. With 6 and 12 in dual
    // mode the sum is 5.4 + 1.2 = 6.6 over a weight of 1.
    double weight = 0.0, sum = 0.0;
    if (p0 > 0.0)
    {
        weight += 0.9;
        sum += 0.9 * p0;
    }
    if (dual && p1 > 0.0)
    {
        weight += 0.1;
        sum += 0.1 * p1;
    }
    // Dividing by the weights actually used lets a lone profile count in full: if only the second
    // has 12, 1.2 / 0.1 gives 12 again. With no usable profile, -1 switches the scaling off.
    const double profileDrive = weight > 0.0 ? sum / weight : -1.0;

    // A profile drive of 6 leaves the preset unchanged. A preset drive of 4 becomes 4.4 with a
    // profile drive of 6.6; with 0.3 the factor of 0.05 is raised to the floor of 0.1, giving 0.4.
    double v = presetDrive;
    if (profileDrive > 0.0)
        v = v * std::max(profileDrive / 6.0, 0.1);
    return {true, static_cast<float>(v)};
}

// Settles the group, its tree and its identifiers first, and refuses the file if any of these
// fails or a value is NaN; only then does it write. The writing steps depend on their order:
// profile slots, parameter values, slot reload, post-DSP state, current-preset mark, mode
// selector.
PresetService::LoadResult PresetService::loadParameterGroupPreset(
    const juce::File& presetFile, const juce::String& category, juce::AudioProcessorValueTreeState& mainTree,
    juce::AudioProcessorValueTreeState* hearingTree, ONYRLimiterAudioProcessor& processor,
    juce::AudioProcessorValueTreeState* crossfeedTree, juce::AudioProcessorValueTreeState* postDspTree)
{
    LoadResult result;
    const auto preset = openPresetForLoad(presetFile, result);
    if (preset.root == nullptr)
        return result;
    const auto& root = preset.root;

    // The group named in the file takes precedence over the caller's category, which serves only
    // when the attribute is missing or empty.
    auto groupId = root->getStringAttribute("parameterGroupId");
    if (groupId.isEmpty())
        groupId = category.toUpperCase();
    groupId = toCanonicalGroupId(groupId);
    const auto upperGroupId = groupId.toUpperCase();

    // These flags accept either the category or the group, while the target tree below follows the
    // group alone. A crossfeed or post-DSP category is therefore refused without its tree even if
    // the file names another group.
    const bool eqFlag = isEQCategory(category) || isEQCategory(groupId);
    const bool crossfeedFlag = isCrossfeedCategory(category) || isCrossfeedCategory(groupId);
    const bool postDspFlag = category.toUpperCase() == "POSTDSPEQ" || upperGroupId == "POSTDSPEQ";

    // The tree the group belongs to; an EQ group without a hearing-correction tree falls back to
    // the main tree, where its identifiers find nothing.
    juce::AudioProcessorValueTreeState* target = &mainTree;
    if (isEQCategory(groupId))
        target = hearingTree != nullptr ? hearingTree : &mainTree;
    else if (isCrossfeedCategory(groupId))
        target = crossfeedTree;
    else if (upperGroupId == "POSTDSPEQ")
        target = postDspTree;

    if (crossfeedFlag && crossfeedTree == nullptr)
    {
        result.errorMessage = "Crossfeed VTS unavailable for category: " + category;
        return result;
    }
    if (postDspFlag && postDspTree == nullptr)
    {
        result.errorMessage = "PostDSPEQ VTS unavailable for category: " + category;
        return result;
    }
    if (target == nullptr) // a crossfeed or post-DSP group whose tree is missing; reported above
        target = &mainTree;

    // The hearing-correction groups are searched first, so they win if both tables hold the same
    // identifier. The lookup uses the canonical form, which is why the alias conversion must come
    // before it.
    std::vector<std::string> ids;
    if (auto it = PresetEQParameterGroups::EQ_PRESET_GROUPS.find(groupId.toStdString());
        it != PresetEQParameterGroups::EQ_PRESET_GROUPS.end())
        ids = it->second.parameterIds;
    else
        ids = PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(groupId).parameterIds;
    if (ids.empty())
    {
        result.errorMessage = "No parameters found for group: " + groupId;
        return result;
    }

    // Checked against the tree that will be written, since that tree's parameter classes decide
    // which values are read as floating point.
    if (const auto bad = firstNaNValue(root.get(), ids, target); bad.isNotEmpty())
    {
        result.errorMessage = "Invalid value for parameter " + bad + " in preset file: " + preset.path;
        return result;
    }

    // Slot data is loaded for just two groups, and only when the target really is the hearing
    // tree, not the main tree standing in for it.
    const bool targetIsHearingTree = hearingTree != nullptr && target == hearingTree;
    const bool profileSlotsLoaded = targetIsHearingTree && eqFlag && (groupId == "PROFILE" || groupId == "EQ_FULL");
    if (profileSlotsLoaded)
        loadProfileBlobsFromXml(root.get(), hearingTree, processor);

    const bool isFactory = root->getBoolAttribute("isFactory", false);

    int applied = 0;
    int skipped = 0;
    // Locks and the factory-drive rule belong to the main tree, so skipped stays 0 for the others.
    if (target != &mainTree)
        applied += applyTreeValues(ids, root.get(), *target);
    else
        applyMainTreeValues(ids, *root, isFactory, mainTree, hearingTree, applied, skipped);

    // Comes after both the slot data and the attribute values, so that the reload follows the last
    // write of this group. "EQ_FULL" goes without it.
    if (profileSlotsLoaded && groupId == "PROFILE")
        HearingProfileSlots(*hearingTree, &processor.models().stages.correction()).reload(true);

    bool postDspLoaded = false;
    // The post-DSP state is read in addition to the group's parameters, and its own answer is kept
    // because it can make the load a success when no parameter was applied.
    if (postDspTree != nullptr && target == postDspTree && postDspFlag)
        postDspLoaded = loadPostDSPEQStateFromXml(root.get(), postDspTree, processor);

    // Records the caller's category, not the group found in the file; the two can differ.
    markCurrentPreset(mainTree, preset, category.toUpperCase());

    if (eqFlag)
    {
        // After an MBE group is loaded, the selector is moved to that mode; other EQ groups give
        // -1 and leave it alone. The index must be converted because the host call expects a 0..1
        // value.
        const int index = mbeSelectorIndexForGroup(upperGroupId);
        if (index >= 0)
            if (auto* selector = dynamic_cast<juce::AudioParameterChoice*>(
                    target->getParameter(HearingCorrectionParameters::id(ONYR_PARAM_mbeSelector))))
                selector->setValueNotifyingHost(selector->convertTo0to1(static_cast<float>(index)));
    }

    // Locked values and a loaded post-DSP state count as success, but parametersLoaded reports
    // written parameters alone and can be 0 on a successful load.
    result.success = applied > 0 || skipped > 0 || postDspLoaded;
    result.parametersLoaded = applied;
    return result;
}
