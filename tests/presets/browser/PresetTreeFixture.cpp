/*
 * Turns the processor's current values into preset XML and saves each document in the folder for
 * its group. writeTreeOfEveryKind steps through everyKind and hands a Header for each group and
 * source to writeOfKind. That picks the folder with kindFolder, builds the matching document and
 * passes both to writePreset, which adds the identity attributes and writes the file. The document
 * builders set no name or uuid themselves, so a document gets its identity only in writePreset.
 */
#include "tests/presets/browser/PresetTreeFixture.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroupManager.h"
#include "common/UuidUtils.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "services/presets/QuozFullPresetXml.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

namespace browsertest
{
namespace
{
// Returns a copy, so the result does not depend on the parsed element's lifetime. Text that does
// not parse records a test failure without stopping the test, and the "EMPTY" element lets the
// caller carry on without a null check.
juce::XmlElement parsed(const juce::String& text)
{
    auto element = BoundedParse::parseXml(text);
    EXPECT_NE(element, nullptr);
    return element != nullptr ? *element : juce::XmlElement("EMPTY");
}

// The caller owns the returned element, because release() gives up the smart pointer's hold on it.
// Null means there is no router to save.
juce::XmlElement* routerElement(ONYRLimiterAudioProcessor& processor)
{
    auto* router = processor.getParameterRouter();
    return router != nullptr ? router->saveToValueTree().createXml().release() : nullptr;
}

// Adds the macro values and, when there is a router, its state as a sibling of MACRO_PARAMS rather
// than inside it. macroDocument and metaDocument share this, so both kinds keep the same layout.
void appendMacros(juce::XmlElement& root, ONYRLimiterAudioProcessor& processor)
{
    auto* macros = root.createNewChildElement("MACRO_PARAMS");
    QuozFullPresetXml::writeParameters(*macros, processor.getMainTree(), PresetParameterGroups::MACRO_PRESET_PARAMS);
    // addChildElement takes ownership of the raw pointer, which is what frees it in the end.
    if (auto* router = routerElement(processor))
        root.addChildElement(router);
}

bool isEqGroup(const juce::String& groupId)
{
    return PresetEQParameterGroups::EQ_PRESET_GROUPS.count(groupId.toStdString()) > 0;
}
} // namespace

// The document is taken by value, so the attributes set here do not reach the caller's copy. A
// failed write is recorded as a test failure and the path is still returned.
juce::File writePreset(const juce::File& folder, juce::XmlElement root, const Header& header)
{
    // Settled once, because the root attribute and the file name must carry the same id. An empty
    // uuid becomes a new one, while "-" passes through unchanged.
    const auto uuid = header.uuid.isEmpty() ? UuidUtils::generateUuidV4() : header.uuid;
    root.setAttribute("name", header.name);
    if (header.description.isNotEmpty())
        root.setAttribute("description", header.description);
    if (header.category.isNotEmpty())
        root.setAttribute("category", header.category);
    root.setAttribute("parameterGroupId", header.groupId);
    root.setAttribute("isFactory", header.factory ? 1 : 0);
    root.setAttribute("version", 1);
    root.setAttribute("client_updated_at", header.updatedAt);
    // With "-" the attribute is left out, though the file name is still built from that value.
    if (uuid != "-")
        root.setAttribute("preset_uuid", uuid);
    // The folder has to exist before the write. The result is not looked at here, so a folder that
    // could not be made shows up as a failed write below.
    folder.createDirectory();
    const auto file = folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(header.name, uuid));
    EXPECT_TRUE(PresetService::writePresetFile(file, root)) << file.getFullPathName();
    return file;
}

juce::File limiterFolder(const juce::String& groupId, bool factory)
{
    return PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(groupId, factory);
}

juce::File eqFolder(const juce::String& groupId, bool factory)
{
    return PresetEQDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(groupId, factory);
}

