// The chain's output stages taken a block at a time against their one-frame forms, bit for bit:
// both adaptive output gain generations fed in runs of mixed lengths against frame-by-frame calls,
// and the chain's chunked stage loop against blocks of one sample (where every sample passes all
// stages before the next starts) in every configuration of passes and output stages.

#include "ChainFixture.h"
#include "engine/LimiterPasses.h"
#include "engine/kernels/simd_lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace chaintest;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t bitsOf(float v)
{
    return std::bit_cast<uint32_t>(v);
}

/** The same bits, or both NaN. Where two NaNs meet in a product or a sum, the one that comes out
    is the one the compiler happened to place first (the instruction returns its first operand's),
    which the source does not fix; every other value must match bit for bit. */
bool sameBits(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

/** Signals of the leveling tests: the processed pair and a reference pair that follows it
    loosely (a different gain and a slow wobble), with non-finite samples where asked. */
struct LevelingMaterial
{
    std::vector<float> proc0, proc1, ref0, ref1;
};

LevelingMaterial levelingMaterial(int frames, float scale, bool nonFinite, unsigned seed)
{
    const auto loud = loudMaterial(frames + 200);
    LevelingMaterial m;
    for (int i = 0; i < frames; ++i)
    {
        const float a = scale * loud[0][(size_t) (i + seed % 200)];
        const float b = scale * loud[1][(size_t) (i + seed % 200)];
        const float wobble = 0.6f + 0.4f * std::sin(0.003f * (float) i);
        m.proc0.push_back(a);
        m.proc1.push_back(b);
        m.ref0.push_back(wobble * a + 0.01f * b);
        m.ref1.push_back(0.8f * b);
    }
    if (nonFinite)
        for (int i = frames / 3; i < frames; i += frames / 4)
        {
            m.proc0[(size_t) i] = kNaN;
            m.proc1[(size_t) i + 1] = kInf;
            m.ref0[(size_t) i + 2] = -kInf;
            m.ref1[(size_t) i + 3] = kNaN;
            m.proc1[(size_t) i + 4] = -kNaN;
            m.proc0[(size_t) i + 5] = -kNaN;
            m.ref0[(size_t) i + 5] = -kNaN;
        }
    return m;
}

/** How the reference side is fed: the processed rows themselves (as the chain does, in place),
    copies of them, or a signal of its own. */
enum class Reference
{
    sameRows,
    sameValues,
    ownSignal
};

/** Runs a block form over the frames in runs of the cycled sizes, and the frame form over the
    same frames, checking every output and ceiling gain; `frame` runs one frame (reference,
    processed, output pointer arrays) and `block` one run. */
template <typename Stage, typename Frame, typename Block>
void compareFramesWithRuns(Stage& frames, Stage& blocks, const LevelingMaterial& m, Reference reference,
                           const std::vector<int>& sizes, Frame&& frame, Block&& block, const std::string& label)
{
    const int count = (int) m.proc0.size();
    const bool own = reference == Reference::ownSignal;
    // The block form's rows: processed rows that are also the output (in place), and references.
    std::vector<float> rows0 = m.proc0, rows1 = m.proc1;
    std::vector<float> refs0 = own ? m.ref0 : m.proc0, refs1 = own ? m.ref1 : m.proc1;
    std::vector<float> ceiling0((size_t) count), ceiling1((size_t) count);
    size_t next = 0;
    for (int start = 0; start < count;)
    {
        const int n = std::min(sizes[next++ % sizes.size()], count - start);
        const float* r0 = reference == Reference::sameRows ? rows0.data() + start : refs0.data() + start;
        const float* r1 = reference == Reference::sameRows ? rows1.data() + start : refs1.data() + start;
        block(blocks, r0, r1, rows0.data() + start, rows1.data() + start, ceiling0.data() + start,
              ceiling1.data() + start, n);
        for (int i = start; i < start + n; ++i)
        {
            float ref[2] = {own ? m.ref0[(size_t) i] : m.proc0[(size_t) i],
                            own ? m.ref1[(size_t) i] : m.proc1[(size_t) i]};
            float proc[2] = {m.proc0[(size_t) i], m.proc1[(size_t) i]};
            float out[2] = {proc[0], proc[1]};
            const float* rp[2] = {&ref[0], &ref[1]};
            const float* pp[2] = {&proc[0], &proc[1]};
            float* op[2] = {&out[0], &out[1]};
            frame(frames, rp, pp, op);
            ASSERT_TRUE(sameBits(out[0], rows0[(size_t) i]) && sameBits(out[1], rows1[(size_t) i]))
                << label << " frame " << i << ": " << out[0] << ", " << out[1] << " / " << rows0[(size_t) i] << ", "
                << rows1[(size_t) i];
            ASSERT_TRUE(sameBits(frames.ceilingGain[0], ceiling0[(size_t) i])
                        && sameBits(frames.ceilingGain[1], ceiling1[(size_t) i]))
                << label << " ceiling gain, frame " << i;
        }
        start += n;
    }
}

void expectSameArray(const std::array<float, 2>& a, const std::array<float, 2>& b, const std::string& what)
{
    EXPECT_TRUE(sameBits(a[0], b[0]) && sameBits(a[1], b[1])) << what;
}
} // namespace

