#pragma once
// The preset service calls behind the real back end of AiPresetRequestRunner: baseline presets
// generated from a hearing test or an average profile, the streamed adjustments with the preset
// file each one leaves, and fitting rounds. Only the runner's back end calls them (tests aside).
//
// Threads: generation requests and fitting rounds run on one-shot threads of the network
// dispatcher (NetworkTaskDispatcher::launchOneShot): the dispatcher's cancellation, and so the
// TaskManager's last release, breaks their reads and waits; they still post their result, and
// the dispatcher's destruction waits for them. The adjustments run on the dispatcher's pool.
// Every callback runs on the message thread.
//
// Deadlines and waits read the network dispatcher's clock (NetworkTaskDispatcher::getClock).

#include "net/AiAdjustmentRecords.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class NetworkTaskDispatcher;

namespace PresetNetworkService
{
// The records of the web service's adjustment calls serve the runner's slots unchanged.
using FilterResponseData = ::FilterResponseData;
using AIPass1Preview = ::AIPass1PreviewResult;
using AIAdjustFromTestResponse = ::AIAdjustmentResult;
/** profile_csv, profile_csv_relative_path, hearing_test_id and is_legacy stay at their
        defaults: the average-profile stream does not carry them. */
using AIAdjustFromAverageProfileResponse = ::AIAdjustmentResult;

/** The hearing profile the service used for a generated preset. */
struct ProfileData
{
    std::vector<double> frequencies; // Hz
    std::vector<double> left_thresholds;
    std::vector<double> right_thresholds;
};

/** A generated preset, as parsePresetResponse reads it. */
struct PresetResponse
{
    bool success = false;
    juce::String error;
    int id = 0;
    juce::String uuid;
    juce::String name;
    juce::String description;
    juce::String product;
    juce::String category;
    juce::String preset_source;
    int version = 1;
    bool is_favorite = false;
    int hearing_test_id = 0;
    juce::var preset_json; // as it came, any JSON type
    juce::String preset_xml;
    juce::String preset_xml_relative_path;
    juce::String profile_csv;
    juce::String profile_csv_relative_path;
    FilterResponseData filter_response;
    ProfileData profile_data;
    // "generation_metadata", flattened:
    int hearing_test_frequencies = 0;
    juce::String hearing_test_number;
    juce::String limiter_category;
    double recommended_drive = 0.0;
    double hearing_loss_max_db = 0.0;
    double hearing_loss_avg_db = 0.0;
    double hearing_loss_critical_db = 0.0;
    juce::String generation_id;
};

/** One earlier round of a fitting. */
struct FittingVoteData
{
    juce::StringArray offered_ids; // the candidate ids offered, in order
    juce::String voted_id;
};

/** What one fitting round sends (see fittingRoundBody for the rules of each key). */
struct FittingRoundRequestData
{
    juce::String session_id;
    int hearing_test_id = 0;
    juce::String ref_id;
    juce::String goal;
    juce::String model_code;
    juce::String base_preset_xml;
    std::vector<FittingVoteData> history;
    juce::String favourite_id;
    juce::String feedback;
};

/** One candidate preset of the next round. */
struct FittingCandidateData
{
    juce::String id;
    juce::String label;
    juce::String name;
    juce::String character;
    juce::String description;
    bool carried = false;
    juce::String preset_name;
    juce::String preset_xml;
};

/** The answer of one round, or its failure. */
struct FittingRoundResponse
{
    bool success = false;
    juce::String error;
    int status = 0; // HTTP status of a failed answer, an error event's status, 401 signed out
    int round_number = 0;
    bool final_round = false;
    bool done = false;
    juce::String final_candidate_id;
    juce::String message;
    std::vector<FittingCandidateData> candidates;
    // "ai_preset", flattened:
    int preset_id = 0;
    juce::String preset_uuid;
    juce::String preset_name;
    juce::String preset_xml;
    juce::String preset_xml_hash;
    juce::String suggested_filename;
    int version = 0;
    juce::StringArray generation_ids;
    juce::String feedback_outcome;
    bool repeated = false;
};

using PresetCallback = std::function<void(const PresetResponse&, const juce::File&)>;
using AdjustCallback = std::function<void(const AIAdjustmentResult&, const juce::File&)>;

// ---- requests and answers -----------------------------------------------------------------

/** One JSON POST of body to the service path through the dispatcher's transport, read whole;
        true only for a 2xx status. Signed out: nothing is sent, 401 and "No auth token". Other
        failures: "Network connect failed" (status 0), "HTTP <status>: <body>" (responseText
        holds the body; a 401 leaves the token), "Request stopped" when stopRequested turned
        true. Blocks. */
bool performPost(NetworkTaskDispatcher& dispatcher, const std::function<bool()>& stopRequested,
                 const juce::String& path, const juce::String& body, juce::String& responseText, int& statusCode,
                 juce::String& errorText, int timeoutMs);

/** A generation answer as a record: success once the answer passes JUCE's object test (an
        array passes too, and then gives every "when missing" value); "Invalid JSON response"
        otherwise. Missing keys take their defaults ("QUOZ", "FULL", version 1), other types are
        converted. */
PresetResponse parsePresetResponse(const juce::var& json);

// ---- preset generation ---------------------------------------------------------------------

/** Asks for a baseline preset from one of the account's hearing tests; stores the preset as
        "<name> [id=<uuid>].xml" in the user full-preset folder and the returned profile as a CSV
        in the synced profile folder (never over an existing one). onDone gets the record and the
        preset file (empty when none was written). */
void generatePresetFromTestIdAsync(int hearingTestId, PresetCallback onDone);

/** The same from an average hearing profile; an earlier file of the same preset uuid is moved
        to the new name (or deleted when the new name already holds that preset). No profile
        file. A reference that is empty after trimming sends nothing: "Missing ref_id". */
void generatePresetFromAverageProfileAsync(const juce::String& refId, PresetCallback onDone);

// ---- adjustments ---------------------------------------------------------------------------

/** Starts the network dispatcher's streamed adjustment for a hearing test. onPass1 gets every
        preview the dispatcher delivers; before onDone, a successful result's preset is written
        into the user full-preset folder (writeAdjustedPreset), and onDone gets the result with
        that file. */
void aiAdjustFromTestStreamingAsync(int hearingTestId, const juce::String& goal, const juce::String& basePresetXml,
                                    const juce::String& modelCode, const juce::String& promptVersion,
                                    const juce::String& feedback, std::function<void(const AIPass1Preview&)> onPass1,
                                    AdjustCallback onDone);
void aiAdjustFromAverageProfileStreamingAsync(const juce::String& refId, const juce::String& goal,
                                              const juce::String& basePresetXml, const juce::String& modelCode,
                                              const juce::String& promptVersion, const juce::String& feedback,
                                              std::function<void(const AIPass1Preview&)> onPass1,
                                              AdjustCallback onDone);

/** For a successful result with a preset text: the file in the user full-preset folder named
        by the suggested file name (or the preset name + ".xml") made a safe leaf name, written
        whole with CR LF line ends. The empty File when nothing was written: no preset, no usable
        name, or a write that failed (an older file of that name is then left as it was and not
        handed on). */
juce::File writeAdjustedPreset(const AIAdjustmentResult& result);

// ---- fitting rounds ------------------------------------------------------------------------

/** The round's JSON body: "client_device_id", "product" "QUOZ", "session_id" (when not
        empty), "ref_id" (when not empty) or else "hearing_test_id" (when above 0), "goal",
        "base_preset_xml", "model_code" (when not empty), "history", "favourite_id" (when not
        empty), "feedback" (trimmed, when not empty). */
juce::String fittingRoundBody(const FittingRoundRequestData& request);

/** The response for a failed answer or an error event. */
FittingRoundResponse fittingFailure(int status, const juce::var& json, const juce::String& rawBody);

/** One streamed attempt; onProgress (may be empty) gets each progress stage on this thread.
        retryable is set only for failures worth another attempt. */
FittingRoundResponse fittingRoundStreamOnce(NetworkTaskDispatcher& dispatcher,
                                            const std::function<bool()>& stopRequested, const juce::String& body,
                                            const std::function<void(const juce::String&)>& onProgress,
                                            juce::int64 deadlineMs, bool& retryable);

/** Runs a round on a one-shot thread: attempts and waits within 300 s of its start, retrying
        lost connections and 502/504 answers. Non-empty progress stages and then the one response
        arrive on the message thread. */
void fittingRoundAsync(FittingRoundRequestData request, std::function<void(const juce::String&)> onProgress,
                       std::function<void(const FittingRoundResponse&)> onDone);

// ---- files ---------------------------------------------------------------------------------

/** Replaces the file's content with the text, every line end written as CR LF, through a
        temporary file (AtomicTextFile). */
bool writeTextWithCrLf(const juce::File& file, const juce::String& text);
}
