#pragma once
// The web-service client: a TaskDispatcher named "NetworkTaskDispatcher" with four pool threads.
// Its calls queue a task that runs one or more of the synchronous HTTP verbs below and delivers
// the outcome to the caller's callback on the message thread. Listeners for network events
// register on events and are called on the message thread only.
//
// The verbs: path is relative to getApiBaseUrl() (no leading "/", may carry a query); token is
// sent as "Authorization: Bearer <token>" (GET leaves the line out when the token is empty);
// POST, PUT and PATCH send jsonBody as application/json. They return true exactly for a status
// from 200 to 299. Otherwise errorText is "Network connect failed" (no answer, the time-out,
// which counts for the whole answer, a bad address, an answer cut off part-way or larger than
// WebRequest::maxBodyBytes; statusCode 0), "Authentication expired" (401:
// AuthenticationExpired is dispatched, and the session either renews its token or has its token
// and signed-in flag cleared: see handleTokenExpiredFromServer) or "HTTP <status>: <body>". GET
// follows up to 5 redirects, never sending the token to another host; the other verbs follow
// none. Every request goes through WebRequest::send. The verbs block; call them only from this
// pool's tasks.

#include "net/EventSystem.h"
#include "net/NetworkEvent.h"
#include "net/TaskDispatcher.h"
#include "net/TempSession.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

#include <functional>

// --- hearing tests, presets, devices and mood slots (includes) ---
#include "net/DeviceInfo.h"
#include "net/HearingTestInfo.h"
#include "net/MoodSlotResult.h"
#include "net/PresetCrudResult.h"
// --- profile sync and mood presets (includes) ---
#include "net/SyncProfileResult.h"
// --- preset sync (includes) ---
#include "net/PresetSyncResult.h"
// --- full sync (includes) ---
#include "net/FullSyncResult.h"
// --- streamed requests, one-shot threads and the clock (includes) ---
#include "net/NetClock.h"
#include "net/OneShotThreads.h"
#include <memory>
#include <mutex>
// --- AI calls (includes) ---
#include "net/AiAdjustmentRecords.h"
#include "common/AiChatRecords.h"

// The inbox calls' records (net/InboxMessage.h), for the callers of those calls only.
namespace Inbox
{
struct FetchResult;
struct Reply;
struct ReplyResult;
} // namespace Inbox

class NetworkTaskDispatcher : public TaskDispatcher
{
public:
    NetworkTaskDispatcher();
    ~NetworkTaskDispatcher() override;

    /** The service's base address, read now from the configuration: trimmed, plain http
        upgraded to https unless its host is a loopback host, ending in "/" when not empty. The
        account calls of AuthTaskDispatcher use it too. */
    static juce::String getApiBaseUrl();

    /** The rules of getApiBaseUrl applied to any configured text. */
    static juce::String normaliseBaseUrl(const juce::String& configured);

    /** Hands the event to every listener of events on the message thread: at once when called
        there, otherwise through one posted call that does nothing if this dispatcher is gone by
        then. Without a message manager (or once it is quitting) the event is dropped. */
    void dispatchEvent(NetworkEvent event, const juce::var& payload = {});

    /** The redirects a GET follows. */
    static constexpr int maxGetRedirects = 5;

    /** A request its caller has written, sent and answered as the verbs are: the same error texts
        and the same handling of a 401 for token. */
    bool performRequest(const WebRequest::Request& request, const juce::String& token, juce::String& response,
                        int& statusCode, juce::String& errorText);
    /** The same for a request the caller sent by its own means (sendRequest, WebRequest::send
        when empty). */
    bool performRequest(const WebRequest::Request& request, const juce::String& token, juce::String& response,
                        int& statusCode, juce::String& errorText,
                        const std::function<WebRequest::Response(const WebRequest::Request&)>& sendRequest);

    /** The token without control characters, as the verbs put it into a header line; empty for
        an offline placeholder (TempSession::isOfflineToken). */
    static juce::String headerSafeToken(const juce::String& token);

