// The streamed AI preset adjustment: one POST whose answer is a stream of JSON lines, a pass-one
// preview first, then a final event with the adjusted preset (or an error event). The preview
// reaches the caller while the service still works on the final pass.

#include "services/cloud/AiAnswers.h"
#include "net/ClientDeviceId.h"
#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"

#include "common/BoundedParse.h"

namespace
{
using CloudCall::member;

constexpr int adjustTimeoutMs = 120000;

using AiAnswers::textOf;

// Serves both the streamed pass1 event and the copy of the preview inside the final event, so the
// two are read alike.
AIPass1PreviewResult previewFrom(const juce::var& data)
{
    AIPass1PreviewResult preview;
    preview.change_summary = textOf(data, "change_summary");
    preview.rationale = textOf(data, "rationale");
    preview.user_message = textOf(data, "user_message");
    return preview;
}

// The final event's data; the test call also reads the fields only it carries.
void readFinal(const juce::var& data, bool fromTest, AIAdjustmentResult& result)
{
    // A final event without this field counts as a failure, and the completion then sends the
    // failed event.
    result.success = static_cast<bool>(member(data, "success", false));
    // An empty message leaves the error as it was.
    if (const auto message = textOf(data, "error_message"); message.isNotEmpty())
        result.error = message;
    result.preset_id = static_cast<int>(member(data, "preset_id", 0));
    result.preset_uuid = textOf(data, "preset_uuid");
    result.preset_name = textOf(data, "preset_name");
    result.preset_xml = textOf(data, "preset_xml");
    result.preset_xml_hash = textOf(data, "preset_xml_hash");
    result.suggested_filename = textOf(data, "suggested_filename");
    if (fromTest)
    {
        result.profile_csv = textOf(data, "profile_csv");
        result.profile_csv_relative_path = textOf(data, "profile_csv_relative_path");
    }
    // A missing or non-object response is accepted here: parseFilterResponse then answers a design
    // with its default values.
    result.filter_response = NetworkTaskDispatcher::parseFilterResponse(member(data, "filter_response"));
    result.ai_change_summary = textOf(data, "ai_change_summary");
    result.ai_rationale = textOf(data, "ai_rationale");
    result.ai_user_message = textOf(data, "ai_user_message");
    if (fromTest)
    {
        result.hearing_test_id = static_cast<int>(member(data, "hearing_test_id", 0));
        // The flag sits one level down, and without the enclosing object it keeps its default.
        if (const auto legacy = member(data, "legacy_raw_profile"); legacy.isObject())
            result.is_legacy = static_cast<bool>(member(legacy, "is_legacy", false));
    }
    result.is_new_preset = static_cast<bool>(member(data, "is_new_preset", false));
    // The separate flag lets a reader tell an absent preview from one whose texts are all empty.
    if (const auto preview = member(data, "ai_pass1_preview"); preview.isObject())
    {
        result.has_pass1_preview = true;
        result.ai_pass1_preview = previewFrom(preview);
    }
    result.generation_id = textOf(data, "generation_id");
}

// Names the hearing profile by exactly one key: ref_id for an average profile, hearing_test_id for
// a test. The other argument is ignored, so callers may pass an empty text or 0 for it.
juce::String requestBody(bool fromAverageProfile, int hearingTestId, const juce::String& refId,
                         const juce::String& goal, const juce::String& basePresetXml, const juce::String& modelCode,
                         const juce::String& promptVersion, const juce::String& feedback)
{
    auto* object = new juce::DynamicObject();
    if (fromAverageProfile)
        object->setProperty("ref_id", refId);
    else
        object->setProperty("hearing_test_id", hearingTestId);
    object->setProperty("client_device_id", ClientDeviceId::getOrCreate());
    object->setProperty("goal", goal);
    object->setProperty("product", "QUOZ");
    object->setProperty("base_preset_xml", basePresetXml);
    // This and the next two fields are optional. An empty text leaves the key out, so the service
    // does not receive an empty string as a choice.
    if (modelCode.isNotEmpty())
        object->setProperty("model_code", modelCode);
    if (promptVersion.isNotEmpty())
        object->setProperty("prompt_version", promptVersion);
    if (feedback.isNotEmpty())
        object->setProperty("feedback", feedback);
    return juce::JSON::toString(juce::var(object), true);
}

// Travels from the streaming task to the completion. The cancelled flag is separate from the
// result because a cancelled stream must stay silent, while a failed one is reported.
struct Outcome
{
    AIAdjustmentResult result;
    bool cancelled = false; // the tasks were cancelled while the stream ran: nothing is delivered
};
}

