#pragma once
// The notice of a walk of the listener's folders that its allowance cut short (FolderWalk::Cut):
// which folder, what allowance it met, where the walk stopped (or the first folder it did not
// enter), and what to do, so that what lies beyond is never left out without a word.

#include "common/FolderWalk.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace WalkCutNotice
{
/** The notice's title and message in the current language: the walk's folder whole on a line of
    its own in the message (the notice's layout breaks it after a folder's "/"), "{file}" standing
    for where it stopped or the folder it did not enter (StoredFileNotices::tell puts that path on
    a line of its own too); a cut that left out several folders for their owners names each of
    them in its place, on lines of their own, and counts those beyond. */
std::pair<juce::String, juce::String> textsOf(const FolderWalk::Cut& cut);
} // namespace WalkCutNotice
