#include "services/presets/PresetSyncMapper.h"

namespace
{
struct Pair
{
    const char* stage1;
    const char* stage2;
};

constexpr Pair kPairs[] = {
    {"typeLimiter1Slot1", "typeLimiter2Slot1"},
    {"attackLimiter1Slot1", "attackLimiter2Slot1"},
    {"releaseLimiter1Slot1", "releaseLimiter2Slot1"},
    {"lookaheadLimiter1Slot1", "lookaheadLimiter2Slot1"},
    {"maxFilterCutoffLimiter1Slot1", "maxFilterCutoffLimiter2Slot1"},
    {"maxFilterSlopeLimiter1Slot1", "maxFilterSlopeLimiter2Slot1"},
    {"maxFilterEnableLimiter1Slot1", "maxFilterEnableLimiter2Slot1"},
    {"attackSimpleLimiter1Slot1", "attackSimpleLimiter2Slot1"},
    {"releaseSimpleLimiter1Slot1", "releaseSimpleLimiter2Slot1"},
    {"lookaheadSimpleLimiter1Slot1", "lookaheadSimpleLimiter2Slot1"},
    {"kneeWidthSimpleLimiter1Slot1", "kneeWidthSimpleLimiter2Slot1"},
    {"makeupGainSimpleLimiter1Slot1", "makeupGainSimpleLimiter2Slot1"},
    {"standardLookaheadL1S1", "standardLookaheadL2S1"},
    {"standardAttackL1S1", "standardAttackL2S1"},
    {"standardReleaseL1S1", "standardReleaseL2S1"},
    {"standardSmoothAmountL1S1", "standardSmoothAmountL2S1"},
    {"standardAutoEnvTransL1S1", "standardAutoEnvTransL2S1"},
    {"standardAutoEnvEnabledL1S1", "standardAutoEnvEnabledL2S1"},
    {"standardAutoReleaseEnabledL1S1", "standardAutoReleaseEnabledL2S1"},
    {"standardAutoEnvModeL1S1", "standardAutoEnvModeL2S1"},
    {"enhancedLookaheadL1S1", "enhancedLookaheadL2S1"},
    {"enhancedAttackL1S1", "enhancedAttackL2S1"},
    {"enhancedReleaseL1S1", "enhancedReleaseL2S1"},
    {"enhancedBiquadCutoffL1S1", "enhancedBiquadCutoffL2S1"},
    {"enhancedRunningAvgSizeL1S1", "enhancedRunningAvgSizeL2S1"},
    {"enhancedRunningAvgWeightL1S1", "enhancedRunningAvgWeightL2S1"},
    {"enhancedMaxFilterLengthL1S1", "enhancedMaxFilterLengthL2S1"},
    {"enhancedMaxFilterHoldL1S1", "enhancedMaxFilterHoldL2S1"},
};

// Stage-2 identifiers whose stage-1 side has no counterpart.
constexpr const char* kStage2Only[] = {"enabledSimpleLimiter2Slot1", "thresholdLimiter2Slot1",
                                       "thresholdSimpleLimiter2Slot1", "standardThresholdL2S1",
                                       "enhancedThresholdL2S1"};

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
    for (const auto* id : kStage2Only)
        stage2ToStage1.emplace(id, juce::String());
}

const PresetSyncMapper& PresetSyncMapper::getInstance()
{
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
    return stage2ToStage1.find(stage2Id) != stage2ToStage1.end();
}
