// Single presets on the web service: create, update and delete, each one POST answered with a
// PresetCrudResult. The preset browser and the mood-slot calls keep the service in step with the
// local preset files through them.

#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"

#include "common/UuidUtils.h"

namespace
{
// Shared by all three calls, since post() passes it to every performPost it makes.
constexpr int presetCrudTimeoutMs = 30000;

// Tells post() which answer fields to copy. With remove, version and suggested_filename keep the
// defaults of PresetCrudResult.
enum class Reads
{
    createOrUpdate, // "success", "uuid", "version", "suggested_filename", "message"
    remove          // "success", "uuid", "message"
};

// Case and outer spaces do not matter: " SubPreset " matches. Everything else, an empty or
// misspelt kind included, counts as a full preset and goes to that path.
bool selectsSubPreset(const juce::String& kind)
{
    return kind.trim().toLowerCase() == "subpreset";
}

juce::String presetPath(const juce::String& uuid, const juce::String& kind, const char* action)
{
    // For kind "subpreset" and action "update" this gives
    // "api/v1/presets/subpreset/by-uuid/<uuid>/update". Nothing is escaped here, and callers build
    // the path before the uuid is checked, so refusedUuid() has to pass before the path is sent.
    return juce::String(selectsSubPreset(kind) ? "api/v1/presets/subpreset/by-uuid/" : "api/v1/presets/full/by-uuid/")
           + uuid + "/" + action;
}

// The error of a failure must not be empty, because deliver() tells failures from answers by that
// alone; hence the general text when no reason was given.
PresetCrudResult failure(const juce::String& error)
{
    PresetCrudResult result;
    result.error = error.isNotEmpty() ? error : juce::String("Request failed");
    return result;
}

PresetCrudResult post(NetworkTaskDispatcher& d, const juce::String& path, const juce::String& token,
                      const juce::String& body, Reads reads)
{
    juce::String answerBody, error;
    int status = 0;
    // On failure only the error text is passed on; neither the status nor the answer body reaches
    // the caller.
    if (!d.performPost(path, token, body, answerBody, status, error, presetCrudTimeoutMs))
        return failure(error);

    using CloudCall::member;
    const auto answer = BoundedParse::parseJson(answerBody);
    PresetCrudResult result;
    // From here on error stays empty, even when the service answers "success": false. A caller has
    // to look at success as well as error.
    result.success = static_cast<bool>(member(answer, "success", false));
    result.message = member(answer, "message").toString();
    result.uuid = member(answer, "uuid").toString();
    if (reads == Reads::createOrUpdate)
    {
        // An answer that names no version is read as version 1.
        result.version = static_cast<int>(member(answer, "version", 1));
        result.suggested_filename = member(answer, "suggested_filename").toString();
    }
    return result;
}

// Paths hold the uuid as it is; anything but a well-formed uuid could change the path.
bool refusedUuid(const juce::String& uuid, PresetCrudResult& result)
{
    // True means refused, with result already filled for the caller to return; on false, result is
    // left untouched.
    if (UuidUtils::isValidUuid(uuid))
        return false;
    result = failure("Invalid preset uuid");
    return true;
}

// A 2xx answer (error empty) is a success to the event channel, whatever its "success" says.
void deliver(NetworkTaskDispatcher* alive, const PresetCrudResult& result,
             const std::function<void(const PresetCrudResult&)>& callback)
{
    // Once the dispatcher is gone the callback is dropped too, not just the event, so a caller
    // cannot count on being called back.
    if (alive == nullptr)
        return;
    // The event goes out before the callback runs. An answer of "success": false with the message
    // "Name taken" raises RequestSucceeded with that text, and only the callback sees that success
    // is false.
    if (result.error.isEmpty())
        alive->dispatchEvent(NetworkEvent::RequestSucceeded, result.message);
    else
        alive->dispatchEvent(NetworkEvent::RequestFailed, result.error);
    if (callback)
        callback(result);
}

template <typename Work>
void startPresetCall(NetworkTaskDispatcher& dispatcher, const char* name, Work work,
                     std::function<void(const PresetCrudResult&)> callback)
{
    // Raised before CloudCall::start is entered, so listeners also see a start for calls that end
    // as "Not authenticated" or are refused for their uuid.
    dispatcher.dispatchEvent(NetworkEvent::RequestStarted, juce::String(name));
    CloudCall::start<PresetCrudResult>(
        dispatcher, failure("Not authenticated"), std::move(work),
        [callback = std::move(callback)](NetworkTaskDispatcher* alive, PresetCrudResult result) {
            deliver(alive, result, callback);
        });
}
} // namespace