// Each row continues the state the one before left (unless it resets), so the block form meets
// level trackers that disagree when the reference turns into the processed rows, a kept target
// from other limits, a new ceiling, silence and non-finite samples. The block form runs in its
// 256-bit form (where the machine has one) and in its 128-bit form.
static void firstGenerationRunsMatchFrameCalls()
{
    struct Segment
    {
        const char* name;
        float limitA, limitB, crest, ceiling, rms, peak, release;
        Reference reference;
        bool enabled, resetFirst, nonFinite;
        float scale;
        int silentFrom = -1; // 100 frames of silence from this frame on (inside a run of 1000)
    };
    const Segment segments[] = {
        {"the chain's settings, in place", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::sameRows, true,
         false, false, 1.0f},
        {"a reference of its own", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::ownSignal, true, false,
         false, 1.0f},
        {"in place after a reference of its own (trackers disagree)", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f,
         Reference::sameRows, true, false, false, 0.5f},
        {"copies of the processed rows, limits reversed", 6.0f, -6.0f, 0.8f, 0.95f, 0.5f, 0.3f, 0.9f,
         Reference::sameValues, true, false, false, 2.0f},
        {"an empty range, low ceiling", -3.0f, -3.0f, 0.5f, 0.25f, 0.95f, 0.9f, 0.1f, Reference::sameRows, true, false,
         false, 1.0f},
        {"disabled: output and ceiling gains stay", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::ownSignal,
         false, false, false, 1.0f},
        {"reset, quiet", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::sameRows, true, true, false,
         1.0e-5f},
        {"digital silence", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::sameRows, true, false, false,
         0.0f},
        {"non-finite, in place", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::sameRows, true, true, true,
         1.0f},
        {"non-finite, a reference of its own", -12.0f, 12.0f, 0.5f, 1.0f, 0.95f, 0.9f, 0.99f, Reference::ownSignal,
         true, true, true, 1.0f},
        {"reset, in place, silence inside a run: the kept target moves, holds, moves back", -12.0f, 12.0f, 0.5f, 1.0f,
         0.95f, 0.9f, 0.99f, Reference::sameRows, true, true, false, 1.0f, 1000},
    };
    const std::vector<int> sizes{1, 7, 64, 0, 3, 200, 65, 1000, 2};
    OutputAdaptiveGainProcessor frames, blocks;
    frames.resetState();
    blocks.resetState();
    unsigned seed = 0;
    for (const auto& seg : segments)
    {
        for (auto* g : {&frames, &blocks})
        {
            g->enabled = seg.enabled;
            g->gainLimitA = seg.limitA;
            g->gainLimitB = seg.limitB;
            g->crestCompensation = seg.crest;
            g->ceiling = seg.ceiling;
            g->rmsSmoother = seg.rms;
            g->peakSmoother = seg.peak;
            g->limiterRelease = seg.release;
            if (seg.resetFirst)
                g->resetState();
        }
        auto m = levelingMaterial(3000, seg.scale, seg.nonFinite, seed += 37);
        if (seg.silentFrom >= 0)
            for (auto* row : {&m.proc0, &m.proc1, &m.ref0, &m.ref1})
                std::fill(row->begin() + seg.silentFrom, row->begin() + seg.silentFrom + 100, 0.0f);
        compareFramesWithRuns(
            frames, blocks, m, seg.reference, sizes,
            [](OutputAdaptiveGainProcessor& g, const float* const* r, const float* const* p, float* const* o) {
                g.processWithAdaptiveGain(r, p, o, 2, 1);
            },
            [](OutputAdaptiveGainProcessor& g, const float* r0, const float* r1, float* p0, float* p1, float* c0,
               float* c1, int n) { g.processBlock(r0, r1, p0, p1, p0, p1, c0, c1, n); },
            seg.name);
        if (::testing::Test::HasFatalFailure())
            return;
        expectSameArray(frames.referenceLevel, blocks.referenceLevel, std::string(seg.name) + ": reference level");
        expectSameArray(frames.processedLevel, blocks.processedLevel, std::string(seg.name) + ": processed level");
        expectSameArray(frames.gain, blocks.gain, std::string(seg.name) + ": gain");
        expectSameArray(frames.ceilingGain, blocks.ceilingGain, std::string(seg.name) + ": ceiling gain");
        EXPECT_EQ(frames.targetKept, blocks.targetKept) << seg.name;
        EXPECT_TRUE(sameBits(frames.keptTarget, blocks.keptTarget)
                    && sameBits(frames.keptTargetGain, blocks.keptTargetGain))
            << seg.name;
    }
}

TEST(LevelingBlockForms, FirstGenerationRunsMatchFrameCallsBitForBit)
{
    for (const bool wide : {true, false})
    {
        SCOPED_TRACE(wide ? "256-bit form where the machine has one" : "128-bit form");
        std::optional<simd::ScopedNarrowForms> narrow;
        if (!wide)
            narrow.emplace();
        firstGenerationRunsMatchFrameCalls();
        if (HasFatalFailure())
            return;
    }
}

// Windows from one sample to the whole ring (the analysis wraps the ring) and beyond it (no
// analysis), hops that end inside and across runs, hold and deadband, the three reference
// modes, one channel, clears and a new rate, and non-finite samples; each row continues the
// state of the one before unless it clears.
TEST(LevelingBlockForms, SecondGenerationRunsMatchFrameCallsBitForBit)
{
    struct Segment
    {
        const char* name;
        int window, overlap;
        float holdMs, deadband;
        int referenceMode;
        float crestBias, exploit, ceiling, release, smoother;
        Reference reference;
        int channels;
        double prepareRate; // 0: no new prepare
        bool clearFirst, nonFinite;
        float scale;
    };
    const Segment segments[] = {
        {"the chain's settings, in place", 16, 4, 0.0f, 0.0f, 2, 1.0f, 0.0f, 1.0f, 0.01f, 0.1f, Reference::sameRows, 2,
         0.0, false, false, 1.0f},
        {"a dry reference, crest bias", 32, 16, 0.0f, 0.0f, 2, 1.5f, 0.7f, 1.0f, 0.01f, 0.1f, Reference::ownSignal, 2,
         0.0, false, false, 1.0f},
        {"reference mode 1, hold and deadband", 48, 5, 20.0f, 3.0f, 1, 1.5f, 0.7f, 0.9f, 0.05f, 0.5f,
         Reference::ownSignal, 2, 0.0, false, false, 1.0f},
        {"window of one, hop of one", 1, 0, 0.0f, 0.0f, 0, 1.0f, 0.0f, 1.0f, 0.01f, 0.0f, Reference::sameValues, 2, 0.0,
         false, false, 1.0f},
        {"the whole ring, hop across runs", 4096, 4000, 0.0f, 0.0f, 2, 1.0f, 0.0f, 1.0f, 0.2f, 0.9f,
         Reference::ownSignal, 2, 0.0, false, false, 1.0f},
        {"window beyond the ring: no analysis", 8192, 16, 0.0f, 0.0f, 2, 1.0f, 0.0f, 0.5f, 0.01f, 0.1f,
         Reference::ownSignal, 2, 0.0, false, false, 1.0f},
        {"one channel", 24, 8, 5.0f, 1.0f, 2, 1.0f, 0.0f, 1.0f, 0.01f, 0.1f, Reference::ownSignal, 1, 0.0, false, false,
         1.0f},
        {"cleared, in place after a reference of its own", 16, 4, 0.0f, 0.0f, 2, 1.0f, 0.0f, 1.0f, 0.01f, 0.1f,
         Reference::sameRows, 2, 0.0, true, false, 0.3f},
        {"prepared at 96 kHz", 64, 16, 2.0f, 0.5f, 2, 1.2f, 1.0f, 1.0f, 0.01f, 0.1f, Reference::ownSignal, 2, 96000.0,
         false, false, 1.0f},
        {"non-finite samples", 16, 4, 0.0f, 0.0f, 2, 1.0f, 0.0f, 1.0f, 0.01f, 0.1f, Reference::ownSignal, 2, 0.0, true,
         true, 1.0f},
    };
    const std::vector<int> sizes{1, 11, 64, 0, 5, 300, 63, 1000, 2};

    // Not prepared: the output stays and the ceiling gains are the current ones, in either form.
    {
        OutputAdaptiveGainProcessorMVP2 idle;
        float rows[2][3] = {{0.5f, -0.5f, 2.0f}, {0.1f, 0.2f, 0.3f}};
        float ceilings[2][3] = {};
        idle.processBlock(rows[0], rows[1], rows[0], rows[1], rows[0], rows[1], ceilings[0], ceilings[1], 3);
        EXPECT_EQ(rows[0][2], 2.0f);
        EXPECT_EQ(ceilings[1][2], 1.0f);
    }

    OutputAdaptiveGainProcessorMVP2 frames, blocks;
    frames.prepare(kRate, kBlock, 2);
    blocks.prepare(kRate, kBlock, 2);
    unsigned seed = 0;
    for (const auto& seg : segments)
    {
        for (auto* g : {&frames, &blocks})
        {
            if (seg.prepareRate > 0.0)
                g->prepare(seg.prepareRate, kBlock, 2);
            g->window = seg.window;
            g->overlap = seg.overlap;
            g->holdTimeMs = seg.holdMs;
            g->updateDerived();
            g->deadband = seg.deadband;
            g->referenceMode = seg.referenceMode;
            g->crestBias = seg.crestBias;
            g->exploitAmount = seg.exploit;
            g->ceiling = seg.ceiling;
            g->limiterRelease = seg.release;
            g->rmsSmoother = g->peakSmoother = seg.smoother;
            g->channelCount = seg.channels;
            if (seg.clearFirst)
                g->clearState();
        }
        const auto m = levelingMaterial(5000, seg.scale, seg.nonFinite, seed += 53);
        compareFramesWithRuns(
            frames, blocks, m, seg.reference, sizes,
            [](OutputAdaptiveGainProcessorMVP2& g, const float* const* r, const float* const* p, float* const* o) {
                g.process(r, p, o, 2, 1);
            },
            [](OutputAdaptiveGainProcessorMVP2& g, const float* r0, const float* r1, float* p0, float* p1, float* c0,
               float* c1, int n) { g.processBlock(r0, r1, p0, p1, p0, p1, c0, c1, n); },
            seg.name);
        if (HasFatalFailure())
            return;
        const std::string name = seg.name;
        EXPECT_EQ(frames.writeIndex, blocks.writeIndex) << name;
        EXPECT_EQ(frames.hopCounter, blocks.hopCounter) << name;
        EXPECT_EQ(frames.holdCounter, blocks.holdCounter) << name;
        EXPECT_EQ(frames.statisticsValid, blocks.statisticsValid) << name;
        EXPECT_TRUE(sameBits(frames.targetGainDb, blocks.targetGainDb)) << name;
        EXPECT_TRUE(sameBits(frames.currentGainDb, blocks.currentGainDb)) << name;
        EXPECT_TRUE(sameBits(frames.linearGain, blocks.linearGain)) << name;
        expectSameArray(frames.smoothedRms, blocks.smoothedRms, name + ": smoothed RMS");
        expectSameArray(frames.smoothedPeak, blocks.smoothedPeak, name + ": smoothed peak");
        expectSameArray(frames.ceilingGain, blocks.ceilingGain, name + ": ceiling gain");
        for (size_t r = 0; r < 4; ++r)
            EXPECT_EQ(0, std::memcmp(frames.rings[r].data(), blocks.rings[r].data(), frames.rings[r].size() * 4))
                << name << ": ring " << r;
    }
}

