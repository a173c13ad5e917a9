// The copy of one device's mood slot into a slot of a device: the source device's mood presets
// are read from the service, the source slot's XML becomes a new preset there, and the new preset
// is linked to the target slot. When the target is this installation, the local mood preset file
// and the mood-slot cache follow once the link succeeded.

#include "net/ClientDeviceId.h"
#include "services/cloud/CloudCall.h"
#include "services/cloud/MoodSlotLink.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "services/presets/MoodPresetXml.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetFilenameUtils.h"
#include "common/UuidUtils.h"

namespace
{
constexpr int sourcePresetsTimeoutMs = 15000;

// The new preset made from the source slot, ready to be created on the service.
struct ClonedPreset
{
    MoodSlotResult result; // the outcome so far; success stays false until the link
    bool ready = false;
    juce::String uuid;
    juce::String name;
    juce::String xml;
    bool targetIsThisInstallation = false;
};

ClonedPreset readSource(NetworkTaskDispatcher& d, const juce::String& token, ClonedPreset clone,
                        const juce::String& sourceDevice, int sourceSlot, const juce::String& targetDevice,
                        int targetSlot)
{
    // Both ids go into paths: anything but a uuid is refused before a request.
    if (!UuidUtils::isValidUuid(sourceDevice) || !UuidUtils::isValidUuid(targetDevice))
    {
        clone.result.message = "Invalid device uuid";
        return clone;
    }

    juce::String body, error;
    int status = 0;
    if (!d.performGet("api/v1/devices/by-uuid/" + sourceDevice + "/mood-presets", token, body, status, error,
                      sourcePresetsTimeoutMs))
    {
        clone.result.message = "Failed to fetch source device presets: " + error;
        return clone;
    }

    using CloudCall::member;
    juce::String sourceXml;
    const auto list = member(BoundedParse::parseJson(body), "presets"); // holds the array read below
    if (const auto* presets = list.getArray())
        for (const auto& preset : *presets)
            if (BoundedParse::intValue(member(preset, "slot_index", 0)) == sourceSlot)
            {
                sourceXml = member(preset, "subpreset_xml").toString();
                break;
            }

    if (sourceXml.isEmpty())
    {
        clone.result.message = "Source slot " + juce::String(sourceSlot) + " has no preset content";
        return clone;
    }

    const auto targetName = MoodPresetXml::slotName(targetSlot);
    clone.name = targetName.isNotEmpty() ? targetName : MoodPresetXml::nameOf(sourceXml);
    clone.uuid = UuidUtils::generateUuidV4();
    clone.xml = MoodPresetXml::rewrite(sourceXml, clone.uuid, clone.name, 1, targetSlot);
    clone.targetIsThisInstallation = targetDevice == ClientDeviceId::getOrCreate();
    clone.ready = true;
    return clone;
}

MoodSlotResult linkClone(NetworkTaskDispatcher& d, const juce::String& token, const ClonedPreset& clone,
                         const juce::String& targetDevice)
{
    auto result = clone.result;
    juce::String answer, error;
    int status = 0;
    // The clone always forces, and names the target device in "device_name".
    if (!MoodSlotLink::send(d, token, targetDevice, result.slot, clone.uuid, targetDevice, true, answer, status, error))
    {
        result.message = "Cloned preset created, but slot link failed: " + error;
        return result;
    }

    result.success = true;
    result.presetUuid = clone.uuid;
    result.presetName = clone.name;

    if (clone.targetIsThisInstallation)
    {
        const auto folder = PathConstants::getSharedMobileUserDirectory();
        const auto file =
            folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(clone.name, clone.uuid));
        if (PathConstants::createFolder(folder) && AtomicTextFile::write(file, clone.xml))
            MoodSlotCache::setSlot(result.slot, clone.uuid, clone.name);
        else
            result.message = "Mood preset cloned, but its local file could not be written";
    }
    return result;
}
} // namespace

void NetworkTaskDispatcher::cloneMoodPresetToDevice(const juce::String& sourceDeviceUuid, int sourceSlot,
                                                    const juce::String& targetDeviceUuid, int targetSlot,
                                                    std::function<void(const MoodSlotResult&)> callback)
{
    dispatchEvent(NetworkEvent::RequestStarted, "cloneMoodPresetToDevice");

    ClonedPreset start;
    start.result.slot = targetSlot;
    ClonedPreset signedOut = start;
    signedOut.result.message = "Not authenticated";

    CloudCall::start<ClonedPreset>(
        *this, std::move(signedOut),
        [start, sourceDeviceUuid, sourceSlot, targetDeviceUuid, targetSlot](NetworkTaskDispatcher& d,
                                                                            const juce::String& token) {
            return readSource(d, token, start, sourceDeviceUuid, sourceSlot, targetDeviceUuid, targetSlot);
        },
        [targetDeviceUuid, callback = std::move(callback)](NetworkTaskDispatcher* alive, ClonedPreset clone) {
            if (alive == nullptr)
                return;
            if (!clone.ready)
            {
                MoodSlotLink::deliver(alive, clone.result, {}, callback);
                return;
            }

            juce::WeakReference<NetworkTaskDispatcher> weak(alive);
            MoodSlotLink::createMoodPreset(
                *alive, clone.uuid, clone.name, clone.result.slot, clone.xml,
                [weak, clone, targetDeviceUuid, callback](const PresetCrudResult& crud) {
                    auto* dispatcher = weak.get();
                    if (dispatcher == nullptr)
                        return;
                    if (!crud.success)
                    {
                        auto failed = clone.result;
                        failed.message = "Failed to create cloned preset: " + MoodSlotLink::crudFailureText(crud);
                        MoodSlotLink::deliver(dispatcher, failed, {}, callback);
                        return;
                    }

                    // The link is sent only with a token: without one it could only be refused.
                    auto signedOutLink = clone.result;
                    signedOutLink.message = "Cloned preset created, but slot link failed: Not authenticated";
                    CloudCall::start<MoodSlotResult>(
                        *dispatcher, std::move(signedOutLink),
                        [clone, targetDeviceUuid](NetworkTaskDispatcher& d, const juce::String& token) {
                            return linkClone(d, token, clone, targetDeviceUuid);
                        },
                        [callback](NetworkTaskDispatcher* linkedBy, MoodSlotResult linked) {
                            MoodSlotLink::deliver(linkedBy, linked, "Mood preset cloned", callback);
                        });
                });
        });
}
