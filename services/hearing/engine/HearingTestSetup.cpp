/*
 * Prepares a hearing test's device, listener and first tone, keeping the results in one parameter
 * tree that the store and the test parameters are both built on. Calibration is worked out from
 * embedded tables or from a stored frequency response, and the apoDevice flag as it stands at the
 * call decides which, not the device passed in. Its results reach the store only when the whole
 * computation succeeds. For a local test, device details can also be written to the test's own
 * file, where a later resume reads them.
 */
#include "services/hearing/engine/HearingTestSetup.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "common/HearingJsonFile.h"
#include "common/PathConstants.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/setup/OfflineCalibration.h"
#include "services/hearing/setup/PhonModelService.h"
#include "services/hearing/setup/ProfileService.h"
#include "services/hearing/setup/UserHeadphoneService.h"

namespace
{
// These texts are compared exactly, and the source is also saved in local test files and read back
// on resume. Changing one would leave tests saved with the old text unrecognised.
const juce::String calibratedHeadphones = "Calibrated headphones";
const juce::String calibratedEarbuds = "Calibrated earbuds";
const juce::String communityDatabase = "Community database";
const juce::String myHeadphones = "My headphones";

juce::Array<juce::StringArray> tableRows(const char* resourceName)
{
    juce::Array<juce::StringArray> rows;
    OfflineCalibration::parseRows(EmbeddedResource::text(resourceName), rows);
    return rows;
}

} // namespace

bool HearingTestSetup::isCalibratedSource(const juce::String& source)
{
    return source == calibratedHeadphones || source == calibratedEarbuds;
}

// Sources calibrated from a measured response. An empty or unknown source belongs neither here nor
// to the calibrated group.
bool HearingTestSetup::isResponseSource(const juce::String& source)
{
    return source == communityDatabase || source == myHeadphones;
}

const juce::String& HearingTestSetup::ownHeadphonesSource()
{
    return myHeadphones;
}

