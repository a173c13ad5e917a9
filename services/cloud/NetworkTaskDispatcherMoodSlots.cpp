// The mood slots of a device on the web service: the list of this installation's slots (recorded
// in the mood-slot cache as well), and the save of one mood preset for a slot, which writes the
// local mood preset file, creates or updates the preset on the service and links it to the slot.

#include "net/ClientDeviceId.h"
#include "services/cloud/CloudCall.h"
#include "services/cloud/MoodSlotLink.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/StoredFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "common/UuidUtils.h"

namespace
{
constexpr int moodSlotListTimeoutMs = 15000;

// ---- the slot list ---------------------------------------------------------------------------

struct SlotList
{
    bool ok = false;
    juce::Array<MoodSlotInfo> slots;
    CloudCall::OutcomeEvent event;
};

bool isMoodSlot(int slot)
{
    return slot >= 1 && slot <= 3;
}

SlotList slotsFrom(const juce::var& answer)
{
    using CloudCall::member;
    SlotList list{true, {}, CloudCall::OutcomeEvent::succeeded("Mood slots fetched")};
    const auto* items = answer.getArray();
    if (items == nullptr)
        return list;

    for (const auto& item : *items)
    {
        MoodSlotInfo info;
        info.slotIndex = BoundedParse::intValue(member(item, "slot_index", 0));
        info.presetUuid = member(item, "mobile_state_preset_uuid").toString();
        if (isMoodSlot(info.slotIndex))
            list.slots.add(info);
    }

    // In the service's order, so that a later entry for a slot wins in the cache.
    for (const auto& item : *items)
    {
        const auto slot = BoundedParse::intValue(member(item, "slot_index", 0));
        const auto uuid = member(item, "mobile_state_preset_uuid").toString();
        if (isMoodSlot(slot) && uuid.isNotEmpty())
            MoodSlotCache::setSlot(slot, uuid, member(item, "preset_name").toString());
    }
    return list;
}

// Gives the file the name the service suggests for it, inside its folder. A file of that name
// holding the same preset makes this one redundant; one holding another preset stays, and so
// does a folder of that name.
void followSuggestedName(const juce::File& file, const juce::String& suggestion, const juce::String& uuid)
{
    const auto leaf = PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(suggestion);
    if (leaf.isEmpty())
        return;

    const auto renamed = PathConstants::safeChildFile(file.getParentDirectory(), leaf);
    if (!renamed || *renamed == file || renamed->isDirectory())
        return;

    if (!renamed->existsAsFile())
    {
        (void) StoredFile::moveOrHold(file, *renamed, StoredFile::Kind::item);
        return;
    }

    if (const auto root = PresetService::parsePresetFile(*renamed);
        root != nullptr && root->getStringAttribute("preset_uuid") == uuid)
        (void) StoredFile::removeOrHold(file, StoredFile::Kind::item);
}

// ---- the link stage of a save ------------------------------------------------------------------

MoodSlotResult linkSaved(NetworkTaskDispatcher& d, const juce::String& token, MoodSlotResult result,
                         const juce::String& deviceUuid, bool force, bool localWritten)
{
    juce::String answer, error;
    int status = 0;
    if (MoodSlotLink::send(d, token, deviceUuid, result.slot, result.presetUuid, juce::SystemStats::getComputerName(),
                           force, answer, status, error))
    {
        result.success = true;
        if (!localWritten)
            result.message = "Mood preset saved on the server, but its local file could not be written";
        return result;
    }

    if (status == 409)
    {
        result.conflict = true;
        result.message = "Mood slot conflict: backend has existing presets for this device. "
                         "Downloading backend truth to reconcile.";
        using CloudCall::member;
        const auto reported = member(member(BoundedParse::parseJson(answer), "detail"), "all_device_slots");
        if (const auto* slots = reported.getArray())
            for (const auto& item : *slots)
            {
                MoodSlotInfo info;
                info.slotIndex = BoundedParse::intValue(member(item, "slot_index", 0));
                info.presetUuid = member(item, "existing_preset_uuid").toString();
                result.deviceSlots.add(info);
            }
        return result;
    }

    // Stored on the service but not linked: the slot does not hold it, so the save is not done.
    result.message = "Created on server, slot link failed: " + error;
    return result;
}
} // namespace

