// The device registry: this installation registers itself under its client device id, and the
// account's devices are listed (with their mood slots), renamed and deleted.

#include "net/ClientDeviceId.h"
#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"
#include "common/UuidUtils.h"

namespace
{
constexpr int deviceWriteTimeoutMs = 30000;
constexpr int deviceListTimeoutMs = 15000;
constexpr const char* devicesPath = "api/v1/devices/";

juce::String devicePath(const juce::String& uuid)
{
    return juce::String(devicesPath) + "by-uuid/" + uuid;
}

// The members that a register or rename answer describes; the times and slots stay empty.
DeviceInfo deviceFromWriteAnswer(const juce::var& answer)
{
    using CloudCall::member;
    DeviceInfo device;
    device.uuid = member(answer, "uuid").toString();
    device.name = member(answer, "name").toString();
    device.product = member(answer, "product", device.product).toString();
    device.version = static_cast<int>(member(answer, "version", device.version));
    device.active = static_cast<bool>(member(answer, "is_active", device.active));
    return device;
}

DeviceInfo deviceFromListItem(const juce::var& item)
{
    using CloudCall::member;
    DeviceInfo device = deviceFromWriteAnswer(item);
    device.name = member(item, "name", "Unknown").toString();
    device.clientUpdatedAt = member(item, "client_updated_at").toString();
    device.createdAt = member(item, "created_at").toString();
    device.updatedAt = member(item, "updated_at").toString();

    const auto moodSlots = member(item, "mood_slots");
    if (const auto* slots = moodSlots.getArray())
        for (const auto& slot : *slots)
        {
            if (!slot.isObject())
                continue;
            MoodSlotInfo info;
            info.slotIndex = BoundedParse::intValue(member(slot, "slot_index", 0));
            info.presetUuid = member(slot, "mobile_state_preset_uuid").toString();
            if (info.slotIndex >= 1 && info.slotIndex <= 3)
                device.moodSlots.add(info);
        }
    return device;
}

// A device outcome with the event its delivery raises; deliveries that raise one are dropped whole
// once the dispatcher is gone, the others call back in any case.
template <typename Value>
struct Reported
{
    Value value;
    CloudCall::OutcomeEvent event;
};

template <typename Value, typename Call>
void deliver(NetworkTaskDispatcher* alive, Reported<Value>& outcome, Call call)
{
    if (outcome.event.raise)
    {
        if (alive == nullptr)
            return;
        outcome.event.raiseOn(*alive);
    }
    call(outcome.value);
}

Reported<DeviceResult> deviceRefused(const juce::String& message)
{
    DeviceResult result;
    result.message = message;
    return {result, CloudCall::OutcomeEvent::failed(message)};
}
// PUTs a device's entry. A failure raises event 2; a success status raises onSuccess, and counts
// as success only with a JSON object, which describes the device.
Reported<DeviceResult> putDevice(NetworkTaskDispatcher& d, const juce::String& token, const juce::String& deviceUuid,
                                 const juce::var& entry, CloudCall::OutcomeEvent onSuccess)
{
    juce::String body, error;
    int status = 0;
    if (!d.performPut(devicePath(deviceUuid), token, juce::JSON::toString(entry), body, status, error,
                      deviceWriteTimeoutMs))
        return deviceRefused(error);

    DeviceResult result;
    const auto answer = BoundedParse::parseJson(body);
    if (answer.isObject())
    {
        result.success = true;
        result.device = deviceFromWriteAnswer(answer);
    }
    return {result, std::move(onSuccess)};
}

// Runs a register or rename: signed out, the callback gets signedOutText and no event is raised.
template <typename Work>
void startDeviceWrite(NetworkTaskDispatcher& dispatcher, const char* signedOutText, Work work,
                      std::function<void(const DeviceResult&)> callback)
{
    DeviceResult signedOut;
    signedOut.message = signedOutText;
    CloudCall::start<Reported<DeviceResult>>(
        dispatcher, Reported<DeviceResult>{signedOut, {}}, std::move(work),
        [callback = std::move(callback)](NetworkTaskDispatcher* alive, Reported<DeviceResult> outcome) {
            deliver(alive, outcome, [&](const DeviceResult& r) {
                if (callback)
                    callback(r);
            });
        });
}
} // namespace

