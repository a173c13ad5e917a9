// The adaptive lanes' decisions on the listening programme, on both paths, at 48 kHz in blocks of
// 512 and at 44.1 kHz in blocks of 64, with an analysis started again whenever one ends: every
// block's published drive and each lane's reading (gains, steps, phases) against a trace recorded
// earlier and stored beside this file, bit for bit. Whatever is shared between the lanes and the
// audible path, or scheduled otherwise, the lanes decide as they did. Run with
// TESSALY_WRITE_LISTENING_REFERENCES=1 to write the traces again.

#include "processor/chain/OnyrLimiterShadowProcessor.h"
#include "processor/host/OnyrPortEngine.h"
#include "tests/common/TempHome.h"
#include "tests/support/ListeningRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
uint32_t bitsOf(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

/** One block's decisions as a line of text: floats by their bits. */
std::string decisionsOf(ListeningRig& rig, int path)
{
    std::ostringstream line;
    line << std::hex;
    if (path == 1)
    {
        const auto* s = rig.processor->getPortEngine()->bridge.state;
        const auto& st = s->adaptive.status;
        line << bitsOf(st.publishedDrive.load()) << ' ' << st.state.load() << ' ' << st.status.load();
        for (const auto& lane : s->adaptive.lanes)
        {
            const auto& r = lane.report;
            line << " | " << bitsOf(r.gainA) << ' ' << bitsOf(r.gainB) << ' ' << r.stepsA << ' ' << r.phaseA << ' '
                 << r.phaseB << ' ' << r.status << ' ' << bitsOf(r.driveOffset);
        }
        return line.str();
    }
    for (int k = 0; k < 3; ++k)
    {
        const auto* lane = rig.processor->getShadowLane(k);
        if (lane == nullptr)
            continue;
        const auto r = lane->getShadowAnalysisResult();
        line << " | " << r.active << r.complete << ' ' << bitsOf(r.driveDb) << ' ' << bitsOf(r.momentaryDriveDb) << ' '
             << r.evaluations << ' ' << r.phase << ' ' << r.rmsState << ' ' << r.momentaryState;
    }
    return line.str();
}

class LaneDecisionTrace : public ::testing::TestWithParam<std::tuple<ListeningSetup, int, int>>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(LaneDecisionTrace, TheLanesDecideAsTheyDid)
{
    const auto [setup, path, small] = GetParam();
    const double rate = small != 0 ? 44100.0 : 48000.0;
    const int block = small != 0 ? 64 : 512;
    const std::string name = std::string("lanes_") + tessaly::test::listeningSetupName(setup)
                             + (path == 1 ? "_engine" : "_chain") + (small != 0 ? "_44k_64" : "_48k_512");
    SCOPED_TRACE(name);

    ListeningRig rig(setup, path, tessaly::test::withAll, rate, block);
    ASSERT_TRUE(rig.settle(std::max(400, 400 * 512 / block))) << "the designs were not in force";
    const auto programme = tessaly::test::listeningProgramme(static_cast<int>(6 * rate), rate);
    const int frames = static_cast<int>(programme[0].size());
    juce::AudioBuffer<float> buffer(2, block);
    std::vector<std::string> trace;
    std::string last;
    for (int start = 0, b = 0; start + block <= frames; start += block, ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, programme[static_cast<size_t>(c)].data() + start, block);
        rig.process(buffer);
        rig.keepLanesAnalysing();
        std::string line = decisionsOf(rig, path);
        if (line != last)
            trace.push_back(std::to_string(b) + ": " + line);
        last = std::move(line);
    }
    EXPECT_GT(trace.size(), 10u) << "the lanes decided nothing";

    const juce::File file = juce::File(TESSALY_LISTENING_REFERENCES).getChildFile(name + ".trace");
    juce::StringArray lines;
    for (const auto& line : trace)
        lines.add(line);
    if (std::getenv("TESSALY_WRITE_LISTENING_REFERENCES") != nullptr)
    {
        ASSERT_TRUE(file.replaceWithText(lines.joinIntoString("\n") + "\n"));
        return;
    }
    juce::StringArray stored;
    stored.addLines(file.loadFileAsString());
    stored.removeEmptyStrings();
    ASSERT_GT(stored.size(), 0) << file.getFullPathName();
    const int common = std::min(stored.size(), lines.size());
    for (int i = 0; i < common; ++i)
        ASSERT_EQ(lines[i].toStdString(), stored[i].toStdString()) << "change " << i;
    EXPECT_EQ(lines.size(), stored.size());
}

INSTANTIATE_TEST_SUITE_P(ConfigurationsPathsAndBlocks, LaneDecisionTrace,
                         ::testing::Combine(::testing::Values(ListeningSetup::defaults, ListeningSetup::everythingFir,
                                                              ListeningSetup::everythingSections),
                                            ::testing::Values(1, 0), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(tessaly::test::listeningSetupName(std::get<0>(info.param)))
                                    + (std::get<1>(info.param) == 1 ? "_engine" : "_chain")
                                    + (std::get<2>(info.param) == 1 ? "_44k_64" : "_48k_512");
                         });
