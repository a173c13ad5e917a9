#include "processor/player/PlayerController.h"

#include "common/CoalescedSave.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/MediaSessionManager.h"
#include "processor/player/PlayerTrackResolution.h"
#include "processor/player/PlaylistManager.h"

#include <algorithm>
#include <unordered_set>

// ---- tracks ---------------------------------------------------------------------------------

PlayerController::Track::Track(const juce::File& f, const juce::String& t, const juce::String& a)
    : id(idForPath(f.getFullPathName())), file(f), title(t.isNotEmpty() ? t : f.getFileNameWithoutExtension()),
      artist(a)
{
}

juce::String PlayerController::Track::idForPath(const juce::String& fullPath)
{
    return juce::String(fullPath.hashCode64());
}

PlayerController::Track resolveMacBookmarkedTrack(PlayerController::Track track, MacSecurityScopedBookmarks& bookmarks)
{
    track.file = bookmarks.resolveFileForPath(track.file.getFullPathName());
    track.id = PlayerController::Track::idForPath(track.file.getFullPathName());
    return track;
}

juce::String PlayerController::commandSourceText(CommandSource source)
{
    switch (source)
    {
        case CommandSource::ui: return "ui";
        case CommandSource::ios_remote: return "ios_remote";
        case CommandSource::mac_remote: return "mac_remote";
        case CommandSource::android_remote: return "android_remote";
        case CommandSource::route_change: return "route_change";
        case CommandSource::noisy_route: return "noisy_route";
        case CommandSource::media_services: return "media_services";
        case CommandSource::internal: return "internal";
    }
    return "unknown";
}

// ---- the instance and its lifetime ------------------------------------------------------------

namespace
{
// Every live controller, so that a player processor that goes is unbound from all of them.
std::recursive_mutex& registryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::vector<PlayerController*>& registry()
{
    static std::vector<PlayerController*> controllers;
    return controllers;
}

int systemRandomBelow(int bound)
{
    return juce::Random::getSystemRandom().nextInt(bound);
}

bool sameId(const PlayerController::Track& a, const PlayerController::Track& b)
{
    return a.id == b.id;
}

/** The ids a list holds, so that a batch tells a repeated id in constant time: a rebuild of n
    tracks then costs n look-ups, not n * n comparisons. */
class IdSet
{
public:
    explicit IdSet(size_t expected) { ids.reserve(expected); }
    /** True when the id was not held yet (and is held from now on). */
    bool add(const juce::String& id) { return ids.insert(id).second; }

private:
    std::unordered_set<juce::String> ids;
};

// The process's controller. Its timer and its media session need JUCE's message loop, so it goes
// when JUCE shuts down (with JUCE's other shutdown objects, saving its state first), not after:
// a controller of a static, destroyed at exit, would stop its timer on a timer thread long gone. A
// call after that (JUCE started again, as a host does that loads the plug-in once more) makes a
// new one from the stored state.
class ProcessPlayerController final : private juce::DeletedAtShutdown
{
public:
    ProcessPlayerController() = default;
    ~ProcessPlayerController() override { clearSingletonInstance(); }

    PlayerController controller{PlayerController::Options{}};

    JUCE_DECLARE_SINGLETON(ProcessPlayerController, false)
};

JUCE_IMPLEMENT_SINGLETON(ProcessPlayerController)
} // namespace

PlayerController& PlayerController::getInstance()
{
    return ProcessPlayerController::getInstance()->controller;
}

PlayerController::PlayerController(const Options& options)
    : bookmarks(options.bookmarks != nullptr ? *options.bookmarks : MacSecurityScopedBookmarks::getInstance()),
      playlistsOverride(options.playlists),
      randomBelow(options.randomBelow ? options.randomBelow : std::function<int(int)>(systemRandomBelow)),
      mediaSessionEnvironment(options.mediaSession)
{
    bookmarks.activateAllBookmarks();
    const bool writeAtOnce = loadState();
    lastSavedText = buildStateText();
    if (writeAtOnce)
        saveState();
    saver = std::make_unique<CoalescedSave>([this] { saveIfChanged(); });
    {
        const std::lock_guard<std::recursive_mutex> guard(registryLock());
        registry().push_back(this);
    }
    if (options.runTimer)
        startTimer(timerPeriodMs);
}

