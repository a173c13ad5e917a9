#include "player/NowPlayingSource.h"

std::unique_ptr<NowPlayingSource> NowPlayingSource::createDefault()
{
    // Another application's now-playing information needs the macOS media-bridge helper and the
    // MediaRemote framework; neither exists on this platform.
    return std::make_unique<UnavailableNowPlayingSource>();
}
