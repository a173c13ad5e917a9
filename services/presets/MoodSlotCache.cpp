#include "services/presets/MoodSlotCache.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "net/ClientDeviceId.h"

namespace
{
bool isValidSlot(int slot)
{
    return slot >= 1 && slot <= 3;
}

// The root object of the cache file. A missing file gives a new object; so does a file that does
// not hold a JSON object, which is first copied aside (".bak", each time under a name of its own)
// so that rewriting the cache never destroys what the user had in it.
juce::var readRoot(const juce::File& file)
{
    // A file that cannot be read at all is held: it stays, and the cache goes beside it.
    juce::String text;
    const auto outcome = StoredFile::readText(file, BoundedParse::maxTextBytes, text);
    if (outcome == StoredFile::Outcome::missing)
        return juce::var(new juce::DynamicObject());
    if (auto parsed = BoundedParse::parseJson(text);
        outcome == StoredFile::Outcome::read && parsed.getDynamicObject() != nullptr)
        return parsed;

    if (outcome != StoredFile::Outcome::read || text.trim().isNotEmpty())
        AtomicTextFile::keepCopy(file, ".bak");
    return juce::var(new juce::DynamicObject());
}

// The member of parent named key when it is an object; a new object stored there otherwise.
juce::DynamicObject& childObject(juce::DynamicObject& parent, const juce::Identifier& key)
{
    auto value = parent.getProperty(key);
    if (auto* obj = value.getDynamicObject())
        return *obj;
    auto* fresh = new juce::DynamicObject();
    parent.setProperty(key, juce::var(fresh));
    return *fresh;
}
}

juce::File MoodSlotCache::getCacheFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("mood_slot_cache.json");
}

juce::CriticalSection& MoodSlotCache::getCacheLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::String MoodSlotCache::getDeviceUuid()
{
    return ClientDeviceId::getOrCreate();
}

std::pair<juce::String, juce::String> MoodSlotCache::getSlot(int slot)
{
    const juce::ScopedLock sl(getCacheLock());
    if (!isValidSlot(slot))
        return {};

    const auto root = StoredFile::readJson(getCacheFile());
    const auto device = root.getProperty(juce::Identifier(getDeviceUuid()), {});
    const auto slots = device.getProperty("slots", {});
    const auto entry = slots.getProperty(juce::Identifier(juce::String(slot)), {});
    if (entry.getDynamicObject() == nullptr)
        return {};
    // A value of another type (a number, an array, an object) reads as missing, never as the
    // texts juce::var makes of it ("[Array]", "Object 0x...").
    const auto text = [&entry](const char* key) {
        const auto& value = entry.getProperty(key, {});
        return value.isString() ? value.toString() : juce::String();
    };
    return {text("preset_uuid"), text("preset_name")};
}

void MoodSlotCache::setSlot(int slot, const juce::String& presetUuid, const juce::String& presetName)
{
    const juce::ScopedLock sl(getCacheLock());
    if (!isValidSlot(slot))
        return;
    writeSlot(getDeviceUuid(), slot, presetUuid, presetName, true);
}

bool MoodSlotCache::setDeviceSlot(const juce::String& deviceUuid, int slot, const juce::String& presetUuid,
                                  const juce::String& presetName)
{
    const juce::ScopedLock sl(getCacheLock());
    if (!isValidSlot(slot) || deviceUuid.isEmpty())
        return false;
    return writeSlot(deviceUuid, slot, presetUuid, presetName, false);
}

bool MoodSlotCache::writeSlot(const juce::String& deviceUuid, int slot, const juce::String& presetUuid,
                              const juce::String& presetName, bool withDeviceName)
{
    // Callers hold getCacheLock().
    const auto file = getCacheFile();
    auto root = readRoot(file);
    auto& device = childObject(*root.getDynamicObject(), juce::Identifier(deviceUuid));

    if (withDeviceName)
        device.setProperty("device_name", juce::SystemStats::getComputerName());
    device.setProperty("updated_at", juce::Time::getCurrentTime().toISO8601(true));

    auto& slots = childObject(device, "slots");
    auto* entry = new juce::DynamicObject();
    entry->setProperty("preset_uuid", presetUuid);
    entry->setProperty("preset_name", presetName);
    slots.setProperty(juce::Identifier(juce::String(slot)), juce::var(entry));

    // Other threads may be creating folders of the same chain (the product's "data" folder, say):
    // createFolder does not give up when it loses such a race.
    if (!PathConstants::createFolder(file.getParentDirectory()))
        return false;
    // JUCE's multi-line form ends its lines with CR LF.
    return AtomicTextFile::write(file, juce::JSON::toString(root));
}
