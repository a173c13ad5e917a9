#pragma once
// The music player's controller: one process-wide object that owns the play queue, the play
// history, the current queue position, the requested transport state, the repeat and shuffle
// modes, the player-enabled flag and the loaded-playlist session, drives one bound
// AudioPlayerProcessor at a time, and tells its listeners of every change on the message thread.
//
// Every change of what the state file holds rewrites state/player_queue.json soon, whole and
// atomically, on the controller's own save thread, so that no edit waits for the disk: changes
// made while a save runs are written together by the next one. The file is read once, when the
// controller is made, and written at the end once more when a change is not in it yet.
//
// Threads: every operation may be called from any thread. A transport request updates the
// controller's own state on the calling thread and hands the work on the player processor to
// the message thread (at once when called there). Listener callbacks always run on the message
// thread, without any of the controller's locks held, so a listener may call back into the
// controller; a listener removed during a round of callbacks is not called after its removal,
// and removing a listener from another thread waits until a round that is running has ended.

#include "common/Liveness.h"
#include "processor/player/PlayerStateStore.h"
#include "processor/player/SystemMediaCentre.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class AudioPlayerProcessor;
class CoalescedSave;
class MacSecurityScopedBookmarks;
class MediaSessionManager;
class PlaylistManager;

class PlayerController : private juce::Timer
{
public:
    /** One entry of the queue, the history or the loaded playlist. */
    struct Track
    {
        Track() = default;
        /** An empty title becomes the file's name without extension; the id follows the path. */
        Track(const juce::File& file, const juce::String& title, const juce::String& artist);

        /** The id of a full path: JUCE's 64-bit string hash (h = 101 h + c over the code points)
            as a signed decimal number; "0" for the empty path. */
        static juce::String idForPath(const juce::String& fullPath);

        juce::String id;
        juce::File file;
        juce::String title;
        juce::String artist;
        double durationSeconds = 0.0; // not written to any file
    };

