// The device mood-preset download: the mood presets the service holds for one device become the
// whole set of preset files of the shared mobile user folder, and slots 1 to 3 are recorded in the
// mood-slot cache under that device.

#include "net/NetworkTaskDispatcher.h"

#include "common/FolderWalk.h"
#include "common/StoredFile.h"
#include "common/BoundedParse.h"
#include "common/PathConstants.h"
#include "services/cloud/CloudCall.h"
#include "common/AtomicTextFile.h"
#include "services/presets/MoodPresetXml.h"
#include "services/presets/MoodSlotCache.h"

#include <optional>
#include <set>
#include <vector>

namespace
{
constexpr int moodPresetsTimeoutMs = 15000;

// The file of one preset inside the folder: the leaf of the suggested name when it is a usable
// name, otherwise "Mood <slot> [id=<uuid>].xml". Nothing when neither names a file directly
// inside the folder (the uuid comes from the service too).
std::optional<juce::File> presetFile(const juce::File& folder, const juce::String& suggested, int slot,
                                     const juce::String& uuid)
{
    const auto leaf = suggested.fromLastOccurrenceOf("/", false, false);
    if (auto file = PathConstants::safeChildFile(folder, leaf))
        return file;
    return PathConstants::safeChildFile(folder, "Mood " + juce::String(slot) + " [id=" + uuid + "].xml");
}

enum class Outcome
{
    notSignedIn,
    fetchFailed,
    badAnswer,
    writeFailed,
    downloaded
};

Outcome runMoodPresetDownload(NetworkTaskDispatcher& dispatcher, const juce::String& token,
                              const juce::String& deviceUuid)
{
    if (token.isEmpty())
        return Outcome::notSignedIn;

    juce::String response, error;
    int status = 0;
    if (!dispatcher.performGet("api/v1/devices/by-uuid/" + deviceUuid + "/mood-presets", token, response, status, error,
                               moodPresetsTimeoutMs))
        return Outcome::fetchFailed;

    // Only an object answers the question; anything else (an array included) leaves the folder
    // as it is.
    const auto answer = BoundedParse::parseJson(response);
    if (answer.getDynamicObject() == nullptr)
        return Outcome::badAnswer;

    const auto folder = PathConstants::getSharedMobileUserDirectory();
    (void) PathConstants::createFolder(folder);

    // Every new file is staged first; only when all of them could be written do they replace
    // their namesakes and the folder's other preset files go. A failed write leaves the folder
    // as it was. An entry whose XML does not read as a preset is skipped like one without XML.
    struct Slot
    {
        int index;
        juce::String uuid;
    };
    AtomicTextFile::Batch batch;
    std::set<juce::String> written;
    std::vector<Slot> slots;
    const auto presets = answer.getProperty("presets", {});
    if (const auto* array = presets.getArray())
    {
        for (const auto& preset : *array)
        {
            if (preset.getDynamicObject() == nullptr)
                continue;

            const auto slot = BoundedParse::intValue(preset.getProperty("slot_index", 0));
            const auto uuid = CloudCall::text(preset, "uuid");
            const auto xml = CloudCall::text(preset, "subpreset_xml");
            const auto suggested = CloudCall::text(preset, "suggested_filename");

            if (uuid.isEmpty() || xml.isEmpty() || BoundedParse::parseXml(xml) == nullptr)
                continue;

            const auto file = presetFile(folder, suggested, slot, uuid);
            if (!file)
                continue;

            if (!batch.add(*file, xml))
                return Outcome::writeFailed;
            written.insert(file->getFileName());
            slots.push_back({slot, uuid});
        }
    }
    if (!batch.commit())
        return Outcome::writeFailed;

    for (const auto& [slot, uuid] : slots)
        if (slot >= 1 && slot <= 3 && deviceUuid.isNotEmpty())
            MoodSlotCache::setDeviceSlot(deviceUuid, slot, uuid, MoodPresetXml::slotName(slot));

    for (const auto& old : FolderWalk::filesIn(folder, "*.xml"))
        if (written.count(old.getFileName()) == 0)
            (void) StoredFile::removeOrHold(old, StoredFile::Kind::item);

    return Outcome::downloaded;
}
}

void NetworkTaskDispatcher::fetchDeviceMoodPresets(const juce::String& deviceUuid, std::function<void(bool)> onDone)
{
    dispatchEvent(NetworkEvent::RequestStarted, "fetchDeviceMoodPresets");

    juce::WeakReference<NetworkTaskDispatcher> weak(this);
    queueTask([this, weak, deviceUuid, onDone = std::move(onDone)] {
        const auto outcome = runMoodPresetDownload(*this, TempSession::getToken(), deviceUuid);

        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
            return;

        juce::MessageManager::callAsync([weak, onDone, outcome] {
            auto* dispatcher = weak.get();
            if (dispatcher == nullptr)
                return;

            switch (outcome)
            {
                case Outcome::notSignedIn:
                    dispatcher->dispatchEvent(NetworkEvent::RequestFailed, "Not authenticated");
                    break;
                case Outcome::fetchFailed:
                    dispatcher->dispatchEvent(NetworkEvent::RequestFailed, "Failed to fetch device mood presets");
                    break;
                case Outcome::badAnswer: break;
                case Outcome::writeFailed:
                    dispatcher->dispatchEvent(NetworkEvent::RequestFailed, "Failed to write device mood presets");
                    break;
                case Outcome::downloaded:
                    dispatcher->dispatchEvent(NetworkEvent::RequestSucceeded, "Device mood presets downloaded");
                    break;
            }

            if (onDone)
                onDone(outcome == Outcome::downloaded);
        });
    });
}
