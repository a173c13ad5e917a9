// The block forms of the four-band path (crossover, band inputs, reconstruction) against their
// sample-by-sample forms: the same outputs and the same state, bit for bit, over the band state
// machine's start, crossover requests, setting changes, hostile samples and call sizes that do
// not line up with the internal runs.

#include "engine/LimiterPasses.h"
#include "engine/MultibandCrossover.h"

#include "LimiterTestSupport.h"
#include "tests/support/KernelForms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace onyr;

namespace
{

// Comparing bit patterns is stricter than comparing floats: 0.0f and -0.0f count as different,
// while two NaNs count as equal when their bits agree. The programmes here carry NaN on purpose,
// and a plain float comparison would fail on it even where both forms match.
uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

/** Irregular call sizes: single samples, sizes around the runs and the groups of four, a long call. */
const int kCallSizes[] = {1, 2, 3, 5, 63, 64, 65, 4, 7, 129, 1, 300, 6};

// The sizes add up to 650 frames. Tests that name a call by its index depend on where it starts:
// call 4 at frame 11, call 6 at 138, call 8 at 207, call 9 at 214 and call 11 at 344. Changing the
// list moves these points.
int totalFrames()
{
    int n = 0;
    for (int size : kCallSizes)
        n += size;
    return n;
}

/** A stereo programme in about ±2: noise over a low tone, a silent stretch, and (when hostile) a
    NaN, infinities and a denormal at the given frame and after it. */
std::vector<float> stereoProgramme(int frames, uint32_t seed, int hostileAt)
{
    // Interleaved: channel c of frame i sits at 2 * i + c.
    std::vector<float> lr(2 * static_cast<size_t>(frames));
    uint32_t s = seed;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            s = s * 1664525u + 1013904223u;
            // The top 24 bits of the generator's state fit a float exactly, so u runs from -0.5 up
            // to just under 0.5.
            const float u = static_cast<float>(s >> 8) / 16777216.0f - 0.5f;
            const float tone = std::sin(0.02f * static_cast<float>(i) + static_cast<float>(c));
            float v = 1.2f * u + 0.8f * tone;
            // The random number is drawn before this point, so silencing frames 200 to 259 leaves
            // the noise after them unchanged.
            if (i >= 200 && i < 260)
                v = 0.0f;
            lr[2 * static_cast<size_t>(i) + static_cast<size_t>(c)] = v;
        }
    // The last value lands four frames after hostileAt, so five frames must fit. A position of -1,
    // or one too near the end, leaves the programme as it is.
    if (hostileAt >= 0 && hostileAt + 5 <= frames)
    {
        const auto at = 2 * static_cast<size_t>(hostileAt);
        // Offsets count floats, two to a frame, so the values alternate between channels: NaN in
        // the left of frame h, infinity in the right of h + 1, minus infinity in the left of h +
        // 3, and the denormal in the right of h + 4.
        lr[at] = std::numeric_limits<float>::quiet_NaN();
        lr[at + 3] = std::numeric_limits<float>::infinity();
        lr[at + 6] = -std::numeric_limits<float>::infinity();
        lr[at + 9] = std::numeric_limits<float>::denorm_min();
    }
    return lr;
}

// Views the interleaved floats as rows of two, so adding at to the result skips whole frames. The
// pointer refers to the vector's own storage and holds only while the vector lives and is not
// resized.
const float (*frames(const std::vector<float>& lr))[2]
{
    return reinterpret_cast<const float(*)[2]>(lr.data());
}

// Matching outputs alone would not prove matching state, since a difference left in a filter's
// memory may show only in later samples. The delays z1 and z2 are therefore compared as well, with
// the two request flags.
void expectSameCrossover(const Crossover& a, const Crossover& b)
{
    for (int s = 0; s < 12; ++s)
        for (int c = 0; c < 2; ++c)
        {
            const XoSection x = a.section(s, c);
            const XoSection y = b.section(s, c);
            EXPECT_EQ(bits(x.b0), bits(y.b0)) << "section " << s << " channel " << c;
            EXPECT_EQ(bits(x.a2), bits(y.a2)) << "section " << s << " channel " << c;
            EXPECT_EQ(bits(x.z1), bits(y.z1)) << "section " << s << " channel " << c;
            EXPECT_EQ(bits(x.z2), bits(y.z2)) << "section " << s << " channel " << c;
        }
    EXPECT_EQ(a.coefficientsDirty, b.coefficientsDirty);
    EXPECT_EQ(a.resetPending, b.resetPending);
}

} // namespace

