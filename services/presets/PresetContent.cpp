/*
 * Turns live parameter trees into the XML of each user preset kind, and that XML into the JSON
 * payloads for the web service. For a group preset, the class from classify is passed on to
 * groupParameterIds, canonicalGroupId and appendGroupValues, so they act on the same choice. Meta
 * presets reuse the Quoz full and macro builders and add further children. The builders report how
 * many parameter values they wrote, leaving out names, curve state and layouts. The payload
 * functions read only the XML they are given, not the trees.
 */
#include "services/presets/PresetContent.h"

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroupManager.h"
#include "common/PresetParameterGroups.h"
#include "params/ParamIds.h"
#include "services/presets/PresetService.h"
#include "services/presets/QuozFullPresetXml.h"
#include "processor/ParameterRouter.h"

namespace PresetContent
{
namespace
{
bool isProfileGroup(const juce::String& groupId)
{
    return groupId == "EQ_FULL" || groupId == "PROFILE";
}

void appendProfileSlots(juce::XmlElement& element, const juce::AudioProcessorValueTreeState& tree)
{
    // A property missing from the state reads as a void var with empty text, so its attribute is
    // still written, only empty.
    for (const auto& property : PresetService::profileSlotAttributes())
        element.setAttribute(property, tree.state.getProperty(property).toString());
}

int saveOne(juce::XmlElement& element, juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = tree.getParameter(id);
    return parameter != nullptr && PresetService::saveParameterToXml(parameter, id, &element) ? 1 : 0;
}

juce::var textObjectOf(const juce::XmlElement& element)
{
    auto* object = new juce::DynamicObject();
    for (int i = 0; i < element.getNumAttributes(); ++i)
        object->setProperty(element.getAttributeName(i), element.getAttributeValue(i));
    return juce::var(object);
}

const juce::XmlElement* firstChildNamedIgnoringCase(const juce::XmlElement& root, const juce::String& name)
{
    // Looks at direct children only, in document order, so a second child of the same name in
    // another case is not reached.
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}
} // namespace

GroupClass classify(const juce::String& groupId)
{
    // Matching here is by exact case, unlike the post-DSP test below: "mbe_1" falls through to
    // limiterSide, while "PostDspEq" still gives postDspEq.
    if (groupId == "EQ_FULL" || groupId == "HC_BASE" || groupId == "PROFILE" || groupId.startsWith("MBE_"))
        return GroupClass::correction;
    if (groupId == "CROSSFEED")
        return GroupClass::crossfeed;
    if (groupId.toUpperCase() == "POSTDSPEQ")
        return GroupClass::postDspEq;
    return GroupClass::limiterSide;
}

std::vector<std::string> groupParameterIds(const juce::String& groupId, GroupClass groupClass)
{
    using PresetParameterGroups::PresetParameterGroupManager;
    if (groupClass == GroupClass::correction)
    {
        // An id missing from this table is not an error: control drops to the shared lookup below,
        // with the id unchanged because the class is not postDspEq.
        const auto found = PresetEQParameterGroups::EQ_PRESET_GROUPS.find(groupId.toStdString());
        if (found != PresetEQParameterGroups::EQ_PRESET_GROUPS.end())
            return found->second.parameterIds;
    }
    const auto lookup = groupClass == GroupClass::postDspEq ? PresetService::toCanonicalGroupId(groupId) : groupId;
    return PresetParameterGroupManager::getParameterGroup(lookup).parameterIds;
}

juce::String canonicalGroupId(const juce::String& groupId, GroupClass groupClass)
{
    if (groupClass == GroupClass::postDspEq)
        return "POSTDSPEQ";
    return PresetService::toCanonicalGroupId(groupId);
}

int appendGroupValues(juce::XmlElement& root, const juce::String& groupId, GroupClass groupClass,
                      juce::AudioProcessorValueTreeState& tree)
{
    // Every stage-2 limiter preset switches its second limiter on when it loads.
    const bool stageTwo = groupClass != GroupClass::correction && groupId.containsIgnoreCase("l2");

    int count = 0;
    for (const auto& idText : groupParameterIds(groupId, groupClass))
    {
        const juce::String id(idText);
        auto* parameter = tree.getParameter(id);
        // Parameters that the tree lacks or that fail to save are skipped before the count, so the
        // result can be smaller than the id list.
        if (parameter == nullptr || !PresetService::saveParameterToXml(parameter, id, &root))
            continue;
        // Replaces the live value written just above rather than adding a second attribute, so a
        // limiter that is switched off now is stored as 1 and still counts once.
        if (stageTwo && id == ParamIds::enabledSimpleLimiter2Slot1)
            root.setAttribute(id, 1);
        ++count;
    }

    if (isProfileGroup(groupId))
        appendProfileSlots(root, tree);
    if (groupClass == GroupClass::postDspEq)
        PresetService::savePostDSPEQStateToXml(&root, &tree);
    return count;
}

int appendQuozFullChildren(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree,
                           juce::AudioProcessorValueTreeState* hearingTree)
{
    int count = 0;
    if (hearingTree != nullptr)
    {
        QuozFullPresetXml::appendHearingCorrection(root, *hearingTree);
        auto* eq = root.getChildByName("EQ_PARAMS");
        // Slot properties are attributes too, so their number is taken off: 108 attributes with 8
        // slots count as 100. The attributes are counted before saveOne adds
        // hearingCorrectionEnabled, which then brings the total to 101; counting them afterwards
        // would include that value twice.
        count += eq->getNumAttributes() - static_cast<int>(PresetService::profileSlotAttributes().size());
        count += saveOne(*eq, *hearingTree, ParamIds::hearingCorrectionEnabled);
    }
    QuozFullPresetXml::appendLimiter(root, mainTree);
    auto* limiter = root.getChildByName("LIMITER_PARAMS");
    // Read before limiter_bypass is appended, for the same reason; this element holds no slot
    // properties, so nothing is subtracted.
    count += limiter->getNumAttributes();
    count += saveOne(*limiter, mainTree, ParamIds::limiter_bypass);
    return count;
}

int appendMacroChildren(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree, ParameterRouter* router)
{
    auto* macros = root.createNewChildElement("MACRO_PARAMS");
    QuozFullPresetXml::writeParameters(*macros, mainTree, PresetParameterGroups::MACRO_PRESET_PARAMS);
    // Taken now, while the element holds parameter values alone; the names added below would
    // inflate it.
    const int count = macros->getNumAttributes();
    if (router == nullptr)
        return count;

    for (size_t i = 0; i < router->macroNames.size(); ++i)
        macros->setAttribute("macro_name_" + juce::String(static_cast<int>(i)), router->macroNames[i]);
    for (size_t i = 0; i < router->toggleNames.size(); ++i)
        macros->setAttribute("toggle_name_" + juce::String(static_cast<int>(i)), router->toggleNames[i]);
    const auto state = router->saveToValueTree();
    // An invalid tree adds no child. addChildElement takes ownership of the element, hence the
    // release of the unique_ptr.
    if (state.isValid())
        if (auto xml = state.createXml())
            root.addChildElement(xml.release());
    return count;
}

int appendMetaChildren(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree,
                       juce::AudioProcessorValueTreeState* hearingTree,
                       juce::AudioProcessorValueTreeState* crossfeedTree,
                       juce::AudioProcessorValueTreeState* postDspTree, ParameterRouter* router)
{
    int count = appendQuozFullChildren(root, mainTree, hearingTree);
    if (crossfeedTree != nullptr)
    {
        auto* crossfeed = root.createNewChildElement("CROSSFEED_PARAMS");
        QuozFullPresetXml::writeParameters(*crossfeed, *crossfeedTree, PresetParameterGroups::CROSSFEED_PARAMS);
        count += crossfeed->getNumAttributes();
    }
    if (postDspTree != nullptr)
    {
        auto* postDsp = root.createNewChildElement("POSTDSPEQ_STATE");
        QuozFullPresetXml::writeParameters(*postDsp, *postDspTree, PresetParameterGroups::POSTDSPEQ_PARAMS);
        count += postDsp->getNumAttributes();
        // Adds the curve state after the count was taken, and to this child rather than to the
        // root, where a group preset keeps it.
        PresetService::savePostDSPEQStateToXml(postDsp, postDspTree);
    }
    count += appendMacroChildren(root, mainTree, router);

    // Both layouts are read from the main tree and stored under separate wrappers, so the two
    // panel modes stay distinct. Each created element passes to its wrapper, and none of this is
    // counted.
    auto* graphs = root.createNewChildElement("GRAPHS_PARAMS");
    graphs->createNewChildElement("GRAPH_LAYOUT_FULL")
        ->addChildElement(GraphLayout::Store::createLayoutElement(mainTree, GraphLayout::PanelMode::Full).release());
    graphs->createNewChildElement("GRAPH_LAYOUT_SPLIT")
        ->addChildElement(GraphLayout::Store::createLayoutElement(mainTree, GraphLayout::PanelMode::Split).release());
    return count;
}

std::unique_ptr<juce::XmlElement> buildFullStateElement(juce::AudioProcessorValueTreeState& mainTree, int& count)
{
    // Reset rather than added to, so whatever the caller had in count is lost.
    count = 0;
    // A new tree that only borrows the state's type, so the live state gains no children; the null
    // undo manager keeps these edits out of any undo history.
    juce::ValueTree tree(mainTree.state.getType());
    for (const auto& idText : PresetParameterGroups::FULL_STATE_PARAMS)
    {
        const juce::String id(idText);
        auto* parameter = mainTree.getParameter(id);
        if (parameter == nullptr)
            continue;
        juce::ValueTree param("PARAM");
        param.setProperty("id", id, nullptr);
        // getValue is normalised to 0..1 and is mapped back to the real range: 0.5 on a linear
        // range of -20 to 0 is written as -10.
        param.setProperty("value", static_cast<double>(parameter->convertFrom0to1(parameter->getValue())), nullptr);
        tree.appendChild(param, nullptr);
        ++count;
    }
    return tree.createXml();
}

juce::var xmlContentPayload(const juce::XmlElement& root)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("xml_content", root.toString());
    object->setProperty("format", "xml");
    return juce::var(object);
}

