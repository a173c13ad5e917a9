#pragma once
// Where the listener's hearing tests stand, for the hearing-test card of the player home pages:
// the tests are gathered from the local tests folder and from the web service's list, ordered
// newest first, and summarised (the newest test's name, date and state, the count, whether it is
// local) or, without tests, reduced to a hint that depends on the cloud mode and on whether the
// service's list could be read.
//
// PlayerHomeTessalyState holds static operations only. PlayerHomeTessalyFeed is the per-page part
// that both home pages own: the summary the page shows, and the refresh that gathers the tests on a
// thread of its own and applies the result on the message thread (a result of an earlier request
// than the latest is dropped; at most one request runs per page).

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <vector>

struct PlayerHomeTessalyTestInfo
{
    juce::int32 id = 0;
    juce::String name;
    juce::String createdAt; // as stored, normally ISO 8601; may be empty
    bool isCompleted = false;
    bool isLocal = false;
    juce::int32 currentStep = 0;
    bool hasDriveDb = false;
    double driveDb = 0.0;
};

struct PlayerHomeTessalyFetchResult
{
    std::vector<PlayerHomeTessalyTestInfo> tests; // newest first
    bool cloudAttempted = false;                  // a token was present, the list was requested
    bool cloudListOk = false;                     // 2xx and a JSON array
};

struct PlayerHomeTessalySummary
{
    juce::int32 testCount = 0;
    bool hasTests = false;
    bool latestCompleted = false;
    bool latestLocal = false;
    bool cloudUnavailable = false; // no tests, cloud mode, the list was requested and failed
    juce::String title;
    juce::String dateText;
    juce::String statusText; // the card's action label
    juce::String detailText; // a sentence about the newest test, or the hint
};

namespace PlayerHomeTessalyState
{
/** The bearer token: the process's, else a stored session's unexpired one (which then becomes
    the process's); empty when there is none. now gives milliseconds since the epoch (the wall
    clock when empty). Message thread. */
juce::String resolveAuthToken(std::function<juce::int64()> now = {});

/** Reads the local tests (creating the tests folder when missing) and, with a token, the web
    service's list, as every saved-test list does (HearingTestWebClient). Blocking: only on the
    saved-test lists' thread (HearingTestWebClient::queueSavedTestsJob). */
PlayerHomeTessalyFetchResult fetchTests(const juce::String& token);

/** Newest first by the creation text compared code point by code point (empty last). */
void sortTests(std::vector<PlayerHomeTessalyTestInfo>& tests);

/** The creation time as the card shows it: "07 Mar 2026" (local time) for an ISO 8601 time after
    the epoch, else the text before the first "T" (when it is not the first character), else
    the first ten characters, else the whole text. */
juce::String formatDate(const juce::String& createdAt);

PlayerHomeTessalySummary buildSummary(const std::vector<PlayerHomeTessalyTestInfo>& tests, bool cloudAttempted,
                                      bool cloudListOk, bool cloudMode);
} // namespace PlayerHomeTessalyState

/** The hearing-test part of one home page: the page's copy of the last summary and its refresh.
    The page installs the hooks; all of it runs on the message thread except requestRefresh,
    which re-posts itself there. */
class PlayerHomeTessalyFeed
{
public:
    struct Hooks
    {
        /** Pushes the members into the page's card (syncTessalyCardState). */
        std::function<void()> syncCard;
        /** Lays the page out again after a result and repaints it. */
        std::function<void()> relayout;
        /** Repaints the page and its scrolling content. */
        std::function<void()> repaint;
        /** The cloud mode at the moment of a result (true when unknown). */
        std::function<bool()> cloudMode;
        /** Called with every result's summary before the card is synced (the mobile page's error
            dialog looks at cloudUnavailable). May be empty. */
        std::function<void(const PlayerHomeTessalySummary&)> resultApplied;
        /** Gathers the tests on the request's thread; PlayerHomeTessalyState::fetchTests when empty. */
        std::function<PlayerHomeTessalyFetchResult(const juce::String& token)> fetch;
        /** Resolves the token on the message thread; PlayerHomeTessalyState::resolveAuthToken when empty. */
        std::function<juce::String()> resolveToken;
    };

    /** page guards every posted call; it owns this feed. */
    PlayerHomeTessalyFeed(juce::Component& page, Hooks hooks);

    /** Starts a gathering run unless one runs, or one ran before and force is false. Any thread. */
    void requestRefresh(bool force);

    // The page's summary members, read by its card and its timer.
    juce::String statusText, summaryText;
    juce::String latestTitle, latestDate;
    juce::int32 testCount = 0;
    bool hasTests = false, latestCompleted = false, latestLocal = false;
    bool requested = false;     // a refresh was accepted once (never cleared)
    bool fetchInFlight = false; // from an accepted request until its result is applied
    bool retryOnSignIn = false; // the last accepted request had no token, and no result undid it
    std::atomic<juce::int32> fetchGeneration{0};

    /** The result step (public so that a test can hand in a result of its own generation). */
    void applyResult(juce::int32 generation, PlayerHomeTessalyFetchResult result);

private:
    juce::Component::SafePointer<juce::Component> page;
    Hooks hooks;
};
