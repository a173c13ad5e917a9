/*
 * Follows the MPRIS players on the session bus, reports the one that counts to a pair of handlers
 * and sends transport commands back. Starting posts Core::begin to the bus thread, which
 * subscribes to the signals and then lists the names; a listed name goes through lookUpOwner,
 * addPlayer and fetchAll, each begun by the reply to the one before. Signals change the same map
 * of players, and report chooses from it. That map belongs to the bus thread, so sendCommand reads
 * copies of the names kept under the lock. Subscriptions hold the Core, and the destructor has to
 * end them.
 */
#include "processor/player/linux/MprisNowPlayingSource.h"

#include "common/RegularFile.h"
#include "common/linux/SessionBus.h"

#include <gio/gio.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
constexpr const char* mprisPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr int callTimeoutMs = 3000;
// Counted in characters, and applied after the conversion from UTF-8, so a cut can't split a
// character.
constexpr int maxTextLength = 4096;
constexpr juce::int64 maxArtworkBytes = 8 * 1024 * 1024;

double secondsSince1970()
{
    return (double) juce::Time::currentTimeMillis() / 1000.0;
}

// Gives an empty text for null or for a value of another type, so callers can pass a failed lookup
// straight in.
juce::String textOf(GVariant* value)
{
    if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return {};
    return juce::String::fromUTF8(g_variant_get_string(value, nullptr)).substring(0, maxTextLength);
}

/** A list of texts joined with ", "; a single text as it is (some players send one). */
juce::String textsOf(GVariant* value)
{
    if (value == nullptr)
        return {};
    if (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY))
        return textOf(value);
    juce::StringArray texts;
    gsize count = 0;
    // Only the array is allocated here; the strings still belong to the value. That is why g_free
    // is enough and why the texts are copied before the value is released.
    const gchar** items = g_variant_get_strv(value, &count);
    for (gsize i = 0; i < count && i < 64; ++i)
        texts.add(juce::String::fromUTF8(items[i]));
    g_free(items);
    return texts.joinIntoString(", ").substring(0, maxTextLength);
}

/** A count of microseconds in any integer or floating type, as seconds; 0 otherwise. */
double secondsOf(GVariant* value)
{
    if (value == nullptr)
        return 0.0;
    double us = 0.0;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64))
        us = (double) g_variant_get_int64(value);
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64))
        us = (double) g_variant_get_uint64(value);
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
        us = (double) g_variant_get_int32(value);
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        us = (double) g_variant_get_uint32(value);
    else if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE))
        us = g_variant_get_double(value);
    // Negative, zero and non-finite values all become 0, so callers can take 0 as unknown. A
    // length of 2500000 gives 2.5 seconds.
    return std::isfinite(us) && us > 0.0 ? us / 1e6 : 0.0;
}

/** The picture an artUrl names, as Base64: a local file's bytes, or a data URL's own Base64. */
juce::String artworkOf(const std::string& url)
{
    if (url.rfind("file://", 0) == 0)
    {
        // Undoes the percent-encoding of the URL and returns null for one that is not a valid
        // local file URL. The path is allocated and has to be freed on both outcomes of the read.
        gchar* path = g_filename_from_uri(url.c_str(), nullptr, nullptr);
        if (path == nullptr)
            return {};
        juce::MemoryBlock bytes;
        const bool read = RegularFile::readData(juce::File(juce::String::fromUTF8(path)), maxArtworkBytes, bytes);
        g_free(path);
        return read ? juce::Base64::toBase64(bytes.getData(), bytes.getSize()) : juce::String();
    }
    if (url.rfind("data:", 0) == 0)
    {
        const auto comma = url.find(',');
        if (comma == std::string::npos || url.substr(0, comma).find(";base64") == std::string::npos
            || url.size() - comma > (size_t) maxArtworkBytes * 4 / 3 + 4)
            return {};
        return juce::String::fromUTF8(url.c_str() + comma + 1);
    }
    // Any other scheme, http included, gives no picture: nothing is fetched over the network here.
    return {};
}
} // namespace

