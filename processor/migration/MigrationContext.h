#pragma once
// What the migrations may ask of the program that hosts them. The audio processor fills one,
// the registration copies the hooks it needs, and the context is then destroyed. Any hook may
// be empty; an empty hook is not called.

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace Migration
{
struct Context
{
    /** Product name written into the migration files. */
    juce::String product;
    /** True when a signed-in session is stored. */
    std::function<bool()> isSignedIn;
    /** Asks the host to start the sign-in flow. */
    std::function<void()> requestSignIn;
    /** Starts a cloud sync and does not wait for it. */
    std::function<void()> requestSync;
    /** Runs a cloud sync; the callback gets its success on the message thread. */
    std::function<void(std::function<void(bool)>)> runSync;
    /** Preset files on disk changed; only posts a notification, from any thread. */
    std::function<void()> presetsChanged;
    /** The host is a desktop deliverable. */
    bool desktop = true;
    /** Reports a finished migration (id, items migrated, copies kept) to the web service. */
    std::function<void(const std::string& id, int migrated, int copies)> reportCompletion;
    /** The "preset_uuid" of the preset file loaded now; empty when none. */
    std::function<juce::String()> activePresetUuid;
    /** Loads a full preset again from the given file. */
    std::function<void(const juce::File&)> reloadPresetFile;
};
} // namespace Migration
