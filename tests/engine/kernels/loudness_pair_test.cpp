// Two momentary-loudness meters measured side by side (loudness_momentary_pair) against a plain
// copy of the one-meter arithmetic: each channel a scalar loop in the order of the two-lane form,
// the same pieces, the same keep-or-restart rule. States and readings must agree bit for bit.

#include "engine/kernels/loudness_momentary.h"
#include "engine/kernels/momentary_loudness_meter.h"
#include "engine/kernels/simd_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{
// ---- The one-meter arithmetic, written out channel by channel -------------------------------

namespace plain
{
constexpr double kRates[LDMOM_FILTER_RATES] = {44100.0,  48000.0,  88200.0,  96000.0,
                                               176400.0, 192000.0, 352800.0, 384000.0};
constexpr double kStage1[6] = {1.53512485958697,  -2.69169618940638, 1.19839281085285, 1.0,
                               -1.69065929318241, 0.73248077421585};
constexpr double kStage2[6] = {1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621};

bool stable(const double* c)
{
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) && std::isfinite(c[4])
           && std::isfinite(c[5]) && std::fabs(c[5]) < 1.0 && std::fabs(c[4]) < 1.0 + c[5];
}

void initialise(ldmom_Filter* f, double rate)
{
    f->rate = rate;
    std::memcpy(f->stage1, kStage1, sizeof kStage1);
    std::memcpy(f->stage2, kStage2, sizeof kStage2);
    ldmom_convertToFs(f->stage1, rate);
    ldmom_convertToFs(f->stage2, rate);
    std::memset(f->states, 0, sizeof f->states);
    f->setupState = LDMOM_FILTER_LIVE;
    f->terminated = 0;
}

ldmom_Filter* select(loudness_momentary_State* st, double rate)
{
    for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
        if (rate == kRates[i])
        {
            if (st->filters[i].setupState != LDMOM_FILTER_LIVE)
                initialise(&st->filters[i], kRates[i]);
            return &st->filters[i];
        }
    ldmom_Filter* other = &st->otherRate;
    if (other->setupState != LDMOM_FILTER_LIVE || other->rate != rate)
        initialise(other, rate);
    if (stable(other->stage1) && stable(other->stage2))
        return other;
    ldmom_Filter* last = &st->filters[LDMOM_FILTER_RATES - 1];
    if (last->setupState != LDMOM_FILTER_LIVE)
        initialise(last, kRates[LDMOM_FILTER_RATES - 1]);
    return last;
}

void setWindow(loudness_momentary_State* st, double rate)
{
    const double h = std::floor(rate * 0.10000000000000003);
    st->hop = h > 1.0 ? h : 1.0;
    st->windowDivisor = st->hop * 3.999999999999999;
}

void resetWindow(loudness_momentary_State* st)
{
    st->hopCount = 0.0;
    st->nextSlot = 1;
    st->completedHops = 0.0;
    st->runningSum[0] = st->runningSum[1] = 0.0;
    std::memset(st->ring, 0, sizeof st->ring);
    st->reading = -100.0;
}

void filterPiece(ldmom_Filter* f, const double* const x[2], int from, int count, double w, double* runningSum)
{
    const double* p = f->stage1;
    const double* q = f->stage2;
    for (int c = 0; c < 2; ++c)
    {
        double s1 = f->states[c][0], s2 = f->states[c][1], t1 = f->states[c][2], t2 = f->states[c][3];
        double sum = runningSum[c];
        for (int i = from; i < from + count; ++i)
        {
            const double in = std::isfinite(x[c][i]) ? x[c][i] : 0.0;
            const double y = p[0] * in + s1;
            s1 = p[1] * in - p[4] * y + s2;
            s2 = p[2] * in - p[5] * y;
            const double z = q[0] * y + t1;
            t1 = q[1] * y - q[4] * z + t2;
            t2 = q[2] * y - q[5] * z;
            sum += z * z / w;
        }
        if (std::isfinite(s1) && std::isfinite(s2) && std::isfinite(t1) && std::isfinite(t2) && std::isfinite(sum))
        {
            f->states[c][0] = s1;
            f->states[c][1] = s2;
            f->states[c][2] = t1;
            f->states[c][3] = t2;
            runningSum[c] = sum;
        }
        else
        {
            f->states[c][0] = f->states[c][1] = f->states[c][2] = f->states[c][3] = 0.0;
        }
    }
}