// One crossover is fed a sample at a time and its copy a call at a time from the same programme.
// State carries over from call to call, so a slip at the end of one call also reaches the calls
// after it.
TEST(MultibandBlockForms, CrossoverBlocksMatchSampleBySample)
{
    struct Case
    {
        double rate; // 32000 has no table: the coefficients are designed from the frequencies
        float frequency[3];
        int hostileAt; // -1 none; the sections are cleared two calls later
    };
    // In the third case the top frequency, 15000, stays below 16000, half the sample rate.
    const Case cases[] = {
        {48000.0, {160.0f, 800.0f, 4000.0f}, -1},
        {44100.0, {160.0f, 800.0f, 4000.0f}, 150},
        {32000.0, {90.0f, 1200.0f, 15000.0f}, 600},
        {192000.0, {160.0f, 800.0f, 4000.0f}, -1},
    };
    const int n = totalFrames();
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            // A named local, so it lives until the case ends; an unnamed temporary would be
            // destroyed at the end of this statement, before any crossover runs.
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message() << "rate " << c.rate << " hostile at " << c.hostileAt);
            const auto lr = stereoProgramme(n, 5u, c.hostileAt);
            Crossover single;
            single.sampleRate = c.rate;
            std::copy(c.frequency, c.frequency + 3, single.frequency);
            single.applyCoefficientUpdateNow();
            // Copied after the coefficient update, so both start with the same coefficients and
            // the same empty history.
            Crossover block = single;
            int at = 0;
            int clearAt = -1;
            for (int call = 0; call < static_cast<int>(std::size(kCallSizes)); ++call)
            {
                const int size = kCallSizes[call];
                if (call == clearAt)
                {
                    // Both are cleared at the same call boundary, before either handles the new
                    // samples. Clearing only one would make the states differ for a reason that
                    // has nothing to do with the block form.
                    single.clearState();
                    block.clearState();
                }
                std::vector<float> bands(8 * static_cast<size_t>(size));
                block.splitBlock(frames(lr) + at, size, reinterpret_cast<float(*)[8]>(bands.data()));
                for (int i = 0; i < size; ++i)
                {
                    float left[4];
                    float right[4];
                    single.split(frames(lr)[at + i][0], frames(lr)[at + i][1], left, right);
                    for (int b = 0; b < 4; ++b)
                    {
                        // Each frame takes eight floats, band by band with left before right: band
                        // 3, right, of frame 2 is at 16 + 6 + 1 = 23. A failed ASSERT leaves the
                        // whole test, because samples after a first mismatch would mostly repeat
                        // it.
                        ASSERT_EQ(bits(left[b]), bits(bands[8 * static_cast<size_t>(i) + 2 * static_cast<size_t>(b)]))
                            << "sample " << at + i << " band " << b;
                        ASSERT_EQ(bits(right[b]),
                                  bits(bands[8 * static_cast<size_t>(i) + 2 * static_cast<size_t>(b) + 1]))
                            << "sample " << at + i << " band " << b;
                    }
                }
                // With hostile samples from frame 150, call 6 (frames 138 to 202) contains them
                // and clearAt becomes 8. Call 7 thus still runs on whatever they left in the
                // filters, and the clear comes at frame 207. A hostileAt of -1 never matches, as
                // at is never negative.
                if (c.hostileAt >= at && c.hostileAt < at + size)
                    clearAt = call + 2;
                at += size;
            }
            expectSameCrossover(single, block);
        }
}

