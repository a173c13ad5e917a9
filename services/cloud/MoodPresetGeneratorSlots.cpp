// Storing one mood slot's preset file: the local mood save, and the local stage of the cloud
// mood-slot save.

#include "services/cloud/MoodPresetGenerator.h"

#include "common/StoredFile.h"
#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "services/presets/MoodPresetXml.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetService.h"
#include "common/UuidUtils.h"

MoodPresetGenerator::StoredSlot MoodPresetGenerator::storeMoodSlot(int slot, const juce::String& name,
                                                                   const juce::String& xml, PreviousFile lookup)
{
    const auto folder = PathConstants::getSharedMobileUserDirectory();
    PathConstants::createFolder(folder);

    StoredSlot stored;
    juce::File previous;
    const auto cachedUuid =
        lookup == PreviousFile::cachedSlotThenName ? MoodSlotCache::getSlot(slot).first : juce::String();
    if (cachedUuid.isNotEmpty())
        previous = findPresetFileByUuidInDirectory(folder, cachedUuid);
    if (previous.existsAsFile())
    {
        stored.uuid = cachedUuid;
    }
    else
    {
        previous = findPresetFileByXmlNameInDirectory(folder, name);
        if (const auto root = PresetService::parsePresetFile(previous))
            stored.uuid = root->getStringAttribute("preset_uuid");
    }
    if (previous.existsAsFile())
        stored.version = getNextPresetVersion(previous);
    if (!UuidUtils::isValidUuid(stored.uuid))
        stored.uuid = UuidUtils::generateUuidV4();

    const auto target = folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, stored.uuid));
    const bool elsewhere = previous.existsAsFile() && previous != target;
    stored.xml = MoodPresetXml::rewrite(xml, stored.uuid, name, stored.version, slot);

    // The new text is on disk before the previous file goes; a target that cannot be written
    // (a folder of that name, say) leaves the preset where it was.
    stored.file = target;
    if (AtomicTextFile::write(target, stored.xml))
    {
        stored.written = true;
        if (elsewhere)
            (void) StoredFile::removeOrHold(previous, StoredFile::Kind::item);
    }
    else if (elsewhere && AtomicTextFile::write(previous, stored.xml))
    {
        stored.file = previous;
        stored.written = true;
    }

    if (stored.written)
        MoodSlotCache::setSlot(slot, stored.uuid, name);
    return stored;
}

bool MoodPresetGenerator::saveMoodSlotLocal(int slot, const juce::String& name, const juce::String& xml)
{
    return storeMoodSlot(slot, name, xml).written;
}
