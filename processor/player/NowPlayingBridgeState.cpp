#include "processor/player/NowPlayingBridgeState.h"

#include "common/SafeImageDecoder.h"

#include <vector>

NowPlayingBridgeState::NowPlayingBridgeState(std::unique_ptr<NowPlayingSource> s)
    : source(s != nullptr ? std::move(s) : NowPlayingSource::createDefault())
{
}

NowPlayingBridgeState& NowPlayingBridgeState::instance()
{
    static NowPlayingBridgeState state(NowPlayingSource::createDefault());
    return state;
}

void NowPlayingBridgeState::startIfNeeded()
{
    {
        const juce::ScopedLock lock(stateLock);
        if (started)
            return;
        started = true;
    }
    source->start([this](const NowPlayingSource::Report& report) { handleReport(report); },
                  [this] { handleCleared(); });
}

juce::MemoryBlock NowPlayingBridgeState::decodeArtworkBase64(const juce::String& text)
{
    constexpr int padding = 64;
    constexpr int skipped = -1;
    auto valueOf = [](juce::juce_wchar c) -> int {
        if (c >= 'A' && c <= 'Z')
            return (int) (c - 'A');
        if (c >= 'a' && c <= 'z')
            return (int) (c - 'a') + 26;
        if (c >= '0' && c <= '9')
            return (int) (c - '0') + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        if (c == '=')
            return padding;
        return skipped;
    };

    std::vector<int> values;
    values.reserve((size_t) text.length());
    bool padded = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const int v = valueOf(*p);
        if (v == skipped || (padded && v != padding))
            continue;
        padded = padded || v == padding;
        values.push_back(v);
    }

    juce::MemoryOutputStream out;
    for (size_t i = 0; i + 4 <= values.size(); i += 4)
    {
        const int a = values[i], b = values[i + 1], c = values[i + 2], d = values[i + 3];
        if (a == padding || b == padding)
            break;
        out.writeByte((char) ((a << 2) | (b >> 4)));
        if (c == padding)
            break;
        out.writeByte((char) (((b & 0x0f) << 4) | (c >> 2)));
        if (d == padding)
            break;
        out.writeByte((char) (((c & 0x03) << 6) | d));
    }
    return out.getMemoryBlock();
}

void NowPlayingBridgeState::handleReport(const NowPlayingSource::Report& report)
{
    Held next;
    next.title = report.title;
    next.artist = report.artist;
    next.album = report.album;
    next.bundleId = report.bundleId;
    next.duration = report.duration;
    next.elapsed = report.elapsed;
    next.playing = report.playing;
    next.timestamp = report.timestamp;
    next.hasData = true;
    if (report.artwork.isNotEmpty())
    {
        const auto bytes = decodeArtworkBase64(report.artwork);
        if (bytes.getSize() > 0)
            next.artwork = SafeImageDecoder::decode(bytes.getData(), bytes.getSize());
    }

    const juce::ScopedLock lock(stateLock);
    if (!next.artwork.isValid() && next.title == held.title && next.artist == held.artist
        && !(next.title.isEmpty() && next.artist.isEmpty()))
        next.artwork = held.artwork;
    held = std::move(next);
}

void NowPlayingBridgeState::handleCleared()
{
    const juce::ScopedLock lock(stateLock);
    held = Held{};
}

NowPlayingBridgeState::Held NowPlayingBridgeState::getHeld() const
{
    const juce::ScopedLock lock(stateLock);
    return held;
}

bool NowPlayingBridgeState::hasStarted() const
{
    const juce::ScopedLock lock(stateLock);
    return started;
}

juce::String NowPlayingBridgeState::getSourceStatus() const
{
    return source->getStatus();
}

bool NowPlayingBridgeState::sendCommand(int command, const juce::String& bundleId)
{
    return source->sendCommand(command, bundleId);
}
