/*
 * Runs a preset sync by giving PresetSyncJob two functions that send its GETs and POSTs through
 * the dispatcher. SyncStarted is raised first, then the job runs with the session's token. Its
 * result decides between SyncSucceeded and SyncFailed, and goes to the callback after that event.
 */
#include "services/cloud/CloudCall.h"
#include "net/NetworkTaskDispatcher.h"
#include "services/cloud/PresetSyncJob.h"

void NetworkTaskDispatcher::syncPresets(std::function<void(const PresetSyncResult&)> callback)
{
    dispatchEvent(NetworkEvent::SyncStarted, "presets");

    PresetSyncResult noToken;
    noToken.message = "No auth token";

    CloudCall::start<PresetSyncResult>(
        *this, std::move(noToken),
        [](NetworkTaskDispatcher& dispatcher, const juce::String& token) {
            // Both functions hold the dispatcher by reference; the job is local and ends with this
            // call, so it must not be kept beyond it.
            PresetSyncJob job(
                [&dispatcher](const juce::String& path, const juce::String& bearer, juce::String& response, int& status,
                              juce::String& error, int timeoutMs) {
                    return dispatcher.performGet(path, bearer, response, status, error, timeoutMs);
                },
                [&dispatcher](const juce::String& path, const juce::String& bearer, const juce::String& body,
                              juce::String& response, int& status, juce::String& error, int timeoutMs) {
                    return dispatcher.performPost(path, bearer, body, response, status, error, timeoutMs);
                });
            return job.run(token);
        },
        [callback = std::move(callback)](NetworkTaskDispatcher* alive, PresetSyncResult result) {
            // Without a dispatcher the callback is not run either.
            if (alive == nullptr)
                return;
            alive->dispatchEvent(result.success ? NetworkEvent::SyncSucceeded : NetworkEvent::SyncFailed,
                                 result.message);
            if (callback)
                callback(result);
        });
}
