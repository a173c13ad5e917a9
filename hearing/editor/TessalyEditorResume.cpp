// Continuing a saved test: inline from its local test file, or from the web service through a
// ResumeSetupCore.

#include "hearing/editor/TessalyEditor.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "net/AppState.h"
#include "net/TaskManager.h"

namespace Ids = TessalyTestParameterIds;

namespace
{
/** An integer member, -1 when absent (or not a number). */
int settingOf(const juce::var& settings, const char* name)
{
    const auto& value = settings.getProperty(name, {});
    return value.isInt() || value.isInt64() || value.isDouble() || value.isBool() ? static_cast<int>(value) : -1;
}

/** Tone and calibration of a frequency-selection index: pulsed tones from 7 to 13 and 21 to 27,
    the enhanced calibration from 14 to 27. */
void derivedToneAndCalibration(int index, int& tone, int& calibration)
{
    tone = (index >= 7 && index <= 13) || (index >= 21 && index <= 27) ? 1 : 0;
    calibration = index >= 14 && index <= 27 ? 1 : 0;
}
} // namespace

bool TessalyEditor::isLocalTest(int testId)
{
    if (AppState::getInstance().isOffline())
        return true;
    const auto file = findOfflineTestFileById(testId);
    return file.exists() && !file.isDirectory();
}

void TessalyEditor::resumeSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReady)
{
    if (isLocalTest(testId))
        offlinePrepareInlineResume(testId, storedStep, std::move(onStatus), std::move(onReady));
    else
        startServerResume(testId, storedStep, std::move(onStatus), std::move(onReady));
}

void TessalyEditor::extendSavedTest(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                    std::function<void()> onReopened, std::function<void()> onReady,
                                    std::function<void(const juce::String&)> onError)
{
    auto& locale = LocaleManager::getInstance();
    if (isLocalTest(testId))
    {
        // Only the web service can reopen a completed test.
        if (onError)
            onError(locale.getString("report_card_error_extend_offline"));
        return;
    }
    if (onStatus)
        onStatus(locale.getString("report_card_extend_reopening_text"));

    juce::Component::SafePointer<TessalyEditor> safe(this);
    TaskManager::getInstance().network()->reopenHearingTest(
        testId, [safe, testId, storedStep, onStatus, onReopened, onReady, onError](bool reopened, juce::String error) {
            auto* editor = safe.getComponent();
            if (editor == nullptr || !editor->isAlive)
                return;
            if (!reopened)
            {
                if (onError)
                    onError(error);
                return;
            }
            if (onReopened)
                onReopened();
            editor->startServerResume(testId, storedStep, onStatus, onReady);
        });
}

void TessalyEditor::startServerResume(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                                      std::function<void()> onReady)
{
    // Only the latest preparation of a test reports to its card: a replaced one runs to its end
    // (the core keeps itself alive) but its callbacks find another core under the id and stay
    // silent. The core may outlive this editor; its callbacks check the editor first.
    juce::Component::SafePointer<TessalyEditor> safe(this);
    auto self = std::make_shared<const ResumeSetupCore*>(nullptr);
    const auto current = [safe, self, testId] {
        auto* editor = safe.getComponent();
        if (editor == nullptr)
            return false;
        const auto found = editor->resumeSetups.find(testId);
        return found != editor->resumeSetups.end() && found->second.get() == *self;
    };
    auto core = ResumeSetupCore::create(
        [current, onStatus](const juce::String& text) {
            if (current() && onStatus)
                onStatus(text);
        },
        [current, onReady] {
            if (current() && onReady)
                onReady();
        },
        &processor, testId, storedStep);
    *self = core.get();
    resumeSetups[testId] = core;
    core->start();
}

void TessalyEditor::beginPreparedTest(int testId)
{
    resumeSetups.erase(testId);
    if (auto* active = testState.getParameter("isTestActive"))
        active->setValueNotifyingHost(1.0f);
    ResumeSetupCore::dropPreservedSelection(testState);
    handleNavigationToTest();
}