FilterResponseData NetworkTaskDispatcher::parseFilterResponse(const juce::var& value)
{
    FilterResponseData design;
    // Callers need not test the value first: anything but an object gives the default design.
    if (!value.isObject())
        return design;

    design.computed = static_cast<bool>(member(value, "computed", false));
    design.filter_mode = textOf(value, "filter_mode");
    design.error = textOf(value, "error");
    // An object that omits these numbers is read as 4096 and 48000.
    design.fir_size = static_cast<int>(member(value, "fir_size", 4096));
    design.sample_rate = static_cast<int>(member(value, "sample_rate", 48000));
    design.frequencies = AiAnswers::numberList(value, "frequencies");
    design.left_db = AiAnswers::numberList(value, "left_db");
    design.right_db = AiAnswers::numberList(value, "right_db");
    design.left_ir = AiAnswers::numberList(value, "left_ir");
    design.right_ir = AiAnswers::numberList(value, "right_ir");
    return design;
}

void NetworkTaskDispatcher::aiAdjustFromTestStreaming(int hearingTestId, const juce::String& goal,
                                                      const juce::String& basePresetXml, const juce::String& modelCode,
                                                      const juce::String& promptVersion, const juce::String& feedback,
                                                      std::function<void(const AIPass1PreviewResult&)> onPass1,
                                                      std::function<void(const AIAdjustmentResult&)> onDone)
{
    // Sent before the call is started, so it also precedes the outcome of a call that finds no
    // token.
    dispatchEvent(NetworkEvent::RequestStarted, "aiAdjustFromTestStreaming");
    // false selects the test endpoint and the test-only result fields; the empty ref id is not
    // sent.
    startAdjustStream(false, hearingTestId, {}, goal, basePresetXml, modelCode, promptVersion, feedback,
                      std::move(onPass1), std::move(onDone));
}

void NetworkTaskDispatcher::aiAdjustFromAverageProfileStreaming(
    const juce::String& refId, const juce::String& goal, const juce::String& basePresetXml,
    const juce::String& modelCode, const juce::String& promptVersion, const juce::String& feedback,
    std::function<void(const AIPass1PreviewResult&)> onPass1, std::function<void(const AIAdjustmentResult&)> onDone)
{
    dispatchEvent(NetworkEvent::RequestStarted, "aiAdjustFromAverageProfileStreaming");
    // true selects the average-profile endpoint; the 0 passed as test id is not sent.
    startAdjustStream(true, 0, refId, goal, basePresetXml, modelCode, promptVersion, feedback, std::move(onPass1),
                      std::move(onDone));
}

