#include "services/cloud/SavedTestListRequest.h"

#include "services/cloud/SavedTestChanges.h"

#include "common/WorkerStop.h"
#include "net/NetworkTaskDispatcher.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace SavedTestListRequest
{
juce::String path()
{
    return "api/v1/hearing-test/test/";
}

juce::String recordPath(const juce::String& testId)
{
    return path() + testId + "/";
}

WebRequest::Request make(const juce::String& token, const Options& options)
{
    WebRequest::Request request;
    request.method = "GET";
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + path();
    if (token.isNotEmpty() || options.bearer == Bearer::always)
        request.headers << "Authorization: Bearer " << token << "\r\n";
    request.headers << "Accept: application/json\r\n";
    request.timeoutMs = options.timeoutMs;
    request.redirectsAllowed = options.redirectsAllowed;
    request.stopRequested = options.stopRequested;
    return request;
}

namespace
{
/** One list request on its way, and what it brought. */
struct Flight
{
    bool done = false;
    bool taken = false; // it was answered: the answer may be taken
    WebRequest::Response answer;
    std::condition_variable landed;
    std::atomic<int> waiting{0}; // callers waiting for its answer
    int changes = 0;             // the changes of the tests made before it was sent
};

std::mutex& flightsLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

std::map<juce::String, std::shared_ptr<Flight>>& flights()
{
    static auto* map = new std::map<juce::String, std::shared_ptr<Flight>>();
    return *map;
}

/** How many times this program has changed the account's tests (under flightsLock). */
int& changesMade()
{
    static int count = 0;
    return count;
}

constexpr int waitStepMs = 20;
} // namespace

void changedElsewhere()
{
    const std::lock_guard<std::mutex> guard(flightsLock());
    ++changesMade();
}

void changed()
{
    changedElsewhere();
    SavedTestChanges::tell();
}

WebRequest::Response send(const WebRequest::Request& request)
{
    const auto key = request.method + " " + request.address + "\n" + request.headers;
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + request.timeoutMs;
    // The caller's own stop, and its worker's (WebRequest ends an exchange on either).
    const auto stopped = [&request] {
        return WorkerStop::requested() || (request.stopRequested && request.stopRequested());
    };
    for (;;)
    {
        std::shared_ptr<Flight> flight;
        bool sending = false;
        {
            const std::lock_guard<std::mutex> guard(flightsLock());
            auto& slot = flights()[key];
            // A request sent before the last change may not hold it: this caller asks anew (the
            // one on its way goes on for those who wait for it).
            if (slot == nullptr || slot->changes != changesMade())
            {
                slot = std::make_shared<Flight>();
                slot->changes = changesMade();
                sending = true;
            }
            flight = slot;
        }
        if (sending)
        {
            // A caller that has gone (a closed view) leaves its request to those who wait for
            // it; the request ends at once only when its worker is to stop, or nobody waits.
            auto shared = request;
            shared.stopRequested = [flight, own = request.stopRequested] {
                if (WorkerStop::requested())
                    return true;
                return own && own() && flight->waiting.load() == 0;
            };
            auto answer = WebRequest::send(shared);
            {
                const std::lock_guard<std::mutex> guard(flightsLock());
                flight->answer = answer;
                flight->taken = answer.connected;
                flight->done = true;
                if (auto found = flights().find(key); found != flights().end() && found->second == flight)
                    flights().erase(found);
            }
            flight->landed.notify_all();
            return answer;
        }

        std::unique_lock<std::mutex> lock(flightsLock());
        ++flight->waiting;
        while (!flight->done)
        {
            if (stopped() || juce::Time::getMillisecondCounterHiRes() >= giveUpAt)
            {
                --flight->waiting;
                return {}; // no answer for this caller
            }
            flight->landed.wait_for(lock, std::chrono::milliseconds(waitStepMs));
        }
        --flight->waiting;
        if (flight->taken)
            return flight->answer;
        // The request waited for got no answer (ended by its worker's stop, or its own time-out,
        // shorter than this caller's may be): this caller asks itself, unless it is to stop too.
        if (stopped())
            return {};
    }
}
}
