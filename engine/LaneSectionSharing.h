#pragma once
// The shadow lanes' section passes within one block. The lanes filter the same input with the
// same coefficients, and lanes that started together (or whose sections' memory of a different
// past has decayed below a bit) stand in the same filter state, so they would filter the same
// samples to the same results. A lane whose stage is, byte for byte, in the state an earlier
// lane's stage was in before that lane's pass, and whose call is the same (samples and every
// argument), takes that pass's output and resulting state instead of filtering again: the same
// bits, for a fraction of the work.
//
// Stage: uint64_t filterRevision() const, which moves on with every change of its filter state;
// bool sameFilterStateAs(const Stage&) const; void takeFilterStateOf(const Stage&), which moves
// the revision on. Call: the arguments of a pass but the samples, copyable, with
// bool sameAs(const Call&) const comparing them bit for bit.

#include <cstdint>
#include <cstring>

namespace onyr
{

template <typename Stage, typename Call>
class LaneSectionSharing
{
public:
    static constexpr int kLanes = 3;
    static constexpr int kMaxFrames = 8192;

    /** Before the block's lanes run: each lane's stage (null for none) and whether it runs. Any
        pass of an earlier block is forgotten. */
    void beginBlock(Stage* const laneStages[kLanes], const bool laneRuns[kLanes]) noexcept
    {
        for (int k = 0; k < kLanes; ++k)
        {
            stages[k] = laneStages[k];
            runs[k] = laneRuns[k] && laneStages[k] != nullptr;
            revisionAtStart[k] = stages[k] != nullptr ? stages[k]->filterRevision() : 0;
            sameStateAs[k] = 0;
            passes[k].made = false;
        }
    }

    /** Lane lane's section pass over n frames of left and right in place, which filter() (no
        arguments) makes, through a pass an earlier lane made this block where that gives the
        same. A lane outside 0..2, a stage that is not the one given to beginBlock or more than
        kMaxFrames frames simply filter. */
    template <typename Filter>
    void process(int lane, Stage& stage, float* left, float* right, int n, const Call& call,
                 Filter&& filter) noexcept
    {
        const bool tracked = lane >= 0 && lane < kLanes && stages[lane] == &stage && n >= 1 && n <= kMaxFrames;
        if (!tracked)
        {
            filter();
            return;
        }
        const size_t bytes = sizeof(float) * static_cast<size_t>(n);
        // While the stage is in the state it had at the block's start, an earlier lane's pass
        // from that same state, with the same call, gives what this pass would.
        if (stage.filterRevision() == revisionAtStart[lane])
            for (int j = 0; j < lane; ++j)
            {
                const Pass& earlier = passes[j];
                if ((sameStateAs[lane] & (1u << j)) == 0 || !earlier.made
                    || stages[j]->filterRevision() != earlier.revisionAfter || earlier.frames != n
                    || !earlier.call.sameAs(call) || std::memcmp(earlier.input[0], left, bytes) != 0
                    || std::memcmp(earlier.input[1], right, bytes) != 0)
                    continue;
                std::memcpy(left, earlier.output[0], bytes);
                std::memcpy(right, earlier.output[1], bytes);
                stage.takeFilterStateOf(*stages[j]);
                ++shared;
                return;
            }

        // Later running lanes whose stages are still in their start state, and that state is this
        // stage's now, may take this pass: only then are its samples and output kept.
        bool followed = false;
        for (int k = lane + 1; k < kLanes; ++k)
            if (runs[k] && stages[k]->filterRevision() == revisionAtStart[k] && stages[k]->sameFilterStateAs(stage))
            {
                sameStateAs[k] |= 1u << lane;
                followed = true;
            }

        Pass& pass = passes[lane];
        if (followed)
        {
            std::memcpy(pass.input[0], left, bytes);
            std::memcpy(pass.input[1], right, bytes);
        }
        filter();
        pass.made = followed;
        if (!followed)
            return;
        pass.call = call;
        pass.frames = n;
        pass.revisionAfter = stage.filterRevision();
        std::memcpy(pass.output[0], left, bytes);
        std::memcpy(pass.output[1], right, bytes);
    }

    /** Passes taken from an earlier lane since construction, for tests and diagnostics. */
    uint64_t sharedPasses() const noexcept { return shared; }

private:
    /** One lane's pass this block, kept where a later lane may take it. */
    struct Pass
    {
        bool made = false;
        Call call{};
        int frames = 0;
        uint64_t revisionAfter = 0; // the stage's revision right after the pass
        float input[2][kMaxFrames];
        float output[2][kMaxFrames];
    };

    Stage* stages[kLanes] = {};
    bool runs[kLanes] = {};
    uint64_t revisionAtStart[kLanes] = {};
    /** Per lane, the earlier lanes whose stage stood in its state before their pass (bit j). */
    unsigned sameStateAs[kLanes] = {};
    Pass passes[kLanes];
    uint64_t shared = 0;
};

} // namespace onyr
