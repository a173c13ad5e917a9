#pragma once

#include "processor/HearingProfileSlotData.h"
#include "services/hearing/drive/SessionPresetFolder.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct HearingTestResult;

// Makes the personal "Vezi_Rozoza" full preset on this machine from a hearing test that was taken
// locally (a local test file under <product>/data/tests), and derives the drive of that test's
// hearing profile from the hearing-correction filter the factory base preset would design for it.
// It takes the test's typed result (HearingTestResult) as the session keeps it, and gives back the
// hearing profile the preset carries, typed, for the slots to take (GenerationResult::profile).
//
// Every function is static and keeps no state between calls. generate() blocks (it waits for the
// correction design on a thread with a large stack): call it from a background thread.
class LocalVeziRozozaGenerator
{
public:
    struct GenerationResult
    {
        bool success = false;
        juce::String errorMessage;
        juce::String presetPath;
        juce::String presetName;
        float forecastDriveDb = 0.0f;
        float irRecommendedDriveDb = 0.0f;
        float driveDb = 0.0f;
        juce::String driveAlgorithmVersion;
        int driveTier = 0;
        float maxLossDb = 0.0f;
        float meanLossDb = 0.0f;
        float medianSpeechLossDb = 0.0f;
        juce::String profileCsvPath;
        juce::String profileName;
        juce::String profilePath;
        /** On success, the hearing profile the preset carries in slot 0 as the slots take it: the
            test's thresholds under profileName and profilePath. */
        ONYR_HC::HearingProfileSlotData profile;
        /** Where the preset (or its profile) could not be kept: the folder in the way, which takes
            no writes (as after a start with sudo). The preset is then made for this session alone,
            in the listener's private session folder (sessionFolder), and presetPath names it;
            none when everything went where it belongs. */
        juce::File notKeptIn;
        /** The folder in the way belongs to another user (else it is the listener's own). */
        bool notKeptInForeignFolder = false;
        /** Why no preset was made, where its file could not be written: the session's folder
            could not be had (sessionRefusal, sessionFolder the folder that refused), or the file
            could not be written (presetNotWritten: in its own folder, or in the session's). */
        SessionPresetFolder::Refusal sessionRefusal = SessionPresetFolder::Refusal::none;
        juce::File sessionFolder;
        juce::File presetNotWritten;
    };

    /** The listener's private folder for what a session cannot keep where it belongs
        (SessionPresetFolder::privateFolder), made when missing; none when no such folder can be
        had. A preset that cannot be kept goes into this session's own folder in it, which goes
        when the session ends. */
    static juce::File sessionFolder();

    struct HearingLossMetrics
    {
        float maxLossDb = 0.0f;
        float meanLossDb = 0.0f;
        float medianSpeechLossDb = 0.0f;
    };

    // The drive recommended from the spread of the designed correction's magnitude response.
    struct IrDriveDerivation
    {
        bool ok = false;
        float recommendedDriveDb = 0.0f; // 0..20
        float magnitudeRangeDb = 0.0f;
        float scaleFactor = 0.0f; // magnitudeRangeDb / 6
        juce::String error;
    };

    // The chosen drive tier (1..4) and its starting drive for a median speech-band loss.
    struct DriveTierChoice
    {
        int tier = 0;
        float driveDb = 0.0f;
    };

    /** The whole generation from a test's result; see GenerationResult for what each field holds
        on failure. The result's test file takes the drive row. */
    static GenerationResult generate(const HearingTestResult& test);
    /** The generation from the result a stored test file holds (HearingTestResult::readStored), for
        a test that no session keeps. */
    static GenerationResult generate(const juce::File& testFile);

    /** Reads both ears' thresholds (cleaned results, else the heard answers) and extends them into
     *  the untested upper band. Clears the outputs first; true when at least one frequency was read. */
    static bool parseLocalTestFile(const juce::File& file, std::vector<float>& frequencies, std::vector<float>& left,
                                   std::vector<float>& right, juce::String& testName);

    /** Age (0 when absent) and gender (empty when absent) from the test record's "profile" object. */
    static void readOfflineDemographics(const juce::var& root, int& age, juce::String& gender);