namespace
{
/** What a run of the chain leaves: the output, and the meter and post-limiter copy of every
    sample that had a place in them (a block longer than the prepared size meters only its
    first samples). */
struct StageRun
{
    std::vector<std::vector<float>> out;
    std::vector<std::vector<float>> meter, post;
    std::vector<char> metered, stored;
    std::array<float, 2> levelingGain{}, levelingCeiling{}, mvp2Ceiling{};
    float mvp2GainDb = 0.0f;
    double safetyLeft = 0.0, safetyRight = 0.0, pass2Left = 0.0, pass2Right = 0.0;
};

struct Phase
{
    int frames;
    LimiterChainParameters params;
    bool releaseFirst; // return the chain to silence (leveling and safety state included) first
};

StageRun runPhases(const std::vector<Phase>& phases, const std::vector<std::vector<float>>& in,
                   const std::vector<int>& sizes)
{
    const int channels = (int) in.size();
    const int total = (int) in[0].size();
    auto chain = std::make_unique<OnyrLimiterChain>();
    chain->prepare(kRate, kBlock, channels, phases[0].params);
    StageRun run;
    run.out.assign((size_t) channels, std::vector<float>((size_t) total));
    run.meter.assign(2, std::vector<float>((size_t) total));
    run.post.assign(2, std::vector<float>((size_t) total));
    run.metered.assign((size_t) total, 0);
    run.stored.assign((size_t) total, 0);
    juce::AudioBuffer<float> buffer(channels, 2048), pre(channels, 2048);
    int at = 0;
    for (size_t ph = 0; ph < phases.size(); ++ph)
    {
        const auto& phase = phases[ph];
        if (phase.releaseFirst)
            chain->releaseResources(false, false, phase.params);
        if (ph > 0)
            chain->parametersChanged.store(true);
        size_t next = 0;
        for (const int end = at + phase.frames; at < end;)
        {
            const int n = std::min(sizes[next++ % sizes.size()], end - at);
            buffer.setSize(channels, n, false, false, true);
            pre.setSize(channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
            {
                buffer.copyFrom(c, 0, in[(size_t) c].data() + at, n);
                pre.copyFrom(c, 0, in[(size_t) c].data() + at, n);
            }
            chain->beginBlock(n, phase.params);
            const auto values = chain->computeBlockValues(phase.params, 0.0f);
            chain->processSamples(buffer, pre, phase.params, values);
            for (int c = 0; c < channels; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n, run.out[(size_t) c].data() + at);
            const int metered = std::min(n, chain->gainReductionMeter.getNumSamples());
            const int stored = std::min(n, chain->postLimiterCopy.getNumSamples());
            for (size_t c = 0; c < 2; ++c)
            {
                std::copy(chain->gainReductionMeter.getReadPointer((int) c),
                          chain->gainReductionMeter.getReadPointer((int) c) + metered, run.meter[c].data() + at);
                std::copy(chain->postLimiterCopy.getReadPointer((int) c),
                          chain->postLimiterCopy.getReadPointer((int) c) + stored, run.post[c].data() + at);
            }
            std::fill(run.metered.begin() + at, run.metered.begin() + at + metered, 1);
            std::fill(run.stored.begin() + at, run.stored.begin() + at + stored, 1);
            at += n;
        }
    }
    run.levelingGain = chain->outputGainStage.gain;
    run.levelingCeiling = chain->outputGainStage.ceilingGain;
    run.mvp2Ceiling = chain->outputGainStageMVP2.ceilingGain;
    run.mvp2GainDb = chain->outputGainStageMVP2.currentGainDb;
    run.safetyLeft = chain->safety.gainDbLeft;
    run.safetyRight = chain->safety.gainDbRight;
    run.pass2Left = chain->simple2.gainDbLeft;
    run.pass2Right = chain->simple2.gainDbRight;
    return run;
}

void expectSameRun(const StageRun& a, const StageRun& b, const std::string& label)
{
    for (size_t c = 0; c < a.out.size(); ++c)
        for (size_t i = 0; i < a.out[c].size(); ++i)
            ASSERT_TRUE(sameBits(a.out[c][i], b.out[c][i]))
                << label << ": output channel " << c << " sample " << i << ": " << a.out[c][i] << " / " << b.out[c][i];
    for (size_t i = 0; i < a.metered.size(); ++i)
        for (size_t c = 0; c < 2; ++c)
        {
            if (a.metered[i] && b.metered[i])
            {
                ASSERT_TRUE(sameBits(a.meter[c][i], b.meter[c][i])) << label << ": meter " << c << " sample " << i;
            }
            if (a.stored[i] && b.stored[i])
            {
                ASSERT_TRUE(sameBits(a.post[c][i], b.post[c][i]))
                    << label << ": post-limiter copy " << c << " sample " << i;
            }
        }
    expectSameArray(a.levelingGain, b.levelingGain, label + ": leveling gain");
    expectSameArray(a.levelingCeiling, b.levelingCeiling, label + ": leveling ceiling gain");
    expectSameArray(a.mvp2Ceiling, b.mvp2Ceiling, label + ": second-generation ceiling gain");
    EXPECT_TRUE(sameBits(a.mvp2GainDb, b.mvp2GainDb)) << label;
    auto same = [](double x, double y) {
        return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y) || (std::isnan(x) && std::isnan(y));
    };
    EXPECT_TRUE(same(a.safetyLeft, b.safetyLeft) && same(a.safetyRight, b.safetyRight)) << label << ": safety";
    EXPECT_TRUE(same(a.pass2Left, b.pass2Left) && same(a.pass2Right, b.pass2Right)) << label << ": Simple pass 2";
}
} // namespace

