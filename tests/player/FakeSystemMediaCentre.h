#pragma once
// A now-playing centre that records what is published to it and fires the commands a test asks
// for, as the system's remote command centre would.

#include "processor/player/SystemMediaCentre.h"

#include <string>
#include <vector>

namespace tessaly::test::player
{
class FakeSystemMediaCentre : public SystemMediaCentre
{
public:
    bool isAvailable() const override { return true; }

    /** Sends a remote command as the system does; nothing without handlers. */
    void fire(int command, double value = 0.0)
    {
        if (handler)
            handler(command, value);
    }

    std::optional<NowPlaying> record;
    PlaybackState playbackState = PlaybackState::unknown;
    std::optional<CommandEnablement> enablement; // none until written
    CommandHandler handler;
    int registrations = 0;
    int recordWrites = 0;

protected:
    std::optional<NowPlaying> readNowPlaying() const override { return record; }
    void writeNowPlaying(const std::optional<NowPlaying>& r) override
    {
        record = r;
        ++recordWrites;
    }
    void writePlaybackState(PlaybackState s) override { playbackState = s; }
    bool addCommandHandlers(CommandHandler h) override
    {
        handler = std::move(h);
        ++registrations;
        return true;
    }
    void writeCommandEnablement(const CommandEnablement& e) override { enablement = e; }
    void removeCommandHandlers() override { handler = nullptr; }
};
} // namespace tessaly::test::player