PlayerController::~PlayerController()
{
    {
        const std::lock_guard<std::recursive_mutex> guard(registryLock());
        auto& all = registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    stopTimer();
    alive.end();
    destroyMediaSession();
    // The saves asked for are written before the thread ends; only a state the file does not
    // hold yet is written again here.
    saver.reset();
    saveIfChanged();
}

void PlayerController::forgetProcessor(AudioPlayerProcessor* processor)
{
    const std::lock_guard<std::recursive_mutex> guard(registryLock());
    const auto all = registry();
    for (auto* controller : all)
        controller->clearAudioProcessorIfMatching(processor);
}

PlaylistManager& PlayerController::playlists() const
{
    return playlistsOverride != nullptr ? *playlistsOverride : PlaylistManager::getInstance();
}

// ---- listeners and the message thread ---------------------------------------------------------

void PlayerController::addListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(listenerLock);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PlayerController::removeListener(Listener* listener)
{
    // A round of callbacks on another thread finishes first; on this thread the round goes on
    // without the removed listener.
    const std::lock_guard<std::recursive_mutex> round(roundLock);
    const std::lock_guard<std::mutex> guard(listenerLock);
    for (size_t i = 0; i < listeners.size();)
    {
        if (listeners[i] != listener)
        {
            ++i;
            continue;
        }
        listeners.erase(listeners.begin() + (std::ptrdiff_t) i);
        for (auto* next : runningRounds)
            if (*next > i)
                --*next;
    }
}

void PlayerController::callOnMessageThread(std::function<void()> fn)
{
    if (!fn)
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        fn();
        return;
    }
    juce::MessageManager::callAsync(std::move(fn));
}

void PlayerController::dispatch(const ListenerCall& call)
{
    const std::lock_guard<std::recursive_mutex> round(roundLock);
    size_t next = 0;
    {
        const std::lock_guard<std::mutex> guard(listenerLock);
        runningRounds.push_back(&next);
    }
    for (;;)
    {
        Listener* listener = nullptr;
        {
            const std::lock_guard<std::mutex> guard(listenerLock);
            if (next < listeners.size())
                listener = listeners[next++];
        }
        if (listener == nullptr)
            break;
        call(*listener);
    }
    const std::lock_guard<std::mutex> guard(listenerLock);
    runningRounds.erase(std::find(runningRounds.begin(), runningRounds.end(), &next));
}

void PlayerController::announce(ListenerCall call)
{
    auto flag = alive.watch();
    callOnMessageThread([this, flag, call = std::move(call)] {
        if (flag.isAlive())
            dispatch(call);
    });
}

void PlayerController::handOver(std::function<void(AudioPlayerProcessor&)> fn)
{
    auto flag = alive.watch();
    callOnMessageThread([this, flag, fn = std::move(fn)] {
        if (!flag.isAlive())
            return;
        if (auto* processor = getCurrentAudioProcessor())
            fn(*processor);
    });
}

void PlayerController::notifyQueueChanged()
{
    announce([](Listener& l) { l.onQueueChanged(); });
}

void PlayerController::notifyTrackChanged()
{
    const int index = getCurrentIndex();
    const auto track = getCurrentTrack();
    requestSave();
    announce([index, track](Listener& l) { l.onTrackChanged(index, index >= 0 ? &track : nullptr); });
}

void PlayerController::notifyTransportStateChanged()
{
    const auto requested = getTransportState();
    announce([requested](Listener& l) { l.onTransportStateChanged(requested); });
}

void PlayerController::notifyPositionChanged(double positionSeconds, double lengthSeconds)
{
    announce([positionSeconds, lengthSeconds](Listener& l) { l.onPositionChanged(positionSeconds, lengthSeconds); });
}

void PlayerController::notifyPlayerEnabledChanged()
{
    const bool enabled = isPlayerEnabled();
    announce([enabled](Listener& l) { l.onPlayerEnabledChanged(enabled); });
}

