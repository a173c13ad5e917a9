#pragma once
// The now-playing source that the media-bridge helper fills: its reports reach the shared
// now-playing record unchanged. Transport commands go through the system's MediaRemote service,
// which this platform does not have, so they are dropped.

#include "processor/player/MediaBridgeClient.h"
#include "processor/player/NowPlayingSource.h"

class MediaBridgeNowPlayingSource : public NowPlayingSource
{
public:
    /** Starts the helper; the handlers run on the client's reader thread. */
    bool start(ReportHandler onReport, ClearHandler onCleared) override;
    juce::String getStatus() const override { return client.getStatus(); }
    bool sendCommand(int command, const juce::String& bundleId) override;

private:
    MediaBridgeClient client; // stops the helper when the source goes
};