// Takes the first part after the MPRIS prefix, so that instances of one application share an id:
// "org.mpris.MediaPlayer2.player.instance42" gives "player". A name without the prefix is cut at
// its first dot in the same way. When that part is empty, the whole rest is returned.
juce::String MprisNowPlayingSource::applicationIdOf(const juce::String& busName)
{
    auto rest = busName.startsWith(mprisPrefix) ? busName.substring((int) std::strlen(mprisPrefix)) : busName;
    const auto id = rest.upToFirstOccurrenceOf(".", false, false);
    return id.isNotEmpty() ? id : rest;
}

struct MprisNowPlayingSource::Core : std::enable_shared_from_this<MprisNowPlayingSource::Core>
{
    explicit Core(std::shared_ptr<SessionBus> b) : bus(std::move(b)) {}

    // What is known of one bus name. It starts out empty and is kept from being reported until the
    // first full read of its properties has arrived.
    struct Player
    {
        // The unique connection name behind the bus name. Signals carry this as their sender, not
        // the well-known name, so it is what they are matched against.
        std::string owner;
        juce::String appId, title, artist, album;
        // All in seconds. The position is the one that held at positionAt, a wall-clock time since
        // 1970; the two have to be set together, or the elapsed time worked out from them is off.
        double duration = 0.0, position = 0.0, positionAt = 0.0;
        std::string status = "Stopped";
        double rate = 1.0;
        std::string artUrl;
        juce::String artwork;
        // Taken from the Core's running counter, so a higher number means a later change. It
        // breaks the tie in report between players that are both playing or both not.
        std::uint64_t changed = 0;
        bool loaded = false;
    };

    const std::shared_ptr<SessionBus> bus;
    ReportHandler onReport;
    ClearHandler onCleared;

    // Bus thread only.
    std::map<std::string, Player> players; // by bus name
    std::uint64_t changes = 0;
    // True from a report until the next clearing, so that onCleared is called once when the last
    // player goes and not again for each later change.
    bool reporting = false;
    std::vector<guint> subscriptions;

    // Read by sendCommand on other threads.
    mutable std::mutex lock;
    std::string reportedName;
    std::map<juce::String, std::string> namesByAppId;
    bool started = false;
    int closedListener = 0;

    // Each subscription gets its own heap-allocated shared_ptr, which keeps the Core alive while a
    // signal can still arrive. GDBus hands it to release after the unsubscribe; until then the
    // Core can't be destroyed, which is why end has to run.
    gpointer holder() { return new std::shared_ptr<Core>(shared_from_this()); }
    static void release(gpointer data) { delete static_cast<std::shared_ptr<Core>*>(data); }
    static Core& of(gpointer data) { return **static_cast<std::shared_ptr<Core>*>(data); }

    GDBusConnection* connection() const { return bus->getConnection(); }

    // ---- bus thread ------------------------------------------------------------------------------

