// The callbacks the constructor installs into the stage processors, the parameter update manager
// and the stored-data migrations' context. Each captures the processor by pointer; the ones owned
// by members die with the processor, the migration hooks run only on the message thread.

#include "processor/ONYRLimiterAudioProcessor.h"

#include "migration/Migrations.h"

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
        // Re-applying the stored drive of both profile slots needs the test engine's per-profile
        // drive store; until it is part of this program the reload changes no drive.
        convolutionProcessor->onProfilesReloaded = [] {};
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
    context.productName = "Tessaly";
    context.isSignedIn = [] { return Migration::isSignedInFromToken(); };
    context.requestSignIn = [this] {
        if (onSignInRequested)
            onSignInRequested();
    };
    context.runFullSync = [this](std::function<void(bool)> completion) {
        // With cloud sync off there is nothing to do, which counts as success. The full sync of
        // profiles, presets and mood presets is not part of this program yet: it reports failure.
        const bool succeeded = !static_cast<bool>(parameters.state.getProperty("cloud_sync_mode", true));
        if (completion)
            juce::MessageManager::callAsync([alive = aliveFlag, completion = std::move(completion), succeeded] {
                if (alive->load(std::memory_order_acquire))
                    completion(succeeded);
            });
    };
    context.runFullSyncDetached = [sync = context.runFullSync] {
        if (sync)
            sync({});
    };
    context.announceDataChange = [this] { dataChangedBroadcaster.sendChangeMessage(); };
    context.getStateProperty = [this](const juce::String& name) { return parameters.state.getProperty(name); };
    context.setStateProperty = [this](const juce::String& name, const juce::var& value) {
        parameters.state.setProperty(name, value, nullptr);
    };
    context.getChoiceIndex = [this](const juce::String& id) {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(id));
        return choice != nullptr ? choice->getIndex() : -1;
    };
    context.setChoiceIndex = [this](const juce::String& id, int index) {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(id));
        if (choice != nullptr && choice->getIndex() != index)
            choice->setValueNotifyingHost(choice->convertTo0to1(static_cast<float>(index)));
    };
    context.hasSyncedThisRun = [this] {
        return static_cast<juce::int64>(parameters.state.getProperty("profile_sync_last_success_ms", 0))
               >= creationTimeMs;
    };
    // The completion report needs the inbox POST of the cloud services; nothing is sent meanwhile.
    context.reportInboxMigration = [](const std::string&, int, int) {};
    context.currentPresetUuid = [this] { return currentPresetUuid(); };
    context.loadFullPreset = [this](const juce::File& file) {
        if (file.getFullPathName().isEmpty() || !file.existsAsFile())
            return false;
        beginSettlingTransition();
        // The full-preset loader of the preset layer is not part of this program yet.
        return false;
    };
}

juce::String ONYRLimiterAudioProcessor::currentPresetUuid() const
{
    const auto path = parameters.state.getProperty("currentPresetFilePath").toString();
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    if (!file.existsAsFile())
        return {};
    if (auto xml = juce::parseXML(file))
        return xml->getStringAttribute("preset_uuid");
    return {};
}
