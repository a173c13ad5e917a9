#pragma once
// The shadow lanes' section passes within one block. The lanes filter the same input with the
// same coefficients, and lanes that started together (or whose sections' memory of a different
// past has decayed below a bit) stand in the same filter state, so they would filter the same
// samples to the same results. A lane whose stage is, byte for byte, in the state an earlier
// lane's stage was in before that lane's pass, and whose call is the same (samples and every
// argument), takes that pass's output and resulting state instead of filtering again: the same
// bits, for a fraction of the work.
//
// Before the lanes, the block's main correction may lend its own pass the same way (donate): it
// filters the same input with the same coefficients, and a lane whose stage has come to stand in
// its state (compared after the lane's own passes, then followed by revisions while the lane
// keeps taking the main pass) takes that pass as it would an earlier lane's.
//
// Stage: uint64_t filterRevision() const, which moves on with every change of its filter state;
// bool sameFilterStateAs(const Stage&) const; void takeFilterStateOf(const Stage&), which moves
// the revision on. Call: the arguments of a pass but the samples, copyable, with
// bool sameAs(const Call&) const comparing them bit for bit.

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace onyr
{

/** The calling thread's floating-point control word (rounding, denormal flushing), without the
    exception flags: passes in different modes may round differently, so a call records it. */
inline uint64_t floatingPointMode() noexcept
{
#if defined(__x86_64__) || defined(__SSE__)
    return _mm_getcsr() & ~0x3fu;
#elif defined(__aarch64__)
    uint64_t fpcr;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
#else
    return 0;
#endif
}

template <typename Stage, typename Call>
class LaneSectionSharing
{
public:
    static constexpr int kLanes = 3;
    static constexpr int kMaxFrames = 8192;

    /** Before the block's lanes run: each lane's stage (null for none) and whether it runs. Any
        lane's pass of an earlier block is forgotten; the main correction's pass since the last
        block began (donate) is this block's. */
    void beginBlock(Stage* const laneStages[kLanes], const bool laneRuns[kLanes]) noexcept
    {
        // A main pass since the last block began is this block's; any older one is not.
        donorActive = donorPassed;
        donorPassed = false;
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
    void process(int lane, Stage& stage, float* left, float* right, int n, const Call& call, Filter&& filter) noexcept
    {
        const bool tracked = lane >= 0 && lane < kLanes && stages[lane] == &stage && n >= 1 && n <= kMaxFrames;
        if (!tracked)
        {
            filter();
            return;
        }
        if (takeDonorPass(lane, stage, left, right, n, call))
            return;
        // While the stage is in the state it had at the block's start, an earlier lane's pass
        // from that same state, with the same call, gives what this pass would.
        if (stage.filterRevision() == revisionAtStart[lane])
            for (int j = 0; j < lane; ++j)
                if ((sameStateAs[lane] & (1u << j)) != 0
                    && takePass(passes[j], *stages[j], stage, left, right, n, call))
                {
                    followDonor(lane, stage);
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

        filterAndKeep(passes[lane], stage, followed, left, right, n, call, filter);
        followDonor(lane, stage);
    }

    /** The main correction's section pass over n frames of left and right in place, made by
        filter() (no arguments), before the block's lanes begin (beginBlock). Its samples and
        output are kept only when a lane stood in the donor's state after the lane's last pass and
        the donor has not moved on since; a pass of more than kMaxFrames frames keeps nothing. A
        donor other than the last one starts with no lane following it. */
    template <typename Filter>
    void donate(Stage& donor, float* left, float* right, int n, const Call& call, Filter&& filter) noexcept
    {
        if (&donor != donorStage)
        {
            donorStage = &donor;
            for (auto& f : followers)
                f = Follower{};
        }
        const uint64_t before = donor.filterRevision();
        bool followed = false;
        for (const Follower& f : followers)
            followed = followed || (f.valid && f.donorRevision == before);
        filterAndKeep(donorPass, donor, followed && n >= 1 && n <= kMaxFrames, left, right, n, call, filter);
        donorPassed = true;
        donorRevisionBefore = before;
    }

    /** Passes taken from an earlier lane or the main correction since construction, for tests
        and diagnostics. */
    uint64_t sharedPasses() const noexcept { return shared; }

    /** Of those, the passes taken from the main correction. */
    uint64_t donatedPasses() const noexcept { return donated; }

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

    /** filter() over the n frames of left and right, by stage; where keep, the pass's samples,
        call, output and the stage's revision after it are kept in pass for others to take. */
    template <typename Filter>
    static void filterAndKeep(Pass& pass, const Stage& stage, bool keep, float* left, float* right, int n,
                              const Call& call, Filter&& filter) noexcept
    {
        const size_t bytes = sizeof(float) * static_cast<size_t>(keep ? n : 0);
        if (keep)
        {
            std::memcpy(pass.input[0], left, bytes);
            std::memcpy(pass.input[1], right, bytes);
        }
        filter();
        pass.made = keep;
        if (!keep)
            return;
        pass.call = call;
        pass.frames = n;
        pass.revisionAfter = stage.filterRevision();
        std::memcpy(pass.output[0], left, bytes);
        std::memcpy(pass.output[1], right, bytes);
    }

    /** A lane whose stage stood in the donor's state: the two revisions at that moment. While
        neither has moved on but by the donor's next pass, the lane stands where the donor stood
        before it. */
    struct Follower
    {
        bool valid = false;
        const Stage* stage = nullptr;
        uint64_t laneRevision = 0;
        uint64_t donorRevision = 0;
    };

    /** The donor's pass of this block, where the lane's stage follows the donor and its call and
        samples are the donor's: its output and resulting state, as that pass would give. */
    bool takeDonorPass(int lane, Stage& stage, float* left, float* right, int n, const Call& call) noexcept
    {
        Follower& f = followers[lane];
        if (!donorActive || donorStage == nullptr || !f.valid || f.stage != &stage
            || f.laneRevision != stage.filterRevision() || f.donorRevision != donorRevisionBefore
            || !takePass(donorPass, *donorStage, stage, left, right, n, call))
            return false;
        f.laneRevision = stage.filterRevision();
        f.donorRevision = donorStage->filterRevision();
        ++donated;
        return true;
    }

    /** For a stage standing where from stood before it made pass: where from has not moved on
        since and the call and samples are the pass's, the pass's output and from's state, taken
        in place of filtering. */
    bool takePass(const Pass& pass, const Stage& from, Stage& stage, float* left, float* right, int n,
                  const Call& call) noexcept
    {
        const size_t bytes = sizeof(float) * static_cast<size_t>(n);
        if (!pass.made || from.filterRevision() != pass.revisionAfter || pass.frames != n || !pass.call.sameAs(call)
            || std::memcmp(pass.input[0], left, bytes) != 0 || std::memcmp(pass.input[1], right, bytes) != 0)
            return false;
        std::memcpy(left, pass.output[0], bytes);
        std::memcpy(right, pass.output[1], bytes);
        stage.takeFilterStateOf(from);
        ++shared;
        return true;
    }

    /** After a lane's pass of its own (or one taken from an earlier lane), in a block the donor
        filtered: whether its stage now stands in the donor's state. */
    void followDonor(int lane, const Stage& stage) noexcept
    {
        Follower& f = followers[lane];
        f.valid = donorActive && donorStage != nullptr && stage.sameFilterStateAs(*donorStage);
        f.stage = &stage;
        f.laneRevision = stage.filterRevision();
        f.donorRevision = donorStage != nullptr ? donorStage->filterRevision() : 0;
    }

    Stage* stages[kLanes] = {};
    bool runs[kLanes] = {};
    uint64_t revisionAtStart[kLanes] = {};
    /** Per lane, the earlier lanes whose stage stood in its state before their pass (bit j). */
    unsigned sameStateAs[kLanes] = {};
    Pass passes[kLanes];
    uint64_t shared = 0;

    Stage* donorStage = nullptr;
    Pass donorPass;
    uint64_t donorRevisionBefore = 0; // the donor's revision before its last pass
    bool donorPassed = false;         // the donor filtered since the last block began
    bool donorActive = false;         // ... before this block began
    Follower followers[kLanes];
    uint64_t donated = 0;
};

} // namespace onyr
