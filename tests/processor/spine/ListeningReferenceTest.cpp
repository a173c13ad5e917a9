// A fixed two-second programme through the processor as a listener uses it, on both paths,
// against references rendered earlier and stored beside this file: the same output (bit for bit
// where nothing in the arithmetic changed, otherwise within 1e-6 of full scale) with the same
// latency. Run with TESSALY_WRITE_LISTENING_REFERENCES=1 to write the references again.

#include "engine/kernels/simd_lanes.h"
#include "processor/CorrectionFileImport.h"
#include "tests/common/TempHome.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#ifndef TESSALY_LISTENING_REFERENCES
#error "TESSALY_LISTENING_REFERENCES names the folder of the reference renders"
#endif

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
using Signal = std::vector<std::vector<float>>;

constexpr int kFrames = 2 * 48000;
constexpr int kStep = 16;      // every 16th frame is stored
constexpr int kRmsBlock = 512; // and the RMS of each 512 frames
constexpr double kTolerance = 1.0e-6;

/** What a reference keeps of a render: a hash of every sample, every kStep-th frame, the RMS of
    each kRmsBlock frames, and the latency reported with it. */
struct Reference
{
    uint64_t hash = 0;
    int latency = 0;
    std::vector<std::vector<float>> samples, rms;
};

uint64_t hashOf(const Signal& x)
{
    uint64_t h = 14695981039346656037ull;
    for (const auto& channel : x)
        for (float v : channel)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xFFu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

Reference referenceOf(const Signal& x, int latency)
{
    Reference r;
    r.hash = hashOf(x);
    r.latency = latency;
    for (const auto& channel : x)
    {
        auto& samples = r.samples.emplace_back();
        for (size_t i = 0; i < channel.size(); i += kStep)
            samples.push_back(channel[i]);
        auto& rms = r.rms.emplace_back();
        for (size_t start = 0; start + kRmsBlock <= channel.size(); start += kRmsBlock)
        {
            double sum = 0.0;
            for (size_t i = start; i < start + kRmsBlock; ++i)
                sum += static_cast<double>(channel[i]) * channel[i];
            rms.push_back(static_cast<float>(std::sqrt(sum / kRmsBlock)));
        }
    }
    return r;
}

juce::File referenceFile(const std::string& name)
{
    return juce::File(TESSALY_LISTENING_REFERENCES).getChildFile(name + ".ref");
}

void write(const Reference& r, const juce::File& file)
{
    juce::MemoryOutputStream out;
    out.write("TLRF", 4);
    out.writeInt(1);
    out.writeInt64(static_cast<juce::int64>(r.hash));
    out.writeInt(r.latency);
    out.writeInt(static_cast<int>(r.samples.size()));
    for (const auto* table : {&r.samples, &r.rms})
        for (const auto& channel : *table)
        {
            out.writeInt(static_cast<int>(channel.size()));
            for (float v : channel)
                out.writeFloat(v);
        }
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithData(out.getData(), out.getDataSize()));
}

bool read(const juce::File& file, Reference& r)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return false;
    juce::MemoryInputStream in(data, false);
    char magic[4] = {};
    if (in.read(magic, 4) != 4 || std::memcmp(magic, "TLRF", 4) != 0 || in.readInt() != 1)
        return false;
    r.hash = static_cast<uint64_t>(in.readInt64());
    r.latency = in.readInt();
    const int channels = in.readInt();
    if (channels < 1 || channels > 2)
        return false;
    for (auto* table : {&r.samples, &r.rms})
    {
        table->assign(static_cast<size_t>(channels), {});
        for (auto& channel : *table)
        {
            const int n = in.readInt();
            if (n < 0 || n > kFrames)
                return false;
            channel.resize(static_cast<size_t>(n));
            for (auto& v : channel)
                v = in.readFloat();
        }
    }
    return in.getPosition() == in.getTotalLength();
}

/** The largest difference between two tables of the same shape (infinity when they differ in
    shape). */
double largestDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return INFINITY;
    double largest = 0.0;
    for (size_t c = 0; c < a.size(); ++c)
    {
        if (a[c].size() != b[c].size())
            return INFINITY;
        for (size_t i = 0; i < a[c].size(); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(a[c][i]) - b[c][i]));
    }
    return largest;
}

class ListeningReference : public ::testing::TestWithParam<std::tuple<ListeningSetup, int>>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

