#include "processor/CorrectionCurveBlob.h"
#include "processor/PostDSPEQProcessor.h"

#include "engine/UniformEngine.h"

#include "tests/processor/correction/CorrectionTestProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HeldInAllocation.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout postDspLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"postdsp_enabled", 1}, "Enabled",
                                                            juce::StringArray{"Off", "On"}, 0));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"postdsp_gain_db", 1}, "Gain",
                                                           juce::NormalisableRange<float>(-12, 12, 0.001f), 0.0f));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"postdsp_wet_dry", 1}, "Mix",
                                                           juce::NormalisableRange<float>(0, 100, 0.001f), 100.0f));
    layout.add(
        std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"postdsp_fir_size", 1}, "FIR size",
                                                     juce::StringArray{"4096", "8192", "16384", "32768", "65536"}, 2));
    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"postdsp_use_sos_filters", 1}, "SOS", false));
    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"postdsp_fir_linear_phase", 1}, "Lin", false));
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"postdsp_sos_oversample", 1}, "OS",
                                                            juce::StringArray{"OFF", "176/192", "352/384"}, 1));
    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"postdsp_sos_freq_spacing", 1}, "Spacing", false));
    return layout;
}

struct PostDspFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorrectionTestProcessor owner;
    juce::AudioProcessorValueTreeState tree{owner, nullptr, "PostDSPEQ_VTS", postDspLayout()};
    juce::File dir = juce::File::createTempFile("postdsp");

    PostDspFixture() { dir.createDirectory(); }
    ~PostDspFixture() override { dir.deleteRecursively(); }

    juce::File write(const juce::String& name, const juce::String& text)
    {
        auto f = dir.getChildFile(name);
        f.replaceWithText(text);
        return f;
    }
};

struct StageRun
{
    bool applied = false;
    std::size_t allocations = 0;
};

// Runs the stage on an audio thread of its own until a design is applied.
StageRun runUntilApplied(PostDSPEQProcessor& p, int block, double seconds = 60.0)
{
    StageRun run;
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        const auto noise = tessaly::test::noise(block, 4, 0.3);
        tessaly::test::AllocationScope scope;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline && !run.applied)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample(ch, i, (float) noise[(size_t) i]);
            p.processStage(buffer);
            run.applied = p.isDesignApplied();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A few more blocks with the design in force.
        for (int k = 0; k < 20; ++k)
            p.processStage(buffer);
        run.allocations = scope.count();
    });
    audio.join();
    return run;
}

const char* kCurveCsv = "Frequency,Left,Right\n20,4,3\n200,1,1\n1000,0,0\n3000,-4,-3\n8000,2,1\n20000,-6,-6\n";
} // namespace

TEST_F(PostDspFixture, ManagerClampsAndMarksDesignChanges)
{
    PostDSPEQParameterManager m;
    m.updateParameter("postdsp_fir_size", 2.9f);
    EXPECT_EQ(m.firSizeIndex.load(), 2);
    m.updateParameter("postdsp_fir_size", 7);
    EXPECT_EQ(m.firSizeIndex.load(), 4);
    m.updateParameter("postdsp_sos_oversample", -1);
    EXPECT_EQ(m.sosOversample.load(), 0);
    m.changePending.store(false);
    m.updateParameter("postdsp_gain_db", 20);
    EXPECT_EQ(m.gainDb.load(), 12.0f);
    m.updateParameter("postdsp_wet_dry", -5);
    EXPECT_EQ(m.wetDry.load(), 0.0f);
    EXPECT_FALSE(m.changePending.load());
    m.updateParameter("postdsp_use_sos_filters", 1);
    EXPECT_TRUE(m.changePending.load());
}

