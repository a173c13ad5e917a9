#pragma once
// What the migrations may ask of the running program, filled by the audio processor.

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace Migration
{
struct Context
{
    juce::String productName;
    std::function<bool()> isSignedIn;
    std::function<void()> requestSignIn;
    std::function<void()> runFullSyncDetached;
    /** Runs a full cloud sync; the completion is called on the message thread with its success. */
    std::function<void(std::function<void(bool)>)> runFullSync;
    std::function<void()> announceDataChange;
    std::function<juce::var(const juce::String&)> getStateProperty;
    std::function<void(const juce::String&, const juce::var&)> setStateProperty;
    std::function<int(const juce::String&)> getChoiceIndex;
    std::function<void(const juce::String&, int)> setChoiceIndex;
    std::function<bool()> hasSyncedThisRun;
    /** Reports a finished migration: its identifier, items migrated, copies kept. */
    std::function<void(const std::string&, int, int)> reportInboxMigration;
    std::function<juce::String()> currentPresetUuid;
    std::function<bool(const juce::File&)> loadFullPreset;
};
} // namespace Migration
