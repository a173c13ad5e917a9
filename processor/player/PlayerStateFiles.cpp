/*
 * Seeds the player's state folder, one path at a time. createMissing settles the folder and passes
 * it to createMissingIn, which gives writeIfAbsent a path and a function that builds the text,
 * then leaves the queue to the controller. Write results are dropped, so one failure does not stop
 * the rest.
 */
#include "processor/player/PlayerStateFiles.h"

#include "common/PathConstants.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlayerJsonFile.h"

namespace PlayerStateFiles
{
namespace
{
void writeIfAbsent(const juce::File& file, const std::function<juce::String()>& makeText)
{
    // Only an absent path counts as missing: a folder or an unreadable file standing there is the
    // user's, and is neither removed nor replaced.
    if (file.exists())
        return;
    (void) PlayerJsonFile::writeText(file, makeText());
}
} // namespace

juce::String timeStamp(juce::Time time)
{
    const int offsetSeconds = time.getUTCOffsetSeconds();
    juce::String offset = "Z";
    if (offsetSeconds != 0)
    {
        // The sign comes from offsetSeconds because abs drops it: -12600 gives 210 minutes, hence
        // "-03:30".
        const int minutes = std::abs(offsetSeconds) / 60;
        offset = juce::String(offsetSeconds < 0 ? "-" : "+") + juce::String(minutes / 60).paddedLeft('0', 2) + ":"
                 + juce::String(minutes % 60).paddedLeft('0', 2);
    }
    // getMonth counts from 0, so January needs the + 1 to print as 01.
    return juce::String::formatted("%04d-%02d-%02dT%02d:%02d:%02d.%03d", time.getYear(), time.getMonth() + 1,
                                   time.getDayOfMonth(), time.getHours(), time.getMinutes(), time.getSeconds(),
                                   time.getMilliseconds())
           + offset;
}

juce::String emptyPlaylistText(const juce::String& id, const juce::String& stamp)
{
    // Both strings go in unescaped, so neither may hold a quote or backslash.
    return R"({"id":")" + id + R"(","name":"PLAYLIST","created":")" + stamp + R"(","modified":")" + stamp
           + R"(","tracks":[]})";
}

void createMissingIn(const juce::File& state, PlayerController& controller)
{
    writeIfAbsent(state.getChildFile("player_library.json"), [] { return juce::String(R"({"folders":[]})"); });
    // The identifier and time are made only when the file is absent.
    writeIfAbsent(state.getChildFile("player_playlist.json"),
                  [] { return emptyPlaylistText(juce::Uuid().toString(), timeStamp(juce::Time::getCurrentTime())); });
    writeIfAbsent(state.getChildFile("player_history.json"),
                  [] { return juce::String(R"({"history":[],"queue":[]})"); });
    // This path comes from the controller, not from the state argument.
    if (!controller.getStateFile().exists())
        controller.saveState();
}

void createMissing(PlayerController& controller)
{
    PathConstants::ensureStateDirectoryExists();
    createMissingIn(PathConstants::getProductDirectory().getChildFile("state"), controller);
}
} // namespace PlayerStateFiles
