#include "processor/player/MediaBridgeNowPlayingSource.h"

bool MediaBridgeNowPlayingSource::start(ReportHandler onReport, ClearHandler onCleared)
{
    client.onMetadata = std::move(onReport);
    client.onCleared = std::move(onCleared);
    client.start();
    return client.isRunning();
}

bool MediaBridgeNowPlayingSource::sendCommand(int, const juce::String&)
{
    return false;
}