// Every switch of the chain's stage loop: pass 1 of each kind (a block of Onyr gains, the
// per-sample kinds, the multiband block), pass 2 of each kind (Simple a chunk at a time, the
// others per sample), both leveling generations with each reference, the safety limiter, mono
// and three-channel buffers, linked channels, a look-ahead that sends long blocks down the
// per-sample delay-line writes, and non-finite input. Blocks of one sample take each sample
// through every stage before the next; chunks cut at 64 samples, blocks longer than the
// prepared 512 (pass 1 per sample, meter and copy cut short) and odd lengths must give the
// same output, meter, post-limiter copy and stage state. Between phases the settings move
// (parameter application), and the last phase starts from a release.
TEST(LimiterChainStageBlocks, ChunkedStagesMatchBlocksOfOneSampleInEveryConfiguration)
{
    struct Case
    {
        const char* name;
        float kind1;
        bool tone, pass2;
        float kind2;
        bool leveling;
        int algorithm, referenceMode;
        bool safety;
        int channels;
        float link, lookaheadMs;
        bool nonFinite;
    };
    const Case cases[] = {
        {"defaults", 0.0f, false, false, 1.0f, false, 0, 2, false, 2, 0.0f, 1.5f, false},
        {"multiband, Simple pass 2, leveling, safety", 0.0f, true, true, 1.0f, true, 0, 2, true, 2, 0.0f, 1.5f, false},
        {"Onyr, Simple pass 2, leveling, safety", 0.0f, false, true, 1.0f, true, 0, 2, true, 2, 0.0f, 1.5f, false},
        {"multiband, Onyr pass 2, second generation on the dry copy", 0.0f, true, true, 0.0f, true, 1, 1, false, 2,
         0.0f, 1.5f, false},
        {"Simple, Standard pass 2, second generation on the post copy", 1.0f, false, true, 2.0f, true, 1, 2, true, 2,
         0.0f, 1.5f, false},
        {"Standard, Enhanced pass 2, second generation, mode 0", 2.0f, false, true, 3.0f, true, 1, 0, false, 2, 0.0f,
         1.5f, false},
        {"Enhanced, safety only, linked", 3.0f, false, false, 1.0f, false, 0, 2, true, 2, 0.6f, 1.5f, false},
        {"multiband Simple, linked Simple pass 2 and safety", 1.0f, true, true, 1.0f, true, 0, 2, true, 2, 0.8f, 1.5f,
         false},
        {"mono, Simple pass 2, leveling, safety", 0.0f, false, true, 1.0f, true, 0, 2, true, 1, 0.0f, 1.5f, false},
        {"three channels, multiband, second generation on the dry copy", 0.0f, true, false, 1.0f, true, 1, 1, true, 3,
         0.0f, 1.5f, false},
        {"look-ahead near the ring, Simple pass 2, leveling, safety", 0.0f, false, true, 1.0f, true, 0, 2, true, 2,
         0.0f, 19.5f, false},
        {"non-finite input, multiband, Simple pass 2, leveling, safety", 0.0f, true, true, 1.0f, true, 0, 2, true, 2,
         0.0f, 1.5f, true},
        {"non-finite input, Onyr, second generation on the dry copy", 0.0f, false, true, 1.0f, true, 1, 1, true, 2,
         0.0f, 1.5f, true},
        {"multiband alone", 0.0f, true, false, 1.0f, false, 0, 2, false, 2, 0.0f, 1.5f, false},
        {"Onyr with leveling only", 0.0f, false, false, 1.0f, true, 0, 2, false, 2, 0.0f, 1.5f, false},
        {"non-finite input, Onyr alone", 0.0f, false, false, 1.0f, false, 0, 2, false, 2, 0.0f, 1.5f, true},
        {"mono, multiband, Simple pass 2", 0.0f, true, true, 1.0f, false, 0, 2, false, 1, 0.0f, 1.5f, false},
    };
    const std::vector<std::vector<int>> patterns{{512}, {63, 64, 65, 1, 130}, {1000, 7}, {37, 536, 537, 2}};
    for (const auto& tc : cases)
    {
        LimiterChainParameters p;
        p.typeLimiter1Slot1 = tc.kind1;
        p.typeLimiter2Slot1 = tc.kind2;
        p.tone = tc.tone ? 1.0f : 0.0f;
        p.enabledSimpleLimiter2Slot1 = tc.pass2 ? 1.0f : 0.0f;
        p.outputLevelingEnabled = tc.leveling ? 1.0f : 0.0f;
        p.softSafetyAlgorithm = (float) tc.algorithm;
        p.softSafetyReferenceMode = (float) tc.referenceMode;
        p.safety_enabled = tc.safety ? 1.0f : 0.0f;
        p.ch_link = tc.link;
        p.lookaheadLimiter1Slot1 = p.lookaheadSimpleLimiter1Slot1 = p.standardLookaheadL1S1 = p.enhancedLookaheadL1S1 =
            tc.lookaheadMs;
        p.drive = 6.0f;
        // The second phase moves the pass 2 threshold and knee, the leveling range and window,
        // the safety knee and the output gain; the third starts from a release.
        LimiterChainParameters q = p;
        q.thresholdSimpleLimiter2Slot1 = -4.0f;
        q.kneeWidthSimpleLimiter2Slot1 = 3.0f;
        q.outMinGainDb = -6.0f;
        q.outMaxGainDb = 3.0f;
        q.outputBlockSize = 24.0f;
        q.outputOverlap = 20.0f;
        q.safety_knee = 4.0f;
        q.output = -2.5f;
        const std::vector<Phase> phases{{3000, p, false}, {2500, q, false}, {2000, q, true}};

        auto in = loudMaterial(7500);
        if (tc.nonFinite)
            for (int i = 1200; i < 7500; i += 1700)
            {
                in[0][(size_t) i] = kNaN;
                in[1][(size_t) i + 5] = -kInf;
                in[0][(size_t) i + 9] = kInf;
            }
        if (tc.channels == 1)
            in.resize(1);
        while ((int) in.size() < tc.channels)
            in.push_back(in[0]);

        const auto reference = runPhases(phases, in, {1});
        for (const auto& pattern : patterns)
        {
            const std::string label = std::string(tc.name) + ", blocks of " + std::to_string(pattern[0]) + "...";
            expectSameRun(reference, runPhases(phases, in, pattern), label);
            if (HasFatalFailure())
                return;
        }
    }
}

