#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

// The fixed correspondence between the identifiers of the two limiter stages (stage 1 ends in
// "Limiter1Slot1" or "L1S1", stage 2 in "Limiter2Slot1" or "L2S1"), as the synced stage presets
// use it. A pair exists only where the table lists it; five stage-2 identifiers (the stage-2
// thresholds and the simple limiter's enable switch) have no stage-1 counterpart. Built on first
// use and read-only afterwards, so any thread may read it.
class PresetSyncMapper
{
public:
    static const PresetSyncMapper& getInstance();

    // The stage-2 partner of a stage-1 identifier; empty when it has none.
    juce::String stage2For(const juce::String& stage1Id) const;

    // The stage-1 partner of a stage-2 identifier; empty when it has none.
    juce::String stage1For(const juce::String& stage2Id) const;

    // Whether the stage-2 identifier is listed (with or without a stage-1 partner).
    bool isKnownStage2(const juce::String& stage2Id) const;

    int numPairs() const { return static_cast<int>(stage1ToStage2.size()); }

private:
    PresetSyncMapper();

    std::unordered_map<juce::String, juce::String> stage1ToStage2;
    std::unordered_map<juce::String, juce::String> stage2ToStage1;
};
