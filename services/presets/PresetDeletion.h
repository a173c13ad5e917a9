#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Deleting a user preset file and, for a two-pass limiter preset, its partner of the other pass,
// with the deletion records (PresetDeletionManifest) that keep the preset sync from bringing
// them back. Message thread.
namespace PresetDeletion
{
// True for the eight stage-suffixed limiter groups (ONYR_PASS1, SIMPLE, STANDARD, ENHANCED with
// "_L1" or "_L2"), compared after upper-casing.
bool isTwoPassLimiterGroup(const juce::String& groupId);

// The display name a preset is matched by: the root "name" attribute, else the file name
// without extension.
juce::String matchingName(const juce::File& presetFile);

// The partner of a preset whose folder belongs to folderGroup: the first "*.xml" file in
// <limiterRoot>/USER/<other pass group> whose matching name equals the preset's exactly. The
// empty File when the group has no other pass, the folder is missing or nothing matches.
juce::File findPartnerFile(const juce::File& presetFile, const juce::String& folderGroup,
                           const juce::File& limiterRoot);

struct Outcome
{
    bool deleted = false;        // the preset file is gone
    bool partnerDeleted = false; // the partner file is gone (false without a partner)
};

// Records the uuids of the file and of the partner (when given) as deleted, then deletes the
// files. When the preset file cannot be deleted, the records this call added are withdrawn and
// the partner stays; when only the partner cannot be deleted, its record is withdrawn. So a
// recorded uuid always belongs to a file that is gone, and the service copy of a preset still
// here is never deleted by the next sync.
// removeFile deletes one file and answers whether it is gone; the default deletes it on disk.
using FileRemover = std::function<bool(const juce::File&)>;
Outcome deleteWithPartner(const juce::File& presetFile, const juce::File& partnerFile,
                          const FileRemover& removeFile = {});
} // namespace PresetDeletion
