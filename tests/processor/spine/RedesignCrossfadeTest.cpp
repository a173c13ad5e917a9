// A sine through the processor while the listener's hearing profile or headphone curve changes, a
// stage switches between FIR and sections, or the hearing correction's stereo mode changes (to mid
// and side, which takes a design of its own): the new design takes over with a crossfade, so the
// output never steps. The largest second difference of the output around the switch stays within
// that of the steady sine before and after it, on both paths, for FIR pairs and for second-order
// sections.

#include "tests/common/TempHome.h"
#include "tests/support/ListeningRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
// Selects the branch of the test that makes the change. For `curve` the branch also depends on
// Case::postDsp: a new headphone curve for the post-DSP stage, a new hearing profile for the
// correction.
enum class Redesign
{
    curve,      // another profile or headphone curve
    kind,       // between FIR and sections
    stereoMode, // the hearing correction's stereo mode to mid and side
};

// One run of the test. `sections` is the filter kind in force before the change, so a `kind` case
// ends on the opposite one: engine_correction_sections_to_fir starts with true and is switched to
// false.
struct Case
{
    // Also becomes the test's name suffix, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    int path;
    bool sections;
    bool postDsp; // the post-DSP stage changes, else the hearing correction
    Redesign redesign;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing case is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The 2500 Hz peak filter lies close to the 3000 Hz test sine, so this curve acts on the very tone
// being measured.
const char* otherHeadphoneCurve()
{
    return "Preamp: -4.0 dB\n"
           "Filter 1: ON LSC Fc 120 Hz Gain 3.0 dB Q 0.70\n"
           "Filter 2: ON PK Fc 2500 Hz Gain -5.0 dB Q 1.20\n"
           "Filter 3: ON HSC Fc 9000 Hz Gain 4.0 dB Q 0.70\n";
}

/** Largest second difference of both channels over [from, to). */
float largestSecondDifference(const std::vector<std::vector<float>>& y, size_t from, size_t to)
{
    // A steady sine of amplitude A gives at most 4A sin²(w/2), w being its phase step per sample:
    // 0.3 at 3000 Hz and 48 kHz gives about 0.046. A jump of height d adds about d on top, which
    // is what exposes a step. The start is raised to 2 because each value reads two samples back,
    // and an empty range returns 0.
    float largest = 0.0f;
    for (const auto& c : y)
        for (size_t i = std::max<size_t>(from, 2); i < std::min(to, c.size()); ++i)
            largest = std::max(largest, std::fabs(c[i] - 2.0f * c[i - 1] + c[i - 2]));
    return largest;
}

class RedesignCrossfade : public ::testing::TestWithParam<Case>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(RedesignCrossfade, ANewDesignTakesOverWithoutAStep)
{
    const Case c = GetParam();
    ListeningRig rig(ListeningSetup::defaults, c.path);
    // Crossfeed, input leveling and the limiter are turned off before settling, since a gain
    // moving on its own would alter the steady levels the verdict rests on.
    rig.set(rig.processor->getCrossfeedTree(), "cf_enabled", 0.0f);
    rig.main("inputLevelingEnabled", 0.0f);
    rig.main("limiter_bypass", 1.0f); // nothing but the filters shapes the sine
    rig.set(rig.processor->getConvolutionTree(), "useSOSFilters", c.sections ? 1.0f : 0.0f);
    if (c.postDsp)
    {
        auto* post = rig.processor->getPostDSPTree();
        rig.set(post, "postdsp_enabled", 1.0f);
        rig.set(post, "postdsp_use_sos_filters", c.sections ? 1.0f : 0.0f);
        rig.importHeadphoneCorrection();
    }
    ASSERT_TRUE(rig.settle()) << "the designs were not in force before the sine";

