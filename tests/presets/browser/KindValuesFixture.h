#pragma once
// The preset browser fixture with the parameters each kind of preset stores: set them all to one
// value, read them back, so that a save or a load can be checked kind by kind.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"

#include <map>
#include <string>
#include <vector>

namespace browsertest
{
struct TreeIds
{
    juce::AudioProcessorValueTreeState* tree;
    std::vector<std::string> ids;
};

/** The parameters each kind of preset carries, set and read back as normalised values. */
class KindValuesFixture : public BrowserFixture
{
protected:
    std::vector<TreeIds> idsOfKind(const juce::String& group)
    {
        auto* main = &mainTree();
        auto* hearing = processor->getConvolutionTree();
        auto* crossfeed = processor->getCrossfeedTree();
        auto* postDsp = processor->getPostDSPTree();
        const auto& limiter = PresetParameterGroups::FULL_STATE_PARAMS;
        if (group == "SIMPLE_L1")
            return {{main, PresetParameterGroups::SIMPLE_L1}};
        if (group == "SIMPLE_L2")
            return {{main, PresetParameterGroups::SIMPLE_L2}};
        if (group == "EQ_FULL")
            return {{hearing, PresetEQParameterGroups::EQ_PRESET_GROUPS.at("EQ_FULL").parameterIds}};
        if (group == "HC_BASE")
            return {{hearing, PresetEQParameterGroups::HC_BASE}};
        if (group == "CROSSFEED")
            return {{crossfeed, PresetParameterGroups::CROSSFEED_PARAMS}};
        if (group == "POSTDSPEQ")
            return {{postDsp, PresetParameterGroups::POSTDSPEQ_PARAMS}};
        if (group == "QUOZ_FULL_PRESET")
            return {{main, limiter},
                    {hearing, PresetEQParameterGroups::EQ_FULL_STATE},
                    {crossfeed, PresetParameterGroups::CROSSFEED_PARAMS}};
        if (group == "MACRO_PRESET")
            return {{main, PresetParameterGroups::MACRO_PRESET_PARAMS}};
        if (group == "FULL_STATE")
            return {{main, limiter}};
        if (group == "MOOD_PRESET")
            return {{main, {"kneeWidthSimpleLimiter1Slot1", "releaseSimpleLimiter1Slot1", "macro_knob_1"}},
                    {hearing, {"maxCorrDb", "globCorrUp"}}};
        if (group == "META_PRESET")
            return {{main, limiter},
                    {main, PresetParameterGroups::MACRO_PRESET_PARAMS},
                    {hearing, PresetEQParameterGroups::EQ_FULL_STATE},
                    {crossfeed, PresetParameterGroups::CROSSFEED_PARAMS},
                    {postDsp, PresetParameterGroups::POSTDSPEQ_PARAMS}};
        return {};
    }

    /** Sets every parameter of the kind to the normalised value (snapped by its range) and
        returns what each holds afterwards. */
    std::map<std::string, float> setAll(const std::vector<TreeIds>& lists, float normalised)
    {
        std::map<std::string, float> held;
        for (const auto& list : lists)
            for (const auto& id : list.ids)
                if (auto* p = list.tree->getParameter(juce::String(id)))
                {
                    // A switch holds whatever it is given; presets keep it as 0 or 1.
                    const bool isSwitch = dynamic_cast<juce::AudioParameterBool*>(p) != nullptr;
                    p->setValueNotifyingHost(isSwitch ? (normalised < 0.5f ? 0.0f : 1.0f) : normalised);
                }
        settle(); // the processor's own follow-ups of the changes run now, not during the load
        for (const auto& list : lists)
            for (const auto& id : list.ids)
                if (auto* p = list.tree->getParameter(juce::String(id)))
                    held[id] = p->getValue();
        return held;
    }

    std::map<std::string, float> valuesOf(const std::vector<TreeIds>& lists)
    {
        std::map<std::string, float> values;
        for (const auto& list : lists)
            for (const auto& id : list.ids)
                if (auto* p = list.tree->getParameter(juce::String(id)))
                    values[id] = p->getValue();
        return values;
    }
};
} // namespace browsertest