// Both forms start from copies of one cache and of four crossovers, and meet the same requests
// before the same calls. The state machine's position and counter are compared at the end along
// with the outputs.
TEST(MultibandBlockForms, BandInputBlocksMatchSampleBySample)
{
    struct Case
    {
        int kind; // outside 0..3 the first crossover serves
        float toneBalance;
        float driveGain;
        bool freshCache; // from state 0: the state machine starts inside the first calls
        int requestCall; // a coefficient update and a reset raised before this call
        int hostileAt;
    };
    const Case cases[] = {
        {0, 0.48f, 1.0f, true, 4, -1},
        {2, -0.7f, 3.0f, true, 8, 600},
        {3, 0.9f, 0.5f, false, 0, -1},
        {7, 0.0f, 2.0f, false, 11, 40},
    };
    const auto params = limitertest::defaultParams();
    const int n = totalFrames();
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " balance " << c.toneBalance << " drive "
                                            << c.driveGain << " fresh " << c.freshCache);
            const auto lr = stereoProgramme(n, 21u + static_cast<uint32_t>(c.kind), c.hostileAt);
            MultibandCache singleCache;
            DriveReductionReadout readout;
            // The mask keeps the index within four: kind 7 becomes 3 here, while the calls under
            // test receive 7 itself.
            updateMultibandCache(singleCache, readout, 0.6f, c.driveGain, c.toneBalance, c.kind & 3, false, 0.4f,
                                 params.data());
            if (!c.freshCache)
                singleCache.state = 3;
            // The copy comes after the state is set, so both forms begin at the same point of the
            // state machine.
            MultibandCache blockCache = singleCache;
            Crossover single[4];
            for (int k = 0; k < 4; ++k)
            {
                single[k].sampleRate = k == 1 ? 32000.0 : 48000.0;
                // Left for the functions under test to act on, rather than applied here; the
                // flag's final value is compared too.
                single[k].coefficientsDirty = true;
            }
            Crossover block[4] = {single[0], single[1], single[2], single[3]};
            int at = 0;
            for (int call = 0; call < static_cast<int>(std::size(kCallSizes)); ++call)
            {
                const int size = kCallSizes[call];
                if (call == c.requestCall)
                    for (Crossover* xo : {&single[c.kind & 3], &block[c.kind & 3]})
                    {
                        xo->frequency[1] = 1000.0f;
                        xo->coefficientsDirty = true;
                        xo->resetPending = true;
                    }
                std::vector<float> bands(8 * static_cast<size_t>(size));
                std::vector<float> thresholds(4 * static_cast<size_t>(size));
                prepareMultibandInputsBlock(blockCache, block, frames(lr) + at, size, c.kind,
                                            reinterpret_cast<float(*)[8]>(bands.data()),
                                            reinterpret_cast<float(*)[4]>(thresholds.data()));
                for (int i = 0; i < size; ++i)
                {
                    MBInputs in;
                    // The block call takes no counterpart to 0.3f and true, so the exact match
                    // also requires that these two values make no difference to the results.
                    prepareMultibandInputs(singleCache, single, in, frames(lr)[at + i], 0.3f, true, c.kind);
                    const auto k = static_cast<size_t>(i);
                    for (int b = 0; b < 4; ++b)
                    {
                        SCOPED_TRACE(testing::Message() << "sample " << at + i << " band " << b);
                        const auto bb = static_cast<size_t>(b);
                        ASSERT_EQ(bits(in.band[b][0]), bits(bands[8 * k + 2 * bb]));
                        ASSERT_EQ(bits(in.band[b][1]), bits(bands[8 * k + 2 * bb + 1]));
                        ASSERT_EQ(bits(in.threshold[b]), bits(thresholds[4 * k + bb]));
                    }
                }
                at += size;
            }
            EXPECT_EQ(singleCache.state, blockCache.state);
            EXPECT_EQ(singleCache.stateCounter, blockCache.stateCounter);
            for (int b = 0; b < 4; ++b)
            {
                EXPECT_EQ(bits(singleCache.bandThreshold[b]), bits(blockCache.bandThreshold[b])) << "band " << b;
                EXPECT_EQ(bits(singleCache.bandSample[b][0]), bits(blockCache.bandSample[b][0])) << "band " << b;
                EXPECT_EQ(bits(singleCache.bandSample[b][1]), bits(blockCache.bandSample[b][1])) << "band " << b;
            }
            // All four are compared, not just the one the kind selects, so a form that touches a
            // crossover the other leaves alone is caught.
            for (int k = 0; k < 4; ++k)
                expectSameCrossover(single[k], block[k]);
        }
}

