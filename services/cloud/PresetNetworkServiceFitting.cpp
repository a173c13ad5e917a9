// Fitting rounds: the goal, the base preset and the votes so far go to the service, which answers
// with a stream of JSON lines (progress stages, then one final event with the next round's
// candidates or the finished preset). A round retries lost connections and gateway failures
// within one 300 s deadline, and runs on a one-shot thread of its own.

#include "services/cloud/PresetNetworkService.h"

#include "common/BoundedParse.h"
#include "services/cloud/AiAnswers.h"
#include "net/ClientDeviceId.h"
#include "services/cloud/CloudCall.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"

namespace PresetNetworkService
{
namespace
{
using CloudCall::member;

constexpr int attemptTimeoutMs = 60000;
// Turned into one clock reading per round that all attempts and waits share, whereas
// attemptTimeoutMs is passed afresh to each attempt.
constexpr juce::int64 roundDeadlineMs = 300000;
constexpr int retryableFailuresAllowed = 2; // beyond the first: three attempts at most
constexpr juce::int64 firstWaitMs = 2000;
constexpr juce::int64 longestWaitMs = 30000;

using AiAnswers::textOf;

// Does no checking of its own: finalFrom passes only objects and drops a candidate whose id comes
// out empty.
FittingCandidateData candidateFrom(const juce::var& item)
{
    FittingCandidateData candidate;
    candidate.id = textOf(item, "id");
    candidate.label = textOf(item, "label");
    candidate.name = textOf(item, "name");
    candidate.character = textOf(item, "character");
    candidate.description = textOf(item, "description");
    candidate.carried = static_cast<bool>(member(item, "carried", false));
    candidate.preset_name = textOf(item, "preset_name");
    candidate.preset_xml = textOf(item, "preset_xml");
    return candidate;
}

// Reads the data of a "final" event. Success is what the service says, not the mere shape as in
// parsePresetResponse. The status stays 0 even for success=false, so fittingRoundAsync never
// retries such an answer.
FittingRoundResponse finalFrom(const juce::var& data)
{
    FittingRoundResponse response;
    if (!data.isObject())
    {
        response.error = "Invalid response";
        return response;
    }

    response.success = static_cast<bool>(member(data, "success", false));
    response.error = textOf(data, "error_message");
    response.round_number = static_cast<int>(member(data, "round_number", 0));
    response.final_round = static_cast<bool>(member(data, "final_round", false));
    response.done = static_cast<bool>(member(data, "done", false));
    response.final_candidate_id = textOf(data, "final_candidate_id");
    response.message = textOf(data, "message");
    response.feedback_outcome = textOf(data, "feedback_outcome");
    response.repeated = static_cast<bool>(member(data, "repeated", false));

    // Held by value while walked: the arrays live as long as these copies.
    const auto candidates = member(data, "candidates");
    // Entries that are not objects or have no id are skipped and the rest keep their order: three
    // items, one without an id, give two candidates. Without an id a candidate could not be named
    // in a later round's history.
    if (const auto* items = candidates.getArray())
        for (const auto& item : *items)
            if (item.isObject())
                if (auto candidate = candidateFrom(item); candidate.id.isNotEmpty())
                    response.candidates.push_back(std::move(candidate));

    if (const auto preset = member(data, "ai_preset"); preset.isObject())
    {
        response.preset_id = static_cast<int>(member(preset, "preset_id", 0));
        response.preset_uuid = textOf(preset, "preset_uuid");
        response.preset_name = textOf(preset, "preset_name");
        response.preset_xml = textOf(preset, "preset_xml");
        response.preset_xml_hash = textOf(preset, "preset_xml_hash");
        response.suggested_filename = textOf(preset, "suggested_filename");
        response.version = static_cast<int>(member(preset, "version", 0));
    }

    const auto ids = member(data, "generation_ids");
    // Ids of other JSON types are taken as text, so the number 17 becomes "17". Empty ones are
    // dropped, duplicates are kept.
    if (const auto* items = ids.getArray())
        for (const auto& item : *items)
            if (const auto id = item.toString(); id.isNotEmpty())
                response.generation_ids.add(id);

    // Makes sure a refused round carries some text; the service's own error_message wins when
    // there is one.
    if (!response.success && response.error.isEmpty())
        response.error = "Request returned success=false";
    return response;
}

FittingRoundResponse failedWith(const juce::String& error, int status = 0)
{
    FittingRoundResponse response;
    response.error = error;
    response.status = status;
    return response;
}

// The wait after attempt n: 2 s, doubling, at most 30 s.
juce::int64 waitAfterAttempt(int attempt)
{
    // Attempts 1 to 5 wait 2000, 4000, 8000, 16000 and 30000 ms; the fifth reaches 32000 and is
    // cut. The loop stops doubling once the limit is reached, so a high attempt number cannot
    // overflow.
    juce::int64 wait = firstWaitMs;
    for (int i = 1; i < attempt && wait < longestWaitMs; ++i)
        wait *= 2;
    return juce::jmin(wait, longestWaitMs);
}
}

juce::String fittingRoundBody(const FittingRoundRequestData& request)
{
    // The object is reference counted and gets its owner only in the juce::var of the return
    // statement, so an early return added in between would leak it.
    auto* object = new juce::DynamicObject();
    object->setProperty("client_device_id", ClientDeviceId::getOrCreate());
    object->setProperty("product", "QUOZ");
    if (request.session_id.isNotEmpty())
        object->setProperty("session_id", request.session_id);
    // A ref_id wins over a test id: with both set only ref_id is sent, and with neither usable the
    // body has no such key.
    if (request.ref_id.isNotEmpty())
        object->setProperty("ref_id", request.ref_id);
    else if (request.hearing_test_id > 0)
        object->setProperty("hearing_test_id", request.hearing_test_id);
    object->setProperty("goal", request.goal);
    object->setProperty("base_preset_xml", request.base_preset_xml);
    if (request.model_code.isNotEmpty())
        object->setProperty("model_code", request.model_code);

    // Sent even when empty, as in a first round, so the key is present in every body.
    juce::Array<juce::var> history;
    for (const auto& vote : request.history)
    {
        juce::Array<juce::var> offered;
        for (const auto& id : vote.offered_ids)
            offered.add(id);
        auto* entry = new juce::DynamicObject();
        entry->setProperty("offered_ids", offered);
        entry->setProperty("voted_id", vote.voted_id);
        history.add(juce::var(entry));
    }
    object->setProperty("history", history);

    if (request.favourite_id.isNotEmpty())
        object->setProperty("favourite_id", request.favourite_id);
    // Feedback of blanks only counts as none and its key is left out. The goal above is sent as
    // given, untrimmed and even when empty.
    if (const auto feedback = request.feedback.trim(); feedback.isNotEmpty())
        object->setProperty("feedback", feedback);
    return juce::JSON::toString(juce::var(object), true);
}

FittingRoundResponse fittingFailure(int status, const juce::var& json, const juce::String& rawBody)
{
    FittingRoundResponse response;
    response.status = status;

    juce::String message, detail;
    if (json.isObject())
    {
        message = textOf(json, "message");
        const auto value = member(json, "detail");
        // A structured detail is kept as one line of JSON text. Arrays pass JUCE's object test
        // too, so a list of details takes the same path.
        detail = value.isObject() ? juce::JSON::toString(value, true) : value.toString();
    }
    // The most specific text wins: detail, then message, then the raw body. For an error event the
    // raw body is empty, so this can be empty too.
    const auto combined = detail.isNotEmpty() ? detail : message.isNotEmpty() ? message : rawBody;

    // refusalText decides first. When it has nothing to say, the message is used, then "HTTP 503"
    // for a status of 503, then "Request failed" for status 0. The detail and the raw body
    // therefore reach the error only through refusalText.
    response.error = AiAnswers::refusalText(status, combined);
    if (response.error.isEmpty())
        response.error = message.isNotEmpty() ? message
                         : status >= 1        ? "HTTP " + juce::String(status)
                                              : juce::String("Request failed");
    return response;
}

FittingRoundResponse fittingRoundStreamOnce(NetworkTaskDispatcher& dispatcher,
                                            const std::function<bool()>& stopRequested, const juce::String& body,
                                            const std::function<void(const juce::String&)>& onProgress,
                                            juce::int64 deadlineMs, bool& retryable)
{
    // Cleared before the first return, so the missing-token path cannot leave a value from an
    // earlier attempt.
    retryable = false;
    // Read for each attempt: after a sign-out during a wait, the next attempt ends the round with
    // 401 and sends nothing.
    const auto token = TempSession::getToken();
    if (token.isEmpty())
        return failedWith("No auth token", 401);

    FittingRoundResponse response;
    // Returning true reads on, false ends the stream. Lines that are not JSON objects and events
    // of other names are skipped. The result goes into response by reference, so it must outlive
    // the performPostStream call.
    const auto onLine = [&](const juce::String& line) {
        const auto event = BoundedParse::parseJson(line);
        if (!event.isObject())
            return true;
        const auto name = textOf(event, "event");
        const auto data = member(event, "data");

        if (name == "progress")
        {
            if (data.isObject() && onProgress)
                onProgress(textOf(data, "stage"));
            return true;
        }
        if (name == "final")
        {
            response = finalFrom(data);
            return false;
        }
        if (name == "error")
        {
            // The status inside the event takes the place of the HTTP status. A 429 here can still
            // be retried by fittingRoundAsync, but a 502 cannot, since retryable stays false on
            // this path.
            const int status = data.isObject() ? static_cast<int>(member(data, "status", 0)) : 0;
            response = fittingFailure(status, data, {});
            return false;
        }
        return true;
    };

    NetworkTaskDispatcher::StreamLimits limits;
    limits.stopRequested = stopRequested;
    // A point on the dispatcher's clock, not a duration, so a later attempt gets only what is left
    // of the round.
    limits.deadlineMs = deadlineMs;
    juce::String answer, error;
    int status = 0;
    switch (dispatcher.performPostStream("api/v1/presets/fitting-round-stream", token, body, attemptTimeoutMs, limits,
                                         onLine, answer, status, error))
    {
        // onLine has filled response before it returned false, for a final event as for an error
        // event.
        case NetworkTaskDispatcher::StreamEnd::stoppedByReader: return response;
        case NetworkTaskDispatcher::StreamEnd::ended:
            // Reaching the end here means that no final or error event came, so the answer is
            // incomplete however well the stream closed.
            retryable = true;
            return failedWith("The connection was lost before the answer arrived.");
        case NetworkTaskDispatcher::StreamEnd::connectFailed:
            retryable = true;
            return failedWith("Network connect failed");
        case NetworkTaskDispatcher::StreamEnd::httpError:
            // Other statuses are final for this attempt; a 429 is left to the caller, which knows
            // whether it has already waited.
            retryable = status == 502 || status == 504;
            return fittingFailure(status, BoundedParse::parseJson(answer), answer);
        case NetworkTaskDispatcher::StreamEnd::deadlinePassed:
            return failedWith("The request took too long. Please try again.");
        // A stop leaves retryable false and status 0, so the caller's loop ends at once.
        case NetworkTaskDispatcher::StreamEnd::stopped: break;
    }
    return failedWith("Request stopped");
}

void fittingRoundAsync(FittingRoundRequestData request, std::function<void(const juce::String&)> onProgress,
                       std::function<void(const FittingRoundResponse&)> onDone)
{
    auto* dispatcher = TaskManager::getInstance().network();
    // needs no guard: the dispatcher waits for its one-shot threads before it goes
    dispatcher->launchOneShot([dispatcher, request = std::move(request), onProgress = std::move(onProgress),
                               onDone = std::move(onDone)](const std::function<bool()>& stopRequested) {
        // Built once, so every attempt of the round sends the same text.
        const auto body = fittingRoundBody(request);
        const auto clock = dispatcher->getClock();
        const auto deadline = clock->nowMs() + roundDeadlineMs;

        // Called on the round's own thread; the post carries each stage to the message thread.
        // Empty stages are dropped here, not in fittingRoundStreamOnce.
        const auto relay = [onProgress](const juce::String& stage) {
            if (onProgress && stage.isNotEmpty())
                CloudCall::post([onProgress](juce::String text) { onProgress(text); }, stage);
        };

        FittingRoundResponse response;
        // Counts retryable failures only, while attempt counts every try: a 429 lengthens the next
        // wait without using up a retry.
        int retryableFailures = 0;
        bool waited = false;
        for (int attempt = 1;; ++attempt)
        {
            bool retryable = false;
            response = fittingRoundStreamOnce(*dispatcher, stopRequested, body, relay, deadline, retryable);
            if (retryable)
                ++retryableFailures;

            // Three 502 answers in a row count 1, 2, 3, and the third ends the loop. A 429 on the
            // first attempt is final; after a wait it is tried again, bounded by the deadline and
            // not by the count.
            const bool again =
                retryable ? retryableFailures <= retryableFailuresAllowed : waited && response.status == 429;
            if (!again)
                break;

            const auto wait = waitAfterAttempt(attempt);
            // A wait that would pass the deadline is not begun: 280 s into the round, a 30 s wait
            // would end at 310 s. The loop then ends with the last failure as the answer, as it
            // does when waitMs returns false.
            if (clock->nowMs() + wait > deadline || !clock->waitMs(wait, stopRequested))
                break;
            waited = true;
        }

        // Every way out of the loop leads here, stops included, so the response is posted exactly
        // once and after the progress stages. It is moved away and must not be read afterwards.
        CloudCall::post(
            [onDone](FittingRoundResponse delivered) {
                if (onDone)
                    onDone(delivered);
            },
            std::move(response));
    });
}
}
