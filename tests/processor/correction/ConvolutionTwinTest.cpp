// A convolution that takes hops over from a twin running the same response on the same input
// must give what it gives alone, bit for bit, whatever the twin did before (except that one made
// while its twin's later level is inside a hop starts its own hops where the twin's end: within
// float rounding of alone, 1e-6 of full scale); and it must really take them over where it can.

#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/UniformConvolution.h"

#include "tests/processor/correction/CorrectionTestProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<float> decayingResponse(int taps, uint32_t seed)
{
    const auto noise = tessaly::test::noise(taps, seed, 1.0);
    std::vector<float> h((size_t) taps);
    for (int i = 0; i < taps; ++i)
        h[(size_t) i] = (float) (noise[(size_t) i] * std::exp(-5.0 * i / taps) * 0.05);
    return h;
}

std::vector<float> floats(const std::vector<double>& x)
{
    return std::vector<float>(x.begin(), x.end());
}

bool sameBits(const float* a, const float* b, int n)
{
    return std::memcmp(a, b, sizeof(float) * (size_t) n) == 0;
}

// ---------------------------------------------------------------------------------------------
// One channel: the twin runs each block first; the lane runs it with the twin, the reference
// alone, on the lane's input.

struct ChannelCase
{
    const char* name;
    int taps;
    int maxBlock;
    std::vector<int> calls; // block sizes, in turn
    int blocks;
    int pauseFrom, pauseTo;   // the lane (and its reference) skip these blocks
    int differFrom, differTo; // the lane's input differs from the twin's in these blocks
    int twinResetAt;          // the twin forgets its history before this block (-1: never)
    int redesignTwinAt;       // the twin runs another response from this block on (-1: never)
    int redesignLaneAt;       // the lane and its reference follow it from this block on
    int nonFiniteAt;          // every input holds an infinity in this block (-1: never)
    bool laneSplits;          // the lane (and its reference) run each block in two calls
    enum Taking
    {
        never,     // nothing can be taken over (no tags, or partitions spread over hops)
        sometimes, // where the lane's calls meet the twin's state; unchecked
        inPieces,  // calls shorter than a hop, the lane in step with the twin: it ends on the twin's history
        everyHop   // every call is a whole hop: each one on the twin's input is taken over
    } taking;
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChannelTwin : public ::testing::TestWithParam<ChannelCase>
{};

TEST_P(ChannelTwin, TakesOverFromItsTwinAndGivesWhatItGivesAlone)
{
    const auto& c = GetParam();
    const auto first = decayingResponse(c.taps, 5);
    const auto second = decayingResponse(c.taps, 6);
    auto twin = std::make_unique<UniformConvolution>(first, c.maxBlock);
    auto lane = std::make_unique<UniformConvolution>(first, c.maxBlock);
    auto alone = std::make_unique<UniformConvolution>(first, c.maxBlock);
    ASSERT_TRUE(lane->sharesSpectraWith(*twin));
    ASSERT_TRUE(alone->sharesSpectraWith(*twin));
    const int segments = lane->segmentCount();
    ASSERT_GT(segments, 1);

    int total = 0;
    for (int b = 0; b < c.blocks; ++b)
        total += c.calls[(size_t) b % c.calls.size()];
    const auto x = floats(tessaly::test::noise(total, 11, 0.5));
    const auto y = floats(tessaly::test::noise(total, 12, 0.5));

    std::vector<float> twinIn, laneIn, twinOut, laneOut, aloneOut;
    int at = 0;
    int hopsSinceSame = 0; // whole hops the lane has run on the twin's input and response since it last could not
    bool taken = false;
    for (int b = 0; b < c.blocks; ++b)
    {
        const int n = c.calls[(size_t) b % c.calls.size()];
        twinIn.assign(x.begin() + at, x.begin() + at + n);
        const bool differs = b >= c.differFrom && b < c.differTo;
        laneIn.assign((differs ? y : x).begin() + at, (differs ? y : x).begin() + at + n);
        if (b == c.nonFiniteAt)
            twinIn[(size_t) n / 2] = laneIn[(size_t) n / 2] = std::numeric_limits<float>::infinity();
        at += n;

        if (b == c.twinResetAt)
        {
            twin->reset();
            hopsSinceSame = 0;
        }
        if (b == c.redesignTwinAt)
        {
            twin = std::make_unique<UniformConvolution>(second, c.maxBlock);
            hopsSinceSame = 0;
        }
        if (b == c.redesignLaneAt)
        {
            lane = std::make_unique<UniformConvolution>(second, c.maxBlock);
            alone = std::make_unique<UniformConvolution>(second, c.maxBlock);
            hopsSinceSame = 0;
        }
        twinOut.resize((size_t) n);
        twin->process(twinIn.data(), twinOut.data(), n);
        if (b >= c.pauseFrom && b < c.pauseTo)
        {
            hopsSinceSame = 0;
            continue;
        }
        laneOut.resize((size_t) n);
        aloneOut.resize((size_t) n);
        const int part = c.laneSplits ? n / 2 : n;
        lane->process(laneIn.data(), laneOut.data(), part, twin.get());
        alone->process(laneIn.data(), aloneOut.data(), part);
        if (part < n)
        {
            lane->process(laneIn.data() + part, laneOut.data() + part, n - part, twin.get());
            alone->process(laneIn.data() + part, aloneOut.data() + part, n - part);
        }
        if (c.redesignLaneAt >= 0 && b >= c.redesignLaneAt)
        {
            // Made anew after its twin: its later level in step with the twin's.
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(laneOut[(size_t) i], aloneOut[(size_t) i], 1.0e-6) << "block " << b << ", sample " << i;
        }
        else
        {
            ASSERT_TRUE(sameBits(laneOut.data(), aloneOut.data(), n)) << "block " << b;
        }

        const bool sameResponse = lane->sharesSpectraWith(*twin);
        if (differs || !sameResponse)
            hopsSinceSame = 0;
        else
            ++hopsSinceSame;
        if (c.taking == ChannelCase::everyHop)
        {
            // Each hop on the twin's input takes the twin's transform: the shared history grows
            // by one a hop until it is the whole delay line; a hop of its own starts it again.
            EXPECT_EQ(lane->historySharedWith(*twin), std::min(hopsSinceSame, lane->historyLength())) << "block " << b;
        }
        taken = taken || lane->historySharedWith(*twin) > 0;
        EXPECT_EQ(alone->historySharedWith(*twin), 0);
    }
    if (c.taking != ChannelCase::sometimes)
    {
        EXPECT_EQ(taken, c.taking != ChannelCase::never);
    }
    if (c.taking == ChannelCase::inPieces)
    {
        EXPECT_EQ(lane->historySharedWith(*twin), lane->historyLength());
    }
}

// 4096 taps in hops of 512 are 8 or 9 partitions; hops of 128 and less spread each partition over
// three hops, which the history then holds. Long responses keep only their first taps at the
// call's hop (the rest in a later level), so their history is short enough to tag too.
constexpr auto every = ChannelCase::everyHop;
const ChannelCase channelCases[] = {
    {"WholeHops", 4096, 512, {512}, 40, -1, -1, -1, -1, -1, -1, -1, -1, false, every},
    {"PauseAndRestart", 4096, 512, {512}, 60, 12, 19, -1, -1, -1, -1, -1, -1, false, every},
    {"InputDiffersForAWhile", 4096, 512, {512}, 60, -1, -1, 14, 17, -1, -1, -1, -1, false, every},
    {"TwinForgetsItsHistory", 4096, 512, {512}, 50, -1, -1, -1, -1, 20, -1, -1, -1, false, every},
    {"TwinRedesignsFirst", 4096, 512, {512}, 70, -1, -1, -1, -1, -1, 20, 27, -1, false, every},
    {"NonFiniteInput", 4096, 512, {512}, 50, -1, -1, -1, -1, -1, -1, -1, 15, false, every},
    {"LongResponseRingWraps", 60000, 512, {512}, 300, 100, 103, -1, -1, -1, -1, -1, -1, false, every},
    {"OddBlockSizes",
     4096,
     512,
     {480, 512, 33, 511, 1, 512, 512, 200},
     80,
     30,
     33,
     50,
     52,
     -1,
     -1,
     -1,
     -1,
     false,
     ChannelCase::sometimes},
    {"BlocksShorterThanTheHop", 4096, 512, {480}, 60, -1, -1, 20, 21, -1, -1, -1, 30, false, ChannelCase::inPieces},
    {"UnevenBlocksInStep",
     4096,
     512,
     {300, 212, 100, 412, 512, 7, 505},
     90,
     -1,
     -1,
     40,
     42,
     -1,
     -1,
     -1,
     60,
     false,
     ChannelCase::inPieces},
    {"LaneSplitsTheTwinsBlocks",
     4096,
     512,
     {480, 512},
     60,
     -1,
     -1,
     -1,
     -1,
     -1,
     -1,
     -1,
     -1,
     true,
     ChannelCase::sometimes},
    {"ShortHops", 1000, 64, {64}, 120, 40, 45, -1, -1, -1, -1, -1, -1, false, every},
    {"ShortHopsLongResponse", 16384, 64, {64}, 700, 300, 303, 400, 402, -1, -1, -1, -1, false, every},
    {"ShortHopsTwinRedesigns", 4096, 32, {32}, 500, -1, -1, -1, -1, -1, 100, 130, -1, false, every},
    {"ShortHopsInPieces",
     4096,
     128,
     {100, 28, 64, 64},
     300,
     -1,
     -1,
     50,
     51,
     -1,
     -1,
     -1,
     -1,
     false,
     ChannelCase::inPieces},
    {"LongResponseManyPartitions", 70000, 256, {256}, 400, 100, 103, -1, -1, -1, -1, -1, -1, false, every},
    {"LongResponseAtTinyHops", 70000, 16, {16}, 300, 100, 103, -1, -1, -1, -1, -1, -1, false, every},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChannelTwin, ::testing::ValuesIn(channelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelTwin, ResponsesCutAlikeShareOneSetOfSpectraAndOthersDoNot)
{
    const auto h = decayingResponse(3000, 7);
    auto other = h;
    other[1234] = std::nextafter(other[1234], 1.0f);
    UniformConvolution a(h, 512), b(h, 512), c(other, 512), d(h, 256);
    EXPECT_TRUE(a.sharesSpectraWith(b));
    EXPECT_FALSE(a.sharesSpectraWith(c));
    EXPECT_FALSE(a.sharesSpectraWith(d)); // cut for another hop
    UniformConvolution none(std::vector<float>{}, 512);
    UniformConvolution none2(std::vector<float>{}, 512);
    EXPECT_FALSE(none.sharesSpectraWith(none2));

    // A convolution built after the others are gone cuts its own again.
    auto first = std::make_unique<UniformConvolution>(other, 128);
    first.reset();
    UniformConvolution later(other, 128);
    EXPECT_EQ(later.segmentCount(), UniformConvolution(other, 128).segmentCount());
}

TEST(ChannelTwin, TakingOverAllocatesNothing)
{
    const auto h = decayingResponse(4096, 3);
    UniformConvolution twin(h, 512), lane(h, 512);
    const auto x = floats(tessaly::test::noise(512 * 30, 4, 0.5));
    std::vector<float> out(512);
    tessaly::test::AllocationScope scope;
    for (int b = 0; b < 30; ++b)
    {
        twin.process(x.data() + b * 512, out.data(), 512);
        lane.process(x.data() + b * 512, out.data(), 512, &twin);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(lane.historySharedWith(twin), lane.segmentCount());
}

// ---------------------------------------------------------------------------------------------
// Whole correction processors: the processor's own designs and filters each block first; two
// followers take the same snapshots, one with the processor as its twin, one without. Every
// design is installed by all three in the same block.

struct ProcessorCase
{
    const char* name;
    int channels;
    int block;
    int stereoMode; // 0 mid/side, 2 left and right apart
    int msMode;     // 0 plain mid/side, 1 rotated
    int redesignAt; // a setting changes before this block (-1: never)
    int nonFiniteAt;
    int blocks;
};

void PrintTo(const ProcessorCase& c, std::ostream* os)
{
    *os << c.name;
}

/** A table-driven test over corrections on one correction tree. */
template <typename Case>
class CorrectionTreeTest : public ::testing::TestWithParam<Case>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CorrectionTestProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree = ConvolutionValueTreeState::create(owner);
};

class ProcessorTwin : public CorrectionTreeTest<ProcessorCase>
{};

// Whether every design submitted to p waits for its audio thread or is installed.
bool designsReady(const ConvolutionProcessor& p)
{
    return p.isDesignWaiting() || p.installedGeneration() == p.submittedGeneration();
}

/** A correction processor and two followers of its snapshots, the lane with the processor as its
    twin, the other alone; all three prepared. */
struct MainAndFollowers
{
    ConvolutionProcessor main, lane, alone;
    ConvolutionSnapshotRing laneRing, aloneRing;

    MainAndFollowers(juce::AudioProcessorValueTreeState& tree, int block) : main(tree), lane(tree), alone(tree)
    {
        main.initializeParameterManager();
        main.snapshotOutputs[0].store(&laneRing);
        main.snapshotOutputs[1].store(&aloneRing);
        lane.snapshotInput.store(&laneRing);
        alone.snapshotInput.store(&aloneRing);
        lane.setTwin(&main);
        for (auto* p : {&main, &lane, &alone})
            p->prepareToPlay(48000, block);
    }

    /** Waits until whatever was designed in the last block is ready to be installed by all three
        in the next at once. */
    void waitForDesigns() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(designsReady(main) && designsReady(lane) && designsReady(alone))
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_P(ProcessorTwin, AFollowerWithItsTwinFiltersAsOneWithout)
{
    const auto& c = GetParam();
    setParameter(*tree, "firSize", 0); // 4096 taps
    setParameter(*tree, "stereoMode", (float) c.stereoMode);
    setParameter(*tree, "msMode", (float) c.msMode);
    MainAndFollowers set(*tree, c.block);
    auto &main = set.main, &lane = set.lane, &alone = set.alone;

    const int n = c.block;
    std::vector<std::vector<float>> signal;
    for (int ch = 0; ch < c.channels; ++ch)
        signal.push_back(floats(tessaly::test::noise(n * c.blocks, 21 + (uint32_t) ch, 0.3)));
    juce::AudioBuffer<float> m(c.channels, n), l(c.channels, n), a(c.channels, n);
    int sharedBlocks = 0;
    for (int b = 0; b < c.blocks; ++b)
    {
        if (b == c.redesignAt)
            setParameter(*tree, "globCorrUp", 0.8f);
        for (int ch = 0; ch < c.channels; ++ch)
        {
            m.copyFrom(ch, 0, signal[(size_t) ch].data() + (size_t) b * n, n);
            if (b == c.nonFiniteAt)
                m.setSample(ch, n / 3, std::numeric_limits<float>::quiet_NaN());
            l.copyFrom(ch, 0, m, ch, 0, n);
            a.copyFrom(ch, 0, m, ch, 0, n);
        }
        {
            tessaly::test::AllocationScope scope;
            main.processBlock(m);
            // Withheld, the pass of the block leaves the follower to filter on its twin's history.
            main.forgetPass();
            lane.processBlock(l);
            alone.processBlock(a);
            EXPECT_EQ(scope.count(), 0u) << "block " << b;
        }
        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_TRUE(sameBits(l.getReadPointer(ch), a.getReadPointer(ch), n)) << "block " << b << " channel " << ch;

        const auto* own = lane.activeConvolution(0);
        const auto* twin = main.activeConvolution(0);
        if (own != nullptr && twin != nullptr && own->historySharedWith(*twin) == own->segmentCount())
            ++sharedBlocks;

        set.waitForDesigns();
    }
    ASSERT_NE(lane.activeConvolution(0), nullptr);
    EXPECT_TRUE(lane.activeConvolution(0)->sharesSpectraWith(*main.activeConvolution(0)));
    EXPECT_GT(main.installedGeneration(), c.redesignAt >= 0 ? 1u : 0u);
    // Most blocks after the first install run wholly on the twin's history, blocks shorter than
    // the hop too.
    EXPECT_GT(sharedBlocks, c.blocks / 3);
    if (c.channels > 1)
    {
        EXPECT_EQ(lane.activeConvolution(1)->historySharedWith(*main.activeConvolution(1)),
                  lane.activeConvolution(1)->segmentCount());
    }
}

const ProcessorCase processorCases[] = {
    {"LeftAndRight", 2, 512, 2, 1, -1, -1, 40},           {"RotatedMidSide", 2, 512, 0, 1, 18, -1, 50},
    {"PlainMidSide", 2, 512, 0, 0, -1, 20, 45},           {"Mono", 1, 512, 2, 1, 15, 30, 60},
    {"BlockShorterThanTheHop", 2, 480, 2, 1, 12, 25, 60},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProcessorTwin, ::testing::ValuesIn(processorCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FollowerPass : public CorrectionTreeTest<int>
{};

// With the pass of the block its twin keeps, a follower fed the very same input takes the twin's
// output whole, which is what a follower that filters on its own gives, bit for bit; fed another
// input it does not, and filters on its own from a history started again. A pass of a slice
// that has ended is no pass to take, whatever its input.
TEST_F(FollowerPass, AFollowerTakesItsTwinsPassOfTheSameInputOnly)
{
    setParameter(*tree, "firSize", 0); // 4096 taps
    constexpr int n = 256;
    MainAndFollowers set(*tree, n);
    auto &main = set.main, &lane = set.lane, &alone = set.alone;
    const int blocks = 40, otherInputAt = 30, stalePassAt = 34;
    std::vector<std::vector<float>> signal;
    for (int ch = 0; ch < 2; ++ch)
        signal.push_back(floats(tessaly::test::noise(n * blocks, 31 + (uint32_t) ch, 0.3)));
    juce::AudioBuffer<float> m(2, n), l(2, n), a(2, n);
    int taken = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            m.copyFrom(ch, 0, signal[(size_t) ch].data() + (size_t) b * n, n);
            l.copyFrom(ch, 0, m, ch, 0, n);
            if (b == otherInputAt)
                l.applyGain(ch, 0, n, 0.5f);
            a.copyFrom(ch, 0, l, ch, 0, n);
        }
        main.processBlock(m);
        if (b == stalePassAt)
            main.forgetPass(); // the slice the pass was kept for has ended
        lane.processBlock(l);
        alone.processBlock(a);
        const bool installed = lane.activeConvolution(0) != nullptr;
        if (b == otherInputAt || b == stalePassAt)
            EXPECT_FALSE(lane.tookItsTwinsPass()) << "block " << b;
        else if (installed && b < otherInputAt)
        {
            taken += lane.tookItsTwinsPass() ? 1 : 0;
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE(sameBits(l.getReadPointer(ch), a.getReadPointer(ch), n)) << "block " << b;
        }
        set.waitForDesigns();
    }
    EXPECT_GT(taken, otherInputAt / 2);
}
} // namespace

namespace
{
// Three lane corrections sharing their section passes against three filtering alone, each set
// following its own main correction: the same bits in every block, while a lane rests, sees other
// input, takes a redesign, meets a non-finite sample or a block of other length; and passes really
// are shared where the lanes agree.
struct SharingCase
{
    const char* name;
    int block;
    int stereoMode;
    int restFrom, restTo; // lane 1 rests in these blocks
    int otherInputAt;     // lane 2's input differs in this block
    int redesignAt;       // a setting changes before this block
    int nonFiniteAt;
    int blocks;
};

void PrintTo(const SharingCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaneSectionPasses : public CorrectionTreeTest<SharingCase>
{};

/** A main correction feeding three lane corrections, as the processor's lanes are fed. */
struct LaneSet
{
    explicit LaneSet(juce::AudioProcessorValueTreeState& tree, int block) : main(tree)
    {
        main.initializeParameterManager();
        for (int i = 0; i < 3; ++i)
        {
            lanes[(size_t) i] = std::make_unique<ConvolutionProcessor>(tree);
            main.snapshotOutputs[i].store(&rings[(size_t) i]);
            lanes[(size_t) i]->snapshotInput.store(&rings[(size_t) i]);
        }
        main.prepareToPlay(48000, block);
        for (auto& lane : lanes)
            lane->prepareToPlay(48000, block);
    }
    /** Whether every design submitted to the set is made in full and waits for its audio thread
        or is installed. A sketch waiting is not enough: a design asked for soon after the one
        before is sketched first, as of moving settings, or waits for its worker's turn, as the
        time the worker's last design took allows; either way the design itself follows once the
        settings rest, and the next block must install the same in every correction. */
    bool ready() const
    {
        const auto settled = [](const ConvolutionProcessor& p) {
            return designsReady(p) && p.designedGeneration() == p.submittedGeneration();
        };
        if (!settled(main))
            return false;
        for (const auto& lane : lanes)
            if (!settled(*lane))
                return false;
        return true;
    }

    ConvolutionProcessor main;
    std::array<ConvolutionSnapshotRing, 3> rings;
    std::array<std::unique_ptr<ConvolutionProcessor>, 3> lanes;
};

TEST_P(LaneSectionPasses, LanesInOneStateFilterOnceWithTheBitsOfTheirOwnPasses)
{
    const auto& c = GetParam();
    setParameter(*tree, "useSOSFilters", 1);
    setParameter(*tree, "sosOversample", 1);
    setParameter(*tree, "stereoMode", (float) c.stereoMode);
    LaneSet shared(*tree, c.block), alone(*tree, c.block);
    auto sharing = std::make_unique<ConvolutionProcessor::SectionSharing>();
    shared.main.setSectionDonation(sharing.get());
    for (int i = 0; i < 3; ++i)
        shared.lanes[(size_t) i]->setSectionSharing(sharing.get(), i);
    ConvolutionProcessor* const stages[3] = {shared.lanes[0].get(), shared.lanes[1].get(), shared.lanes[2].get()};

    const int n = c.block;
    std::vector<std::vector<float>> signal;
    for (int ch = 0; ch < 2; ++ch)
        signal.push_back(floats(tessaly::test::noise(n * c.blocks, 31 + (uint32_t) ch, 0.3)));
    juce::AudioBuffer<float> m(2, n), m2(2, n);
    std::array<juce::AudioBuffer<float>, 3> own, ref;
    for (int i = 0; i < 3; ++i)
    {
        own[(size_t) i].setSize(2, n);
        ref[(size_t) i].setSize(2, n);
    }
    bool installed = false;
    for (int b = 0; b < c.blocks; ++b)
    {
        SCOPED_TRACE("block " + std::to_string(b));
        if (b == c.redesignAt)
            setParameter(*tree, "globCorrUp", 0.8f);
        for (int ch = 0; ch < 2; ++ch)
        {
            m.copyFrom(ch, 0, signal[(size_t) ch].data() + (size_t) b * n, n);
            if (b == c.nonFiniteAt)
                m.setSample(ch, n / 3, std::numeric_limits<float>::infinity());
            m2.copyFrom(ch, 0, m, ch, 0, n);
            for (int i = 0; i < 3; ++i)
            {
                own[(size_t) i].copyFrom(ch, 0, m, ch, 0, n);
                if (i == 2 && b == c.otherInputAt)
                    own[(size_t) i].setSample(ch, n / 2, 0.5f);
                ref[(size_t) i].copyFrom(ch, 0, own[(size_t) i], ch, 0, n);
            }
        }
        bool runs[3] = {true, !(b >= c.restFrom && b < c.restTo), true};
        {
            tessaly::test::AllocationScope scope;
            shared.main.processBlock(m);
            alone.main.processBlock(m2);
            sharing->beginBlock(stages, runs);
            for (int i = 0; i < 3; ++i)
                if (runs[i])
                {
                    shared.lanes[(size_t) i]->processBlock(own[(size_t) i]);
                    alone.lanes[(size_t) i]->processBlock(ref[(size_t) i]);
                }
            EXPECT_EQ(scope.count(), 0u);
        }
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_TRUE(sameBits(m.getReadPointer(ch), m2.getReadPointer(ch), n)) << "main channel " << ch;
        for (int i = 0; i < 3; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE(sameBits(own[(size_t) i].getReadPointer(ch), ref[(size_t) i].getReadPointer(ch), n))
                    << "lane " << i << " channel " << ch;
        installed = installed || shared.lanes[0]->isSosInstalled();

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(shared.ready() && alone.ready()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(installed);
    // Once the sections are installed the lanes take the main correction's pass, or lanes 1 and 2
    // lane 0's, until they fall out of step (a real correction's sections remember for long).
    EXPECT_GT(sharing->sharedPasses(), (uint64_t) c.blocks / 2);
    EXPECT_GT(sharing->donatedPasses(), (uint64_t) c.blocks);
}

const SharingCase sharingCases[] = {
    {"LeftAndRight", 512, 2, 8, 11, 14, -1, -1, 30},
    {"MidSideRedesigned", 512, 0, -1, -1, 9, 16, 22, 34},
    {"LongBlocks", 1300, 2, 5, 7, -1, 10, -1, 20},
};

INSTANTIATE_TEST_SUITE_P(Cases, LaneSectionPasses, ::testing::ValuesIn(sharingCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
