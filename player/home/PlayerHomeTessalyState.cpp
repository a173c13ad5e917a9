/*
 * Gathers hearing tests from local files and the web service, reduces them to one summary, and
 * runs the refresh that updates a page's copy. requestRefresh claims a run and resolves the token
 * on the message thread, the queued job reads both sources, and applyResult is posted back to the
 * message thread to store the summary and call the hooks. buildSummary relies on the order
 * sortTests gives. A run carries a generation number, so a result that is not the latest run's is
 * ignored.
 */
#include "player/home/PlayerHomeTessalyState.h"
#include "common/LocaleDates.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/LoginUtilities.h"
#include "net/TempSession.h"
#include "services/hearing/drive/SavedTestRecord.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/web/HearingTestWebClient.h"

#include <algorithm>

namespace PlayerHomeTessalyState
{
namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The card's record of one saved test, local or the service's (the saved tests' one reader). */
PlayerHomeTessalyTestInfo infoOf(const SavedTestRecord& test)
{
    PlayerHomeTessalyTestInfo info;
    info.id = test.id;
    info.isCompleted = test.completed;
    info.isLocal = test.local;
    info.currentStep = test.currentStep;
    info.hasDriveDb = test.hasDrive;
    info.driveDb = test.driveDb;
    // An unnamed service test gets its substitute name here; an unnamed local one stays empty
    // until buildSummary replaces it in the title.
    info.name = test.name.isNotEmpty() || test.local ? test.name : text("dsppage_home_untitled_test");
    info.createdAt = test.createdAt;
    return info;
}

void readLocalTests(std::vector<PlayerHomeTessalyTestInfo>& tests)
{
    (void) PathConstants::createFolder(TessalyLocalTestFile::folder());
    for (const auto& file : TessalyLocalTestFile::listFiles())
    {
        // Regular files only, opened without waiting: a FIFO named "*.json" would hold this job for
        // good, a device would stream into it without end.
        const auto root = TessalyLocalTestFile::readRoot(file);
        if (root.getDynamicObject() != nullptr)
            tests.push_back(infoOf(SavedTestRecord::ofLocalFile(file, root)));
    }
}

/** The service's list, as the web client gives it; false when it could not be read. */
bool readCloudTests(const juce::String& token, std::vector<PlayerHomeTessalyTestInfo>& tests)
{
    const auto list = HearingTestWebClient::fetchSavedTestsNow(token, HearingTestWebClient::savedTestListOptions());
    // Checked before anything is appended, so a failed list leaves the local tests as they were.
    // An empty array with a 2xx status counts as success.
    if (list.status < 200 || list.status > 299 || !list.body.isArray())
        return false;
    for (const auto& test : list.tests)
        tests.push_back(infoOf(test));
    return true;
}
} // namespace

juce::String resolveAuthToken(std::function<juce::int64()> now)
{
    if (auto token = TempSession::getToken(); token.isNotEmpty())
        return token;
    if (now == nullptr)
        now = [] { return juce::Time::currentTimeMillis(); };
    LoginUtilities session(now);
    if (!session.loadTokenData())
        return {};
    const auto stored = session.token.get();
    // The expiry moment itself still passes: with an expirationTime of 1000, a now of 1000 is
    // accepted and 1001 is not.
    if (stored.isEmpty() || TempSession::isOfflineToken(stored) || now() > session.expirationTime)
        return {};
    TempSession::setToken(stored);
    return stored;
}

PlayerHomeTessalyFetchResult fetchTests(const juce::String& token)
{
    PlayerHomeTessalyFetchResult result;
    readLocalTests(result.tests);
    if (token.isNotEmpty())
    {
        result.cloudAttempted = true;
        result.cloudListOk = readCloudTests(token, result.tests);
    }
    sortTests(result.tests);
    return result;
}

void sortTests(std::vector<PlayerHomeTessalyTestInfo>& tests)
{
    // Puts the greater text first, so "2026-03-07T09:00" precedes "2026-03-06T22:00". This matches
    // time order only where the texts share a format and offset. std::sort is not stable, so tests
    // with equal texts can come out in either order.
    std::sort(tests.begin(), tests.end(),
              [](const auto& a, const auto& b) { return b.createdAt.compare(a.createdAt) < 0; });
}

juce::String formatDate(const juce::String& createdAt)
{
    if (createdAt.isEmpty())
        return {};
    const auto time = juce::Time::fromISO8601(createdAt);
    // fromISO8601 returns time zero for text it can't read, so a failure falls through to the text
    // cuts. So does a time before 1970: "1969-12-31T10:00:00Z" shows as "1969-12-31".
    if (time.toMilliseconds() > 0)
        return LocaleDates::shortDate(time);
    const int t = createdAt.indexOfChar('T');
    if (t >= 1)
        return createdAt.substring(0, t);
    if (createdAt.length() >= 10)
        return createdAt.substring(0, 10);
    return createdAt;
}

PlayerHomeTessalySummary buildSummary(const std::vector<PlayerHomeTessalyTestInfo>& tests, bool cloudAttempted,
                                      bool cloudListOk, bool cloudMode)
{
    PlayerHomeTessalySummary s;
    s.testCount = (juce::int32) tests.size();
    s.hasTests = !tests.empty();
    if (!s.hasTests)
    {
        s.statusText = text("dsppage_home_tessaly_start_review");
        // Local-only mode decides first, whatever the list did. In cloud mode a failed list is
        // reported only if it was requested; without a token the hint is the plain one for no
        // saved tests.
        if (!cloudMode)
            s.detailText = text("dsppage_home_tessaly_local_only_summary");
        else if (cloudAttempted && !cloudListOk)
        {
            s.detailText = text("dsppage_home_tessaly_cloud_unavailable_summary");
            s.cloudUnavailable = true;
        }
        else
            s.detailText = text("dsppage_home_tessaly_no_saved_tests_summary");
        return s;
    }

    // Takes the first entry without looking at the dates, so the caller must have sorted the list.
    // From here on a failed service list is not reported, as there are tests to show.
    const auto& newest = tests.front();
    s.title = newest.name.isNotEmpty() ? newest.name : text("dsppage_home_untitled_test");
    s.dateText = formatDate(newest.createdAt);
    s.latestCompleted = newest.isCompleted;
    s.latestLocal = newest.isLocal;
    s.statusText = text(newest.isCompleted ? "dsppage_home_view_tests" : "dsppage_home_resume_in_tests");
    // Only the space after the state and the final full stop are added in code; any other spacing
    // has to be part of the translated pieces.
    auto detail = text(newest.isCompleted ? "dsppage_home_completed" : "dsppage_home_in_progress") + " "
                  + (newest.isLocal ? text("dsppage_home_local") : juce::String("Tessaly"))
                  + text("dsppage_home_test_suffix");
    if (s.dateText.isNotEmpty())
        detail << text("dsppage_home_from_prefix") << s.dateText;
    detail << text("dsppage_home_open_tessaly_review");
    if (!newest.isCompleted)
        detail << text("dsppage_home_or_resume");
    s.detailText = detail + ".";
    return s;
}
} // namespace PlayerHomeTessalyState

