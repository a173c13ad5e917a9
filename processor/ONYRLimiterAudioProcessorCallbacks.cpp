// The callbacks the constructor installs into the stage processors and the parameter update
// manager. Each captures the processor by pointer; the ones owned by members die with the
// processor. The stored-data migrations' context is filled by the services above the processor
// (ProcessorServices::fillMigrationContext).

#include "processor/ONYRLimiterAudioProcessor.h"

#include "processor/player/NowPlayingInfo.h"
#include "processor/player/PlayerController.h"
#include "processor/ProcessorServices.h"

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
            if (const auto& applyProfileDrive = ProcessorServices::installed().applyProfileDrive)
            {
                applyProfileDrive(*this, 0);
                applyProfileDrive(*this, 1);
            }
        };
        convolutionProcessor->onLatencyChanged = [this] { latencyFollowUp(); };
    }
    nowPlayingInfo->onUpdate = [this](const NowPlayingInfo::Metadata& metadata) {
        followNowPlaying(metadata.title, metadata.artist);
    };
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
    static const Field fields[driveTableCount][12] = {
        TESSALY_DRIVE_TABLE_FIELDS(onyrPass1), TESSALY_DRIVE_TABLE_FIELDS(simple), TESSALY_DRIVE_TABLE_FIELDS(standard),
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

void ONYRLimiterAudioProcessor::followNowPlaying(const juce::String& newTitle, const juce::String& newArtist)
{
    // The built-in player's own tracks re-arm leveling through onTrackChanged.
    if (PlayerController::getInstance().isPlayerEnabled())
        return;
    const auto title = newTitle.trim();
    const auto artist = newArtist.trim();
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
    if (const auto& fill = ProcessorServices::installed().fillMigrationContext)
        fill(*this, context);
}

void ONYRLimiterAudioProcessor::finishSuccessfulFullSync()
{
    parameters.state.setProperty("profile_sync_last_success_ms", juce::Time::currentTimeMillis(), nullptr);
    dataChangedBroadcaster.sendChangeMessage();
    if (const auto& refresh = ProcessorServices::installed().refresh)
        refresh(*this);
}
