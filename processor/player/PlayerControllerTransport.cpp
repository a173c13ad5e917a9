// The transport half of the player controller: requests, the bound processor, the 100-ms timer
// and the playback-session reset.

#include "processor/player/PlayerController.h"

#include "common/RestingBeat.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerTrackResolution.h"

#include <algorithm>
#include <cmath>

// Records the request without announcing it; a caller that changes the state has to call
// notifyTransportStateChanged() itself or go through requestTransportState().
void PlayerController::setRequestedTransportState(TransportState requested, CommandSource source)
{
    state.requestedState.store((int) requested);
    playingRequested.store(requested == TransportState::playing, std::memory_order_seq_cst);
    state.setLastSource(commandSourceText(source));
}

void PlayerController::requestTransportState(TransportState requested, CommandSource source)
{
    // Read before the store below, or the comparison would never see a change.
    const auto old = getTransportState();
    setRequestedTransportState(requested, source);
    // Only the speeding up happens here. Slowing down is left to timerCallback(), which first
    // checks that the processor has really stopped.
    if (requested == TransportState::playing)
        paceTimer(true);
    if (old != requested)
        notifyTransportStateChanged();
}

void PlayerController::paceTimer(bool moving)
{
    // This only changes the pace of a running timer and never starts a stopped one.
    if (!isTimerRunning())
        return;
    // The resting wait is worked out anew on each call, so the timer is restarted each time. The
    // fast pace is set only when it differs, because startTimer() restarts the countdown.
    if (!moving)
        startTimer(RestingBeat::msUntilNext(restingTimerPeriodMs));
    else if (getTimerInterval() != timerPeriodMs)
        startTimer(timerPeriodMs);
}

// Stores position and length without a notification, unlike updateStateFromProcessor().
void PlayerController::takeOverPosition(const AudioPlayerProcessor& processor)
{
    state.position.store(processor.getPosition());
    state.length.store(processor.getLength());
}

void PlayerController::play(CommandSource source)
{
    auto* processor = getCurrentAudioProcessor();
    if (processor == nullptr)
        return;
    const int current = getCurrentIndex();
    // With entries queued but none current, play means the first entry, and playTrackAtIndex()
    // then also updates history and selection.
    if (current < 0 && getQueueSize() > 0)
    {
        playTrackAtIndex(0, source);
        return;
    }
    if (current >= 0)
    {
        const auto track = getCurrentTrack();
        const auto url = processor->getLoadedURL();
        // The same path is not enough: a processor reporting no length counts as not loaded, and
        // the track is loaded again.
        const bool loaded = url.isLocalFile() && url.getLocalFile().getFullPathName() == track.file.getFullPathName()
                            && processor->getLength() > 0.0;
        // When the track's file is gone, control falls through and the processor is started with
        // whatever it holds.
        if (!loaded && track.file.existsAsFile())
        {
            loadAndPlayTrack(track, source);
            return;
        }
    }
    requestTransportState(TransportState::playing, source);
    handOver([this](AudioPlayerProcessor& p) {
        p.startPlayback();
        takeOverPosition(p);
    });
}

// Leaves the processor's position alone, so that play() can continue from there; stop() sets it
// back to zero.
void PlayerController::pause(CommandSource source)
{
    if (getCurrentAudioProcessor() == nullptr)
        return;
    requestTransportState(TransportState::paused, source);
    handOver([this](AudioPlayerProcessor& p) {
        p.stopPlayback();
        takeOverPosition(p);
    });
}

void PlayerController::stop(CommandSource source)
{
    if (getCurrentAudioProcessor() == nullptr)
        return;
    requestTransportState(TransportState::stopped, source);
    handOver([this](AudioPlayerProcessor& p) {
        p.stopPlayback();
        p.setPlaybackPosition(0.0);
        updateStateFromProcessor();
    });
    // Also set here, so that the stored position does not depend on when the handed-over work
    // runs.
    state.position.store(0.0);
}

