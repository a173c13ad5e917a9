#pragma once
// The hearing-test calls of the setup: the calibrated headphone list, a saved test's data and
// the test preparation (GET), and JSON PUTs. Synchronous: each blocks its (background) thread
// for at most the time-out while the hearing-test dispatcher runs the request (HearingTestRequest).
// Every caller passes 5000 ms as the time-out.

#include "services/hearing/setup/HearingTestRequest.h"

namespace HearingTestService
{
/** GET with "Accept: application/json", and the bearer token when one is stored. True only
        for a 2xx answer; the texts are those of HearingTestRequest::get. */
bool performGet(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error, int timeoutMs);

/** PUT of the URL's POST data as JSON with the bearer token; "No auth token" and status 401,
        unsent, while signed out. */
bool performPut(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error, int timeoutMs);

/** Fetches "api/v1/hearing-test/test/test-preparation/<testId>/". On a failed GET false with
        its error text and result untouched. Otherwise result is the parsed body: true when it is
        a JSON object or array, else false with "Invalid test preparation response format". */
bool getTestPreparation(int testId, juce::var& result, juce::String& error);

/** PUTs {"device_os_id": 1} to "api/v1/hearing-test/test/update-unapproved/<testId>/", marking
        the test's device unapproved; error receives performPut's text (empty on success). */
bool updateHearingTestUnapproved(int testId, juce::String& error);

/** PUTs the JSON object (multi-line text) to the path under the service's base address with
        performPut and a 5000 ms time-out; the answer's body is dropped. */
bool putJson(const juce::String& path, const juce::var& body, juce::String& error);
}
