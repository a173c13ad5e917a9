// Taking a saved test up again: a local one inline, from its local test file; one of the web
// service through a preparation that fetches it (ResumeSetupCore).

#include "services/hearing/engine/HearingTestSession.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/setup/OfflineCalibration.h"

namespace
{
/** An integer member, -1 when absent (or not a number). */
int settingOf(const juce::var& settings, const char* name)
{
    // A boolean counts as a number here, true giving 1, and a double loses its fraction. A number
    // written as text gives -1, so the callers treat it as absent.
    const auto& value = settings.getProperty(name, {});
    return value.isInt() || value.isInt64() || value.isDouble() || value.isBool() ? static_cast<int>(value) : -1;
}

/** Tone and calibration of a frequency-selection index: pulsed tones from 7 to 13 and 21 to 27,
    the enhanced calibration from 14 to 27. */
void derivedToneAndCalibration(int index, int& tone, int& calibration)
{
    // Index 3 gives neither, 9 a pulsed tone alone, 16 the enhanced calibration alone and 23 both.
    tone = (index >= 7 && index <= 13) || (index >= 21 && index <= 27) ? 1 : 0;
    calibration = index >= 14 && index <= 27 ? 1 : 0;
}
} // namespace

// Returns true only once the test is set up; each refusal on the way tells its reason through
// onStatus and returns false. The store takes the test from the file before the device and
// listener are checked, and a later refusal does not undo that.
bool HearingTestSession::resumeLocal(const juce::File& file, int testId, int storedStep,
                                     const std::function<void(const juce::String&)>& onStatus)
{
    const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    // The constant false lets a refusal be told and returned in one statement; the progress
    // reports ignore it.
    const auto report = [&onStatus](const juce::String& text) {
        if (onStatus)
            onStatus(text);
        return false;
    };

    auto& tree = processor.getTree();
    AnonymousTestMode::setScopedAnonymousTestActive(tree, true);
    report(say("resume_offline_loading"));

    // A missing file becomes a void value, so the check below refuses it together with a file
    // whose root is not an object.
    const auto root = file.existsAsFile() ? TessalyLocalTestFile::readRoot(file) : juce::var();
    if (root.getDynamicObject() == nullptr)
        return report(say("resume_offline_failed_load"));

    const auto text = [&root](const char* name) { return root.getProperty(name, {}).toString(); };
    const auto headphoneData = text("headphone_data");
    // The two names stand in for each other: calibration prefers "device", the store prefers
    // "headphone_data". With only one of them in the file, both get that one.
    const auto deviceName = text("device").isNotEmpty() ? text("device") : headphoneData;
    store.restoreLocalTest(file, testId, static_cast<int>(root.getProperty("device_os_id", 0)),
                           headphoneData.isNotEmpty() ? headphoneData : text("device"),
                           root.hasProperty(HearingTestStore::heardDataKey())
                               ? root.getProperty(HearingTestStore::heardDataKey(), {})
                               : juce::var());

    const auto userHeadphoneUuid = text("userHeadphoneUuid");
    const int age = static_cast<int>(root.getProperty("age", 0));
    const auto gender = text("gender");
    const auto& oneKhz = root.getProperty("oneKhzDbVolume", {});
    const auto source = text("deviceSource");
    // True for the community database and for the listener's own headphones: both are calibrated
    // from a measured response, which needs the 1 kHz level checked below.
    const bool community = HearingTestSetup::isResponseSource(source);

    if (deviceName.isEmpty())
        return report(say("resume_offline_no_device"));
    if (age < 1 || gender.isEmpty())
        return report(say("resume_offline_no_age_gender"));
    if (community && !(oneKhz.isInt() || oneKhz.isInt64() || oneKhz.isDouble()))
        return report(say("resume_offline_no_level"));

    HearingTestSetup::OfflineDevice device;
    device.calibratedName = deviceName;
    device.age = age;
    device.gender = gender;
    device.userHeadphoneUuid = userHeadphoneUuid;
    if (userHeadphoneUuid.isNotEmpty())
        device.chosenSource = HearingTestSetup::ownHeadphonesSource();
    if (community)
    {
        // The calibration works with whole decibels while the parameter set further down is given
        // the fraction too: 80.7 calibrates at 80.
        device.referenceLevelDb = static_cast<int>(oneKhz);
        if (userHeadphoneUuid.isEmpty())
        {
            juce::StringArray manufacturers;
            juce::Array<AutoEqService::DeviceIndexEntry> entries;
            OfflineCalibration::loadDeviceIndex(manufacturers, entries);
            // The name is matched whole but without regard to case, and the first match wins. If
            // the entry has a uuid, findStoredResponse looks by that alone; the catalogue id
            // counts only where the uuid is empty.
            const auto* found = std::find_if(entries.begin(), entries.end(), [&deviceName](const auto& entry) {
                return entry.fullName.equalsIgnoreCase(deviceName);
            });
            if (found == entries.end())
                return report(say("resume_offline_device_not_indexed") + deviceName);
            device.catalogueId = found->id;
            device.userHeadphoneUuid = found->uuid;
        }
    }
    // Must come before calibrateOffline, which reads this flag to choose between the measured
    // response and the built-in tables.
    test.apoDevice.setQuietly(community);
    if (community)
        test.oneKhzLevelDb.announce(static_cast<float>(static_cast<double>(oneKhz)));

    juce::String calibrationError;
    // calibrateOffline can fail with an empty error (its tables too short), hence the fallback
    // sentence.
    if (!setup.calibrateOffline(device, &calibrationError, nullptr))
        return report(calibrationError.isNotEmpty() ? calibrationError
                                                    : "Could not build calibration for " + deviceName);

    // From here on -1 means the file does not say. These values are applied after the calibration
    // because calibrateOffline puts the frequency index back to 0, which would wipe out a resumed
    // one.
    const auto settings = root.getProperty("settings", {});
    const bool hasSettings = settings.getDynamicObject() != nullptr;
    const int toneType = hasSettings ? settingOf(settings, "tone_type") : -1;
    const int calibrationType = hasSettings ? settingOf(settings, "calibration_type") : -1;
    const int speed = hasSettings ? settingOf(settings, "speed_setting") : -1;
    const int display = hasSettings ? settingOf(settings, "display_setting") : -1;
    const int storedIndex = hasSettings ? settingOf(settings, "frequency_selection_index") : -1;
    report(say("resume_offline_decoding"));

    const int code = TestStepCode::codeOfStoredValue(storedStep);
    // The index in the settings wins when it lies in 0 to 27; otherwise the one carried by the
    // stored step is used.
    const int index =
        storedIndex >= 0 && storedIndex <= 27 ? storedIndex : TestStepCode::indexOfStoredValue(storedStep);

    test.resuming.announce(true);
    test.frequencySelectionIndex.announce(juce::jlimit(0, 27, index));
    test.partTwo.announce(code >= TestStepCode::partTwoSegment1);
    if (toneType >= 0)
        test.toneType.announce(toneType);
    if (calibrationType >= 0)
        test.calibrationType.announce(calibrationType);
    if (speed >= 0)
        test.speed.announce(speed);
    if (display >= 0)
        test.display.announce(display);
    // Each missing value is filled on its own: a file with tone_type 3, no calibration_type and
    // index 16 keeps tone 3 and gets calibration 1.
    if (toneType < 0 || calibrationType < 0)
    {
        // The index tells only whether the tone was pulsed: a pulsed tone (type 1), not pulsed noise.
        int derivedTone = 0, derivedCalibration = 0;
        derivedToneAndCalibration(index, derivedTone, derivedCalibration);
        if (toneType < 0)
            test.toneType.announce(derivedTone);
        if (calibrationType < 0)
            test.calibrationType.announce(derivedCalibration);
    }

    const auto position = TestStepCode::resumePosition(code, index);
    test.fdSampleNumber.announce(position.fdSampleNumber);
    test.rightEar.announce(position.rightEar);
    // The first sample of the part, 33 in part two and 1 in part one, whereas fdSampleNumber above
    // may already be further on.
    test.startingFdSampleNumber.announce(code >= TestStepCode::partTwoSegment1 ? 33 : 1);

    engine->setupInitialTestState();
    answersKept = store.heardEntries().size();
    report(say("resume_setup_ready"));
    return true;
}