void PlayerController::seekTo(double seconds, CommandSource source)
{
    if (getCurrentAudioProcessor() == nullptr)
        return;
    // A seek keeps the requested state and stores it again only to record the source. The stored
    // number is checked before the cast; one outside 0 to 2 is taken as stopped.
    const int stored = state.requestedState.load();
    setRequestedTransportState(stored >= 0 && stored <= 2 ? (TransportState) stored : TransportState::stopped, source);
    const double length = getLength();
    // In a track of 180 seconds, 250 becomes 180, while -3, NaN and either infinity become 0. With
    // a length of 0 the target is 0.
    const double target = (!std::isfinite(seconds) || seconds < 0.0) ? 0.0 : std::min(seconds, length);
    handOver([this, target](AudioPlayerProcessor& p) {
        p.setPlaybackPosition(target);
        updateStateFromProcessor();
    });
    state.position.store(target);
    notifyPositionChanged(target, length);
}

// Makes a queue entry current, puts it in the history, moves the playlist selection to it and
// starts it. An index outside the queue changes nothing.
void PlayerController::playTrackAtIndex(int index, CommandSource source)
{
    Track entry;
    {
        // The range check, the copy and the new index share one lock, so the index cannot be
        // stored against a queue that has changed in between.
        const std::lock_guard<std::mutex> guard(queueLock);
        if (index < 0 || index >= (int) queue.size())
            return;
        entry = queue[(size_t) index];
        state.currentIndex.store(index);
    }
    updateCachedCurrentTrack();

    if (entry.file.existsAsFile())
    {
        {
            const std::lock_guard<std::mutex> guard(historyLock);
            // The history is newest first and holds an id once: with A, B, C stored, playing C
            // gives C, A, B. Beyond historySize the oldest entries drop off the end.
            const auto same =
                std::find_if(history.begin(), history.end(), [&](const Track& t) { return t.id == entry.id; });
            if (same != history.end())
                history.erase(same);
            history.insert(history.begin(), entry);
            if (history.size() > (size_t) historySize)
                history.resize((size_t) historySize);
        }
        requestSave();
        notifyHistoryChanged();
    }

    bool selectionChanged = false;
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        // The selection follows the first row with the same id. A track that is not in the loaded
        // playlist clears the selection to -1.
        int row = -1;
        for (size_t i = 0; i < loadedTracks.size(); ++i)
            if (loadedTracks[i].id == entry.id)
            {
                row = (int) i;
                break;
            }
        if (row != loadedSelection.load())
        {
            loadedSelection.store(row);
            selectionChanged = true;
        }
    }

    // Index, history and selection are already in place here, so a listener told of the transport
    // change reads the new track's data.
    loadAndPlayTrack(entry, source);

    if (selectionChanged)
    {
        requestSave();
        notifyLoadedPlaylistChanged();
    }
    notifyTrackChanged();
}

// Nothing is requested when no processor is bound or the resolved file does not exist, so the
// transport state stays as it was.
void PlayerController::loadAndPlayTrack(const Track& track, CommandSource source)
{
    const auto resolved = resolveMacBookmarkedTrack(track, bookmarks);
    if (getCurrentAudioProcessor() == nullptr || !resolved.file.existsAsFile())
        return;
    if (resolved.file.existsAsFile())
        bookmarks.storeBookmarkForPath(resolved.file, false);

    requestTransportState(TransportState::playing, source);
    handOver([this, resolved, source](AudioPlayerProcessor& p) {
        if (!p.loadAudioFile(resolved.file))
        {
            // Playing was requested before the load was tried, so a failed load has to take the
            // request back and tell the listeners.
            setRequestedTransportState(TransportState::stopped, source);
            notifyTransportStateChanged();
            return;
        }
        p.setTrackInfo(resolved.title, resolved.artist);
        p.startPlayback();
        updateStateFromProcessor();
    });
}

