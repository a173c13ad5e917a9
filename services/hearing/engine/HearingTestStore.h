#pragma once
// Where a hearing test lives in the hearing-test processor's parameter tree: the one place that
// names the state properties of a test and says how each is written. Everything of the hearing-test
// line that reads or writes the test's state goes through it (the session, the setup, the resumes,
// the results, the editor's test lists), so the stored forms stay as they are: the local test file,
// the web service's bodies and the tree all carry the heard answers under heardDataKey(), one
// object per answer {frequency (int Hz), heard_db (dB), gain (linear), ear ("right" or "left")}.
//
// The tree's properties, by what they hold:
//  - identity: "currentTestId" (the test id, also the parameter of that name), "local_test_file"
//    (the local test file's full path; none for a web-service test), "deviceOsId",
//    "headphoneData";
//  - calibration: "maximum_outputs_original", "frequencies_decibels", "adjustment_factors" (read
//    also under the older spellings maximumOutputsOriginal, maximum_outputs, maximumOutputs,
//    frequenciesDecibels, adjustmentFactors), "selectedDeviceName", "selectedDeviceSource",
//    "device_original_freq_response", "device_name" (a preparation's);
//  - the listener: "userName", "userEmail", "userAge", "userGender", and the setup form's
//    "setup_headphone_or_earbud", "setup_interface_or_amp", "setup_one_khz_db_volume";
//  - a web-service resume's preserved selection: "preserveFSI", "toneTypeOverride",
//    "calibrationOverride";
//  - the results: "results_clean", "results_dbhl" (texts), "last_test_id", "last_left_avg_dbhl",
//    "last_right_avg_dbhl";
//  - settings the processor keeps: "current_language", "cloud_sync_mode";
//  - the run-time child "Transient" (never saved with a test): "profile_json" (the account
//    profile), "user_tests_json", "userTestsCount", "userTestsLoaded" (the saved-test list).
//
// The test's parameters (the processor's parameter tree, TessalyTestParameterTable.inc) are named
// here too, each typed under the name of what it holds (Parameters): the run state that the session
// owns (whether the test is active, its position, its breaks, its parts), the four settings and the
// frequency selection, and what the setup seeds.
//
// A store is a view of the tree, cheap to make; the tree must outlive it. The services make them (a
// view asks the hearing test's model, HearingTestModel::store). Message thread: the tree is not
// locked (the heard answers grow in place, so a save copies them first).

#include "services/hearing/engine/TestSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>
#include <vector>

/** One heard answer: the level at which the listener heard one stimulus. */
struct HeardEntry
{
    int frequency = 0;    // Hz
    double heardDb = 0.0; // dB, the frequency's adjustment factor added
    double gain = 0.0;    // linear, relative to the maximum output
    bool rightEar = true;

    /** A level above this is no threshold: the stimulus was not heard up to its level cap (the
        level procedure then records 200 dB, or 195 dB in part two, with the factor added). */
    static constexpr double notHeardAboveDb = 130.0;
    bool notHeard() const noexcept { return heardDb > notHeardAboveDb; }

    bool operator==(const HeardEntry& other) const = default;
};

class HearingTestStore
{
public:
    explicit HearingTestStore(juce::AudioProcessorValueTreeState& tree);

    // ---- the test's parameters ------------------------------------------------------------------
    /** One parameter of the test, typed: T is bool (its normalised value above one half), int (its
        plain value truncated toward zero) or float (its plain value). A parameter the tree lacks
        reads as false, 0 or 0.0 and is never written. Of the two writes, announce goes through the
        host-notifying path (the tree's parameter listeners run, the processor's mirror among them);
        setQuietly changes only the parameter's own value and tells nobody (the level procedure
        relies on the difference, see TestParameterAccess). */
    template <typename T>
    class Parameter
    {
    public:
        Parameter(juce::AudioProcessorValueTreeState& tree, const char* id) : tree(&tree), id(id) {}

        bool exists() const;
        T get() const;
        /** The normalised value, 0 to 1. */
        float normalised() const;
        void announce(T value) const;
        void setQuietly(T value) const;
        /** The normalised default, and a normalised value announced (held to 0 to 1). */
        float defaultNormalised() const;
        void announceNormalised(float normalised) const;

    private:
        juce::AudioProcessorValueTreeState* tree;
        const char* id;
    };

    /** The test's parameters, each under the name of what it holds. */
    struct Parameters
    {
        explicit Parameters(juce::AudioProcessorValueTreeState& tree);

