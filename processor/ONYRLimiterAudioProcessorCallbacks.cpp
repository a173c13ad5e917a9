// The callbacks the constructor installs into the stage processors, the parameter update manager
// and the stored-data migrations' context. Each captures the processor by pointer; the ones owned
// by members die with the processor, the migration hooks run only on the message thread.

#include "processor/ONYRLimiterAudioProcessor.h"

#include "account/inbox/InboxRegistry.h"
#include "hearing/drive/ProfileDriveResolver.h"
#include "migration/steps/Migrations.h"
#include "net/ClientDeviceId.h"
#include "net/FullSyncResult.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "presets/PresetService.h"

namespace
{

bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

} // namespace

void ONYRLimiterAudioProcessor::latencyFollowUp()
{
    if (onMessageThread())
        applyPendingLatency();
    else if (!latencyUpdatePending.exchange(true))
        triggerAsyncUpdate();
}

void ONYRLimiterAudioProcessor::installConstructorCallbacks()
{
    if (crossfeedProcessor != nullptr)
        crossfeedProcessor->onLatencyChanged = [this] { latencyFollowUp(); };
    if (convolutionProcessor != nullptr)
    {
        convolutionProcessor->onProfilesReloaded = [this] {
            // A restored state carries the drive of each slot's profile as it was saved: a load
            // changes no parameter (the stores' values apply when a profile is loaded anew).
            if (convolutionTree == nullptr || stateRestoreDepth > 0)
                return;
            ProfileDriveResolver::applyToSlot(parameters, *convolutionTree, 0);
            ProfileDriveResolver::applyToSlot(parameters, *convolutionTree, 1);
        };
        convolutionProcessor->onLatencyChanged = [this] { latencyFollowUp(); };
    }
    nowPlayingInfo.onUpdate = [this](const NowPlayingInfo::Metadata& metadata) { followNowPlaying(metadata); };
    if (postDspProcessor != nullptr)
        postDspProcessor->onLatencyChanged = [this] { latencyFollowUp(); };

    for (auto& table : driveReductionTables)
        table.setupOnyrPass1();
    // Each rebuilds its own table; the chain, which reads the points from its snapshot, re-reads
    // its parameters too.
    for (int table = 0; table < ParameterUpdateManager::driveTableCount; ++table)
        parameterUpdateManager.driveTableCallbacks[table] = [this, table] {
            rebuildDriveReductionTable(table);
            limiterChain.parametersChanged.store(true);
        };
}

void ONYRLimiterAudioProcessor::rebuildDriveReductionTable(int index)
{
    if (index < 0 || index >= driveTableCount)
        return;
    using Field = std::atomic<float> MultibandParameterSnapshot::*;
#define TESSALY_DRIVE_TABLE_FIELDS(t)                                                                                  \
    {                                                                                                                  \
        &MultibandParameterSnapshot::t##Point0Drive, &MultibandParameterSnapshot::t##Point0Reduction,                  \
            &MultibandParameterSnapshot::t##Point1Drive, &MultibandParameterSnapshot::t##Point1Reduction,              \
            &MultibandParameterSnapshot::t##Point2Drive, &MultibandParameterSnapshot::t##Point2Reduction,              \
            &MultibandParameterSnapshot::t##Point3Drive, &MultibandParameterSnapshot::t##Point3Reduction,              \
            &MultibandParameterSnapshot::t##Point4Drive, &MultibandParameterSnapshot::t##Point4Reduction,              \
            &MultibandParameterSnapshot::t##Point5Drive, &MultibandParameterSnapshot::t##Point5Reduction               \
    }
    static const Field fields[driveTableCount][12] = {TESSALY_DRIVE_TABLE_FIELDS(onyrPass1),
                                                      TESSALY_DRIVE_TABLE_FIELDS(simple),
                                                      TESSALY_DRIVE_TABLE_FIELDS(standard),
                                                      TESSALY_DRIVE_TABLE_FIELDS(enhanced)};
#undef TESSALY_DRIVE_TABLE_FIELDS

    const auto& snapshot = parameterUpdateManager.getSnapshot();
    std::vector<DriveReductionLookupTable::ControlPoint> points(6);
    for (size_t i = 0; i < points.size(); ++i)
    {
        points[i].drive = (snapshot.*fields[index][2 * i]).load();
        points[i].reduction = (snapshot.*fields[index][2 * i + 1]).load();
    }
    auto& table = driveReductionTables[(size_t) index];
    table.setControlPoints(points);
    table.calculateSplineCoefficients();
}

