#pragma once
// The web-service client: a TaskDispatcher named "NetworkTaskDispatcher" with four pool threads.
// Its calls queue a task that runs one or more of the synchronous HTTP verbs below and delivers
// the outcome to the caller's callback on the message thread. Listeners for network events
// register on events and are called on the message thread only.
//
// The verbs: path is relative to getApiBaseUrl() (no leading "/", may carry a query); token is
// sent as "Authorization: Bearer <token>" (GET leaves the line out when the token is empty);
// POST, PUT and PATCH send jsonBody as application/json. They return true exactly for a status
// from 200 to 299. Otherwise errorText is "Network connect failed" (no answer, time-out, bad
// address, an answer cut off part-way; statusCode 0), "Authentication expired" (401:
// AuthenticationExpired is dispatched, and the session either renews its token or has its token
// and signed-in flag cleared: see handleTokenExpiredFromServer) or "HTTP <status>: <body>". GET
// follows up to 5 redirects, never sending the token to another host; the other verbs follow
// none. Every request goes through WebRequest::send. The verbs block; call them only from this
// pool's tasks.

#include "net/EventSystem.h"
#include "net/NetworkEvent.h"
#include "net/TaskDispatcher.h"
#include "net/TempSession.h"

#include <juce_events/juce_events.h>

#include <functional>

// --- inbox calls (includes) ---
#include "account/InboxMessage.h"
// --- profile sync and mood presets (includes) ---
#include "net/SyncProfileResult.h"
// --- preset sync (includes) ---
#include "net/PresetSyncResult.h"
// --- full sync (includes) ---
#include "net/FullSyncResult.h"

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

    bool performGet(const juce::String& path, const juce::String& token, juce::String& response,
                    int& statusCode, juce::String& errorText, int timeoutMs);
    bool performPost(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                     juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);
    bool performPut(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                    juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);
    bool performPatch(const juce::String& path, const juce::String& token, const juce::String& jsonBody,
                      juce::String& response, int& statusCode, juce::String& errorText, int timeoutMs);
    bool performDelete(const juce::String& path, const juce::String& token, juce::String& response,
                       int& statusCode, juce::String& errorText, int timeoutMs);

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

    // --- profile sync and mood presets ---
    /** Downloads the cleaned hearing profiles of the account's tests (completed ones only when
        completedOnly) into the synced profile folder, which is replaced as a whole only when every
        profile arrived, and records the tests' drive values in the server drive store. Raises
        SyncStarted now; the delivery raises SyncSucceeded or SyncFailed (while this dispatcher
        lives) and then calls back. Runs of this call never overlap: a second run waits. */
    void syncProfiles(bool completedOnly, std::function<void(const SyncProfileResult&)> callback);

    /** Replaces the mood presets of the shared mobile user folder by the ones the service holds
        for the device, and records slots 1 to 3 in the mood-slot cache under deviceUuid. Raises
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

    JUCE_DECLARE_WEAK_REFERENCEABLE(NetworkTaskDispatcher)
};
