/*
 * Presents the published track to the Linux desktop as an MPRIS player on the D-Bus session bus,
 * and turns the desktop's requests back into commands for the media session. Publications write
 * the shared state under its lock and then post a flush to the bus thread, which compares the
 * properties with those last announced and signals the differences. Incoming calls hold the lock
 * only to copy what they need and run the handler after releasing it. The objects are exported
 * when command handlers are installed and withdrawn when they are removed; a record published
 * while nothing is exported is kept and announced after the next export.
 */
#include "processor/player/linux/MprisMediaCentre.h"

#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/linux/SessionBus.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace
{
constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* noTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr double jumpSeconds = 1.0; // a position this far from where playback would be is a jump
constexpr int coalesceMs = 15;      // publications in one burst are announced together
constexpr juce::int64 maxArtworkBytes = 16 * 1024 * 1024;

// The order of the two interfaces matters: exportObjects registers them by index, the root
// interface as 0 and the player as 1. Position is marked as sending no change signal, which is why
// it is absent from the announced list and jumps go out as Seeked.
constexpr const char* introspection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>
    </property>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

/** The properties of the player interface that PropertiesChanged announces. */
const char* const announced[] = {"PlaybackStatus", "Rate",     "Metadata", "CanGoNext", "CanGoPrevious",
                                 "CanPlay",        "CanPause", "CanSeek",  "CanControl"};

GDBusNodeInfo* interfaces()
{
    // Parsed once and kept for the life of the process, since both registrations point into it.
    static GDBusNodeInfo* const info = g_dbus_node_info_new_for_xml(introspection, nullptr);
    return info;
}

double nowMs()
{
    using namespace std::chrono;
    // The steady clock keeps positions right when the system time is changed. Counting
    // microseconds before dividing keeps the fraction of a millisecond.
    return (double) duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() / 1000.0;
}

std::mutex& raiseLock()
{
    // The lock and the handler live inside functions, so they are constructed on first use,
    // whichever thread comes first. They belong to the process, not to one centre.
    static std::mutex lock;
    return lock;
}

std::function<void()>& raiseHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool canRaise()
{
    std::lock_guard<std::mutex> guard(raiseLock());
    return static_cast<bool>(raiseHandler());
}

juce::String extensionOf(const juce::MemoryBlock& bytes)
{
    // The picture type is read from its leading bytes. Each test checks the size before it looks
    // at a byte, so an empty block with a null pointer falls through to ".img".
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    const auto n = bytes.getSize();
    if (n >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return ".png";
    if (n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return ".jpg";
    if (n >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return ".gif";
    // A WebP picture is a RIFF container: "RIFF" at byte 0, a four-byte length, then "WEBP" at
    // byte 8, hence at least 12 bytes.
    if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0)
        return ".webp";
    return ".img";
}

/** JUCE's comparison hands memcmp the null pointer of an empty block. */
bool sameBytes(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

/** The folder exists, is a real folder (not a link) and is the user's alone. */
bool makePrivateFolder(const juce::File& folder)
{
    if (folder == juce::File() || !PathConstants::createFolder(folder))
        return false;
    struct stat info
    {};
    const auto path = folder.getFullPathName();
    // lstat looks at the entry itself, so a symbolic link to a folder fails the directory test. A
    // folder owned by another user is refused as well.
    if (::lstat(path.toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // Only the nine permission bits count. A folder with mode 0755 is narrowed to 0700; if that
    // fails, the folder is not used.
    return (info.st_mode & 0777) == 0700 || ::chmod(path.toRawUTF8(), 0700) == 0;
}

/** Writes the bytes to a new file of mode 0600, through a temporary file moved into place. */
bool writePrivateFile(const juce::File& target, const juce::MemoryBlock& bytes)
{
    // The temporary file sits in the same folder because a rename replaces its target in one step
    // only within one file system. A reader of the target name therefore never sees half a
    // picture.
    const auto temporary = target.getSiblingFile("." + target.getFileName() + ".tmp");
    // O_NOFOLLOW makes the open fail when the temporary name is a symbolic link, and O_CLOEXEC
    // keeps the descriptor out of programs the process starts.
    const int fd =
        ::open(temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open applies only to a newly created file and is reduced by the umask;
    // this sets exactly 0600, also on a temporary file left from before.
    bool ok = ::fchmod(fd, 0600) == 0;
    const auto* data = static_cast<const char*>(bytes.getData());
    size_t done = 0;
    // A write may take only part of the bytes: of 100000 bytes, a first write of 65536 leaves
    // 34464 for the next round. An interrupted call is repeated, and a result of 0 counts as
    // failure, so the loop cannot spin without progress.
    while (ok && done < bytes.getSize())
    {
        const auto n = ::write(fd, data + done, bytes.getSize() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += (size_t) n;
    }
    // close comes first in the expression, so the descriptor is closed even after a failed write.
    // An error from close counts too, since a file system may report a failed write only there.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
        temporary.deleteFile();
    return ok;
}

/** Removes the artwork files of processes that are no longer running. */
void sweepLeftovers(const juce::File& folder)
{
    for (const auto& file : FolderWalk::filesIn(folder, "cover-*"))
    {
        // The process id stands between the first two hyphens: "cover-1234-3.png" gives 1234. A
        // name without a number there gives 0 and is left alone.
        const auto name = file.getFileName();
        const auto pid =
            name.fromFirstOccurrenceOf("cover-", false, false).upToFirstOccurrenceOf("-", false, false).getIntValue();
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it does
        // not; a refusal for lack of permission means it does, so that file stays. The test for a
        // positive id matters because kill treats 0 and negative ids as process groups.
        if (pid > 0 && pid != (int) ::getpid() && ::kill((pid_t) pid, 0) != 0 && errno == ESRCH)
            file.deleteFile();
    }
}
} // namespace

// ---- the state the bus thread and the message thread share -----------------------------------

struct MprisMediaCentre::Core : std::enable_shared_from_this<MprisMediaCentre::Core>
{
    Core(std::shared_ptr<SessionBus> b, Options o) : bus(std::move(b)), options(std::move(o)) {}

    const std::shared_ptr<SessionBus> bus;
    const Options options;

    // Guards the members from here to artworkFile. It is not recursive, so code holding it must
    // not call the command handler or a method that locks again.
    mutable std::mutex lock;
    std::optional<NowPlaying> record;
    double publishedAtMs = 0.0; // when record's elapsed time held
    PlaybackState state = PlaybackState::unknown;
    CommandEnablement enablement;
    CommandHandler handler;
    std::string trackId = noTrack;
    // Only ever counts up, so a track id is not used twice by the same centre, even after the
    // record was cleared.
    int trackCount = 0;
    juce::File artworkFile;
    // Used without the lock, by replaceArtwork alone.
    bool sweptArtwork = false;

    // Bus thread only.
    bool exported = false;
    unsigned rootRegistration = 0, playerRegistration = 0;
    // Raised by every export and unexport. A name request carries the value it started with, so
    // its answer can be told from one that belongs to the present export.
    int exportGeneration = 0;
    std::string ownedName; // read under lock too
    // True from the start of the coalescing timer until its flush begins.
    bool flushScheduled = false;
    // The values last compared, by property name. The map owns one reference to each.
    std::map<std::string, GVariant*> lastAnnounced;
    // These members are the baseline of the jump test: the track, position, time and rate seen by
    // the latest flush.
    std::string lastTrackId;
    double lastPosition = 0.0, lastPositionAtMs = 0.0, lastRate = 0.0;
    bool lastPositionValid = false;

    ~Core()
    {
        for (auto& [name, value] : lastAnnounced)
            g_variant_unref(value);
    }

    // ---- values (lock held) ----------------------------------------------------------------------

    double positionAt(double atMs) const
    {
        if (!record)
            return 0.0;
        // The position is worked out from the published elapsed time and the time since. With
        // elapsed 10 published at 1000 ms and rate 1, the position at 3500 ms is 12.5 seconds.
        double position = record->elapsed;
        if (state == PlaybackState::playing && record->rate > 0.0)
            position += std::max(0.0, atMs - publishedAtMs) / 1000.0 * record->rate;
        // A known duration caps the result, so a player that reports late never appears past the
        // end. A duration of 0 means unknown and sets no cap.
        if (record->duration > 0.0)
            position = std::min(position, record->duration);
        return std::max(position, 0.0);
    }

    // The speed at which the position really moves, 0 unless playing. The flush keeps it to
    // predict the next position.
    double effectiveRate() const { return record && state == PlaybackState::playing ? record->rate : 0.0; }

    GVariant* metadata() const
    {
        // Without a record the result is an empty dictionary. The returned variant is floating:
        // whoever receives it takes it over.
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        if (record)
        {
            g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(trackId.c_str()));
            g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_string(record->title.toRawUTF8()));
            // MPRIS defines the artist as a list of strings, so the single name is wrapped in an
            // array of one.
            const char* artists[] = {record->artist.toRawUTF8(), nullptr};
            g_variant_builder_add(&builder, "{sv}", "xesam:artist", g_variant_new_strv(artists, 1));
            // Lengths travel in microseconds: 215.5 seconds become 215500000. An unknown length is
            // left out instead of being sent as 0.
            if (record->duration > 0.0)
                g_variant_builder_add(&builder, "{sv}", "mpris:length",
                                      g_variant_new_int64((gint64) std::llround(record->duration * 1e6)));
            if (artworkFile != juce::File())
            {
                // The conversion escapes characters such as spaces and yields null on failure, in
                // which case the track is announced without a picture.
                gchar* uri = g_filename_to_uri(artworkFile.getFullPathName().toRawUTF8(), nullptr, nullptr);
                if (uri != nullptr)
                    g_variant_builder_add(&builder, "{sv}", "mpris:artUrl", g_variant_new_string(uri));
                g_free(uri);
            }
        }
        return g_variant_builder_end(&builder);
    }

    bool anyEnabled() const
    {
        const auto& e = enablement;
        return e.play || e.pause || e.togglePlayPause || e.nextTrack || e.previousTrack || e.changePlaybackPosition
               || e.stop;
    }

    // The caller holds the lock. The result is floating, and null stands for a name the interface
    // does not have.
    GVariant* playerProperty(const std::string& name) const
    {
        if (name == "PlaybackStatus")
            return g_variant_new_string(state == PlaybackState::playing  ? "Playing"
                                        : state == PlaybackState::paused ? "Paused"
                                                                         : "Stopped");
        // MPRIS does not allow a rate of 0; a pause shows in PlaybackStatus instead. A paused
        // record, whose rate is 0, therefore reports its default rate.
        if (name == "Rate")
            return g_variant_new_double(record && record->rate > 0.0 ? record->rate
                                        : record                     ? record->defaultRate
                                                                     : 1.0);
        if (name == "Metadata")
            return metadata();
        if (name == "Volume" || name == "MinimumRate" || name == "MaximumRate")
            return g_variant_new_double(1.0);
        // Computed at the moment of the request, because clients ask for the position when they
        // need it and get no change signal for it.
        if (name == "Position")
            return g_variant_new_int64((gint64) std::llround(positionAt(nowMs()) * 1e6));
        if (name == "CanGoNext")
            return g_variant_new_boolean(enablement.nextTrack);
        if (name == "CanGoPrevious")
            return g_variant_new_boolean(enablement.previousTrack);
        if (name == "CanPlay")
            return g_variant_new_boolean(enablement.play || enablement.togglePlayPause);
        if (name == "CanPause")
            return g_variant_new_boolean(enablement.pause || enablement.togglePlayPause);
        if (name == "CanSeek")
            return g_variant_new_boolean(enablement.changePlaybackPosition);
        if (name == "CanControl")
            return g_variant_new_boolean(anyEnabled());
        return nullptr;
    }

    // Needs no core lock: the answers are constants, the unchanging options, or the raise handler,
    // which has its own lock.
    GVariant* rootProperty(const std::string& name) const
    {
        if (name == "CanQuit" || name == "HasTrackList")
            return g_variant_new_boolean(FALSE);
        if (name == "CanRaise")
            return g_variant_new_boolean(canRaise());
        if (name == "Identity")
            return g_variant_new_string("Tessaly");
        if (name == "DesktopEntry")
            return g_variant_new_string(options.desktopEntry.c_str());
        if (name == "SupportedUriSchemes" || name == "SupportedMimeTypes")
            return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }

    // ---- bus thread ------------------------------------------------------------------------------

    void scheduleFlush()
    {
        // Each posted function and timer holds the core through a shared pointer, so the core
        // outlives the centre until the last of them has run.
        auto self = shared_from_this();
        bus->post([self] {
            if (self->flushScheduled)
                return;
            // The first publication of a burst starts the timer and the others join it. A new
            // track writes the record and then the state, which would otherwise mean two signals
            // in a row.
            self->flushScheduled = true;
            GSource* timer = g_timeout_source_new(coalesceMs);
            // The timer owns a heap copy of the shared pointer, and the last argument deletes it
            // when GLib destroys the source.
            g_source_set_callback(
                timer,
                [](gpointer data) -> gboolean {
                    (*static_cast<std::shared_ptr<Core>*>(data))->flush();
                    return G_SOURCE_REMOVE;
                },
                new std::shared_ptr<Core>(self),
                [](gpointer data) { delete static_cast<std::shared_ptr<Core>*>(data); });
            // Attaching to the bus's own context makes the flush run on the bus thread. The
            // context takes its own reference, so the one from the creation is dropped next.
            g_source_attach(timer, self->bus->getContext());
            g_source_unref(timer);
        });
    }

    /** Announces what changed since the last announcement, and a jump of the position. */
    void flush()
    {
        // A change is stored before its flush is posted. It is therefore either read by this run
        // or finds the flag cleared and starts another timer, so none is lost.
        flushScheduled = false;
        std::map<std::string, GVariant*> now;
        bool jumped = false;
        double position = 0.0;
        {
            // Everything is read under one lock, so the announced values fit together. The signals
            // are sent later, without it.
            std::lock_guard<std::mutex> guard(lock);
            // The property comes back floating; sinking it turns it into a reference that this
            // method must release or hand over.
            for (const char* name : announced)
                now[name] = g_variant_ref_sink(playerProperty(name));
            const double at = nowMs();
            position = positionAt(at);
            if (lastPositionValid && record && trackId == lastTrackId)
            {
                // With position 30 at the last flush and rate 1, 35 is expected 5 seconds later. A
                // position of 36.5 is a jump and sends Seeked; 35.4 is within the tolerance. A
                // change of track restarts the comparison, since its new position is no seek.
                const double expected = lastPosition + std::max(0.0, at - lastPositionAtMs) / 1000.0 * lastRate;
                jumped = std::abs(position - expected) > jumpSeconds;
            }
            lastTrackId = trackId;
            lastPosition = position;
            lastPositionAtMs = at;
            lastRate = effectiveRate();
            lastPositionValid = record.has_value();
        }

        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        bool any = false;
        for (auto& [name, value] : now)
        {
            auto& previous = lastAnnounced[name];
            // An unchanged value keeps the old reference in the map and drops the new one.
            if (previous != nullptr && g_variant_equal(previous, value))
            {
                g_variant_unref(value);
                continue;
            }
            if (previous != nullptr)
                g_variant_unref(previous);
            // The map takes over the reference from the snapshot; the builder adds its own for the
            // signal.
            previous = value;
            g_variant_builder_add(&changed, "{sv}", name.c_str(), value);
            any = true;
        }
        GVariant* changes = g_variant_builder_end(&changed);
        // While nothing is exported the values are still remembered, though nobody heard them.
        // exportObjects empties the map for that reason, so the first flush afterwards announces
        // them all.
        if (!exported || !bus->isConnected())
        {
            // Sinking and then releasing frees a floating variant that no signal will consume.
            g_variant_unref(g_variant_ref_sink(changes));
            return;
        }
        auto* connection = bus->getConnection();
        const gchar* const noNames[] = {nullptr};
        if (any)
            g_dbus_connection_emit_signal(connection, nullptr, objectPath, "org.freedesktop.DBus.Properties",
                                          "PropertiesChanged",
                                          g_variant_new("(s@a{sv}^as)", playerInterface, changes, noNames), nullptr);
        else
            g_variant_unref(g_variant_ref_sink(changes));
        if (jumped)
            g_dbus_connection_emit_signal(connection, nullptr, objectPath, playerInterface, "Seeked",
                                          g_variant_new("(x)", (gint64) std::llround(position * 1e6)), nullptr);
    }

    void exportObjects()
    {
        if (exported || !bus->isConnected())
            return;
        // The null entry is the handler for setting properties: every property in the description
        // is read-only.
        static const GDBusInterfaceVTable vtable = {&Core::handleMethod, &Core::handleGetProperty, nullptr, {}};
        auto* connection = bus->getConnection();
        // Each registration gets its own heap copy of the shared pointer, deleted by the release
        // function when the object is unregistered.
        const auto holder = [this] { return new std::shared_ptr<Core>(shared_from_this()); };
        const auto release = [](gpointer data) { delete static_cast<std::shared_ptr<Core>*>(data); };
        rootRegistration = g_dbus_connection_register_object(connection, objectPath, interfaces()->interfaces[0],
                                                             &vtable, holder(), release, nullptr);
        playerRegistration = g_dbus_connection_register_object(connection, objectPath, interfaces()->interfaces[1],
                                                               &vtable, holder(), release, nullptr);
        // Both interfaces or neither: a player with only one of them would be incomplete, so a
        // half-done registration is taken back.
        if (rootRegistration == 0 || playerRegistration == 0)
        {
            unregisterObjects();
            return;
        }
        // The objects are in place before the name is asked for, so a client that sees the name
        // appear finds a player behind it. The generation is raised first because the request
        // copies it.
        exported = true;
        for (auto& [name, value] : lastAnnounced)
            g_variant_unref(value);
        lastAnnounced.clear();
        ++exportGeneration;
        requestName(options.busName, true);
    }

    // Asks the bus for the name without waiting for the answer. If another process holds it,
    // process 4321 tries once more with ".instance4321" appended, the form MPRIS gives for further
    // instances. That second request passes false, so another refusal ends the attempts.
    void requestName(const std::string& name, bool mayTakeInstanceName)
    {
        struct Request
        {
            std::shared_ptr<Core> core;
            std::string name;
            bool mayTakeInstanceName;
            int generation;
        };
        auto* request = new Request{shared_from_this(), name, mayTakeInstanceName, exportGeneration};
        // Without this flag the bus would queue the request and hand over the name at some later
        // time; with it, a taken name is reported at once.
        constexpr guint32 doNotQueue = 4;
        g_dbus_connection_call(
            bus->getConnection(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name.c_str(), doNotQueue), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                // Takes ownership first, so the request is freed on each way out of the callback.
                std::unique_ptr<Request> r(static_cast<Request*>(data));
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                // An error or a timeout leaves the objects exported without a name of their own.
                if (reply == nullptr)
                    return;
                guint32 answer = 0;
                g_variant_get(reply, "(u)", &answer);
                g_variant_unref(reply);
                auto& core = *r->core;
                constexpr guint32 primaryOwner = 1, exists = 3, alreadyOwner = 4;
                if (answer == primaryOwner || answer == alreadyOwner)
                {
                    if (!core.exported || r->generation != core.exportGeneration)
                    {
                        core.releaseName(r->name); // unregistered meanwhile
                        return;
                    }
                    // The lock is needed although this is the bus thread, because getBusName reads
                    // the name from other threads.
                    std::lock_guard<std::mutex> guard(core.lock);
                    core.ownedName = r->name;
                }
                else if (answer == exists && r->mayTakeInstanceName && core.exported
                         && r->generation == core.exportGeneration)
                    core.requestName(r->name + ".instance" + std::to_string((long) ::getpid()), false);
            },
            request);
    }

    void releaseName(const std::string& name)
    {
        if (name.empty() || !bus->isConnected())
            return;
        g_dbus_connection_call(bus->getConnection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", name.c_str()), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
    }

    void unregisterObjects()
    {
        auto* connection = bus->getConnection();
        // An id of 0 means not registered, so this also cleans up after a registration that got
        // only halfway, and a repeated call does nothing.
        if (rootRegistration != 0)
            g_dbus_connection_unregister_object(connection, rootRegistration);
        if (playerRegistration != 0)
            g_dbus_connection_unregister_object(connection, playerRegistration);
        rootRegistration = playerRegistration = 0;
    }

    void unexportObjects()
    {
        std::string name;
        {
            std::lock_guard<std::mutex> guard(lock);
            // The name is taken out under the lock, and the call to the bus is made without it.
            // The explicit clear is needed because a moved-from string has no guaranteed content.
            name = std::move(ownedName);
            ownedName.clear();
        }
        // The name goes before the objects, the reverse of the export, so clients see the player
        // leave before its objects stop answering.
        releaseName(name);
        unregisterObjects();
        exported = false;
        ++exportGeneration;
    }

    void deliver(int command, double value)
    {
        CommandHandler h;
        {
            std::lock_guard<std::mutex> guard(lock);
            // The handler is copied and then called without the lock, because it may publish a new
            // state from within the call, which locks again. A handler removed at that moment can
            // therefore still finish a call already begun.
            h = handler;
        }
        if (h)
            h(command, value);
    }

    void handlePlayerMethod(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        if (method == "OpenUri")
        {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                       "Tessaly opens no addresses");
            return;
        }
        // One snapshot decides the whole call, so a publication arriving halfway cannot mix the
        // limits of one track with the id of another.
        CommandEnablement e;
        double position = 0.0, duration = 0.0;
        std::string current;
        {
            std::lock_guard<std::mutex> guard(lock);
            e = enablement;
            position = positionAt(nowMs());
            duration = record ? record->duration : 0.0;
            // Empty stands for no record, and the two position commands below then have no effect.
            current = record ? trackId : std::string();
        }
        // Answer first: the handler's work is not the caller's to wait for.
        g_dbus_method_invocation_return_value(invocation, nullptr);

        // A disabled command has been answered like any other but is not delivered.
        if (method == "Play" && e.play)
            deliver(SystemMediaCentre::play, 0.0);
        else if (method == "Pause" && e.pause)
            deliver(SystemMediaCentre::pause, 0.0);
        else if (method == "PlayPause" && e.togglePlayPause)
            deliver(SystemMediaCentre::togglePlayPause, 0.0);
        else if (method == "Stop" && e.stop)
            deliver(SystemMediaCentre::stop, 0.0);
        else if (method == "Next" && e.nextTrack)
            deliver(SystemMediaCentre::nextTrack, 0.0);
        else if (method == "Previous" && e.previousTrack)
            deliver(SystemMediaCentre::previousTrack, 0.0);
        else if (method == "Seek" && e.changePlaybackPosition && !current.empty())
        {
            gint64 offset = 0;
            g_variant_get(parameters, "(x)", &offset);
            // The offset is relative and in microseconds. At position 100, an offset of -105000000
            // gives -5 and is raised to 0. At the same position in a track of 120 seconds,
            // +30000000 gives 130, past the end, and acts as Next if that is enabled.
            const double target = std::max(0.0, position + (double) offset / 1e6);
            if (duration > 0.0 && target > duration)
            {
                if (e.nextTrack)
                    deliver(SystemMediaCentre::nextTrack, 0.0); // past the end: as Next
            }
            else
                deliver(SystemMediaCentre::changePlaybackPosition, target);
        }
        else if (method == "SetPosition" && e.changePlaybackPosition && !current.empty())
        {
            const gchar* track = nullptr;
            gint64 at = 0;
            // The track id is borrowed from the parameters and must not be freed.
            g_variant_get(parameters, "(&ox)", &track, &at);
            const double target = (double) at / 1e6;
            // The client names the track it means, so a request made just before a track change
            // does not move the new track. A position outside the track is ignored, not clamped,
            // as MPRIS asks.
            if (track != nullptr && current == track && at >= 0 && (duration <= 0.0 || target <= duration))
                deliver(SystemMediaCentre::changePlaybackPosition, target);
        }
    }

    static void handleMethod(GDBusConnection*, const gchar*, const gchar*, const gchar* interfaceName,
                             const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer data)
    {
        // The registration's data is a pointer to a shared pointer, hence the double dereference.
        auto& core = **static_cast<std::shared_ptr<Core>*>(data);
        const std::string name = method != nullptr ? method : "";
        if (std::string(interfaceName != nullptr ? interfaceName : "") == playerInterface)
        {
            core.handlePlayerMethod(name, parameters, invocation);
            return;
        }
        // The root interface's methods return nothing, so the answer can go out before any work.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Without a message manager there is no thread to raise the window on, and the request
        // ends here.
        if (name == "Raise" && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::callAsync([] {
                // The handler is looked up when the message runs, so one set or removed in the
                // meantime counts. It is called outside the lock and may replace itself.
                std::function<void()> raise;
                {
                    std::lock_guard<std::mutex> guard(raiseLock());
                    raise = raiseHandler();
                }
                if (raise)
                    raise();
            });
        // Quit: CanQuit is false, so it does nothing.
    }

    static GVariant* handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interfaceName,
                                       const gchar* property, GError** error, gpointer data)
    {
        auto& core = **static_cast<std::shared_ptr<Core>*>(data);
        const std::string name = property != nullptr ? property : "";
        GVariant* value = nullptr;
        // The player's properties need the core lock held around them; the root ones do not.
        if (std::string(interfaceName != nullptr ? interfaceName : "") == playerInterface)
        {
            std::lock_guard<std::mutex> guard(core.lock);
            value = core.playerProperty(name);
        }
        else
            value = core.rootProperty(name);
        // GDBus expects an error to be set whenever a getter returns null.
        if (value == nullptr)
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No such property");
        return value;
    }

    // ---- artwork (message thread) ----------------------------------------------------------------

    /** The new artwork's file, the old one removed; none when there are no bytes or the write failed. */
    juce::File replaceArtwork(const juce::File& previous, const juce::MemoryBlock& bytes)
    {
        // The old file goes even if the new picture then cannot be stored, so no outdated cover
        // remains.
        if (previous != juce::File())
            previous.deleteFile();
        // Exactly 16777216 bytes are still accepted; one byte more and the track is shown without
        // a picture.
        if (bytes.getSize() == 0 || (juce::int64) bytes.getSize() > maxArtworkBytes)
            return {};
        const auto folder = MprisMediaCentre::artworkFolder();
        if (!makePrivateFolder(folder))
            return {};
        // Done once per centre, when the first picture finds a usable folder; a centre that never
        // stores one never scans it.
        if (!sweptArtwork)
        {
            sweptArtwork = true;
            sweepLeftovers(folder);
        }
        // Shared by all centres of the process, so two of them never pick the same file. Every
        // picture gets a new name, such as "cover-4321-7.png", and with it a new address, so a
        // client that caches by address does not keep showing the old one.
        static std::atomic<int> serial{0};
        const auto file = folder.getChildFile("cover-" + juce::String((int) ::getpid()) + "-" + juce::String(++serial)
                                              + extensionOf(bytes));
        return writePrivateFile(file, bytes) ? file : juce::File();
    }
};

// ---- the centre ----------------------------------------------------------------------------------

MprisMediaCentre::MprisMediaCentre(std::shared_ptr<SessionBus> bus) : MprisMediaCentre(std::move(bus), Options{}) {}

// Nothing is sent to the bus here; the player appears only once command handlers are added. The
// bus may be null, which the other methods check for.
MprisMediaCentre::MprisMediaCentre(std::shared_ptr<SessionBus> bus, Options options)
    : core(std::make_shared<Core>(std::move(bus), std::move(options)))
{
}

MprisMediaCentre::~MprisMediaCentre()
{
    // The unexport is run with a wait, so the desktop is normally told before the artwork file is
    // deleted. The function holds the core itself and does not depend on this object.
    if (core->bus != nullptr)
        core->bus->runAndWait([c = core] { c->unexportObjects(); }, 2000);
    std::lock_guard<std::mutex> guard(core->lock);
    if (core->artworkFile != juce::File())
        core->artworkFile.deleteFile();
    core->artworkFile = juce::File();
}

bool MprisMediaCentre::isAvailable() const
{
    return core->bus != nullptr && core->bus->isConnected();
}

std::string MprisMediaCentre::getBusName() const
{
    // Empty until the bus has granted a name, which happens some time after the handlers were
    // installed.
    std::lock_guard<std::mutex> guard(core->lock);
    return core->ownedName;
}

juce::File MprisMediaCentre::getArtworkFile() const
{
    std::lock_guard<std::mutex> guard(core->lock);
    return core->artworkFile;
}

void MprisMediaCentre::setRaiseHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(raiseLock());
    // An empty handler makes CanRaise false again.
    raiseHandler() = std::move(handler);
}

juce::File MprisMediaCentre::artworkFolder()
{
    juce::File cache;
    // The XDG rules want an absolute path here, so an empty or relative value is treated as unset
    // and the home folder's cache is used. With neither, the empty result makes makePrivateFolder
    // refuse.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/')
        cache = juce::File(juce::String::fromUTF8(xdg));
    else if (const auto home = PathConstants::getHomeRoot(); home != juce::File())
        cache = home.getChildFile(".cache");
    else
        return {};
    return cache.getChildFile("tessaly").getChildFile("artwork");
}

std::optional<SystemMediaCentre::NowPlaying> MprisMediaCentre::readNowPlaying() const
{
    std::lock_guard<std::mutex> guard(core->lock);
    // The elapsed time is the published one, not advanced to the present; positionAt does that.
    return core->record;
}

void MprisMediaCentre::writeNowPlaying(const std::optional<NowPlaying>& next)
{
    // Works in three steps: decide under the lock, write or delete files without it, then store
    // the result under it again. The gap relies on publications coming from one thread.
    juce::File previousArtwork;
    // Lengths of 200 and 200.3 belong to one track, 200 and 201 to two. A length going from 0 to
    // 200 has only become known and starts no new track.
    bool newTrack = false;
    {
        std::lock_guard<std::mutex> guard(core->lock);
        const auto& current = core->record;
        if (next)
        {
            // Another title, artist or picture, or another known length, is another track.
            newTrack = !current || current->title != next->title || current->artist != next->artist
                       || !sameBytes(current->artwork, next->artwork)
                       || (current->duration > 0.0 && next->duration > 0.0
                           && std::abs(current->duration - next->duration) > 0.5);
        }
        if (!next || newTrack || (current && !sameBytes(current->artwork, next->artwork)))
        {
            previousArtwork = core->artworkFile;
            // Cleared before the file is deleted, so a flush during the gap does not announce a
            // picture that is about to vanish.
            core->artworkFile = juce::File();
        }
    }

    juce::File artwork;
    // Only a new track writes a file. An update of the same track, such as a new position, leaves
    // the existing file and its address alone.
    if (next && newTrack)
        artwork = core->replaceArtwork(previousArtwork, next->artwork);
    else if (previousArtwork != juce::File())
        previousArtwork.deleteFile();

    {
        std::lock_guard<std::mutex> guard(core->lock);
        if (next && newTrack)
        {
            // The new id tells clients that the track changed and makes the flush skip its jump
            // test.
            core->trackId = "/tessaly/track/" + std::to_string(++core->trackCount);
            core->artworkFile = artwork;
        }
        if (!next)
            core->trackId = noTrack;
        // Constructed afresh, not assigned: JUCE's assignment of an empty artwork block hands
        // memcpy a null pointer.
        core->record.reset();
        if (next)
            core->record.emplace(*next);
        // The elapsed time holds from this moment; positionAt counts on from here.
        core->publishedAtMs = nowMs();
    }
    if (core->bus != nullptr)
        core->scheduleFlush();
}

void MprisMediaCentre::writePlaybackState(PlaybackState state)
{
    {
        std::lock_guard<std::mutex> guard(core->lock);
        if (core->record && core->state != state)
        {
            // The elapsed time keeps what playback reached under the old state.
            const double at = nowMs();
            // Must run before the state is replaced, since positionAt depends on it. A record
            // paused at 10 for a minute starts playing at 10; without the new time stamp it would
            // jump to 70. One that has played 4 seconds from 10 is held at 14.
            core->record->elapsed = core->positionAt(at);
            core->publishedAtMs = at;
        }
        core->state = state;
    }
    if (core->bus != nullptr)
        core->scheduleFlush();
}

bool MprisMediaCentre::addCommandHandlers(CommandHandler handler)
{
    if (!isAvailable())
        return false;
    {
        std::lock_guard<std::mutex> guard(core->lock);
        // Stored before the export is posted, so the first call from the desktop already finds it.
        // Commands still have no effect until an enablement is written.
        core->handler = std::move(handler);
    }
    auto c = core;
    // The flush runs directly, without the timer, and announces whatever was published before the
    // export. A timer already running then finds little or nothing left to announce.
    core->bus->post([c] {
        c->exportObjects();
        c->flush();
    });
    // True means the export was posted; the name is granted later, or not at all.
    return true;
}

void MprisMediaCentre::writeCommandEnablement(const CommandEnablement& enablement)
{
    {
        std::lock_guard<std::mutex> guard(core->lock);
        core->enablement = enablement;
    }
    // The bus is not checked for null here: the base class calls this only while the centre is
    // available.
    core->scheduleFlush();
}

void MprisMediaCentre::removeCommandHandlers()
{
    {
        std::lock_guard<std::mutex> guard(core->lock);
        // Handler and enablement go at once, so a call that arrives before the posted unexport has
        // no effect. The record and the state stay, ready for a later registration.
        core->handler = nullptr;
        core->enablement = CommandEnablement{};
    }
    if (core->bus != nullptr)
        core->bus->post([c = core] { c->unexportObjects(); });
}