TEST_F(PostDspFixture, ImportStoresCurveAndMalformedFilesLeaveEverythingAsItWas)
{
    PostDSPEQProcessor p(tree);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("HD 800 S.csv", kCurveCsv)));
    EXPECT_TRUE(p.isCorrectionLoaded());
    EXPECT_EQ(p.getLoadedFileName(), "HD 800 S");
    const auto stored = tree.state[CorrectionCurveBlob::propertyName].toString();
    ASSERT_TRUE(stored.isNotEmpty());
    std::vector<float> f, l, r;
    ASSERT_TRUE(p.getPreparedCorrectionCurves(f, l, r));
    EXPECT_EQ(f.size(), 8193u);
    EXPECT_NEAR(l[(size_t) std::lround(1000 / 2.44140625)], 0.0f, 0.05f);
    EXPECT_EQ(l[0], 4.0f);
    EXPECT_EQ(r[8192], -6.0f);

    juce::MemoryBlock garbage;
    for (int i = 0; i < 1000; ++i)
    {
        const auto b = (juce::uint8)((i * 7919) & 0xff);
        garbage.append(&b, 1);
    }
    auto garbageFile = dir.getChildFile("garbage.txt");
    garbageFile.replaceWithData(garbage.getData(), garbage.getSize());
    const juce::File bad[] = {write("one.csv", "20,1\n"),
                              write("nan.csv", "20,nan\n30,NaN\n"),
                              write("spl.txt", "20 80\n20000 90\n"),
                              write("cols.csv", "20\n30\n40\n"),
                              garbageFile,
                              dir.getChildFile("missing.txt")};
    for (const auto& file : bad)
    {
        juce::String error;
        EXPECT_FALSE(p.loadCorrectionFromFile(file, &error)) << file.getFileName();
        EXPECT_TRUE(error.isNotEmpty()) << file.getFileName();
        EXPECT_EQ(tree.state[CorrectionCurveBlob::propertyName].toString(), stored);
        EXPECT_EQ(p.getLoadedFileName(), "HD 800 S");
        EXPECT_TRUE(p.isCorrectionLoaded());
    }
}

TEST_F(PostDspFixture, CurveReloadsWithTheStateAndBadBlobsClearIt)
{
    {
        PostDSPEQProcessor p(tree);
        ASSERT_TRUE(p.loadCorrectionFromFile(write("saved.txt", "GraphicEQ: 20 -1; 1000 0; 20000 2")));
    }
    // A new processor on the restored tree picks the curve up without a design request.
    PostDSPEQProcessor restored(tree);
    EXPECT_TRUE(restored.isCorrectionLoaded());
    EXPECT_EQ(restored.getLoadedFileName(), "saved");
    tree.state.setProperty(CorrectionCurveBlob::propertyName, "12.garbage", nullptr);
    restored.reloadCorrectionFromVTS(true);
    EXPECT_FALSE(restored.isCorrectionLoaded());
    EXPECT_EQ(restored.getLoadedFileName(), "");
    std::vector<float> f, l, r;
    EXPECT_FALSE(restored.getPreparedCorrectionCurves(f, l, r));
    EXPECT_EQ(tree.state[CorrectionCurveBlob::propertyName].toString(), "12.garbage"); // left in place
}

TEST_F(PostDspFixture, FirDesignIsInstalledWithoutAllocatingOnTheAudioThread)
{
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_fir_size", 0);
    setParameter(tree, "postdsp_fir_linear_phase", 1);
    PostDSPEQProcessor p(tree);
    int latencyCalls = 0;
    p.onLatencyChanged = [&] { ++latencyCalls; };
    p.prepareToPlay(48000, 512);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("curve.csv", kCurveCsv)));
    const auto run = runUntilApplied(p, 512);
    ASSERT_TRUE(run.applied) << p.getLastDesignFailure();
    EXPECT_EQ(run.allocations, 0u);
    EXPECT_EQ(p.getLatencySamples(), 2048);
    EXPECT_EQ(p.getReportedLatencySamples(), 2048);
    EXPECT_EQ(latencyCalls, 1);
    std::vector<float> l, r, f;
    float rate = 0;
    ASSERT_TRUE(p.getImpulseResponse(l, r, rate));
    EXPECT_EQ(l.size(), 4096u);
    ASSERT_TRUE(p.getFilterResponses(f, l, r));
    EXPECT_EQ(f.size(), 2049u);
    EXPECT_EQ(f.front(), 0.0f);
    EXPECT_FLOAT_EQ(f.back(), 24000.0f);

    // Minimum phase next: latency 0, and the design parameter change alone starts the design.
    setParameter(tree, "postdsp_fir_linear_phase", 0);
    const auto second = runUntilApplied(p, 512);
    ASSERT_TRUE(second.applied);
    EXPECT_EQ(second.allocations, 0u);
    EXPECT_EQ(p.getLatencySamples(), 0);
}

