/*
 * Lets a later lane reuse the section pass an earlier lane made in the same block when both would
 * filter identical samples from an identical state. beginBlock records each stage's revision and
 * withdraws the kept passes, so it must run before the lanes' process calls. process first looks
 * for a reusable pass; failing that, it filters and keeps the result only if a later lane could
 * use it. Lanes have to run in ascending order to gain from this, since a lane looks only at
 * lower-numbered ones.
 */
#include "engine/LaneSosSharing.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace onyr
{

namespace
{
bool sameBits(float a, float b) noexcept
{
    // Compares bits, so 0.0f and -0.0f differ while a NaN matches its own bit pattern.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool sameRouting(const SosRouting& a, const SosRouting& b) noexcept
{
    return a.midSide == b.midSide && a.angleMode == b.angleMode && sameBits(a.angle, b.angle)
           && sameBits(a.blend, b.blend);
}
} // namespace

void LaneSosSharing::beginBlock(SosStage* const laneStages[kLanes], const bool laneRuns[kLanes]) noexcept
{
    for (int k = 0; k < kLanes; ++k)
    {
        stages[k] = laneStages[k];
        runs[k] = laneRuns[k] && laneStages[k] != nullptr;
        revisionAtStart[k] = stages[k] != nullptr ? stages[k]->revision : 0;
        sameStateAs[k] = 0;
        passes[k].made = false;
    }
}

bool LaneSosSharing::sameCall(const Pass& pass, const float* left, const float* right, int n,
                              const onyr_dsp_sos_coeffs& set, double sampleRate, int oversample,
                              const SosRouting& routing) const noexcept
{
    // The frame count is tested first, so the memcmp calls read only samples this pass stored. The
    // coefficient set is matched by address, not by content.
    return pass.frames == n && pass.set == &set
           && std::bit_cast<uint64_t>(pass.sampleRate) == std::bit_cast<uint64_t>(sampleRate)
           && pass.oversample == oversample && sameRouting(pass.routing, routing)
           && std::memcmp(pass.input[0], left, sizeof(float) * static_cast<size_t>(n)) == 0
           && std::memcmp(pass.input[1], right, sizeof(float) * static_cast<size_t>(n)) == 0;
}

void LaneSosSharing::process(int lane, SosStage& stage, float* left, float* right, int n,
                             const onyr_dsp_sos_coeffs& set, double sampleRate, int oversample,
                             const SosRouting& routing) noexcept
{
    const bool tracked = lane >= 0 && lane < kLanes && stages[lane] == &stage && n >= 1 && n <= kMaxFrames;
    if (!tracked)
    {
        stage.process(left, right, n, set, sampleRate, oversample, routing);
        return;
    }
    // While the stage is in the state it had at the block's start, an earlier lane's pass from
    // that same state, with the same call, gives what this pass would.
    if (stage.revision == revisionAtStart[lane])
        for (int j = 0; j < lane; ++j)
        {
            const Pass& earlier = passes[j];
            // The bit test comes first because only a tracked lane sets its bit, which guarantees
            // stages[j] is non-null. The revision must still be revisionAfter, since the state
            // copied below is that stage's present one.
            if ((sameStateAs[lane] & (1u << j)) == 0 || !earlier.made || stages[j]->revision != earlier.revisionAfter
                || !sameCall(earlier, left, right, n, set, sampleRate, oversample, routing))
                continue;
            std::memcpy(left, earlier.output[0], sizeof(float) * static_cast<size_t>(n));
            std::memcpy(right, earlier.output[1], sizeof(float) * static_cast<size_t>(n));
            stage.takeFilterStateOf(*stages[j]);
            ++shared;
            return;
        }

    // Later running lanes whose stages are still in their start state, and that state is this
    // stage's now, may take this pass: only then are its samples and output kept.
    bool followed = false;
    for (int k = lane + 1; k < kLanes; ++k)
        if (runs[k] && stages[k]->revision == revisionAtStart[k] && stages[k]->sameFilterStateAs(stage))
        {
            // If lane 0 filters while lanes 1 and 2 match it, both masks become 1. Should lane 1
            // then filter with a different call, lane 2's mask becomes 3 and it tries pass 0, then
            // pass 1.
            sameStateAs[k] |= 1u << lane;
            followed = true;
        }

    Pass& pass = passes[lane];
    if (followed)
    {
        // Filtering overwrites left and right in place, so the input has to be copied beforehand.
        std::memcpy(pass.input[0], left, sizeof(float) * static_cast<size_t>(n));
        std::memcpy(pass.input[1], right, sizeof(float) * static_cast<size_t>(n));
    }
    stage.process(left, right, n, set, sampleRate, oversample, routing);
    // Without a follower this also withdraws a pass the lane kept earlier in the block.
    pass.made = followed;
    if (!followed)
        return;
    pass.set = &set;
    pass.sampleRate = sampleRate;
    pass.oversample = oversample;
    pass.routing = routing;
    pass.frames = n;
    pass.revisionAfter = stage.revision;
    std::memcpy(pass.output[0], left, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(pass.output[1], right, sizeof(float) * static_cast<size_t>(n));
}

} // namespace onyr
