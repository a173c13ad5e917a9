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

/** Sends a request that make wrote. The views and the profile sync that start together each want
    the list: while one request of the same address and header block (the same account) is on its
    way, another caller waits for its answer and takes it rather than asking again. A request whose
    caller stops (a view that closed) goes on while another waits for it, and ends at once when
    its worker is to stop (WorkerStop) or nobody waits; a request sent before the tests last
    changed (changed) is waited for by nobody new. A caller that waits stops when its own stop
    check or its worker's says so, or when its own time-out has passed (no answer then); where the
    request it waited for got no answer, it sends its own. Blocking: never on the message thread. */
WebRequest::Response send(const WebRequest::Request& request);

/** The account's tests have changed by a request of this program (a test made, saved, renamed or
    deleted): a list asked from now on never takes the answer of a request sent before, which may
    not hold the change, and the other instances of the program sharing the home are told
    (SavedTestChanges::tell). Any thread but the message thread. */
void changed();

/** The tests may have changed by another instance of the program (SavedTestChanges::Watch told
    so): a list asked from now on never takes the answer of a request sent before. Any thread. */
void changedElsewhere();
}