// The stage ended while its worker makes the FIR pair of a design gives back what it had made:
// the engine of its first convolution, whose memory is zeroed in steps with pause points between
// them, included.
TEST_F(PostDspFixture, TheStageEndedWhileItsConvolutionIsMadeLeavesNothingBehind)
{
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_fir_size", 0);
    tessaly::test::HeldInAllocation held(true);
    tessaly::test::AllocationWatch engine(sizeof(onyr::UniformEngine), &tessaly::test::HeldInAllocation::hold, &held);
    auto p = std::make_unique<PostDSPEQProcessor>(tree);
    p->prepareToPlay(48000, 512);
    ASSERT_TRUE(p->loadCorrectionFromFile(write("curve.csv", kCurveCsv)));
    juce::AudioBuffer<float> buffer(2, 512);
    p->processStage(buffer);
    ASSERT_TRUE(held.waitUntilInside()) << "the worker never made a convolution";
    held.ending();
    p.reset();
    EXPECT_TRUE(held.sawTheEnd()) << "the worker was let go before the stage's end";
    EXPECT_TRUE(engine.freed()) << "the engine of the abandoned design was never freed";
}

// A host that prepares the stage again at another rate while its first design is being made (a
// start that settles its device twice) gets a design for that rate: the stage filters.
TEST_F(PostDspFixture, AStagePreparedAtAnotherRateWhileItsFirstDesignIsMadeFiltersAtThatRate)
{
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_fir_size", 0);
    tessaly::test::HeldInAllocation held(false);
    tessaly::test::AllocationWatch engine(sizeof(onyr::UniformEngine), &tessaly::test::HeldInAllocation::hold, &held);
    PostDSPEQProcessor p(tree);
    p.prepareToPlay(48000, 512);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("curve.csv", kCurveCsv)));
    juce::AudioBuffer<float> buffer(2, 512);
    p.processStage(buffer);
    ASSERT_TRUE(held.waitUntilInside()) << "the worker never made a convolution";
    p.prepareToPlay(44100, 512);
    held.release();
    const auto run = runUntilApplied(p, 512, 15.0);
    ASSERT_TRUE(run.applied) << "the stage never filtered after its new rate " << p.getLastDesignFailure();
    std::vector<float> l, r;
    float rate = 0;
    ASSERT_TRUE(p.getImpulseResponse(l, r, rate));
    EXPECT_EQ(rate, 44100.0f);
}

TEST_F(PostDspFixture, SectionDesignReportsConverterLatency)
{
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_use_sos_filters", 1);
    setParameter(tree, "postdsp_sos_oversample", 1);
    PostDSPEQProcessor p(tree);
    int sosCalls = 0;
    p.onSosDesigned = [&](const auto&, const auto&, const auto&, const auto&, double) { ++sosCalls; };
    p.prepareToPlay(48000, 700);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("curve.csv", kCurveCsv)));
    const auto run = runUntilApplied(p, 700);
    ASSERT_TRUE(run.applied) << p.getLastDesignFailure();
    EXPECT_EQ(run.allocations, 0u);
    EXPECT_TRUE(p.isSosActive());
    EXPECT_EQ(sosCalls, 1);
    EXPECT_EQ(p.getLatencySamples(), 35);
    std::vector<float> f, l, r;
    float rate = 0;
    EXPECT_FALSE(p.getImpulseResponse(l, r, rate));
    ASSERT_TRUE(p.getFilterResponses(f, l, r));
    EXPECT_EQ(f.size(), 2048u);
    EXPECT_NEAR(f.front(), 20.0f, 1e-3);
    EXPECT_EQ(PostDSPEQProcessor::sosSrcLatencySamples(1, 96000), 13);
    EXPECT_EQ(PostDSPEQProcessor::sosSrcLatencySamples(0, 48000), 0);
}