        // The run.
        Parameter<bool> active;                // the test runs, or waits at a break
        Parameter<bool> resuming;              // a saved test taken up again keeps its position
        Parameter<bool> breakShowing;          // a break stands
        Parameter<int> breakType;              // the standing break's type (BreakpointModal)
        Parameter<bool> transitioning;         // the engine moves on between segments
        Parameter<bool> partAudioDone;         // the part's last stimulus has been answered
        Parameter<bool> finished;              // the test's last answer has been given
        Parameter<bool> partTwo;               // the test is in its second part
        Parameter<int> fdSampleNumber;         // the position: the stimulus's FD sample number
        Parameter<int> startingFdSampleNumber; // the part's first FD sample number
        Parameter<int> frequency;              // the position's frequency (Hz)
        Parameter<bool> rightEar;              // the position's ear
        Parameter<float> levelDb;              // the presentation level
        Parameter<float> maximumOutputDb;      // the frequency's maximum output
        Parameter<bool> maximumReached;        // the level procedure reached the maximum
        Parameter<bool> audioLoaded;           // the part's stimuli are loaded
        Parameter<bool> triggerTooLow;         // the level procedure's range checks
        Parameter<bool> triggerTooHigh;

        // The settings and the stimulus set.
        Parameter<int> frequencySelectionIndex; // the row of the stimulus matrix, 0 to 27
        Parameter<int> toneType;                // TestSetting::toneType
        Parameter<int> calibrationType;         // TestSetting::calibration
        Parameter<int> speed;                   // TestSetting::speed
        Parameter<int> display;                 // TestSetting::display

        // The device.
        Parameter<bool> calibrationLoaded; // the calibration arrays are in place
        Parameter<bool> apoDevice;         // calibrated from a stored frequency response
        Parameter<float> oneKhzLevelDb;    // the device's output at 1 kHz

        /** The parameter of a setting. */
        const Parameter<int>& of(TestSetting setting) const;
    };

    /** The test's parameters, typed. */
    Parameters parameters() const { return Parameters(tree); }

    /** Adds the listener to the four settings and the frequency selection (or removes it). */
    void listenToSettings(juce::AudioProcessorValueTreeState::Listener* listener) const;
    void stopListeningToSettings(juce::AudioProcessorValueTreeState::Listener* listener) const;
    /** The setting a parameter id names; none for every other id. */
    static std::optional<TestSetting> settingNamedBy(const juce::String& parameterId);
    static bool namesFrequencySelection(const juce::String& parameterId);

    /** The member that holds the heard answers, in the tree, the local test file and the web
        service's progress body. */
    static const juce::Identifier& heardDataKey();
    /** The run-time child: "Transient". */
    static const juce::Identifier& runTimeChild();

    // ---- heard answers --------------------------------------------------------------------------
    /** The stored form of one answer. */
    static juce::var toStored(const HeardEntry& entry);
    /** The answers of a stored array: objects only, missing members read as 0 (an ear other than
        "right" reads as the left one). */
    static std::vector<HeardEntry> fromStored(const juce::var& array);

    /** The array as the tree holds it; void when it holds none. */
    juce::var heardData() const;
    std::vector<HeardEntry> heardEntries() const;
    /** Appends in place when the tree holds an array (the listeners of the tree are not told),
        else stores a new array. */
    void appendHeard(const HeardEntry& entry);
    /** Puts the answer in place of the newest one of its frequency and ear; appends without one. */
    void replaceNewestHeard(const HeardEntry& entry);
    /** Takes back the newest answer of the frequency and ear, in place; none when there is none. */
    std::optional<HeardEntry> removeNewestHeard(int frequency, bool rightEar);
    /** The newest answer of the frequency and ear. */
    std::optional<HeardEntry> newestHeard(int frequency, bool rightEar) const;

    // ---- identity -------------------------------------------------------------------------------
    /** The test id: an integer as it is, a floating value truncated, a text through its leading
        decimal integer; 0 for anything else or no property. */
    static int testIdOf(const juce::ValueTree& state);
    int testId() const;
    /** The stored id as text; without one, the parameter currentTestId (truncated) as text. */
    juce::String testIdText() const;
    /** The test to continue with: the stored id when it reads as 1 or more, else the parameter
        currentTestId truncated; 0 without either. */
    int continuingTestId() const;
    /** The test chosen on the home list: its id, as the property (copy put back whole) and the
        parameter currentTestId. */
    void chooseTest(int testId);
    /** The local test file whose results are shown; an empty File removes the property. */
    void pointAtLocalTestFile(const juce::File& localTestFile);
    juce::String localTestFilePath() const;
    static juce::String localTestFilePathOf(const juce::ValueTree& state);

    /** A new local test: its file, its id and device system 1, on a copy put back whole; then the
        parameter currentTestId. */
    void adoptLocalTest(const juce::File& file, int testId);
    /** A new web-service test: its id and device system 1 (copy put back whole). */
    void adoptServerTest(int testId);

    /** A saved local test taken up again: file, id, device system (1 for anything up to 1), the
        headphone when named, and the heard answers when the file holds them (copy put back whole);
        then the parameter currentTestId. */
    void restoreLocalTest(const juce::File& file, int testId, int deviceOsId, const juce::String& headphone,
                          const juce::var& heardData);

