// A new response taking over a share at a time from the one it replaces, where its later level's
// hop spans many blocks: the convolver, and the FIR stage built on it. Once it has taken over,
// what it plays is what a convolver that had run the new response all along plays, bit for bit,
// and it got there within a bounded number of calls, each doing a bounded share.

#include "engine/FirSpectra.h"
#include "engine/FirStage.h"
#include "engine/RealFFT.h"
#include "engine/UniformEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<float> noiseOf(size_t n, unsigned seed, double level)
{
    const auto d = tessaly::test::noise(n, seed, level);
    return std::vector<float>(d.begin(), d.end());
}

// A decaying noise response, its output within full scale.
std::vector<float> decaying(int taps, unsigned seed)
{
    auto h = noiseOf(static_cast<size_t>(taps), seed, 1.0);
    double sum = 0.0;
    for (int k = 0; k < taps; ++k)
    {
        h[static_cast<size_t>(k)] *= static_cast<float>(std::exp(-3.0 * k / taps));
        sum += std::abs(h[static_cast<size_t>(k)]);
    }
    for (auto& v : h)
        v = static_cast<float>(v / sum);
    return h;
}

struct Level
{
    std::unique_ptr<onyr::FirSpectra> spectra = std::make_unique<onyr::FirSpectra>();
    int segments = 0;
};

Level cutLevel(const std::vector<float>& h, int hop, onyr::RealFFT& fft)
{
    Level level;
    onyr::FirSpectra::segmentize(h.data(), static_cast<int>(h.size()), hop, onyr::UniformEngine::fftSizeForHop(hop),
                                 level.spectra->headLeft, level.segments, fft);
    return level;
}

struct TakeOverCase
{
    const char* name;
    int hop;
    int taps;
    int oldTaps;
    int historyHops;        // hops the one in force ran before the take-over begins
    std::vector<int> calls; // call lengths, cycled
    int intoHop = 5;        // and frames of the hop after them
};

void PrintTo(const TakeOverCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaterLevelTakeOver : public ::testing::TestWithParam<TakeOverCase>
{};
} // namespace

// The one in force and a reference run from the start; at the take-over the new convolver begins
// from the one in force, after each of that one's calls does a share, and once done runs on its
// own: from then on its output is the reference's, bit for bit.
TEST_P(LaterLevelTakeOver, StandsWhereTheOneInForceStandsAndThenPlaysItsResponseOverTheWholeInput)
{
    const auto& c = GetParam();
    auto fft = std::make_unique<onyr::RealFFT>();
    const Level next = cutLevel(decaying(c.taps, 3u), c.hop, *fft);
    const Level before = cutLevel(decaying(c.oldTaps, 5u), c.hop, *fft);
    auto inForce = std::make_unique<onyr::UniformEngine>();
    auto reference = std::make_unique<onyr::UniformEngine>();
    auto taking = std::make_unique<onyr::UniformEngine>();
    inForce->configure(c.hop, before.segments, before.spectra->headLeft);
    reference->configure(c.hop, next.segments, next.spectra->headLeft);
    taking->configure(c.hop, next.segments, next.spectra->headLeft);
    const int longest = *std::max_element(c.calls.begin(), c.calls.end());

    const size_t historyFrames =
        static_cast<size_t>(c.historyHops) * static_cast<size_t>(c.hop) + static_cast<size_t>(c.intoHop);
    const size_t total = historyFrames + static_cast<size_t>(8 * c.hop) + static_cast<size_t>(c.taps);
    const auto x = noiseOf(total, 11u, 0.8);
    std::vector<float> yForce(total), yRef(total), yTaking(total, 0.0f);
    size_t pos = 0, k = 0;
    bool begun = false, done = false;
    size_t doneAt = 0;
    int callsTaking = 0;
    tessaly::test::AllocationScope allocations;
    while (pos < total)
    {
        const int n =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(c.calls[k++ % c.calls.size()]), total - pos));
        if (!begun && pos >= historyFrames)
        {
            ASSERT_TRUE(taking->beginTakeOver(*inForce, longest));
            ASSERT_TRUE(taking->takingOver) << "began from silence";
            begun = true;
        }
        inForce->processLate(x.data() + pos, yForce.data() + pos, n, *fft);
        reference->processLate(x.data() + pos, yRef.data() + pos, n, *fft);
        if (done)
            taking->processLate(x.data() + pos, yTaking.data() + pos, n, *fft);
        pos += static_cast<size_t>(n);
        if (begun && !done)
        {
            ++callsTaking;
            done = taking->continueTakeOver(*inForce, taking->takeOverAllowance(n), longest, *fft);
            doneAt = pos;
        }
    }
    EXPECT_EQ(allocations.count(), 0u);
    ASSERT_TRUE(done);
    EXPECT_FALSE(taking->takingOver);
    // Three hops of the level at the most, whatever the calls.
    EXPECT_LE(doneAt - historyFrames, static_cast<size_t>(3 * c.hop) + static_cast<size_t>(longest));
    ASSERT_LT(doneAt, total);
    size_t first = total;
    for (size_t i = doneAt; i < total && first == total; ++i)
        if (yTaking[i] != yRef[i])
            first = i;
    EXPECT_EQ(first, total) << "differs from the response run all along " << first - doneAt
                            << " frames after the take-over: " << yTaking[first] << " against " << yRef[first]
                            << " (after " << callsTaking << " calls)";
}

