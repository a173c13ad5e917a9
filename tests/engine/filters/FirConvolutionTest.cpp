// Partitioned convolution against direct convolution, the FIR stage's fallback filter, its
// crossfaded hand-over of a new response and the non-finite guard.

#include "engine/FirSpectra.h"
#include "engine/FirStage.h"
#include "engine/RealFFT.h"
#include "engine/UniformEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<float> toFloat(const std::vector<double>& x)
{
    return std::vector<float>(x.begin(), x.end());
}

// Direct convolution in double precision.
std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double acc = 0.0;
        const size_t taps = std::min(h.size(), n + 1);
        for (size_t k = 0; k < taps; ++k)
            acc += static_cast<double>(h[k]) * static_cast<double>(x[n - k]);
        y[n] = acc;
    }
    return y;
}

// A decaying noise response scaled so that its output stays within full scale.
std::vector<float> decayingResponse(int taps, uint32_t seed)
{
    auto noise = tessaly::test::noise(taps, seed, 1.0);
    std::vector<float> h(static_cast<size_t>(taps));
    double sum = 0.0;
    for (int k = 0; k < taps; ++k)
    {
        const double v = noise[static_cast<size_t>(k)] * std::exp(-4.0 * k / std::max(taps, 1));
        h[static_cast<size_t>(k)] = static_cast<float>(v);
        sum += std::abs(v);
    }
    for (auto& v : h)
        v = static_cast<float>(v / std::max(sum, 1.0));
    return h;
}

double maxError(const float* y, const std::vector<double>& reference, size_t count)
{
    double e = 0.0;
    for (size_t i = 0; i < count; ++i)
        e = std::max(e, std::abs(static_cast<double>(y[i]) - reference[i]));
    return e;
}

// Fills a slot the way the installer does: one level for hearing correction, a 128-tap head and
// a tail at a hop of 128 for the post-DSP stage.
void fillSlot(onyr::FirSpectra& slot, const std::vector<float>& left, const std::vector<float>& right, int maxBlock,
              bool twoLevels, onyr::RealFFT& fft)
{
    int hop = 1;
    while (hop < maxBlock)
        hop <<= 1;
    const int size = onyr::UniformEngine::fftSizeForHop(hop);
    const int taps = static_cast<int>(std::max(left.size(), right.size()));
    slot.tapCount = taps;
    slot.headHop = hop;
    slot.headSize = size;
    slot.headLengthLimit = twoLevels ? 128 : 0;
    const int head = twoLevels ? std::min(taps, 128) : taps;
    int k = 0;
    onyr::FirSpectra::segmentize(left.data(), std::min<int>(head, static_cast<int>(left.size())), hop, size,
                                 slot.headLeft, k, fft);
    slot.headSegments = k;
    onyr::FirSpectra::segmentize(right.data(), std::min<int>(head, static_cast<int>(right.size())), hop, size,
                                 slot.headRight, k, fft);
    slot.tailSegments = 0;
    if (twoLevels && taps > 128)
    {
        const int tailSize = onyr::UniformEngine::fftSizeForHop(128);
        onyr::FirSpectra::segmentize(left.data() + 128, static_cast<int>(left.size()) - 128, 128, tailSize,
                                     slot.tailLeft, k, fft);
        onyr::FirSpectra::segmentize(right.data() + 128, static_cast<int>(right.size()) - 128, 128, tailSize,
                                     slot.tailRight, k, fft);
        slot.tailSegments = k;
    }
}

struct StageFixture
{
    std::unique_ptr<onyr::FirStage> stage = std::make_unique<onyr::FirStage>();
    std::unique_ptr<onyr::FirSpectra[]> slots{new onyr::FirSpectra[2]()};
    std::unique_ptr<onyr::RealFFT[]> ffts{new onyr::RealFFT[3]()};
};

// Runs a signal through one channel of a stage in calls of the given lengths (cycled).
std::vector<float> runChannel(onyr::FirStage& stage, const std::vector<float>& x, const std::vector<int>& calls,
                              onyr::RealFFT& a, onyr::RealFFT& b)
{
    std::vector<float> y(x.size()), scratch(x.size());
    size_t pos = 0, c = 0;
    while (pos < x.size())
    {
        const int n =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(calls[c++ % calls.size()]), x.size() - pos));
        stage.beginBlock();
        stage.processChannel(0, x.data() + pos, y.data() + pos, n, a, b);
        stage.processChannel(1, x.data() + pos, scratch.data(), n, a, b);
        pos += static_cast<size_t>(n);
    }
    return y;
}

} // namespace

