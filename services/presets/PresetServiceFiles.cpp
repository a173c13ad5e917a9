// Reading, writing and tidying preset files: the one way every part of the program reads a
// preset file's text, parses it and writes a preset document.

#include "services/presets/PresetService.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"

#include <mutex>
#include <set>

bool PresetService::readPresetFileText(const juce::File& presetFile, juce::String& text)
{
    return StoredFile::readText(presetFile, maxPresetFileBytes, text, StoredFile::Kind::item)
           == StoredFile::Outcome::read;
}

std::unique_ptr<juce::XmlElement> PresetService::parsePresetFile(const juce::File& presetFile)
{
    juce::String text;
    return readPresetFileText(presetFile, text) ? BoundedParse::parseXml(text) : nullptr;
}

bool PresetService::writePresetFile(const juce::File& presetFile, const juce::XmlElement& root)
{
    return AtomicTextFile::write(presetFile, root.toString());
}

int PresetService::removeStaleTemporaryFiles(juce::Time notAfter)
{
    // The shared preset folder and, where the real-home rule puts some preset trees elsewhere,
    // theirs.
    std::set<juce::String> roots{PathConstants::getSharedDirectory().getChildFile("preset").getFullPathName()};
    for (const auto& folder :
         {PathConstants::getSharedQuozDirectory(), PathConstants::getLimiterPresetDirectoryRealPath(),
          PathConstants::getEQPresetDirectoryRealPath(), PathConstants::getSharedCrossfeedPresetDirectory(),
          PathConstants::getSharedPostDSPEQPresetDirectory(), PathConstants::getSharedGraphsPresetDirectory(),
          PathConstants::getSharedColorPresetDirectory()})
        roots.insert(folder.getParentDirectory().getFullPathName());

    int removed = 0;
    for (const auto& root : roots)
        removed += AtomicTextFile::removeStaleTemporaries(juce::File(root), true, notAfter);
    return removed;
}

void PresetService::removeStaleTemporaryFilesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        (void) removeStaleTemporaryFiles(juce::Time::getCurrentTime()
                                         - juce::RelativeTime::minutes(staleTemporaryMinutes));
    });
}
