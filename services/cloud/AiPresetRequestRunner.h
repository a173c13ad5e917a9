#pragma once
// The object through which a view asks the web service's AI for presets: an adjustment of the
// current preset from a request in words, a baseline preset generated from a hearing test or an
// average profile, and the rounds of a fitting. The runner reaches the service only through its
// Backend (replaceable functions; the constructor fills them with the real calls), and promises
// its owner two things: every result arrives on the message thread, and nothing arrives once the
// runner has been destroyed. Requests in flight are not cancelled by its destruction; their
// results are dropped. Use it on the message thread.

#include "common/Liveness.h"
#include "services/assistant/fitting/FittingRecords.h"
#include "services/assistant/fitting/PresetVersionList.h"
#include "services/cloud/PresetNetworkService.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class AiPresetRequestRunner
{
public:
    /** One AI adjustment. */
    struct AdjustRequest
    {
        juce::String goal;              // the listener's request in words
        juce::String basePresetXml;     // the whole current state as one full preset
        juce::String modelCode;         // may be empty
        juce::String promptVersion;     // may be empty
        juce::String feedback;          // "good", "bad" or empty
        bool dualPass = false;          // only then do pass-one previews reach onProgress
        juce::String averageProfileRef; // not empty: the request is made from this average profile
        int hearingTestId = 0;          // used when averageProfileRef is empty
    };

    /** The outcome of one adjustment; the preset travels as the file it was written to. */
    struct AdjustResult
    {
        bool from_average_profile = false;
        bool success = false;
        juce::String error;
        int preset_id = 0;
        juce::String preset_uuid;
        juce::String preset_name;
        juce::String preset_xml_hash;
        PresetNetworkService::FilterResponseData filter_response;
        juce::File preset_file; // empty when nothing was written
        juce::String ai_change_summary;
        juce::String ai_rationale;
        juce::String ai_user_message;
        bool is_new_preset = false;
        bool is_legacy = false;
        bool has_pass1_preview = false;
        PresetNetworkService::AIPass1Preview pass1_preview;
        juce::String generation_id;
    };

    /** What the caller knows about the listener for a fitting. */
    struct FittingContext
    {
        juce::String sessionId;   // new for the first round of a fitting
        int hearingTestId = 0;    // 0 when none
        juce::String referenceId; // average-profile reference used instead of a test
        juce::String modelCode;
        juce::String basePresetXml;
    };

    /** The final preset of a fitting. */
    struct FittingAiPreset
    {
        int presetId = 0;
        juce::String presetUuid;
        juce::String presetName;
        juce::String presetXmlHash;
        juce::String filePath; // where it was saved; empty when not saved
    };

    using PresetCallback = PresetNetworkService::PresetCallback;
    using FittingDone = std::function<void(bool ok, const OnyrChat::FittingRound& round, const FittingAiPreset& preset,
                                           const juce::String& error)>;

    /** The service calls. Each slot may be empty (the runner then sends nothing), returns at once
        and may answer on any thread; the file handed on is the preset file the slot wrote, or an
        empty File. */
    struct Backend
    {
        std::function<void(
            const AdjustRequest&, std::function<void(const PresetNetworkService::AIPass1Preview&)>,
            std::function<void(const PresetNetworkService::AIAdjustFromTestResponse&, const juce::File&)>)>
            adjustFromTest;
        std::function<void(
            const AdjustRequest&, std::function<void(const PresetNetworkService::AIPass1Preview&)>,
            std::function<void(const PresetNetworkService::AIAdjustFromAverageProfileResponse&, const juce::File&)>)>
            adjustFromAverageProfile;
        std::function<void(int hearingTestId, PresetCallback)> generateFromTestId;
        std::function<void(const juce::String& refId, PresetCallback)> generateFromAverageProfile;
        std::function<void(const PresetNetworkService::FittingRoundRequestData&,
                           std::function<void(const juce::String&)>,
                           std::function<void(const PresetNetworkService::FittingRoundResponse&)>)>
            fittingRound;

        /** The web service's calls (PresetNetworkService). */
        static Backend real();
    };

    AiPresetRequestRunner();
    /** A runner on another back end (tests). */
    explicit AiPresetRequestRunner(Backend backendToUse);
    ~AiPresetRequestRunner();

    AiPresetRequestRunner(const AiPresetRequestRunner&) = delete;
    AiPresetRequestRunner& operator=(const AiPresetRequestRunner&) = delete;

    /** Sends one adjustment: from the average profile when averageProfileRef is not empty (it is
        not trimmed), otherwise from the hearing test. For a dual-pass request each pass-one
        preview reaches onProgress with its user message, else its change summary, else
        fallbackProgressText. onDone gets the result once. Either callback may be empty; nothing
        is called when the chosen slot is empty. */
    void adjust(const AdjustRequest& request, const juce::String& fallbackProgressText,
                std::function<void(const juce::String&)> onProgress, std::function<void(const AdjustResult&)> onDone);

    /** Runs fn on the message thread while the runner lives: at once when called there,
        otherwise posted; dropped once the runner is destroyed or without a message loop. */
    void onMessageThread(std::function<void()> fn);

    /** Hands result to onDone (when set) through onMessageThread. */
    void deliver(AdjustResult result, std::function<void(const AdjustResult&)> onDone);

    /** A baseline preset from one of the account's hearing tests, delivered with its file through
        deliverBaseline. Without the back end's function nothing happens. */
    void generateBaselineFromTest(int hearingTestId, PresetCallback onDone);
    /** The same from an average hearing profile. */
    void generateBaselineFromAverageProfile(const juce::String& refId, PresetCallback onDone);
    /** Hands a generated preset and its file to onDone (when set) through onMessageThread. */
    void deliverBaseline(const PresetNetworkService::PresetResponse& response, const juce::File& file,
                         PresetCallback onDone);

    /** One round of a fitting. The first round (no votes) first clears fitting sessions older
        than a day from the fitting work folder. Each candidate preset is saved in the session's
        folder and recorded in versions (which must outlive the answer); a finished fitting's
        preset is saved in the user full-preset folder and recorded too. onProgress gets the
        service's progress stages, onDone the round once (ok false with a text on failure); both
        on the message thread. */
    void requestFittingRound(const OnyrChat::FittingRequest& request, const FittingContext& context,
                             OnyrChat::PresetVersionList& versions, std::function<void(const juce::String&)> onProgress,
                             FittingDone onDone);

    /** The fitting's working copies: "OnyrOneFitting" in the user's cache folder ($XDG_CACHE_HOME,
        else ~/.cache), readable by the user alone. */
    static juce::File fittingWorkFolder();

    Backend backend;

private:
    using Alive = Liveness::Watch;

    /** The steps of onMessageThread with a given copy of the flag. */
    static void runWhileAlive(const Alive& flag, std::function<void()> fn);
    /** The steps of deliver with a given copy of the flag. */
    static void deliverWhileAlive(const Alive& flag, AdjustResult result,
                                  std::function<void(const AdjustResult&)> onDone);
    /** A function that hands a generated preset and its file to onDone through runWhileAlive. */
    static PresetCallback baselineDelivery(const Alive& flag, PresetCallback onDone);

    Liveness alive;
};
