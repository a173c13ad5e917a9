#pragma once
// What the mood-slot save and the mood-slot clone share: the values under which a mood preset is
// kept on the service, and the request that links a preset to a slot of a device.

#include "net/NetworkTaskDispatcher.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace MoodSlotLink
{
/** "Mobile mood slot <slot>": the description of a slot's preset on the service. */
juce::String description(int slot);

/** The preset JSON of a mood preset: {"xml_content": the XML text, "format": "xml"}. */
juce::var presetJson(const juce::String& xmlText);

/** createPreset with the values of a mood preset: the description above, product "QUOZ",
        category "MOBILE", preset type "subpreset", plugin section "mobile". */
void createMoodPreset(NetworkTaskDispatcher& dispatcher, const juce::String& uuid, const juce::String& name, int slot,
                      const juce::String& xmlText, std::function<void(const PresetCrudResult&)> callback);

/** The same values for updatePreset, on the sub-preset path. */
void updateMoodPreset(NetworkTaskDispatcher& dispatcher, const juce::String& uuid, const juce::String& name, int slot,
                      const juce::String& xmlText, std::function<void(const PresetCrudResult&)> callback);

/** PUTs the link of a preset to a device's slot: "api/v1/devices/by-uuid/<device>/mood-slots/<slot>"
        with "mobile_state_preset_uuid", "device_name", "force" (only when force) and
        "client_updated_at". Blocks; call it from the dispatcher's pool. The out-parameters and
        the result are those of the verb. */
bool send(NetworkTaskDispatcher& dispatcher, const juce::String& token, const juce::String& deviceUuid, int slot,
          const juce::String& presetUuid, const juce::String& deviceName, bool force, juce::String& answer, int& status,
          juce::String& error);

/** The text of a failed create or update for a message: the service's message, or the error
        when the service sent none (no token, no connection). */
juce::String crudFailureText(const PresetCrudResult& crud);

/** Hands the outcome of a mood-slot call over, on the message thread: while the dispatcher
        lives (alive not null), event 1 with successText (success) or event 2 with the result's
        message (failure), then the callback; nothing once it is gone. */
void deliver(NetworkTaskDispatcher* alive, const MoodSlotResult& result, const juce::String& successText,
             const std::function<void(const MoodSlotResult&)>& callback);
}