void HearingTestSession::resumeFromService(int testId, int storedStep,
                                           std::function<void(const juce::String&)> onStatus,
                                           std::function<void()> onReady,
                                           ResumeSetupCore::MissingAnswersCallback onMissing)
{
    // A preparation reports only while it is the one the session names for its test.
    auto self = std::make_shared<const ResumeSetupCore*>(nullptr);
    // The session's life is checked first because the rest reads its members. The pointer in self
    // is only compared, never followed, and is shared because these callbacks are built before the
    // preparation exists.
    const auto current = [this, flag = alive.watch(), self, testId] {
        if (!flag.isAlive())
            return false;
        const auto found = serviceResumes.find(testId);
        return found != serviceResumes.end() && found->second.lock().get() == *self;
    };
    // A preparation that stopped (a failure, a test the service no longer has, a listener who chose
    // to start afresh) lets its test go: another window may take it. Every status but the stages on
    // the way to the test is such an end.
    const auto endsIt = [](const juce::String& text) {
        auto& locale = LocaleManager::getInstance();
        // The status arrives already translated, so it is compared with the translations of the
        // stage keys. A new stage has to be added to this list, or its report would count as an
        // end and let the test go.
        for (const char* key :
             {"resume_setup_sending_kept", "resume_setup_checking_calibration", "resume_setup_fetching_details",
              "resume_setup_fetching_arrays", "resume_setup_restoring_state", "resume_setup_calculating_position",
              "resume_setup_initializing_engine", "resume_setup_ready"})
            if (text == locale.getString(key))
                return false;
        return true;
    };
    auto core = ResumeSetupCore::create(
        [this, current, endsIt, testId, onStatus = std::move(onStatus)](const juce::String& text) {
            if (!current())
                return;
            // The session may have taken another test meanwhile, so only a claim on this service
            // test is dropped; a local test with the same id has a different key. It is dropped
            // before onStatus runs, so the caller hears of the end with the test already free.
            if (endsIt(text) && claim != nullptr && claim->key() == TestClaims::keyOf(testId, false))
                letTestGo();
            if (onStatus)
                onStatus(text);
        },
        [current, onReady = std::move(onReady)] {
            if (current() && onReady)
                onReady();
        },
        &processor, testId, storedStep);
    if (onMissing)
        core->setMissingAnswersCallback(
            [current, onMissing = std::move(onMissing)](const ResumeSetupCore::MissingAnswers& missing,
                                                        std::function<void(bool)> answer) {
                // A preparation that has been replaced or silenced still gets its answer, false,
                // without the listener being asked.
                if (current())
                    onMissing(missing, std::move(answer));
                else
                    answer(false);
            });
    *self = core.get();
    // Replaces an earlier preparation of the same test, whose callbacks then fail the current()
    // check. The map holds a weak reference, so an entry does not keep its preparation alive. Both
    // this entry and self must be set before start(), or the first reports would be dropped.
    serviceResumes[testId] = core;
    core->start();
}

// Nothing is cancelled here: without their entries the preparations fail current(), so their
// reports no longer reach the caller.
void HearingTestSession::silenceServiceResumes()
{
    serviceResumes.clear();
}

void HearingTestSession::beginPrepared(int testId)
{
    // Once the entry is gone, a late report of the preparation can neither reach the caller nor
    // let go the claim of the test now begun.
    serviceResumes.erase(testId);
    setup.markTestActive();
    store.dropPreservedSelection();
}

// Null both when no preparation was entered for the test and when the one entered has since been
// destroyed.
std::shared_ptr<ResumeSetupCore> HearingTestSession::serviceResumeOf(int testId) const
{
    const auto found = serviceResumes.find(testId);
    return found != serviceResumes.end() ? found->second.lock() : nullptr;
}
