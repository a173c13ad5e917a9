#pragma once
// The player benchmarks' bookmark platform: one without bookmarks (as on Linux), so that queueing
// stores none and a large queue costs what the views cost, not the bookmarks file.

#include "processor/player/SecurityScopedBookmarkPlatform.h"

struct NoBookmarks : SecurityScopedBookmarkPlatform
{
    juce::MemoryBlock createBookmark(const juce::String&) override { return {}; }
    Resolution resolveBookmark(const juce::MemoryBlock&) override { return {}; }
    bool startAccessing(const juce::String&) override { return false; }
    void stopAccessing(const juce::String&) override {}
};
