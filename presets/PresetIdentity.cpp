#include "presets/PresetIdentity.h"

#include "presets/UuidUtils.h"

#include <limits>

namespace
{
// Preset files are far smaller than this; anything larger is not read at all.
constexpr juce::int64 kMaxPresetFileBytes = 16 * 1024 * 1024;

// The document element of a preset file, or null. The text is parsed on its own, so a DOCTYPE
// in a downloaded file cannot pull other files of the disk into the document.
std::unique_ptr<juce::XmlElement> parseRoot(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > kMaxPresetFileBytes)
        return nullptr;
    return juce::parseXML(file.loadFileAsString());
}
} // namespace

juce::File findPresetFileByXmlNameInDirectory(const juce::File& folder, const juce::String& name)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return {};

    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.xml", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto root = parseRoot(file);
        if (root == nullptr)
            continue;
        if (root->getStringAttribute("name") == name)
            return file;
    }
    return {};
}

juce::String getPresetUuidForWrite(const juce::File& file, const juce::String& candidate)
{
    if (UuidUtils::isValidUuid(candidate))
        return candidate;

    if (const auto root = parseRoot(file))
    {
        const auto stored = root->getStringAttribute("preset_uuid");
        if (UuidUtils::isValidUuid(stored))
            return stored;
    }
    return UuidUtils::generateUuidV4();
}

int getNextPresetVersion(const juce::File& file)
{
    if (const auto root = parseRoot(file))
        if (root->hasAttribute("version"))
        {
            const int stored = root->getIntAttribute("version");
            return stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
        }
    return 1;
}
