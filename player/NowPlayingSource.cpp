#include "player/NowPlayingSource.h"

#include "player/MediaBridgeClient.h"
#include "player/MediaBridgeNowPlayingSource.h"

std::unique_ptr<NowPlayingSource> NowPlayingSource::createDefault()
{
    // Another application's now-playing information comes from the media-bridge helper where one
    // is installed; none ships for this platform.
    if (MediaBridgeClient::findHelperFolder() != juce::File())
        return std::make_unique<MediaBridgeNowPlayingSource>();
    return std::make_unique<UnavailableNowPlayingSource>();
}
