#pragma once
// The system's now-playing centre and its remote commands, as the media session uses them: one
// now-playing record (title, artist, duration, elapsed time, rates, artwork), a playback state,
// and command handlers that can be shown enabled or disabled.
//
// A platform provides the protected primitives; the public publishing calls are built on them
// once for every platform: an empty title or artist is published as "ONYR ONE", negative times
// as 0, and a track publication keeps whatever else the centre's record holds. Every public
// call does nothing where the platform has no centre, and the enablement does nothing until the
// handlers are in place.
//
// On macOS this is MPNowPlayingInfoCenter and MPRemoteCommandCenter; on Linux it is an MPRIS
// player on the desktop's session bus (processor/player/linux/MprisMediaCentre.h). Where no session bus
// answers, the default centre reports "not available" and publishes nothing.
//
// Threads: the media session calls it from the message thread; a platform may call the command
// handler on any thread.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

class SystemMediaCentre
{
public:
    /** What the centre shows of the published track. */
    struct NowPlaying
    {
        juce::String title, artist;
        double duration = 0.0; // seconds
        double elapsed = 0.0;  // seconds
        double rate = 0.0;     // 1 while playing
        double defaultRate = 1.0;
        juce::MemoryBlock artwork; // the picture file's bytes; empty: no artwork
    };

    enum class PlaybackState : int
    {
        unknown = 0,
        playing = 1,
        paused = 2,
        stopped = 3
    };

    /** The remote commands and the ids their handler receives. The skip-forward and
        skip-backward commands arrive as next and previous track. */
    enum Command : int
    {
        play = 1,
        pause = 2,
        togglePlayPause = 3,
        nextTrack = 4,
        previousTrack = 5,
        changePlaybackPosition = 6, // the value is the position in seconds
        stop = 7
    };

    struct CommandEnablement
    {
        bool play = false, pause = false, togglePlayPause = false, nextTrack = false, previousTrack = false,
             changePlaybackPosition = false, stop = false;
        bool operator==(const CommandEnablement&) const = default;
    };

    using CommandHandler = std::function<void(int command, double value)>;

    /** Published in place of an empty title or artist. */
    static constexpr const char* fallbackText = "ONYR ONE";

    virtual ~SystemMediaCentre() = default;

    /** False where the platform has no now-playing centre. */
    virtual bool isAvailable() const = 0;

    // ---- publishing ----------------------------------------------------------------------------
    /** A new track: title, artist, duration, elapsed 0, the rate of the playing flag and the
        artwork (removed when empty), then the playback state playing or paused. */
    void publishTrack(const juce::String& title, const juce::String& artist, bool playing,
                      const juce::MemoryBlock& artwork, double durationSeconds);
    /** Elapsed time and rate of the record, then the playback state. */
    void publishState(bool playing, double elapsedSeconds);
    /** Elapsed time and duration of a record the centre holds already; the state is untouched. */
    void publishPosition(double elapsedSeconds, double durationSeconds);
    /** Playback state stopped and no record. */
    void clear();

    // ---- remote commands -----------------------------------------------------------------------
    /** Installs the handler for every command; false where none can be installed. */
    bool registerCommands(CommandHandler handler);
    /** Shows each command enabled or disabled; nothing unless the handlers are installed. */
    void enableCommands(const CommandEnablement& enablement);
    /** Removes every handler. */
    void unregisterCommands();
    bool areCommandsRegistered() const { return commandsRegistered; }

    /** The process's centre on this platform. */
    static std::shared_ptr<SystemMediaCentre> getDefault();

protected:
    /** The record the centre holds now; none when it holds none or cannot be reached. */
    virtual std::optional<NowPlaying> readNowPlaying() const = 0;
    /** Replaces the record; none removes it. */
    virtual void writeNowPlaying(const std::optional<NowPlaying>& record) = 0;
    virtual void writePlaybackState(PlaybackState state) = 0;
    /** Installs the handler; false when the command centre cannot be reached. */
    virtual bool addCommandHandlers(CommandHandler handler) = 0;
    virtual void writeCommandEnablement(const CommandEnablement& enablement) = 0;
    virtual void removeCommandHandlers() = 0;

private:
    bool commandsRegistered = false;
};

/** The centre where the platform has none: every call is without effect. */
class UnavailableSystemMediaCentre : public SystemMediaCentre
{
public:
    bool isAvailable() const override { return false; }

protected:
    std::optional<NowPlaying> readNowPlaying() const override { return std::nullopt; }
    void writeNowPlaying(const std::optional<NowPlaying>&) override {}
    void writePlaybackState(PlaybackState) override {}
    bool addCommandHandlers(CommandHandler) override { return false; }
    void writeCommandEnablement(const CommandEnablement&) override {}
    void removeCommandHandlers() override {}
};

/** What a media session runs on: the centre, the clock of its position throttle and the one-shot
    timer of its counted play presses. Tests replace them; empty members take the defaults. */
struct MediaSessionEnvironment
{
    std::shared_ptr<SystemMediaCentre> centre;                      // SystemMediaCentre::getDefault() when null
    std::function<double()> millisecondClock;                       // juce::Time::getMillisecondCounterHiRes when empty
    std::function<void(int, std::function<void()>)> callAfterDelay; // juce::Timer::callAfterDelay when empty
};