// Groups with a folder of their own are matched by name first. Whatever is left goes to the EQ
// directories if the EQ group table knows it, and otherwise to the limiter directories, which is
// where an id unknown to both ends up.
juce::File kindFolder(const juce::String& groupId, bool factory)
{
    const char* side = factory ? "FACTORY" : "USER";
    if (groupId == "QUOZ_FULL_PRESET")
        return factory ? PathConstants::getSharedQuozFullFactoryDirectory()
                       : PathConstants::getSharedQuozFullUserDirectory();
    if (groupId == "MACRO_PRESET")
        return factory ? PathConstants::getSharedMacroFactoryDirectory() : PathConstants::getSharedMacroUserDirectory();
    if (groupId == "META_PRESET")
        return factory ? PathConstants::getSharedMetaFactoryDirectory() : PathConstants::getSharedMetaUserDirectory();
    // The factory flag has no effect here: both sources give the same folder.
    if (groupId == "MOOD_PRESET")
        return PathConstants::getSharedMobileUserDirectory();
    // The group name is repeated below the source folder, so a user preset lands in USER/CROSSFEED
    // under the crossfeed directory.
    if (groupId == "CROSSFEED")
        return PathConstants::getSharedCrossfeedPresetDirectory().getChildFile(side).getChildFile("CROSSFEED");
    if (groupId == "POSTDSPEQ")
        return PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile(side).getChildFile("POSTDSPEQ");
    if (groupId == "GRAPHS_FULL")
        return factory ? PathConstants::getSharedGraphsFactoryDirectory("FULL")
                       : PathConstants::getSharedGraphsUserDirectory("FULL");
    if (groupId == "GRAPHS_SPLIT")
        return factory ? PathConstants::getSharedGraphsFactoryDirectory("SPLIT")
                       : PathConstants::getSharedGraphsUserDirectory("SPLIT");
    if (groupId == "COLOR")
        return factory ? PathConstants::getSharedColorPresetDirectory().getChildFile("FACTORY").getChildFile("COLOR")
                       : PathConstants::getSharedColorUserDirectory();
    return isEqGroup(groupId) ? eqFolder(groupId, factory) : limiterFolder(groupId, factory);
}

// Chooses the parameter ids and the tree that holds them together, since ids looked up in the
// wrong tree would not find their parameters. EQ groups read the convolution tree, CROSSFEED and
// POSTDSPEQ their own trees, and the rest the main tree.
juce::XmlElement groupDocument(ONYRLimiterAudioProcessor& processor, const juce::String& groupId)
{
    juce::XmlElement root("PARAMETERS");
    juce::AudioProcessorValueTreeState* tree = &processor.getMainTree();
    std::vector<std::string> ids;
    if (auto it = PresetEQParameterGroups::EQ_PRESET_GROUPS.find(groupId.toStdString());
        it != PresetEQParameterGroups::EQ_PRESET_GROUPS.end())
    {
        tree = processor.getConvolutionTree();
        ids = it->second.parameterIds;
    }
    else
    {
        ids = PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(groupId).parameterIds;
        if (groupId == "CROSSFEED")
            tree = processor.getCrossfeedTree();
        else if (groupId == "POSTDSPEQ")
            tree = processor.getPostDSPTree();
    }
    // The tree is dereferenced without a check, so the processor must have the one its group
    // needs.
    QuozFullPresetXml::writeParameters(root, *tree, ids);
    // This kind holds state beyond its plain parameters, added to the same root after them.
    if (groupId == "POSTDSPEQ")
        PresetService::savePostDSPEQStateToXml(&root, processor.getPostDSPTree());
    return root;
}

juce::XmlElement fullStateDocument(ONYRLimiterAudioProcessor& processor)
{
    juce::XmlElement root("FULL_STATE_PRESET");
    auto& tree = processor.getMainTree();
    // An id the main tree does not know is skipped and leaves no PARAM element.
    for (const auto& idText : PresetParameterGroups::FULL_STATE_PARAMS)
        if (auto* parameter = tree.getParameter(juce::String(idText)))
        {
            auto* child = root.createNewChildElement("PARAM");
            child->setAttribute("id", juce::String(idText));
            // getValue() is normalised to 0..1, so it is converted to the parameter's own units
            // first. On a linear range from 0 to 10, a normalised 0.5 is written as 5.
            child->setAttribute("value", static_cast<double>(parameter->convertFrom0to1(parameter->getValue())));
        }
    return root;
}

// The builder returns text, which is parsed back so that writePreset can set attributes on the
// root.
juce::XmlElement quozFullDocument(ONYRLimiterAudioProcessor& processor)
{
    return parsed(QuozFullPresetXml::buildFromCurrentState(processor.getMainTree(), processor.getConvolutionTree(),
                                                           processor.getCrossfeedTree()));
}

juce::XmlElement macroDocument(ONYRLimiterAudioProcessor& processor)
{
    juce::XmlElement root("MACRO_PRESET");
    appendMacros(root, processor);
    return root;
}

juce::XmlElement moodDocument(ONYRLimiterAudioProcessor& processor)
{
    return parsed(MobileStateXml::buildFromVTS(processor.getMainTree(), processor.getConvolutionTree(),
                                               processor.getParameterRouter()));
}

// The layout becomes a child of the root. It is copied to the heap because the root takes
// ownership of its children.
juce::XmlElement graphsDocument(const juce::String& layoutText)
{
    juce::XmlElement root("GRAPHS_PRESET");
    root.addChildElement(new juce::XmlElement(parsed(layoutText)));
    return root;
}