void PlayerController::playNow(const juce::File& file, CommandSource source)
{
    playNow(Track(file, {}, {}), source);
}

// The passed source is not used. A track already in the queue is played where it stands instead of
// being inserted a second time.
void PlayerController::playNow(const Track& track, CommandSource)
{
    const auto resolved = resolveMacBookmarkedTrack(track, bookmarks);
    if (!resolved.file.existsAsFile())
        return;
    bookmarks.storeBookmarkForPath(resolved.file, false);

    int found = -1;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        for (size_t i = 0; i < queue.size(); ++i)
            if (queue[i].id == resolved.id)
            {
                found = (int) i;
                break;
            }
    }
    // Playback started here is always the listener's own request.
    if (found >= 0)
    {
        playTrackAtIndex(found, CommandSource::ui);
        return;
    }
    const int current = getCurrentIndex();
    // The new entry goes right after the current one: index 3 when 2 is current, index 0 when none
    // is. It is played only if the insertion succeeded.
    const int at = current < 0 ? 0 : current + 1;
    if (insertIntoQueue(resolved, at))
        playTrackAtIndex(at, CommandSource::ui);
}

// With three entries and index 2 current, repeat-all goes to 0 and the other modes stop.
// Repeat-one is not considered here, so an explicit "next" still moves on; timerCallback() handles
// that mode at a track's end.
void PlayerController::playNext(CommandSource source)
{
    const int current = getCurrentIndex();
    const int n = getQueueSize();
    if (n == 0)
        return;
    if (current + 1 < n)
        playTrackAtIndex(current + 1, source);
    else if (getRepeatMode() == RepeatMode::all)
        playTrackAtIndex(0, source);
    else
        stop(source);
}

void PlayerController::playPrevious(CommandSource source)
{
    const int current = getCurrentIndex();
    const int n = getQueueSize();
    if (n == 0)
        return;
    // Past the threshold the current track restarts instead, and the queue index stays.
    if (getPosition() > previousRestartThresholdSeconds)
    {
        seekTo(0.0, source);
        return;
    }
    // The queue always wraps backwards: the first entry, or no current one, goes to the last.
    playTrackAtIndex((current < 1 ? n : current) - 1, source);
}

void PlayerController::updateStateFromProcessor()
{
    auto* processor = getCurrentAudioProcessor();
    if (processor == nullptr)
        return;
    const double position = processor->getPosition();
    const double length = processor->getLength();
    // The exchange stores the new value and returns the previous one in one step. Changes up to
    // the announcement step are stored silently.
    const double oldPosition = state.position.exchange(position);
    const double oldLength = state.length.exchange(length);
    if (std::abs(position - oldPosition) > positionAnnouncementStep
        || std::abs(length - oldLength) > positionAnnouncementStep)
        notifyPositionChanged(position, length);
}

void PlayerController::timerCallback()
{
    auto* processor = getCurrentAudioProcessor();
    if (processor == nullptr)
    {
        paceTimer(false);
        return;
    }
    const bool playingNow = processor->isTransportPlaying();
    const double position = processor->getPosition();
    const double length = processor->getLength();

    // A pause or a stop never counts: the requested state is then no longer playing.
    const bool ended = processorWasPlaying && getTransportState() == TransportState::playing && !playingNow
                       && length > 0.0 && position >= length - endOfTrackMarginSeconds;
    // The end is seen as a change from playing to not playing between two ticks, so it is acted on
    // once and a processor that merely sits at the end does not advance the queue again.
    if (ended)
    {
        state.position.store(position);
        state.length.store(length);
        if (getRepeatMode() == RepeatMode::one)
        {
            // After the seek, play() finds the same file loaded and restarts it without loading;
            // if the processor no longer reports it as loaded, play() loads it again.
            seekTo(0.0, CommandSource::internal);
            play(CommandSource::internal);
        }
        else
        {
            playNext(CommandSource::internal);
        }
    }
    else
    {
        updateStateFromProcessor();
    }
    // This is the value read at the start of the tick. A track started above is therefore noticed
    // as playing on the next tick.
    processorWasPlaying = playingNow;
    // Nothing moves while neither the processor plays nor playing is asked for: the position is
    // then looked at once a second.
    paceTimer(playingNow || getTransportState() == TransportState::playing);
}