/** The programme through a rig of the setup on the path, as the reference keeps it. */
Reference renderProgramme(ListeningSetup setup, int path)
{
    ListeningRig rig(setup, path);
    EXPECT_TRUE(rig.settle()) << "the correction designs were not in force before the programme";
    tessaly::test::pumpFor(20); // the latency reaches the host through the message loop
    const int latency = rig.processor->getLatencySamples();
    const Signal out = rig.render(tessaly::test::listeningProgramme(kFrames));
    EXPECT_EQ(rig.designGenerations(), rig.installedBeforeProgramme) << "a design was installed during the programme";
    return referenceOf(out, latency);
}
} // namespace

TEST_P(ListeningReference, TheProgrammeSoundsAsItDidWithTheSameLatency)
{
    const auto [setup, path] = GetParam();
    const std::string name = std::string(tessaly::test::listeningSetupName(setup)) + (path == 1 ? "_engine" : "_chain");
    SCOPED_TRACE(name);

    ListeningRig rig(setup, path);
    ASSERT_TRUE(rig.settle()) << "the correction designs were not in force before the programme";
    tessaly::test::pumpFor(20); // the latency reaches the host through the message loop
    const int latency = rig.processor->getLatencySamples();
    EXPECT_GT(latency, 0);
    const Signal out = rig.render(tessaly::test::listeningProgramme(kFrames));
    EXPECT_EQ(rig.designGenerations(), rig.installedBeforeProgramme) << "a design was installed during the programme";
    const Reference rendered = referenceOf(out, latency);

    if (std::getenv("TESSALY_WRITE_LISTENING_REFERENCES") != nullptr)
    {
        write(rendered, referenceFile(name));
        return;
    }
    Reference stored;
    ASSERT_TRUE(read(referenceFile(name), stored)) << referenceFile(name).getFullPathName();
    EXPECT_EQ(rendered.latency, stored.latency);
    if (rendered.hash == stored.hash)
        return; // bit for bit
    RecordProperty("bit_exact", 0);
    char largest[32];
    std::snprintf(largest, sizeof largest, "%.3g", largestDifference(rendered.samples, stored.samples));
    RecordProperty("largest_difference", largest);
    std::printf("%s: every 16th sample differs from the reference by up to %s\n", name.c_str(), largest);
    EXPECT_LE(largestDifference(rendered.samples, stored.samples), kTolerance);
    EXPECT_LE(largestDifference(rendered.rms, stored.rms), kTolerance);
}

// The programme rendered while a Forms scope holds other kernel forms in force.
template <typename Forms>
Reference renderUnder(ListeningSetup setup, int path)
{
    const Forms forms;
    return renderProgramme(setup, path);
}

// The programme once more with every kernel held to its 128-bit form (the designs worked out
// beside the audio included), and where the machine has 32 registers once more with the forms
// for sixteen, against the same programme in the forms this machine picks: the same bits and
// latency, and so the stored reference as well. Where the machine has no 256-bit registers both
// renders take the 128-bit forms and only the stored reference tells.
TEST_P(ListeningReference, EveryRegisterFormSoundsAsTheChosenFormsBitForBit)
{
    const auto [setup, path] = GetParam();
    const std::string name = std::string(tessaly::test::listeningSetupName(setup)) + (path == 1 ? "_engine" : "_chain");
    SCOPED_TRACE(name);

    const Reference chosen = renderProgramme(setup, path);
    if (HasFailure())
        return;
    const auto sameAsChosen = [&](const Reference& other, const char* forms) {
        EXPECT_EQ(other.latency, chosen.latency) << forms;
        EXPECT_EQ(other.hash, chosen.hash)
            << forms << ": every 16th sample differs by up to " << largestDifference(other.samples, chosen.samples);
    };
    if (simd::kThirtyTwoRegisters)
        sameAsChosen(renderUnder<simd::ScopedSixteenRegisterForms>(setup, path), "sixteen registers");
    const Reference narrow = renderUnder<simd::ScopedNarrowForms>(setup, path);
    sameAsChosen(narrow, "128-bit forms");
    Reference stored;
    ASSERT_TRUE(read(referenceFile(name), stored)) << referenceFile(name).getFullPathName();
    if (narrow.hash == stored.hash)
        return;
    EXPECT_LE(largestDifference(narrow.samples, stored.samples), kTolerance);
    EXPECT_LE(largestDifference(narrow.rms, stored.rms), kTolerance);
}