    /** How an exchange on the session's behalf ended (sendAsSession). */
    struct SessionAnswer
    {
        WebRequest::Response answer;
        juce::String sentWith;   // the token of the last request sent
        bool handedOver = false; // a 401 went to the session that keeps the token alive
    };

    /** Sends request, whose header block carries token after "Authorization: Bearer ", on the
        session's behalf, off the message thread: a token the session keeping it alive knows to
        be past its own expiry is renewed first; a 401 is handed to that session, which renews
        the token once (or ends the session), and the request is sent once more with the renewed
        token. The session is otherwise left alone: a 401 that nobody keeps a session for is the
        caller's to handle. sendRequest is WebRequest::send when empty. */
    static SessionAnswer
    sendAsSession(const WebRequest::Request& request, const juce::String& token,
                  const std::function<WebRequest::Response(const WebRequest::Request&)>& sendRequest = {});

    /** The token of a header block's "Authorization: Bearer " line, empty without one. */
    static juce::String bearerOf(const juce::String& headers);

    /** How long a request thread waits for the session's renewal. */
    static constexpr int renewalWaitMs = 20000;

    bool performGet(const juce::String& path, const juce::String& token, juce::String& response, int& statusCode,
                    juce::String& errorText, int timeoutMs);
    bool performPost(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                     juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);
    bool performPut(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                    juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);
    bool performPatch(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                      juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);
    bool performDelete(const juce::String& path, const juce::String& token, juce::String& response, int& statusCode,
                       juce::String& errorText, int timeoutMs);

    // --- inbox calls ---
    /** Reads the account's inbox messages for a locale; the product and the app version are
        sent only when not empty. */
    void fetchInbox(const juce::String& locale, const juce::String& product, const juce::String& appVersion,
                    std::function<void(Inbox::FetchResult)> callback);
    /** POSTs a small JSON body to an inbox path the caller built (marks, migration reports). */
    void postInboxSimple(const juce::String& path, const juce::String& jsonBody,
                         std::function<void(bool, juce::String)> callback);
    /** Sends a reply, or a new message when the reply has no slug; diagnostics are added only
        when the reply asks for them. */
    void sendInboxReply(const Inbox::Reply& reply, const juce::String& product, const juce::String& appVersion,
                        const juce::String& deviceClass, const juce::StringArray& pendingMigrationIds,
                        std::function<void(Inbox::ReplyResult)> callback);

    // --- hearing-test calls ---
    // The test is named by the service's numeric id. These calls raise no events of their own.
    /** The account's tests: only objects with an id of 1 or more, in the answer's order. A 2xx
        answer that is not JSON fails with an empty list. */
    void fetchHearingTests(std::function<void(bool, juce::Array<HearingTestInfo>)> callback);
    /** Renames a test; the callback receives the answer's "profile_csv_filename". */
    void renameHearingTest(int id, const juce::String& newName, std::function<void(bool, juce::String)> callback);
    /** Sets the test's drive; the callback receives the service's drive (the given one when the
        answer names none) and an error text. */
    void updateHearingTestDrive(int id, double driveDb, std::function<void(bool, double, juce::String)> callback);
    /** Resets the test's drive to the service's recommendation. */
    void resetHearingTestDrive(int id, std::function<void(bool, double, juce::String)> callback);
    /** Asks the service to derive the test's drive: drive, whether one was given, error text. */
    void deriveHearingTestDrive(int id, std::function<void(bool, double, bool, juce::String)> callback);
    void reopenHearingTest(int id, std::function<void(bool, juce::String)> callback);
    void deleteHearingTest(int id, std::function<void(bool)> callback);