// The gains are made up here rather than taken from a limiter pass, which lets values a pass might
// rarely give meet every method. The same gains and programme serve all the cases.
TEST(MultibandBlockForms, ReconstructionBlocksMatchSampleBySample)
{
    // Gains of every kind: ordinary, above 1, negative, -0, NaN and infinities, ties.
    const int n = totalFrames();
    std::vector<MBPassResult> gains(static_cast<size_t>(n));
    uint32_t s = 99u;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 8; ++j)
        {
            s = s * 1664525u + 1013904223u;
            float g = static_cast<float>(s >> 8) / 16777216.0f;
            // Eight of the 23 remainders replace the ordinary gain, about a third of the lanes.
            // Lanes of one frame that draw the same remainder get equal gains, which is where the
            // ties come from.
            switch ((s >> 3) % 23)
            {
                case 0: g = 1.5f; break;
                case 1: g = -0.25f; break;
                case 2: g = -0.0f; break;
                case 3: g = std::numeric_limits<float>::quiet_NaN(); break;
                case 4: g = std::numeric_limits<float>::infinity(); break;
                case 5: g = -std::numeric_limits<float>::infinity(); break;
                case 6: g = 0.0f; break;
                case 7: g = 1e-4f; break; // a weighted sum whose square is below the ratio's floor
                default: break;
            }
            // Lane j is band j / 2, channel j % 2: lane 5 is the right channel of band 2.
            gains[static_cast<size_t>(i)].gain[j / 2][j % 2] = g;
        }
    const auto lr = stereoProgramme(n, 3u, 500);

    struct Case
    {
        int method; // 1 and any other value: the weighted sum
        float freqPower;
        int state; // the band state for the whole run (the reconstruction never moves it)
    };
    const Case cases[] = {
        {0, 1.0f, 3}, {0, 1.6f, 3}, {1, 1.0f, 3}, {2, 0.5f, 3}, {3, 1.0f, 3},
        {4, 1.2f, 3}, {9, 1.0f, 3}, {1, 1.0f, 1}, {3, 1.0f, 2}, {4, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " power " << c.freqPower << " state " << c.state);
        MultibandCache single;
        single.state = c.state;
        MultibandCache block = single;
        int at = 0;
        for (int call = 0; call < static_cast<int>(std::size(kCallSizes)); ++call)
        {
            const int size = kCallSizes[call];
            // The settings move between calls: the weights follow, and the method changes once.
            const float balance = 0.1f * static_cast<float>(call % 5) - 0.2f;
            // The response steps up at call 6, frame 138, while the balance cycles from -0.2 to
            // 0.2 every five calls.
            const float response = call < 6 ? 0.3f : 0.8f;
            // Only call 9 uses the other method, so call 10 switches back. The remainder wraps:
            // methods 4 and 9 both become 0 for that call.
            const int method = call == 9 ? (c.method + 1) % 5 : c.method;
            std::vector<float> out(4 * static_cast<size_t>(size));
            // The four outputs share one buffer, end to end: for a call of 5 samples they start at
            // 0, 5, 10 and 15.
            float* gl = out.data();
            float* gr = gl + size;
            float* ol = gr + size;
            float* orr = ol + size;
            reconstructMultibandOutputBlock(block, frames(lr) + at, gains.data() + at, size, balance, response,
                                            c.freqPower, method, gl, gr, ol, orr);
            for (int i = 0; i < size; ++i)
            {
                float g[2];
                float o[2];
                // This form receives the settings with every sample, the block form once per call,
                // yet both must hold the same weights in the end.
                reconstructMultibandOutput(single, frames(lr)[at + i], gains[static_cast<size_t>(at + i)], balance,
                                           response, c.freqPower, method, g, o);
                ASSERT_EQ(bits(g[0]), bits(gl[i])) << "sample " << at + i;
                ASSERT_EQ(bits(g[1]), bits(gr[i])) << "sample " << at + i;
                ASSERT_EQ(bits(o[0]), bits(ol[i])) << "sample " << at + i;
                ASSERT_EQ(bits(o[1]), bits(orr[i])) << "sample " << at + i;
            }
            // Checked after each call, since a later call could change the flag again and hide a
            // difference.
            ASSERT_EQ(single.methodChanged, block.methodChanged) << "call " << call;
            at += size;
        }
        EXPECT_EQ(single.lastMethod, block.lastMethod);
        EXPECT_EQ(single.weightsValid, block.weightsValid);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(bits(single.weight[b]), bits(block.weight[b])) << "band " << b;
        EXPECT_EQ(bits(single.weightBalance), bits(block.weightBalance));
        EXPECT_EQ(bits(single.weightResponse), bits(block.weightResponse));
    }
}

