// The settings file of the graph layouts and the passage of layouts between the state tree,
// the file and the elements that graphs and meta presets carry.

#include "services/presets/GraphLayout.h"

#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/SettingsFile.h"

namespace GraphLayout::Store
{
namespace
{
// The file in juce::PropertiesFile's XML form (createPropertiesOptions), read as a regular file
// of bounded size without waiting.
std::unique_ptr<SettingsFile> openSettings()
{
    // Each call makes a new object and none is kept, so every function here that changes a value
    // calls saveIfNeeded before its object goes away.
    return std::make_unique<SettingsFile>(getSettingsFile());
}

/** The text as an element named "GraphLayout" (ignoring case); null for anything else. */
std::unique_ptr<juce::XmlElement> layoutElementOf(const juce::String& text)
{
    auto element = BoundedParse::parseXml(text);
    if (element == nullptr || !element->getTagName().equalsIgnoreCase("GraphLayout"))
        return nullptr;
    return element;
}
} // namespace

juce::File getSettingsFile()
{
    // Asking for the path also creates the "state" folder when it is missing, so
    // createPropertiesOptions has that side effect too.
    const auto state = PathConstants::getPreferredProductDirectory().getChildFile("state");
    if (!state.isDirectory())
        PathConstants::createFolder(state);
    return state.getChildFile("graph_layout.settings");
}

juce::PropertiesFile::Options createPropertiesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ONYRLimiterBeta";
    options.filenameSuffix = ".settings";
    options.folderName = getSettingsFile().getParentDirectory().getFullPathName();
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // With a positive delay PropertiesFile gathers changes and writes them by timer, here three
    // seconds after the last one.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

void setNewInstanceLayout(NewInstanceLayout layout)
{
    auto settings = openSettings();
    const int value = layout == NewInstanceLayout::Empty ? 1 : 0;
    // The key test matters for 0: without it a missing key could pass for a stored 0, and the
    // first choice of that layout would never reach the file.
    if (settings->containsKey("new_instance_layout") && settings->getIntValue("new_instance_layout") == value)
        return;
    settings->setValue("new_instance_layout", value);
    settings->saveIfNeeded();
}

int getNewInstanceLayoutValue()
{
    // A missing key reads as 0, the same number setNewInstanceLayout stores for any layout other
    // than Empty.
    return openSettings()->getIntValue("new_instance_layout", 0);
}

void clearUserDefault(PanelMode mode)
{
    auto settings = openSettings();
    // Only the entry in the file goes; the property of the same key in the state tree is not
    // touched.
    settings->removeValue(keyOf(mode));
    settings->saveIfNeeded();
}

bool modeForGroupId(const juce::String& groupId, PanelMode& out)
{
    // The match is case-sensitive, and out is written only when the result is true.
    if (groupId == "GRAPHS_FULL")
        out = PanelMode::Full;
    else if (groupId == "GRAPHS_SPLIT")
        out = PanelMode::Split;
    else
        return false;
    return true;
}

bool isGraphsGroupId(const juce::String& groupId)
{
    // Must accept the same identifiers as modeForGroupId; a new group has to be added to both.
    return groupId == "GRAPHS_FULL" || groupId == "GRAPHS_SPLIT";
}

std::unique_ptr<juce::XmlElement> createLayoutElement(const juce::AudioProcessorValueTreeState& mainState,
                                                      PanelMode mode)
{
    // A property that was never set converts to an empty string and so leads to the default text.
    auto text = mainState.state.getProperty(keyOf(mode)).toString();
    if (text.isEmpty())
        text = defaultLayoutText(mode);
    if (auto element = layoutElementOf(text))
        return element;
    // Reached when the stored text is not a layout element. The result is null only if the default
    // text fails the same test.
    return layoutElementOf(defaultLayoutText(mode));
}

bool applyLayoutElement(juce::AudioProcessorValueTreeState& mainState, PanelMode mode, const juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    // The element may be the layout itself or a wrapper around it; only direct children are
    // searched and the first match wins.
    const juce::XmlElement* layout = element->getTagName().equalsIgnoreCase("GraphLayout") ? element : nullptr;
    if (layout == nullptr)
        for (auto* child : element->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("GraphLayout"))
            {
                layout = child;
                break;
            }
    if (layout == nullptr)
        return false;

    GraphLayoutState state;
    // Parsing comes before any write, so a layout that is refused leaves both the state tree and
    // the file as they were.
    if (!parse(layout->toString().toStdString(), state))
        return false;
    // The caller's mode replaces whatever the parsed text gave, so the stored text agrees with the
    // key it is stored under.
    state.mode = mode;

    // What gets stored is the parsed state written out again, not the incoming XML, and the tree
    // and the file receive the same text.
    const juce::String text(serialize(state));
    const auto* key = keyOf(mode);
    mainState.state.setProperty(key, text, nullptr);
    auto settings = openSettings();
    settings->setValue(key, text);
    settings->saveIfNeeded();
    return true;
}
} // namespace GraphLayout::Store
