#include "services/presets/PresetDeletions.h"

#include "common/StoredFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/AtomicTextFile.h"
#include "services/presets/PresetService.h"

namespace
{
constexpr const char* fileName = "preset_deletions.json";
constexpr const char* uuidsKey = "deleted_uuids";
constexpr const char* timesKey = "deleted_at";

// The file's content when it is a JSON object (not an array), else a void var.
juce::var readObject(const juce::File& file)
{
    // A file that cannot be read at all is held, and its reads and writes go beside it.
    auto parsed = StoredFile::readJson(file);
    if (parsed.getDynamicObject() == nullptr || parsed.isArray())
        return {};
    return parsed;
}

bool writeObject(const juce::File& file, const juce::var& object)
{
    // JSON::toString lays the object out over several lines with CR LF line ends.
    return AtomicTextFile::write(file, juce::JSON::toString(object, false));
}
}

juce::File PresetDeletionManifest::getFile()
{
    return PathConstants::getSharedDirectory().getChildFile(fileName);
}

juce::CriticalSection& PresetDeletionManifest::getLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::String PresetDeletionManifest::extractUuidFromPreset(const juce::File& presetFile)
{
    if (!presetFile.existsAsFile())
        return {};
    const auto xml = PresetService::parsePresetFile(presetFile);
    if (xml == nullptr)
        return {};
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        if (xml->getAttributeName(i) == "preset_uuid")
            return xml->getAttributeValue(i);
    return {};
}

bool PresetDeletionManifest::logDeletion(const juce::String& uuid)
{
    if (uuid.isEmpty())
        return true;

    const juce::ScopedLock sl(getLock());
    const auto file = getFile();
    if (file.isDirectory())
        return false;

    auto root = readObject(file);
    if (root.getDynamicObject() == nullptr)
    {
        // Keep whatever unreadable content there was instead of losing it with the rewrite; every
        // copy under a name of its own.
        if (file.existsAsFile() && file.getSize() > 0)
            AtomicTextFile::keepCopy(file, ".unreadable");
        root = juce::var(new juce::DynamicObject());
    }
    auto* object = root.getDynamicObject();

    auto uuids = object->getProperty(uuidsKey);
    if (!uuids.isArray())
        uuids = juce::var(juce::Array<juce::var>());
    for (const auto& element : *uuids.getArray())
        if (BoundedParse::scalarText(element) == uuid)
            return true;
    uuids.getArray()->add(uuid);
    object->setProperty(uuidsKey, uuids);

    auto times = object->getProperty(timesKey);
    if (times.getDynamicObject() == nullptr || times.isArray())
        times = juce::var(new juce::DynamicObject());
    times.getDynamicObject()->setProperty(uuid, juce::Time::getCurrentTime().toISO8601(true));
    object->setProperty(timesKey, times);

    (void) PathConstants::createFolder(file.getParentDirectory());
    return writeObject(file, root);
}

std::set<juce::String> PresetDeletionManifest::readDeletedUuids()
{
    std::set<juce::String> result;
    const juce::ScopedLock sl(getLock());
    const auto root = readObject(getFile());
    const auto uuids = root.getProperty(uuidsKey, {});
    // An array or object in the list would read as "[Array]" or an address and be sent to the
    // service as a deletion: only plain values count.
    if (const auto* array = uuids.getArray())
        for (const auto& element : *array)
            if (const auto text = BoundedParse::scalarText(element); text.isNotEmpty())
                result.insert(text);
    return result;
}

bool PresetDeletionManifest::removeUuids(const juce::StringArray& uuidsToRemove)
{
    const juce::ScopedLock sl(getLock());
    const auto file = getFile();
    auto root = readObject(file);
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return false;

    auto uuids = object->getProperty(uuidsKey);
    auto times = object->getProperty(timesKey);
    for (const auto& uuid : uuidsToRemove)
    {
        if (auto* array = uuids.getArray())
        {
            for (int i = array->size(); --i >= 0;)
            {
                if (array->getReference(i).toString() == uuid)
                {
                    array->remove(i);
                    break;
                }
            }
        }
        if (auto* at = times.getDynamicObject(); at != nullptr && !times.isArray())
            at->removeProperty(uuid);
    }
    if (uuids.isArray())
        object->setProperty(uuidsKey, uuids);
    if (times.getDynamicObject() != nullptr && !times.isArray())
        object->setProperty(timesKey, times);

    return writeObject(file, root);
}
