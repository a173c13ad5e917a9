// Full presets (root "QUOZ_FULL_PRESET"): the hearing-correction side with both profile slots
// ("EQ_PARAMS"), the limiter side of the main tree ("LIMITER_PARAMS") and the crossfeed
// settings ("CROSSFEED_PARAMS") loaded from one file.

#include "services/presets/PresetService.h"
#include "common/ParameterTreeAccess.h"

#include "common/PresetEQParameterGroups.h"
#include "params/ParamIds.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "common/PresetParameterGroups.h"

#include <vector>

// The closing nullptr means that no profile is supplied, so both profile slots are read from the
// file. The hearing and crossfeed trees may be null, and their sections are then passed over.
PresetService::LoadResult PresetService::loadQuozFullPreset(const juce::File& presetFile,
                                                            juce::AudioProcessorValueTreeState& mainTree,
                                                            juce::AudioProcessorValueTreeState* hearingTree,
                                                            ONYRLimiterAudioProcessor& processor,
                                                            juce::AudioProcessorValueTreeState* crossfeedTree)
{
    return loadFullPreset(presetFile, mainTree, hearingTree, processor, crossfeedTree, nullptr);
}

// Takes the trees from the processor's own model. The main tree is dereferenced here and must
// exist; the other two are passed on as pointers and may be null.
PresetService::LoadResult PresetService::loadQuozFullPreset(const juce::File& presetFile,
                                                            ONYRLimiterAudioProcessor& processor)
{
    return loadFullPreset(presetFile, *ParameterTreeAccess::of(processor.models().parameters).main,
                          ParameterTreeAccess::of(processor.models().parameters).correction, processor,
                          ParameterTreeAccess::of(processor.models().parameters).crossfeed, nullptr);
}

// Loads like a full preset, except that the data for slot 0 comes from the caller instead of being
// left to the file. The profile is passed by address and must stay alive until the call returns.
PresetService::LoadResult PresetService::loadPersonalPreset(const juce::File& presetFile,
                                                            ONYRLimiterAudioProcessor& processor,
                                                            const ONYR_HC::HearingProfileSlotData& profile)
{
    return loadFullPreset(presetFile, *ParameterTreeAccess::of(processor.models().parameters).main,
                          ParameterTreeAccess::of(processor.models().parameters).correction, processor,
                          ParameterTreeAccess::of(processor.models().parameters).crossfeed, &profile);
}

