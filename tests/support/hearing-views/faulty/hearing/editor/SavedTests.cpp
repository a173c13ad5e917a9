// An editor that makes its web calls itself, each of the ways the check refuses.

#include "services/hearing/setup/HearingTestRequest.h"
#include "services/hearing/setup/TYTaskManager.h"

// Renaming is queued on the task manager's dispatcher and makes its web calls inside that job,
// while preparation and upload call HearingTestService directly and return its result.
void SavedTests::rename(int testId, const juce::String& body, const juce::String& token)
{
    // Capturing by value gives the job its own testId, body and token, so it does not depend on
    // the caller's strings.
    TYTaskManager::getInstance().getDispatcher().queueTask([=] {
        // A testId of 7 gives the path api/v1/hearing-test/test/7/.
        const juce::URL url = HearingTestRequest::apiUrl("api/v1/hearing-test/test/" + juce::String(testId) + "/");
        WebRequest::Request request;
        request.method = "PUT";
        request.headers = "Authorization: Bearer " + token + "\r\n";
        WebRequest::send(request);
        HearingTestRequest::exchange(url.withPOSTData(body), "DELETE", {}, 5000);
    });
}

bool SavedTests::preparation(const juce::URL& url, juce::String& body, int& status, juce::String& error)
{
    return HearingTestService::performGet(url, body, status, error, 5000);
}

bool SavedTests::upload(const juce::String& body, juce::String& reply, juce::String& error)
{
    TYTaskDispatcher::post([] {});
    const char* const methods[] = {"GET", "POST", "PATCH"};
    return HearingTestService::performPut(address, body, reply, error, 5000);
}