// One call of up to 512 frames.
double measure(loudness_momentary_State* st, const double* const x[2], int n, double rate)
{
    if (n <= 0 || !std::isfinite(rate) || !(rate > 0.0))
        return st->reading;
    if (!st->filtersSetUp)
    {
        for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
        {
            st->filters[i].setupState = LDMOM_FILTER_NOT_SET_UP;
            st->filters[i].rate = kRates[i];
        }
        st->otherRate.setupState = LDMOM_FILTER_NOT_SET_UP;
        st->filtersSetUp = 1;
    }
    if (!st->windowSetUp)
    {
        setWindow(st, rate);
        st->windowSetUp = 1;
    }
    if (rate != st->previousSampleRate)
    {
        for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
            if (st->filters[i].setupState == LDMOM_FILTER_LIVE)
                initialise(&st->filters[i], kRates[i]);
        st->otherRate.setupState = LDMOM_FILTER_NOT_SET_UP;
        setWindow(st, rate);
        resetWindow(st);
        st->previousSampleRate = rate;
    }
    ldmom_Filter* f = select(st, rate);
    for (int done = 0; done < n;)
    {
        const double remainingInHop = st->hop - st->hopCount;
        const int take = remainingInHop < (double) (n - done) ? (int) remainingInHop : n - done;
        filterPiece(f, x, done, take, st->windowDivisor, st->runningSum);
        st->hopCount += take;
        done += take;
        if (st->hopCount >= st->hop)
        {
            const int slot = st->nextSlot - 1;
            st->ring[0][slot] = st->runningSum[0];
            st->ring[1][slot] = st->runningSum[1];
            if (st->completedHops + 1.0 >= 4.0)
            {
                double S = 0.0;
                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < 4; ++k)
                        S += st->ring[c][k];
                st->reading = S > 0.0 ? -0.691 + 10.0 * std::log10(S) : -100.0;
            }
            st->runningSum[0] = st->runningSum[1] = 0.0;
            st->hopCount = 0.0;
            st->nextSlot = st->nextSlot >= 4 ? 1 : st->nextSlot + 1;
            st->completedHops += 1.0;
        }
    }
    return st->reading;
}

// A block of float frames in calls of up to 512, as the meters' owners feed them.
double measureFloats(loudness_momentary_State* st, const float* left, const float* right, int n, double rate)
{
    double reading = st->reading;
    std::vector<double> l, r;
    for (int start = 0; start < n; start += LDMOM_MAX_FRAMES)
    {
        const int count = std::min(LDMOM_MAX_FRAMES, n - start);
        l.assign(left + start, left + start + count);
        r.assign(right + start, right + start + count);
        const double* const x[2] = {l.data(), r.data()};
        reading = measure(st, x, count, rate);
    }
    return reading;
}
} // namespace plain

// ---- Streams of steps for two meters --------------------------------------------------------