    void begin()
    {
        // GDBus delivers signals and replies to the main context that is the thread's default at
        // the time of the call, so this has to run on the bus thread for the handlers to run there
        // as well.
        auto* c = connection();
        // Subscribed before the names are listed, so a player that appears in between is not
        // missed. One seen both ways is merely added twice, and addPlayer starts its entry afresh.
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            c, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            "org.mpris.MediaPlayer2", G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) { of(data).handleOwnerChanged(parameters); },
            holder(), release));
        // No sender is given, because the players aren't known in advance; handlePropertiesChanged
        // drops senders that own no known player. The match on the first argument limits this to
        // changes of the player interface.
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            c, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", objectPath, playerInterface,
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) { of(data).handlePropertiesChanged(sender, parameters); },
            holder(), release));
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            c, nullptr, playerInterface, "Seeked", objectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) { of(data).handleSeeked(sender, parameters); },
            holder(), release));

        call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr, "(as)",
             [](Core& core, GVariant* reply) {
                 GVariantIter* names = nullptr;
                 g_variant_get(reply, "(as)", &names);
                 const gchar* name = nullptr;
                 while (g_variant_iter_next(names, "&s", &name))
                     if (juce::String(name).startsWith(mprisPrefix))
                         core.lookUpOwner(name);
                 g_variant_iter_free(names);
             });
    }

    void end()
    {
        for (auto id : subscriptions)
            g_dbus_connection_signal_unsubscribe(connection(), id);
        subscriptions.clear();
    }

    /** An asynchronous call whose reply (of the given type) reaches then on the bus thread. */
    void call(const char* destination, const char* path, const char* interfaceName, const char* method,
              GVariant* parameters, const char* replyType, void (*then)(Core&, GVariant*),
              const std::string& context = {})
    {
        struct Pending
        {
            std::shared_ptr<Core> core;
            void (*then)(Core&, GVariant*);
            std::string context;
        };
        // Owns a copy of the context and a reference to the Core, since the caller's arguments and
        // even the source may be gone when the reply comes. The callback takes it back into a
        // unique_ptr.
        auto* pending = new Pending{shared_from_this(), then, context};
        // The call takes over the floating parameters, so callers don't release them.
        // NO_AUTO_START keeps the bus from launching a player just because it was asked something.
        g_dbus_connection_call(
            connection(), destination, path, interfaceName, method, parameters,
            replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, callTimeoutMs,
            nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                // An error, a timeout or a reply of the wrong type ends here without reaching the
                // handler, so handlers can unpack the reply without checking its type.
                if (reply == nullptr)
                    return;
                // The handlers are plain function pointers and can't capture the name, so it is
                // passed this way. It holds just for the handler's own run; the next reply
                // overwrites it.
                p->core->replyContext = p->context;
                if (p->then != nullptr)
                    p->then(*p->core, reply);
                g_variant_unref(reply);
            },
            pending);
    }
    std::string replyContext; // the bus name a reply is about, while its handler runs

    void lookUpOwner(const std::string& name)
    {
        call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
            g_variant_new("(s)", name.c_str()), "(s)",
            [](Core& core, GVariant* reply) {
                const gchar* owner = nullptr;
                g_variant_get(reply, "(&s)", &owner);
                core.addPlayer(core.replyContext, owner);
            },
            name);
    }

    void addPlayer(const std::string& name, const std::string& owner)
    {
        if (owner.empty() || owner == bus->getUniqueName())
            return; // this process's own player
        auto& player = players[name];
        // Whatever was known under this name belonged to the earlier owner. Resetting it also
        // clears loaded, which keeps the new owner out of the choice until its properties are
        // here.
        player = Player{};
        player.owner = owner;
        player.appId = MprisNowPlayingSource::applicationIdOf(name);
        fetchAll(name);
    }

    void fetchAll(const std::string& name)
    {
        call(
            name.c_str(), objectPath, "org.freedesktop.DBus.Properties", "GetAll",
            g_variant_new("(s)", playerInterface), "(a{sv})",
            [](Core& core, GVariant* reply) {
                // The player may have left the bus while the call was under way, so it is looked
                // up again by name instead of being held by reference across the call.
                auto it = core.players.find(core.replyContext);
                if (it == core.players.end())
                    return;
                GVariant* properties = g_variant_get_child_value(reply, 0);
                core.apply(it->second, properties, true);
                g_variant_unref(properties);
                it->second.loaded = true;
                it->second.changed = ++core.changes;
                core.report();
            },
            name);
    }

    void fetchPosition(const std::string& name)
    {
        call(
            name.c_str(), objectPath, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", playerInterface, "Position"), "(v)",
            [](Core& core, GVariant* reply) {
                auto it = core.players.find(core.replyContext);
                if (it == core.players.end())
                    return;
                GVariant* value = nullptr;
                g_variant_get(reply, "(v)", &value);
                it->second.position = secondsOf(value);
                // The time of the reply, not of the request, is stored with the position.
                it->second.positionAt = secondsSince1970();
                g_variant_unref(value);
                core.report();
            },
            name);
    }

    // Takes over the properties that are present and leaves the others as they were, so it serves
    // both a full read and a partial change. withPosition is true for the full read; for a change
    // the position is read separately by fetchPosition.
    void apply(Player& player, GVariant* properties, bool withPosition)
    {
        GVariantIter iter;
        g_variant_iter_init(&iter, properties);
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        while (g_variant_iter_next(&iter, "{&sv}", &key, &value))
        {
            const std::string name = key;
            if (name == "PlaybackStatus")
            {
                const auto status = textOf(value);
                if (status.isNotEmpty())
                    player.status = status.toStdString();
            }
            else if (name == "Rate" && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE))
                player.rate = g_variant_get_double(value);
            else if (name == "Position" && withPosition)
            {
                player.position = secondsOf(value);
                player.positionAt = secondsSince1970();
            }
            else if (name == "Metadata" && g_variant_is_of_type(value, G_VARIANT_TYPE_VARDICT))
                applyMetadata(player, value);
            // Each pass hands over a new reference to the value, so every branch has to reach this
            // line; a continue above it would leak.
            g_variant_unref(value);
        }
    }

    // The metadata arrives as a whole, so a missing entry empties its field instead of keeping the
    // previous track's value.
    void applyMetadata(Player& player, GVariant* metadata)
    {
        const auto entry = [metadata](const char* key) { return g_variant_lookup_value(metadata, key, nullptr); };
        const auto take = [](GVariant* v, auto read) {
            // Read before the release, because the text lies inside the value. A missing entry
            // arrives as null, which the readers accept.
            auto result = read(v);
            if (v != nullptr)
                g_variant_unref(v);
            return result;
        };
        player.title = take(entry("xesam:title"), textOf);
        player.artist = take(entry("xesam:artist"), textsOf);
        player.album = take(entry("xesam:album"), textOf);
        player.duration = take(entry("mpris:length"), secondsOf);
        const auto url = take(entry("mpris:artUrl"), textOf).toStdString();
        // Metadata can be announced again for the same track, so the picture is loaded only when
        // its URL differs. An entry that disappears counts as a different, empty URL and clears
        // the picture.
        if (url != player.artUrl)
        {
            player.artUrl = url;
            player.artwork = artworkOf(url);
        }
    }

    void handleOwnerChanged(GVariant* parameters)
    {
        const gchar *name = nullptr, *previous = nullptr, *owner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &previous, &owner);
        if (!juce::String(name).startsWith(mprisPrefix))
            return;
        // An empty new owner means the name was given up. Otherwise the name is new or has changed
        // hands, and both cases start afresh in addPlayer.
        if (owner[0] == 0)
        {
            players.erase(name);
            report();
        }
        else
            addPlayer(name, owner);
    }

    void handlePropertiesChanged(const gchar* sender, GVariant* parameters)
    {
        if (sender == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
            return;
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        GVariant* invalidated = g_variant_get_child_value(parameters, 2);
        // One connection may own several player names, so the search goes on after a match. The
        // calls made inside only queue requests; their replies come later, so the map isn't
        // altered during the loop.
        for (auto& [name, player] : players)
            if (player.owner == sender)
            {
                apply(player, changed, false);
                player.changed = ++changes;
                // Invalidated properties are announced by name without their values, so everything
                // is read again.
                if (g_variant_n_children(invalidated) > 0)
                    fetchAll(name);
                // The position is not announced; it is read at each change of the player.
                fetchPosition(name);
            }
        g_variant_unref(changed);
        g_variant_unref(invalidated);
    }

    void handleSeeked(const gchar* sender, GVariant* parameters)
    {
        if (sender == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(x)")))
            return;
        gint64 position = 0;
        g_variant_get(parameters, "(x)", &position);
        for (auto& [name, player] : players)
            if (player.owner == sender)
            {
                // The signal carries the new position itself, so no read is needed. The change
                // number stays as it is: seeking in a paused player doesn't move it ahead of
                // another.
                player.position = position > 0 ? (double) position / 1e6 : 0.0;
                player.positionAt = secondsSince1970();
            }
        report();
    }

    void handleBusGone()
    {
        players.clear();
        report();
    }

    /** Tells the handlers about the player that counts now, or that there is none. */
    void report()
    {
        const std::pair<const std::string, Player>* chosen = nullptr;
        const auto isPlaying = [](const Player& p) { return p.status == "Playing"; };
        for (const auto& entry : players)
        {
            if (!entry.second.loaded)
                continue;
            if (chosen == nullptr)
            {
                chosen = &entry;
                continue;
            }
            const auto& best = chosen->second;
            const auto& p = entry.second;
            // Playing goes before not playing, and the later change decides between equals. With A
            // playing at change 3 and B paused at change 7, A is chosen; once A pauses as well, at
            // change 8, it still leads until B changes again.
            if (isPlaying(p) != isPlaying(best) ? isPlaying(p) : p.changed > best.changed)
                chosen = &entry;
        }

        {
            // The block ends before the handlers are called, so a handler may itself call
            // sendCommand, which takes the same lock.
            std::lock_guard<std::mutex> guard(lock);
            reportedName = chosen != nullptr ? chosen->first : std::string();
            namesByAppId.clear();
            // Rebuilt from all the players, not just the chosen one, so a command can reach a
            // player that isn't being reported.
            for (const auto& [name, player] : players)
                namesByAppId[player.appId.toLowerCase()] = name;
        }

        if (chosen == nullptr)
        {
            if (reporting && onCleared)
                onCleared();
            reporting = false;
            return;
        }
        const auto& p = chosen->second;
        Report r;
        r.title = p.title;
        r.artist = p.artist;
        r.album = p.album;
        r.duration = p.duration;
        r.elapsed = p.position;
        // A player that says it is playing at rate 0 is standing still, and is reported as not
        // playing.
        r.playing = isPlaying(p) && p.rate > 0.0;
        r.bundleId = p.appId;
        // Belongs to the elapsed time above: 30 seconds at time T means 35 at T + 5 when playing
        // at normal speed. Without a position read so far, the present time is used.
        r.timestamp = p.positionAt > 0.0 ? p.positionAt : secondsSince1970();
        r.artwork = p.artwork;
        reporting = true;
        if (onReport)
            onReport(r);
    }
};

MprisNowPlayingSource::MprisNowPlayingSource(std::shared_ptr<SessionBus> bus)
    : core(std::make_shared<Core>(std::move(bus)))
{
}

// Takes the listener off first, then ends the subscriptions and empties the handlers on the bus
// thread, where they are used. Replies still under way keep the Core alive through their own
// references; they may still update players, but find no handler to call.
MprisNowPlayingSource::~MprisNowPlayingSource()
{
    if (core->bus == nullptr)
        return;
    int listener = 0;
    {
        std::lock_guard<std::mutex> guard(core->lock);
        listener = core->closedListener;
    }
    if (listener != 0)
        core->bus->removeClosedListener(listener);
    core->bus->runAndWait(
        [c = core] {
            c->end();
            c->onReport = nullptr;
            c->onCleared = nullptr;
        },
        2000);
}

// Returns false without a connected bus. The handlers are called on the bus thread, from report. A
// second call returns true but leaves the first handlers in place, since started is not reset.
bool MprisNowPlayingSource::start(ReportHandler onReport, ClearHandler onCleared)
{
    if (core->bus == nullptr || !core->bus->isConnected())
        return false;
    {
        std::lock_guard<std::mutex> guard(core->lock);
        if (core->started)
            return true;
        core->started = true;
    }
    // The listener holds a weak reference, so being registered with the bus doesn't keep the Core
    // alive.
    std::weak_ptr<Core> weak = core;
    const int listener = core->bus->addClosedListener([weak] {
        if (auto c = weak.lock())
            c->handleBusGone();
    });
    {
        std::lock_guard<std::mutex> guard(core->lock);
        core->closedListener = listener;
    }
    // The handlers are put in place before begin, in the same task, so the first replies already
    // find them.
    core->bus->post([c = core, report = std::move(onReport), cleared = std::move(onCleared)]() mutable {
        c->onReport = std::move(report);
        c->onCleared = std::move(cleared);
        c->begin();
    });
    return true;
}

juce::String MprisNowPlayingSource::getStatus() const
{
    if (core->bus == nullptr || !core->bus->isConnected())
        return "not available";
    return "MPRIS players on the session bus";
}

// Takes 2 for play/pause, 4 for next and 5 for previous; other numbers return false. True means
// the call was handed to the bus thread, not that the player obeyed, as its answer is not looked
// at.
bool MprisNowPlayingSource::sendCommand(int command, const juce::String& bundleId)
{
    const char* method = command == 2 ? "PlayPause" : command == 4 ? "Next" : command == 5 ? "Previous" : nullptr;
    if (method == nullptr || core->bus == nullptr || !core->bus->isConnected())
        return false;
    std::string target;
    {
        std::lock_guard<std::mutex> guard(core->lock);
        if (const auto it = core->namesByAppId.find(bundleId.toLowerCase());
            bundleId.isNotEmpty() && it != core->namesByAppId.end())
            target = it->second;
        else
            target = core->reportedName;
    }
    if (target.empty())
        return false;
    // The name is captured by value, because the task runs after this method may have returned.
    // The method name is a string literal, so its pointer stays valid.
    core->bus->post([c = core, target, method] {
        c->call(target.c_str(), objectPath, playerInterface, method, nullptr, nullptr, nullptr);
    });
    return true;
}