void PlayerController::notifyRepeatModeChanged()
{
    const auto mode = getRepeatMode();
    announce([mode](Listener& l) { l.onRepeatModeChanged(mode); });
}

void PlayerController::notifyShuffleModeChanged()
{
    const auto mode = getShuffleMode();
    announce([mode](Listener& l) { l.onShuffleModeChanged(mode); });
}

void PlayerController::notifyHistoryChanged()
{
    announce([](Listener& l) { l.onHistoryChanged(); });
}

void PlayerController::notifyLoadedPlaylistChanged()
{
    announce([](Listener& l) { l.onLoadedPlaylistChanged(); });
}

// ---- readers ------------------------------------------------------------------------------------

std::vector<PlayerController::Track> PlayerController::getQueue() const
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return queue;
}

PlayerController::UpNextWindow PlayerController::getUpNext(int maxEntries) const
{
    UpNextWindow window;
    const std::lock_guard<std::mutex> guard(queueLock);
    window.currentIndex = state.currentIndex.load();
    window.queueSize = (int) queue.size();
    const size_t first = (size_t) std::max(0, window.currentIndex + 1);
    if (first < queue.size() && maxEntries > 0)
    {
        const size_t last = std::min(queue.size(), first + (size_t) maxEntries);
        window.entries.assign(queue.begin() + (std::ptrdiff_t) first, queue.begin() + (std::ptrdiff_t) last);
    }
    return window;
}

int PlayerController::getQueueSize() const
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return (int) queue.size();
}

std::vector<PlayerController::Track> PlayerController::getHistory() const
{
    const std::lock_guard<std::mutex> guard(historyLock);
    return history;
}

PlayerController::Track PlayerController::getCurrentTrack() const
{
    const auto snapshot = state.getCurrentTrack();
    Track track;
    track.id = snapshot.id;
    track.file = snapshot.file;
    track.title = snapshot.title;
    track.artist = snapshot.artist;
    track.durationSeconds = snapshot.durationSeconds;
    return track;
}

// ---- queue and history --------------------------------------------------------------------------

bool PlayerController::acceptTrack(Track& track)
{
    track = resolveMacBookmarkedTrack(track, bookmarks);
    if (!track.file.existsAsFile())
        return false;
    if (track.file.existsAsFile())
        bookmarks.storeBookmarkForPath(track.file, false);
    return true;
}

void PlayerController::updateCachedCurrentTrack()
{
    if (getCurrentIndex() < 0)
    {
        state.clearCurrentTrack();
        return;
    }
    const std::lock_guard<std::mutex> guard(queueLock);
    const int index = getCurrentIndex();
    if (index >= 0 && index < (int) queue.size())
    {
        const auto& t = queue[(size_t) index];
        state.setCurrentTrack({t.id, t.file, t.title, t.artist, t.durationSeconds});
    }
    else
    {
        state.clearCurrentTrack();
    }
}

void PlayerController::enqueue(const juce::File& file)
{
    enqueue(Track(file, {}, {}));
}

void PlayerController::enqueue(const Track& track)
{
    Track accepted = track;
    if (!acceptTrack(accepted))
        return;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        for (const auto& entry : queue)
            if (sameId(entry, accepted))
                return;
        queue.push_back(accepted);
    }
    requestSave();
    notifyQueueChanged();
    if (getQueueSize() == 1)
        playTrackAtIndex(0, CommandSource::ui);
}

bool PlayerController::insertIntoQueue(const Track& track, int index)
{
    Track accepted = track;
    if (!acceptTrack(accepted))
        return false;
    size_t size = 0;
    {
        // The current index changes only under the queue lock, together with the queue.
        const std::lock_guard<std::mutex> guard(queueLock);
        const int current = getCurrentIndex();
        for (const auto& entry : queue)
            if (sameId(entry, accepted))
                return false;
        const int at = std::clamp(index, 0, (int) queue.size());
        queue.insert(queue.begin() + at, accepted);
        if (current >= 0 && current >= at)
            state.currentIndex.store(current + 1);
        size = queue.size();
    }
    updateCachedCurrentTrack();
    requestSave();
    notifyQueueChanged();
    if (size == 1)
        playTrackAtIndex(0, CommandSource::ui);
    return true;
}

