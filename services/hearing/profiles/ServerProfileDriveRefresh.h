#pragma once
// Brings the "server" entries of the drive cache (ServerProfileDriveStore) up to date with the
// account's hearing tests on the web service, and asks the service to derive the drives that
// are missing. Called on the message thread; keeps no state and cannot be cancelled (callers
// capture weak references). Every callback runs once, on the message thread.

#include "net/HearingTestInfo.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace ServerProfileDriveRefresh
{
struct ServerTestInfo
{
    int id = 0;
    juce::String name;
    juce::String testUuid; // "test_id"
    bool hasDrive = false;
    double driveDb = 0.0; // meaningful with hasDrive
};

struct Result
{
    bool ok = false;           // the test list was fetched
    bool cacheUpdated = false; // the "server" entries were rewritten
    /** Empty, "profile_browser_drive_refresh_fetch_error_message" or
         *  "profile_browser_drive_refresh_cache_error_message" (localisation keys). */
    juce::String error;
    /** Every listed test with an id of 1 or more and a non-empty "test_id", by "test_id". */
    std::map<juce::String, ServerTestInfo> tests;
    /** Ids of completed tests whose drive is missing or marked for re-cleaning, each once,
         *  in list order. */
    juce::Array<int> missingTestIds;
};

using Callback = std::function<void(Result)>;

/** The wait between derivation and the next fetch, 1500 ms. */
constexpr int derivationWaitMs = 1500;

/** One fetch of the test list and one rewrite of the cache. */
void fetchLatestSnapshot(Callback callback);

/** Fetches; while tests lack a drive and passes are left, derives them one by one, waits
     *  derivationWaitMs and fetches again. Reports only the last Result. Both callers pass 2. */
void refreshWithDerivation(int passes, Callback callback);

/** Schedules a call on the message thread after a delay; juce::Timer::callAfterDelay unless
     *  replaced (tests count and shorten the waits). Null restores the default. */
using Scheduler = std::function<void(int delayMs, std::function<void()>)>;
void setScheduler(Scheduler scheduler);

namespace detail
{
/** Derives the drive of testIds[index], then of the next, one request at a time; calls
         *  done after the last answer, whatever the outcomes. */
void deriveMissingSequentially(const juce::Array<int>& testIds, int index, std::function<void()> done);

/** The snapshot of a fetched list (before the cache rewrite), and the cache map it
         *  implies: completed tests with a CSV file name, their drive or -1. */
Result snapshotOf(const juce::Array<HearingTestInfo>& list, std::map<juce::String, double>& drives);
}
}
