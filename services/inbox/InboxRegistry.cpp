/*
 * Builds one display list from two sources, the messages fetched for the account and the items
 * made from pending migrations, and carries marks back to what those sources are built from. A
 * refresh follows the account key, rebuilds the local items and may start a fetch, whose answer
 * arrives later in onFetched to be stored, cached and merged. Because merge works on copies, a
 * mark must reach serverMessages or localSeen as well as the displayed entry. Listeners are told
 * last, once the lists agree.
 */
#include "services/inbox/InboxRegistry.h"

#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "services/migration/Migrations.h"
#include "net/TaskManager.h"

#include <algorithm>

namespace Inbox
{
namespace
{
bool isActive(const Message& message)
{
    return !message.read && !message.dismissed;
}

/** Active before read or dismissed; then important first; then newer first. */
bool showsBefore(const Message& a, const Message& b)
{
    // The active state is compared first, so a read important message sorts after an unread normal
    // one.
    if (isActive(a) != isActive(b))
        return isActive(a);
    if (a.priority != b.priority)
        return a.priority == 1;
    return a.publishMs > b.publishMs;
}

// rebuildLocalItems and pendingMigrationIds both filter through this test, so they cover the same
// migrations and can dereference definition without a null check of their own.
bool isShownToListener(const Migration::PendingItem& entry)
{
    return entry.definition != nullptr && entry.definition->mode != Migration::AutoSilent;
}

NetworkTaskDispatcher& network()
{
    return *TaskManager::getInstance().network();
}
} // namespace

// ---- configuration defaults ------------------------------------------------------------------

bool Registry::Config::defaultIsSignedIn()
{
    return Migration::isSignedInFromToken();
}

juce::String Registry::Config::defaultLocale()
{
    return LocaleManager::getInstance().getCurrentLanguage();
}

juce::int64 Registry::Config::defaultNowMs()
{
    return juce::Time::currentTimeMillis();
}

std::vector<ProTips::Tip> Registry::Config::defaultTipCatalog()
{
    return ProTips::catalog();
}

// ---- life ------------------------------------------------------------------------------------

Registry::Registry(Migration::Registry& migrations, Config configIn)
    : migrationRegistry(migrations), config(std::move(configIn))
{
    // The key comes first because cacheFile builds the file name from it, and the cache is loaded
    // before rebuildLocalItems, which looks up the seen slugs.
    accountKey = accountCacheKey();
    loadCache();

    // tipCatalog returns its vector by value, so moving tips out of it leaves the shared list in
    // ProTips::catalog intact.
    if (config.tipCatalog)
        for (auto& tip : config.tipCatalog())
            if (ProTips::appliesTo(tip, config.product, config.deviceClass))
                tips.push_back(std::move(tip));
    readTips = ProTips::loadRead();

    rebuildLocalItems();
    // The lambda holds a plain this pointer, so the destructor has to remove this listener.
    migrationListenerId = migrationRegistry.addListener([this] {
        rebuildLocalItems();
        notify();
    });
    startTimer(refreshPeriodMs);
}

Registry::~Registry()
{
    stopTimer();
    migrationRegistry.removeListener(migrationListenerId);
    // From here on the weak references yield null, so the answer to a running fetch or reply no
    // longer reaches the registry.
    masterReference.clear();
}

void Registry::timerCallback()
{
    refresh(false);
}

// ---- refreshing ------------------------------------------------------------------------------

void Registry::refresh(bool force)
{
    const auto key = accountCacheKey();
    if (key != accountKey)
    {
        // The new key must be set before loadCache, which opens the file named after it. The old
        // data must be cleared too, because loadCache appends to the lists and changes nothing
        // when the new account has no file.
        accountKey = key;
        serverMessages.clear();
        localSeen.clear();
        lastFetchMs = 0;
        // Zero bypasses the throttle, so the new account can be fetched at once even if the old
        // one was fetched seconds ago.
        lastFetchStartMs = 0;
        lastError = {};
        // A fetch still running belongs to the previous account: its answer will be dropped, so
        // it no longer holds back a fetch for this one.
        fetchInFlight = false;
        loadCache();
        merge();
    }

    rebuildLocalItems();

    const bool signedIn = config.isSignedIn && config.isSignedIn();
    if (signedIn && !fetchInFlight)
    {
        const auto now = config.nowMs ? config.nowMs() : Config::defaultNowMs();
        // With a fetch begun at 100000, an unforced call at 150000 stops here (50000 is below
        // 60000) and one at 160000 goes on. Listeners are still told, since the local items were
        // rebuilt above.
        if (!force && lastFetchStartMs > 0 && now - lastFetchStartMs < fetchThrottleMs)
        {
            notify();
            return;
        }

        fetchInFlight = true;
        lastFetchStartMs = now;
        notify();

        const auto locale = config.locale ? config.locale() : juce::String("en");
        const auto serial = ++fetchSerial;
        network().fetchInbox(locale, config.product, config.appVersion,
                             [weak = juce::WeakReference<Registry>(this), key, serial](FetchResult result) {
                                 if (auto* self = weak.get())
                                     self->onFetched(key, serial, std::move(result));
                             });
        return;
    }

    // The signed-in state and the account key are read separately, so this also handles a sign-out
    // that left the key as it was. Nothing is saved here, which keeps the messages in the cache
    // file.
    if (!signedIn && !serverMessages.empty())
    {
        serverMessages.clear();
        merge();
    }
    notify();
}

void Registry::onFetched(const juce::String& fetchedForKey, int serial, FetchResult result)
{
    // Both tests are needed. After a switch to an account that starts no fetch, the serial still
    // matches and the key rejects the answer; after switching away and back, the key matches again
    // and the serial rejects the older answer. Returning before fetchInFlight is cleared keeps a
    // late answer from ending the newer fetch's running state.
    if (fetchedForKey != accountKey || serial != fetchSerial)
        return;

    fetchInFlight = false;
    if (result.ok)
    {
        serverMessages = std::move(result.messages);
        lastFetchMs = config.nowMs ? config.nowMs() : Config::defaultNowMs();
        lastError = {};
        saveCache();
    }
    else
    {
        // A failed fetch leaves the earlier messages, their fetch time and the cache file as they
        // were.
        lastError = result.error;
    }
    merge();
    notify();
}

// ---- the lists -------------------------------------------------------------------------------

void Registry::rebuildLocalItems()
{
    localItems.clear();
    auto& locale = LocaleManager::getInstance();
    for (const auto& entry : migrationRegistry.pending)
    {
        if (!isShownToListener(entry))
            continue;
        const auto& definition = *entry.definition;
        const auto id = juce::String(definition.id);

        Message item;
        item.origin = 1;
        // The prefixed form is what localSeen and the cache store: id "x" is looked up as
        // "local:x", so a changed prefix would make seen items look new.
        item.slug = "local:" + id;
        item.title = definition.titleKey != nullptr ? locale.getString(definition.titleKey) : id;
        item.body = definition.descriptionKey != nullptr ? Plurals::formatKey(definition.descriptionKey, entry.count)
                                                         : juce::String();
        item.priority = 1;
        item.actionKind = 1;
        item.actionTarget = id;
        item.pendingCount = entry.count;
        item.blocked = !entry.blockedBy.empty();
        item.read = item.dismissed = localSeen.count(item.slug) != 0;
        localItems.push_back(std::move(item));
    }
    merge();
}

void Registry::merge()
{
    displayMessages.clear();
    std::set<juce::String> covered;
    for (const auto& message : serverMessages)
    {
        // Working on a copy keeps the local count and blocked state out of serverMessages. If a
        // server message targets migration "x" and the local item for "x" has count 3, the message
        // shows 3 and that item is skipped below.
        auto copy = message;
        if (copy.actionKind == 1)
        {
            for (const auto& item : localItems)
            {
                if (item.actionTarget != copy.actionTarget)
                    continue;
                copy.pendingCount = item.pendingCount;
                copy.blocked = item.blocked;
                covered.insert(item.actionTarget);
            }
        }
        displayMessages.push_back(std::move(copy));
    }
    for (const auto& item : localItems)
        if (covered.count(item.actionTarget) == 0)
            displayMessages.push_back(item);

    // Ties keep their insertion order, so server messages stay in the service's order and ahead of
    // equal local items.
    std::stable_sort(displayMessages.begin(), displayMessages.end(), showsBefore);
}

juce::StringArray Registry::pendingMigrationIds() const
{
    juce::StringArray ids;
    for (const auto& entry : migrationRegistry.pending)
        if (isShownToListener(entry))
            ids.add(juce::String(entry.definition->id));
    return ids;
}

// ---- listeners -------------------------------------------------------------------------------

int Registry::addListener(std::function<void()> callback)
{
    const auto id = nextListenerId++;
    listeners.push_back({id, std::move(callback)});
    return id;
}

void Registry::removeListener(int id)
{
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [id](const Listener& listener) { return listener.id == id; }),
                    listeners.end());
}