    enum class TransportState : int
    {
        stopped = 0,
        playing = 1,
        paused = 2
    };
    enum class RepeatMode : int
    {
        off = 0,
        all = 1,
        one = 2
    };
    enum class ShuffleMode : int
    {
        off = 0,
        on = 1
    };
    enum class CommandSource : int
    {
        ui = 0,
        ios_remote = 1,
        mac_remote = 2,
        android_remote = 3,
        route_change = 4,
        noisy_route = 5,
        media_services = 6,
        internal = 7
    };
    /** "ui", "mac_remote", ...; "unknown" for a value outside the table. */
    static juce::String commandSourceText(CommandSource source);

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onQueueChanged() {}
        /** The track pointer is null when the index is negative and valid only during the call. */
        virtual void onTrackChanged(int index, const Track* track) { juce::ignoreUnused(index, track); }
        virtual void onTransportStateChanged(TransportState) {}
        virtual void onPositionChanged(double positionSeconds, double lengthSeconds)
        {
            juce::ignoreUnused(positionSeconds, lengthSeconds);
        }
        virtual void onPlayerEnabledChanged(bool) {}
        virtual void onRepeatModeChanged(RepeatMode) {}
        virtual void onShuffleModeChanged(ShuffleMode) {}
        virtual void onHistoryChanged() {}
        virtual void onLoadedPlaylistChanged() {}
    };

    /** A listener that takes the notices it is made to hear as one, for a view that rebuilds from
        the player's whole state: each calls playerStateChanged, on the thread that sent it. */
    class Relay : public Listener
    {
    public:
        enum Notice : int
        {
            queue = 1,
            track = 2,
            transport = 4,
            enabled = 8,
            history = 16,
            loadedPlaylist = 32
        };
        explicit Relay(int noticesToHear) : heard(noticesToHear) {}

        void onQueueChanged() override { relay(queue); }
        void onTrackChanged(int, const Track*) override { relay(track); }
        void onTransportStateChanged(TransportState) override { relay(transport); }
        void onPlayerEnabledChanged(bool) override { relay(enabled); }
        void onHistoryChanged() override { relay(history); }
        void onLoadedPlaylistChanged() override { relay(loadedPlaylist); }

    protected:
        virtual void playerStateChanged() = 0;

    private:
        void relay(int notice)
        {
            if ((heard & notice) != 0)
                playerStateChanged();
        }
        const int heard;
    };

    /** What a controller of its own (tests, tools) uses in place of the process's services. */
    struct Options
    {
        MacSecurityScopedBookmarks* bookmarks = nullptr; // the process's store when null
        PlaylistManager* playlists = nullptr;            // the process's manager when null
        std::function<int(int)> randomBelow;             // a number in [0, bound); the system generator when empty
        bool runTimer = true;                            // false: a test calls timerCallback itself
        MediaSessionEnvironment mediaSession;            // what the media session publishes to
    };

    static constexpr int timerPeriodMs = 100;         // while playing or asked to play
    static constexpr int restingTimerPeriodMs = 1000; // while nothing plays
    static constexpr double endOfTrackMarginSeconds = 0.1;
    static constexpr double positionAnnouncementStep = 0.01;
    static constexpr double previousRestartThresholdSeconds = 3.0;
    static constexpr int historySize = 50;

    /** The process's controller, created on the first call and destroyed when JUCE shuts down
        (a call after that makes a new one). */
    static PlayerController& getInstance();

    explicit PlayerController(const Options& options);
    ~PlayerController() override;

    /** For calls posted past their starter's return that then reach this controller. */
    Liveness::Watch liveness() const { return alive.watch(); }
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    /** Unbinds the processor from every controller that has it bound (its destructor calls this). */
    static void forgetProcessor(AudioPlayerProcessor* processor);

    // ---- listeners -------------------------------------------------------------------------
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Runs fn at once when there is no message manager or this is the message thread, else
        posts it to the message thread. */
    static void callOnMessageThread(std::function<void()> fn);

    void notifyQueueChanged();
    /** Writes the state file, then announces the current index and a copy of the current track. */
    void notifyTrackChanged();
    void notifyTransportStateChanged();
    void notifyPositionChanged(double positionSeconds, double lengthSeconds);
    void notifyPlayerEnabledChanged();
    void notifyRepeatModeChanged();
    void notifyShuffleModeChanged();
    void notifyHistoryChanged();
    void notifyLoadedPlaylistChanged();

    // ---- readers ---------------------------------------------------------------------------
    std::vector<Track> getQueue() const;
    int getQueueSize() const;
    /** The current index, the queue's length and up to maxEntries entries after the current one
        (from the start when nothing is current), taken together under the queue lock. */
    struct UpNextWindow
    {
        int currentIndex = -1;
        int queueSize = 0;
        std::vector<Track> entries;
    };
    UpNextWindow getUpNext(int maxEntries) const;
    std::vector<Track> getHistory() const;
    Track getCurrentTrack() const;
    int getCurrentIndex() const { return state.currentIndex.load(); }
    TransportState getTransportState() const { return (TransportState) state.requestedState.load(); }
    double getPosition() const { return state.position.load(); }
    double getLength() const { return state.length.load(); }
    bool isPlayerEnabled() const { return state.playerEnabled.load(); }
    RepeatMode getRepeatMode() const { return (RepeatMode) state.repeatMode.load(); }
    ShuffleMode getShuffleMode() const { return (ShuffleMode) state.shuffleMode.load(); }
    /** The requested state is playing. */
    bool isPlaying() const { return playingRequested.load(std::memory_order_acquire); }
    /** Text of the source of the last requested transport state ("none" before the first). */
    juce::String getLastCommandSource() const { return state.getLastSource(); }

    // ---- queue and history -----------------------------------------------------------------
    void enqueue(const Track& track);
    void enqueue(const juce::File& file);
    bool insertIntoQueue(const Track& track, int index);
    void enqueueNext(const juce::File& file);
    void enqueueMultiple(const std::vector<Track>& tracks);
    void replaceQueue(const std::vector<Track>& tracks, int startIndex, bool play);
    /** The current track (when its file exists) leads the new queue and stays current, followed by
        the accepted tracks without repeats. A view that shows only the first entriesShown entries
        after the current one passes that count: the entries beyond them are kept, unchanged, after
        the new ones (and the edit costs what the shown entries cost, not the whole queue); -1
        replaces everything after the current track. */
    void replaceQueueKeepingCurrent(const std::vector<Track>& tracks, int entriesShown = -1);
    /** to is an insertion point counted in the queue before the move. */
    void moveTrack(int from, int to);
    void removeFromQueue(int index);
    void clearQueue();
    void setHistory(const std::vector<Track>& tracks);
    void clearHistory();

    // ---- modes and the player switch -------------------------------------------------------
    void setRepeatMode(RepeatMode mode);
    /** off, all, one, off ... */
    void cycleRepeatMode();
    void setShuffleMode(ShuffleMode mode);
    void toggleShuffleMode();
    void setPlayerEnabled(bool enabled);

    // ---- transport -------------------------------------------------------------------------
    void play(CommandSource source);
    void pause(CommandSource source);
    void stop(CommandSource source);
    void seekTo(double seconds, CommandSource source);
    void playTrackAtIndex(int index, CommandSource source);
    void playNow(const Track& track, CommandSource source);
    void playNow(const juce::File& file, CommandSource source);
    void playNext(CommandSource source);
    void playPrevious(CommandSource source);
    void loadAndPlayTrack(const Track& track, CommandSource source);
    void setRequestedTransportState(TransportState requested, CommandSource source);
    void updateStateFromProcessor();
    /** The 100-ms tick: follows the processor and advances the queue when a track ends. */
    void timerCallback() override;
    /** The transport timer, whose pace tests look at. */
    const juce::Timer& getTransportTimer() const noexcept { return *this; }

    /** Binds a processor (null unbinds); refused without force while another owner holds it. */
    void claimAudioProcessor(AudioPlayerProcessor* processor, const void* owner, bool force);
    void clearAudioProcessorIfMatching(AudioPlayerProcessor* processor);
    bool isAudioProcessorOwner(const void* owner) const;
    AudioPlayerProcessor* getCurrentAudioProcessor() const { return activeProcessor.load(std::memory_order_acquire); }
    void syncActiveProcessorToCurrentTrack(bool resume);
    /** Reloads and restores the bound processor after the audio device was reopened. */
    void resetPlaybackSession(CommandSource source);
    bool hasMediaSession() const;

    // ---- state file ------------------------------------------------------------------------
    /** state/player_queue.json in the product folder; creates nothing. */
    juce::File getStateFile() const;
    /** The texts of the notice of a damaged state file, set aside and started again empty
        (AtomicTextFile::setAside); the empty state is written over it at once. A held state file
        (one that cannot be read, StoredFile) has the session's state written beside it at once. */
    static constexpr const char* queueResetTexts = "player_queue_reset";
    /** Rewrites the state file from the current state now, on the calling thread; concurrent
        saves run one after another. */
    void saveState();
    /** Returns once the state file holds every change made so far: a save that is still to come
        is made now, on the calling thread. */
    void flushSave();

    // ---- loaded-playlist session -----------------------------------------------------------
    void setLoadedPlaylistSession(const juce::String& id, const juce::String& name, const juce::File& file,
                                  const std::vector<Track>& tracks, int selectionIndex);
    void clearLoadedPlaylistSession();
    void setLoadedPlaylistTracks(const std::vector<Track>& tracks);
    void addLoadedPlaylistTrack(const juce::File& file, int insertionHint);
    void setLoadedPlaylistSelectionIndex(int index);
    std::vector<Track> getLoadedPlaylistTracks() const;
    juce::String getLoadedPlaylistId() const;
    juce::String getLoadedPlaylistName() const;
    juce::File getLoadedPlaylistFile() const;
    int getLoadedPlaylistSelectionIndex() const { return loadedSelection.load(); }
    /** Writes the session's tracks to its playlist's file and rescans the playlists. */
    void autoSaveLoadedPlaylist();
    /** Makes the session's tracks the queue and plays from the row (shuffled when permitted and
        the shuffle mode is on). */
    void playLoadedPlaylistTrack(int rowIndex, bool allowShuffle);

