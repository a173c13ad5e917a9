/*
 * Builds the publishing calls shared by all platforms on the primitives a platform supplies.
 * Publishing is read, change, write: the current record is fetched, the fields of the call are
 * replaced, and the whole record goes back. The registered flag tells whether handlers are in
 * place and gates the enablement.
 */
#include "processor/player/SystemMediaCentre.h"

#include "common/linux/SessionBus.h"
#include "processor/player/linux/MprisMediaCentre.h"

#include <algorithm>

namespace
{
juce::String shownText(const juce::String& text)
{
    return text.isNotEmpty() ? text : juce::String(SystemMediaCentre::fallbackText);
}

double nonNegative(double seconds)
{
    return std::max(seconds, 0.0);
}
} // namespace

void SystemMediaCentre::publishTrack(const juce::String& title, const juce::String& artist, bool playing,
                                     const juce::MemoryBlock& artwork, double durationSeconds)
{
    // Availability is asked anew on each call, so a centre that goes away later turns publishing
    // into a no-op.
    if (!isAvailable())
        return;
    // Starting from what the centre holds keeps what others put there.
    auto record = readNowPlaying().value_or(NowPlaying{});
    record.title = shownText(title);
    record.artist = shownText(artist);
    record.duration = nonNegative(durationSeconds);
    record.elapsed = 0.0;
    record.rate = playing ? 1.0 : 0.0;
    record.defaultRate = 1.0;
    // Empty: no picture stays published. (An empty block is not copied: JUCE's assignment would
    // hand memcpy a null pointer.)
    if (artwork.getSize() > 0)
        record.artwork = artwork;
    else
        record.artwork.reset();
    // The record goes before the state, so the new state is applied to the new track and not to
    // the one before it.
    writeNowPlaying(record);
    writePlaybackState(playing ? PlaybackState::playing : PlaybackState::paused);
}

void SystemMediaCentre::publishState(bool playing, double elapsedSeconds)
{
    if (!isAvailable())
        return;
    auto record = readNowPlaying().value_or(NowPlaying{});
    record.elapsed = nonNegative(elapsedSeconds);
    record.rate = playing ? 1.0 : 0.0;
    writeNowPlaying(record);
    writePlaybackState(playing ? PlaybackState::playing : PlaybackState::paused);
}

void SystemMediaCentre::publishPosition(double elapsedSeconds, double durationSeconds)
{
    if (!isAvailable())
        return;
    // Unlike the state publication, this never creates a record: a position without a track would
    // show an empty entry.
    auto record = readNowPlaying();
    if (!record)
        return;
    record->elapsed = nonNegative(elapsedSeconds);
    record->duration = nonNegative(durationSeconds);
    writeNowPlaying(record);
}

void SystemMediaCentre::clear()
{
    if (!isAvailable())
        return;
    writePlaybackState(PlaybackState::stopped);
    writeNowPlaying(std::nullopt);
}

bool SystemMediaCentre::registerCommands(CommandHandler handler)
{
    if (!isAvailable())
        return false;
    // Handlers in place are removed first, so a second registration replaces the first. The flag
    // takes the platform's answer, so a failed attempt leaves the enablement switched off.
    if (commandsRegistered)
        removeCommandHandlers();
    commandsRegistered = addCommandHandlers(std::move(handler));
    return commandsRegistered;
}

void SystemMediaCentre::enableCommands(const CommandEnablement& enablement)
{
    if (isAvailable() && commandsRegistered)
        writeCommandEnablement(enablement);
}

void SystemMediaCentre::unregisterCommands()
{
    if (!isAvailable())
        return;
    removeCommandHandlers();
    commandsRegistered = false;
}

std::shared_ptr<SystemMediaCentre> SystemMediaCentre::getDefault()
{
    // MPRIS on the desktop's session bus where one answers; without it nothing is published.
    static const std::shared_ptr<SystemMediaCentre> centre = []() -> std::shared_ptr<SystemMediaCentre> {
        // Chosen once, on the first call; later calls return the same centre even if the bus has
        // changed since.
        if (auto bus = SessionBus::shared())
            return std::make_shared<MprisMediaCentre>(std::move(bus));
        return std::make_shared<UnavailableSystemMediaCentre>();
    }();
    return centre;
}
