/*
 * Turns one constant table of identifier pairs into two hash maps, one for each direction, so a
 * partner can be found from either stage. The constructor fills both maps when getInstance() is
 * first called, then adds the stage-2 identifiers without a partner to the reverse map with an
 * empty value. Lookups share one helper that answers a miss with an empty string, which the synced
 * save takes as its cue to use the target's own parameter.
 */
#include "services/presets/PresetSyncMapper.h"

#include "params/ParamIds.h"

namespace
{
struct Pair
{
    const char* stage1;
    const char* stage2;
};

// Both maps are filled with emplace, which keeps the first entry for a key. An identifier repeated
// in a later row would therefore be ignored in that direction, so list each one once.
constexpr Pair kPairs[] = {
    {ParamIds::typeLimiter1Slot1, ParamIds::typeLimiter2Slot1},
    {ParamIds::attackLimiter1Slot1, ParamIds::attackLimiter2Slot1},
    {ParamIds::releaseLimiter1Slot1, ParamIds::releaseLimiter2Slot1},
    {ParamIds::lookaheadLimiter1Slot1, ParamIds::lookaheadLimiter2Slot1},
    {ParamIds::maxFilterCutoffLimiter1Slot1, ParamIds::maxFilterCutoffLimiter2Slot1},
    {ParamIds::maxFilterSlopeLimiter1Slot1, ParamIds::maxFilterSlopeLimiter2Slot1},
    {ParamIds::maxFilterEnableLimiter1Slot1, ParamIds::maxFilterEnableLimiter2Slot1},
    {ParamIds::attackSimpleLimiter1Slot1, ParamIds::attackSimpleLimiter2Slot1},
    {ParamIds::releaseSimpleLimiter1Slot1, ParamIds::releaseSimpleLimiter2Slot1},
    {ParamIds::lookaheadSimpleLimiter1Slot1, ParamIds::lookaheadSimpleLimiter2Slot1},
    {ParamIds::kneeWidthSimpleLimiter1Slot1, ParamIds::kneeWidthSimpleLimiter2Slot1},
    {"makeupGainSimpleLimiter1Slot1", "makeupGainSimpleLimiter2Slot1"},
    {ParamIds::standardLookaheadL1S1, ParamIds::standardLookaheadL2S1},
    {ParamIds::standardAttackL1S1, ParamIds::standardAttackL2S1},
    {ParamIds::standardReleaseL1S1, ParamIds::standardReleaseL2S1},
    {ParamIds::standardSmoothAmountL1S1, ParamIds::standardSmoothAmountL2S1},
    {ParamIds::standardAutoEnvTransL1S1, ParamIds::standardAutoEnvTransL2S1},
    {ParamIds::standardAutoEnvEnabledL1S1, ParamIds::standardAutoEnvEnabledL2S1},
    {ParamIds::standardAutoReleaseEnabledL1S1, ParamIds::standardAutoReleaseEnabledL2S1},
    {ParamIds::standardAutoEnvModeL1S1, ParamIds::standardAutoEnvModeL2S1},
    {ParamIds::enhancedLookaheadL1S1, ParamIds::enhancedLookaheadL2S1},
    {ParamIds::enhancedAttackL1S1, ParamIds::enhancedAttackL2S1},
    {ParamIds::enhancedReleaseL1S1, ParamIds::enhancedReleaseL2S1},
    {"enhancedBiquadCutoffL1S1", "enhancedBiquadCutoffL2S1"},
    {ParamIds::enhancedRunningAvgSizeL1S1, ParamIds::enhancedRunningAvgSizeL2S1},
    {ParamIds::enhancedRunningAvgWeightL1S1, ParamIds::enhancedRunningAvgWeightL2S1},
    {ParamIds::enhancedMaxFilterLengthL1S1, ParamIds::enhancedMaxFilterLengthL2S1},
    {ParamIds::enhancedMaxFilterHoldL1S1, ParamIds::enhancedMaxFilterHoldL2S1},
};

// Stage-2 identifiers whose stage-1 side has no counterpart.
constexpr const char* kStage2Only[] = {ParamIds::enabledSimpleLimiter2Slot1, ParamIds::thresholdLimiter2Slot1,
                                       ParamIds::thresholdSimpleLimiter2Slot1, ParamIds::standardThresholdL2S1,
                                       ParamIds::enhancedThresholdL2S1};

// Gives the same empty answer for an identifier that is not listed and for one listed without a
// partner; isKnownStage2() tells the two apart.
juce::String lookUp(const std::unordered_map<juce::String, juce::String>& map, const juce::String& id)
{
    const auto it = map.find(id);
    return it != map.end() ? it->second : juce::String();
}
} // namespace

PresetSyncMapper::PresetSyncMapper()
{
    for (const auto& pair : kPairs)
    {
        stage1ToStage2.emplace(pair.stage1, pair.stage2);
        stage2ToStage1.emplace(pair.stage2, pair.stage1);
    }
    // These go into the reverse map alone, so they do not add to numPairs(), which counts the
    // forward map.
    for (const auto* id : kStage2Only)
        stage2ToStage1.emplace(id, juce::String());
}

const PresetSyncMapper& PresetSyncMapper::getInstance()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const PresetSyncMapper instance;
    return instance;
}

juce::String PresetSyncMapper::stage2For(const juce::String& stage1Id) const
{
    return lookUp(stage1ToStage2, stage1Id);
}

juce::String PresetSyncMapper::stage1For(const juce::String& stage2Id) const
{
    return lookUp(stage2ToStage1, stage2Id);
}

bool PresetSyncMapper::isKnownStage2(const juce::String& stage2Id) const
{
    // Tests for the key, not its value: for standardThresholdL2S1 stage1For() is empty, yet this
    // returns true.
    return stage2ToStage1.find(stage2Id) != stage2ToStage1.end();
}
