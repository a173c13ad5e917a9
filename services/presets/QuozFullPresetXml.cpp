/*
 * Turns live parameter trees into one XML document and returns it as text. The overload taking
 * parameters looks up the trees and hands them to the other, which sets the root attributes and
 * then appends one child element for each tree it has. Nothing is kept between calls, so each
 * document is read afresh from the trees.
 */
#include "services/presets/QuozFullPresetXml.h"
#include "common/ParameterTreeAccess.h"

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "services/presets/PresetService.h"

namespace QuozFullPresetXml
{
void writeParameters(juce::XmlElement& element, juce::AudioProcessorValueTreeState& tree,
                     const std::vector<std::string>& ids)
{
    for (const auto& idText : ids)
    {
        const juce::String id(idText);
        if (auto* parameter = tree.getParameter(id))
            PresetService::saveParameterToXml(parameter, id, &element);
    }
}

void appendHearingCorrection(juce::XmlElement& root, juce::AudioProcessorValueTreeState& hearingTree)
{
    auto* eq = root.createNewChildElement("EQ_PARAMS");
    // The profile slots are properties of the state tree rather than parameters, so
    // writeParameters cannot reach them and they are copied separately below.
    writeParameters(*eq, hearingTree, PresetEQParameterGroups::EQ_FULL_STATE);
    for (const auto& property : PresetService::profileSlotAttributes())
        eq->setAttribute(property, hearingTree.state.getProperty(property).toString());
}

void appendLimiter(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree)
{
    writeParameters(*root.createNewChildElement("LIMITER_PARAMS"), mainTree, PresetParameterGroups::FULL_STATE_PARAMS);
}

juce::String buildFromCurrentState(const ParameterModel& parameters)
{
    const auto& trees = ParameterTreeAccess::of(parameters);
    // Only the main tree is dereferenced, hence the check; the other two go on as pointers, and a
    // null one just leaves its element out.
    return trees.main != nullptr ? buildFromCurrentState(*trees.main, trees.correction, trees.crossfeed)
                                 : juce::String();
}

juce::String buildFromCurrentState(juce::AudioProcessorValueTreeState& mainTree,
                                   juce::AudioProcessorValueTreeState* hearingTree,
                                   juce::AudioProcessorValueTreeState* crossfeedTree)
{
    juce::XmlElement root("QUOZ_FULL_PRESET");
    root.setAttribute("name", "Current State");
    root.setAttribute("description", "Base state for AI adjustment");
    root.setAttribute("category", "QUOZ_FULL_PRESET");
    root.setAttribute("parameterGroupId", "QUOZ_FULL_PRESET");
    root.setAttribute("isFactory", 0);
    root.setAttribute("version", 1);
    // The current time goes into the document, so two calls on an unchanged state can still give
    // different text.
    root.setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));

    if (hearingTree != nullptr)
        appendHearingCorrection(root, *hearingTree);
    appendLimiter(root, mainTree);
    if (crossfeedTree != nullptr)
        writeParameters(*root.createNewChildElement("CROSSFEED_PARAMS"), *crossfeedTree,
                        PresetParameterGroups::CROSSFEED_PARAMS);

    // JUCE's default text form: UTF-8 declaration, CRLF line ends, attributes wrapped at 60.
    return root.toString();
}
}
