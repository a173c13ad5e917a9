// A design thread keeps its work areas and the curves of settings that did not change from one
// design to the next. Through a walk of changes (a band moved, another family, a band count, the
// length, a profile, a sub-profile, the low-frequency mode, the stereo mode, and back) every design
// made with the kept memory equals, bit for bit, the same design made afresh: FIR pairs of both
// phases and second-order sections. And a sketch of settings still moving is the shorter design,
// placed in a response of the full length where the full design has its energy.

#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/profile_conditioning.h"
#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/HearingCorrectionDesign.h"
#include "processor/HearingParamBuilder.h"
#include "tests/support/HearingLossProfiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
void setProfile(ConvolutionParameterSnapshot& s, int slot, tessaly::test::HearingLoss loss)
{
    s.profileCount[slot].store(HC_PROFILE_MAX_POINTS);
    for (int i = 0; i < HC_PROFILE_MAX_POINTS; ++i)
    {
        const double hz = hc_profile_grid_hz[i];
        const double reference = genfirhcv2_reference_threshold_db[i];
        s.profileFrequencies[slot][i].store(static_cast<float>(hz));
        s.profileLeftDb[slot][i].store(static_cast<float>(reference + tessaly::test::hearingLevelDb(loss, hz, false)));
        s.profileRightDb[slot][i].store(static_cast<float>(reference + tessaly::test::hearingLevelDb(loss, hz, true)));
    }
}

HearingCorrectionFilterResult designOf(const ConvolutionParameterSnapshot& s,
                                       HearingCorrectionDesign::Memory* memory = nullptr, int sketch = 0)
{
    HearingCorrectionFilterResult r;
    const auto params = ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(s);
    EXPECT_EQ(HearingCorrectionDesign::design(s, params, 48000.0, r, memory, sketch),
              HearingCorrectionDesign::Status::ok);
    return r;
}

void expectSame(const HearingCorrectionFilterResult& a, const HearingCorrectionFilterResult& b, const std::string& step)
{
    EXPECT_EQ(a.mode, b.mode) << step;
    EXPECT_EQ(a.targetFreq, b.targetFreq) << step;
    EXPECT_EQ(a.targetLeft, b.targetLeft) << step;
    EXPECT_EQ(a.targetRight, b.targetRight) << step;
    EXPECT_EQ(a.irLeft, b.irLeft) << step;
    EXPECT_EQ(a.irRight, b.irRight) << step;
    EXPECT_EQ(a.latency, b.latency) << step;
    EXPECT_EQ(a.filterLeft, b.filterLeft) << step;
    EXPECT_EQ(a.filterRight, b.filterRight) << step;
    EXPECT_EQ(a.sosLeftB, b.sosLeftB) << step;
    EXPECT_EQ(a.sosLeftA, b.sosLeftA) << step;
    EXPECT_EQ(a.sosRightB, b.sosRightB) << step;
    EXPECT_EQ(a.sosRightA, b.sosRightA) << step;
}

struct Kind
{
    const char* name;
    int stdHq;
    int sections;
};

class DesignMemory : public testing::TestWithParam<Kind>
{
protected:
    /** The kind's settings at 16384 taps, with the first profile in slot 0 and the second in 1. */
    static void setUp(ConvolutionParameterSnapshot& s, tessaly::test::HearingLoss second)
    {
        setProfile(s, 0, tessaly::test::HearingLoss::slopingHighFrequency);
        setProfile(s, 1, second);
        s.stdHq.store(GetParam().stdHq);
        s.useSOSFilters.store(GetParam().sections);
        s.firSize.store(2);
    }
};
} // namespace

TEST_P(DesignMemory, EveryDesignMadeWithTheKeptMemoryEqualsTheSameDesignMadeAfresh)
{
    ConvolutionParameterSnapshot s;
    setUp(s, tessaly::test::HearingLoss::asymmetric);

    const std::vector<std::pair<const char*, std::function<void()>>> walk = {
        {"the settings as they are", [] {}},
        {"a band moved", [&] { s.bandParam[0][9].store(0.8f); }},
        {"the same band again", [&] { s.bandParam[0][9].store(0.35f); }},
        {"a band of another family", [&] { s.bandParam[1][4].store(0.6f); }},
        {"a band count", [&] { s.numBand[4].store(5); }},
        {"an edge", [&] { s.cvBandFreq[7][1].store(700.0f); }},
        {"a shorter response", [&] { s.firSize.store(0); }},
        {"the length back", [&] { s.firSize.store(2); }},
        {"a profile", [&] { setProfile(s, 0, tessaly::test::HearingLoss::notchAt4k); }},
        {"a sub-profile", [&] { s.htSubProfile0.store(0); }},
        {"the low-frequency mode", [&] { s.lowFreqMode.store(2); }},
        {"the stereo mode", [&] { s.stereoMode.store(0); }},
        {"the outlier threshold", [&] { s.outlierThresholdDb.store(20.0f); }},
        {"the first profile back", [&] { setProfile(s, 0, tessaly::test::HearingLoss::slopingHighFrequency); }},
    };
    HearingCorrectionDesign::Memory memory;
    for (const auto& [step, change] : walk)
    {
        change();
        expectSame(designOf(s, &memory), designOf(s), step);
    }
}

TEST_P(DesignMemory, ASketchIsTheShorterDesignWhereTheFullOneHasItsEnergy)
{
    const Kind kind = GetParam();
    ConvolutionParameterSnapshot s;
    setUp(s, tessaly::test::HearingLoss::slopingHighFrequency); // 16384 taps
    HearingCorrectionDesign::Memory memory;
    const auto full = designOf(s, &memory);
    const auto sketch = designOf(s, &memory, 4096);
    s.firSize.store(0); // 4096 taps
    const auto shorter = designOf(s);

    EXPECT_EQ(sketch.targetLeft, full.targetLeft);
    EXPECT_EQ(sketch.targetRight, full.targetRight);
    if (kind.sections != 0)
    {
        // Sections levelled at the shorter length: the shorter design's sections, without the
        // magnitude response the graphs draw.
        EXPECT_TRUE(sketch.filterLeft.empty());
        EXPECT_TRUE(sketch.filterRight.empty());
        EXPECT_EQ(sketch.sosLeftB, shorter.sosLeftB);
        EXPECT_EQ(sketch.sosLeftA, shorter.sosLeftA);
        EXPECT_EQ(sketch.sosRightB, shorter.sosRightB);
        EXPECT_EQ(sketch.sosRightA, shorter.sosRightA);
        return;
    }
    ASSERT_EQ(sketch.irLeft.size(), full.irLeft.size());
    ASSERT_EQ(sketch.irRight.size(), full.irRight.size());
    EXPECT_EQ(sketch.latency, full.latency);
    const size_t offset = kind.stdHq != 0 ? 0 : (full.irLeft.size() - shorter.irLeft.size()) / 2;
    for (const bool left : {true, false})
    {
        const auto& placed = left ? sketch.irLeft : sketch.irRight;
        const auto& taps = left ? shorter.irLeft : shorter.irRight;
        for (size_t n = 0; n < placed.size(); ++n)
        {
            const float expected = n >= offset && n < offset + taps.size() ? taps[n - offset] : 0.0f;
            ASSERT_EQ(placed[n], expected) << (left ? "left" : "right") << " tap " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesignMemory,
                         testing::Values(Kind{"fir_minimum_phase", 1, 0}, Kind{"fir_linear_phase", 0, 0},
                                         Kind{"sections", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
