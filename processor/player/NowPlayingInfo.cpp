#include "processor/player/NowPlayingInfo.h"

#include "common/RestingBeat.h"

#include <algorithm>

namespace
{
double wallClockSeconds()
{
    return static_cast<double>(juce::Time::currentTimeMillis()) / 1000.0;
}
} // namespace

struct NowPlayingInfo::Impl
{
    Impl(NowPlayingInfo& o, NowPlayingBridgeState& s, Clock c) : owner(o), state(s), clock(std::move(c)) {}

    void fetch()
    {
        const auto held = state.getHeld();
        Metadata copy;
        copy.title = held.title;
        copy.artist = held.artist;
        copy.album = held.album;
        copy.bundleId = held.bundleId;
        copy.artwork = held.artwork;
        copy.duration = held.duration;
        copy.playing = held.playing;
        copy.elapsed = held.elapsed;
        if (held.hasData && held.playing && held.timestamp > 0.0)
        {
            double e = held.elapsed + std::max(clock() - held.timestamp, 0.0);
            if (held.duration > 0.0 && held.duration < e)
                e = held.duration;
            copy.elapsed = std::max(e, 0.0);
        }

        owner.metadataHeld.store(held.hasData);
        {
            const juce::ScopedLock lock(owner.metadataLock);
            owner.latest = copy;
        }
        if (owner.onUpdate)
            owner.onUpdate(copy);
    }

    void sendCommand(int command)
    {
        juce::String bundleId;
        {
            const juce::ScopedLock lock(owner.metadataLock);
            bundleId = owner.latest.bundleId;
        }
        state.sendCommand(command, bundleId);
    }

    NowPlayingInfo& owner;
    NowPlayingBridgeState& state;
    Clock clock;
};

NowPlayingInfo::NowPlayingInfo() : NowPlayingInfo(NowPlayingBridgeState::instance(), wallClockSeconds) {}

NowPlayingInfo::NowPlayingInfo(NowPlayingBridgeState& state, Clock clock)
{
    state.startIfNeeded();
    impl = std::make_unique<Impl>(*this, state, clock ? std::move(clock) : Clock(wallClockSeconds));
    startTimerHz(timerHz);
    fetch();
}

NowPlayingInfo::~NowPlayingInfo()
{
    stopTimer();
    masterReference.clear();
    impl.reset();
}

void NowPlayingInfo::timerCallback()
{
    fetch();
    // The elapsed time moves only while something plays; otherwise a new report is looked for
    // once a second.
    if (!(metadataHeld.load() && getLatest().playing))
        startTimer(RestingBeat::msUntilNext(restingIntervalMs));
    else if (getTimerInterval() != 1000 / timerHz)
        startTimer(1000 / timerHz);
}

void NowPlayingInfo::fetch()
{
    if (impl != nullptr)
        impl->fetch();
}

void NowPlayingInfo::sendCommand(int command)
{
    if (impl != nullptr)
        impl->sendCommand(command);
}

NowPlayingInfo::Metadata NowPlayingInfo::getLatest() const
{
    const juce::ScopedLock lock(metadataLock);
    return latest;
}