TEST_F(PostDspFixture, ClearedCorrectionIsNeverInstalled)
{
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_fir_size", 4); // a long design, so the clear lands while it runs
    PostDSPEQProcessor p(tree);
    p.prepareToPlay(48000, 256);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("curve.csv", kCurveCsv)));
    juce::AudioBuffer<float> buffer(2, 256);
    p.processStage(buffer); // queues the design
    p.clearCorrection();
    EXPECT_EQ(p.getLoadedFileName(), "");
    for (int i = 0; i < 300 && p.getCompletedDesigns() == 0; ++i)
    {
        p.processStage(buffer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 5; ++i)
        p.processStage(buffer);
    EXPECT_FALSE(p.isDesignApplied());
    std::vector<float> f, l, r;
    EXPECT_FALSE(p.getFilterResponses(f, l, r));
    EXPECT_FALSE(tree.state.hasProperty(CorrectionCurveBlob::propertyName));
}

TEST_F(PostDspFixture, GainAndMixThresholds)
{
    setParameter(tree, "postdsp_enabled", 1);
    PostDSPEQProcessor p(tree);
    p.prepareToPlay(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    const auto noise = tessaly::test::noise(256, 8, 0.5);
    auto fill = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(ch, i, (float) noise[(size_t) i]);
    };
    setParameter(tree, "postdsp_gain_db", 0.005f); // below the 0.01 dB threshold: not applied
    fill();
    p.processStage(buffer);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(0, i), (float) noise[(size_t) i]);
    setParameter(tree, "postdsp_gain_db", 6);
    setParameter(tree, "postdsp_wet_dry", 0.005f); // effectively dry: bit-identical
    fill();
    p.processStage(buffer);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(0, i), (float) noise[(size_t) i]);
    setParameter(tree, "postdsp_wet_dry", 50);
    fill();
    p.processStage(buffer);
    const float g = juce::Decibels::decibelsToGain(6.0f);
    EXPECT_NEAR(buffer.getSample(1, 10), (float) noise[10] * (1.0f + 0.5f * (g - 1.0f)), 1e-5);
}

