#pragma once
// The setup half of a hearing-test session: what the setup of a test does to the test's state, as
// typed steps over its store (HearingTestStore). The setup view sends these steps and keeps only
// its own forms, choices and dialogs:
//  - creation: a local test file adopted, or a web-service test's id;
//  - the device: a local test's device written into its file and calibrated offline (from the
//    embedded device tables, or a stored frequency response), or a web-service preparation's
//    calibration installed; a device choice undone;
//  - the listener: the account profile, the setup form's record and the kept profile;
//  - the preparation: the test parameters seeded for the first tone.
// A setup is a view of the tree, cheap to make (the session has one, and a view asks the hearing
// test's model for one, HearingTestModel::setup). Message thread, except where a step says
// otherwise.

#include "services/hearing/engine/HearingTestStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

class HearingTestSetup
{
public:
    explicit HearingTestSetup(juce::AudioProcessorValueTreeState& tree);

    HearingTestStore& getStore() noexcept { return store; }

    /** The test stays on this machine (AnonymousTestMode::isLocalTest). */
    bool isLocalTest() const;
    int testId() const;
    /** The stored account profile when it parses to an object; void otherwise. */
    juce::var storedProfile() const;

    // ---- creation -------------------------------------------------------------------------------
    /** A new local test file (the state names it and its id). */
    void adoptLocalTest(const juce::File& file, int localId);
    /** A new web-service test: its id, and `calibrationType` enhanced under 50 years. */
    void adoptServerTest(int testId, int age);
    /** The express path's profile as the account profile of the run-time child. */
    void keepAccountProfile(const juce::String& fullName, const juce::String& email, int age,
                            const juce::String& gender);

    // ---- the device -----------------------------------------------------------------------------
    /** The device sources of the setup: "Calibrated headphones" and "Calibrated earbuds" are
        calibrated from the embedded tables; "Community database" and "My headphones" from a stored
        frequency response. */
    static bool isCalibratedSource(const juce::String& source);
    static bool isResponseSource(const juce::String& source);
    static const juce::String& ownHeadphonesSource();
    /** The local test file a state's path names, resolved as an absolute path; an empty File for
        an empty path. */
    static juce::File localTestFileAt(const juce::String& path);

    /** What the offline calibration of a device needs. */
    struct OfflineDevice
    {
        juce::String calibratedName; // the embedded tables' row (calibrated devices)
        juce::String chosenName;     // kept as the chosen device
        juce::String chosenSource;
        juce::String userHeadphoneUuid; // the own headphone's stored response, when not empty
        int catalogueId = 0;            // the community device's stored response
        int referenceLevelDb = 112;
        int age = 0;
        juce::String gender;
    };

    /** Builds the calibration arrays ("maximum_outputs_original", "frequencies_decibels",
        "adjustment_factors") and installs them with the chosen device's name and source, then sets
        `calibrationDataLoaded` on and `frequencySelectionIndex` 0 (value only) and `currentDb` 55
        (announced). With `apoDevice` at 0.5 or above from the device's stored frequency response
        (apoDeviceOut set), otherwise from the embedded rows of the calibrated device (ignoring
        case). On failure nothing changes; errorOut (emptied first) may then hold the reason. Both
        out pointers may be null. */
    bool calibrateOffline(const OfflineDevice& device, juce::String* errorOut, bool* apoDeviceOut);

    /** Any thread. For a non-empty uuid: the own headphone's cached response file, when it is an
        object with "frequency" and "raw" (no community file is tried). Otherwise, for an id of 1 or
        more, the member named by the id of the first of <product>/cal/fr_data_0.json to
        fr_data_5.json whose top level is an object holding it as an object. */
    static bool findStoredResponse(const juce::String& userHeadphoneUuid, int catalogueId, juce::var& response);

    /** Any thread. The device members of a local test file (device, deviceSource, oneKhzDbVolume,
        and userHeadphoneUuid when given); a file that is missing, a folder or not a JSON object is
        left as it is. False only when the file could not be written (its folder takes no writes,
        or it is held): the test it holds cannot be kept. */
    static bool writeDeviceToLocalTestFile(const juce::File& file, const juce::String& device,
                                           const juce::String& source, int oneKhzDbVolume,
                                           const juce::String* userHeadphoneUuid);

    enum class DeviceOutcome
    {
        calibrated,
        calibratedDeviceFailed, // the embedded tables have no rows for it
        responseFailed          // its stored frequency response could not be used
    };
    /** A local test's device submitted from `source` (its kind) at the 1 kHz level, once its file
        holds it: the stored response (an object) kept, then the offline calibration for the
        source's kind (none for an unknown source). */
    DeviceOutcome adoptLocalDevice(const OfflineDevice& device, const juce::String& source, int oneKhzLevelDb,
                                   const juce::var& frequencyResponse, juce::String& error);
    /** A web-service preparation's calibration arrays, each stored when present. */
    void installPreparedCalibration(const juce::var& preparation);
    /** Undoes a device choice: the calibration, the device identity and (local test) the device in
        the local test file. */
    void forgetDevice();

    // ---- the listener ---------------------------------------------------------------------------
    /** The setup form's record. */
    void keepSetupForm(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender,
                       const juce::String& headphone, const juce::String& interfaceOrAmp, int referenceLevelDb);
    /** A local test's submitted profile: merged into the stored account profile, written to
        <product>/data/offline_profile.json and into the state, `calibrationType` enhanced under
        50 years. */
    void keepLocalListener(const juce::String& fullName, const juce::String& email, int age,
                           const juce::String& gender);
    /** The setup's submit: the test is active from now on. */
    void markTestActive();

    // ---- the preparation ------------------------------------------------------------------------
    /** Seeds the test parameters for the first tone, in this order: `calibrationDataLoaded` on,
        `frequencySelectionIndex` 0 (both value only), `currentDb` 55; on the server path
        `frequencySelectionIndex` = 7 pulsed + 14 enhanced; `toneType` and `calibrationType` from
        that index; the presentation flags; `startingFDSampleNum` and `currentFDSampleNum` 33 in
        part two, else 1. */
    void prepareFirstTone(bool serverPreparation);

private:
    juce::AudioProcessorValueTreeState& tree;
    HearingTestStore store;
    const HearingTestStore::Parameters test;
};
