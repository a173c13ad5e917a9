/*
 * Creates, checks and upgrades the JSON file that assigns factory presets to numbered slots.
 * ensureExistsWithDefaults reads it once and then either leaves it alone, replaces it with freshly
 * built defaults, or raises its version and keeps the rest. The defaults are not a fixed text:
 * each slot is looked up in the factory folder at the moment of building. Nothing here takes a
 * lock, so the step from reading to writing relies on all calls coming from one thread.
 */
#include "services/presets/PresetAssignmentFile.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/DefaultPresetSlots.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"
#include "services/presets/PresetDirectoryManager.h"

namespace PresetAssignmentFile
{
namespace
{
struct SimpleSlot
{
    const char* label;
    // A slot number counted from 1, like the "slot" member in the file, not an array index: 2
    // means slots[1].
    int sourceSlot;
};
// The system's own file is about two kilobytes; anything far larger is not one.
constexpr juce::int64 maxFileBytes = 1024 * 1024;

constexpr SimpleSlot defaultSimpleSlots[] = {{"Calm", 2}, {"Natural", 6}, {"Intense", 12}};

// A missing member reads as 0, a number is truncated, a numeric text gives its number.
int readVersion(const juce::var& value)
{
    // A text without a leading number gives 0, as "abc" does; "3" gives 3.
    if (value.isString())
        return value.toString().getIntValue();
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (int) value;
    // Zero is below currentConfigVersion, so a file with no usable version is handled as an old
    // one.
    return 0;
}
} // namespace

juce::File findFactorySlotPreset(const juce::File& folder, std::size_t index)
{
    using namespace PathConstants::DefaultPresetSlots;
    // The index is checked before it reaches the name tables below, which have no bounds check of
    // their own.
    if (index >= NUM_SLOTS || !folder.isDirectory())
        return {};

    const auto exact = folder.getChildFile(SLOT_FILENAMES[index]);
    if (exact.existsAsFile())
        return exact;

    // The token keeps slot 12 ("Big_Bottoms_4X") from standing in for slot 4 ("Big_Bottoms").
    const auto prefix = juce::String(SLOT_BASE_NAMES[index]) + " [id=";
    for (const auto& found : FolderWalk::filesIn(folder, "*.xml"))
        if (found.getFileName().startsWith(prefix))
            return found;
    return {};
}

juce::File getFile()
{
    PathConstants::ensureAppDataDirectoryExists();
    return PathConstants::getProductDirectory().getChildFile("data").getChildFile("preset_assignment.json");
}

juce::var buildFactoryDefaults(const juce::File& folder)
{
    juce::Array<juce::var> slots;
    for (std::size_t i = 0; i < PathConstants::DefaultPresetSlots::NUM_SLOTS; ++i)
    {
        // The raw pointer gets its owner when it is wrapped in a juce::var, which counts
        // references to the object.
        auto* slot = new juce::DynamicObject();
        slot->setProperty("slot", (int) i + 1);
        const auto file = findFactorySlotPreset(folder, i);
        // A slot without a file keeps its entry with a null preset, so the array has NUM_SLOTS
        // entries in slot order even for an empty or missing folder.
        slot->setProperty("preset", file.existsAsFile() ? juce::var(file.getFileNameWithoutExtension()) : juce::var());
        slots.add(juce::var(slot));
    }

    juce::Array<juce::var> simple;
    for (const auto& choice : defaultSimpleSlots)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("label", juce::String(choice.label));
        entry->setProperty("source_slot", choice.sourceSlot);
        simple.add(juce::var(entry));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty("config_version", currentConfigVersion);
    // While this stays false, a later format version replaces the whole file instead of keeping
    // its slots.
    root->setProperty("user_modified", false);
    root->setProperty("slots", slots);
    root->setProperty("simple_slots", simple);
    return juce::var(root);
}

bool writeFactoryDefaults(const juce::File& file)
{
    return writeFactoryDefaults(file, PresetDirectoryManager::getFullStateDirectory(true));
}

bool writeFactoryDefaults(const juce::File& file, const juce::File& factoryFullStateFolder)
{
    return AtomicTextFile::write(file, juce::JSON::toString(buildFactoryDefaults(factoryFullStateFolder), false));
}

void ensureExistsWithDefaults()
{
    ensureExistsWithDefaults(getFile(), PresetDirectoryManager::getFullStateDirectory(true));
}

void ensureExistsWithDefaults(const juce::File& file, const juce::File& factoryFullStateFolder)
{
    // A file that cannot be read at all (no permission, a folder, too large) is held: it stays, and
    // the assignments go beside it.
    juce::MemoryBlock bytes;
    const auto outcome = StoredFile::readData(file, maxFileBytes, bytes);
    if (outcome == StoredFile::Outcome::missing)
    {
        writeFactoryDefaults(file, factoryFullStateFolder);
        return;
    }

    juce::var parsed;
    // The NUL check runs before parsing because a juce::String ends at its first NUL: a damaged
    // file could otherwise pass on its front part alone.
    const bool read =
        outcome == StoredFile::Outcome::read && RegularFile::holdsNoNul(bytes.getData(), bytes.getSize())
        && BoundedParse::parseJson(juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize()), parsed)
               .wasOk();
    auto* object = read ? parsed.getDynamicObject() : nullptr;
    // Valid JSON that is not an object, such as "[]", ends up here as well. An empty file that was
    // read normally has nothing to keep, so no copy is made of it.
    if (object == nullptr)
    {
        // Keep what could not be read (the user's slots may be in there) before replacing it.
        if (bytes.getSize() > 0)
            AtomicTextFile::keepCopy(file, bytes, ".unreadable");
        else if (outcome == StoredFile::Outcome::damaged)
            AtomicTextFile::keepCopy(file, ".unreadable");
        writeFactoryDefaults(file, factoryFullStateFolder);
        return;
    }

    // A higher version passes too: a file of version 4 is left untouched by this code at version
    // 3.
    if (readVersion(object->getProperty("config_version")) >= currentConfigVersion)
        return;

    // A missing "user_modified" reads as false, so such an old file is replaced.
    if (!(bool) object->getProperty("user_modified"))
    {
        writeFactoryDefaults(file, factoryFullStateFolder);
        return;
    }

    // object points into parsed, so this change is part of the text written next. "user_modified"
    // stays true, which protects the slots at the next version step as well.
    object->setProperty("config_version", currentConfigVersion);
    AtomicTextFile::write(file, juce::JSON::toString(parsed, false));
}
} // namespace PresetAssignmentFile