// The FIR stage against a direct convolution of the design it reports: the same output, with no
// added latency, to float accuracy, also after a new prepare; and the design's arrival, heard on a 100 Hz sine, fades in
// from the unfiltered signal with no step larger than the sine's own.
TEST_F(PostDspFixture, FirStageMatchesItsDesignAndFadesItIn)
{
    constexpr int kBlock = 512;
    constexpr double kPi = 3.14159265358979323846;
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_fir_size", 0);
    PostDSPEQProcessor p(tree);
    p.prepareToPlay(48000, kBlock);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("curve.csv", kCurveCsv)));

    std::vector<float> in, out;
    juce::AudioBuffer<float> buffer(2, kBlock);
    auto block = [&](auto&& signal) {
        for (int i = 0; i < kBlock; ++i)
        {
            const float v = signal(in.size());
            in.push_back(v);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        p.processStage(buffer);
        for (int i = 0; i < kBlock; ++i)
            out.push_back(buffer.getSample(0, i));
    };
    auto sine = [&](size_t n) { return (float) (0.4 * std::sin(2.0 * kPi * 100.0 * (double) n / 48000.0)); };
    for (int b = 0; b < 3000 && !p.isDesignApplied(); ++b)
    {
        block(sine);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(p.isDesignApplied()) << p.getLastDesignFailure();
    const size_t installedAt = in.size();
    for (int b = 0; b < 20; ++b)
        block(sine);

    float dryStep = 0.0f, largestStep = 0.0f, filteredVersusDry = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
    {
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
        dryStep = std::max(dryStep, std::fabs(in[i] - in[i - 1]));
    }
    float filteredStep = 0.0f;
    for (size_t i = out.size() - 4 * kBlock; i < out.size(); ++i)
    {
        filteredStep = std::max(filteredStep, std::fabs(out[i] - out[i - 1]));
        filteredVersusDry = std::max(filteredVersusDry, std::fabs(out[i] - in[i]));
    }
    EXPECT_GT(filteredVersusDry, 10.0f * std::max(dryStep, filteredStep)) << "the design would click in without a fade";
    EXPECT_LE(largestStep, 1.05f * std::max(dryStep, filteredStep)) << "installed at frame " << installedAt;

    // Direct convolution of fresh noise with the reported response. A new prepare (the audio
    // stopped and started again) clears the history and keeps the design in force.
    std::vector<float> l, r;
    float rate = 0.0f;
    ASSERT_TRUE(p.getImpulseResponse(l, r, rate));
    p.prepareToPlay(48000, kBlock);
    ASSERT_TRUE(p.isDesignApplied());
    in.clear();
    out.clear();
    const auto noise = tessaly::test::noise(12 * kBlock, 21, 0.5);
    for (int b = 0; b < 12; ++b)
        block([&](size_t n) { return (float) noise[n]; });
    double largest = 0.0, peak = 0.0;
    for (size_t n = 0; n < in.size(); ++n)
    {
        double y = 0.0;
        for (size_t k = 0; k < l.size() && k <= n; ++k)
            y += (double) l[k] * in[n - k];
        largest = std::max(largest, std::fabs(y - out[n]));
        peak = std::max(peak, std::fabs(y));
    }
    EXPECT_LE(largest, 2.0e-6 * peak) << "largest difference " << largest << " against a peak of " << peak;
}

// A new FIR design that fades in over the one in force goes on from the input that one ran: once
// the fade has ended the stage plays the new response's convolution over the whole input, the
// input before the switch included (a cleared history would miss, up to the response's length
// after the switch, the part of the response longer ago than it). Rendered offline, so that the
// new design goes into force in the block that asks for it.
TEST_F(PostDspFixture, ANewFirDesignGoesOnFromTheInputTheOneBeforeRan)
{
    constexpr int kBlock = 512;
    setParameter(tree, "postdsp_enabled", 1);
    setParameter(tree, "postdsp_fir_size", 0);
    setParameter(tree, "postdsp_fir_linear_phase", 0);
    PostDSPEQProcessor p(tree);
    p.prepareToPlay(48000, kBlock);
    p.waitForDesigns.store(true);
    ASSERT_TRUE(p.loadCorrectionFromFile(write("curve.csv", kCurveCsv)));

    const auto noise = tessaly::test::noise(40 * kBlock, 22, 0.5);
    std::vector<float> in, out;
    juce::AudioBuffer<float> buffer(2, kBlock);
    auto block = [&] {
        for (int i = 0; i < kBlock; ++i)
        {
            const float v = (float) noise[in.size()];
            in.push_back(v);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        p.processStage(buffer);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    };
    for (int b = 0; b < 20; ++b)
        block();
    ASSERT_TRUE(p.isDesignApplied()) << p.getLastDesignFailure();

    // Linear phase: the response is centred on its middle, so that much of it lies further back
    // than the fade.
    setParameter(tree, "postdsp_fir_linear_phase", 1);
    const size_t switchAt = in.size();
    block();
    ASSERT_TRUE(p.isDesignApplied());
    ASSERT_EQ(p.getLatencySamples(), 2048);
    while (in.size() < noise.size())
        block();

    std::vector<float> l, r;
    float rate = 0.0f;
    ASSERT_TRUE(p.getImpulseResponse(l, r, rate));
    ASSERT_EQ(l.size(), 4096u);
    const size_t fadeEnd = switchAt + (size_t) onyr::StageCrossfade::framesAt(48000.0);
    double largest = 0.0, peak = 0.0;
    size_t worstAt = 0;
    for (size_t n = fadeEnd; n < in.size(); ++n)
    {
        double y = 0.0;
        for (size_t k = 0; k < l.size() && k <= n; ++k)
            y += (double) l[k] * in[n - k];
        peak = std::max(peak, std::fabs(y));
        if (std::fabs(y - out[n]) > largest)
        {
            largest = std::fabs(y - out[n]);
            worstAt = n - switchAt;
        }
    }
    EXPECT_LE(largest, 2.0e-6 * peak) << "largest difference " << largest << " against a peak of " << peak << ", "
                                      << worstAt << " frames after the switch";
}