// Works in two phases: everything that can refuse the file (parsing, root tag, NaN values) comes
// before the first write, so a refused file leaves the parameters as they were. The sections are
// then applied in the order hearing correction, limiter, crossfeed, and a missing section or tree
// is simply passed over.
PresetService::LoadResult PresetService::loadFullPreset(const juce::File& presetFile,
                                                        juce::AudioProcessorValueTreeState& mainTree,
                                                        juce::AudioProcessorValueTreeState* hearingTree,
                                                        ONYRLimiterAudioProcessor& processor,
                                                        juce::AudioProcessorValueTreeState* crossfeedTree,
                                                        const ONYR_HC::HearingProfileSlotData* slot0)
{
    LoadResult result;
    // On failure the helper has already put the message into result. The returned object also owns
    // the parsed document, so it must outlive the raw child pointers taken below.
    const auto preset = openPresetForLoad(presetFile, result);
    if (preset.root == nullptr)
        return result;
    const auto& root = preset.root;

    // Unlike the child tags, the root tag must match in exact case.
    if (root->getTagName() != "QUOZ_FULL_PRESET")
    {
        result.errorMessage = "Invalid QUOZ Full Preset format: " + preset.path;
        return result;
    }

    // Without the attribute the file counts as a user preset, so its drive is taken as stored
    // unless drive is locked.
    const bool isFactory = root->getBoolAttribute("isFactory", false);

    // Children are found by tag ignoring case, the first match counting.
    auto findChild = [&root](const char* tag) -> juce::XmlElement* {
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase(tag))
                return child;
        return nullptr;
    };
    auto* eqElement = findChild("EQ_PARAMS");
    auto* limiterElement = findChild("LIMITER_PARAMS");
    auto* crossfeedElement = findChild("CROSSFEED_PARAMS");

    // A NaN cannot be clamped into a range: refuse the file before anything changes.
    static const std::vector<std::string> hearingExtras{ParamIds::hearingCorrectionEnabled};
    // Both extra identifiers are kept in lists of their own so that the same two helpers can check
    // and apply them beside the group lists.
    static const std::vector<std::string> limiterExtras{ParamIds::limiter_bypass};
    juce::String bad;
    // The checks cover the same lists that are applied below; a list added there needs a check
    // here too, or a NaN would be found only after other values had changed. A null element counts
    // as having no bad value, so absent sections need no test.
    if (hearingTree != nullptr)
    {
        bad = firstNaNValue(eqElement, PresetEQParameterGroups::EQ_FULL_STATE, hearingTree);
        if (bad.isEmpty())
            bad = firstNaNValue(eqElement, hearingExtras, hearingTree);
    }
    // Each later check runs only while nothing bad has been found, so the message names the first
    // offender.
    if (bad.isEmpty())
        bad = firstNaNValue(limiterElement, PresetParameterGroups::FULL_STATE_PARAMS, &mainTree);
    if (bad.isEmpty())
        bad = firstNaNValue(limiterElement, limiterExtras, &mainTree);
    if (bad.isEmpty() && crossfeedTree != nullptr)
        bad = firstNaNValue(crossfeedElement, PresetParameterGroups::CROSSFEED_PARAMS, crossfeedTree);
    if (bad.isNotEmpty())
    {
        result.errorMessage = "Invalid value for parameter " + bad + " in preset file: " + preset.path;
        return result;
    }

    int applied = 0;
    int skipped = 0;

    if (eqElement != nullptr && hearingTree != nullptr)
    {
        // A supplied profile goes to slot 0 through restore, together with the file's element;
        // otherwise the slots come wholly from the file. This step precedes the attribute values,
        // so where both set the same parameter, the attribute is written later.
        if (slot0 != nullptr)
            HearingProfileSlots(*hearingTree, &processor.models().stages.correction()).restore(*eqElement, 0, *slot0);
        else
            loadProfileBlobsFromXml(eqElement, hearingTree, processor);
        applied += applyTreeValues(PresetEQParameterGroups::EQ_FULL_STATE, eqElement, *hearingTree);
        applied += applyTreeValues(hearingExtras, eqElement, *hearingTree);
    }

    if (limiterElement != nullptr)
    {
        // This follows the hearing section on purpose: for a factory preset the drive rule may
        // read the ear mode from the hearing tree, and that tree should already hold this file's
        // values. The helper adds to both counters.
        applyMainTreeValues(PresetParameterGroups::FULL_STATE_PARAMS, *limiterElement, isFactory, mainTree, hearingTree,
                            applied, skipped);
        // Bypass goes through the plain path, as neither the lock rule nor the drive rule concerns
        // it.
        applied += applyTreeValues(limiterExtras, limiterElement, mainTree);
    }

    if (crossfeedElement != nullptr && crossfeedTree != nullptr)
        applied += applyTreeValues(PresetParameterGroups::CROSSFEED_PARAMS, crossfeedElement, *crossfeedTree);

    // The refusals above return before this point, so a refused file does not replace the current
    // preset.
    markCurrentPreset(mainTree, preset, "QUOZ_FULL_PRESET");

    // Values held back by a lock count towards success. A file whose one usable value is a locked
    // input gives applied 0 and skipped 1: the load succeeds with parametersLoaded at 0.
    result.success = applied > 0 || skipped > 0;
    result.parametersLoaded = applied;
    return result;
}
