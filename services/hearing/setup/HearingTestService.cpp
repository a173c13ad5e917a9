/*
 * Passes the setup's hearing-test calls on to HearingTestRequest, which does the queueing, the
 * waiting and the token handling. The GET side adds a check of the JSON body's shape; the PUT side
 * turns a JSON value into the URL's POST data and reports only success and the error text. Nothing
 * is kept here between calls.
 */
#include "services/hearing/setup/HearingTestService.h"

#include "common/BoundedParse.h"

namespace HearingTestService
{
bool performGet(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error, int timeoutMs)
{
    return HearingTestRequest::get(url, HearingTestRequest::Bearer::whenStored, response, statusCode, error, timeoutMs);
}

bool performPut(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error, int timeoutMs)
{
    return HearingTestRequest::put(url, response, statusCode, error, timeoutMs);
}

bool getTestPreparation(int testId, juce::var& result, juce::String& error)
{
    const auto url =
        HearingTestRequest::apiUrl("api/v1/hearing-test/test/test-preparation/" + juce::String(testId) + "/");
    juce::String response;
    int statusCode = 0;
    if (!performGet(url, response, statusCode, error, HearingTestRequest::defaultTimeoutMs))
        return false;

    // The GET has left error empty, so a refusal from here on sets its own text; result is
    // overwritten even when its shape is then refused.
    result = BoundedParse::parseJson(response);
    // juce::var counts a JSON array as an object too.
    if (result.isObject())
        return true;
    error = "Invalid test preparation response format";
    return false;
}

bool putJson(const juce::String& path, const juce::var& body, juce::String& error)
{
    const auto url = HearingTestRequest::apiUrl(path).withPOSTData(juce::JSON::toString(body));
    juce::String response;
    int statusCode = 0;
    return performPut(url, response, statusCode, error, HearingTestRequest::defaultTimeoutMs);
}

bool updateHearingTestUnapproved(int testId, juce::String& error)
{
    // The var built below takes over this reference-counted object, so it needs no delete.
    auto* body = new juce::DynamicObject();
    body->setProperty("device_os_id", 1);
    return putJson("api/v1/hearing-test/test/update-unapproved/" + juce::String(testId) + "/", juce::var(body), error);
}
}