TEST(RealFFT, MatchesNaiveTransformAndInvertsExactly)
{
    auto fft = std::make_unique<onyr::RealFFT>();
    for (int n : {2, 4, 8, 64, 512, 4096, 16384})
    {
        const auto x = toFloat(tessaly::test::noise(n, 7u + static_cast<uint32_t>(n)));
        std::vector<float> re(static_cast<size_t>(n / 2 + 1)), im(re.size());
        fft->setSize(n);
        fft->forward(x.data(), re.data(), im.data());
        if (n <= 4096)
        {
            std::vector<std::complex<double>> input(x.begin(), x.end());
            const auto reference = tessaly::test::naiveDft(input, false);
            std::vector<std::complex<double>> got(reference.begin(), reference.begin() + n / 2 + 1);
            std::vector<std::complex<double>> want = got;
            for (int k = 0; k <= n / 2; ++k)
                got[static_cast<size_t>(k)] = {re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]};
            EXPECT_LT(tessaly::test::relativeError(got, want), 1e-5) << "size " << n;
        }
        std::vector<float> back(static_cast<size_t>(n));
        fft->inverse(re.data(), im.data(), back.data());
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(back[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 2e-6) << "size " << n << " at " << i;
    }
}

TEST(FirSpectraSegmentize, CountsSegmentsAndTurnsAnEmptyResponseIntoAUnitImpulse)
{
    auto slot = std::make_unique<onyr::FirSpectra>();
    auto fft = std::make_unique<onyr::RealFFT>();
    int k = -1;
    // hop 64, size 256: partitions of 192 taps; an exact multiple gets one more, all-zero segment.
    std::vector<float> h(384, 0.5f);
    onyr::FirSpectra::segmentize(h.data(), 384, 64, 256, slot->headLeft, k, *fft);
    EXPECT_EQ(k, 3);
    onyr::FirSpectra::segmentize(h.data(), 383, 64, 256, slot->headLeft, k, *fft);
    EXPECT_EQ(k, 2);
    onyr::FirSpectra::segmentize(nullptr, 0, 64, 256, slot->headLeft, k, *fft);
    ASSERT_EQ(k, 1);
    for (int b = 0; b <= 128; ++b)
    {
        EXPECT_FLOAT_EQ(slot->headLeft[b], 1.0f);
        EXPECT_FLOAT_EQ(slot->headLeft[129 + b], 0.0f);
    }
    // 65536 taps at the largest hop fit the spectra capacity.
    EXPECT_EQ(onyr::FirSpectra::segmentCountFor(65536, 8192, 16384), 9);
    EXPECT_EQ(onyr::FirSpectra::segmentCountFor(65536, 512, 1024), 129);
}

// The single-level (hearing-correction) stage against direct convolution, for responses of
// several lengths and call patterns that are and are not multiples of the hop.
struct ConvolutionCase
{
    int taps;
    int maxBlock;
    std::vector<int> calls;
};

class FirStageMatchesDirect : public ::testing::TestWithParam<ConvolutionCase>
{};

TEST_P(FirStageMatchesDirect, SingleLevel)
{
    const auto& c = GetParam();
    StageFixture f;
    f.stage->prepare(c.maxBlock, 44100.0);
    const auto h = decayingResponse(c.taps, 11u + static_cast<uint32_t>(c.taps));
    fillSlot(f.slots[0], h, h, c.maxBlock, false, f.ffts[2]);
    f.stage->fades[0].length = f.stage->fades[1].length = 0; // switch without a fade
    f.stage->handOver(&f.slots[0], false);
    const int frames = std::max(3 * c.taps, 6000);
    const auto x = toFloat(tessaly::test::noise(frames, 3u, 0.9));
    const auto y = runChannel(*f.stage, x, c.calls, f.ffts[0], f.ffts[1]);
    const auto reference = directConvolution(x, h);
    EXPECT_LT(maxError(y.data(), reference, y.size()), 1e-5);
    EXPECT_EQ(f.stage->current, &f.slots[0]);
}

