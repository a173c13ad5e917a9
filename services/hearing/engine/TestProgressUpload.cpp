#include "services/hearing/engine/TestProgressUpload.h"

#include "net/UnsentSaves.h"

#include "common/HearingJsonFile.h"
#include "services/cloud/SavedTestListRequest.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/TestClaims.h"
#include "services/hearing/setup/HearingTestRequest.h"

namespace TestProgressUpload
{
namespace
{
constexpr int recordUpdateConnectMs = 1000;
constexpr int heardLevelConnectMs = 5000;
}

juce::String recordUpdateBody(const TestSettings& settings, int storedStep, bool completed)
{
    auto* body = new juce::DynamicObject();
    body->setProperty("current_step", storedStep);
    body->setProperty("is_completed", completed);
    body->setProperty("device_os_id", 1);
    body->setProperty("tone_type", settings.toneType);
    body->setProperty("calibration_type", settings.calibrationType);
    body->setProperty("speed_setting", settings.speedSetting);
    body->setProperty("display_setting", settings.displaySetting);
    body->setProperty("frequency_selection_index", settings.frequencySelectionIndex);
    return HearingJsonFile::toText(juce::var(body));
}

juce::String saveKey(int testId)
{
    return "hearing-test:" + juce::String(testId);
}

namespace
{

UnsentSaves::Save saveOf(const TestProgressSnapshot& snapshot, int testId, int storedStep, bool completed)
{
    const auto id = juce::String(testId);
    UnsentSaves::Save save;
    save.what = completed ? "quit_finishing_test_results" : "quit_finishing_test_progress";
    save.key = saveKey(testId);
    save.steps.push_back({"PUT", SavedTestListRequest::recordPath(id),
                          recordUpdateBody(snapshot.settings, storedStep, completed), recordUpdateConnectMs});
    const auto heard = snapshot.heardData();
    if (heard.isArray() && heard.size() > 0)
        save.steps.push_back({"POST", "api/v1/hearing-test/data/hearing-test-data/" + id + "/",
                              HearingJsonFile::toText(heard), heardLevelConnectMs});
    return save;
}
}

bool send(const TestProgressSnapshot& snapshot, int testId, int storedStep, bool completed,
          const juce::String& bearerToken)
{
    if (AnonymousTestMode::isLocalTest(snapshot.state))
        return true;

    // A test deleted in another window is neither kept nor sent: the window says so instead.
    const auto key = saveKey(testId);
    if (TestClaims::isGone(key))
        return false;
    // Kept on this computer before any of it goes: what does not reach the service (no answer,
    // the program quitting or killed) is sent at a later start, from the step it had reached. The
    // window is taking the test: the service not having it means it was deleted, and the save
    // ends with it.
    auto save = saveOf(snapshot, testId, storedStep, completed);
    save.live = true;
    const auto reply = HearingTestRequest::keepAndSend(std::move(save), bearerToken);
    // The test's record in the account's list has changed (or may have, where no answer came).
    SavedTestListRequest::changed();
    if (reply.has_value() && reply->status == 404)
        TestClaims::markGone(key);
    const bool saved = reply.has_value() && reply->success;
    // A finished test has no resume to come: what the service refused of it before is let go.
    if (saved && completed)
        UnsentSaves::endRefusedOf(key);
    return saved;
}

bool keptUnsent(int testId)
{
    return testId != 0 && UnsentSaves::holdsUnsent(saveKey(testId));
}

bool keptHere(int testId)
{
    return testId != 0 && UnsentSaves::holdsAny(saveKey(testId));
}

int tellWhenSent(int testId, std::function<void()> whenSent)
{
    return UnsentSaves::addSentListener(
        [key = saveKey(testId), whenSent = std::move(whenSent)](const juce::String& sent) {
            if (sent == key && whenSent)
                whenSent();
        });
}

void stopTelling(int id)
{
    UnsentSaves::removeSentListener(id);
}
}