    struct ServerRecord
    {
        juce::var preparation; // maximum_outputs, frequencies_decibels, adjustment_factors
        int deviceOsId = 1;
        juce::String headphone; // empty: left as it is
        int toneType = 0;
        int storedStep = 0;
    };
    /** A web-service test taken up again: its calibration, id, device and preserved selection, with
        no heard answers (copy put back whole). */
    void restoreServerTest(int testId, const ServerRecord& record);

    int deviceOsId() const;
    juce::String headphoneData() const;

    // ---- calibration ----------------------------------------------------------------------------
    struct CalibrationArrays
    {
        juce::var maximumOutputs;
        /** The outputs are stored without the enhanced calibration's reduction (the "original"
            spellings). */
        bool outputsOriginal = false;
        bool hasMaximumOutputs = false;
        juce::var startLevels;
        bool hasStartLevels = false;
        juce::var adjustmentFactors;
        bool hasAdjustmentFactors = false;
    };
    /** The arrays under the first spelling the state holds. */
    CalibrationArrays calibration() const;
    /** The device's curve as the installed calibration holds it, (frequency in Hz, level in dB)
        sorted by frequency (ties in stored order): one point for each object element of
        "maximum_outputs_original" holding both "frequency" and "maximum_output"; when none does,
        one for each "frequency" and "starting_db_value" element of "frequencies_decibels". */
    std::vector<std::pair<float, float>> deviceCurve() const;
    /** The maximum output (dB) installed for the frequency: its first entry in
        "maximum_outputs_original"; none when it has none. */
    std::optional<float> installedMaximumOutput(int frequency) const;
    /** An offline calibration with the device it was made for (copy put back whole; factors only
        when not empty). */
    void installCalibration(const juce::Array<juce::var>& outputs, const juce::Array<juce::var>& startLevels,
                            const juce::Array<juce::var>& factors, const juce::String& deviceName,
                            const juce::String& deviceSource);
    /** The maximum outputs alone, as a picture's device curve: (frequency in Hz, level in dB). */
    void setDeviceCurve(const std::vector<std::pair<double, double>>& curve);
    /** The calibration of a web-service preparation, each array stored when present. */
    void installPreparedCalibration(const juce::var& preparation);
    /** The stored frequency response of the chosen device (copy put back whole); forget removes it. */
    void setDeviceResponse(const juce::var& response);
    void forgetDeviceResponse();
    /** Removes the calibration arrays, the stored response and the chosen and prepared device
        (copy put back whole). */
    void forgetCalibration();
    /** A preparation's device name ("device_name"), or the fallback. */
    juce::String preparedDeviceName(const juce::String& fallback) const;

    // ---- the listener ---------------------------------------------------------------------------
    void setListener(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender);
    juce::String listenerName() const;
    juce::String listenerEmail() const;
    int listenerAge() const;
    juce::String listenerGender() const;
    /** The setup form's whole record: the listener and the device fields. */
    void setSetupForm(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender,
                      const juce::String& headphone, const juce::String& interfaceOrAmp, int referenceLevelDb);

    /** The setup form's device fields, each as stored (none when not stored). */
    struct SetupFormDevice
    {
        std::optional<juce::String> headphone;
        std::optional<juce::String> interfaceOrAmp;
        std::optional<int> referenceLevelDb;
    };
    SetupFormDevice setupFormDevice() const;

    /** The chosen device's name and source as the calibration keeps them. */
    juce::String chosenDeviceName() const;
    juce::String chosenDeviceSource() const;

    /** The account profile's JSON text in the run-time child (set: the child made when missing). */
    juce::String accountProfileJson() const;
    static juce::String accountProfileJsonOf(const juce::ValueTree& state);
    void setAccountProfileJson(const juce::String& json);

    // ---- a resume's preserved selection ---------------------------------------------------------
    bool hasPreservedSelection() const;
    int preservedFrequencySelection() const;
    int preservedToneType() const;
    /** Removes the three properties, on a copy put back whole; nothing without "preserveFSI". */
    void dropPreservedSelection();

    // ---- results and settings -------------------------------------------------------------------
    /** Both result texts (copy put back whole). */
    void setResults(const juce::String& cleanJson, const juce::String& dbhlJson);
    void setCleanResults(const juce::String& json);
    void setDbhlResults(const juce::String& json);
    /** The last test whose results were shown, with its ears' averages (each only when finite). */
    void rememberLastTest(const juce::String& testId, float leftAverageDbhl, float rightAverageDbhl);
    juce::String lastTestId() const;

    /** The saved-test list of the home, in the run-time child. */
    void setSavedTestList(const juce::String& json, int count, juce::int64 loadedAtMs);

    void setLanguage(int index);
    void setCloudSyncMode(bool on);

private:
    juce::AudioProcessorValueTreeState& tree;
};