TEST_P(FirStageMatchesDirect, TwoLevels)
{
    const auto& c = GetParam();
    StageFixture f;
    f.stage->prepare(c.maxBlock, 44100.0);
    const auto h = decayingResponse(c.taps, 21u + static_cast<uint32_t>(c.taps));
    fillSlot(f.slots[0], h, h, c.maxBlock, true, f.ffts[2]);
    f.stage->fades[0].length = f.stage->fades[1].length = 0;
    f.stage->handOver(&f.slots[0], false);
    const int frames = std::max(3 * c.taps, 6000);
    const auto x = toFloat(tessaly::test::noise(frames, 5u, 0.9));
    const auto y = runChannel(*f.stage, x, c.calls, f.ffts[0], f.ffts[1]);
    const auto reference = directConvolution(x, h);
    EXPECT_LT(maxError(y.data(), reference, y.size()), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    ResponsesAndCalls, FirStageMatchesDirect,
    ::testing::Values(ConvolutionCase{1, 64, {64}}, ConvolutionCase{100, 64, {64}}, ConvolutionCase{129, 512, {512}},
                      ConvolutionCase{384, 128, {128}}, // exactly one partition: K = 2, zero second segment
                      ConvolutionCase{1000, 512, {100, 512, 37, 1}}, // calls that do not divide the hop
                      ConvolutionCase{2048, 256, {256, 3, 199}}, ConvolutionCase{4096, 512, {512}},
                      ConvolutionCase{4097, 300, {300, 17, 256}}, // max block not a power of two
                      ConvolutionCase{16384, 512, {512, 511}}, ConvolutionCase{3000, 16, {16, 5, 1}},
                      ConvolutionCase{5000, 8192, {8192, 1000}}));

TEST(FirStageMatchesDirect, LongestResponseAtTheLargestBlock)
{
    StageFixture f;
    f.stage->prepare(4096, 48000.0);
    const auto h = decayingResponse(65536, 99u);
    fillSlot(f.slots[0], h, h, 4096, false, f.ffts[2]);
    f.stage->fades[0].length = f.stage->fades[1].length = 0;
    f.stage->handOver(&f.slots[0], false);
    const auto x = toFloat(tessaly::test::noise(70000, 8u, 0.9));
    const auto y = runChannel(*f.stage, x, {4096, 1000}, f.ffts[0], f.ffts[1]);
    // The reference only at a few stretches (direct form over 65536 taps is slow).
    for (size_t start : {size_t{0}, size_t{30000}, size_t{69000}})
    {
        for (size_t n = start; n < start + 500; ++n)
        {
            double acc = 0.0;
            for (size_t k = 0; k <= std::min<size_t>(n, 65535); ++k)
                acc += static_cast<double>(h[k]) * x[n - k];
            ASSERT_NEAR(y[n], acc, 1e-5) << "at " << n;
        }
    }
}

TEST(FirStageFallback, PassesAt44100AndScalesAt48000)
{
    StageFixture f;
    const auto x = toFloat(tessaly::test::noise(1000, 1u, 0.5));
    f.stage->prepare(256, 44100.0);
    auto y = runChannel(*f.stage, x, {256, 7}, f.ffts[0], f.ffts[1]);
    EXPECT_EQ(y, x);
    f.stage->prepare(256, 48000.0);
    y = runChannel(*f.stage, x, {256}, f.ffts[0], f.ffts[1]);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], 0.7669379f * x[i]);
    // Two taps at 96 kHz, with history carried across calls.
    f.stage->prepare(256, 96000.0);
    y = runChannel(*f.stage, x, {5, 256}, f.ffts[0], f.ffts[1]);
    for (size_t i = 1; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], 0.11781937f * x[i] + 0.31696326f * x[i - 1]);
}

// A response swap mid-stream: the old response fades out linearly over floor(0.05 fs) samples
// while the new one fades in, each with its own continuous history; afterwards the output is the
// new response's convolution alone.
// A swap crossfades linearly over 50 ms; one that comes within three fades of the last switch (a
// setting moving, its designs following each other) over a fifth of that.
struct SwapCase
{
    const char* name;
    int swapBlock; // blocks of 256 after the first switch
    int fade;      // frames at 44.1 kHz
};

class FirStageSwapFade : public ::testing::TestWithParam<SwapCase>
{};

