#include "processor/player/NowPlayingSource.h"

#include "processor/player/MediaBridgeClient.h"
#include "processor/player/MediaBridgeNowPlayingSource.h"
#include "processor/player/linux/MprisNowPlayingSource.h"

#include "common/linux/SessionBus.h"

std::unique_ptr<NowPlayingSource> NowPlayingSource::createDefault()
{
    // Another application's now-playing information comes from the media-bridge helper where one
    // is installed; none ships for this platform.
    if (MediaBridgeClient::findHelperFolder() != juce::File())
        return std::make_unique<MediaBridgeNowPlayingSource>();
    // The other players of the Linux desktop announce themselves through MPRIS on the session bus.
    if (auto bus = SessionBus::shared())
        return std::make_unique<MprisNowPlayingSource>(std::move(bus));
    return std::make_unique<UnavailableNowPlayingSource>();
}