// The same configurations with the lanes re-armed whenever an analysis ends, through a new
// hearing-correction design (and, everything on, a new post-DSP design) taking over: no block
// allocates or frees, and every output stays finite without a runaway gain.
TEST_P(ListeningReference, NoBlockAllocatesOrFreesWhileTheLanesAnalyseAndNewDesignsTakeOver)
{
    const auto [setup, path] = GetParam();
    ListeningRig rig(setup, path);
    ASSERT_TRUE(rig.settle()) << "the correction designs were not in force before the programme";
    const auto programme = tessaly::test::listeningProgramme(8 * 48000);
    const int frames = static_cast<int>(programme[0].size());
    juce::AudioBuffer<float> buffer(2, ListeningRig::kBlock);
    const auto before = rig.designGenerations();
    size_t allocations = 0, frees = 0;
    float largest = 0.0f;
    int largestAt = -1;
    int blocksAfterInstall = -1;
    for (int start = 0, block = 0; start + ListeningRig::kBlock <= frames && blocksAfterInstall < 60;
         start += ListeningRig::kBlock, ++block)
    {
        if (block == 20)
        {
            ListeningRig::set(rig.processor->getConvolutionTree(), "globCorrUp", 0.5f);
            if (setup != ListeningSetup::defaults)
                rig.importHeadphoneCorrection();
        }
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, programme[static_cast<size_t>(c)].data() + start, ListeningRig::kBlock);
        {
            tessaly::test::AllocationScope scope;
            rig.process(buffer);
            allocations += scope.count();
            frees += scope.frees();
        }
        rig.keepLanesAnalysing();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < ListeningRig::kBlock; ++i)
            {
                const float v = std::fabs(buffer.getSample(c, i));
                if (!(v <= largest)) // NaN counts as the largest
                {
                    largest = v;
                    largestAt = block;
                }
            }
        const auto now = rig.designGenerations();
        const bool installed =
            now.first != before.first && (setup == ListeningSetup::defaults || now.second != before.second);
        if (installed && !rig.designWorkBusy())
            ++blocksAfterInstall;
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // time for the design workers
    }
    EXPECT_GE(blocksAfterInstall, 0) << "the new designs did not take over within the programme";
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
    EXPECT_LT(largest, 4.0f) << "at block " << largestAt; // finite, and no runaway gain
}

INSTANTIATE_TEST_SUITE_P(ConfigurationsAndPaths, ListeningReference,
                         ::testing::Combine(::testing::Values(ListeningSetup::defaults, ListeningSetup::everythingFir,
                                                              ListeningSetup::everythingSections),
                                            ::testing::Values(1, 0)),
                         [](const auto& info) {
                             return std::string(tessaly::test::listeningSetupName(std::get<0>(info.param)))
                                    + (std::get<1>(info.param) == 1 ? "_engine" : "_chain");
                         });

// Everything on but the post-DSP EQ, so that the limiter core (its output stage's ceiling, then
// the safety limiter) ends the chain; crossfeed runs before the limiter here. No sample of the
// programme, its kicks driven above full scale, leaves above full scale on either path. With the
// post-DSP EQ on, the safety limiter runs after the EQ: whatever the EQ lifts (a bass shelf and a
// presence peak of 6 dB, or its own gain of 6 dB), no sample leaves above full scale either, also
// while the EQ fades out after it was switched off.
namespace
{
class LimiterCeiling : public ListeningReference
{};

/** What the post-DSP EQ lifts: a curve and the EQ's own gain. */
struct PostDspBoost
{
    const char* curve;
    float gainDb;
};

const PostDspBoost kPostDspBoosts[] = {{"Preamp: 0 dB\n"
                                        "Filter 1: ON LSC Fc 105 Hz Gain 6.0 dB Q 0.70\n"
                                        "Filter 2: ON PK Fc 3000 Hz Gain 6.0 dB Q 1.00\n",
                                        0.0f},
                                       {"Preamp: 0 dB\nFilter 1: ON PK Fc 1000 Hz Gain 0.0 dB Q 1.00\n", 6.0f}};

/** A rig of the setup on the path with the boost in the post-DSP EQ, its designs in force. */
std::unique_ptr<ListeningRig> boostedRig(ListeningSetup setup, int path, const PostDspBoost& boost)
{
    auto rig = std::make_unique<ListeningRig>(setup, path);
    const auto imported = CorrectionFileImport::importText(boost.curve, "txt", "Boost.txt");
    EXPECT_TRUE(imported.ok());
    rig->processor->getPostDSPEQProcessor()->storeCorrectionBlobInVTS(imported.curve.frequencies, imported.curve.leftDb,
                                                                      imported.curve.rightDb, imported.curve.fileName);
    ListeningRig::set(rig->processor->getPostDSPTree(), "postdsp_gain_db", boost.gainDb);
    EXPECT_TRUE(rig->settle()) << "the designs were not in force before the programme";
    return rig;
}

float largestOf(const Signal& out, size_t& at)
{
    float largest = 0.0f;
    for (const auto& channel : out)
        for (size_t i = 0; i < channel.size(); ++i)
            if (!(std::fabs(channel[i]) <= largest)) // NaN counts as the largest
            {
                largest = std::fabs(channel[i]);
                at = i;
            }
    return largest;
}
} // namespace

