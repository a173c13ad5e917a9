// Reading, writing and tidying preset files: the one way every part of the program reads a
// preset file's text, parses it and writes a preset document.

#include "services/presets/PresetService.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"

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

std::vector<juce::File> PresetService::presetTreeRoots()
{
    std::set<juce::String> roots{PathConstants::getSharedDirectory().getChildFile("preset").getFullPathName()};
    for (const auto& folder :
         {PathConstants::getSharedQuozDirectory(), PathConstants::getLimiterPresetDirectoryRealPath(),
          PathConstants::getEQPresetDirectoryRealPath(), PathConstants::getSharedCrossfeedPresetDirectory(),
          PathConstants::getSharedPostDSPEQPresetDirectory(), PathConstants::getSharedGraphsPresetDirectory(),
          PathConstants::getSharedColorPresetDirectory()})
        roots.insert(folder.getParentDirectory().getFullPathName());
    std::vector<juce::File> folders;
    for (const auto& root : roots)
        folders.emplace_back(root);
    return folders;
}

int PresetService::removeStaleTemporaryFiles()
{
    // Each tree within an allowance of its own, so that a cut walk names the tree that holds too
    // much; on a worker that is asked to stop (a plug-in removed, the program quitting), it stops.
    int removed = 0;
    for (const auto& root : presetTreeRoots())
    {
        FolderWalk::Budget budget(AtomicTextFile::sweepEntries, AtomicTextFile::sweepTimeMs, AtomicTextFile::sweepDepth,
                                  [] { return WorkerStop::requested(); });
        removed += AtomicTextFile::removeStaleTemporaries(root, budget);
        if (budget.refusal() == FolderWalk::Refusal::stop || budget.refusal() == FolderWalk::Refusal::quit)
            break;
    }
    return removed;
}

void PresetService::removeStaleTemporaryFilesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { (void) removeStaleTemporaryFiles(); });
}