    // --- preset create, update and delete ---
    // Each raises RequestStarted with its name now; the delivery raises RequestSucceeded (any 2xx
    // answer, payload the answer's message) or RequestFailed (payload the error) and then calls
    // back, only while this dispatcher lives.
    /** Uploads a preset the service does not hold yet; empty uuid, description and plugin
        section are left out of the body. */
    void createPreset(const juce::String& uuid, const juce::String& name, const juce::String& description,
                      const juce::String& product, const juce::String& category, const juce::String& presetType,
                      const juce::String& pluginSection, const juce::var& presetJson,
                      std::function<void(const PresetCrudResult&)> callback);
    /** Replaces a preset's name, description and content (each only when given). kind "subpreset"
        (any case, white space around it) selects the sub-preset path, anything else the full one.
        A uuid that is not well-formed is refused without a request. */
    void updatePreset(const juce::String& uuid, const juce::String& name, const juce::String& description,
                      const juce::String& kind, const juce::var& presetJson,
                      std::function<void(const PresetCrudResult&)> callback);
    /** Deletes a preset on the service; the uuid is checked as in updatePreset. */
    void deletePreset(const juce::String& uuid, const juce::String& kind,
                      std::function<void(const PresetCrudResult&)> callback);

    // --- device registry ---
    /** Registers this installation under its client device id and the computer's name. */
    void registerDevice(std::function<void(const DeviceResult&)> callback);
    /** The account's devices with their mood slots. A 2xx answer that is not JSON fails. */
    void fetchDevices(std::function<void(bool, juce::Array<DeviceInfo>)> callback);
    /** Renames any device of the account; a uuid that is not well-formed is refused unsent. */
    void renameDevice(const juce::String& deviceUuid, const juce::String& newName,
                      std::function<void(const DeviceResult&)> callback);
    /** Removes a device from the registry; the uuid is checked as in renameDevice. */
    void deleteDevice(const juce::String& deviceUuid, std::function<void(bool, juce::String)> callback);

    // --- mood slots ---
    /** The mood slots of this installation's device (slots 1 to 3); every assigned slot is also
        recorded in the mood-slot cache. A device the service does not know (404) has no slots. */
    void fetchMoodSlots(std::function<void(bool, juce::Array<MoodSlotInfo>)> callback);
    /** Stores a mood preset for a slot: first, before returning, as the local mood preset file and
        the mood-slot cache entry; then created (first save) or updated on the service; then linked
        to the slot of deviceUuid (empty: this installation). A 409 on the link reports a conflict
        with the service's slot list and starts the download of the device's mood presets. A
        device uuid that is not well-formed is refused before anything is written or sent. */
    void saveMoodSlotPreset(int slot, const juce::String& presetName, const juce::String& presetXml,
                            std::function<void(const MoodSlotResult&)> callback, bool force = false,
                            const juce::String& deviceUuid = {});
    /** Copies the mood preset of one device's slot into a slot of a device as a new preset; when
        the target is this installation, the local mood preset file and the mood-slot cache follow
        once the link succeeded. */
    void cloneMoodPresetToDevice(const juce::String& sourceDeviceUuid, int sourceSlot,
                                 const juce::String& targetDeviceUuid, int targetSlot,
                                 std::function<void(const MoodSlotResult&)> callback);

    // --- profile sync and mood presets ---
    /** Downloads the cleaned hearing profiles of the account's tests (completed ones only when
        completedOnly) into the synced profile folder, which is replaced as a whole only when every
        profile arrived, and records the tests' drive values in the server drive store. A list
        none of whose entries is usable changes nothing ("Invalid hearing tests response"). Raises
        SyncStarted now; the delivery raises SyncSucceeded or SyncFailed (while this dispatcher
        lives) and then calls back. Runs of this call never overlap: a second run waits. */
    void syncProfiles(bool completedOnly, std::function<void(const SyncProfileResult&)> callback);

    /** Replaces the mood presets of the shared mobile user folder by the ones the service holds
        for the device, and records slots 1 to 3 in the mood-slot cache under deviceUuid. The new
        files replace the folder only when every one of them could be written; otherwise nothing
        changes and RequestFailed carries "Failed to write device mood presets". Raises
        RequestStarted ("fetchDeviceMoodPresets") now; onDone receives whether the folder was
        rewritten, and runs only while this dispatcher lives. */
    void fetchDeviceMoodPresets(const juce::String& deviceUuid, std::function<void(bool)> onDone);