uint64_t bitsOf(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct State
{
    std::unique_ptr<loudness_momentary_State> st = std::make_unique<loudness_momentary_State>(); // zeroed
    loudness_momentary_Handle handle{st.get()};
};

enum class Step
{
    both,       // the two meters over the same block
    firstOnly,  // a pause of the second meter
    secondOnly, // a pause of the first meter
    rearmFirst,
    rearmSecond,
    overflowFirst,  // the first meter's filter states seeded far beyond any level
    overflowSecond, // the same for the second meter, one channel only
};

struct Action
{
    Step step;
    int n = 0;
    double rates[2] = {48000.0, 48000.0};
};

struct Scenario
{
    const char* name;
    std::vector<Action> actions;
    bool monoFirst = false; // the first meter measures its left channel as both
};

// Deterministic material with the awkward values sprinkled in: NaN and infinities, denormals,
// signed zeros and the largest floats.
float sampleAt(uint32_t channel, uint64_t frame)
{
    uint32_t h = static_cast<uint32_t>(frame * 2654435761u) ^ (channel * 0x9e3779b9u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    const float noise = static_cast<float>(h >> 8) / 8388608.0f - 1.0f;
    const float tone = 0.3f * std::sin(0.01f * static_cast<float>(frame) * (1.0f + 0.37f * channel));
    switch ((frame + 13 * channel) % 1009)
    {
        case 17: return std::numeric_limits<float>::quiet_NaN();
        case 300: return std::numeric_limits<float>::infinity();
        case 301: return -std::numeric_limits<float>::infinity();
        case 500: return 1.0e-42f;
        case 501: return -3.0e-41f;
        case 600: return -0.0f;
        case 700: return std::numeric_limits<float>::max();
        case 701: return -std::numeric_limits<float>::max();
        default: break;
    }
    const float level = (frame / 2400) % 5 == 4 ? 1.0e-20f : 0.5f; // quiet stretches now and then
    return level * (0.6f * noise + tone);
}

void seedOverflow(loudness_momentary_State* st, bool bothChannels)
{
    ldmom_Filter* all[LDMOM_FILTER_RATES + 1];
    for (int i = 0; i < LDMOM_FILTER_RATES; ++i)
        all[i] = &st->filters[i];
    all[LDMOM_FILTER_RATES] = &st->otherRate;
    for (ldmom_Filter* f : all)
        for (int c = 0; c < (bothChannels ? 2 : 1); ++c)
            for (int k = 0; k < 4; ++k)
                f->states[c][k] = (k % 2 == 0 ? 1.0e300 : -0.7e300);
}

std::vector<Scenario> scenarios()
{
    const Step both = Step::both;
    std::vector<Scenario> s;
    // Block lengths that are odd, of one frame, of exactly one call, just over one call and of
    // several calls, so that hops end anywhere in a call and calls end anywhere in a hop.
    {
        Scenario sc{"odd lengths, armed together", {}};
        for (int n : {1, 3, 511, 512, 513, 7, 4799, 1, 2, 1024, 1500, 4800, 4801, 333, 9000, 64})
            sc.actions.push_back({both, n});
        s.push_back(sc);
    }
    // The second meter starts later (its hops end elsewhere), pauses, and is re-armed.
    {
        Scenario sc{"armed at different times, with pauses", {}};
        sc.actions = {{Step::firstOnly, 1777},
                      {both, 512},
                      {both, 300},
                      {Step::secondOnly, 97},
                      {both, 2049},
                      {Step::rearmSecond, 0},
                      {both, 1001},
                      {Step::firstOnly, 4800},
                      {both, 129},
                      {Step::rearmFirst, 0},
                      {both, 6000},
                      {both, 5},
                      {Step::secondOnly, 1},
                      {Step::secondOnly, 2},
                      {Step::firstOnly, 3},
                      {both, 777},
                      {Step::rearmFirst, 0},
                      {Step::rearmSecond, 0},
                      {both, 25000}};
        s.push_back(sc);
    }
    // Overflows of one meter, or of one channel of it, restart its weighting where its hop
    // ends in the middle of a call (the pauses set the hops' positions: 10 frames before the
    // first meter's end, then 5 before the second's, then 8 and 15); the rest of the call goes
    // on from silence and the other meter carries on.
    {
        Scenario sc{"restart after overflow", {}};
        sc.actions = {{both, 700},
                      {Step::firstOnly, 4090},
                      {Step::overflowFirst, 0},
                      {both, 512},
                      {Step::secondOnly, 3583},
                      {Step::overflowSecond, 0},
                      {both, 300},
                      {Step::firstOnly, 3990},
                      {Step::secondOnly, 4490},
                      {Step::overflowFirst, 0},
                      {Step::overflowSecond, 0},
                      {both, 100},
                      {Step::overflowFirst, 0},
                      {Step::overflowSecond, 0},
                      {both, 3},
                      {both, 1200},
                      {Step::overflowSecond, 0},
                      {Step::secondOnly, 10},
                      {both, 2000},
                      {both, 20000}};
        s.push_back(sc);
    }
    // Other rates: the table's, one in between (converted weighting), one too low for the
    // weighting (the last instance serves), two meters at different rates, and rate changes.
    {
        Scenario sc{"rates other than 48 kHz", {}};
        auto at = [](int n, double a, double b) {
            Action x{Step::both, n};
            x.rates[0] = a;
            x.rates[1] = b;
            return x;
        };
        sc.actions = {at(3000, 44100, 44100),   at(5000, 96000, 96000),   at(4410, 44100, 88200),
                      at(1234, 22050, 22050),   at(999, 1000, 1000),      at(20000, 192000, 384000),
                      at(7000, 12345.5, 44100), at(3001, 48000, 12345.5), at(64, 176400, 352800),
                      at(2500, 8000, 48000)};
        s.push_back(sc);
    }
    // One meter measures its left channel as both, as mono lanes pass it.
    {
        Scenario sc{"mono first meter", {}, true};
        for (int n : {100, 4900, 511, 1025, 20000})
            sc.actions.push_back({both, n});
        s.push_back(sc);
    }
    return s;
}

struct Runner
{
    State subject[2], reference[2];
    std::vector<float> channels[4]; // first left, first right, second left, second right
    uint64_t frame[2] = {0, 0};
    bool monoFirst = false;
    int readingsSeen = 0; // pair readings other than silence

    void fill(int m, int n)
    {
        for (int c = 0; c < 2; ++c)
        {
            std::vector<float>& v = channels[2 * m + c];
            v.resize((size_t) n);
            for (int i = 0; i < n; ++i)
                v[(size_t) i] = sampleAt((uint32_t) (2 * m + c), frame[m] + (uint64_t) i);
        }
        frame[m] += (uint64_t) n;
    }

    const float* left(int m) const { return channels[2 * m].data(); }
    const float* right(int m) const { return (m == 0 && monoFirst ? channels[0] : channels[2 * m + 1]).data(); }

    // One meter alone through the library's one-meter form, the reference alongside.
    void single(int m, int n, double rate, const std::string& label)
    {
        fill(m, n);
        double reading = subject[m].st->reading;
        std::vector<double> buf;
        for (int start = 0; start < n; start += LDMOM_MAX_FRAMES)
        {
            const int count = std::min(LDMOM_MAX_FRAMES, n - start);
            buf.assign(left(m) + start, left(m) + start + count);
            buf.insert(buf.end(), right(m) + start, right(m) + start + count);
            const int size[2] = {count, 2};
            reading = loudness_momentary(&subject[m].handle, buf.data(), size, rate);
        }
        const double expected = plain::measureFloats(reference[m].st.get(), left(m), right(m), n, rate);
        EXPECT_EQ(bitsOf(expected), bitsOf(reading)) << label;
    }

    void run(const Action& a, const std::string& label)
    {
        switch (a.step)
        {
            case Step::both:
            {
                fill(0, a.n);
                fill(1, a.n);
                loudness_momentary_Handle* const handles[2] = {&subject[0].handle, &subject[1].handle};
                const float* const lefts[2] = {left(0), left(1)};
                const float* const rights[2] = {right(0), right(1)};
                double readings[2] = {0.0, 0.0};
                ASSERT_EQ(loudness_momentary_pair(handles, lefts, rights, a.rates, a.n, readings),
                          simd::wideFormsOn() ? 1 : 0)
                    << label;
                for (int m = 0; m < 2; ++m)
                {
                    if (!simd::wideFormsOn())
                    {
                        // Without 256-bit registers the owners measure one meter after the other.
                        frame[m] -= (uint64_t) a.n;
                        single(m, a.n, a.rates[m], label);
                        continue;
                    }
                    const double expected =
                        plain::measureFloats(reference[m].st.get(), left(m), right(m), a.n, a.rates[m]);
                    EXPECT_EQ(bitsOf(expected), bitsOf(readings[m])) << label << ", meter " << m;
                    readingsSeen += readings[m] > -100.0 ? 1 : 0;
                }
                break;
            }
            case Step::firstOnly: single(0, a.n, a.rates[0], label); break;
            case Step::secondOnly: single(1, a.n, a.rates[1], label); break;
            case Step::rearmFirst:
            case Step::rearmSecond:
            {
                const int m = a.step == Step::rearmFirst ? 0 : 1;
                loudness_momentary_rearm(subject[m].st.get());
                loudness_momentary_rearm(reference[m].st.get());
                break;
            }
            case Step::overflowFirst:
            case Step::overflowSecond:
            {
                const int m = a.step == Step::overflowFirst ? 0 : 1;
                seedOverflow(subject[m].st.get(), m == 0);
                seedOverflow(reference[m].st.get(), m == 0);
                break;
            }
        }
        for (int m = 0; m < 2; ++m)
            ASSERT_EQ(0, std::memcmp(subject[m].st.get(), reference[m].st.get(), sizeof(loudness_momentary_State)))
                << label << ", state of meter " << m;
    }
};

/** Sets flush-to-zero and denormals-are-zero for its lifetime when asked to. */
struct DenormalMode
{
#if defined(__SSE__) || defined(__x86_64__)
    unsigned int saved = _mm_getcsr();
    explicit DenormalMode(bool flush)
    {
        _mm_setcsr(flush ? (saved | 0x8040u) : (saved & ~0x8040u));
    }
    ~DenormalMode()
    {
        _mm_setcsr(saved);
    }
#else
    explicit DenormalMode(bool) {}
#endif
};
} // namespace

TEST(LoudnessPair, MatchesTheOneMeterArithmeticBitForBit)
{
    for (const Scenario& sc : scenarios())
        for (const bool flush : {false, true})
            for (const bool narrowForms : {false, true})
            {
                // With the 128-bit forms in force the pair refuses, and the owners measure one meter
                // after the other.
                std::optional<simd::ScopedNarrowForms> narrow;
                if (narrowForms)
                    narrow.emplace();
                DenormalMode mode(flush);
                Runner r;
                r.monoFirst = sc.monoFirst;
                for (size_t i = 0; i < sc.actions.size(); ++i)
                {
                    const std::string label = std::string(sc.name) + (flush ? " (denormals flushed)" : "")
                                              + (narrowForms ? " (128-bit forms)" : "") + ", step " + std::to_string(i);
                    r.run(sc.actions[i], label);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
                if (simd::wideFormsOn())
                {
                    EXPECT_GT(r.readingsSeen, 0) << sc.name << ": the readings never left silence";
                }
            }
}

// Where the pair cannot run both meters it reports so and leaves both states as they were.
TEST(LoudnessPair, RefusesWithoutTouchingTheStates)
{
    State a, b;
    std::vector<float> x(600, 0.25f);
    const float* const lefts[2] = {x.data(), x.data()};
    double readings[2] = {1.0, 2.0};
    const double good[2] = {48000.0, 48000.0};
    // Warm both up first, so that a change would show.
    {
        loudness_momentary_Handle* const handles[2] = {&a.handle, &b.handle};
        const int expected = simd::wideFormsOn() ? 1 : 0;
        ASSERT_EQ(expected, loudness_momentary_pair(handles, lefts, lefts, good, 600, readings));
    }
    loudness_momentary_State beforeA, beforeB;
    std::memcpy(&beforeA, a.st.get(), sizeof beforeA);
    std::memcpy(&beforeB, b.st.get(), sizeof beforeB);
    struct Case
    {
        const char* name;
        bool sameState;
        double rates[2];
        int n;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{"no frames", false, {48000.0, 48000.0}, 0},
                          {"negative length", false, {48000.0, 48000.0}, -5},
                          {"the same state twice", true, {48000.0, 48000.0}, 100},
                          {"zero rate", false, {0.0, 48000.0}, 100},
                          {"negative rate", false, {48000.0, -44100.0}, 100},
                          {"NaN rate", false, {nan, 48000.0}, 100},
                          {"infinite rate", false, {48000.0, inf}, 100}};
    for (const Case& c : cases)
    {
        loudness_momentary_Handle* const handles[2] = {&a.handle, c.sameState ? &a.handle : &b.handle};
        readings[0] = readings[1] = 7.0;
        EXPECT_EQ(0, loudness_momentary_pair(handles, lefts, lefts, c.rates, c.n, readings)) << c.name;
        EXPECT_EQ(0, std::memcmp(&beforeA, a.st.get(), sizeof beforeA)) << c.name;
        EXPECT_EQ(0, std::memcmp(&beforeB, b.st.get(), sizeof beforeB)) << c.name;
        EXPECT_EQ(7.0, readings[0]) << c.name;
    }
}

// The float meter's pair form against its one-at-a-time form: the readings after every block,
// with the meters prepared, released (re-armed on next use) and fed mono at different times.
TEST(LoudnessPair, FloatMetersMeasureInPairsAsOneAfterAnother)
{
    using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;
    MomentaryLoudnessMeter pairA, pairB, soloA, soloB;
    for (MomentaryLoudnessMeter* m : {&pairA, &pairB, &soloA, &soloB})
        m->prepare(44100.0);
    struct Block
    {
        int n;
        enum
        {
            none,
            releaseFirst,
            releaseSecond,
            prepareSecond
        } before;
        bool monoSecond;
    };
    const Block blocks[] = {
        {1000, Block::none, false}, {513, Block::none, true},          {4410, Block::releaseSecond, false},
        {1, Block::none, false},    {9000, Block::releaseFirst, true}, {2047, Block::prepareSecond, false},
        {0, Block::none, false},    {40000, Block::none, false}};
    uint64_t frame = 0;
    for (size_t b = 0; b < std::size(blocks); ++b)
    {
        const Block& k = blocks[b];
        switch (k.before)
        {
            case Block::releaseFirst:
                pairA.release();
                soloA.release();
                break;
            case Block::releaseSecond:
                pairB.release();
                soloB.release();
                break;
            case Block::prepareSecond:
                pairB.prepare(88200.0);
                soloB.prepare(88200.0);
                break;
            case Block::none: break;
        }
        std::vector<float> ch[4];
        for (uint32_t c = 0; c < 4; ++c)
        {
            ch[c].resize((size_t) std::max(k.n, 1));
            for (int i = 0; i < k.n; ++i)
                ch[c][(size_t) i] = sampleAt(c, frame + (uint64_t) i);
        }
        frame += (uint64_t) k.n;
        const float* secondRight = k.monoSecond ? nullptr : ch[3].data();
        MomentaryLoudnessMeter::processPair(pairA, ch[0].data(), ch[1].data(), pairB, ch[2].data(), secondRight, k.n);
        soloA.processSamples(ch[0].data(), ch[1].data(), k.n);
        soloB.processSamples(ch[2].data(), secondRight, k.n);
        EXPECT_EQ(bitsOf(soloA.getLastReading()), bitsOf(pairA.getLastReading())) << "block " << b;
        EXPECT_EQ(bitsOf(soloB.getLastReading()), bitsOf(pairB.getLastReading())) << "block " << b;
        EXPECT_EQ(soloA.isLive(), pairA.isLive());
        EXPECT_EQ(soloB.isLive(), pairB.isLive());
    }
    // The float reading must have moved off silence, or the comparison says little.
    EXPECT_GT(soloA.getLastReading(), -100.0f);
    EXPECT_GT(soloB.getLastReading(), -100.0f);
}

// Two pairs measured in one pass (processPairs) against the same pairs measured pair after
// pair: every meter's reading, liveness and kernel state after every block. The meters run at
// different rates and hop phases (some are re-armed or released between blocks, so their hops end
// apart), take mono feeds, non-finite and overflowing samples, and blocks longer than one kernel
// call; in some blocks two meters share a state, which the one pass refuses.
TEST(LoudnessPairs, SeveralPairsInOnePassMeasureAsPairAfterPair)
{
    using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;
    constexpr int kMeters = 2 * LDMOM_MAX_PAIRS;
    for (const bool narrowForms : {false, true})
    {
        std::optional<simd::ScopedNarrowForms> narrow;
        if (narrowForms)
            narrow.emplace();
        MomentaryLoudnessMeter together[kMeters], apart[kMeters];
        const double rates[kMeters] = {48000.0, 44100.0, 96000.0, 12345.5};
        for (int m = 0; m < kMeters; ++m)
        {
            together[m].prepare(rates[m]);
            apart[m].prepare(rates[m]);
        }
        struct Block
        {
            int n;
            int pairs;
            int rearm;    // meter re-armed (prepared again) before the block, or -1
            int release;  // meter released before the block, or -1
            int overflow; // meter fed samples that overflow its weighting, or -1
            bool shared;  // pair 1's second meter is pair 0's first
        };
        const Block blocks[] = {{512, 2, -1, -1, -1, false}, {1000, 2, 3, -1, -1, false},  {4410, 2, -1, 2, -1, false},
                                {1, 2, 2, -1, -1, false},    {513, 2, 0, -1, 2, false},    {2047, 1, -1, -1, -1, false},
                                {777, 2, -1, 1, -1, true},   {9000, 2, 1, -1, -1, false},  {4096, 2, -1, -1, 3, false},
                                {0, 2, -1, -1, -1, false},   {40000, 2, -1, -1, -1, false}};
        uint64_t frame = 0;
        for (size_t b = 0; b < std::size(blocks); ++b)
        {
            const Block& k = blocks[b];
            const std::string label = std::string(narrowForms ? "128-bit forms, " : "") + "block " + std::to_string(b);
            if (k.rearm >= 0)
            {
                together[k.rearm].prepare(rates[k.rearm]);
                apart[k.rearm].prepare(rates[k.rearm]);
            }
            if (k.release >= 0)
            {
                together[k.release].release();
                apart[k.release].release();
            }
            std::vector<float> ch[2 * kMeters];
            for (uint32_t c = 0; c < 2 * kMeters; ++c)
            {
                ch[c].resize((size_t) std::max(k.n, 1));
                for (int i = 0; i < k.n; ++i)
                    ch[c][(size_t) i] =
                        (int) c / 2 == k.overflow && i % 3 == 0 ? 3.0e38f : sampleAt(c, frame + (uint64_t) i);
            }
            frame += (uint64_t) k.n;
            auto feedsOf = [&](MomentaryLoudnessMeter* meters) {
                std::vector<MomentaryLoudnessMeter::Feed> feeds((size_t) (2 * k.pairs));
                for (int m = 0; m < 2 * k.pairs; ++m)
                {
                    MomentaryLoudnessMeter* meter = k.shared && m == 3 ? &meters[0] : &meters[m];
                    // Meter 1 is fed mono (a null right), meter 2 mono by an equal right pointer.
                    const float* right = m == 1 ? nullptr : m == 2 ? ch[2 * m].data() : ch[2 * m + 1].data();
                    feeds[(size_t) m] = {meter, ch[2 * m].data(), right};
                }
                return feeds;
            };
            const auto joint = feedsOf(together);
            MomentaryLoudnessMeter::processPairs(joint.data(), k.pairs, k.n);
            const auto single = feedsOf(apart);
            for (int p = 0; p < k.pairs; ++p)
                MomentaryLoudnessMeter::processPair(*single[(size_t) (2 * p)].meter, single[(size_t) (2 * p)].left,
                                                    single[(size_t) (2 * p)].right, *single[(size_t) (2 * p + 1)].meter,
                                                    single[(size_t) (2 * p + 1)].left,
                                                    single[(size_t) (2 * p + 1)].right, k.n);
            for (int m = 0; m < kMeters; ++m)
            {
                EXPECT_EQ(bitsOf(apart[m].getLastReading()), bitsOf(together[m].getLastReading()))
                    << label << ", meter " << m;
                EXPECT_EQ(apart[m].isLive(), together[m].isLive()) << label << ", meter " << m;
                ASSERT_EQ(0,
                          std::memcmp(&apart[m].getState(), &together[m].getState(), sizeof(loudness_momentary_State)))
                    << label << ", state of meter " << m;
            }
        }
        for (int m = 0; m < kMeters; ++m)
            EXPECT_GT(together[m].getLastReading(), -100.0f) << "meter " << m << " never left silence";
    }
}

// The one pass refuses, leaving every state as it was, where any pair would be refused, where two
// meters share a state, and for a pair count out of range.
TEST(LoudnessPairs, RefuseWithoutTouchingTheStates)
{
    if (!simd::wideFormsOn())
        GTEST_SKIP() << "no 256-bit registers: the pass always refuses";
    constexpr int kMeters = 2 * LDMOM_MAX_PAIRS;
    State s[kMeters + 2];
    std::vector<float> x(600, 0.25f);
    const float* lefts[kMeters + 2];
    loudness_momentary_Handle* handles[kMeters + 2];
    double rates[kMeters + 2];
    double readings[kMeters + 2];
    for (int m = 0; m < kMeters + 2; ++m)
    {
        lefts[m] = x.data();
        handles[m] = &s[m].handle;
        rates[m] = 48000.0;
    }
    ASSERT_EQ(1, loudness_momentary_pairs(handles, lefts, lefts, rates, LDMOM_MAX_PAIRS, 600, readings));
    std::vector<loudness_momentary_State> before(kMeters + 2);
    for (int m = 0; m < kMeters + 2; ++m)
        std::memcpy(&before[(size_t) m], s[m].st.get(), sizeof(loudness_momentary_State));
    struct Case
    {
        const char* name;
        int pairs;
        int n;
        int badRate; // meter given a NaN rate, or -1
        int sameAs;  // meter 3 takes this meter's handle, or -1
    };
    const Case cases[] = {{"no pairs", 0, 100, -1, -1},
                          {"more pairs than the pass takes", LDMOM_MAX_PAIRS + 1, 100, -1, -1},
                          {"no frames", 2, 0, -1, -1},
                          {"a bad rate in the last pair", 2, 100, 3, -1},
                          {"a state in two pairs", 2, 100, -1, 0},
                          {"a state twice in one pair", 2, 100, -1, 2}};
    for (const Case& c : cases)
    {
        loudness_momentary_Handle* h[kMeters + 2];
        double r[kMeters + 2];
        for (int m = 0; m < kMeters + 2; ++m)
        {
            h[m] = handles[m];
            r[m] = m == c.badRate ? std::numeric_limits<double>::quiet_NaN() : 48000.0;
        }
        if (c.sameAs >= 0)
            h[3] = handles[c.sameAs];
        EXPECT_EQ(0, loudness_momentary_pairs(h, lefts, lefts, r, c.pairs, c.n, readings)) << c.name;
        for (int m = 0; m < kMeters + 2; ++m)
            EXPECT_EQ(0, std::memcmp(&before[(size_t) m], s[m].st.get(), sizeof(loudness_momentary_State)))
                << c.name << ", meter " << m;
    }
}