    /** Largest, mean and 500..4000 Hz median hearing loss against the reference levels; three zeros
     *  for empty or mismatched lists. */
    static HearingLossMetrics computeHearingLossMetrics(const std::vector<float>& frequencies,
                                                        const std::vector<float>& left,
                                                        const std::vector<float>& right);

    /** The drive tier for a median loss. coin in [0, 1) decides the boundary bands (8..9, 13..14,
     *  18..19 dB): below 0.5 the upper tier. */
    static DriveTierChoice chooseDriveTier(float medianSpeechLossDb, float coin);

    /** The first factory full preset matching "0_START*.xml", parsed; null when missing or unparsable. */
    static std::unique_ptr<juce::XmlElement> loadBasePreset();

    // The hearing-correction target responses the design kernel computes for a profile with a
    // preset's settings, on the kernel's 8193-point grid (0 to 20 kHz).
    struct TargetResponses
    {
        bool ok = false;
        std::vector<double> frequencies, leftDb, rightDb;
        juce::String error;
    };

    /** The kernel's targets for the preset's EQ_PARAMS and the profile (the profile put on the
        kernel's 37-point grid), on the calling thread's stack (needs several MiB of stack). */
    static TargetResponses designTargetsOnCurrentStack(const juce::XmlElement* preset,
                                                       const std::vector<float>& frequencies,
                                                       const std::vector<float>& left, const std::vector<float>& right);

    /** The drive derivation, run on a fresh "HC-LargeStack" thread with a 16 MiB stack; blocks. */
    static IrDriveDerivation computeIrDriveFromVeziRozozaPreset(const juce::XmlElement* preset,
                                                                const std::vector<float>& frequencies,
                                                                const std::vector<float>& left,
                                                                const std::vector<float>& right);

    /** The drive derivation on the calling thread's stack (needs several MiB of stack): the drive
        follows the range of the designed targets. */
    static IrDriveDerivation computeIrDriveFromVeziRozozaPresetOnCurrentStack(const juce::XmlElement* preset,
                                                                              const std::vector<float>& frequencies,
                                                                              const std::vector<float>& left,
                                                                              const std::vector<float>& right);

    /** Runs fn on a new thread with a 16 MiB stack and returns when it has finished. When the
     *  thread cannot be started fn never runs. */
    static void runOnLargeStack(std::function<void()> fn);

    /** Band frequencies cvBandFreq<family>0..4 and band parameters bandParam<family>B<i>P<j>
     *  (stored at j * 6 + i) of an EQ_PARAMS element, for the family whose band count is row
     *  bandCountRow (ONYR_PARAM_numBandMsS ...; params/ParamFamilies.h); absent attributes give 0. */
    static void copyXmlBandFreqs5(const juce::XmlElement* element, int bandCountRow, double* out);
    static void copyXmlBandParams18(const juce::XmlElement* element, int bandCountRow, double* out);

    /** Writes the drive row into the local test file (a drive the listener edited is kept) and
     *  stores the written drive in the server-profile drive store under the anonymous id. */
    static bool persistLocalDriveRow(const juce::File& testFile, const juce::String& anonProfileId,
                                     float forecastDriveDb, const IrDriveDerivation& derivation,
                                     const juce::String& seedSource, juce::String& error);

    /** The one process-wide lock held around every call of the hearing-correction design kernel. */
    static std::mutex& localHcMutex();

    /** The preset identifier derived from a device identifier ("onyr-one:local-pure-theory:" + id,
     *  MD5, shaped as 8-4-4-4-12 with "5" and "8" leading the third and fourth groups). */
    static juce::String presetIdentifierForDevice(const juce::String& deviceId);

    static constexpr std::size_t largeStackBytes = 16777216;

    /** generate()'s error when the test gives no threshold. */
    static constexpr const char* parseError = "Failed to parse hearing test data from local file";

    /** The opening of generate()'s error when the base preset is missing or unreadable; the error
        goes on with what was looked for, where, and baseTemplateRemedy ("{installer}": the
        installer's full path, StimuliInstaller::command()). */
    static constexpr const char* baseTemplateError = "Failed to load base preset template (0_START.xml)";
    static constexpr const char* baseTemplateRemedy =
        "Restart Tessaly, or run {installer}, to install the missing factory presets";
};