    // --- preset sync ---
    /** Brings the account's presets and sub-presets into the user preset folders where the
        service holds a newer version, applies the service's deletions, sends the deletions
        recorded on this computer and uploads the local presets the service lacks or holds in an
        older version. Raises SyncStarted ("presets") now; the delivery raises SyncSucceeded or
        SyncFailed with the result's message and then calls back, only while this dispatcher
        lives. */
    void syncPresets(std::function<void(const PresetSyncResult&)> callback);

    // --- full sync ---
    /** Runs the profile sync, the preset sync and this installation's mood-preset download in
        turn and delivers one combined result on the message thread. The first progress step is
        reported inside this call, the later ones on the message thread. A call made while a run
        is under way waits for it and is then served by one further run. */
    void performFullSync(std::function<void(const FullSyncResult&)> onComplete,
                         std::function<void(float, const juce::String&)> onProgress = {});

    // --- streamed requests, one-shot threads and the clock ---
    /** What may close a streamed request before its answer has ended. */
    struct StreamLimits
    {
        /** Polled every few milliseconds while the request runs; true closes it. May be empty. */
        std::function<bool()> stopRequested;
        /** Milliseconds on getClock(): the request is closed once the clock has passed it, also
            while a read waits in the middle of a line. 0: no deadline. */
        juce::int64 deadlineMs = 0;
    };

    enum class StreamEnd
    {
        ended,           // 2xx and the answer ended (with a line callback also when it broke off)
        stoppedByReader, // the line callback returned false; nothing more was read
        connectFailed,   // "Network connect failed", status 0 (also a whole body cut off part-way)
        httpError,       // a status outside 200 to 299: "HTTP <status>: <body>", response = body
        stopped,         // stopRequested() turned true: "Request stopped"
        deadlinePassed   // the deadline passed: "Request deadline passed"
    };

    /** A POST of jsonBody to getApiBaseUrl() + path that can be closed while it waits: by the
        stop check, by the deadline, or once timeoutMs have passed since it started (the time-out
        counts for the whole answer; an answer larger than WebRequest::maxBodyBytes is no answer
        either). Headers as performPost, but with "Accept: application/x-ndjson" when onLine is
        given; no redirects; the answer is read as it arrives.
        With onLine, a 2xx answer is cut into lines at each line feed: every line, decoded as
        UTF-8 and trimmed (so a CR before the LF goes too), reaches onLine on this thread as soon
        as its line feed has arrived; the deadline is also checked at every line end; empty lines
        are skipped, zero bytes dropped, and an unterminated last line is dropped. onLine returns
        false to end the request. Without onLine a 2xx body is read whole into response.
        Any other status: response holds the whole body. Unlike the other verbs this one leaves
        the session token alone on a 401: its callers decide. Blocks; call it from a pool task or
        a one-shot thread. */
    StreamEnd performPostStream(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                                int timeoutMs, const StreamLimits& limits,
                                const std::function<bool(const juce::String& line)>& onLine, juce::String& response,
                                int& statusCode, juce::String& errorText);

    /** A check that turns true once cancelAllTasks() has run after this call (the dispatcher's
        destruction runs it too). Streams of a task stop on it. Any thread. */
    std::function<bool()> cancellationCheck() const;

    /** Runs job on a thread of its own. The job gets a stop check that turns true on
        cancelAllTasks() (and so on the last release of the TaskManager); this dispatcher's
        destruction waits until every such thread has ended. */
    void launchOneShot(std::function<void(const std::function<bool()>& stopRequested)> job);

    /** One-shot threads of this dispatcher still running. */
    int getNumOneShotThreads() const { return oneShots.count(); }

    /** The clock that the deadlines and waits of this dispatcher's calls read (the system clock
        unless replaced). Any thread. */
    std::shared_ptr<NetClock> getClock() const;
    void setClock(std::shared_ptr<NetClock> newClock);