TEST_P(FirStageSwapFade, CrossfadesLinearlyOverFiftyMillisecondsOrAFifthWhenTheLastSwitchWasClose)
{
    StageFixture f;
    const int block = 256;
    const double rate = 44100.0;
    f.stage->prepare(block, rate);
    const auto hOld = decayingResponse(3000, 1u);
    const auto hNew = decayingResponse(1777, 2u);
    fillSlot(f.slots[0], hOld, hOld, block, true, f.ffts[2]);
    fillSlot(f.slots[1], hNew, hNew, block, true, f.ffts[2]);
    ASSERT_EQ(static_cast<int>(std::floor(0.05 * rate)), 2205);
    const int fade = GetParam().fade;

    const auto x = toFloat(tessaly::test::noise(20000, 4u, 0.9));
    std::vector<float> y(x.size()), other(static_cast<size_t>(block));
    const int swapBlock = GetParam().swapBlock;
    size_t pos = 0;
    for (int b = 0; pos < x.size(); ++b)
    {
        if (b == 0)
            f.stage->handOver(&f.slots[0], false);
        if (b == swapBlock)
            f.stage->handOver(&f.slots[1], false);
        const int n = static_cast<int>(std::min<size_t>(block, x.size() - pos));
        f.stage->beginBlock();
        f.stage->processChannel(0, x.data() + pos, y.data() + pos, n, f.ffts[0], f.ffts[1]);
        f.stage->processChannel(1, x.data() + pos, other.data(), n, f.ffts[0], f.ffts[1]);
        pos += static_cast<size_t>(n);
    }
    // The first switch faded from the fallback (a plain copy at 44.1 kHz) to the old response.
    const auto refOld = directConvolution(x, hOld);
    const size_t swapAt = static_cast<size_t>(swapBlock * block);
    // The new response starts from a cleared bank at the switch.
    auto xFromSwap = x;
    std::fill(xFromSwap.begin(), xFromSwap.begin() + static_cast<long>(swapAt), 0.0f);
    const auto refNew = directConvolution(xFromSwap, hNew);
    for (size_t i = 2205; i < swapAt; ++i)
        ASSERT_NEAR(y[i], refOld[i], 1e-5) << i;
    float g = 1.0f;
    const float step = -1.0f / static_cast<float>(fade);
    for (int k = 0; k < fade; ++k)
    {
        g = k == fade - 1 ? 0.0f : g + step;
        const size_t i = swapAt + static_cast<size_t>(k);
        ASSERT_NEAR(y[i], g * refOld[i] + (1.0 - g) * refNew[i], 2e-5) << "fade sample " << k;
    }
    EXPECT_EQ(g, 0.0f);
    for (size_t i = swapAt + static_cast<size_t>(fade); i < y.size(); ++i)
        ASSERT_NEAR(y[i], refNew[i], 1e-5) << i;
    EXPECT_EQ(f.stage->switchCount, 2);
    EXPECT_FALSE(f.stage->references(&f.slots[0]));
}