TEST(MultibandBlockForms, BandLaneBlocksKeepUnitGainOnEnvelopesThatAreNotFinite)
{
    // Envelopes left infinite or NaN (an attack or release of NaN, a level of infinity) hold their
    // value; both forms then give a gain of 1 on those lanes, and the same gains elsewhere.
    const int n = totalFrames();
    // No hostile samples here, so whatever is not finite comes from the envelopes set below.
    const auto lr = stereoProgramme(n, 8u, -1);
    std::vector<float> bands(8 * static_cast<size_t>(n));
    std::vector<float> thresholds(4 * static_cast<size_t>(n), 0.35f);
    Crossover xo;
    xo.sampleRate = 48000.0;
    xo.applyCoefficientUpdateNow();
    // The whole programme is split once, and both forms read these same bands; only the lane
    // processing is cut into irregular calls.
    xo.splitBlock(frames(lr), n, reinterpret_cast<float(*)[8]>(bands.data()));
    for (bool linked : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "linked " << linked);
        auto single = std::make_unique<OnyrSlot>();
        for (int j = 0; j < 8; ++j)
        {
            single->envelope[j].attack = 0.3f;
            single->envelope[j].release = 0.999f;
        }
        single->envelope[1].level = std::numeric_limits<float>::infinity();
        single->envelope[2].attack = std::numeric_limits<float>::quiet_NaN();
        single->envelope[5].level = std::numeric_limits<float>::quiet_NaN();
        single->warmUp = 16; // past the warm-up: the window serves from the first sample
        // Copied only after every envelope is set, so both slots carry the same infinite and NaN
        // values.
        auto block = std::make_unique<OnyrSlot>(*single);
        int at = 0;
        for (int size : kCallSizes)
        {
            std::vector<MBPassResult> out(static_cast<size_t>(size));
            // The casts come before the offset, so at counts rows: at frame 11 they skip 88 band
            // floats and 44 thresholds.
            onyrLanesBlock(reinterpret_cast<const float(*)[8]>(bands.data()) + at,
                           reinterpret_cast<const float(*)[4]>(thresholds.data()) + at, size, linked ? 0.7f : 0.0f, 40,
                           *block, false, false, false, out.data());
            for (int i = 0; i < size; ++i)
            {
                MBInputs in{};
                // The end is the start pointer plus 8, because indexing the vector at the end
                // position would go out of range on the last sample.
                std::copy(&bands[8 * static_cast<size_t>(at + i)], &bands[8 * static_cast<size_t>(at + i)] + 8,
                          &in.band[0][0]);
                MBPassResult r{};
                onyrLanes(in, &thresholds[4 * static_cast<size_t>(at + i)], linked ? 0.7f : 0.0f, 40, *single, false,
                          false, false, r);
                for (int j = 0; j < 8; ++j)
                    ASSERT_EQ(bits(r.gain[j / 2][j % 2]), bits(out[static_cast<size_t>(i)].gain[j / 2][j % 2]))
                        << "sample " << at + i << " lane " << j;
                // Lanes 1 and 5 are the ones whose level is not finite from the start. Lane 2 has
                // a NaN attack instead, and is only compared between the forms.
                EXPECT_EQ(r.gain[0][1], 1.0f);
                EXPECT_EQ(r.gain[2][1], 1.0f);
            }
            at += size;
        }
        for (int j = 0; j < 8; ++j)
        {
            // Levels that should hold their infinity or NaN are compared by bits too, so the forms
            // must agree even on which NaN they keep.
            EXPECT_EQ(bits(single->envelope[j].level), bits(block->envelope[j].level)) << "lane " << j;
            EXPECT_EQ(bits(single->detector[j]), bits(block->detector[j])) << "lane " << j;
        }
    }
}