juce::var attributesAsText(const juce::XmlElement& element)
{
    return textObjectOf(element);
}

juce::var groupValuesPayload(const juce::XmlElement& root)
{
    // Names left out of the payload; the comparison is case-sensitive, so "Name" would be sent as
    // a value.
    static const juce::StringArray header{"name",      "description", "category",          "parameterGroupId",
                                          "isFactory", "version",     "client_updated_at", "preset_uuid",
                                          "lookupId",  "syncedFrom"};
    juce::StringArray textual{"postdsp_curve_blob"};
    for (const auto& property : PresetService::profileSlotAttributes())
        textual.add(property.toString());

    auto* object = new juce::DynamicObject();
    for (int i = 0; i < root.getNumAttributes(); ++i)
    {
        const auto name = root.getAttributeName(i);
        if (header.contains(name))
            continue;
        const auto value = root.getAttributeValue(i);
        if (textual.contains(name))
            object->setProperty(name, value);
        else
        {
            // readDoubleValue advances the pointer it is given, so it needs a named variable, and
            // value must stay alive meanwhile. The text "0.25" becomes the number 0.25, and an
            // empty text becomes 0.
            auto text = value.getCharPointer();
            object->setProperty(name, juce::CharacterFunctions::readDoubleValue(text));
        }
    }
    return juce::var(object);
}