void NetworkTaskDispatcher::registerDevice(std::function<void(const DeviceResult&)> callback)
{
    startDeviceWrite(
        *this, "Not authenticated",
        [](NetworkTaskDispatcher& d, const juce::String& token) {
            auto* object = new juce::DynamicObject();
            object->setProperty("name", juce::SystemStats::getComputerName());
            object->setProperty("product", "QUOZ");
            object->setProperty("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));
            return putDevice(d, token, ClientDeviceId::getOrCreate(), juce::var(object),
                             CloudCall::OutcomeEvent::none());
        },
        std::move(callback));
}

void NetworkTaskDispatcher::fetchDevices(std::function<void(bool, juce::Array<DeviceInfo>)> callback)
{
    using Listed = Reported<std::pair<bool, juce::Array<DeviceInfo>>>;

    CloudCall::start<Listed>(
        *this, Listed{},
        [](NetworkTaskDispatcher& d, const juce::String& token) {
            juce::String body, error;
            int status = 0;
            if (!d.performGet(devicesPath, token, body, status, error, deviceListTimeoutMs))
                return Listed{{}, CloudCall::OutcomeEvent::failed(error)};

            // Not JSON at all is a broken answer, not an account without devices.
            juce::var answer;
            if (!CloudCall::parseJsonAnswer(body, answer))
                return Listed{{}, CloudCall::OutcomeEvent::failed("Invalid JSON response")};

            juce::Array<DeviceInfo> devices;
            if (const auto* items = answer.getArray())
                for (const auto& item : *items)
                    if (item.isObject())
                        devices.add(deviceFromListItem(item));
            return Listed{{true, devices}, CloudCall::OutcomeEvent::succeeded("Devices fetched")};
        },
        [callback = std::move(callback)](NetworkTaskDispatcher* alive, Listed outcome) {
            deliver(alive, outcome, [&](auto& listed) {
                if (callback)
                    callback(listed.first, std::move(listed.second));
            });
        });
}

void NetworkTaskDispatcher::renameDevice(const juce::String& deviceUuid, const juce::String& newName,
                                         std::function<void(const DeviceResult&)> callback)
{
    startDeviceWrite(
        *this, "Not signed in",
        [deviceUuid, newName](NetworkTaskDispatcher& d, const juce::String& token) {
            if (!UuidUtils::isValidUuid(deviceUuid))
                return deviceRefused("Invalid device uuid");

            auto* object = new juce::DynamicObject();
            object->setProperty("name", newName);
            object->setProperty("product", "QUOZ");
            return putDevice(d, token, deviceUuid, juce::var(object),
                             CloudCall::OutcomeEvent::succeeded("Device renamed"));
        },
        std::move(callback));
}

void NetworkTaskDispatcher::deleteDevice(const juce::String& deviceUuid,
                                         std::function<void(bool, juce::String)> callback)
{
    using Deleted = Reported<std::pair<bool, juce::String>>;

    CloudCall::start<Deleted>(
        *this, Deleted{{false, "Not signed in"}, {}},
        [deviceUuid](NetworkTaskDispatcher& d, const juce::String& token) {
            if (!UuidUtils::isValidUuid(deviceUuid))
                return Deleted{{false, "Invalid device uuid"}, CloudCall::OutcomeEvent::failed("Invalid device uuid")};

            juce::String body, error;
            int status = 0;
            if (!d.performDelete(devicePath(deviceUuid), token, body, status, error, deviceWriteTimeoutMs))
                return Deleted{{false, error}, CloudCall::OutcomeEvent::failed(error)};
            return Deleted{{true, {}}, CloudCall::OutcomeEvent::succeeded("Device deleted")};
        },
        [callback = std::move(callback)](NetworkTaskDispatcher* alive, Deleted outcome) {
            deliver(alive, outcome, [&](auto& deleted) {
                if (callback)
                    callback(deleted.first, deleted.second);
            });
        });
}
