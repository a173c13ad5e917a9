#pragma once

#include <juce_core/juce_core.h>

// The outcome of one preset sync run (NetworkTaskDispatcher::syncPresets): download of the
// service's presets, the deletions recorded on this computer, and the upload of local presets.
struct PresetSyncResult
{
    bool success = false;     // the download succeeded; failures of later phases leave it true
    juce::String message;     // "Downloaded: <n>, Uploaded: <m>" on success, the failure text otherwise
    int downloaded = 0;       // preset files written from the download
    int uploaded = 0;         // presets the service accepted from the upload
    int deleted = 0;          // deletions the service confirmed for the local records
    juce::StringArray errors; // one line per skipped entry or failed later phase, in order
};
