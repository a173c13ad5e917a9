// A design that fades in over the one in force goes on from the input that one ran: once the fade
// has ended, what plays is the new design run over the whole input. A switch between two nearly
// equal designs (the sketch of settings that moved and their design at rest, a band nudged) then
// leaves no trace above the two designs' own difference. Measured block by block against runs
// that had the one design, or the other, all along: on the engine's correction stage and through
// the processor's own install.

#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/HearingCorrectionDesign.h"
#include "processor/HearingParamBuilder.h"

#include "engine/onyr_dsp.h"
#include "tests/engine/TestEngine.h"
#include "tests/processor/correction/CorrectionTestProcessor.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

double rms(const float* a, const float* b, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double d = (double) a[i] - (b != nullptr ? (double) b[i] : 0.0);
        sum += d * d;
    }
    return std::sqrt(sum / std::max(n, 1));
}

// From the switch on, every block of the switched output keeps within a quarter above the two
// designs' own difference there (the fade mixes them), or below -120 dB re the signal (rounding).
void expectNoTraceAboveTheDifference(const std::vector<float>& switched, const std::vector<float>& newAllAlong,
                                     const std::vector<float>& oldAllAlong, size_t switchAt, const char* what)
{
    ASSERT_EQ(switched.size(), newAllAlong.size());
    ASSERT_EQ(switched.size(), oldAllAlong.size());
    const double signal = rms(newAllAlong.data() + switchAt, nullptr, (int) (newAllAlong.size() - switchAt));
    ASSERT_GT(signal, 1e-3);
    const double floor = 1e-6 * signal;
    double worstTrace = 0.0, worstDifference = 0.0;
    int blocksAbove = 0;
    size_t firstAbove = 0;
    for (size_t at = switchAt; at + kBlock <= switched.size(); at += kBlock)
    {
        const double trace = rms(switched.data() + at, newAllAlong.data() + at, kBlock);
        const double difference = rms(oldAllAlong.data() + at, newAllAlong.data() + at, kBlock);
        worstTrace = std::max(worstTrace, trace);
        worstDifference = std::max(worstDifference, difference);
        if (trace > 1.25 * difference + floor && blocksAbove++ == 0)
            firstAbove = (at - switchAt) / kBlock;
    }
    const auto db = [&](double v) { return 20.0 * std::log10(std::max(v, 1e-30) / signal); };
    std::printf("%s: worst trace %.1f dB, worst difference %.1f dB re signal\n", what, db(worstTrace),
                db(worstDifference));
    EXPECT_EQ(blocksAbove, 0) << what << ": " << blocksAbove << " blocks above the designs' difference, the first "
                              << firstAbove << " blocks after the switch; worst trace " << db(worstTrace)
                              << " dB re signal against a difference of at most " << db(worstDifference) << " dB";
}

std::vector<float> noiseBlock(size_t n, unsigned seed)
{
    const auto d = tessaly::test::noise(n, seed, 0.25);
    return std::vector<float>(d.begin(), d.end());
}

struct CorrectionTree
{
    CorrectionTestProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree = ConvolutionValueTreeState::create(owner);
    std::unique_ptr<ConvolutionProcessor> processor = std::make_unique<ConvolutionProcessor>(*tree);

    CorrectionTree()
    {
        processor->initializeParameterManager();
        auto* manager = processor->getManager();
        manager->setProfileSlotDataWithPersistence(0, tessaly::test::slopingProfile("A", 35.0f), *tree);
        manager->setProfileSlotDataWithPersistence(1, tessaly::test::slopingProfile("B", 45.0f), *tree);
    }
};
} // namespace