TEST_P(LimiterCeiling, NoSampleLeavesAboveFullScaleWhateverThePostDspEqAdds)
{
    const auto [setup, path] = GetParam();
    for (const auto& boost : kPostDspBoosts)
    {
        SCOPED_TRACE(boost.curve);
        const auto rig = boostedRig(setup, path, boost);
        const Signal out = rig->render(tessaly::test::listeningProgramme(kFrames));
        size_t at = 0;
        const float largest = largestOf(out, at);
        std::printf("%s, %s, post-DSP gain %.0f dB: sample peak %.6f\n", tessaly::test::listeningSetupName(setup),
                    path == 1 ? "engine" : "chain", boost.gainDb, largest);
        EXPECT_LE(largest, 1.0f + 1.0e-5f) << "at frame " << at;
        EXPECT_GT(largest, 0.5f) << "the programme did not reach the limiter";
    }
}

TEST_P(LimiterCeiling, NoSampleLeavesAboveFullScaleWhileThePostDspEqFadesOut)
{
    // From the block where the kick at half a second comes out (after the reported latency), the
    // EQ is switched off and on again in turn, a block each, for a fifth of a second, and then
    // off: each time its output, lifted, fades out over a few milliseconds, at another point of
    // the programme, and the safety limiter after it holds the ceiling until the fade has ended.
    const auto [setup, path] = GetParam();
    const Signal programme = tessaly::test::listeningProgramme(kFrames);
    constexpr int kToggledBlocks = 19;
    for (const auto& boost : kPostDspBoosts)
    {
        SCOPED_TRACE(boost.curve);
        const auto rig = boostedRig(setup, path, boost);
        const int block = ListeningRig::kBlock;
        const int kickOut = static_cast<int>(ListeningRig::kRate) / 2 + rig->processor->getLatencySamples();
        const int firstSwitch = (kickOut + block - 1) / block;
        const int frames = (firstSwitch + kToggledBlocks + 10) * block;
        ASSERT_LE(frames, kFrames);
        Signal out(2, std::vector<float>(static_cast<size_t>(frames)));
        juce::AudioBuffer<float> buffer(2, block);
        for (int b = 0; b * block < frames; ++b)
        {
            if (b >= firstSwitch && b <= firstSwitch + kToggledBlocks)
                ListeningRig::set(rig->processor->getPostDSPTree(), "postdsp_enabled",
                                  (b - firstSwitch) % 2 == 0 ? 0.0f : 1.0f);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, programme[static_cast<size_t>(c)].data() + b * block, block);
            rig->process(buffer);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + block,
                          out[static_cast<size_t>(c)].data() + b * block);
        }
        size_t at = 0;
        const float largest = largestOf(out, at);
        std::printf("%s, %s, post-DSP gain %.0f dB switched off and on: sample peak %.6f\n",
                    tessaly::test::listeningSetupName(setup), path == 1 ? "engine" : "chain", boost.gainDb, largest);
        EXPECT_LE(largest, 1.0f + 1.0e-5f)
            << "at frame " << at << ", the first switch at frame " << firstSwitch * block;
        EXPECT_GT(largest, 0.5f) << "the programme did not reach the limiter";
    }
}

TEST_P(LimiterCeiling, NoSampleLeavesAboveFullScaleWhenTheLimiterIsLast)
{
    const auto [setup, path] = GetParam();
    ListeningRig rig(setup, path, tessaly::test::withoutPostDsp);
    ASSERT_TRUE(rig.settle()) << "the correction designs were not in force before the programme";
    const Signal out = rig.render(tessaly::test::listeningProgramme(kFrames));
    size_t at = 0;
    const float largest = largestOf(out, at);
    EXPECT_LE(largest, 1.0f + 1.0e-5f) << "at frame " << at;
    EXPECT_GT(largest, 0.5f) << "the programme did not reach the limiter";
}

INSTANTIATE_TEST_SUITE_P(EverythingOnAndPaths, LimiterCeiling,
                         ::testing::Combine(::testing::Values(ListeningSetup::everythingFir,
                                                              ListeningSetup::everythingSections),
                                            ::testing::Values(1, 0)),
                         [](const auto& info) {
                             return std::string(tessaly::test::listeningSetupName(std::get<0>(info.param)))
                                    + (std::get<1>(info.param) == 1 ? "_engine" : "_chain");
                         });
