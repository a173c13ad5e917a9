// The request core of the preset service calls: one JSON POST through the dispatcher's transport,
// the decoding of a generated preset, and the one way their files are written.

#include "services/cloud/PresetNetworkService.h"

#include "common/AtomicTextFile.h"
#include "services/cloud/AiAnswers.h"
#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"

namespace PresetNetworkService
{
using AiAnswers::textOf;
using CloudCall::member;

// Nothing is kept between calls: the token is read anew each time, and the transport's way of
// ending is folded into the bool, with the details left in statusCode and errorText.
bool performPost(NetworkTaskDispatcher& dispatcher, const std::function<bool()>& stopRequested,
                 const juce::String& path, const juce::String& body, juce::String& responseText, int& statusCode,
                 juce::String& errorText, int timeoutMs)
{
    // Cleared before the token check, so a caller that reuses its variables finds nothing left
    // from an earlier call on any path.
    responseText = {};
    statusCode = 0;
    errorText = {};

    const auto token = TempSession::getToken();
    if (token.isEmpty())
    {
        // Set here without contacting the service, so callers can handle a missing token like a
        // 401 answer.
        statusCode = 401;
        errorText = "No auth token";
        return false;
    }

    // Only the stop test is set; the round deadline that fittingRoundStreamOnce adds has no
    // counterpart here, so timeoutMs is the only time bound passed.
    NetworkTaskDispatcher::StreamLimits limits;
    limits.stopRequested = stopRequested;
    const auto end = dispatcher.performPostStream(path, token, body, timeoutMs, limits, nullptr, responseText,
                                                  statusCode, errorText);
    // With no line reader, a stream that ends is a complete answer. fittingRoundStreamOnce reads
    // the same end as a lost connection, because it waits for a final event.
    return end == NetworkTaskDispatcher::StreamEnd::ended;
}

PresetResponse parsePresetResponse(const juce::var& json)
{
    PresetResponse record;
    if (!json.isObject())
    {
        // Returning here leaves the struct's own defaults, so product and category stay empty
        // instead of becoming "QUOZ" and "FULL".
        record.error = "Invalid JSON response";
        return record;
    }

    // Success depends on the JSON's shape alone: {} gives success with id 0, version 1, "QUOZ" and
    // "FULL". Callers that need a uuid or preset text must test those fields themselves.
    record.success = true;
    record.id = static_cast<int>(member(json, "id", 0));
    record.uuid = textOf(json, "uuid");
    record.name = textOf(json, "name");
    record.description = textOf(json, "description");
    record.product = textOf(json, "product", "QUOZ");
    record.category = textOf(json, "category", "FULL");
    record.preset_source = textOf(json, "preset_source");
    record.version = static_cast<int>(member(json, "version", 1));
    record.is_favorite = static_cast<bool>(member(json, "is_favorite", false));
    record.hearing_test_id = static_cast<int>(member(json, "hearing_test_id", 0));
    record.preset_json = member(json, "preset_json");
    record.preset_xml = textOf(json, "preset_xml");
    record.preset_xml_relative_path = textOf(json, "preset_xml_relative_path");
    record.profile_csv = textOf(json, "profile_csv");
    record.profile_csv_relative_path = textOf(json, "profile_csv_relative_path");
    record.filter_response = NetworkTaskDispatcher::parseFilterResponse(member(json, "filter_response"));

    // The three lists are read independently and their lengths are not compared, so code pairing a
    // frequency with a threshold has to check sizes. Without a profile object all three stay
    // empty.
    if (const auto profile = member(json, "profile_data"); profile.isObject())
    {
        record.profile_data.frequencies = AiAnswers::numberList(profile, "frequencies");
        record.profile_data.left_thresholds = AiAnswers::numberList(profile, "left_thresholds");
        record.profile_data.right_thresholds = AiAnswers::numberList(profile, "right_thresholds");
    }

    if (const auto metadata = member(json, "generation_metadata"); metadata.isObject())
    {
        record.hearing_test_frequencies = static_cast<int>(member(metadata, "hearing_test_frequencies", 0));
        record.hearing_test_number = textOf(metadata, "hearing_test_number");
        record.limiter_category = textOf(metadata, "limiter_category");
        record.recommended_drive = static_cast<double>(member(metadata, "recommended_drive", 0.0));
        record.hearing_loss_max_db = static_cast<double>(member(metadata, "hearing_loss_max_db", 0.0));
        record.hearing_loss_avg_db = static_cast<double>(member(metadata, "hearing_loss_avg_db", 0.0));
        record.hearing_loss_critical_db = static_cast<double>(member(metadata, "hearing_loss_critical_db", 0.0));
    }

    record.generation_id = textOf(json, "generation_id");
    return record;
}

bool writeTextWithCrLf(const juce::File& file, const juce::String& text)
{
    // The order matters: collapsing CR LF to LF first keeps existing pairs from growing a second
    // CR. "a\r\nb\nc" becomes "a\r\nb\r\nc", where the second replacement alone would give
    // "a\r\r\nb". A CR without LF passes through unchanged.
    return AtomicTextFile::write(file, text.replace("\r\n", "\n").replace("\n", "\r\n"));
}
}