// The chunks read their delayed samples in the delay line itself where a chunk's run does not
// reach the line's end, and copy them out in two runs where it does. One sample followed by 23
// chunks of 64 moves the line's positions on by its length plus one, so the chunks start at
// every position of the line in turn, among them those whose run ends exactly at its end and
// one sample past it; the output and meter must be those of blocks of one sample.
TEST(LimiterChainStageBlocks, ChunksStartingAtEveryLinePositionMatchBlocksOfOneSample)
{
    struct Case
    {
        const char* name;
        bool tone;
    };
    for (const Case& tc : {Case{"Onyr pass 1", false}, Case{"multiband pass 1", true}})
    {
        LimiterChainParameters p;
        p.tone = tc.tone ? 1.0f : 0.0f;
        p.drive = 6.0f;
        const auto in = loudMaterial(96000);
        const std::vector<Phase> phases{{96000, p, false}};
        std::vector<int> sizes(24, 64);
        sizes[0] = 1;
        expectSameRun(runPhases(phases, in, {1}), runPhases(phases, in, sizes), tc.name);
        if (HasFatalFailure())
            return;
    }
}

// The output stages of the chain against their frame forms applied as the chain applied them
// sample by sample: a twin chain with the output stages off (and 0 dB output gain) gives each
// sample's output before them (its post-limiter copy) and its pass gains (its meter), and its own
// stage objects, configured and reset along with the chain's, take those samples one frame at a
// time: the adaptive output gain (the dry copy or the output itself as reference) scaling the
// meter by its ceiling gains, the safety limiter, the output gain and the meter. The chain with
// the stages on must give the same output and meter, bit for bit.
TEST(LimiterChainStageBlocks, OutputStagesMatchTheirFrameFormsAppliedSampleBySample)
{
    struct Case
    {
        const char* name;
        float kind1;
        bool tone, pass2, leveling;
        int algorithm, referenceMode;
        bool safety;
        int channels;
        float link;
        bool nonFinite;
    };
    const Case cases[] = {
        {"multiband, Simple pass 2, leveling, safety", 0.0f, true, true, true, 0, 2, true, 2, 0.0f, false},
        {"Onyr, leveling alone", 0.0f, false, false, true, 0, 2, false, 2, 0.0f, false},
        {"second generation on the dry copy, safety", 0.0f, false, true, true, 1, 1, true, 2, 0.0f, false},
        {"second generation on the post copy", 2.0f, false, false, true, 1, 2, false, 2, 0.0f, false},
        {"second generation, mode 0, linked safety", 1.0f, false, true, true, 1, 0, true, 2, 0.5f, false},
        {"linked safety alone", 3.0f, false, false, false, 0, 2, true, 2, 0.7f, false},
        {"mono, second generation on the dry copy, safety", 0.0f, false, true, true, 1, 1, true, 1, 0.0f, false},
        {"three channels, leveling, safety", 0.0f, true, false, true, 0, 2, true, 3, 0.0f, false},
        {"non-finite input, leveling, safety", 0.0f, true, true, true, 0, 2, true, 2, 0.0f, true},
        {"non-finite input, second generation on the dry copy, safety", 0.0f, false, true, true, 1, 1, true, 2, 0.0f,
         true},
    };
    const std::vector<int> sizes{512, 1, 100, 63, 65, 333};
    for (const auto& tc : cases)
    {
        LimiterChainParameters p;
        p.typeLimiter1Slot1 = tc.kind1;
        p.tone = tc.tone ? 1.0f : 0.0f;
        p.enabledSimpleLimiter2Slot1 = tc.pass2 ? 1.0f : 0.0f;
        p.outputLevelingEnabled = tc.leveling ? 1.0f : 0.0f;
        p.softSafetyAlgorithm = (float) tc.algorithm;
        p.softSafetyReferenceMode = (float) tc.referenceMode;
        p.safety_enabled = tc.safety ? 1.0f : 0.0f;
        p.ch_link = tc.link;
        p.drive = 6.0f;
        p.output = -1.5f;
        LimiterChainParameters q = p;
        q.outMinGainDb = -6.0f;
        q.outMaxGainDb = 3.0f;
        q.outputBlockSize = 24.0f;
        q.outputOverlap = 20.0f;
        q.safety_knee = 4.0f;
        q.output = 2.0f;
        const std::vector<Phase> phases{{3000, p, false}, {2500, q, false}, {2000, q, true}};
        // The twin: the same passes with the output stages off and unit output gain.
        auto bare = [](LimiterChainParameters b) {
            b.outputLevelingEnabled = 0.0f;
            b.safety_enabled = 0.0f;
            b.output = 0.0f;
            return b;
        };

        auto in = loudMaterial(7500);
        if (tc.nonFinite)
            for (int i = 1200; i < 7500; i += 1700)
            {
                in[0][(size_t) i] = kNaN;
                in[1][(size_t) i + 5] = -kInf;
                in[0][(size_t) i + 9] = kInf;
            }
        if (tc.channels == 1)
            in.resize(1);
        while ((int) in.size() < tc.channels)
            in.push_back(in[0]);
        const int channels = tc.channels;

        auto chain = std::make_unique<OnyrLimiterChain>();
        auto twin = std::make_unique<OnyrLimiterChain>();
        chain->prepare(kRate, kBlock, channels, p);
        twin->prepare(kRate, kBlock, channels, bare(p));
        juce::AudioBuffer<float> buffer(channels, kBlock), twinBuffer(channels, kBlock), pre(channels, kBlock);
        int at = 0;
        for (size_t ph = 0; ph < phases.size(); ++ph)
        {
            const auto& params = phases[ph].params;
            const auto twinParams = bare(params);
            if (phases[ph].releaseFirst)
            {
                chain->releaseResources(false, false, params);
                twin->releaseResources(false, false, twinParams);
            }
            if (ph > 0)
            {
                chain->parametersChanged.store(true);
                twin->parametersChanged.store(true);
            }
            size_t next = 0;
            for (const int end = at + phases[ph].frames; at < end;)
            {
                const int n = std::min(sizes[next++ % sizes.size()], end - at);
                for (auto* b : {&buffer, &twinBuffer, &pre})
                {
                    b->setSize(channels, n, false, false, true);
                    for (int c = 0; c < channels; ++c)
                        b->copyFrom(c, 0, in[(size_t) c].data() + at, n);
                }
                chain->beginBlock(n, params);
                twin->beginBlock(n, twinParams);
                const auto values = chain->computeBlockValues(params, 0.0f);
                chain->processSamples(buffer, pre, params, values);
                twin->processSamples(twinBuffer, pre, twinParams, twin->computeBlockValues(twinParams, 0.0f));

                const bool referencePre = (int) params.softSafetyReferenceMode == 1;
                const float* pre1 = pre.getReadPointer(channels > 1 ? 1 : 0);
                for (int i = 0; i < n; ++i)
                {
                    std::array<float, 2> out{twin->postLimiterCopy.getSample(0, i),
                                             twin->postLimiterCopy.getSample(1, i)};
                    std::array<float, 2> meter{twin->gainReductionMeter.getSample(0, i),
                                               twin->gainReductionMeter.getSample(1, i)};
                    if (params.outputLevelingEnabled >= 0.5f)
                    {
                        float o0 = out[0], o1 = out[1];
                        float* outPtrs[2] = {&o0, &o1};
                        const float* procPtrs[2] = {&out[0], &out[1]};
                        std::array<float, 2> cg{};
                        if ((int) params.softSafetyAlgorithm != 1)
                        {
                            twin->outputGainStage.processWithAdaptiveGain(procPtrs, procPtrs, outPtrs, 2, 1);
                            cg = twin->outputGainStage.ceilingGain;
                        }
                        else
                        {
                            std::array<float, 2> ref = out;
                            if (referencePre)
                                ref = {pre.getSample(0, i), pre1[i]};
                            const float* refPtrs[2] = {&ref[0], &ref[1]};
                            twin->outputGainStageMVP2.process(refPtrs, procPtrs, outPtrs, 2, 1);
                            cg = twin->outputGainStageMVP2.ceilingGain;
                        }
                        out = {o0, o1};
                        meter[0] *= std::min(1.0f, cg[0]);
                        meter[1] *= std::min(1.0f, cg[1]);
                    }
                    if (params.safety_enabled >= 0.5f)
                    {
                        const auto s = twin->simpleFullSidechainPass(
                            out[0], out[1], 1.0f, params.safety_knee, params.safety_attack / 1000.0f,
                            params.safety_release / 1000.0f, params.ch_link, twin->safety);
                        out[0] *= s[0];
                        out[1] *= s[1];
                        meter[0] *= s[0];
                        meter[1] *= s[1];
                    }
                    for (int c = 0; c < channels; ++c)
                    {
                        const float expected = values.outputGain * out[c == 0 ? 0 : 1];
                        ASSERT_TRUE(sameBits(expected, buffer.getSample(c, i)))
                            << tc.name << ": channel " << c << " sample " << at + i << ": " << expected << " / "
                            << buffer.getSample(c, i);
                    }
                    for (int c = 0; c < 2; ++c)
                        ASSERT_TRUE(sameBits(meter[(size_t) c], chain->gainReductionMeter.getSample(c, i)))
                            << tc.name << ": meter " << c << " sample " << at + i;
                }
                at += n;
            }
        }
    }
}

