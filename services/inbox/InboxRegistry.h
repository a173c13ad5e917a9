#pragma once
// The model of the in-app inbox, one per processor. It holds the messages the web service keeps
// for the signed-in account ("server messages"), one local item per pending stored-data migration
// shown to the listener, and the merged display list that views show; keeps each entry's read,
// acted and dismissed marks, reports them to the service and stores them in a cache file per
// account; offers the pro tips of this product and device with the set already read; sends the
// replies the inbox panel composes; and tells its listeners after every change.
//
// Everything runs on the message thread. Web calls run on the network dispatcher's pool and come
// back on the message thread to callbacks that hold a weak reference and do nothing once the
// registry is gone. Views read the public state directly; only the registry writes it, except
// readTips, to which views add the ids of tips they marked read.

#include "net/InboxMessage.h"
#include "services/inbox/ProTips.h"
#include "processor/migration/MigrationRegistry.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <set>
#include <vector>

namespace Inbox
{
class Registry : public juce::Timer
{
public:
    struct Config
    {
        juce::String product;
        juce::String appVersion;
        juce::String deviceClass;
        /** Whether an account is signed in; unset counts as signed out. */
        std::function<bool()> isSignedIn = defaultIsSignedIn;
        /** The language code sent with a fetch; unset sends "en". */
        std::function<juce::String()> locale = defaultLocale;
        /** Wall-clock milliseconds since 1970, read by the fetch throttle and the fetch times. */
        std::function<juce::int64()> nowMs = defaultNowMs;
        /** The tips before the product and device filter. */
        std::function<std::vector<ProTips::Tip>()> tipCatalog = defaultTipCatalog;

        static bool defaultIsSignedIn();
        static juce::String defaultLocale();
        static juce::int64 defaultNowMs();
        static std::vector<ProTips::Tip> defaultTipCatalog();
    };

    struct Listener
    {
        int id = 0;
        std::function<void()> callback;
    };

    /** The timer's period: six hours. */
    static constexpr int refreshPeriodMs = 21600000;
    /** An unforced refresh starts no fetch within this long of the previous start. */
    static constexpr juce::int64 fetchThrottleMs = 60000;

    /** Loads the account's cache, picks the tips, reads the read tips, builds the local items,
        listens to the migration registry and starts the timer; fetches and notifies nothing. */
    Registry(Migration::Registry& migrations, Config config);
    ~Registry() override;

    /** Follows an account change, rebuilds the local items and, signed in, fetches unless a
        fetch runs or (unforced) one began less than fetchThrottleMs ago. Signed out, the server
        messages leave memory (not the cache file). */
    void refresh(bool force);

    /** Marks the first display entry with that slug; a server message's mark is also posted to
        the service, a local item's is remembered in the cache only. markRead of a read entry does
        nothing. */
    void markRead(const juce::String& slug);
    void markActed(const juce::String& slug);
    void dismiss(const juce::String& slug);

    /** Sends the reply with the product data and the pending migration ids; on success the
        answered message is marked read. onDone runs on the message thread. */
    void sendReply(const Reply& reply, std::function<void(ReplyResult)> onDone);

    int addListener(std::function<void()> callback);
    void removeListener(int id);
    /** Calls a copy of the listener list in registration order. */
    void notify();

    /** The ids of the pending migrations shown to the listener, in the migration registry's
        order: the migrations of the local items. */
    juce::StringArray pendingMigrationIds() const;

    /** Makes the local items from the pending migrations again (texts in the current language),
        then merges. */
    void rebuildLocalItems();
    /** The display list: server messages (a migration message takes the pending count and
        blocked state of its local item, which it hides), then the remaining local items, sorted
        stably: active before read or dismissed, then important first, then newer first. */
    void merge();

    // ---- the cache file ("cache-<account key>.json" in the shared folder's "inbox") ----
    /** The MD5 of the session file's trimmed, lower-cased "userEmailAddress" as 32 lowercase
        hex digits, or "anon" without a usable address. */
    static juce::String accountCacheKey();
    juce::File cacheFile() const;
    /** Adds what the file holds: the fetch time and the seen local slugs, and, signed in, the
        server messages. A missing or malformed file changes nothing. */
    void loadCache();
    /** Replaces the file, atomically, with the fetch time, the seen local slugs and the server
        messages; false when it could not be written. */
    bool saveCache() const;

    void timerCallback() override;

    // ---- state, read by views ----
    Migration::Registry& migrationRegistry;
    Config config;
    int migrationListenerId = -1;
    juce::String accountKey{"anon"};
    /** The last successful fetch (or the cache), in the service's order. */
    std::vector<Message> serverMessages;
    std::vector<Message> localItems;
    /** What views show; dismissed entries stay here and get no row. */
    std::vector<Message> displayMessages;
    /** Slugs of local items that were read, acted on or dismissed. */
    std::set<juce::String> localSeen;
    std::vector<ProTips::Tip> tips;
    std::set<juce::String> readTips;
    bool fetchInFlight = false;
    /** Wall-clock milliseconds of the last successful fetch; 0 = never. */
    juce::int64 lastFetchMs = 0;
    /** When the last fetch began; 0 = none since start or since the account changed. */
    juce::int64 lastFetchStartMs = 0;
    /** The error of the last failed fetch; empty after a success. */
    juce::String lastError;
    std::vector<Listener> listeners;
    int nextListenerId = 1;

private:
    void onFetched(const juce::String& fetchedForKey, int serial, FetchResult result);
    void mark(const juce::String& slug, bool guardRead, bool setActed, bool setDismissed, const char* pathSuffix);

    /** Counts the fetches begun. An answer is taken only when it belongs to the latest fetch and
        the account key is still the one that fetch began with: an account change while a fetch
        runs drops its answer, so one account's messages never reach another's list or cache. */
    int fetchSerial = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Registry)
    JUCE_DECLARE_NON_COPYABLE(Registry)
};
} // namespace Inbox