TEST(DesignSwitchTrace, TheEngineGoesFromASketchToItsDesignWithoutATrace)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorrectionTree correction;
    ConvolutionParameterSnapshot snapshot;
    correction.processor->getManager()->snapshot.copyTo(snapshot);
    const auto params = ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(snapshot);
    HearingCorrectionFilterResult sketch, full;
    ASSERT_EQ(HearingCorrectionDesign::design(snapshot, params, kRate, sketch, nullptr, 4096),
              HearingCorrectionDesign::Status::ok);
    ASSERT_EQ(HearingCorrectionDesign::design(snapshot, params, kRate, full), HearingCorrectionDesign::Status::ok);
    ASSERT_EQ(sketch.irLeft.size(), full.irLeft.size());
    ASSERT_GT(full.irLeft.size(), 4096u);

    const auto responseOf = [](const HearingCorrectionFilterResult& r) {
        auto response = std::make_unique<onyr_dsp_fir_response>();
        response->sampleRate = r.irSampleRate;
        response->tapCount = (int32_t) r.irLeft.size();
        response->latency = r.latency;
        std::copy(r.irLeft.begin(), r.irLeft.end(), response->left);
        std::copy(r.irRight.begin(), r.irRight.end(), response->right);
        return response;
    };
    const auto sketchResponse = responseOf(sketch);
    const auto fullResponse = responseOf(full);

    // The sketch a second in (its history long past the response's length), then its design.
    const int blocks = 1400, switchBlock = 750;
    const auto left = noiseBlock((size_t) blocks * kBlock, 41), right = noiseBlock((size_t) blocks * kBlock, 42);
    auto engine = std::make_unique<TestEngine>(kRate, kBlock);
    const auto run = [&](const onyr_dsp_fir_response* first, const onyr_dsp_fir_response* second) {
        engine->reinitialise(kRate, kBlock);
        engine->param(ONYR_PARAM_limiter_bypass, 1.0);
        onyr_dsp_set_fir(engine->state, ONYR_DSP_STAGE_HEARING_CORRECTION, first);
        std::vector<float> out, inL(kBlock), inR(kBlock), outL, outR;
        for (int b = 0; b < blocks; ++b)
        {
            if (b == switchBlock && second != nullptr)
                onyr_dsp_set_fir(engine->state, ONYR_DSP_STAGE_HEARING_CORRECTION, second);
            std::copy_n(left.begin() + (long) b * kBlock, kBlock, inL.begin());
            std::copy_n(right.begin() + (long) b * kBlock, kBlock, inR.begin());
            engine->process(inL, inR, outL, outR, kBlock);
            out.insert(out.end(), outL.begin(), outL.end());
            out.insert(out.end(), outR.begin(), outR.end());
        }
        return out;
    };
    const auto switched = run(sketchResponse.get(), fullResponse.get());
    const auto fullAllAlong = run(fullResponse.get(), nullptr);
    const auto sketchAllAlong = run(sketchResponse.get(), nullptr);
    expectNoTraceAboveTheDifference(switched, fullAllAlong, sketchAllAlong, (size_t) switchBlock * 2 * kBlock,
                                    "engine, sketch to design");
}

TEST(DesignSwitchTrace, TheProcessorGoesToANudgedBandWithoutATrace)
{
    // Rendered offline, so that the nudge's design goes into force in the block that asks for it.
    juce::ScopedJuceInitialiser_GUI juce;
    const int blocks = 1200, nudgeBlock = 700;
    const auto left = noiseBlock((size_t) blocks * kBlock, 43), right = noiseBlock((size_t) blocks * kBlock, 44);
    const auto run = [&](int nudgeAt) {
        CorrectionTree correction;
        auto& p = *correction.processor;
        setParameter(*correction.tree, "bandParamRefB1P0", nudgeAt == 0 ? 0.52f : 0.5f);
        p.prepareToPlay(kRate, kBlock);
        EXPECT_TRUE(p.settleDesign(20000));
        p.waitForDesigns.store(true);
        juce::AudioBuffer<float> buffer(2, kBlock);
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            if (b == nudgeAt && nudgeAt > 0)
                setParameter(*correction.tree, "bandParamRefB1P0", 0.52f);
            buffer.copyFrom(0, 0, left.data() + (long) b * kBlock, kBlock);
            buffer.copyFrom(1, 0, right.data() + (long) b * kBlock, kBlock);
            p.processBlock(buffer);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
            out.insert(out.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
        }
        EXPECT_GE(p.completedDesigns(), nudgeAt > 0 ? 2u : 1u);
        return out;
    };
    const auto switched = run(nudgeBlock);
    const auto nudgedAllAlong = run(0);
    const auto unnudged = run(-1);
    expectNoTraceAboveTheDifference(switched, nudgedAllAlong, unnudged, (size_t) nudgeBlock * 2 * kBlock,
                                    "processor, band nudged");
}