void PlayerController::enqueueNext(const juce::File& file)
{
    const int current = getCurrentIndex();
    insertIntoQueue(Track(file, {}, {}), current < 0 ? 0 : current + 1);
}

void PlayerController::enqueueMultiple(const std::vector<Track>& tracks)
{
    size_t sizeBefore = 0;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        sizeBefore = queue.size();
    }
    bool appended = false;
    bool nowEmpty = true;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (tracks.empty())
            return;
        IdSet queued(queue.size() + tracks.size());
        for (const auto& entry : queue)
            queued.add(entry.id);
        for (const auto& track : tracks)
        {
            Track accepted = track;
            if (!acceptTrack(accepted))
                continue;
            if (!queued.add(accepted.id))
                continue;
            queue.push_back(accepted);
            appended = true;
        }
        nowEmpty = queue.empty();
    }
    if (!appended)
        return;
    requestSave();
    notifyQueueChanged();
    if (sizeBefore == 0 && !nowEmpty)
        playTrackAtIndex(0, CommandSource::ui);
}

void PlayerController::replaceQueue(const std::vector<Track>& tracks, int startIndex, bool play)
{
    std::vector<Track> fresh;
    fresh.reserve(tracks.size());
    IdSet kept(tracks.size());
    for (const auto& track : tracks)
    {
        Track accepted = track;
        if (!acceptTrack(accepted))
            continue;
        if (kept.add(accepted.id))
            fresh.push_back(std::move(accepted));
    }
    const int size = (int) fresh.size();
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        queue = std::move(fresh);
        state.currentIndex.store(size == 0 ? -1 : (startIndex >= 0 && startIndex < size ? startIndex : 0));
    }
    if (size == 0)
    {
        state.clearCurrentTrack();
        stop(CommandSource::internal);
        requestSave();
        notifyQueueChanged();
        notifyTrackChanged();
        return;
    }
    updateCachedCurrentTrack();
    requestSave();
    notifyQueueChanged();
    notifyTrackChanged();
    if (play)
        playTrackAtIndex(getCurrentIndex(), CommandSource::internal);
}

void PlayerController::replaceQueueKeepingCurrent(const std::vector<Track>& tracks, int entriesShown)
{
    // The new head of the queue: the current track, then the accepted tracks without repeats.
    std::vector<Track> head;
    head.reserve(tracks.size() + 1);
    IdSet kept(tracks.size() + 1);
    int newIndex = -1;
    const auto current = resolveMacBookmarkedTrack(getCurrentTrack(), bookmarks);
    if (getCurrentIndex() >= 0 && current.file.existsAsFile())
    {
        head.push_back(current);
        kept.add(current.id);
        newIndex = 0;
    }
    for (const auto& track : tracks)
    {
        Track accepted = track;
        if (!acceptTrack(accepted))
            continue;
        if (kept.add(accepted.id))
            head.push_back(std::move(accepted));
    }
    {
        // In place: the entries up to the last one shown make way for the head; those beyond
        // the shown ones stay where they are, unchanged, after it.
        const std::lock_guard<std::mutex> guard(queueLock);
        size_t replaced = queue.size();
        if (entriesShown >= 0)
            replaced = std::min(queue.size(), (size_t) juce::jmax(0, getCurrentIndex() + 1) + (size_t) entriesShown);
        const auto common = std::min(replaced, head.size());
        std::move(head.begin(), head.begin() + (std::ptrdiff_t) common, queue.begin());
        if (head.size() > replaced)
            queue.insert(queue.begin() + (std::ptrdiff_t) replaced,
                         std::make_move_iterator(head.begin() + (std::ptrdiff_t) common),
                         std::make_move_iterator(head.end()));
        else
            queue.erase(queue.begin() + (std::ptrdiff_t) common, queue.begin() + (std::ptrdiff_t) replaced);
        state.currentIndex.store(newIndex);
    }
    updateCachedCurrentTrack();
    requestSave();
    notifyQueueChanged();
    notifyTrackChanged();
}

