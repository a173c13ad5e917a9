/*
 * Turns the JSON of the listener's own headphones into entries and keeps them on disk as one index
 * file plus one response file per uuid. The index writer and the JSON reader share the same
 * property names, so an entry written by writeIndex comes back through readIndex by way of the
 * same parser that reads a bare record. The functions hold no state between calls and take no lock
 * of their own. Index and response files are written separately, so either can exist without the
 * other.
 */
#include "services/hearing/setup/UserHeadphoneService.h"

#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/StoredFile.h"
#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"

namespace UserHeadphoneService
{
namespace detail
{
bool performGet(const juce::URL& url, juce::String& response, int& status, juce::String& error)
{
    return HearingTestRequest::get(url, HearingTestRequest::Bearer::always, response, status, error,
                                   HearingTestRequest::defaultTimeoutMs);
}

// A property missing from the object reads as a void var, which converts to 0, false or an empty
// text, so an incomplete record still gives an entry and nothing here reports it. Callers that
// need an identity must test uuid themselves, as readIndex does.
Entry entryFromJson(const juce::DynamicObject& object)
{
    Entry entry;
    entry.id = static_cast<int>(object.getProperty("id"));
    entry.uuid = object.getProperty("uuid").toString();
    entry.manufacturer = object.getProperty("manufacturer").toString();
    entry.model = object.getProperty("model").toString();
    entry.fullName = object.getProperty("fullName").toString();
    if (entry.fullName.isEmpty())
        entry.fullName = AutoEqService::DeviceIndexEntry::joinedName(entry.manufacturer, entry.model);
    // Source and autoeqId are constants of this kind of entry, not read from the JSON; that is why
    // toIndexObject can leave them out and still get them back.
    entry.source = sourceName;
    entry.autoeqId = 0;
    entry.formFactor = object.getProperty("formFactor").toString();
    entry.measuredOnBk5128 = static_cast<bool>(object.getProperty("measuredOnBk5128"));
    entry.transferApplied = static_cast<bool>(object.getProperty("transferApplied"));
    entry.transferWarning = object.getProperty("transferWarning").toString();
    const auto& volume = object.getProperty("defaultOneKhzDbVolume");
    entry.defaultOneKhzDbVolume = volume.isVoid() ? 0.0f : static_cast<float>(static_cast<double>(volume));
    return entry;
}

Entry entryWithTimesFromJson(const juce::DynamicObject& object)
{
    auto entry = entryFromJson(object);
    entry.createdAt = object.getProperty("createdAt").toString();
    entry.lastUsedAt = object.getProperty("lastUsedAt").toString();
    return entry;
}
}

juce::File Cache::dir()
{
    return PathConstants::getProductDirectory().getChildFile("cal").getChildFile("user_hp");
}

juce::File Cache::indexFile()
{
    return PathConstants::getProductDirectory().getChildFile("cal").getChildFile("user_hp_index.json");
}

juce::File Cache::responseFile(const juce::String& uuid)
{
    return dir().getChildFile(uuid + ".json");
}

// Only separators and all-dot names are refused: "a.b" passes, while "..", "a/b" and an empty text
// do not.
bool Cache::isPlainFileName(const juce::String& uuid)
{
    return uuid.isNotEmpty() && !uuid.containsAnyOf("/\\") && !uuid.containsOnly(".");
}

juce::var Cache::toIndexObject(const Entry& entry)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("id", entry.id);
    object->setProperty("uuid", entry.uuid);
    object->setProperty("manufacturer", entry.manufacturer);
    object->setProperty("model", entry.model);
    object->setProperty("fullName", entry.fullName);
    object->setProperty("formFactor", entry.formFactor);
    object->setProperty("measuredOnBk5128", entry.measuredOnBk5128);
    object->setProperty("transferApplied", entry.transferApplied);
    object->setProperty("transferWarning", entry.transferWarning);
    // Leaving the value out loses nothing for 0, since the reader turns an absent property into 0:
    // 72.5 is stored and read back, 0 is omitted and reads as 0. A negative value would also come
    // back as 0.
    if (entry.defaultOneKhzDbVolume > 0.0f)
        object->setProperty("defaultOneKhzDbVolume", static_cast<double>(entry.defaultOneKhzDbVolume));
    object->setProperty("createdAt", entry.createdAt);
    object->setProperty("lastUsedAt", entry.lastUsedAt);
    // The var takes a counted reference to the object, which frees it with the last var that holds
    // it.
    return juce::var(object);
}

// An empty list still writes a file, holding an empty array.
bool Cache::writeIndex(const juce::Array<Entry>& entries)
{
    juce::Array<juce::var> objects;
    for (const auto& entry : entries)
        objects.add(toIndexObject(entry));
    return AtomicTextFile::write(indexFile(), HearingJsonFile::toText(juce::var(objects)));
}

juce::Array<Entry> Cache::readIndex()
{
    juce::Array<Entry> entries;
    juce::var root;
    // A failed read and a root that is no array both end as an empty list, so a caller cannot tell
    // them from an index without entries.
    if (HearingJsonFile::read(indexFile(), root, StoredFile::Kind::cache).failed() || root.getArray() == nullptr)
        return entries;

    // Elements that are not objects are skipped one by one and the rest still load; entries
    // sharing a uuid are all kept.
    for (const auto& element : *root.getArray())
        if (const auto* object = element.getDynamicObject())
            if (auto entry = detail::entryWithTimesFromJson(*object); entry.uuid.isNotEmpty())
                entries.add(entry);
    return entries;
}

bool Cache::writeResponse(const juce::String& uuid, const juce::var& frequencies, const juce::var& raw)
{
    // Tested before the path is built, because responseFile joins the uuid to the folder
    // unchecked.
    if (!isPlainFileName(uuid))
        return false;
    auto* object = new juce::DynamicObject();
    object->setProperty("frequency", frequencies);
    object->setProperty("raw", raw);
    return AtomicTextFile::write(responseFile(uuid), HearingJsonFile::toText(juce::var(object)));
}

// An empty list of uuids matches no file, so every response file becomes a candidate for removal.
// The index lies outside dir() and is not touched.
void Cache::prune(const juce::StringArray& keptUuids)
{
    // What cannot be read is left in place (StoredFile): a cache is only ever done without.
    for (const auto& file : FolderWalk::entriesIn(dir(), "*.json"))
        if (!keptUuids.contains(file.getFileNameWithoutExtension(), false))
            (void) StoredFile::removeOrHold(file, StoredFile::Kind::cache);
}

void Cache::clear()
{
    for (const auto& file : FolderWalk::entriesIn(dir()))
        (void) StoredFile::removeOrHold(file, StoredFile::Kind::cache);
    (void) dir().deleteFile(); // only once nothing is left in it
    (void) StoredFile::removeOrHold(indexFile(), StoredFile::Kind::cache);
}
}
