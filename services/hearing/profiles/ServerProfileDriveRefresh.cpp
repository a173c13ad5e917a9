/*
 * Fetches the account's tests, rewrites the "server" part of the drive cache from them and, in
 * refreshWithDerivation, has missing drives derived before fetching again. Each step starts from
 * the callback of the one before, so nothing blocks and one request runs at a time within a
 * refresh. The only state kept here is the replaceable scheduler.
 */
#include "services/hearing/profiles/ServerProfileDriveRefresh.h"

#include "services/cloud/ServerProfileDriveStore.h"
#include "net/TaskManager.h"

#include <juce_events/juce_events.h>

namespace ServerProfileDriveRefresh
{
namespace
{
Scheduler& scheduler()
{
    static Scheduler current;
    return current;
}

void schedule(int delayMs, std::function<void()> call)
{
    if (auto& custom = scheduler())
        custom(delayMs, std::move(call));
    else
        juce::Timer::callAfterDelay(delayMs, std::move(call));
}

NetworkTaskDispatcher& network()
{
    return *TaskManager::getInstance().network();
}
} // namespace

void setScheduler(Scheduler replacement)
{
    scheduler() = std::move(replacement);
}

namespace detail
{
Result snapshotOf(const juce::Array<HearingTestInfo>& list, std::map<juce::String, double>& drives)
{
    Result result;
    result.ok = true;
    for (const auto& test : list)
    {
        // Such a test could not be addressed by id or keyed by uuid, so it appears in no part of
        // the result.
        if (test.id < 1 || test.testId.isEmpty())
            continue;
        result.tests[test.testId] = ServerTestInfo{test.id, test.name, test.testId, test.hasDriveDb, test.driveDb};
        // An unfinished test stays in the snapshot but is neither cached nor derived.
        if (!test.isCompleted)
            continue;
        // -1 marks a test without a drive. One marked for re-cleaning keeps its present drive here
        // and is also listed as missing below.
        if (test.profileCsvFilename.isNotEmpty())
            drives[test.testId] = test.hasDriveDb ? test.driveDb : -1.0;
        if (!test.hasDriveDb || test.driveNeedsReclean)
            result.missingTestIds.addIfNotAlreadyThere(test.id);
    }
    return result;
}

void deriveMissingSequentially(const juce::Array<int>& testIds, int index, std::function<void()> done)
{
    if (index >= testIds.size())
    {
        if (done)
            done();
        return;
    }
    // The list is captured by value to outlive the request. The answer is ignored, so one failed
    // derivation does not stop the rest.
    network().deriveHearingTestDrive(testIds[index], [testIds, index, done](bool, double, bool, juce::String) {
        deriveMissingSequentially(testIds, index + 1, done);
    });
}
} // namespace detail

void fetchLatestSnapshot(Callback callback)
{
    network().fetchHearingTests([callback](bool ok, juce::Array<HearingTestInfo> list) {
        Result result;
        if (!ok)
            result.error = "profile_browser_drive_refresh_fetch_error_message";
        else
        {
            // Reached only after a successful fetch, so a failed one leaves the cache alone. If
            // the rewrite fails, ok stays true and the tests are still delivered.
            std::map<juce::String, double> drives;
            result = detail::snapshotOf(list, drives);
            result.cacheUpdated = ServerProfileDriveStore::replaceEntriesForSource("server", drives);
            if (!result.cacheUpdated)
                result.error = "profile_browser_drive_refresh_cache_error_message";
        }
        if (callback)
            callback(std::move(result));
    });
}

void refreshWithDerivation(int passes, Callback callback)
{
    fetchLatestSnapshot([passes, callback](Result result) {
        // With passes = 2 there are at most three fetches and two rounds of derivation. The last
        // Result may still list missing ids, and a failed fetch or cache rewrite ends the loop at
        // once.
        if (result.ok && result.cacheUpdated && !result.missingTestIds.isEmpty() && passes >= 1)
        {
            detail::deriveMissingSequentially(result.missingTestIds, 0, [passes, callback] {
                schedule(derivationWaitMs, [passes, callback] { refreshWithDerivation(passes - 1, callback); });
            });
            return;
        }
        if (callback)
            callback(std::move(result));
    });
}
} // namespace ServerProfileDriveRefresh
