// The full sync: the profile sync, then the preset sync, then the mood presets of this
// installation, each stage started from the previous stage's delivery on the message thread.
//
// The stages share the synced folders and the profile sync's temporary folder, so two runs must
// not overlap. One run is under way at a time in the process; a call made meanwhile waits, and
// every call that waited is then served by one further run (the data may have changed since the
// running one started). A run that ends without completing (its dispatcher cancelled or gone)
// drops the waiting calls as well, as cancelled calls never call back.

#include "net/ClientDeviceId.h"
#include "net/NetworkTaskDispatcher.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
struct Request
{
    std::function<void(const FullSyncResult&)> onComplete;
    std::function<void(float, const juce::String&)> onProgress;
};

struct RunGate
{
    std::mutex lock;
    bool running = false;
    std::vector<Request> waiting;
};

RunGate& gate()
{
    static RunGate instance;
    return instance;
}

/** One run: the calls it serves, the record built up stage by stage, and its dispatcher. */
struct Run
{
    Run(NetworkTaskDispatcher& d, std::vector<Request> served) : dispatcher(&d), requests(std::move(served)) {}

    ~Run()
    {
        if (finished)
            return;

        std::vector<Request> dropped;
        {
            const std::lock_guard<std::mutex> hold(gate().lock);
            dropped.swap(gate().waiting);
            gate().running = false;
        }
    }

    void progress(float fraction, const juce::String& text) const
    {
        for (const auto& request : requests)
            if (request.onProgress)
                request.onProgress(fraction, text);
    }

    juce::WeakReference<NetworkTaskDispatcher> dispatcher;
    std::vector<Request> requests;
    FullSyncResult result;
    bool finished = false;
};

void startRun(NetworkTaskDispatcher& dispatcher, std::vector<Request> requests);

void finish(const std::shared_ptr<Run>& run)
{
    run->finished = true;
    for (const auto& request : run->requests)
        if (request.onComplete)
            request.onComplete(run->result);

    std::vector<Request> next;
    {
        const std::lock_guard<std::mutex> hold(gate().lock);
        next.swap(gate().waiting);
        if (next.empty() || run->dispatcher.get() == nullptr)
            gate().running = false;
    }

    if (!next.empty())
        if (auto* dispatcher = run->dispatcher.get())
            startRun(*dispatcher, std::move(next));
}

void onMoodPresets(const std::shared_ptr<Run>& run, bool downloaded)
{
    run->result.moodPresetsDownloaded = downloaded;
    if (!downloaded)
        run->result.warnings.add("Mood preset sync: download failed (non-fatal)");
    finish(run);
}

void onPresets(const std::shared_ptr<Run>& run, const PresetSyncResult& presets)
{
    auto& result = run->result;
    result.presetsDownloaded = presets.downloaded;
    result.presetsUploaded = presets.uploaded;
    result.presetsDeleted = presets.deleted;
    if (!presets.success)
        result.warnings.add("Preset sync: " + presets.message);
    result.warnings.addArray(presets.errors);

    run->progress(0.8f, "Syncing mood presets...");

    auto* dispatcher = run->dispatcher.get();
    if (dispatcher == nullptr)
        return;
    dispatcher->fetchDeviceMoodPresets(ClientDeviceId::getOrCreate(),
                                       [run](bool downloaded) { onMoodPresets(run, downloaded); });
}

void onProfiles(const std::shared_ptr<Run>& run, const SyncProfileResult& profiles)
{
    auto& result = run->result;
    result.success = profiles.success;
    result.message = profiles.message;
    result.profilesDownloaded = profiles.profilesDownloaded;
    result.profilesUploaded = 0;
    result.profilesFailed = profiles.profilesFailed;
    for (const auto& warning : profiles.warnings)
        if (!(warning.contains("Moved") && warning.contains("Legacy")))
            result.warnings.add(warning);

    // The profile sync calls back even when its dispatcher is gone (its request then ends at
    // once, unanswered); there is nothing to run the next stage on, and the run ends as a
    // cancelled one, whatever the stage brought.
    auto* dispatcher = run->dispatcher.get();
    if (dispatcher == nullptr)
        return;

    if (!result.success)
    {
        finish(run);
        return;
    }

    run->progress(0.5f, "Syncing presets...");
    dispatcher->syncPresets([run](const PresetSyncResult& presets) { onPresets(run, presets); });
}

void startRun(NetworkTaskDispatcher& dispatcher, std::vector<Request> requests)
{
    auto run = std::make_shared<Run>(dispatcher, std::move(requests));
    dispatcher.syncProfiles(true, [run](const SyncProfileResult& profiles) { onProfiles(run, profiles); });
}
} // namespace

void NetworkTaskDispatcher::performFullSync(std::function<void(const FullSyncResult&)> onComplete,
                                            std::function<void(float, const juce::String&)> onProgress)
{
    if (onProgress)
        onProgress(0.1f, "Syncing profiles...");

    Request request{std::move(onComplete), std::move(onProgress)};
    {
        const std::lock_guard<std::mutex> hold(gate().lock);
        if (gate().running)
        {
            gate().waiting.push_back(std::move(request));
            return;
        }
        gate().running = true;
    }

    std::vector<Request> requests;
    requests.push_back(std::move(request));
    startRun(*this, std::move(requests));
}