juce::var quozFullPayload(const juce::XmlElement& root)
{
    auto* object = new juce::DynamicObject();
    if (const auto* eq = firstChildNamedIgnoringCase(root, "EQ_PARAMS"))
        object->setProperty("eq_params", textObjectOf(*eq));
    if (const auto* limiter = firstChildNamedIgnoringCase(root, "LIMITER_PARAMS"))
        object->setProperty("limiter_params", textObjectOf(*limiter));
    return juce::var(object);
}

juce::var fullStatePayload(const juce::XmlElement& root, const juce::String& name)
{
    auto* params = new juce::DynamicObject();
    for (auto* child : root.getChildWithTagNameIterator("PARAM"))
    {
        // Entries without an id are dropped, a missing value reads as 0, and a repeated id keeps
        // its last value.
        const auto id = child->getStringAttribute("id");
        if (id.isNotEmpty())
            params->setProperty(id, child->getDoubleAttribute("value", 0.0));
    }

    // The name comes from the argument, not from the root's attribute; category, group and factory
    // flag are fixed. Attributes the root lacks become empty text rather than absent members.
    auto* metadata = new juce::DynamicObject();
    metadata->setProperty("name", name);
    metadata->setProperty("description", root.getStringAttribute("description"));
    metadata->setProperty("category", "FULL_STATE");
    metadata->setProperty("parameterGroupId", "FULL_STATE");
    metadata->setProperty("isFactory", false);
    metadata->setProperty("version", root.getStringAttribute("version"));
    metadata->setProperty("preset_uuid", root.getStringAttribute("preset_uuid"));
    metadata->setProperty("client_updated_at", root.getStringAttribute("client_updated_at"));

    auto* object = new juce::DynamicObject();
    object->setProperty("params", juce::var(params));
    object->setProperty("metadata", juce::var(metadata));
    object->setProperty("format", "element");
    return juce::var(object);
}
} // namespace PresetContent