void NetworkTaskDispatcher::fetchMoodSlots(std::function<void(bool, juce::Array<MoodSlotInfo>)> callback)
{
    dispatchEvent(NetworkEvent::RequestStarted, "fetchMoodSlots");

    CloudCall::start<SlotList>(
        *this, SlotList{false, {}, CloudCall::OutcomeEvent::failed("Not authenticated")},
        [](NetworkTaskDispatcher& d, const juce::String& token) {
            const auto path = "api/v1/devices/by-uuid/" + ClientDeviceId::getOrCreate() + "/mood-slots";
            juce::String body, error;
            int status = 0;
            if (!d.performGet(path, token, body, status, error, moodSlotListTimeoutMs))
            {
                // A device the service does not know simply has no slots.
                if (status == 404)
                    return SlotList{true, {}, CloudCall::OutcomeEvent::succeeded("No device registered")};
                return SlotList{false, {}, CloudCall::OutcomeEvent::failed(error)};
            }

            // Not JSON at all is a broken answer: reading it as "no slots" would let the mood
            // generator replace the service's moods.
            juce::var answer;
            if (!CloudCall::parseJsonAnswer(body, answer))
                return SlotList{false, {}, CloudCall::OutcomeEvent::failed("Invalid JSON response")};
            return slotsFrom(answer);
        },
        [callback = std::move(callback)](NetworkTaskDispatcher* alive, SlotList list) {
            if (alive == nullptr)
                return;
            list.event.raiseOn(*alive);
            if (callback)
                callback(list.ok, std::move(list.slots));
        });
}

void NetworkTaskDispatcher::saveMoodSlotPreset(int slot, const juce::String& presetName, const juce::String& presetXml,
                                               std::function<void(const MoodSlotResult&)> callback, bool force,
                                               const juce::String& deviceUuid)
{
    MoodSlotResult result;
    result.slot = slot;
    result.presetName = presetName;
    juce::WeakReference<NetworkTaskDispatcher> weak(this);

    // The device id goes into the link's path: anything but a uuid is refused before any write.
    if (deviceUuid.isNotEmpty() && !UuidUtils::isValidUuid(deviceUuid))
    {
        result.message = "Invalid device uuid";
        CloudCall::postGuarded(
            weak,
            [callback = std::move(callback)](NetworkTaskDispatcher* alive, MoodSlotResult r) {
                MoodSlotLink::deliver(alive, r, {}, callback);
            },
            std::move(result));
        return;
    }

    // The local stage: the mood preset file and the cache entry, as the local mood save writes
    // them; the preset is found by its name.
    const auto local =
        MoodPresetGenerator::storeMoodSlot(slot, presetName, presetXml, MoodPresetGenerator::PreviousFile::byName);
    result.presetUuid = local.uuid;

    auto continuation = [weak, result, file = local.file, written = local.written, callback = std::move(callback),
                         force, deviceUuid](const PresetCrudResult& crud) mutable {
        auto* dispatcher = weak.get();
        if (dispatcher == nullptr)
            return;

        if (!crud.success)
        {
            result.message = "Backend CRUD failed: " + MoodSlotLink::crudFailureText(crud);
            if (callback)
                callback(result);
            return;
        }

        if (crud.suggested_filename.isNotEmpty() && file.existsAsFile())
            followSuggestedName(file, crud.suggested_filename, result.presetUuid);

        const auto device = deviceUuid.isNotEmpty() ? deviceUuid : ClientDeviceId::getOrCreate();
        MoodSlotResult signedOut = result;
        signedOut.message = "Not authenticated for slot link";

        CloudCall::start<MoodSlotResult>(
            *dispatcher, std::move(signedOut),
            [result, device, force, written](NetworkTaskDispatcher& d, const juce::String& token) {
                return linkSaved(d, token, result, device, force, written);
            },
            [device, callback = std::move(callback)](NetworkTaskDispatcher* alive, MoodSlotResult linked) {
                if (alive == nullptr)
                    return;
                if (!linked.conflict)
                {
                    MoodSlotLink::deliver(alive, linked, "Mood preset saved", callback);
                    return;
                }
                // The service's slots win: its mood presets for the device are downloaded, and the
                // caller hears of the conflict while that download runs.
                alive->dispatchEvent(NetworkEvent::RequestFailed, linked.message);
                alive->fetchDeviceMoodPresets(device, {});
                if (callback)
                    callback(linked);
            });
    };

    if (local.version < 2)
        MoodSlotLink::createMoodPreset(*this, local.uuid, presetName, slot, local.xml, std::move(continuation));
    else
        MoodSlotLink::updateMoodPreset(*this, local.uuid, presetName, slot, local.xml, std::move(continuation));
}