INSTANTIATE_TEST_SUITE_P(FirStageSwap, FirStageSwapFade,
                         ::testing::Values(SwapCase{"after_three_fades", 26, 2205},
                                           SwapCase{"within_three_fades", 12, 441}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirStageSwap, ASecondPendingResponseHurriesTheFadeRunningAndFollowsIt)
{
    StageFixture f;
    f.stage->prepare(512, 44100.0);
    const auto h = decayingResponse(100, 3u);
    fillSlot(f.slots[0], h, h, 512, false, f.ffts[2]);
    fillSlot(f.slots[1], h, h, 512, false, f.ffts[2]);
    std::vector<float> buffer(512, 0.1f);
    f.stage->handOver(&f.slots[0], false);
    f.stage->beginBlock();
    EXPECT_EQ(f.stage->current, &f.slots[0]);
    // One block of the 2205-sample fade in, then the next response arrives.
    f.stage->processChannel(0, buffer.data(), buffer.data(), 512, f.ffts[0], f.ffts[1]);
    f.stage->processChannel(1, buffer.data(), buffer.data(), 512, f.ffts[0], f.ffts[1]);
    const float reached = f.stage->fades[0].gain;
    f.stage->handOver(&f.slots[1], false);
    f.stage->beginBlock();
    EXPECT_EQ(f.stage->current, &f.slots[0]) << "the fade running was cut off";
    // The rest of the fade runs as a quick fade's 441 samples would, on from the gain it reached.
    EXPECT_EQ(f.stage->fades[0].remaining, 441);
    EXPECT_NEAR(f.stage->fades[0].step, (f.stage->fades[0].endGain - reached) / 441.0f, 1e-7f);
    int blocks = 0;
    while (f.stage->current != &f.slots[1] && blocks < 100)
    {
        f.stage->processChannel(0, buffer.data(), buffer.data(), 512, f.ffts[0], f.ffts[1]);
        f.stage->processChannel(1, buffer.data(), buffer.data(), 512, f.ffts[0], f.ffts[1]);
        f.stage->beginBlock();
        ++blocks;
    }
    EXPECT_EQ(blocks, 1) << "the next response waited longer than the hurried fade";
    EXPECT_TRUE(f.stage->references(&f.slots[0])); // previous, fading out now
}

TEST(FirStageSwap, HoldDelaysTheSwitchByOneBlock)
{
    StageFixture f;
    f.stage->prepare(64, 44100.0);
    f.stage->handOver(&f.slots[0], true);
    f.stage->beginBlock();
    EXPECT_EQ(f.stage->current, nullptr);
    EXPECT_EQ(f.stage->pending, &f.slots[0]);
    f.stage->beginBlock();
    EXPECT_EQ(f.stage->current, &f.slots[0]);
}

TEST(FirStageGuard, NonFiniteInputZeroesTheChunkAndClearsTheState)
{
    StageFixture f;
    f.stage->prepare(128, 44100.0);
    const auto h = decayingResponse(700, 6u);
    fillSlot(f.slots[0], h, h, 128, false, f.ffts[2]);
    f.stage->fades[0].length = f.stage->fades[1].length = 0;
    f.stage->handOver(&f.slots[0], false);
    f.stage->beginBlock();
    std::vector<float> x(128, 0.25f);
    x[17] = std::nanf("");
    std::vector<float> y(128, 1.0f);
    f.stage->processChannel(0, x.data(), y.data(), 128, f.ffts[0], f.ffts[1]);
    for (float v : y)
        ASSERT_EQ(v, 0.0f);
    // The next chunk starts from a cleared convolution: it equals the response on fresh input.
    const auto clean = toFloat(tessaly::test::noise(128, 9u, 0.5));
    f.stage->processChannel(0, clean.data(), y.data(), 128, f.ffts[0], f.ffts[1]);
    const auto reference = directConvolution(clean, h);
    EXPECT_LT(maxError(y.data(), reference, 128), 1e-5);
}

TEST(FirStageAudioThread, ProcessingAndSwitchingAllocateNothing)
{
    StageFixture f;
    f.stage->prepare(512, 48000.0);
    const auto h = decayingResponse(16384, 5u);
    fillSlot(f.slots[0], h, h, 512, true, f.ffts[2]);
    fillSlot(f.slots[1], h, h, 512, false, f.ffts[2]);
    std::vector<float> left(512, 0.1f), right(512, -0.1f);
    tessaly::test::AllocationScope scope;
    f.stage->handOver(&f.slots[0], false);
    for (int b = 0; b < 20; ++b)
    {
        if (b == 8)
            f.stage->handOver(&f.slots[1], true);
        onyr::hcFirProcess(*f.stage, f.ffts[0], f.ffts[1], left.data(), right.data(), 512,
                           onyr::SosRouting{b % 2 == 0, b % 3 == 0, 0.7f, 0.2f});
    }
    EXPECT_EQ(scope.count(), 0u);
}

// A stage run after a twin on the same input (a shadow lane after the engine's own correction),
// two levels in 64-frame blocks: started at a block where the twin's later level is inside a hop,
// it gives the convolution of its own input; after it skipped blocks the twin ran, it picks up the
// twin's history, and once its delay lines hold the twin's transforms it gives the twin's output
// bit for bit.
TEST(FirStageTwin, StartsInStepWithTheTwinAndCatchesUpAfterSkippedBlocks)
{
    StageFixture engine, lane;
    constexpr int kBlock = 64;
    const auto h = decayingResponse(2000, 7u);
    fillSlot(engine.slots[0], h, h, kBlock, true, engine.ffts[2]);
    for (auto* f : {&engine, &lane})
    {
        f->stage->prepare(kBlock, 44100.0);
        f->stage->fades[0].length = f->stage->fades[1].length = 0;
    }
    engine.stage->handOver(&engine.slots[0], false);
    const int blocks = 200, laneStart = 3, skipFrom = 90, skipTo = 92;
    const auto x = toFloat(tessaly::test::noise(blocks * kBlock, 9u, 0.9));
    std::vector<float> ownInput(x.size(), 0.0f), engineOut(x.size()), laneOut(x.size(), 0.0f), scratch(kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        const float* in = x.data() + b * kBlock;
        engine.stage->beginBlock();
        engine.stage->processChannel(0, in, engineOut.data() + b * kBlock, kBlock, engine.ffts[0], engine.ffts[1]);
        engine.stage->processChannel(1, in, scratch.data(), kBlock, engine.ffts[0], engine.ffts[1]);
        if (b == laneStart)
            lane.stage->handOver(&engine.slots[0], false);
        if (b < laneStart || (b >= skipFrom && b < skipTo))
            continue;
        if (b < skipFrom)
            std::copy(in, in + kBlock, ownInput.begin() + b * kBlock);
        lane.stage->twin = engine.stage.get();
        lane.stage->beginBlock();
        lane.stage->processChannel(0, in, laneOut.data() + b * kBlock, kBlock, lane.ffts[0], lane.ffts[1]);
        lane.stage->processChannel(1, in, scratch.data(), kBlock, lane.ffts[0], lane.ffts[1]);
        lane.stage->twin = nullptr;
    }
    const auto reference = directConvolution(ownInput, h);
    EXPECT_LT(maxError(laneOut.data(), reference, static_cast<size_t>(skipFrom * kBlock)), 1e-5);
    // 2000 taps are 32 blocks: from then on the lane's history is the twin's.
    const size_t caughtUp = static_cast<size_t>((skipTo + 40) * kBlock);
    EXPECT_TRUE(std::equal(laneOut.begin() + static_cast<std::ptrdiff_t>(caughtUp), laneOut.end(),
                           engineOut.begin() + static_cast<std::ptrdiff_t>(caughtUp)));
}

// A later level run in calls shorter than its hop adds its older segments to the sum a few at a
// time as the hop fills, rather than all at once in the call that ends it: its output is the one
// of calls of whole hops, bit for bit, however the calls cut the hops (a short spectrum, whose sums
// run in registers, and a long one).
TEST(UniformEngineLate, CallsOfAnyLengthGiveTheOutputOfWholeHops)
{
    for (const int hop : {128, 512})
    {
        SCOPED_TRACE(hop);
        const int size = onyr::UniformEngine::fftSizeForHop(hop);
        const auto h = decayingResponse(40 * hop, 13u);
        auto spectra = std::make_unique<onyr::FirSpectra>();
        auto fft = std::make_unique<onyr::RealFFT>();
        int segments = 0;
        onyr::FirSpectra::segmentize(h.data(), static_cast<int>(h.size()), hop, size, spectra->headLeft, segments,
                                     *fft);
        ASSERT_GT(segments, 8);
        const auto x = toFloat(tessaly::test::noise(60 * hop, 17u, 0.9));
        auto run = [&](const std::vector<int>& calls) {
            auto engine = std::make_unique<onyr::UniformEngine>();
            engine->configure(hop, segments, spectra->headLeft);
            std::vector<float> y(x.size());
            size_t pos = 0, c = 0;
            while (pos < x.size())
            {
                const int n =
                    static_cast<int>(std::min<size_t>(static_cast<size_t>(calls[c++ % calls.size()]), x.size() - pos));
                engine->processLate(x.data() + pos, y.data() + pos, n, *fft);
                pos += static_cast<size_t>(n);
            }
            return y;
        };
        const auto wholeHops = run({hop});
        for (const auto& calls : std::vector<std::vector<int>>{{1}, {3, 1, 7}, {64}, {hop - 1, 1, hop + 72}})
            EXPECT_TRUE(std::equal(wholeHops.begin(), wholeHops.end(), run(calls).begin()))
                << calls.size() << " call lengths";
        // And it is the convolution with the response one hop late.
        std::vector<float> delayed(x.size(), 0.0f);
        std::copy(x.begin(), x.end() - hop, delayed.begin() + hop);
        EXPECT_LT(maxError(wholeHops.data(), directConvolution(delayed, h), x.size()), 1e-5);
    }
}