void TessalyEditor::offlinePrepareInlineResume(int testId, int storedStep,
                                               std::function<void(const juce::String&)> onStatus,
                                               std::function<void()> onReady)
{
    const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    const auto report = [&onStatus](const juce::String& text) {
        if (onStatus)
            onStatus(text);
    };

    AnonymousTestMode::setScopedAnonymousTestActive(testState, true);
    report(say("resume_offline_loading"));

    const auto file = findOfflineTestFileById(testId);
    const auto root = file.existsAsFile() ? TessalyLocalTestFile::readRoot(file) : juce::var();
    if (root.getDynamicObject() == nullptr)
    {
        report(say("resume_offline_failed_load"));
        return;
    }

    const auto text = [&root](const char* name) { return root.getProperty(name, {}).toString(); };
    const auto headphoneData = text("headphone_data");
    const auto deviceName = text("device").isNotEmpty() ? text("device") : headphoneData;
    {
        auto copy = testState.copyState();
        copy.setProperty("local_test_file", file.getFullPathName(), nullptr);
        copy.setProperty("currentTestId", testId, nullptr);
        const int osId = static_cast<int>(root.getProperty("device_os_id", 0));
        copy.setProperty("deviceOsId", osId <= 1 ? 1 : osId, nullptr);
        if (headphoneData.isNotEmpty() || text("device").isNotEmpty())
            copy.setProperty("headphoneData", headphoneData.isNotEmpty() ? headphoneData : text("device"), nullptr);
        if (root.hasProperty("user_heard_data"))
            copy.setProperty("user_heard_data", root.getProperty("user_heard_data", {}), nullptr);
        testState.replaceState(copy);
    }
    const TestParameterAccess access(testState);
    access.writeNotifying(Ids::currentTestId, static_cast<float>(testId));

    const auto userHeadphoneUuid = text("userHeadphoneUuid");
    const int age = static_cast<int>(root.getProperty("age", 0));
    const auto gender = text("gender");
    const auto& oneKhz = root.getProperty("oneKhzDbVolume", {});
    const auto source = text("deviceSource");
    const bool community = source == "Community database" || source == "My headphones";

    if (deviceName.isEmpty())
        return report(say("resume_offline_no_device"));
    if (age < 1 || gender.isEmpty())
        return report(say("resume_offline_no_age_gender"));
    if (community && !(oneKhz.isInt() || oneKhz.isInt64() || oneKhz.isDouble()))
        return report(say("resume_offline_no_level"));

    if (setupHelperView == nullptr)
        setupHelperView = std::make_unique<GettingSetupFlowView>(&testState);
    setupHelperView->processor = &processor;
    setupHelperView->storedProfileAge = age;
    setupHelperView->storedProfileGender = gender;
    setupHelperView->selectedDeviceEntry.uuid = userHeadphoneUuid;
    if (userHeadphoneUuid.isNotEmpty())
        setupHelperView->selectedDeviceSource = "My headphones";
    if (community)
    {
        setupHelperView->referenceLevel = static_cast<int>(oneKhz);
        if (userHeadphoneUuid.isEmpty())
        {
            juce::StringArray manufacturers;
            juce::Array<AutoEqService::DeviceIndexEntry> entries;
            GettingSetupFlowView::loadOfflineDeviceIndex(manufacturers, entries);
            const auto* found = std::find_if(entries.begin(), entries.end(), [&deviceName](const auto& entry) {
                return entry.fullName.equalsIgnoreCase(deviceName);
            });
            if (found == entries.end())
                return report(say("resume_offline_device_not_indexed") + deviceName);
            setupHelperView->selectedDeviceEntry = *found;
        }
    }
    access.writeValueOnly(Ids::apoDevice, community ? 1.0f : 0.0f);
    if (community)
        access.writeNotifying(Ids::oneKhzDbVolume, static_cast<float>(static_cast<double>(oneKhz)));

    juce::String calibrationError;
    if (!setupHelperView->applyOfflineCalibrationToVTS(deviceName, &calibrationError, nullptr))
        return report(calibrationError.isNotEmpty() ? calibrationError
                                                    : "Could not build calibration for " + deviceName);

    const auto settings = root.getProperty("settings", {});
    const bool hasSettings = settings.getDynamicObject() != nullptr;
    const int toneType = hasSettings ? settingOf(settings, "tone_type") : -1;
    const int calibrationType = hasSettings ? settingOf(settings, "calibration_type") : -1;
    const int speed = hasSettings ? settingOf(settings, "speed_setting") : -1;
    const int display = hasSettings ? settingOf(settings, "display_setting") : -1;
    const int storedIndex = hasSettings ? settingOf(settings, "frequency_selection_index") : -1;
    report(say("resume_offline_decoding"));

    const int code = TestStepCode::codeOfStoredValue(storedStep);
    const int index =
        storedIndex >= 0 && storedIndex <= 27 ? storedIndex : TestStepCode::indexOfStoredValue(storedStep);

    access.writeNotifying(Ids::isResuming, 1.0f);
    access.writeNotifying(Ids::frequencySelectionIndex, static_cast<float>(juce::jlimit(0, 27, index)));
    access.writeNotifying(Ids::isPartTwo, code >= TestStepCode::partTwoSegment1 ? 1.0f : 0.0f);
    if (toneType >= 0)
        access.writeNotifying(Ids::toneType, static_cast<float>(toneType));
    if (calibrationType >= 0)
        access.writeNotifying(Ids::calibrationType, static_cast<float>(calibrationType));
    if (speed >= 0)
        access.writeNotifying(Ids::speedSetting, static_cast<float>(speed));
    if (display >= 0)
        access.writeNotifying(Ids::displaySetting, static_cast<float>(display));
    if (toneType < 0 || calibrationType < 0)
    {
        // The index tells only whether the tone was pulsed: a pulsed tone (type 1), not pulsed noise.
        int derivedTone = 0, derivedCalibration = 0;
        derivedToneAndCalibration(index, derivedTone, derivedCalibration);
        if (toneType < 0)
            access.writeNotifying(Ids::toneType, static_cast<float>(derivedTone));
        if (calibrationType < 0)
            access.writeNotifying(Ids::calibrationType, static_cast<float>(derivedCalibration));
    }

    const auto position = TestStepCode::resumePosition(code, index);
    access.writeNotifying(Ids::currentFDSampleNum, static_cast<float>(position.fdSampleNumber));
    access.writeNotifying(Ids::isRightEar, position.rightEar ? 1.0f : 0.0f);
    access.writeNotifying(Ids::startingFDSampleNum, code >= TestStepCode::partTwoSegment1 ? 33.0f : 1.0f);

    if (auto* engine = processor.getTestEngine())
        engine->setupInitialTestState();

    report(say("resume_setup_ready"));
    if (onReady)
        juce::MessageManager::callAsync(onReady);
}