private:
    using ListenerCall = std::function<void(Listener&)>;

    /** Posts one round of callbacks (or runs it at once on the message thread). */
    void announce(ListenerCall call);
    /** Records the requested state; announces it when it changed. */
    void requestTransportState(TransportState requested, CommandSource source);
    /** Sets the running timer to the playing or the resting period. */
    void paceTimer(bool moving);
    /** Copies the processor's position and length into the state record, unannounced. */
    void takeOverPosition(const AudioPlayerProcessor& processor);
    void dispatch(const ListenerCall& call);
    /** Runs fn with the bound processor on the message thread; nothing when none is bound then. */
    void handOver(std::function<void(AudioPlayerProcessor&)> fn);

    bool acceptTrack(Track& track);
    void updateCachedCurrentTrack();
    void ensureMediaSession();
    void destroyMediaSession();
    void resetNow(CommandSource source);
    /** Restores the state from the file; true when what the file holds must be written over at
        once: it was set aside, or it is held and nothing of a session stands beside it yet. */
    bool loadState();
    juce::String buildStateText() const;
    /** Writes the text as the state file; true when it was written. saveLock held. */
    bool saveStateText(const juce::String& text);
    /** Asks the save thread for a save of the state as it will be then. */
    void requestSave();
    /** The save thread's step: the current state, written when the file does not hold it yet. */
    void saveIfChanged();
    PlaylistManager& playlists() const;

    Liveness alive;
    MacSecurityScopedBookmarks& bookmarks;
    PlaylistManager* const playlistsOverride;
    std::function<int(int)> randomBelow;

    std::atomic<AudioPlayerProcessor*> activeProcessor{nullptr};
    mutable std::mutex processorLock;
    const void* owner = nullptr;

    mutable std::mutex queueLock;
    std::vector<Track> queue;
    PlayerStateStore state;
    std::atomic<bool> playingRequested{false};
    bool processorWasPlaying = false; // the timer's, on the message thread

    mutable std::mutex historyLock;
    std::vector<Track> history;

    mutable std::mutex loadedPlaylistLock;
    std::vector<Track> loadedTracks;
    juce::String loadedId, loadedName;
    juce::File loadedFile;
    std::atomic<int> loadedSelection{-1};

    std::mutex listenerLock; // the list only
    std::vector<Listener*> listeners;
    std::vector<size_t*> runningRounds; // positions of the rounds of callbacks under way
    std::recursive_mutex roundLock;     // held while a round runs

    const MediaSessionEnvironment mediaSessionEnvironment;
    mutable std::mutex mediaSessionLock;
    std::unique_ptr<MediaSessionManager> mediaSession;

    std::mutex saveLock;
    juce::String lastSavedText;

    std::unique_ptr<CoalescedSave> saver; // made last, gone first
};