INSTANTIATE_TEST_SUITE_P(Layouts, LaterLevelTakeOver,
                         ::testing::Values(
                             // 192 kHz in blocks of 64 with the longest correction: a later level of 2048.
                             TakeOverCase{"hop2048_blocks64_full_history", 2048, 63488, 63488, 40, {64}},
                             // Begun just before the call that ends a hop of the one in force, whose oldest spectrum
                             // that call writes over.
                             TakeOverCase{
                                 "begun_before_the_call_that_ends_a_hop", 2048, 63488, 63488, 40, {64}, 2048 - 64},
                             // A host that cuts its blocks unevenly, one call longer than a hop among them.
                             TakeOverCase{"hop1024_uneven_calls", 1024, 31744, 31744, 40, {64, 17, 100, 3, 1500}},
                             // Partitions of three hops (transforms of four), as the shortest hops are cut.
                             TakeOverCase{"hop16_four_fold", 16, 3000, 3000, 260, {4, 5}},
                             // A short spectrum, whose older sums run in registers.
                             TakeOverCase{"hop128_short_spectrum", 128, 16000, 16000, 150, {32}},
                             // The one in force ran fewer hops than the response spans, and one that just began.
                             TakeOverCase{"history_shorter_than_the_response", 1024, 31744, 31744, 6, {64}},
                             TakeOverCase{"no_history", 1024, 31744, 31744, 0, {64}},
                             // The new response is shorter than the one in force.
                             TakeOverCase{"shorter_response", 1024, 20000, 31744, 40, {64}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the one in force is far ahead (the take-over given no work for longer than its history
// lasts), the spectra it needs are gone: the convolver then starts from silence in step with the
// one in force's hops rather than from spectra written over, and is done.
TEST(LaterLevelTakeOverLeftBehind, StartsFromSilenceInStepWithTheOneInForce)
{
    constexpr int hop = 256;
    auto fft = std::make_unique<onyr::RealFFT>();
    const Level level = cutLevel(decaying(8000, 7u), hop, *fft);
    auto inForce = std::make_unique<onyr::UniformEngine>();
    auto taking = std::make_unique<onyr::UniformEngine>();
    inForce->configure(hop, level.segments, level.spectra->headLeft);
    taking->configure(hop, level.segments, level.spectra->headLeft);
    const auto x = noiseOf(200 * hop, 13u, 0.8);
    std::vector<float> y(x.size());
    inForce->processLate(x.data(), y.data(), 60 * hop, *fft);
    ASSERT_TRUE(taking->beginTakeOver(*inForce, hop));
    // Calls of a hop each, with no work allowed: the delay line is written over in the end.
    bool done = false;
    int calls = 0;
    for (int p = 60; p < 200 && !done; ++p, ++calls)
    {
        inForce->processLate(x.data() + p * hop, y.data() + p * hop, hop / 2, *fft);
        done = taking->continueTakeOver(*inForce, 0, hop, *fft);
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(taking->takingOver);
    EXPECT_EQ(taking->fill, inForce->fill);
    EXPECT_EQ(taking->freshHops, 0);
}

namespace
{
// A slot cut as the engine cuts a correction: its first taps at the block's hop, the rest at the
// later level's hop.
void cutAsTheEngine(onyr::FirSpectra& slot, const std::vector<float>& left, const std::vector<float>& right, int block,
                    onyr::RealFFT& fft)
{
    const int taps = static_cast<int>(left.size());
    const int hop = onyr::FirStage::headHopFor(block);
    const int size = onyr::UniformEngine::fftSizeForHop(hop);
    const int later = onyr::UniformEngine::laterLevelHopFor(hop, taps);
    const int head = later > 0 ? std::min(taps, later) : taps;
    slot.tapCount = taps;
    slot.headHop = hop;
    slot.headSize = size;
    slot.headLengthLimit = later;
    int k = 0;
    onyr::FirSpectra::segmentize(left.data(), head, hop, size, slot.headLeft, k, fft);
    onyr::FirSpectra::segmentize(right.data(), head, hop, size, slot.headRight, k, fft);
    slot.headSegments = k;
    slot.tailSegments = 0;
    if (taps > head)
    {
        const int tailSize = onyr::UniformEngine::fftSizeForHop(later);
        onyr::FirSpectra::segmentize(left.data() + head, taps - head, later, tailSize, slot.tailLeft, k, fft);
        onyr::FirSpectra::segmentize(right.data() + head, taps - head, later, tailSize, slot.tailRight, k, fft);
        slot.tailSegments = k;
    }
}

// A stage at 192 kHz in blocks of 64 (the correction's later level at a hop of 2048) and its
// stereo output, block by block.
struct RunningStage
{
    static constexpr double kRate = 192000.0;
    static constexpr int kBlock = 64;
    std::unique_ptr<onyr::FirStage> stage = std::make_unique<onyr::FirStage>();
    std::unique_ptr<onyr::RealFFT[]> ffts{new onyr::RealFFT[2]()};
    std::vector<float> left, right;

    explicit RunningStage(int blocks)
    {
        stage->prepare(kBlock, kRate);
        left.reserve(static_cast<size_t>(blocks) * kBlock);
        right.reserve(static_cast<size_t>(blocks) * kBlock);
    }

    void run(const float* inLeft, const float* inRight)
    {
        const size_t at = left.size();
        left.insert(left.end(), inLeft, inLeft + kBlock);
        right.insert(right.end(), inRight, inRight + kBlock);
        stage->beginBlock();
        stage->processChannel(0, left.data() + at, left.data() + at, kBlock, ffts[0], ffts[1]);
        stage->processChannel(1, right.data() + at, right.data() + at, kBlock, ffts[0], ffts[1]);
    }
};

struct Responses
{
    std::unique_ptr<onyr::FirSpectra[]> slots{new onyr::FirSpectra[3]()};

    Responses()
    {
        auto fft = std::make_unique<onyr::RealFFT>();
        for (int s = 0; s < 3; ++s)
            cutAsTheEngine(slots[s], decaying(65536, 20u + 2u * static_cast<unsigned>(s)),
                           decaying(65536, 21u + 2u * static_cast<unsigned>(s)), RunningStage::kBlock, *fft);
    }
};

size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    for (size_t i = from; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return i;
    return std::min(a.size(), b.size());
}
} // namespace

// The stage's correction switched after more than its response's length of input: the new one
// takes over in the other bank while the one in force plays on alone, then fades in, and once
// the fade has ended the stage plays what a stage that had the new response all along plays,
// bit for bit. Nothing is allocated on the way.
TEST(FirStageTakeOver, TheNewResponseFadesInOnceItStandsWhereTheOneInForceStands)
{
    const Responses responses;
    constexpr int kBlock = RunningStage::kBlock;
    const int switchBlock = 1100, blocks = switchBlock + 400;
    RunningStage switched(blocks), before(blocks), after(blocks);
    const auto x = noiseOf(static_cast<size_t>(blocks) * kBlock, 31u, 0.5);
    const auto y = noiseOf(static_cast<size_t>(blocks) * kBlock, 32u, 0.5);
    for (auto* r : {&switched, &before})
        r->stage->handOver(&responses.slots[0], false);
    after.stage->handOver(&responses.slots[1], false);

    int handedAt = -1, switchedAt = -1, blocksTakingOver = 0;
    tessaly::test::AllocationScope allocations;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == switchBlock)
        {
            switched.stage->handOver(&responses.slots[1], false);
            handedAt = b;
        }
        const int switchesBefore = switched.stage->switchCount;
        for (auto* r : {&switched, &before, &after})
            r->run(x.data() + b * kBlock, y.data() + b * kBlock);
        if (handedAt >= 0 && switchedAt < 0)
        {
            blocksTakingOver += switched.stage->incoming != nullptr ? 1 : 0;
            if (switched.stage->switchCount != switchesBefore)
                switchedAt = b;
        }
    }
    EXPECT_EQ(allocations.count(), 0u);
    ASSERT_GE(switchedAt, 0) << "never switched";
    EXPECT_GT(blocksTakingOver, 1) << "taken over at once";
    // Within two of the later level's hops (32 blocks each).
    EXPECT_LE(switchedAt - handedAt, 64);
    EXPECT_TRUE(switched.stage->references(&responses.slots[1]));

    // Until the switch the one in force plays alone, as it did all along.
    const size_t switchAt = static_cast<size_t>(switchedAt) * kBlock;
    EXPECT_EQ(firstDifference(switched.left, before.left, 0), switchAt);
    EXPECT_EQ(firstDifference(switched.right, before.right, 0), switchAt);
    // Then the fade mixes the two as they play all along.
    const int fade = switched.stage->fades[0].length;
    const size_t fadeEnd = switchAt + static_cast<size_t>(fade);
    ASSERT_LT(fadeEnd + 100 * kBlock, switched.left.size());
    for (size_t i = switchAt; i < fadeEnd; ++i)
    {
        const double g = 1.0 - static_cast<double>(i - switchAt + 1) / fade;
        ASSERT_NEAR(switched.left[i], g * before.left[i] + (1.0 - g) * after.left[i], 2e-6) << i - switchAt;
    }
    // And from its end on the new response alone, as it plays all along.
    EXPECT_EQ(firstDifference(switched.left, after.left, fadeEnd), switched.left.size());
    EXPECT_EQ(firstDifference(switched.right, after.right, fadeEnd), switched.right.size());
}

// Responses keep arriving while one takes over (a band that moves): each waits for the one
// before to take over and fade in, the newest follows, and the stage ends on it, bit for bit. A
// sample that is not finite in the middle of a take-over zeroes its block and clears the
// history, and the take-over begins again from there (what it took over is gone).
TEST(FirStageTakeOver, NewerResponsesFollowAndAClearedHistoryBeginsItAgain)
{
    const Responses responses;
    constexpr int kBlock = RunningStage::kBlock;
    const int blocks = 2700;
    RunningStage switched(blocks), newest(blocks);
    auto x = noiseOf(static_cast<size_t>(blocks) * kBlock, 33u, 0.5);
    const auto y = noiseOf(static_cast<size_t>(blocks) * kBlock, 34u, 0.5);
    const int nanBlock = 1160;
    x[static_cast<size_t>(nanBlock) * kBlock + 9] = std::numeric_limits<float>::quiet_NaN();
    switched.stage->handOver(&responses.slots[0], false);
    newest.stage->handOver(&responses.slots[2], false);
    bool sawNanDuringTakeOver = false;
    for (int b = 0; b < blocks; ++b)
    {
        // A new response every 20 blocks (6.7 ms) from block 1100 to 1300, the last one the newest.
        if (b >= 1100 && b <= 1300 && (b - 1100) % 20 == 0)
            switched.stage->handOver(&responses.slots[b == 1300 ? 2 : 1 + (b / 20) % 2], false);
        if (b == nanBlock)
            sawNanDuringTakeOver = switched.stage->incoming != nullptr;
        switched.run(x.data() + b * kBlock, y.data() + b * kBlock);
        newest.run(x.data() + b * kBlock, y.data() + b * kBlock);
    }
    EXPECT_TRUE(sawNanDuringTakeOver) << "the fixture's non-finite sample missed the take-over";
    for (size_t i = static_cast<size_t>(nanBlock) * kBlock; i < static_cast<size_t>(nanBlock + 1) * kBlock; ++i)
        ASSERT_EQ(switched.left[i], 0.0f);
    EXPECT_EQ(switched.stage->current, &responses.slots[2]);
    EXPECT_EQ(switched.stage->pending, nullptr);
    EXPECT_EQ(switched.stage->incoming, nullptr);
    // The reference's history was cleared at the same block: from 65536 taps after the last
    // switch's fade on, the two play alike.
    const size_t from = static_cast<size_t>(1300 + 64 + 150) * kBlock + 65536;
    ASSERT_LT(from, switched.left.size());
    EXPECT_EQ(firstDifference(switched.left, newest.left, from), switched.left.size());
}
