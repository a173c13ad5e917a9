#pragma once
// What other players on the Linux desktop play, read through MPRIS on the session bus: every
// "org.mpris.MediaPlayer2.*" name but this process's own, followed through NameOwnerChanged,
// PropertiesChanged and Seeked. The reported player is the one playing (the one that changed last
// among several), else the one that changed last; its title, artist, album, length, position (with
// the time it was read), playing state and application id (the element of its bus name after
// "org.mpris.MediaPlayer2.", without an ".instance..." suffix) make the report, and its artwork
// when the player gives it as a file or as data. When the last player leaves (or the bus goes
// away) the record is cleared. Transport commands call the chosen player's PlayPause, Next or
// Previous.
//
// The handlers run on the bus thread.

#include "processor/player/NowPlayingSource.h"

#include <memory>

class SessionBus;

class MprisNowPlayingSource : public NowPlayingSource
{
public:
    explicit MprisNowPlayingSource(std::shared_ptr<SessionBus> bus);
    ~MprisNowPlayingSource() override;

    /** False (status "not available") without a bus. */
    bool start(ReportHandler onReport, ClearHandler onCleared) override;
    juce::String getStatus() const override;
    /** Sends to the player with that application id, else to the reported one; false when there
        is none or the command is not play/pause, next or previous. */
    bool sendCommand(int command, const juce::String& bundleId) override;

    /** The application id of an MPRIS bus name ("org.mpris.MediaPlayer2.vlc.instance42": "vlc"). */
    static juce::String applicationIdOf(const juce::String& busName);

    struct Core;

private:
    std::shared_ptr<Core> core;
};