// Binds a processor, or releases it when given null. Without force, a claim is accepted only if
// nothing is bound, the owner is the same, or the processor is already the active one.
void PlayerController::claimAudioProcessor(AudioPlayerProcessor* processor, const void* ownerArg, bool force)
{
    // A processor claimed without an owner is its own owner.
    const void* newOwner = ownerArg != nullptr ? ownerArg : processor;
    const void* oldOwner = nullptr;
    {
        const std::lock_guard<std::mutex> guard(processorLock);
        oldOwner = owner;
        const bool accepted = force || oldOwner == nullptr || newOwner == oldOwner
                              || processor == activeProcessor.load(std::memory_order_acquire);
        if (!accepted)
            return;
        activeProcessor.store(processor, std::memory_order_release);
        // The owner is null whenever no processor is bound, which lets the next claim through.
        owner = processor != nullptr ? newOwner : nullptr;
    }
    if (processor != nullptr)
    {
        if (isPlayerEnabled())
            ensureMediaSession();
        // The same owner binding again causes no reload, save or notification.
        if (oldOwner == newOwner)
            return;
        syncActiveProcessorToCurrentTrack(isPlaying());
    }
    else if (oldOwner == newOwner)
    {
        // Reached when an owner releases its own binding, or when a null claim finds nothing
        // bound; neither is saved or announced.
        return;
    }
    if (isPlayerEnabled())
    {
        requestSave();
        notifyPlayerEnabledChanged();
    }
}

// Unbinds only if this processor is still the active one. Check and clearing share the lock, so a
// late call from an old processor cannot undo a newer claim.
void PlayerController::clearAudioProcessorIfMatching(AudioPlayerProcessor* processor)
{
    if (processor == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> guard(processorLock);
        if (processor != activeProcessor.load(std::memory_order_acquire))
            return;
        activeProcessor.store(nullptr, std::memory_order_release);
        owner = nullptr;
    }
    if (isPlayerEnabled())
    {
        requestSave();
        notifyPlayerEnabledChanged();
    }
}

bool PlayerController::isAudioProcessorOwner(const void* ownerArg) const
{
    const std::lock_guard<std::mutex> guard(processorLock);
    // The null test matters because the owner is null while nothing is bound; a null argument
    // would otherwise match.
    return ownerArg != nullptr && owner == ownerArg;
}

// Gives a newly bound processor the current track at the last known position, so playback can
// carry on there.
void PlayerController::syncActiveProcessorToCurrentTrack(bool resume)
{
    auto* processor = getCurrentAudioProcessor();
    if (processor == nullptr)
        return;
    const auto track = getCurrentTrack();
    if (!track.file.existsAsFile())
        return;
    // Taken from the stored state now, before loading into the new processor can lead to an update
    // of it.
    const double position = getPosition();
    auto flag = alive.watch();
    callOnMessageThread([this, flag, processor, track, position, resume] {
        // By the time this runs the controller may be gone or another processor bound. The flag is
        // tested first because the second test already uses the controller.
        if (!flag.isAlive() || getCurrentAudioProcessor() != processor)
            return;
        if (!processor->loadAudioFile(track.file))
            return;
        processor->setTrackInfo(track.title, track.artist);
        processor->setPlaybackPosition(position);
        if (resume)
        {
            processor->startPlayback();
            updateStateFromProcessor();
        }
    });
}