// The Simple pass (pass 2 and the safety limiter) a run at a time against one call per sample:
// each row continues the state of the one before, with new timing (the coefficients are taken
// again), a new threshold or knee, linked channels, a fresh state, quiet material that stays
// below the curve, runs written over their own levels, and non-finite levels.
TEST(SimplePassBlockForms, RunsMatchSampleCallsBitForBit)
{
    struct Segment
    {
        const char* name;
        float threshold, kneeDb, attackS, releaseS, link;
        bool newTiming, freshState, inPlace, nonFinite;
        float scale;
    };
    const Segment segments[] = {
        {"safety at full scale, hard knee", 1.0f, 0.0f, 0.0005f, 0.05f, 0.0f, false, false, false, false, 2.0f},
        {"a knee, run over its own levels", 1.0f, 4.0f, 0.0005f, 0.05f, 0.0f, false, false, true, false, 2.0f},
        {"new timing", 1.0f, 4.0f, 0.002f, 0.2f, 0.0f, true, false, false, false, 2.0f},
        {"zero attack and release", 1.0f, 4.0f, 0.0f, 0.0f, 0.0f, true, false, false, false, 2.0f},
        {"a lower threshold, linked", 0.5f, 2.0f, 0.001f, 0.1f, 0.6f, true, false, false, false, 1.0f},
        {"fully linked, in place", 0.5f, 2.0f, 0.001f, 0.1f, 1.0f, false, false, true, false, 1.0f},
        {"fresh state, quiet", 1.0f, 6.0f, 0.001f, 0.1f, 0.0f, false, true, false, false, 1.0e-3f},
        {"non-finite levels", 1.0f, 0.0f, 0.001f, 0.1f, 0.3f, false, false, false, true, 2.0f},
        {"fresh state after non-finite levels", 0.8f, 1.0f, 0.001f, 0.1f, 0.0f, false, true, false, false, 2.0f},
    };
    const std::vector<int> sizes{1, 9, 64, 0, 3, 250, 65};
    auto chain = std::make_unique<OnyrLimiterChain>();
    chain->prepare(kRate, kBlock, 2, LimiterChainParameters{});
    OnyrLimiterChain::SimpleLimiterState samples, runs;
    unsigned seed = 0;
    for (const auto& seg : segments)
    {
        if (seg.freshState)
            samples = runs = OnyrLimiterChain::SimpleLimiterState{};
        if (seg.newTiming)
            samples.timingChanged = runs.timingChanged = true;
        const auto m = levelingMaterial(4000, seg.scale, seg.nonFinite, seed += 41);
        std::vector<float> left = m.proc0, right = m.proc1;
        std::vector<float> gainL(left.size()), gainR(left.size());
        size_t next = 0;
        for (int start = 0; start < (int) left.size();)
        {
            const int n = std::min(sizes[next++ % sizes.size()], (int) left.size() - start);
            float* outL = seg.inPlace ? left.data() + start : gainL.data() + start;
            float* outR = seg.inPlace ? right.data() + start : gainR.data() + start;
            chain->simpleFullSidechainPassBlock(left.data() + start, right.data() + start, n, seg.threshold, seg.kneeDb,
                                                seg.attackS, seg.releaseS, seg.link, runs, outL, outR);
            for (int i = start; i < start + n; ++i)
            {
                const auto g = chain->simpleFullSidechainPass(m.proc0[(size_t) i], m.proc1[(size_t) i], seg.threshold,
                                                              seg.kneeDb, seg.attackS, seg.releaseS, seg.link, samples);
                const float bl = seg.inPlace ? left[(size_t) i] : gainL[(size_t) i];
                const float br = seg.inPlace ? right[(size_t) i] : gainR[(size_t) i];
                ASSERT_TRUE(sameBits(g[0], bl) && sameBits(g[1], br))
                    << seg.name << " sample " << i << ": " << g[0] << ", " << g[1] << " / " << bl << ", " << br;
            }
            start += n;
        }
        const auto same = [](double x, double y) {
            return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y) || (std::isnan(x) && std::isnan(y));
        };
        EXPECT_TRUE(same(samples.gainDbLeft, runs.gainDbLeft) && same(samples.gainDbRight, runs.gainDbRight))
            << seg.name;
        EXPECT_TRUE(same(samples.attackCoefficient, runs.attackCoefficient)
                    && same(samples.releaseCoefficient, runs.releaseCoefficient))
            << seg.name;
        EXPECT_EQ(samples.timingChanged, runs.timingChanged) << seg.name;
        EXPECT_TRUE(same(samples.thresholdDb, runs.thresholdDb) && same(samples.quietBelow, runs.quietBelow))
            << seg.name;
    }
}