PlayerHomeTessalyFeed::PlayerHomeTessalyFeed(juce::Component& owner, Hooks h)
    : statusText(PlayerHomeTessalyState::text("dsppage_home_tessaly_start_review")),
      summaryText(PlayerHomeTessalyState::text("dsppage_home_tessaly_no_saved_tests_summary")), page(&owner),
      hooks(std::move(h))
{
}

void PlayerHomeTessalyFeed::requestRefresh(bool force)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The page owns this feed, so a live page pointer is what makes it valid to use this when
        // the posted call runs. The flags below are read only after the move to the message
        // thread.
        juce::MessageManager::callAsync([page = page, this, force] {
            if (page != nullptr)
                requestRefresh(force);
        });
        return;
    }
    // A request during a run is dropped, not queued, even when forced.
    if (page == nullptr || fetchInFlight || (requested && !force))
        return;

    // Both flags are set before the hooks run, so a hook that asks for a refresh again is turned
    // away.
    requested = true;
    fetchInFlight = true;
    statusText = PlayerHomeTessalyState::text("dsppage_home_tessaly_checking");
    summaryText = PlayerHomeTessalyState::text("dsppage_home_tessaly_checking_summary");
    if (hooks.syncCard)
        hooks.syncCard();
    if (hooks.repaint)
        hooks.repaint();

    const auto token = hooks.resolveToken ? hooks.resolveToken() : PlayerHomeTessalyState::resolveAuthToken();
    retryOnSignIn = token.isEmpty();
    const auto generation = ++fetchGeneration;

    // Copied, so the job can fetch without touching the feed, which may be gone by then.
    auto fetch = hooks.fetch ? hooks.fetch : PlayerHomeTessalyState::fetchTests;
    // On the thread of every saved-test list request, the hearing-test editor's included.
    HearingTestWebClient::queueSavedTestsJob([page = page, this, generation, token, fetch] {
        auto result = fetch(token);
        juce::MessageManager::callAsync([page, this, generation, result = std::move(result)]() mutable {
            if (page != nullptr)
                applyResult(generation, std::move(result));
        });
    });
}

void PlayerHomeTessalyFeed::applyResult(juce::int32 generation, PlayerHomeTessalyFetchResult result)
{
    // Leaves fetchInFlight set as well, since an ignored result says nothing about the run still
    // awaited.
    if (generation != fetchGeneration.load())
        return;
    fetchInFlight = false;
    // Matters for a run without a token: finding local tests ends the wish to retry, while finding
    // none keeps it.
    if (result.cloudAttempted || !result.tests.empty())
        retryOnSignIn = false;

    const bool cloudMode = hooks.cloudMode ? hooks.cloudMode() : true;
    const auto summary =
        PlayerHomeTessalyState::buildSummary(result.tests, result.cloudAttempted, result.cloudListOk, cloudMode);
    testCount = summary.testCount;
    hasTests = summary.hasTests;
    latestTitle = summary.title;
    latestDate = summary.dateText;
    latestCompleted = summary.latestCompleted;
    latestLocal = summary.latestLocal;
    statusText = summary.statusText;
    summaryText = summary.detailText;

    // The members are already updated here, so every hook sees the new result. cloudUnavailable
    // has no member in the feed and reaches the page only through this call.
    if (hooks.resultApplied)
        hooks.resultApplied(summary);
    if (hooks.syncCard)
        hooks.syncCard();
    if (hooks.relayout)
        hooks.relayout();
    if (hooks.repaint)
        hooks.repaint();
}
