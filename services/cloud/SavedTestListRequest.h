#pragma once
// The account's list of saved hearing tests: GET "<base>api/v1/hearing-test/test/" with
// "Authorization: Bearer <token>" and "Accept: application/json", in that order. The one place
// its address and header block are written. What differs between its callers is theirs to pass:
// how long the exchange may take, how many redirects it follows, whether an empty token still
// sends the bearer line, and what stops it.

#include "net/WebRequest.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace SavedTestListRequest
{
/** The list's path below the service's base address (no leading "/"); new tests are posted here. */
juce::String path();

/** A saved test's record below the list: "api/v1/hearing-test/test/<testId>/". */
juce::String recordPath(const juce::String& testId);

/** When the request carries the bearer line. */
enum class Bearer
{
    always,      // also for an empty token
    whenNotEmpty // left out for an empty token
};

struct Options
{
    int timeoutMs = 5000;
    int redirectsAllowed = 5;
    Bearer bearer = Bearer::always;
    std::function<bool()> stopRequested; // may be empty
};

/** The request, its base address read now. token is put into the header as given: the caller
    makes it header-safe. */
WebRequest::Request make(const juce::String& token, const Options& options);
}
