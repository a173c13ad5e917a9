// The services every processor of the product gets from the layers above the processor core,
// installed during static initialisation of this object (tessaly_processor_services): the task
// pools held while a processor lives, the stored-data migrations and the inbox started by the main
// processor's constructor, the migrations' hooks into the processor, the drive of a reloaded
// correction profile, the built-in average-profile service, the hearing test's session and the
// priority of the session bus's thread.
// Both deliverables link it, and so does every test that relies on one of these.

#include "services/inbox/InboxRegistry.h"
#include "common/StateKeys.h"
#include "common/AppConstants.h"
#include "common/ThreadPriority.h"
#include "common/linux/SessionBus.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/profiles/AverageProfileRequests.h"
#include "processor/migration/MigrationContext.h"
#include "services/migration/Migrations.h"
#include "services/migration/ProfileBlobReclean.h"
#include "net/ClientDeviceId.h"
#include "net/LocalHearingData.h"
#include "net/FullSyncResult.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/ProcessorServices.h"

namespace
{

/** The "preset_uuid" of the preset file named by "currentPresetFilePath"; empty otherwise. */
juce::String currentPresetUuid(ONYRLimiterAudioProcessor& processor)
{
    const auto path = processor.models().state.get(StateKeys::currentPresetFilePath).toString();
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    if (!file.existsAsFile())
        return {};
    if (auto xml = PresetService::parsePresetFile(file))
        return xml->getStringAttribute("preset_uuid");
    return {};
}

/** The hooks through which the stored-data migrations reach the processor. Each captures the
    processor by pointer; they run on the message thread while the migrations run, except
    presetsChanged, which any thread may call (it posts). */
void fillMigrationContext(ONYRLimiterAudioProcessor& owner, Migration::Context& context)
{
    auto* processor = &owner;
    context.product = "Tessaly";
    context.desktop = true;
    context.isSignedIn = [] { return Migration::isSignedInFromToken(); };
    context.requestSignIn = [processor] {
        if (processor->onSignInRequested)
            processor->onSignInRequested();
    };
    context.runSync = [processor](std::function<void(bool)> completion) {
        // Posted, so that the callback never runs inside the caller, and dropped once the
        // processor has gone.
        const auto answerLater = [alive = processor->models().services.liveness()](std::function<void(bool)> callback,
                                                                                   bool succeeded) {
            if (callback)
                juce::MessageManager::callAsync([alive, callback = std::move(callback), succeeded] {
                    if (alive.isAlive())
                        callback(succeeded);
                });
        };
        const bool syncOn = static_cast<bool>(processor->models().state.get(StateKeys::cloudSyncMode, true));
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
            [processor, alive = processor->models().services.liveness(),
             completion = std::move(completion)](const FullSyncResult& result) {
                const bool succeeded = result.success;
                juce::MessageManager::callAsync([processor, alive, completion, succeeded] {
                    if (!alive.isAlive())
                        return;
                    if (succeeded)
                        processor->finishSuccessfulFullSync();
                    if (completion)
                        completion(succeeded);
                });
            },
            {});
    };
    context.requestSync = [sync = context.runSync] { sync({}); };
    // Any thread (an automatic run is made beside the message thread): the processor is touched
    // only there, and only while it lives.
    context.presetsChanged = [processor, alive = processor->models().services.liveness()] {
        juce::MessageManager::callAsync([processor, alive] {
            if (alive.isAlive())
                processor->dataChangedBroadcaster.sendChangeMessage();
        });
    };
    context.reportCompletion = [](const std::string& migrationId, int migrated, int copies) {
        auto* network = TaskManager::getInstance().network();
        if (network == nullptr)
            return;
        auto body = std::make_unique<juce::DynamicObject>();
        body->setProperty("device_id", ClientDeviceId::getOrCreate());
        body->setProperty("items_migrated", migrated);
        body->setProperty("items_copied", copies);
        const auto path =
            "api/v1/inbox/migrations/" + juce::URL::addEscapeChars(juce::String(migrationId), false) + "/complete";
        network->postInboxSimple(path, juce::JSON::toString(juce::var(body.release()), true), {});
    };
    context.activePresetUuid = [processor] { return currentPresetUuid(*processor); };
    context.reloadPresetFile = [processor](const juce::File& file) {
        if (file.getFullPathName().isEmpty() || !file.existsAsFile())
            return;
        processor->beginSettlingTransition();
        PresetService::loadQuozFullPreset(file, *processor);
    };
}

/** The end of the main processor's construction: the migrations run at once, then the inbox starts
    on their registry. */
void start(ONYRLimiterAudioProcessor& processor)
{
    auto& registry = processor.models().services.migrations();
    Migration::Context context;
    processor.fillMigrationContext(context);
    Migration::registerAllMigrations(registry, context);
    Migration::refreshAndRunAutomatic(registry);
    // Whether hearing data is kept here (the editor's offline mode, the session's cloud sync) is
    // asked of the profile library now, beside the message thread, so that the editor built
    // after the processor finds it answered.
    LocalHearingData::walkAhead();
    // The profile library is walked beside the message thread: what a walk finds changed there
    // reaches the detection when it arrives.
    Migration::ProfileBlobReclean::whenLibraryChanges([processor = &processor, alive = processor.liveness()] {
        if (!alive.isAlive())
            return false;
        processor->models().services.migrations().refreshDetection();
        return true;
    });

    Inbox::Registry::Config inboxConfig;
    inboxConfig.product = "Tessaly";
    inboxConfig.appVersion = AppConstants::applicationVersion;
    inboxConfig.deviceClass = "desktop";
    processor.adoptInboxRegistry(handOver(std::make_unique<Inbox::Registry>(registry, std::move(inboxConfig))));
}

/** A loaded state: the automatic migrations run again and the inbox refreshes. */
void refresh(ONYRLimiterAudioProcessor& processor)
{
    Migration::refreshAndRunAutomatic(processor.models().services.migrations());
    if (auto* inbox = processor.models().services.inbox())
        inbox->refresh(false);
}

void applyProfileDrive(ONYRLimiterAudioProcessor& processor, int slot)
{
    auto& parameters = processor.models().parameters;
    ProfileDriveResolver::applyToSlot(parameters, slot);
}

MadeElsewhere<HearingTestSession> makeTestSession(TessalyProcessor& owner)
{
    return handOver(HearingTestSession::makeFor(owner));
}

struct Registration
{
    Registration()
    {
        auto& services = ProcessorServices::installed();
        // The network and account dispatchers live while any processor lives.
        services.retain = [] { TaskManager::getInstance().addRef(); };
        services.release = [] { TaskManager::getInstance().release(); };
        services.start = start;
        services.refresh = refresh;
        services.fillMigrationContext = fillMigrationContext;
        services.applyProfileDrive = applyProfileDrive;

        // The session bus's thread (media keys, the now-playing publisher, the secret store) yields
        // to the audio as the task pools do.
        SessionBus::setThreadStartHook(
            [] { ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, "Session bus"); });

        ServerProfileService::setBuiltIn([] { return AverageProfileRequests::makeWebService(); });
        TessalyProcessor::setTestSessionMaker({makeTestSession,
                                               [](HearingTestSession& session) { return &session.getEngine(); },
                                               [](HearingTestSession& session) { session.stimuliLoaded(); }});
    }
};

const Registration registration;

} // namespace