void Registry::notify()
{
    // The copy lets a callback add or remove listeners without invalidating this loop; one added
    // during the round is first called in the next.
    const auto current = listeners;
    for (const auto& listener : current)
        if (listener.callback)
            listener.callback();
}

// ---- marks and replies -----------------------------------------------------------------------

void Registry::markRead(const juce::String& slug)
{
    mark(slug, true, false, false, "read");
}

void Registry::markActed(const juce::String& slug)
{
    mark(slug, false, true, false, "acted");
}

void Registry::dismiss(const juce::String& slug)
{
    mark(slug, false, false, true, "dismiss");
}

// Only markRead sets guardRead: reading an entry again posts nothing, while acting on or
// dismissing a read entry still goes through.
void Registry::mark(const juce::String& slug, bool guardRead, bool setActed, bool setDismissed, const char* pathSuffix)
{
    const auto entry = std::find_if(displayMessages.begin(), displayMessages.end(),
                                    [&slug](const Message& message) { return message.slug == slug; });
    if (entry == displayMessages.end() || (guardRead && entry->read))
        return;

    // Marks are only switched on here, and acting or dismissing also counts as reading.
    const auto apply = [&](Message& message) {
        message.read = true;
        message.acted = message.acted || setActed;
        message.dismissed = message.dismissed || setDismissed;
    };
    apply(*entry);

    if (entry->origin == 1)
    {
        localSeen.insert(slug);
        saveCache();
        notify();
        return;
    }

    // The displayed entry is a copy, so without this loop the next merge would undo the mark and
    // the cache would store the old state.
    for (auto& message : serverMessages)
        if (message.slug == slug)
            apply(message);
    saveCache();
    // The slug is escaped to form one path segment: "a b" marked read posts to
    // "api/v1/inbox/a%20b/read".
    network().postInboxSimple("api/v1/inbox/" + juce::URL::addEscapeChars(slug, false) + "/" + pathSuffix, "{}",
                              [](bool, juce::String) {});
    notify();
}

void Registry::sendReply(const Reply& reply, std::function<void(ReplyResult)> onDone)
{
    network().sendInboxReply(reply, config.product, config.appVersion, config.deviceClass, pendingMigrationIds(),
                             [weak = juce::WeakReference<Registry>(this), slug = reply.messageSlug,
                              onDone = std::move(onDone)](ReplyResult result) {
                                 auto* self = weak.get();
                                 // Once the registry is gone, onDone is not called either.
                                 if (self == nullptr)
                                     return;
                                 const auto answered =
                                     std::any_of(self->displayMessages.begin(), self->displayMessages.end(),
                                                 [&slug](const Message& message) { return message.slug == slug; });
                                 // The mark is made before onDone runs, so the caller's callback
                                 // already finds the message read.
                                 if (result.ok && slug.isNotEmpty() && answered)
                                     self->markRead(slug);
                                 if (onDone)
                                     onDone(std::move(result));
                             });
}
} // namespace Inbox
