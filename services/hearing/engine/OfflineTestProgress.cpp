/*
 * Turns one snapshot of the test's state into the progress members of its local test file. The
 * tree overload captures the snapshot and hands it to the snapshot overload, which checks the path
 * and gives TessalyLocalTestFile::update a function that edits the file's root object. That
 * function sets the members one after another and builds settings and profile as new objects. The
 * result is true only when the update reports that the file was updated.
 */
#include "services/hearing/engine/OfflineTestProgress.h"

#include "services/hearing/engine/HearingTestStore.h"
#include "common/BoundedParse.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/TestTwoEngine.h"

namespace
{
juce::var settingsObject(const TestSettings& settings)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("tone_type", settings.toneType);
    object->setProperty("calibration_type", settings.calibrationType);
    object->setProperty("speed_setting", settings.speedSetting);
    object->setProperty("display_setting", settings.displaySetting);
    object->setProperty("frequency_selection_index", settings.frequencySelectionIndex);
    return juce::var(object);
}

/** age and gender of the state, each falling back to the account profile in "Transient". */
juce::var profileObject(const juce::ValueTree& state)
{
    // A missing age reads as 0, which counts as not given below.
    int age = static_cast<int>(state.getProperty("userAge", 0));
    auto gender = state.getProperty("userGender", {}).toString();
    if (age < 1 || gender.isEmpty())
    {
        const auto account =
            BoundedParse::parseJson(state.getChildWithName("Transient").getProperty("profile_json", {}).toString());
        if (auto* object = account.getDynamicObject())
        {
            // Each value falls back alone: with age 0 and a gender in the state, the age comes
            // from the account and the state's gender stays.
            if (age < 1 && object->hasProperty("age"))
                age = static_cast<int>(object->getProperty("age"));
            if (gender.isEmpty() && object->hasProperty("gender"))
                gender = object->getProperty("gender").toString();
        }
    }

    auto* profile = new juce::DynamicObject();
    // The age can still be below 1 after the fallback. It is then left out, so the profile may be
    // an empty object.
    if (age > 0)
        profile->setProperty("age", age);
    if (gender.isNotEmpty())
        profile->setProperty("gender", gender);
    return juce::var(profile);
}

void writeProgressMembers(juce::DynamicObject& root, const TestProgressSnapshot& snapshot, int storedStep,
                          bool completed)
{
    const auto& state = snapshot.state;
    root.setProperty("updatedAt", TessalyLocalTestFile::instantText(juce::Time::getCurrentTime()));

    // Without a usable id in the state, the id already in the file stays.
    if (const int id = TestTwoEngine::testIdFromState(state); id > 0)
        root.setProperty("id", id);

    root.setProperty("device_os_id",
                     state.hasProperty("deviceOsId") ? static_cast<int>(state.getProperty("deviceOsId")) : 1);

    // The file's device has to be read before it is written below. The state's headphone wins, and
    // the fallback makes both members agree when the state names none.
    auto headphone = state.getProperty("headphoneData", {}).toString();
    if (headphone.isEmpty() && root.hasProperty("device"))
        headphone = root.getProperty("device").toString();
    if (headphone.isNotEmpty())
    {
        root.setProperty("headphone_data", headphone);
        root.setProperty("device", headphone);
    }

    if (root.hasProperty("deviceSource"))
        root.setProperty("device_source", root.getProperty("deviceSource"));

    root.setProperty("apo_device", snapshot.apoDevice);
    root.setProperty("one_khz_db_volume", snapshot.oneKhzDbVolume);
    root.setProperty("current_step", storedStep);
    root.setProperty("is_completed", completed);
    root.setProperty("settings", settingsObject(snapshot.settings));
    // A snapshot without an array writes an empty one, so readers find an array here, and answers
    // stored in the file earlier are replaced.
    const auto heard = snapshot.heardData();
    root.setProperty(HearingTestStore::heardDataKey(), heard.isArray() ? heard : juce::var(juce::Array<juce::var>()));
    root.setProperty("profile", profileObject(state));
}
}

bool writeOfflineProgressToFile(const TestProgressSnapshot& snapshot, int storedStep, bool completed)
{
    // juce::File expects an absolute path, so an empty or relative one is refused before a File is
    // made from it.
    const auto path = snapshot.localTestFile();
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;

    // A text that is not an object is refused like a missing file: the file keeps whatever the
    // creation and the results wrote into it.
    const auto status = TessalyLocalTestFile::update(juce::File(path), [&](juce::DynamicObject& root) {
        writeProgressMembers(root, snapshot, storedStep, completed);
    });
    return status == TessalyLocalTestFile::UpdateStatus::updated;
}

bool writeOfflineProgressToFile(juce::AudioProcessorValueTreeState& state, int storedStep, bool completed)
{
    return writeOfflineProgressToFile(TestProgressSnapshot::capture(state), storedStep, completed);
}
