/*
 * Turns the live parameter trees into one XML text, with a child element for each tree. Parameters
 * go through PresetService::saveParameterToXml, while the profile slots, which are plain
 * properties of the hearing tree, are copied as text. The time stamp makes two documents of the
 * same state differ.
 */
#include "presets/QuozFullPresetXml.h"

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "presets/PresetService.h"

namespace QuozFullPresetXml
{
namespace
{
// Ids the tree does not know are skipped without a word, so a group list may name more parameters
// than the tree holds.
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
} // namespace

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
    root.setAttribute("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));

    if (hearingTree != nullptr)
    {
        auto* eq = root.createNewChildElement("EQ_PARAMS");
        writeParameters(*eq, *hearingTree, PresetEQParameterGroups::EQ_FULL_STATE);
        // The same eight names as PresetService::profileSlotAttributes. A property the tree lacks
        // is written as empty text, not left out: loadProfileBlobsFromXml takes over attributes
        // that are present, so an empty slot here also empties the slot there.
        for (const char* property : {"htProfile0Path", "htProfile1Path", "htProfile0Name", "htProfile1Name",
                                     "htProfile0Ref", "htProfile1Ref", "profile0_blob", "profile1_blob"})
            eq->setAttribute(property, hearingTree->state.getProperty(property).toString());
    }

    auto* limiter = root.createNewChildElement("LIMITER_PARAMS");
    writeParameters(*limiter, mainTree, PresetParameterGroups::FULL_STATE_PARAMS);

    if (crossfeedTree != nullptr)
    {
        auto* crossfeed = root.createNewChildElement("CROSSFEED_PARAMS");
        writeParameters(*crossfeed, *crossfeedTree, PresetParameterGroups::CROSSFEED_PARAMS);
    }

    // JUCE's default text form: UTF-8 declaration, CRLF line ends, attributes wrapped at 60.
    return root.toString();
}
}
