// Parameter values as XML attributes, category families and canonical group identifiers.

#include "services/presets/PresetService.h"

#include "params/ParamIds.h"
#include "services/presets/PresetEQDirectoryManager.h"

#include <cmath>

namespace
{
// Marks the three identifiers for which a missing attribute still counts as a value:
// loadParameterFromXml sets such a parameter to 0 instead of leaving it alone. An identifier left
// out of this test keeps its present value when the file lacks it.
bool isStageTwoSlotOneThreshold(const juce::String& id)
{
    return id == ParamIds::thresholdLimiter2Slot1 || id == ParamIds::standardThresholdL2S1
           || id == ParamIds::enhancedThresholdL2S1;
}

// Clamps twice: first the plain value, so that an out-of-range number lands on the nearest end,
// then the 0..1 result, so that rounding in the conversion cannot leave the host's range. With a
// range of -60 to 0, a stored 5 becomes 0 and then 1.0. A NaN would pass through both clamps, so
// callers must refuse it first.
float normalised(const juce::NormalisableRange<float>& range, float plain)
{
    return juce::jlimit(0.0f, 1.0f, range.convertTo0to1(juce::jlimit(range.start, range.end, plain)));
}

// Relies on the default rounding mode of the C library, where a tie goes to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int roundHalfToEven(float value)
{
    return (int) std::nearbyint(value);
}
} // namespace

// Stores plain values, not the host's 0..1 values, so a file keeps its meaning if a range changes
// later. The forms written here must stay in step with the branches of loadParameterFromXml.
bool PresetService::saveParameterToXml(juce::RangedAudioParameter* parameter, const juce::String& attributeName,
                                       juce::XmlElement* element)
{
    if (element == nullptr || parameter == nullptr)
        return false;

    if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
    {
        element->setAttribute(attributeName, parameter->getValue() >= 0.5f ? 1 : 0);
        return true;
    }
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
    {
        element->setAttribute(attributeName, (double) f->get());
        return true;
    }
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(parameter))
    {
        element->setAttribute(attributeName, roundHalfToEven(i->convertFrom0to1(parameter->getValue())));
        return true;
    }
    if (auto* c = dynamic_cast<juce::AudioParameterChoice*>(parameter))
    {
        // The index is stored, not the choice's text, so reordering a choice list changes what
        // existing files select.
        element->setAttribute(attributeName, roundHalfToEven(c->convertFrom0to1(parameter->getValue())));
        return true;
    }
    // A parameter of some other class leaves the element untouched, and false tells the caller so.
    return false;
}

// True means that a value was sent to the parameter, even if it equals the old one; false means
// the parameter was left alone. Callers add these answers up to count what a preset applied.
bool PresetService::loadParameterFromXml(juce::RangedAudioParameter* parameter, const juce::String& attributeName,
                                         juce::XmlElement* element)
{
    if (element == nullptr || parameter == nullptr)
        return false;

    if (!element->hasAttribute(attributeName))
    {
        if (!isStageTwoSlotOneThreshold(attributeName))
            return false;
        auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter);
        if (f == nullptr)
            return false;
        const auto range = f->getNormalisableRange();
        // Zero goes through the same clamp as a stored value: in a range of -60 to -1 it would end
        // at -1.
        f->setValueNotifyingHost(normalised(range, 0.0f));
        return true;
    }

    if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
    {
        // A nonzero integer switches it on; text that is not a number reads as 0 and switches it
        // off.
        b->setValueNotifyingHost(element->getIntAttribute(attributeName) != 0 ? 1.0f : 0.0f);
        return true;
    }
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
    {
        const auto value = (float) element->getDoubleAttribute(attributeName);
        // "nan" parses as a number but has no place in any range: the parameter keeps its value.
        if (std::isnan(value))
            return false;
        const auto range = f->getNormalisableRange();
        f->setValueNotifyingHost(normalised(range, value));
        return true;
    }
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(parameter))
    {
        const auto range = i->getNormalisableRange();
        i->setValueNotifyingHost(normalised(range, (float) element->getIntAttribute(attributeName)));
        return true;
    }
    if (auto* c = dynamic_cast<juce::AudioParameterChoice*>(parameter))
    {
        // The inner jmax keeps the upper limit at 0 for an empty choice list, since jlimit needs
        // its limits in order. With three choices, a stored 7 becomes index 2.
        const int index =
            juce::jlimit(0, juce::jmax(0, c->choices.size() - 1), element->getIntAttribute(attributeName));
        const auto range = c->getNormalisableRange();
        c->setValueNotifyingHost(normalised(range, (float) index));
        return true;
    }
    return false;
}

// Decides by prefix first, ignoring case, then by the directory manager's list, which catches
// categories that follow none of the prefixes. loadParameterGroupPreset uses the answer to pick
// the target tree, so a wider test here sends more groups to the hearing-correction tree.
bool PresetService::isEQCategory(const juce::String& category)
{
    const auto upper = category.toUpperCase();
    if (upper == "EQ_FULL" || upper == "HC_BASE" || upper == "PROFILE")
        return true;
    if (upper.startsWith("MBE_") || upper.startsWith("EQ_") || upper.startsWith("HC_"))
        return true;
    for (const auto& id : PresetEQDirectoryManager::getAllEQCategories())
        if (upper == id.toUpperCase())
            return true;
    return false;
}

// The underscore is part of the prefix, so "crossfeed_x" matches but "crossfeedx" does not.
bool PresetService::isCrossfeedCategory(const juce::String& category)
{
    const auto upper = category.toUpperCase();
    return upper == "CROSSFEED" || upper.startsWith("CROSSFEED_") || upper.startsWith("CF_");
}

bool PresetService::isPostDSPEQCategory(const juce::String& category)
{
    return category.toUpperCase() == "POSTDSPEQ";
}

// Gives the identifier under which the group tables are searched. An identifier that is already
// canonical comes back unchanged, so converting twice does no harm.
juce::String PresetService::toCanonicalGroupId(const juce::String& groupName)
{
    struct Alias
    {
        const char* shortName;
        const char* canonical;
    };
    // Matched in exact case. For "global", "multiband" and "safety" the table adds a "_COLUMN"
    // ending that plain upper-casing would not produce; the other entries equal their upper-case
    // form.
    static constexpr Alias aliases[] = {
        {"onyr_pass1_l1", "ONYR_PASS1_L1"},
        {"onyr_pass1_l2", "ONYR_PASS1_L2"},
        {"simple_l1", "SIMPLE_L1"},
        {"simple_l2", "SIMPLE_L2"},
        {"standard_l1", "STANDARD_L1"},
        {"standard_l2", "STANDARD_L2"},
        {"enhanced_l1", "ENHANCED_L1"},
        {"enhanced_l2", "ENHANCED_L2"},
        {"soft_column", "SOFT_COLUMN"},
        {"global", "GLOBAL_COLUMN"},
        {"multiband", "MULTIBAND_COLUMN"},
        {"safety", "SAFETY_COLUMN"},
        {"drive_reduction", "DRIVE_REDUCTION"},
        {"meter_container", "METER_CONTAINER"},
    };
    for (const auto& alias : aliases)
        if (groupName == alias.shortName)
            return alias.canonical;

    if (groupName.toLowerCase() == "postdspeq")
        return "POSTDSPEQ";
    return groupName.toUpperCase();
}
