#pragma once

#include <juce_core/juce_core.h>

// The outcome of one full sync (NetworkTaskDispatcher::performFullSync): the profile sync, then
// the preset sync, then the mood presets of this installation. success and message are the
// profile sync's; a failed preset sync or mood-preset download shows only in the warnings, the
// counts and moodPresetsDownloaded.
struct FullSyncResult
{
    bool success = false; // the profile sync succeeded
    int profilesDownloaded = 0;
    int profilesUploaded = 0; // always 0: profiles are never uploaded
    int profilesFailed = 0;
    int presetsDownloaded = 0; // 0 when the preset stage did not run
    int presetsUploaded = 0;
    int presetsDeleted = 0;
    juce::String message;               // the profile sync's message
    juce::StringArray warnings;         // collected from the three stages, in order
    bool moodPresetsDownloaded = false; // false also when that stage did not run
};
