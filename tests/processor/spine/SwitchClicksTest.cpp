// Changes a listener or a host's automation makes while a tone plays: none may step. The largest
// second difference of the output around the change is held against the tone's own (its largest
// in the steady output before and after the change); a click is a step, and a step shows as a
// second difference far above a tone's.

#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void setPlain(juce::AudioProcessorValueTreeState* tree, const char* id, float plain)
{
    ASSERT_NE(tree, nullptr);
    auto* p = tree->getParameter(id);
    ASSERT_NE(p, nullptr) << id;
    p->setValueNotifyingHost(p->convertTo0to1(plain));
}

struct Change
{
    const char* name;
    std::function<void(ONYRLimiterAudioProcessor&)> before; // before prepareToPlay
    std::function<void(ONYRLimiterAudioProcessor&, bool& hostBypass)> change;
};

const std::vector<Change>& changes()
{
    static const std::vector<Change> list{
        {"input gain +6 dB", nullptr, [](auto& p, bool&) { setPlain(&p.getMainTree(), "input", 6.0f); }},
        {"drive +6 dB", nullptr, [](auto& p, bool&) { setPlain(&p.getMainTree(), "drive", 6.0f); }},
        {"output gain -6 dB", nullptr, [](auto& p, bool&) { setPlain(&p.getMainTree(), "output", -6.0f); }},
        {"bypass on", nullptr, [](auto& p, bool&) { setPlain(&p.getMainTree(), "bypass", 1.0f); }},
        {"bypass off", [](auto& p) { setPlain(&p.getMainTree(), "bypass", 1.0f); },
         [](auto& p, bool&) { setPlain(&p.getMainTree(), "bypass", 0.0f); }},
        {"host bypass on", nullptr, [](auto&, bool& host) { host = true; }},
        {"host bypass off", nullptr, nullptr}, // starts bypassed by the host, see below
        {"hearing correction off", nullptr,
         [](auto& p, bool&) { setPlain(p.getConvolutionTree(), "hearingCorrectionEnabled", 0.0f); }},
        {"hearing correction on", [](auto& p) { setPlain(p.getConvolutionTree(), "hearingCorrectionEnabled", 0.0f); },
         [](auto& p, bool&) { setPlain(p.getConvolutionTree(), "hearingCorrectionEnabled", 1.0f); }},
        {"crossfeed on", nullptr, [](auto& p, bool&) { setPlain(p.getCrossfeedTree(), "cf_enabled", 1.0f); }},
        {"crossfeed off", [](auto& p) { setPlain(p.getCrossfeedTree(), "cf_enabled", 1.0f); },
         [](auto& p, bool&) { setPlain(p.getCrossfeedTree(), "cf_enabled", 0.0f); }},
        // A new stereo mode takes a new correction design; in mid and side it filters the sum and
        // the difference of the two channels.
        {"stereo mode LR-XF", nullptr, [](auto& p, bool&) { setPlain(p.getConvolutionTree(), "stereoMode", 1.0f); }},
        {"stereo mode MS", nullptr, [](auto& p, bool&) { setPlain(p.getConvolutionTree(), "stereoMode", 0.0f); }},
        {"stereo mode MS, sections", [](auto& p) { setPlain(p.getConvolutionTree(), "useSOSFilters", 1.0f); },
         [](auto& p, bool&) { setPlain(p.getConvolutionTree(), "stereoMode", 0.0f); }},
        {"limiter type", nullptr, [](auto& p, bool&) { setPlain(&p.getMainTree(), "typeLimiter1Slot1", 1.0f); }},
    };
    return list;
}

/** The output's largest second difference over [from, to). */
double largestSecondDifference(const std::vector<float>& x, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = std::max<size_t>(from, 2); i < std::min(to, x.size()); ++i)
        largest = std::max(largest, std::abs(static_cast<double>(x[i]) - 2.0 * x[i - 1] + x[i - 2]));
    return largest;
}

struct Figures
{
    double aroundDb = 0.0; // the change's largest second difference over the tone's own, in dB
};

Figures measure(const Change& c, int coreEngine)
{
    ONYRLimiterAudioProcessor p;
    p.getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
    // Offline, so that a change that needs a new design takes it in the block that made it.
    p.getMainTree().state.setProperty("bypass_on_offline_render", false, nullptr);
    p.setNonRealtime(true);
    if (c.before)
        c.before(p);
    bool hostBypass = c.change == nullptr;
    p.setRateAndBufferSizeDetails(kRate, kBlock);
    p.prepareToPlay(kRate, kBlock);

    const int blocks = static_cast<int>(1.6 * kRate) / kBlock;
    const int changeBlock = static_cast<int>(0.8 * kRate) / kBlock;
    std::vector<float> left, right;
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == changeBlock)
        {
            if (c.change != nullptr)
                c.change(p, hostBypass);
            else
                hostBypass = false;
        }
        for (int i = 0; i < kBlock; ++i)
        {
            const double t = (b * kBlock + i) / kRate;
            buffer.setSample(0, i,
                             static_cast<float>(0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * t)));
            buffer.setSample(1, i,
                             static_cast<float>(0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 550.0 * t)));
        }
        if (hostBypass)
            p.processBlockBypassed(buffer, midi);
        else
            p.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
    }
    const size_t at = static_cast<size_t>(changeBlock) * kBlock;
    const auto window = static_cast<size_t>(0.25 * kRate);
    double own = 0.0, around = 0.0;
    for (const auto* x : {&left, &right})
    {
        own = std::max({own, largestSecondDifference(*x, at - 2 * window, at - window / 4),
                        largestSecondDifference(*x, x->size() - 2 * window, x->size())});
        around = std::max(around, largestSecondDifference(*x, at - window / 4, at + window));
    }
    return {20.0 * std::log10(around / own)};
}

class SwitchClicks : public ::testing::TestWithParam<int>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(SwitchClicks, NoChangeStepsAboveTheTonesOwnSecondDifferencePlus6dB)
{
    const int coreEngine = GetParam();
    std::printf("%-24s %s\n", "change",
                coreEngine == 1 ? "engine path, dB over the tone's own" : "chain path, dB over the tone's own");
    for (const auto& c : changes())
    {
        const auto figures = measure(c, coreEngine);
        std::printf("%-24s %+.1f\n", c.name, figures.aroundDb);
        EXPECT_LE(figures.aroundDb, 6.0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SwitchClicks, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param == 1 ? "Engine" : "Chain"); });