void NetworkTaskDispatcher::createPreset(const juce::String& uuid, const juce::String& name,
                                         const juce::String& description, const juce::String& product,
                                         const juce::String& category, const juce::String& presetType,
                                         const juce::String& pluginSection, const juce::var& presetJson,
                                         std::function<void(const PresetCrudResult&)> callback)
{
    // Nothing owns this object until juce::var(object) wraps it for the JSON writer below; that
    // temporary var then frees it. An early return added in between would leak it.
    auto* object = new juce::DynamicObject();
    // Empty uuid, description and plugin section are left out of the request, while name, product,
    // category and type are sent even when empty.
    if (uuid.isNotEmpty())
        object->setProperty("uuid", uuid);
    object->setProperty("name", name);
    if (description.isNotEmpty())
        object->setProperty("description", description);
    object->setProperty("product", product);
    object->setProperty("category", category);
    object->setProperty("preset_type", presetType);
    if (pluginSection.isNotEmpty())
        object->setProperty("plugin_section", pluginSection);
    object->setProperty("preset_source", "user");
    object->setProperty("preset_json", presetJson);

    // The body is turned into text here, before the work is handed over, so the work shares no
    // JSON objects with the caller, who may go on changing presetJson.
    startPresetCall(
        *this, "createPreset",
        [body = juce::JSON::toString(juce::var(object))](NetworkTaskDispatcher& d, const juce::String& token) {
            return post(d, "api/v1/presets/create", token, body, Reads::createOrUpdate);
        },
        std::move(callback));
}

void NetworkTaskDispatcher::updatePreset(const juce::String& uuid, const juce::String& name,
                                         const juce::String& description, const juce::String& kind,
                                         const juce::var& presetJson,
                                         std::function<void(const PresetCrudResult&)> callback)
{
    // Held by a var from the start, as the object is needed twice: for the emptiness test and for
    // the writer.
    juce::var update(new juce::DynamicObject());
    auto* object = update.getDynamicObject();
    // An empty name or description means "leave as it is", so this call cannot blank either field
    // on the service.
    if (name.isNotEmpty())
        object->setProperty("name", name);
    if (description.isNotEmpty())
        object->setProperty("description", description);
    if (!presetJson.isVoid() && !presetJson.isUndefined())
        object->setProperty("preset_json", presetJson);

    // Nothing to change still sends an empty object ("{}", not the multi-line writer's "{\r\n}").
    auto body = object->getProperties().isEmpty() ? juce::String("{}") : juce::JSON::toString(update);

    startPresetCall(
        *this, "updatePreset",
        [uuid, path = presetPath(uuid, kind, "update"), body = std::move(body)](NetworkTaskDispatcher& d,
                                                                                const juce::String& token) {
            PresetCrudResult refused;
            // Checked inside the work rather than up front, so that a refusal reaches the events
            // and the callback by the same route as a failed request.
            if (refusedUuid(uuid, refused))
                return refused;
            return post(d, path, token, body, Reads::createOrUpdate);
        },
        std::move(callback));
}

void NetworkTaskDispatcher::deletePreset(const juce::String& uuid, const juce::String& kind,
                                         std::function<void(const PresetCrudResult&)> callback)
{
    // The kind must be that of the stored preset, as it alone picks between the full and
    // sub-preset paths; the uuid is checked in the work, as for an update.
    startPresetCall(
        *this, "deletePreset",
        [uuid, path = presetPath(uuid, kind, "delete")](NetworkTaskDispatcher& d, const juce::String& token) {
            PresetCrudResult refused;
            if (refusedUuid(uuid, refused))
                return refused;
            return post(d, path, token, "{}", Reads::remove);
        },
        std::move(callback));
}
