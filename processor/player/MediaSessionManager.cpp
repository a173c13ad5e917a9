#include "processor/player/MediaSessionManager.h"

#include "processor/player/LocalAudioArtwork.h"

using TransportState = PlayerController::TransportState;
using CommandSource = PlayerController::CommandSource;

struct MediaSessionManager::Impl
{
    Impl(PlayerController& c, const MediaSessionEnvironment& environment)
        : controller(c), centre(environment.centre != nullptr ? environment.centre : SystemMediaCentre::getDefault()),
          clock(environment.millisecondClock ? environment.millisecondClock : std::function<double()>([] {
              return juce::Time::getMillisecondCounterHiRes();
          })),
          callAfterDelay(environment.callAfterDelay
                             ? environment.callAfterDelay
                             : std::function<void(int, std::function<void()>)>([](int ms, std::function<void()> fn) {
                                   juce::Timer::callAfterDelay(ms, std::move(fn));
                               }))
    {
    }

    void registerRemoteCommands()
    {
        if (commandsRegistered || !centre->isAvailable())
            return;
        // The system may call the handler after the session went: the command goes to the message
        // thread, where the flag that removing the handlers clears stops it.
        handlers = std::make_unique<Liveness>();
        centre->registerCommands([this, flag = handlers->watch()](int command, double value) {
            PlayerController::callOnMessageThread([this, flag, command, value] {
                if (flag.isAlive())
                    handleRemoteCommand(command, value);
            });
        });
        commandsRegistered = true;
        if (!suspended)
            applyCommandEnablement(controller.getTransportState());
    }

    void unregisterRemoteCommands()
    {
        handlers.reset();
        centre->unregisterCommands();
        commandsRegistered = false;
    }

    /** Clears what is published and drops the handlers: the player is off. */
    void suspend()
    {
        suspended = true;
        unregisterRemoteCommands();
        centre->clear();
        sessionActive = false;
    }

    void applyCommandEnablement(TransportState state)
    {
        const bool playing = state == TransportState::playing;
        if (playing)
            sessionActive = true;
        const bool a = sessionActive;
        SystemMediaCentre::CommandEnablement e;
        e.play = a && !playing;
        e.pause = a && playing;
        e.togglePlayPause = e.nextTrack = e.previousTrack = e.changePlaybackPosition = e.stop = a;
        centre->enableCommands(e);
    }

    void publishTrack(const PlayerController::Track& track, bool playing)
    {
        centre->publishTrack(track.title, track.artist, playing, LocalAudioArtwork::loadEncodedArtworkData(track.file),
                             controller.getLength());
    }

    void syncCurrentPlayerState()
    {
        if (suspended || !controller.isPlayerEnabled())
            return;
        const auto track = controller.getCurrentTrack();
        const auto state = controller.getTransportState();
        const bool present =
            controller.getCurrentIndex() >= 0 && (track.title.isNotEmpty() || track.file.existsAsFile());
        if (present)
        {
            sessionActive = true;
            const bool playing = state == TransportState::playing;
            publishTrack(track, playing);
            centre->publishState(playing, controller.getPosition());
        }
        applyCommandEnablement(state);
    }

    // ---- remote commands (message thread) -------------------------------------------------------
    void handleRemoteCommand(int command, double value)
    {
        if (!controller.isPlayerEnabled())
            return;
        if (command == SystemMediaCentre::play)
        {
            countPlayPress();
            return;
        }
        switch (command)
        {
            case SystemMediaCentre::pause:
            case SystemMediaCentre::togglePlayPause: toggle(); break;
            case SystemMediaCentre::nextTrack: controller.playNext(CommandSource::mac_remote); break;
            case SystemMediaCentre::previousTrack: controller.playPrevious(CommandSource::mac_remote); break;
            case SystemMediaCentre::changePlaybackPosition: controller.seekTo(value, CommandSource::mac_remote); break;
            case SystemMediaCentre::stop: controller.stop(CommandSource::mac_remote); break;
            default: break;
        }
    }