    constexpr double kPi = 3.14159265358979323846;
    const double rate = ListeningRig::kRate;
    const int block = ListeningRig::kBlock;
    std::vector<std::vector<float>> out(2);
    juce::AudioBuffer<float> buffer(2, block);
    // Counts the frames played so far, across calls of play, and equals the length of each output
    // channel. It keeps the sine's phase continuous; restarting it would put a step into the input
    // itself.
    size_t frame = 0;
    // With `paced`, each block is followed by a 1 ms sleep, which leaves the background design
    // time to finish without piling up output.
    auto play = [&](int blocks, bool paced) {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < block; ++i)
            {
                const float v =
                    static_cast<float>(0.3 * std::sin(2.0 * kPi * 3000.0 * static_cast<double>(frame + i) / rate));
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            rig.process(buffer);
            for (int ch = 0; ch < 2; ++ch)
                out[static_cast<size_t>(ch)].insert(out[static_cast<size_t>(ch)].end(), buffer.getReadPointer(ch),
                                                    buffer.getReadPointer(ch) + block);
            frame += static_cast<size_t>(block);
            if (paced)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const int second = static_cast<int>(rate) / block;
    play(second, false);
    const size_t changedAt = frame;
    // Taken before the change, so that a design finishing quickly still shows up as a new
    // generation.
    const auto before = rig.designGenerations();
    if (c.redesign == Redesign::kind)
    {
        if (c.postDsp)
            rig.set(rig.processor->getPostDSPTree(), "postdsp_use_sos_filters", c.sections ? 0.0f : 1.0f);
        else
            rig.set(rig.processor->getConvolutionTree(), "useSOSFilters", c.sections ? 0.0f : 1.0f);
    }
    else if (c.redesign == Redesign::stereoMode)
        rig.set(rig.processor->getConvolutionTree(), "stereoMode", 0.0f);
    else if (c.postDsp)
    {
        const auto imported = CorrectionFileImport::importText(otherHeadphoneCurve(), "txt", "Other headphone.txt");
        ASSERT_TRUE(imported.ok());
        rig.processor->getPostDSPEQProcessor()->storeCorrectionBlobInVTS(
            imported.curve.frequencies, imported.curve.leftDb, imported.curve.rightDb, imported.curve.fileName);
    }
    else
    {
        auto* convolution = rig.processor->getConvolutionProcessor();
        convolution->getManager()->setProfileSlotDataWithPersistence(
            0, tessaly::test::slopingProfile("Listener C", 60.0f), *rig.processor->getConvolutionTree());
        convolution->reloadProfilesFromVTS(true);
    }
    // The sine plays on while the design is made; then another second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The generation check comes first because right after the change the old designs may still be
    // in force with no work begun, and the other two conditions alone could end the wait at once.
    while ((rig.designGenerations() == before || rig.designWorkBusy() || !rig.designsInForce())
           && std::chrono::steady_clock::now() < deadline)
        play(1, true);
    ASSERT_NE(rig.designGenerations(), before) << "the new design did not arrive";
    const size_t installedAt = frame;
    // Gives the fade time to run out, so that the last 0.2 s can serve as the steady sine of the
    // new design.
    play(second, false);

    const size_t tenth = static_cast<size_t>(rate / 10);
    const float steadyBefore = largestSecondDifference(out, changedAt - 2 * tenth, changedAt);
    const float steadyAfter = largestSecondDifference(out, frame - 2 * tenth, frame);
    // Starts at the first sample after the change and looks two samples back, so a step right at
    // the boundary counts too.
    const float around = largestSecondDifference(out, changedAt, frame);
    std::printf("%s: largest second difference %.4f around the switch, steady %.4f before and %.4f after\n", c.name,
                around, steadyBefore, steadyAfter);
    // The louder steady sine sets the limit, as the new design may raise or lower the tone. Mixing
    // two sines of one frequency with weights that add up to one never exceeds the larger
    // amplitude. Steady values of 0.040 and 0.050 allow 0.0525.
    EXPECT_LE(around, 1.05f * std::max(steadyBefore, steadyAfter))
        << "steady " << steadyBefore << " before and " << steadyAfter << " after; installed about frame "
        << installedAt - changedAt << " after the change";
    // The change is heard: the two steady sines differ.
    float difference = 0.0f;
    // Samples are compared at equal offsets, so both windows must begin at the same phase of the
    // sine, or the shift alone would count as a difference. At 48 kHz a period is 16 samples, and
    // block sizes that are multiples of 16 keep the phase.
    for (size_t i = 0; i < 2 * tenth; ++i)
        difference = std::max(difference, std::fabs(out[0][changedAt - 2 * tenth + i] - out[0][frame - 2 * tenth + i]));
    // Keeps the test from passing when the redesign left the tone as it was, which would show no
    // step either.
    EXPECT_GT(difference, 0.01f);
}

// Both paths run the same ten changes. The stereo mode belongs to the hearing correction, so those
// cases leave `postDsp` false.
INSTANTIATE_TEST_SUITE_P(
    PathsKindsAndStages, RedesignCrossfade,
    ::testing::Values(Case{"engine_correction_fir", 1, false, false, Redesign::curve},
                      Case{"engine_correction_sections", 1, true, false, Redesign::curve},
                      Case{"engine_correction_sections_to_fir", 1, true, false, Redesign::kind},
                      Case{"engine_correction_fir_to_sections", 1, false, false, Redesign::kind},
                      Case{"engine_post_fir", 1, false, true, Redesign::curve},
                      Case{"engine_post_sections", 1, true, true, Redesign::curve},
                      Case{"engine_post_sections_to_fir", 1, true, true, Redesign::kind},
                      Case{"engine_post_fir_to_sections", 1, false, true, Redesign::kind},
                      Case{"engine_correction_fir_stereo_mode", 1, false, false, Redesign::stereoMode},
                      Case{"engine_correction_sections_stereo_mode", 1, true, false, Redesign::stereoMode},
                      Case{"chain_correction_fir", 0, false, false, Redesign::curve},
                      Case{"chain_correction_sections", 0, true, false, Redesign::curve},
                      Case{"chain_correction_sections_to_fir", 0, true, false, Redesign::kind},
                      Case{"chain_correction_fir_to_sections", 0, false, false, Redesign::kind},
                      Case{"chain_post_fir", 0, false, true, Redesign::curve},
                      Case{"chain_post_sections", 0, true, true, Redesign::curve},
                      Case{"chain_post_sections_to_fir", 0, true, true, Redesign::kind},
                      Case{"chain_post_fir_to_sections", 0, false, true, Redesign::kind},
                      Case{"chain_correction_fir_stereo_mode", 0, false, false, Redesign::stereoMode},
                      Case{"chain_correction_sections_stereo_mode", 0, true, false, Redesign::stereoMode}),
    [](const auto& info) { return std::string(info.param.name); });
