/*
 * Pairs preset file names with their factory folders, fetches the bytes embedded under each name
 * and places them on disk where that name is still free. Both public installers build the list
 * afresh and hand it, whole or filtered, to install. There every entry ends in exactly one of the
 * Outcome's three lists, so one failure doesn't stop the entries after it.
 */
#include "services/presets/FactoryPresets.h"

#include "BinaryData.h"
#include "common/AtomicTextFile.h"
#include "common/DefaultPresetSlots.h"
#include "common/PathConstants.h"
#include "services/presets/PresetDirectoryManager.h"

#include <algorithm>

namespace
{
const char* const startPresetName = "0_START.xml";

// Each name serves twice, as the file name on disk and as the key embeddedFile looks up, so it
// must equal the embedded file's original name to the letter; a name that matches nothing ends in
// Outcome::failed.
const char* const crossfeedPresetNames[] = {
    "Natural-Classic [id=d0dae7b5-7dfa-48c4-ad43-e12da966b4b3].xml",
    "Natural [id=eca71e40-8b9c-41b8-9ad2-be0ba9a66537].xml",
    "Lumbrel-Classic [id=9e41ea59-f650-4a40-8a21-48605e886d53].xml",
    "Lumbrel [id=c38a886f-1a48-41e5-a123-7213ac2ff0cd].xml",
    "Default-Classic [id=2bc3c011-926c-47c2-b025-3ef92ec4319b].xml",
    "Default-Old [id=40928e30-8248-4620-9475-766d1850f2d8].xml",
};

enum class Placed
{
    written,
    kept,
    failed
};

// Writes the bytes beside the target, flushed to the disk, and links them in under the target's
// name (AtomicTextFile::createNew); the link fails when a file of that name exists, so an
// existing file is never replaced.
Placed placeWithoutReplacing(const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target.existsAsFile())
        return Placed::kept;
    if (target.exists())
        return Placed::failed; // a folder (or another kind of entry) stands where the file belongs
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory())
        return Placed::failed;
    if (AtomicTextFile::createNew(target, bytes.getData(), bytes.getSize()))
        return Placed::written;
    // A failed createNew doesn't say why here, so a second look tells a name taken since the first
    // check from a folder or disk error.
    if (target.existsAsFile())
        return Placed::kept; // it appeared meanwhile: left as it is
    return Placed::failed;
}
} // namespace

namespace FactoryPresets
{
std::vector<Entry> entries()
{
    std::vector<Entry> list;
    list.push_back({startPresetName, PathConstants::getSharedQuozFullFactoryDirectory()});
    const auto fullState = PresetDirectoryManager::getFullStateDirectory(true);
    for (const auto* name : PathConstants::DefaultPresetSlots::SLOT_FILENAMES)
        list.push_back({name, fullState});
    const auto crossfeed = PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("FACTORY/CROSSFEED");
    for (const auto* name : crossfeedPresetNames)
        list.push_back({name, crossfeed});
    return list;
}

juce::MemoryBlock embeddedFile(const juce::String& fileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // The resource list holds C++ identifiers, which can't contain the spaces, brackets and
        // dots of these names, so the comparison goes through the original file name.
        if (fileName != BinaryData::getNamedResourceOriginalFilename(BinaryData::namedResourceList[i]))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        return data != nullptr && size > 0 ? juce::MemoryBlock(data, (size_t) size) : juce::MemoryBlock();
    }
    return {};
}

namespace
{
Outcome install(const std::vector<Entry>& chosen)
{
    Outcome outcome;
    for (const auto& entry : chosen)
    {
        const auto target = entry.folder.getChildFile(entry.fileName);
        const auto bytes = embeddedFile(entry.fileName);
        // Nothing is written for an empty block: an empty file would occupy the name, and each
        // later install would count it as kept.
        if (bytes.isEmpty())
        {
            outcome.failed.add(target.getFullPathName());
            continue;
        }
        switch (placeWithoutReplacing(target, bytes))
        {
            case Placed::written: outcome.written.add(target.getFullPathName()); break;
            case Placed::kept: outcome.kept.add(target.getFullPathName()); break;
            case Placed::failed: outcome.failed.add(target.getFullPathName()); break;
        }
    }
    return outcome;
}
} // namespace

Outcome installMissing()
{
    PathConstants::ensureSharedQuozDirectoryExists();
    return install(entries());
}

Outcome installMissingIn(const juce::File& folder)
{
    auto chosen = entries();
    // A folder that no entry belongs to leaves the list empty, and the Outcome then has three
    // empty lists and ok() true.
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(), [&](const Entry& e) { return e.folder != folder; }),
                 chosen.end());
    return install(chosen);
}
} // namespace FactoryPresets