    /** Counts the press; only the callback of the last press of a burst acts, on the count. */
    void countPlayPress()
    {
        pendingPlayCommandCount.fetch_add(1);
        const int generation = pendingPlayCommandGeneration.fetch_add(1) + 1;
        callAfterDelay(playPressWindowMs, [this, flag = handlersWatch(), generation] {
            if (pendingPlayCommandGeneration.load() != generation)
                return;
            const int presses = pendingPlayCommandCount.exchange(0);
            if (presses < 1 || !flag.isAlive() || !controller.isPlayerEnabled())
                return;
            if (presses == 1)
                toggle();
            else if (presses == 2)
                controller.playNext(CommandSource::mac_remote);
            else
                controller.playPrevious(CommandSource::mac_remote);
        });
    }

    /** A pause command while nothing plays therefore starts playback. */
    void toggle()
    {
        if (controller.isPlaying())
            controller.pause(CommandSource::mac_remote);
        else
            controller.play(CommandSource::mac_remote);
    }

    PlayerController& controller;
    const std::shared_ptr<SystemMediaCentre> centre;
    const std::function<double()> clock;
    const std::function<void(int, std::function<void()>)> callAfterDelay;
    // Live while the handlers are installed; each installation has its own, which removing the
    // handlers (or this session going) ends.
    std::unique_ptr<Liveness> handlers;
    Liveness::Watch handlersWatch() const { return handlers != nullptr ? handlers->watch() : Liveness::Watch(); }

    bool suspended = false;          // the player is off: nothing is published
    bool commandsRegistered = false; // the handlers are installed
    bool sessionActive = false;      // a track was published in this run: the commands are live

    // Shared by every session of the process, as the presses are.
    static inline std::atomic<int> pendingPlayCommandCount{0};
    static inline std::atomic<int> pendingPlayCommandGeneration{0};
};

MediaSessionManager::MediaSessionManager(PlayerController& controller, const MediaSessionEnvironment& environment)
    : impl(std::make_unique<Impl>(controller, environment))
{
    impl->registerRemoteCommands();
    controller.addListener(this);
    impl->syncCurrentPlayerState();
}

MediaSessionManager::~MediaSessionManager()
{
    impl->controller.removeListener(this);
    impl->unregisterRemoteCommands();
    impl->centre->clear();
}

void MediaSessionManager::onTrackChanged(int, const PlayerController::Track* track)
{
    auto& controller = impl->controller;
    if (track == nullptr || !controller.isPlayerEnabled() || impl->suspended)
        return;
    const bool playing = controller.isPlaying();
    if (playing)
        impl->sessionActive = true;
    else if (!impl->sessionActive)
        return;
    impl->publishTrack(*track, playing);
}

void MediaSessionManager::onTransportStateChanged(PlayerController::TransportState state)
{
    auto& controller = impl->controller;
    if (!controller.isPlayerEnabled())
        return;
    const double position = controller.getPosition();
    switch (state)
    {
        case TransportState::playing:
            if (!impl->suspended)
            {
                impl->sessionActive = true;
                impl->publishTrack(controller.getCurrentTrack(), true);
                impl->centre->publishState(true, position);
            }
            break;
        case TransportState::stopped: impl->centre->clear(); break;
        case TransportState::paused:
            if (!impl->suspended)
                impl->centre->publishState(false, position);
            break;
    }
    if (!impl->suspended)
        impl->applyCommandEnablement(state);
    lastPublishMs = impl->clock();
}

void MediaSessionManager::onPositionChanged(double positionSeconds, double lengthSeconds)
{
    if (!impl->controller.isPlayerEnabled())
        return;
    const double now = impl->clock();
    if (now - lastPublishMs < positionPublishIntervalMs)
        return;
    lastPublishMs = now;
    if (!impl->suspended)
        impl->centre->publishPosition(positionSeconds, lengthSeconds);
}

void MediaSessionManager::onPlayerEnabledChanged(bool enabled)
{
    // The announcement may be older than the flag: what the controller says now counts.
    if (!enabled || !impl->controller.isPlayerEnabled())
    {
        impl->suspend();
        return;
    }
    const bool wasSuspended = impl->suspended;
    impl->suspended = false;
    impl->registerRemoteCommands();
    if (wasSuspended)
        impl->syncCurrentPlayerState();
}