// The four band levels, formed side by side, against the scalar root mean square of each band's
// two samples with its floor, bit for bit: loud, quiet (under the floor), subnormal, huge (the
// squares overflow) and non-finite inputs through the crossover.
TEST(MultibandInputForms, BandLevelsAreEachBandsFlooredRootMeanSquare)
{
    auto chain = std::make_unique<OnyrLimiterChain>();
    LimiterChainParameters p;
    p.tone = 1.0f;
    chain->prepare(kRate, kBlock, 2, p);
    const auto values = chain->computeBlockValues(p, 0.0f);
    const auto loud = loudMaterial(3000);
    const float scales[] = {1.0f, 1.0e-7f, 1.0e-39f, 3.0e19f, 1.0f};
    for (int i = 0; i < 3000; ++i)
    {
        float l = scales[i / 600] * loud[0][(size_t) i], r = scales[i / 600] * loud[1][(size_t) i];
        if (i == 2500)
            l = kNaN;
        if (i == 2700)
            r = -kInf;
        const auto in = chain->prepareMultibandInputs(l, r, values.passThreshold, values.driveGain, p.tone_balance,
                                                      p.driveReductionScale, 0, false, p);
        float sum = 0.0f;
        for (size_t b = 0; b < 4; ++b)
        {
            const float x = in.bandSamples[2 * b], y = in.bandSamples[2 * b + 1];
            const float level = std::max(std::sqrt((x * x + y * y) / 2.0f), 0.000001f);
            sum += level;
            ASSERT_TRUE(sameBits(level, in.bandLevels[b])) << "sample " << i << " band " << b;
        }
        ASSERT_TRUE(sameBits(sum, in.levelSum)) << "sample " << i;
    }
}

// The kept ceiling's gains over a row against one gain call per magnitude: rows that start with
// a new ceiling, magnitudes swept across the knee's lower edge so that groups of four mix both
// sides of it, odd lengths, and the odd magnitudes (zero, tiny, infinite, NaN, huge).
TEST(SoftKneeRowForms, RowGainsMatchSingleGainsBitForBit)
{
    const float ceilings[] = {1.0f, 1.0f, 0.95f, 0.0f, 3.0f, kNaN, 1.0e-6f, 0.5f};
    OnyrSoftKnee::Ceiling single, rows;
    int length = 1;
    for (const float c : ceilings)
    {
        std::vector<float> y{0.0f, 1.0e-12f, kInf, kNaN, 1.0e6f};
        const float edge = (std::isnan(c) ? 1.0f : c) * std::pow(10.0f, -0.25f / 20.0f);
        for (int k = -300; k <= 300; ++k)
            y.push_back(edge * (1.0f + 1.0e-5f * (float) ((k * 37) % 301)));
        for (size_t start = 0; start < y.size(); start += (size_t) length)
        {
            const int n = std::min(length, (int) (y.size() - start));
            std::vector<float> out((size_t) n);
            rows.gains(y.data() + start, out.data(), n, c);
            for (int i = 0; i < n; ++i)
            {
                const float expected = single.gain(y[start + (size_t) i], c);
                ASSERT_TRUE(sameBits(expected, out[(size_t) i]))
                    << "ceiling " << c << " magnitude " << y[start + (size_t) i];
            }
            length = length % 13 + 3;
        }
    }
}

namespace
{
bool sameDouble(double x, double y)
{
    return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y) || (std::isnan(x) && std::isnan(y));
}

/** Everything a Simple call leaves for the next one: the smoothed gains and each channel's kept
    gain, with the coefficients and levels. */
void expectSameSimpleState(const OnyrLimiterChain::SimpleLimiterState& a, const OnyrLimiterChain::SimpleLimiterState& b,
                           const std::string& what)
{
    EXPECT_TRUE(sameDouble(a.gainDbLeft, b.gainDbLeft) && sameDouble(a.gainDbRight, b.gainDbRight))
        << what << ": smoothed gains " << a.gainDbLeft << ", " << a.gainDbRight << " / " << b.gainDbLeft << ", "
        << b.gainDbRight;
    for (size_t c = 0; c < 2; ++c)
        EXPECT_TRUE(sameDouble(a.lastGainDb[c], b.lastGainDb[c]) && sameBits(a.lastGain[c], b.lastGain[c]))
            << what << ": kept gain of channel " << c;
    EXPECT_TRUE(sameDouble(a.attackCoefficient, b.attackCoefficient)
                && sameDouble(a.releaseCoefficient, b.releaseCoefficient))
        << what;
    EXPECT_TRUE(sameDouble(a.thresholdDb, b.thresholdDb) && sameDouble(a.quietBelow, b.quietBelow)) << what;
}

/** The exponent of the midpoint above a float in [1e-36, 1e36] picked by u in [0, 1): there the
    power's float is decided by its last bits, so a quick estimate of it cannot settle. */
double midpointExponent(double u)
{
    const float f = static_cast<float>(std::pow(10.0, (u - 0.5) * 72.0));
    const double mid = 0.5 * (static_cast<double>(f) + static_cast<double>(std::nextafter(f, kInf)));
    return std::log10(mid);
}
} // namespace

