/*
 * Keeps the service-side values of a mood preset in one place, so that creating and updating send
 * the same description and JSON shape. A preset and its link to a device slot are separate
 * requests: send makes the link from a preset uuid, and deliver reports the finished outcome as an
 * event and then to the callback.
 */
#include "services/cloud/MoodSlotLink.h"

namespace
{
constexpr int linkTimeoutMs = 30000;
}

namespace MoodSlotLink
{
juce::String description(int slot)
{
    return "Mobile mood slot " + juce::String(slot);
}

juce::var presetJson(const juce::String& xmlText)
{
    // juce::var takes shared ownership of the object through its reference count, so it is not
    // deleted by hand.
    auto* object = new juce::DynamicObject();
    object->setProperty("xml_content", xmlText);
    object->setProperty("format", "xml");
    return juce::var(object);
}

void createMoodPreset(NetworkTaskDispatcher& dispatcher, const juce::String& uuid, const juce::String& name, int slot,
                      const juce::String& xmlText, std::function<void(const PresetCrudResult&)> callback)
{
    dispatcher.createPreset(uuid, name, description(slot), "QUOZ", "MOBILE", "subpreset", "mobile", presetJson(xmlText),
                            std::move(callback));
}

void updateMoodPreset(NetworkTaskDispatcher& dispatcher, const juce::String& uuid, const juce::String& name, int slot,
                      const juce::String& xmlText, std::function<void(const PresetCrudResult&)> callback)
{
    dispatcher.updatePreset(uuid, name, description(slot), "subpreset", presetJson(xmlText), std::move(callback));
}

bool send(NetworkTaskDispatcher& dispatcher, const juce::String& token, const juce::String& deviceUuid, int slot,
          const juce::String& presetUuid, const juce::String& deviceName, bool force, juce::String& answer, int& status,
          juce::String& error)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("mobile_state_preset_uuid", presetUuid);
    object->setProperty("device_name", deviceName);
    // Without force the field is left out of the body, not sent as false.
    if (force)
        object->setProperty("force", true);
    object->setProperty("client_updated_at", juce::Time::getCurrentTime().toISO8601(true));

    const auto path = "api/v1/devices/by-uuid/" + deviceUuid + "/mood-slots/" + juce::String(slot);
    return dispatcher.performPut(path, token, juce::JSON::toString(juce::var(object)), answer, status, error,
                                 linkTimeoutMs);
}

juce::String crudFailureText(const PresetCrudResult& crud)
{
    // The service's message is preferred, and the error stands in when that message is empty.
    return crud.message.isNotEmpty() ? crud.message : crud.error;
}

void deliver(NetworkTaskDispatcher* alive, const MoodSlotResult& result, const juce::String& successText,
             const std::function<void(const MoodSlotResult&)>& callback)
{
    // The callback is dropped together with the event, so a caller must not count on an answer
    // once the dispatcher is gone.
    if (alive == nullptr)
        return;
    if (result.success)
        alive->dispatchEvent(NetworkEvent::RequestSucceeded, successText);
    else
        alive->dispatchEvent(NetworkEvent::RequestFailed, result.message);
    if (callback)
        callback(result);
}
}