void ONYRLimiterAudioProcessor::followNowPlaying(const NowPlayingInfo::Metadata& metadata)
{
    // The built-in player's own tracks re-arm leveling through onTrackChanged.
    if (PlayerController::getInstance().isPlayerEnabled())
        return;
    const auto title = metadata.title.trim();
    const auto artist = metadata.artist.trim();
    if (title.isEmpty() && artist.isEmpty())
        return;
    if (title == nowPlayingTitle && artist == nowPlayingArtist)
        return;
    nowPlayingTitle = title;
    nowPlayingArtist = artist;
    // The same re-arm as a new track of the built-in player.
    const auto* leveling = parameters.getRawParameterValue("inputLevelingEnabled");
    if (leveling != nullptr && leveling->load() > 0.5f)
        inputLevelingRearmRequested.store(true);
}

void ONYRLimiterAudioProcessor::fillMigrationContext(Migration::Context& context)
{
    context.product = "Tessaly";
    context.desktop = true;
    context.isSignedIn = [] { return Migration::isSignedInFromToken(); };
    context.requestSignIn = [this] {
        if (onSignInRequested)
            onSignInRequested();
    };
    context.runSync = [this](std::function<void(bool)> completion) {
        // Posted, so that the callback never runs inside the caller, and dropped once the
        // processor has gone.
        const auto answerLater = [alive = aliveFlag](std::function<void(bool)> callback, bool succeeded) {
            if (callback)
                juce::MessageManager::callAsync([alive, callback = std::move(callback), succeeded] {
                    if (alive->load(std::memory_order_acquire))
                        callback(succeeded);
                });
        };
        const bool syncOn = static_cast<bool>(parameters.state.getProperty("cloud_sync_mode", true));
        if (!syncOn)
        {
            // With cloud sync off there is nothing to do, which counts as success.
            answerLater(std::move(completion), true);
            return;
        }
        auto* network = TaskManager::getInstance().network();
        if (network == nullptr)
        {
            answerLater(std::move(completion), false);
            return;
        }
        network->performFullSync(
            [this, alive = aliveFlag, completion = std::move(completion)](const FullSyncResult& result) {
                const bool succeeded = result.success;
                juce::MessageManager::callAsync([this, alive, completion, succeeded] {
                    if (!alive->load(std::memory_order_acquire))
                        return;
                    if (succeeded)
                        finishSuccessfulFullSync();
                    if (completion)
                        completion(succeeded);
                });
            },
            {});
    };
    context.requestSync = [sync = context.runSync] { sync({}); };
    context.presetsChanged = [this] { dataChangedBroadcaster.sendChangeMessage(); };
    context.reportCompletion = [](const std::string& migrationId, int migrated, int copies) {
        auto* network = TaskManager::getInstance().network();
        if (network == nullptr)
            return;
        auto body = std::make_unique<juce::DynamicObject>();
        body->setProperty("device_id", ClientDeviceId::getOrCreate());
        body->setProperty("items_migrated", migrated);
        body->setProperty("items_copied", copies);
        const auto path = "api/v1/inbox/migrations/"
                          + juce::URL::addEscapeChars(juce::String(migrationId), false) + "/complete";
        network->postInboxSimple(path, juce::JSON::toString(juce::var(body.release()), true), {});
    };
    context.activePresetUuid = [this] { return currentPresetUuid(); };
    context.reloadPresetFile = [this](const juce::File& file) {
        if (file.getFullPathName().isEmpty() || !file.existsAsFile())
            return;
        beginSettlingTransition();
        PresetService::loadQuozFullPreset(file, parameters, convolutionTree.get(), *this, crossfeedTree.get());
    };
}

void ONYRLimiterAudioProcessor::finishSuccessfulFullSync()
{
    parameters.state.setProperty("profile_sync_last_success_ms", juce::Time::currentTimeMillis(), nullptr);
    dataChangedBroadcaster.sendChangeMessage();
    Migration::refreshAndRunAutomatic(migrationRegistry);
    if (inboxRegistry != nullptr)
        inboxRegistry->refresh(false);
}

juce::String ONYRLimiterAudioProcessor::currentPresetUuid() const
{
    const auto path = parameters.state.getProperty("currentPresetFilePath").toString();
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    if (!file.existsAsFile())
        return {};
    if (auto xml = PresetService::parsePresetFile(file))
        return xml->getStringAttribute("preset_uuid");
    return {};
}