void PlayerController::resetPlaybackSession(CommandSource source)
{
    auto* processor = getCurrentAudioProcessor();
    if (processor == nullptr)
        return;
    auto url = processor->getLoadedURL();
    const auto track = getCurrentTrack();
    // This only decides whether there is anything to reload. resetNow() works the address out
    // again, since the call may reach it later.
    if (url.isEmpty() && track.file.existsAsFile())
        url = juce::URL(track.file);
    if (url.isEmpty())
        return;

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // Runs directly on the message thread, or when there is no message manager to post to;
    // otherwise the reset is posted.
    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        resetNow(source);
        return;
    }
    auto flag = alive.watch();
    juce::MessageManager::callAsync([this, flag, source] {
        if (flag.isAlive())
            resetNow(source);
    });
}

// Stops the processor, loads its source again and restores the earlier position and transport
// state.
void PlayerController::resetNow(CommandSource source)
{
    auto* p = getCurrentAudioProcessor();
    if (p == nullptr)
        return;
    // State, address, position and length are all read before the stop below, which overwrites the
    // state and the position.
    const auto wanted = getTransportState();
    auto url = p->getLoadedURL();
    const auto track = getCurrentTrack();
    const bool trackUsable = track.file.existsAsFile();
    if (url.isEmpty() && trackUsable)
        url = juce::URL(track.file);
    const bool haveUrl = !url.isEmpty();
    const double oldPosition = p->getPosition();
    const double oldLength = p->getLength();

    requestTransportState(TransportState::stopped, source);
    p->stopPlayback();
    p->setPlaybackPosition(0.0);
    updateStateFromProcessor();

    auto followPlayerSwitch = [this] {
        if (isPlayerEnabled())
            ensureMediaSession();
        else
            destroyMediaSession();
    };

    bool loaded = false;
    // The current track's file is tried first, then a different local file the processor had
    // loaded, and last the address itself.
    if (trackUsable && p->loadAudioFile(track.file))
    {
        p->setTrackInfo(track.title, track.artist);
        loaded = true;
    }
    else if (haveUrl)
    {
        if (url.isLocalFile())
        {
            const auto file = url.getLocalFile();
            if (file.existsAsFile() && file.getFullPathName() != track.file.getFullPathName())
                loaded = p->loadAudioFile(file);
        }
        if (!loaded && p->loadURLIntoTransport(url))
        {
            // This route gets only the transport loaded, so the address is recorded separately.
            p->setLoadedURL(url);
            loaded = true;
        }
    }
    if (!loaded)
    {
        // With nothing loaded, the earlier state is not restored: the session stays stopped, and
        // the media session still follows the player switch.
        setRequestedTransportState(TransportState::stopped, source);
        notifyTransportStateChanged();
        followPlayerSwitch();
        updateStateFromProcessor();
        return;
    }

    const double newLength = p->getLength();
    // An old position of 90 in a source now 60 long becomes 60. If the new length is unknown (0),
    // the old length is the limit.
    const double limit = std::max(0.0, newLength > 0.0 ? newLength : oldLength);
    const double target = oldPosition < 0.0 ? 0.0 : std::min(oldPosition, limit);
    p->setPlaybackPosition(target);

    if (wanted == TransportState::playing)
    {
        // The stop above has already been announced, so going back to playing or paused needs its
        // own notification. The stopped case below has nothing new to tell.
        setRequestedTransportState(TransportState::playing, source);
        notifyTransportStateChanged();
        p->startPlayback();
    }
    else if (wanted == TransportState::paused)
    {
        setRequestedTransportState(TransportState::paused, source);
        notifyTransportStateChanged();
        p->stopPlayback();
    }
    else
    {
        setRequestedTransportState(TransportState::stopped, source);
        p->stopPlayback();
        // A stopped session also gets its old position back, not zero.
        p->setPlaybackPosition(target);
    }
    followPlayerSwitch();
    updateStateFromProcessor();
}