void PlayerController::moveTrack(int from, int to)
{
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        const int current = getCurrentIndex();
        const int n = (int) queue.size();
        if (from < 0 || from >= n)
            return;
        int dest = std::min(std::max(to, 0), n);
        auto entry = queue[(size_t) from];
        queue.erase(queue.begin() + from);
        if (dest > from)
            --dest;
        queue.insert(queue.begin() + dest, std::move(entry));

        int next = current;
        if (current == from)
            next = dest;
        else if (current > from && dest >= current)
            next = current - 1;
        else if (current < from && dest <= current)
            next = current + 1;
        state.currentIndex.store(next);
    }
    requestSave();
    notifyQueueChanged();
}

void PlayerController::removeFromQueue(int index)
{
    bool removedCurrent = false;
    int sizeAfter = 0;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        const int current = getCurrentIndex();
        if (index < 0 || index >= (int) queue.size())
            return;
        queue.erase(queue.begin() + index);
        sizeAfter = (int) queue.size();
        if (index < current)
            state.currentIndex.store(current - 1);
        else if (index == current)
        {
            removedCurrent = true;
            if (sizeAfter == 0)
                state.currentIndex.store(-1);
        }
    }
    if (removedCurrent)
    {
        if (sizeAfter == 0)
            stop(CommandSource::internal);
        else
            playTrackAtIndex(std::min(index, sizeAfter - 1), CommandSource::internal);
    }
    requestSave();
    notifyQueueChanged();
}

void PlayerController::clearQueue()
{
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        queue.clear();
        state.currentIndex.store(-1);
    }
    stop(CommandSource::internal);
    state.clearCurrentTrack();
    requestSave();
    notifyQueueChanged();
    notifyTrackChanged();
}

void PlayerController::setHistory(const std::vector<Track>& tracks)
{
    {
        const std::lock_guard<std::mutex> guard(historyLock);
        history = tracks;
        if (history.size() > (size_t) historySize)
            history.resize((size_t) historySize);
    }
    requestSave();
    notifyHistoryChanged();
}

void PlayerController::clearHistory()
{
    {
        const std::lock_guard<std::mutex> guard(historyLock);
        history.clear();
    }
    requestSave();
    notifyHistoryChanged();
}

// ---- modes and the player switch ----------------------------------------------------------------

void PlayerController::setRepeatMode(RepeatMode mode)
{
    if (state.repeatMode.exchange((int) mode) == (int) mode)
        return;
    requestSave();
    notifyRepeatModeChanged();
}

void PlayerController::cycleRepeatMode()
{
    const int stored = state.repeatMode.load();
    setRepeatMode(stored == 0 ? RepeatMode::all : stored == 1 ? RepeatMode::one : RepeatMode::off);
}

void PlayerController::setShuffleMode(ShuffleMode mode)
{
    if (state.shuffleMode.exchange((int) mode) == (int) mode)
        return;
    requestSave();
    notifyShuffleModeChanged();
}

void PlayerController::toggleShuffleMode()
{
    setShuffleMode(getShuffleMode() != ShuffleMode::on ? ShuffleMode::on : ShuffleMode::off);
}

void PlayerController::setPlayerEnabled(bool enabled)
{
    const bool old = state.playerEnabled.exchange(enabled);
    if (!enabled)
        destroyMediaSession();
    else if (getCurrentAudioProcessor() != nullptr)
        ensureMediaSession();
    if (old == enabled)
        return;
    requestSave();
    notifyPlayerEnabledChanged();
}

bool PlayerController::hasMediaSession() const
{
    const std::lock_guard<std::mutex> guard(mediaSessionLock);
    return mediaSession != nullptr;
}

void PlayerController::ensureMediaSession()
{
    // Made under the lock, so that two threads never make two sessions of the one system centre;
    // the session takes only the listener lock meanwhile. It is destroyed outside the lock.
    const std::lock_guard<std::mutex> guard(mediaSessionLock);
    if (mediaSession == nullptr)
        mediaSession = std::make_unique<MediaSessionManager>(*this, mediaSessionEnvironment);
}

void PlayerController::destroyMediaSession()
{
    std::unique_ptr<MediaSessionManager> old;
    {
        const std::lock_guard<std::mutex> guard(mediaSessionLock);
        old = std::move(mediaSession);
    }
}
