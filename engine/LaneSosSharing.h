#pragma once
// The shadow lanes' section passes within one block. The lanes filter the same input with the
// engine's coefficient set, and lanes that started together stand in the same filter state, so
// they would filter the same samples to the same results. A lane whose stage is, byte for byte, in
// the state an earlier lane's stage was in before that lane's pass, and whose call is the same
// (samples, coefficient set, rate, oversampling, routing), takes that pass's output and resulting
// state instead of filtering again: the same bits, for a fraction of the work.

#include "engine/SosRouting.h"
#include "engine/SosStage.h"
#include "engine/onyr_dsp.h"

#include <cstdint>

namespace onyr
{

class LaneSosSharing
{
public:
    static constexpr int kLanes = 3;
    static constexpr int kMaxFrames = 8192;

    /** Before the block's lanes run: each lane's stage (null for none) and whether it runs. Any
        pass of an earlier block is forgotten. */
    void beginBlock(SosStage* const stages[kLanes], const bool runs[kLanes]) noexcept;

    /** Lane lane's section pass over n frames in place (n at most kMaxFrames), as
        stage.process(left, right, n, set, sampleRate, oversample, routing) would make it, through
        a pass an earlier lane made this block where that gives the same. A lane outside 0..2 or a
        stage that is not the one given to beginBlock simply filters. */
    void process(int lane, SosStage& stage, float* left, float* right, int n, const onyr_dsp_sos_coeffs& set,
                 double sampleRate, int oversample, const SosRouting& routing) noexcept;

    /** Passes taken from an earlier lane since construction, for tests and diagnostics. */
    uint64_t sharedPasses() const noexcept { return shared; }

private:
    /** One lane's call and what became of it this block. */
    struct Pass
    {
        bool made = false; // filtered this block, with its samples and output kept
        const onyr_dsp_sos_coeffs* set = nullptr;
        double sampleRate = 0.0;
        int oversample = 0;
        SosRouting routing;
        int frames = 0;
        uint64_t revisionAfter = 0; // the stage's revision right after the pass
        float input[2][kMaxFrames];
        float output[2][kMaxFrames];
    };

    bool sameCall(const Pass& pass, const float* left, const float* right, int n, const onyr_dsp_sos_coeffs& set,
                  double sampleRate, int oversample, const SosRouting& routing) const noexcept;

    SosStage* stages[kLanes] = {};
    bool runs[kLanes] = {};
    uint64_t revisionAtStart[kLanes] = {};
    /** Per lane, the earlier lanes whose stage stood in its state before their pass (bit j). */
    unsigned sameStateAs[kLanes] = {};
    Pass passes[kLanes];
    uint64_t shared = 0;
};

} // namespace onyr