// Gathers the other kinds into sections of one document. A section whose tree is missing is left
// out, whereas GRAPHS_PARAMS is created even if both layouts are empty.
juce::XmlElement metaDocument(ONYRLimiterAudioProcessor& processor, const juce::String& fullLayout,
                              const juce::String& splitLayout)
{
    juce::XmlElement root("META_PRESET");
    if (auto* hearing = processor.getConvolutionTree())
        QuozFullPresetXml::appendHearingCorrection(root, *hearing);
    QuozFullPresetXml::appendLimiter(root, processor.getMainTree());
    if (auto* crossfeed = processor.getCrossfeedTree())
        QuozFullPresetXml::writeParameters(*root.createNewChildElement("CROSSFEED_PARAMS"), *crossfeed,
                                           PresetParameterGroups::CROSSFEED_PARAMS);
    if (auto* postDsp = processor.getPostDSPTree())
    {
        auto* element = root.createNewChildElement("POSTDSPEQ_STATE");
        QuozFullPresetXml::writeParameters(*element, *postDsp, PresetParameterGroups::POSTDSPEQ_PARAMS);
        PresetService::savePostDSPEQStateToXml(element, postDsp);
    }
    appendMacros(root, processor);
    auto* graphs = root.createNewChildElement("GRAPHS_PARAMS");
    if (fullLayout.isNotEmpty())
        graphs->createNewChildElement("GRAPH_LAYOUT_FULL")->addChildElement(new juce::XmlElement(parsed(fullLayout)));
    if (splitLayout.isNotEmpty())
        graphs->createNewChildElement("GRAPH_LAYOUT_SPLIT")->addChildElement(new juce::XmlElement(parsed(splitLayout)));
    return root;
}

juce::XmlElement colourDocument()
{
    juce::XmlElement root("COLOR_PRESET");
    root.setAttribute("accent", "#FF3DA5");
    return root;
}

juce::File writeOfKind(ONYRLimiterAudioProcessor& processor, const Header& header)
{
    const auto& group = header.groupId;
    const auto folder = kindFolder(group, header.factory);
    const juce::String layout =
        "<GraphLayout version=\"1\" mode=\"full\" pinned=\"1\" macro=\"stack\">\n"
        "  <Graph kind=\"spectrum\" region=\"stack\" userPlaced=\"1\" locked=\"0\" weight=\"2\"/>\n"
        "</GraphLayout>\n";
    if (group == "FULL_STATE")
        return writePreset(folder, fullStateDocument(processor), header);
    if (group == "QUOZ_FULL_PRESET")
        return writePreset(folder, quozFullDocument(processor), header);
    if (group == "MACRO_PRESET")
        return writePreset(folder, macroDocument(processor), header);
    if (group == "MOOD_PRESET")
        return writePreset(folder, moodDocument(processor), header);
    // The word "full" occurs once in the layout text, so the replacement turns mode="full" into
    // mode="split" and changes nothing else.
    if (group == "META_PRESET")
        return writePreset(folder, metaDocument(processor, layout, layout.replace("full", "split")), header);
    if (group == "GRAPHS_FULL" || group == "GRAPHS_SPLIT")
        return writePreset(folder, graphsDocument(layout), header);
    if (group == "COLOR")
        return writePreset(folder, colourDocument(), header);
    // Reached by CROSSFEED, POSTDSPEQ and the EQ and limiter groups, which groupDocument tells
    // apart.
    return writePreset(folder, groupDocument(processor, group), header);
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const juce::StringArray& everyKind()
{
    static const juce::StringArray kinds = [] {
        juce::StringArray list;
        for (const auto& id : PresetDirectoryManager::getAllCategories())
            list.add(id);
        for (const auto& id : PresetEQDirectoryManager::getAllEQCategories())
            list.add(id);
        list.addArray(juce::StringArray{"QUOZ_FULL_PRESET", "MACRO_PRESET", "META_PRESET", "MOOD_PRESET", "CROSSFEED",
                                        "POSTDSPEQ", "GRAPHS_FULL", "GRAPHS_SPLIT", "COLOR"});
        return list;
    }();
    return kinds;
}

std::map<std::string, juce::File> writeTreeOfEveryKind(ONYRLimiterAudioProcessor& processor)
{
    std::map<std::string, juce::File> files;
    for (const auto& group : everyKind())
        for (const bool factory : {true, false})
        {
            // kindFolder would put a factory mood preset into the user folder, beside the real
            // user one.
            if (factory && group == "MOOD_PRESET")
                continue;
            Header header;
            header.groupId = group;
            header.factory = factory;
            // GRAPHS_FULL gives "Factory graphs full" and "User graphs full". The uuid stays
            // empty, so writePreset makes a new one for each file.
            header.name = (factory ? "Factory " : "User ") + group.toLowerCase().replaceCharacter('_', ' ');
            files[(group + (factory ? "/factory" : "/user")).toStdString()] = writeOfKind(processor, header);
        }
    return files;
}
} // namespace browsertest
