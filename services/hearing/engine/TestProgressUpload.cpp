#include "services/hearing/engine/TestProgressUpload.h"

#include "common/HearingJsonFile.h"
#include "services/cloud/SavedTestListRequest.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/setup/HearingTestRequest.h"

namespace TestProgressUpload
{
namespace
{
constexpr int recordUpdateConnectMs = 1000;
constexpr int heardLevelConnectMs = 5000;

bool accepted(const WebRequest::Response& answer)
{
    return answer.connected && answer.status >= 200 && answer.status <= 299;
}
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

bool send(const TestProgressSnapshot& snapshot, int testId, int storedStep, bool completed,
          const juce::String& bearerToken)
{
    if (AnonymousTestMode::isLocalTest(snapshot.state))
        return true;

    const auto id = juce::String(testId);
    const auto record = HearingTestRequest::apiUrl(SavedTestListRequest::recordPath(id))
                            .withPOSTData(recordUpdateBody(snapshot.settings, storedStep, completed));
    const auto heard = snapshot.heardData();
    const bool sendHeard = heard.isArray() && heard.size() > 0;
    const auto heardLevels = sendHeard
                                 ? HearingTestRequest::apiUrl("api/v1/hearing-test/data/hearing-test-data/" + id + "/")
                                       .withPOSTData(HearingJsonFile::toText(heard))
                                 : juce::URL();
    const auto headers = HearingTestRequest::putHeaders(bearerToken);

    const auto reply = HearingTestRequest::runOnWorker(
        [record, heardLevels, sendHeard, headers] {
            HearingTestRequest::Reply outcome;
            const auto update = HearingTestRequest::exchange(record, "PUT", headers, recordUpdateConnectMs);
            outcome.status = update.status;
            if (!accepted(update))
                return outcome;
            if (sendHeard)
            {
                const auto upload = HearingTestRequest::exchange(heardLevels, "POST", headers, heardLevelConnectMs);
                outcome.status = upload.status;
                if (!accepted(upload))
                    return outcome;
            }
            outcome.success = true;
            return outcome;
        },
        HearingTestRequest::defaultTimeoutMs);
    return reply.has_value() && reply->success;
}
}