// An empty path gives the null file, which writeDeviceToLocalTestFile takes as nothing to write. A
// relative path is resolved against the working directory, since juce::File expects an absolute
// one.
juce::File HearingTestSetup::localTestFileAt(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return juce::File::isAbsolutePath(path) ? juce::File(path)
                                            : juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

HearingTestSetup::HearingTestSetup(juce::AudioProcessorValueTreeState& treeIn)
    : tree(treeIn), store(treeIn), test(treeIn)
{
}

bool HearingTestSetup::isLocalTest() const
{
    return AnonymousTestMode::isLocalTest(tree.state);
}

int HearingTestSetup::testId() const
{
    return static_cast<int>(HearingTestStore::testIdOf(tree.state));
}

// Gives a void value for no text, text that does not parse and JSON that is not an object, so
// callers need only test for an object.
juce::var HearingTestSetup::storedProfile() const
{
    const auto json = store.accountProfileJson();
    if (json.isEmpty())
        return {};
    auto profile = BoundedParse::parseJson(json);
    return profile.getDynamicObject() != nullptr ? profile : juce::var();
}

// ---- creation -----------------------------------------------------------------------------------------

void HearingTestSetup::adoptLocalTest(const juce::File& file, int localId)
{
    store.adoptLocalTest(file, localId);
}

void HearingTestSetup::adoptServerTest(int id, int age)
{
    store.adoptServerTest(id);
    // Age 49 gives type 1 and age 50 gives type 0; keepLocalListener applies the same limit, and
    // the two must agree.
    test.calibrationType.announce(age < 50 ? 1 : 0);
}

void HearingTestSetup::keepAccountProfile(const juce::String& fullName, const juce::String& email, int age,
                                          const juce::String& gender)
{
    // Built afresh from four members, whereas keepLocalListener edits the stored profile and keeps
    // its other members. The var made below takes ownership of the object.
    auto* profile = new juce::DynamicObject();
    profile->setProperty("full_name", fullName);
    profile->setProperty("email", email);
    profile->setProperty("age", age);
    profile->setProperty("gender", gender);
    ProfileService::saveProfileToVTS(&tree, juce::var(profile));
}

// ---- the device -------------------------------------------------------------------------------------------

bool HearingTestSetup::calibrateOffline(const OfflineDevice& device, juce::String* errorOut, bool* apoDeviceOut)
{
    // Both outputs are optional and are reset first, so a caller never reads a value left from an
    // earlier call.
    if (errorOut != nullptr)
        errorOut->clear();
    if (apoDeviceOut != nullptr)
        *apoDeviceOut = false;

    const auto outputRows = tableRows("maximum_output_data_csv");
    const auto gainRows = tableRows("maximum_gain_data_csv");
    // Each table needs its header and at least one row of data. This failure leaves errorOut
    // empty, so a caller that shows the error needs words of its own, as resumeLocal has.
    if (outputRows.size() < 2 || gainRows.size() < 2)
        return false;
    const auto testFrequencies = OfflineCalibration::headerFrequencies(outputRows.getReference(0), 3);

    juce::Array<juce::var> outputs;
    if (test.apoDevice.normalised() >= 0.5f)
    {
        // Tells which branch was taken, not that it succeeded: it stays true when the response is
        // then not found.
        if (apoDeviceOut != nullptr)
            *apoDeviceOut = true;
        juce::var response;
        if (!findStoredResponse(device.userHeadphoneUuid, device.catalogueId, response)
            || !OfflineCalibration::buildCommunityOutputs(testFrequencies, response, device.referenceLevelDb, outputs))
        {
            if (errorOut != nullptr)
                *errorOut = OfflineCalibration::communityFailure;
            return false;
        }
    }
    else if (!OfflineCalibration::buildCalibratedOutputs(testFrequencies, outputRows, gainRows, device.calibratedName,
                                                         outputs))
    {
        if (errorOut != nullptr)
            *errorOut = OfflineCalibration::calibratedFailure;
        return false;
    }

    // The starting levels depend on the listener's age and gender, which is why resumeLocal checks
    // both before calling.
    const auto startingLevels = PhonModelService::buildFrequenciesDecibels(testFrequencies, device.age, device.gender);
    const auto factors =
        OfflineCalibration::buildAdjustmentFactors(testFrequencies, tableRows("adjustment_factor_data_csv"));
    store.installCalibration(outputs, startingLevels, factors, device.chosenName, device.chosenSource);

    test.calibrationLoaded.setQuietly(true);
    // Resets the selection to the first row, so a caller with an index to restore must set it
    // after this method returns.
    test.frequencySelectionIndex.setQuietly(0);
    test.levelDb.announce(55.0f);
    return true;
}

// A uuid decides alone: if its file is missing or unusable, the catalogue id is not tried. On
// failure the response is void, except where there is neither a uuid nor an id of 1 or more; then
// it is left untouched.
bool HearingTestSetup::findStoredResponse(const juce::String& userHeadphoneUuid, int catalogueId, juce::var& response)
{
    if (userHeadphoneUuid.isNotEmpty())
    {
        response = juce::var();
        // The uuid comes from the service: it names a file only when it is a plain file name.
        if (!UserHeadphoneService::Cache::isPlainFileName(userHeadphoneUuid))
            return false;
        const auto stored = HearingJsonFile::readObject(UserHeadphoneService::Cache::responseFile(userHeadphoneUuid),
                                                        StoredFile::Kind::cache);
        const auto* object = stored.getDynamicObject();
        // A cached file without both members cannot serve as a response and counts as not found.
        if (object == nullptr || !object->hasProperty("frequency") || !object->hasProperty("raw"))
            return false;
        response = stored;
        return true;
    }

    if (catalogueId < 1)
        return false;
    response = juce::var();
    // The files are keyed by the id as text, so id 42 is looked up as "42". Up to six files are
    // read in order, and the first one holding an object under that key ends the search.
    const juce::Identifier member{juce::String(catalogueId)};
    const auto cal = PathConstants::getProductDirectory().getChildFile("cal");
    for (int n = 0; n <= 5; ++n)
    {
        const auto file = HearingJsonFile::readObject(cal.getChildFile("fr_data_" + juce::String(n) + ".json"),
                                                      StoredFile::Kind::cache);
        if (const auto* object = file.getDynamicObject())
            if (const auto entry = object->getProperty(member); entry.getDynamicObject() != nullptr)
            {
                response = entry;
                return true;
            }
    }
    return false;
}

// False means only that the write failed. With no file there is nothing to write, which counts as
// success, so callers need not ask first whether the test is local.
bool HearingTestSetup::writeDeviceToLocalTestFile(const juce::File& file, const juce::String& device,
                                                  const juce::String& source, int oneKhzDbVolume,
                                                  const juce::String* userHeadphoneUuid)
{
    if (file == juce::File() || !file.existsAsFile())
        return true;
    return TessalyLocalTestFile::update(file,
                                        [&](juce::DynamicObject& root) {
                                            root.setProperty("device", device);
                                            root.setProperty("deviceSource", source);
                                            root.setProperty("oneKhzDbVolume", oneKhzDbVolume);
                                            // A null pointer leaves the member in the file as it
                                            // is, while a pointer to an empty string overwrites
                                            // it.
                                            if (userHeadphoneUuid != nullptr)
                                                root.setProperty("userHeadphoneUuid", *userHeadphoneUuid);
                                        })
           != TessalyLocalTestFile::UpdateStatus::writeFailed;
}

HearingTestSetup::DeviceOutcome HearingTestSetup::adoptLocalDevice(const OfflineDevice& device,
                                                                   const juce::String& source, int oneKhzLevelDb,
                                                                   const juce::var& frequencyResponse,
                                                                   juce::String& error)
{
    // Stored before the source is looked at; a successful calibration from the tables drops it
    // again below.
    if (frequencyResponse.getDynamicObject() != nullptr)
        store.setDeviceResponse(frequencyResponse);

    error.clear();
    if (isCalibratedSource(source))
    {
        if (!calibrateOffline(device, &error, nullptr))
            return DeviceOutcome::calibratedDeviceFailed;
        test.apoDevice.setQuietly(false);
        store.forgetDeviceResponse();
    }
    else if (isResponseSource(source))
    {
        // Set before calibrating because calibrateOffline chooses its branch by this flag. The
        // level announced next is not what the calibration uses: that comes from
        // device.referenceLevelDb, so the caller has to fill in both.
        test.apoDevice.setQuietly(true);
        test.oneKhzLevelDb.announce(static_cast<float>(oneKhzLevelDb));
        if (!calibrateOffline(device, &error, nullptr))
            return DeviceOutcome::responseFailed;
    }
    // Also reached by a source in neither group, for which nothing was calibrated.
    return DeviceOutcome::calibrated;
}

void HearingTestSetup::installPreparedCalibration(const juce::var& preparation)
{
    store.installPreparedCalibration(preparation);
}

void HearingTestSetup::forgetDevice()
{
    store.forgetCalibration();
    test.calibrationLoaded.setQuietly(false);
    test.apoDevice.setQuietly(false);
    // The file is emptied of device and source as well, because resumeLocal reads both from there.
    // The result is ignored: the device is forgotten here even if the file cannot be written.
    if (isLocalTest())
        (void) writeDeviceToLocalTestFile(localTestFileAt(store.localTestFilePath()), {}, {}, 112, nullptr);
}

// ---- the listener ---------------------------------------------------------------------------------------

void HearingTestSetup::keepSetupForm(const juce::String& fullName, const juce::String& email, int age,
                                     const juce::String& gender, const juce::String& headphone,
                                     const juce::String& interfaceOrAmp, int referenceLevelDb)
{
    store.setSetupForm(fullName, email, age, gender, headphone, interfaceOrAmp, referenceLevelDb);
}

void HearingTestSetup::keepLocalListener(const juce::String& fullName, const juce::String& email, int age,
                                         const juce::String& gender)
{
    // Starting from the stored profile keeps members other than the four set here. The pointer
    // below refers to the object inside profile, so the changes show in both the file and the
    // tree.
    auto profile = storedProfile();
    if (profile.getDynamicObject() == nullptr)
        profile = juce::var(new juce::DynamicObject());
    auto* members = profile.getDynamicObject();
    members->setProperty("full_name", fullName);
    members->setProperty("email", email);
    members->setProperty("age", age);
    members->setProperty("gender", gender);

    const auto data = PathConstants::getProductDirectory().getChildFile("data");
    PathConstants::createFolder(data);
    // The outcome is not looked at: the store and the tree take the listener whether or not this
    // file was written.
    AtomicTextFile::write(data.getChildFile("offline_profile.json"), HearingJsonFile::toText(profile));

    store.setListener(fullName, email, age, gender);
    ProfileService::saveProfileToVTS(&tree, profile);
    test.calibrationType.setQuietly(age < 50 ? 1 : 0);
}

void HearingTestSetup::markTestActive()
{
    test.active.announce(true);
}

// ---- the preparation ------------------------------------------------------------------------------------

void HearingTestSetup::prepareFirstTone(bool serverPreparation)
{
    // The normalised value spans types 0 to 3, so 2/3 gives 2. Type is pulsed plus twice noise: 1
    // is pulsed, 2 noise, 3 both. Tone and calibration are read before anything is set because
    // both parameters are overwritten further down.
    const int tone = juce::roundToInt(test.toneType.normalised() * 3.0f);
    const bool pulsed = tone == 1 || tone == 3;
    const bool noise = tone == 2 || tone == 3;
    const bool enhanced = static_cast<int>(test.calibrationType.normalised()) == 1;

    test.calibrationLoaded.setQuietly(true);
    test.frequencySelectionIndex.setQuietly(0);
    test.levelDb.announce(55.0f);
    // The index packs two choices in blocks of seven: pulsed adds 7 and enhanced 14, so pulsed
    // with enhanced starts at 21. Without a server preparation the index stays 0.
    if (serverPreparation)
        test.frequencySelectionIndex.announce((pulsed ? 7 : 0) + (enhanced ? 14 : 0));

    const int row = test.frequencySelectionIndex.get();
    const bool pulsedRow = (row >= 7 && row <= 13) || (row >= 21 && row <= 27);
    // Pulsing and calibration are taken back from the row so that they agree with it; noise has no
    // place in the index and is carried over from the old type. Type 3 with enhanced calibration
    // gives row 21 on a server preparation, then 1 + 2 = 3 and calibration 1. Row 0 turns type 3
    // into 2 and calibration into 0.
    test.toneType.announce((pulsedRow ? 1 : 0) + (noise ? 2 : 0));
    test.calibrationType.announce(row > 13 ? 1 : 0);

    test.audioLoaded.setQuietly(false);
    test.triggerTooLow.setQuietly(true);
    test.triggerTooHigh.setQuietly(true);
    test.partAudioDone.setQuietly(false);
    test.breakShowing.setQuietly(false);
    test.maximumReached.setQuietly(false);

    // Part two begins at sample 33, as in resumeLocal. Here the current sample equals the starting
    // one, whereas a resumed test may stand further on.
    const int firstSample = test.partTwo.get() ? 33 : 1;
    test.startingFdSampleNumber.announce(firstSample);
    test.fdSampleNumber.announce(firstSample);
}