// The Simple block form against one call per sample over programmes that spend most frames
// under the curve's quiet bound: the smoothed gains decay there through gains that are neither 1
// nor repeated, which the block form takes without the curve. Every block size, link on and off,
// settings that change between calls; after every call the whole state must match too.
TEST(SimplePassBlockForms, QuietStretchesAndStepsMatchSampleCallsAfterEveryCall)
{
    struct Settings
    {
        float threshold, kneeDb, attackS, releaseS;
    };
    const std::vector<Settings> steady{{1.0f, 0.0f, 0.0005f, 0.05f}};
    // New settings on every call: timing, threshold and knee.
    const std::vector<Settings> changing{{1.0f, 0.0f, 0.0005f, 0.05f},
                                         {0.5f, 6.0f, 0.002f, 0.02f},
                                         {0.8f, 2.0f, 0.0f, 0.01f},
                                         {0.7f, 3.0f, 0.001f, 0.0f}};
    // A negative time gives a coefficient over 1, which takes a smoothed gain away from 0 dB.
    const std::vector<Settings> negativeTimes{{0.9f, 2.0f, 0.001f, -0.5f}, {0.9f, 2.0f, -0.5f, 0.02f}};
    struct Programme
    {
        const char* name;
        // The levels of frame i.
        float (*level)(int i, int channel);
        const std::vector<Settings>& settings;
    };
    const Programme programmes[] = {
        {"warm-up into loud material",
         [](int i, int c) { return (c == 0 ? 1.5f : 0.9f) * std::sin(0.05f * (float) i); }, steady},
        {"silence", [](int, int) { return 0.0f; }, steady},
        {"loud, then a long quiet tail",
         [](int i, int c) { return i < 300 ? (c == 0 ? 3.0f : 1.2f) : (c == 0 ? 1.0e-4f : 0.0f); }, steady},
        {"quiet with loud steps, one channel at a time",
         [](int i, int c) {
             const int phase = (i / 97) % 4;
             return phase == c + 1 ? 2.5f * std::cos(0.01f * (float) i) : 1.0e-3f;
         },
         steady},
        {"steps under changing threshold, knee and timing",
         [](int i, int c) { return (i / 150) % 2 == 0 ? 1.8f - 0.3f * (float) c : 1.0e-5f; }, changing},
        {"steps under negative times",
         [](int i, int c) { return (i / 150) % 2 == 0 ? 1.8f - 0.3f * (float) c : 1.0e-5f; }, negativeTimes},
        // A NaN level turns its channel's smoothed gain to NaN for good, an infinite one to -inf:
        // each first meets a channel still finite, beside a quiet one.
        {"a NaN level among quiet ones",
         [](int i, int c) {
             if (i == 1240)
                 return c == 0 ? kNaN : 0.0f;
             if (i == 2230)
                 return c == 1 ? -kNaN : 1.0e-3f;
             return (i / 200) % 2 == 0 ? 2.0f : 1.0e-6f;
         },
         steady},
        {"infinite levels among quiet ones",
         [](int i, int c) {
             if (i == 1250)
                 return c == 1 ? -kInf : 1.0e-3f;
             if (i == 2100)
                 return kInf;
             return (i / 200) % 2 == 0 ? 2.0f : 1.0e-6f;
         },
         steady},
    };
    auto chain = std::make_unique<OnyrLimiterChain>();
    chain->prepare(kRate, kBlock, 2, LimiterChainParameters{});
    for (const auto& programme : programmes)
        for (const int size : {1, 3, 63, 64, 65, 512})
            for (const float link : {0.0f, 0.7f})
            {
                const std::string label = std::string(programme.name) + ", blocks of " + std::to_string(size)
                                          + ", link " + std::to_string(link);
                OnyrLimiterChain::SimpleLimiterState samples, runs;
                const int frames = 3000;
                std::vector<float> left((size_t) frames), right((size_t) frames);
                for (int i = 0; i < frames; ++i)
                {
                    left[(size_t) i] = programme.level(i, 0);
                    right[(size_t) i] = programme.level(i, 1);
                }
                std::vector<float> gainL((size_t) frames), gainR((size_t) frames);
                int call = 0;
                for (int start = 0; start < frames; start += size, ++call)
                {
                    const int n = std::min(size, frames - start);
                    const auto& list = programme.settings;
                    const Settings& s = list[(size_t) call % list.size()];
                    if (list.size() > 1)
                        samples.timingChanged = runs.timingChanged = true;
                    chain->simpleFullSidechainPassBlock(left.data() + start, right.data() + start, n, s.threshold,
                                                        s.kneeDb, s.attackS, s.releaseS, link, runs,
                                                        gainL.data() + start, gainR.data() + start);
                    for (int i = start; i < start + n; ++i)
                    {
                        const auto g = chain->simpleFullSidechainPass(left[(size_t) i], right[(size_t) i], s.threshold,
                                                                      s.kneeDb, s.attackS, s.releaseS, link, samples);
                        ASSERT_TRUE(sameBits(g[0], gainL[(size_t) i]) && sameBits(g[1], gainR[(size_t) i]))
                            << label << ", frame " << i << ": " << g[0] << ", " << g[1] << " / " << gainL[(size_t) i]
                            << ", " << gainR[(size_t) i];
                    }
                    expectSameSimpleState(samples, runs, label + ", call " + std::to_string(call));
                    if (testing::Test::HasFailure())
                        return;
                }
            }
}

// States whose first quiet step lands on a gain the quick power cannot settle (a float midpoint,
// beyond its range, NaN) must give the per-sample gains on that frame and after it, quiet or loud.
TEST(SimplePassBlockForms, UnsettledGainsAfterQuietStepsMatchSampleCalls)
{
    const float attackS = 0.001f, releaseS = 0.05f;
    auto chain = std::make_unique<OnyrLimiterChain>();
    chain->prepare(kRate, kBlock, 2, LimiterChainParameters{});
    // A first call sets the coefficients and levels the starts are built on.
    OnyrLimiterChain::SimpleLimiterState warmed;
    chain->simpleFullSidechainPass(0.0f, 0.0f, 0.7f, 2.0f, attackS, releaseS, 0.0f, warmed);
    const double attack = warmed.attackCoefficient;
    const double release = warmed.releaseCoefficient;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A gain in dB whose quiet step (toward 0 dB: a cut is released, a boost attacked) comes to
    // about 10^x, and the step itself.
    auto landingOn = [&](double x) { return x * 20.0 / (x < 0.0 ? release : attack); };
    auto step = [&](double g) {
        const double c = 0.0 > g ? release : attack;
        return c * g + (1.0 - c) * 0.0;
    };
    struct Start
    {
        const char* name;
        double left, right;
        int unsettled; // lanes whose first power the quick form cannot settle
    };
    const Start starts[] = {
        {"midpoint left", landingOn(midpointExponent(0.3)), -3.0, 1},
        {"midpoint right", -0.5, landingOn(midpointExponent(0.61)), 2},
        {"midpoints both", landingOn(midpointExponent(0.45)), landingOn(midpointExponent(0.52)), 3},
        {"beyond the quick power's range", -800.0, -6.0, 1},
        {"beyond it as a boost", 6.0, 900.0, 2},
        {"NaN left", nan, -1.0, 1},
        {"NaN both", nan, nan, 3},
        {"unit and midpoint", 1.0e-9, landingOn(midpointExponent(0.49)), 2},
    };
    for (const Start& start : starts)
        for (const float loud : {0.0f, 2.0f})
            for (const float link : {0.0f, 0.5f})
            {
                const std::string label =
                    std::string(start.name) + ", loud " + std::to_string(loud) + ", link " + std::to_string(link);
                const onyr::PowerOfTenPairInterval first =
                    onyr::powerOfTenPairInterval(simd::d2{step(start.left) / 20.0, step(start.right) / 20.0});
                ASSERT_EQ(onyr::settledLanes(first) & start.unsettled, 0) << label << ": the start settles";
                std::vector<float> left(40, 0.0f), right(40, 0.0f);
                for (size_t k = 3; k < 40; k += 5)
                    left[k] = right[(k + 1) % 40] = loud;
                OnyrLimiterChain::SimpleLimiterState samples = warmed;
                samples.gainDbLeft = start.left;
                samples.gainDbRight = start.right;
                OnyrLimiterChain::SimpleLimiterState runs = samples;
                std::vector<float> gainL(40), gainR(40);
                chain->simpleFullSidechainPassBlock(left.data(), right.data(), 40, 0.7f, 2.0f, attackS, releaseS, link,
                                                    runs, gainL.data(), gainR.data());
                for (size_t k = 0; k < 40; ++k)
                {
                    const auto g =
                        chain->simpleFullSidechainPass(left[k], right[k], 0.7f, 2.0f, attackS, releaseS, link, samples);
                    EXPECT_TRUE(sameBits(g[0], gainL[k]) && sameBits(g[1], gainR[k]))
                        << label << ", frame " << k << ": " << g[0] << ", " << g[1] << " / " << gainL[k] << ", "
                        << gainR[k];
                }
                expectSameSimpleState(samples, runs, label);
            }
}
