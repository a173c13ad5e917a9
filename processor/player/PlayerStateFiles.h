#pragma once
// The player's four state files in the product's "state" folder (library folders, the current
// playlist, the play history and the queue). Before the phone-style library screen is built each
// one that is absent is created with its empty form; whatever stands at a path already (a file,
// valid or not, or a folder) is left alone.

#include <juce_core/juce_core.h>

class PlayerController;

namespace PlayerStateFiles
{
/** Creates every absent file; the queue file is the controller's own save. Nothing is reported. */
void createMissing(PlayerController& controller);
/** The same in a given folder (tests). */
void createMissingIn(const juce::File& stateFolder, PlayerController& controller);
/** The empty playlist's text for an identifier and a time stamp. */
juce::String emptyPlaylistText(const juce::String& id, const juce::String& timeStamp);
/** Local time in ISO 8601 with milliseconds and the UTC offset ("Z" for none). */
juce::String timeStamp(juce::Time time);
} // namespace PlayerStateFiles
