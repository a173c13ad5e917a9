// The two start-up services of the top-level editor: the automatic cloud sync of a signed-in
// listener and the check that the offline calibration data is complete.

#include "app/MasterEditor.h"
#include "common/StateKeys.h"

#include "app/editor/CalibrationDataDownloader.h"
#include "common/PathConstants.h"
#include "net/FullSyncResult.h"
#include "net/LocalHearingData.h"
#include "net/LoginUtilities.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "services/inbox/InboxRegistry.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

namespace
{
/** A loaded session whose access token is set and not expired (expiring exactly now counts). */
bool hasLiveToken(LoginUtilities& login)
{
    return login.loadTokenData() && login.token.get().isNotEmpty()
           && juce::Time::currentTimeMillis() <= login.expirationTime;
}
} // namespace

void MasterEditor::attemptAutoSync()
{
    if (autoSyncStarted.load())
        return;
    // Hearing data kept here turns the session's cloud sync off (LoginUtilities::loadTokenData):
    // the sync waits for the walk of the profile library that tells it.
    if (!LocalHearingData::known())
    {
        LocalHearingData::whenKnown([safe = juce::Component::SafePointer<MasterEditor>(this)](bool) {
            if (safe != nullptr)
                safe->attemptAutoSync();
        });
        return;
    }
    LoginUtilities login;
    if (!hasLiveToken(login) || !login.cloudSyncMode || !login.autoSyncEnabled || TempSession::holdsOfflineToken())
        return;
    login.saveAutoSyncEnabledPreference();
    owner.models().state.set(StateKeys::cloudSyncMode, login.cloudSyncMode);
    auto* network = TaskManager::getInstance().network();
    if (network == nullptr)
        return;
    autoSyncStarted = true;
    network->performFullSync([safe = juce::Component::SafePointer<MasterEditor>(this)](const FullSyncResult& result) {
        juce::MessageManager::callAsync([safe, success = result.success, message = result.message] {
            if (safe == nullptr)
                return;
            auto& processor = safe->owner;
            const auto& state = processor.models().state;
            if (!success)
            {
                state.set(StateKeys::profileSyncLastError, message);
                return;
            }
            state.set(StateKeys::profileSyncLastError, juce::String());
            // The stamp, the preset-list change, the migrations and the inbox refresh.
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    safe->owner.models().services.finishSuccessfulFullSync();
            });
            if (MoodPresetGenerator::needsGeneration())
                MoodPresetGenerator::generateAsync(processor.models().parameters, nullptr);
        });
    });
}

void MasterEditor::ensureOfflineCalibrationData()
{
    if (calibrationCheckStarted.exchange(true))
        return;
    LoginUtilities login;
    if (!hasLiveToken(login))
        return;
    if (CalibrationDataDownloader::allFilesPresent(PathConstants::getProductDirectory().getChildFile("cal")))
        return;
    // Dropped while it waits behind other work when the editor goes (the next one asks again);
    // once under way it runs to its end.
    CalibrationDataDownloader::fetchInBackground(
        liveness.watch(), [](float) {}, [](bool, juce::String) {});
}

void MasterEditor::takeRenewedStart()
{
    // Once, when the start's renewal hands its token over; a refused one, a sign-out or another
    // sign-in since leaves nothing of that start to make.
    if (startWaitsForRenewal == 0 || TempSession::getToken().isEmpty())
        return;
    const bool renewed = TempSession::signIn() == startWaitsForRenewal;
    startWaitsForRenewal = 0;
    if (!renewed)
        return;
    if (auto* network = TaskManager::getInstance().network())
        network->fetchMoodSlots([](bool, juce::Array<MoodSlotInfo>) {});
    askForTutorials();
    if (auto* inbox = owner.models().services.inbox())
        inbox->refresh(false);
    attemptAutoSync();
    calibrationCheckStarted = false; // the start's check found no token to ask with
    ensureOfflineCalibrationData();
}
