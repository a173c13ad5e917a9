#pragma once
// The now-playing centre of the Linux desktop: an MPRIS player on the session bus, which the
// desktop's media keys, its now-playing display and every panel applet talk to.
//
// While the command handlers are in place the objects org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player are exported at /org/mpris/MediaPlayer2 and the bus name
// "org.mpris.MediaPlayer2.tessaly" is owned ("...tessaly.instance<pid>" when another process has
// it). The published record becomes the player's Metadata (a fresh track id per track, title,
// artist, length in microseconds, the artwork as a file URL), PlaybackStatus and Rate; Position is
// worked out from the published elapsed time and rate whenever a client asks. Each command's
// enablement shows as its Can... property, and a disabled command's method does nothing. Changes
// are announced with PropertiesChanged, jumps of the position with Seeked.
//
// Methods arrive on the bus thread and reach the command handler there (Play 1, Pause 2,
// PlayPause 3, Next 4, Previous 5, Seek and SetPosition 6 with the position in seconds, Stop 7);
// SetPosition for another track than the current one is ignored, as MPRIS asks. Raise brings the
// standalone application's window to the front on the message thread; OpenUri is refused: no
// text from outside opens anything.
//
// The artwork bytes go to a file readable by the user only, in a folder of the user's alone under
// "$XDG_CACHE_HOME/tessaly/artwork" (default "~/.cache/..."): replaced with the track, removed
// when the record goes and when the centre goes; files a process that ended left there are swept.

#include "processor/player/SystemMediaCentre.h"

#include <functional>
#include <memory>
#include <string>

class SessionBus;

class MprisMediaCentre : public SystemMediaCentre
{
public:
    struct Options
    {
        std::string busName = "org.mpris.MediaPlayer2.tessaly";
        std::string desktopEntry = "tessaly";
    };

    explicit MprisMediaCentre(std::shared_ptr<SessionBus> bus);
    MprisMediaCentre(std::shared_ptr<SessionBus> bus, Options options);
    ~MprisMediaCentre() override;

    /** False without a bus and once the bus has gone away. */
    bool isAvailable() const override;

    /** The bus name owned now; empty while none is (before the bus answered, or unregistered). */
    std::string getBusName() const;
    /** The file of the published artwork; none without artwork. */
    juce::File getArtworkFile() const;

    /** What Raise does (the standalone application brings its window to the front), called on the
        message thread; CanRaise is true while one is set. */
    static void setRaiseHandler(std::function<void()> handler);

    /** The folder the artwork files go to, from the environment now. */
    static juce::File artworkFolder();

    struct Core;

protected:
    std::optional<NowPlaying> readNowPlaying() const override;
    void writeNowPlaying(const std::optional<NowPlaying>& record) override;
    void writePlaybackState(PlaybackState state) override;
    bool addCommandHandlers(CommandHandler handler) override;
    void writeCommandEnablement(const CommandEnablement& enablement) override;
    void removeCommandHandlers() override;

private:
    std::shared_ptr<Core> core;
};