// Common path of both streaming calls. The first lambda runs the blocking request and gathers an
// Outcome, and the second turns that Outcome into an event and the onDone call. The preview takes
// a shortcut past the second, because it has to arrive while the request is still running.
void NetworkTaskDispatcher::startAdjustStream(bool fromAverageProfile, int hearingTestId, const juce::String& refId,
                                              const juce::String& goal, const juce::String& basePresetXml,
                                              const juce::String& modelCode, const juce::String& promptVersion,
                                              const juce::String& feedback,
                                              std::function<void(const AIPass1PreviewResult&)> onPass1,
                                              std::function<void(const AIAdjustmentResult&)> onDone)
{
    const juce::String path = fromAverageProfile ? "api/v1/presets/ai-adjust-from-average-profile-stream"
                                                 : "api/v1/presets/ai-adjust-from-test-stream";

    // Paired with cancelled set to false below, so the completion treats a missing token as a
    // reportable failure and not as a silent cancellation.
    AIAdjustmentResult signedOut;
    signedOut.error = "No auth token";

    // The request values are captured by copy because the caller's references may be gone when the
    // task runs. The cancellation check is obtained now, when the call is made, and not when the
    // task starts.
    CloudCall::start<Outcome>(
        *this, Outcome{signedOut, false},
        [fromAverageProfile, hearingTestId, refId, goal, basePresetXml, modelCode, promptVersion, feedback, path,
         onPass1, cancelled = cancellationCheck()](NetworkTaskDispatcher& d, const juce::String& token) {
            Outcome outcome;
            auto& result = outcome.result;
            const auto body = requestBody(fromAverageProfile, hearingTestId, refId, goal, basePresetXml, modelCode,
                                          promptVersion, feedback);

            // Taken on the pool thread from the holder the constructor made; only read here.
            juce::WeakReference<NetworkTaskDispatcher> weak(&d);
            bool previewDelivered = false;
            // Returns true to go on reading and false to stop the stream. It writes to locals of
            // this task through references, so it must not be kept after performPostStream
            // returns. Lines that are not JSON objects, or whose data is not an object, are passed
            // over and reading goes on.
            const auto onLine = [&](const juce::String& line) {
                const auto event = BoundedParse::parseJson(line);
                if (!event.isObject())
                    return true;
                const auto name = member(event, "event").toString();
                const auto data = member(event, "data");
                if (!data.isObject())
                    return true;

                if (name == "pass1" && !previewDelivered)
                {
                    // Set before posting, so a second pass1 event falls through to the final
                    // return and onPass1 runs at most once per stream.
                    previewDelivered = true;
                    // The texts are copied into a preview first, so the posted work does not
                    // depend on the event or on this task's locals.
                    CloudCall::postGuarded(
                        weak,
                        [onPass1](NetworkTaskDispatcher* alive, AIPass1PreviewResult preview) {
                            if (alive != nullptr && onPass1)
                                onPass1(preview);
                        },
                        previewFrom(data));
                    return true;
                }
                if (name == "final")
                {
                    // The test-only fields are wanted exactly when the profile is not an average
                    // one, hence the negation.
                    readFinal(data, !fromAverageProfile, result);
                    return false;
                }
                if (name == "error")
                {
                    // Clears success so that the completion takes its failure branch, with a
                    // stand-by text when the event carries no message.
                    result.success = false;
                    result.error = member(data, "message", "Unknown error").toString();
                    return false;
                }
                return true;
            };

            juce::String answer, error;
            int status = 0;
            StreamLimits limits;
            // Lets the reader notice a cancellation while the stream is running, not just between
            // tasks.
            limits.stopRequested = cancelled;
            // ended and stoppedByReader leave the result as the event lines made it. httpError
            // builds its text from the status and the answer, while connectFailed has just the
            // transport's error. stopped and deadlinePassed mark the outcome as cancelled, which
            // suppresses both the closing event and onDone.
            switch (d.performPostStream(path, token, body, adjustTimeoutMs, limits, onLine, answer, status, error))
            {
                case StreamEnd::ended:
                case StreamEnd::stoppedByReader: break;
                case StreamEnd::httpError: result.error = AiAnswers::refusalOrFailureText(status, answer, error); break;
                case StreamEnd::stopped:
                case StreamEnd::deadlinePassed: outcome.cancelled = true; break;
                case StreamEnd::connectFailed: result.error = error; break;
            }
            return outcome;
        },
        [onDone](NetworkTaskDispatcher* alive, Outcome outcome) {
            // Nothing may be called on a dispatcher that is gone, and in that case onDone is
            // dropped too.
            if (alive == nullptr || outcome.cancelled)
                return;
            const auto& result = outcome.result;
            if (result.success)
            {
                // The event carries just a short summary for listeners; the full result, including
                // the preset XML, goes to onDone afterwards.
                auto* payload = new juce::DynamicObject();
                payload->setProperty("presetName", result.preset_name);
                payload->setProperty("presetId", result.preset_id);
                payload->setProperty("aiChangeSummary", result.ai_change_summary);
                alive->dispatchEvent(NetworkEvent::AiAdjustCompleted, juce::var(payload));
            }
            else
            {
                alive->dispatchEvent(NetworkEvent::AiAdjustFailed, result.error);
            }
            if (onDone)
                onDone(result);
        });
}