    // --- AI calls ---
    /** Streams an AI adjustment of basePresetXml for one of the account's hearing tests: raises
        RequestStarted ("aiAdjustFromTestStreaming") now; onPass1 receives the first "pass1"
        preview, onDone the outcome (after AiAdjustCompleted or AiAdjustFailed), both on the
        message thread and only while this dispatcher lives. A stream still running when the
        tasks are cancelled is closed and delivers nothing. modelCode, promptVersion and
        feedback are sent only when not empty. */
    void aiAdjustFromTestStreaming(int hearingTestId, const juce::String& goal, const juce::String& basePresetXml,
                                   const juce::String& modelCode, const juce::String& promptVersion,
                                   const juce::String& feedback,
                                   std::function<void(const AIPass1PreviewResult&)> onPass1,
                                   std::function<void(const AIAdjustmentResult&)> onDone);
    /** The same for an average hearing profile ("aiAdjustFromAverageProfileStreaming"). */
    void aiAdjustFromAverageProfileStreaming(const juce::String& refId, const juce::String& goal,
                                             const juce::String& basePresetXml, const juce::String& modelCode,
                                             const juce::String& promptVersion, const juce::String& feedback,
                                             std::function<void(const AIPass1PreviewResult&)> onPass1,
                                             std::function<void(const AIAdjustmentResult&)> onDone);

    /** The filter design of a JSON value; the defaults for a value that is not an object. */
    static FilterResponseData parseFilterResponse(const juce::var& value);

    /** Asks the AI a question about the program; product and modelCode are sent only when not
        empty. The callback runs on the message thread, never for a cancelled task. */
    void aiHelpChat(const juce::String& query, const juce::String& product, const juce::String& modelCode,
                    std::function<void(const AIChatResponse&)> callback);
    /** Asks the service whether a request is an adjustment, a help question or a tutorial. */
    void aiRouteIntent(const juce::String& query, bool hasAdjustedThisSession,
                       std::function<void(const AIRouteResult&)> callback);
    /** Reports an AI answer by its generation id; an empty id sends nothing and delivers false. */
    void reportAIIssue(const juce::String& generationId, const juce::String& reason, const juce::String& detail,
                       std::function<void(bool)> callback);

    /** The account's tutorials of one view profile (all of them for an empty profile). */
    void listTutorials(const juce::String& tutorialProfile,
                       std::function<void(bool, juce::Array<TutorialInfo>)> callback);
    /** One tutorial with its script; ok when the answer names an id. */
    void getTutorial(const juce::String& tutorialId, std::function<void(bool, const TutorialDetail&)> callback);
    void deleteTutorial(const juce::String& tutorialId, std::function<void(bool)> callback);
    /** Has the service write a tutorial for a question, given the manifest of user-interface
        targets (sent as an object); profile, editor mode and model code only when not empty. */
    void generateTutorial(const juce::String& question, const juce::String& appVersion, const juce::var& manifest,
                          const juce::String& tutorialProfile, const juce::String& editorMode,
                          const juce::String& modelCode, std::function<void(const TutorialGenerateResult&)> callback);

    /** The listeners for network events. */
    EventSystem<NetworkEvent> events;

private:
    enum class Method
    {
        get,
        post,
        put,
        patch,
        del
    };

    bool perform(Method method, const juce::String& path, const juce::String& token, const juce::String* jsonBody,
                 juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);

    /** After a 401 for refusedToken: the live signed-in session renews its token when it can
        (LoginUtilities::takeOverRefusedToken); otherwise empties the session token and clears the
        signed-in flag (on the message thread). */
    void handleTokenExpiredFromServer(const juce::String& refusedToken);

    // --- streamed requests, one-shot threads and the clock (private) ---
    // --- AI calls (private) ---
    void startAdjustStream(bool fromAverageProfile, int hearingTestId, const juce::String& refId,
                           const juce::String& goal, const juce::String& basePresetXml, const juce::String& modelCode,
                           const juce::String& promptVersion, const juce::String& feedback,
                           std::function<void(const AIPass1PreviewResult&)> onPass1,
                           std::function<void(const AIAdjustmentResult&)> onDone);

    JUCE_DECLARE_WEAK_REFERENCEABLE(NetworkTaskDispatcher)

    // --- streamed requests, one-shot threads and the clock (members) ---
    mutable std::mutex clockLock;
    std::shared_ptr<NetClock> clock = NetClock::system();
    // Declared last, so destroyed first: waits for every one-shot thread while the rest lives.
    OneShotThreads oneShots;
};
