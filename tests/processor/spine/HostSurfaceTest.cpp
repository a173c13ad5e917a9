// What a plug-in host meets of the processor beyond one block: the bus layouts it accepts, and
// renders that do not depend on when the background design workers happen to finish.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/support/TestSignals.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Signal = std::vector<std::vector<float>>;

// Takes the value in the parameter's own units and maps it to the 0 to 1 range that
// setValueNotifyingHost expects. A failed ASSERT leaves only this helper: it marks the test as
// failed, but the caller carries on with the parameter unchanged. ASSERT also needs a void
// function, which is why the lambdas that return a signal go through here.
void setPlain(juce::AudioProcessorValueTreeState* tree, const char* id, float plain)
{
    ASSERT_NE(tree, nullptr);
    auto* p = tree->getParameter(id);
    ASSERT_NE(p, nullptr) << id;
    p->setValueNotifyingHost(p->convertTo0to1(plain));
}

// Stereo test signal whose sides differ in tone (440 Hz left, 660 Hz right) and carry the same
// noise with opposite sign, so swapped or summed channels would show. The fixed seed makes
// repeated calls identical. The time base is 48 kHz, so it suits a processor prepared at that
// rate.
Signal programme(int frames)
{
    Signal s(2, std::vector<float>(static_cast<size_t>(frames)));
    const auto noise = tessaly::test::noise(frames, 5u, 0.1);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / 48000.0;
        s[0][static_cast<size_t>(i)] = static_cast<float>(
            0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * t) + noise[static_cast<size_t>(i)]);
        s[1][static_cast<size_t>(i)] = static_cast<float>(
            0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 660.0 * t) - noise[static_cast<size_t>(i)]);
    }
    return s;
}

class HostSurface : public ::testing::Test
{
protected:
    // Lives as long as the fixture, so JUCE's message manager is up before a test body builds a
    // processor and goes down only after the body's local processors are destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_F(HostSurface, OnlyTheLayoutsTheChainProcessesAreAccepted)
{
    using Set = juce::AudioChannelSet;
    // One bus per direction. A disabled set still adds a bus, one with no channels, so "no input"
    // asks about a layout with an empty input rather than one with a bus fewer.
    struct Case
    {
        const char* name;
        Set in, out;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"mono to mono", Set::mono(), Set::mono(), true},
        {"mono to stereo", Set::mono(), Set::stereo(), true},
        {"stereo to stereo", Set::stereo(), Set::stereo(), true},
        {"stereo to mono", Set::stereo(), Set::mono(), false},
        {"5.1 to 5.1", Set::create5point1(), Set::create5point1(), false},
        {"mono to 5.1", Set::mono(), Set::create5point1(), false},
        {"quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false},
        {"no input", Set::disabled(), Set::stereo(), false},
        {"no output", Set::stereo(), Set::disabled(), false},
    };
    // One instance can serve all the cases because checkBusesLayoutSupported only asks; it does
    // not apply the layout.
    ONYRLimiterAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted) << c.name;
    }
}

TEST_F(HostSurface, AMonoInputFeedsBothSidesOfAStereoOutput)
{
    for (const int coreEngine : {1, 0})
    {
        SCOPED_TRACE(coreEngine == 1 ? "engine" : "chain");
        ONYRLimiterAudioProcessor processor;
        // The path is a property of the state tree, not a parameter, so setPlain cannot reach it.
        // It is set before prepareToPlay, so that the preparation already sees the chosen path.
        processor.getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
        // The correction has a target for each ear and could make the two sides differ by itself,
        // which would blur the comparison below.
        setPlain(processor.getConvolutionTree(), "hearingCorrectionEnabled", 0.0f);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(juce::AudioChannelSet::mono());
        layout.outputBuses.add(juce::AudioChannelSet::stereo());
        // The layout has to be in place before the processor is prepared. ASSERT ends the test
        // here, since the sums below mean nothing with another channel arrangement.
        ASSERT_TRUE(processor.setBusesLayout(layout));
        processor.setRateAndBufferSizeDetails(48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        const auto noise = tessaly::test::noise(512 * 40, 9u, 0.2);
        const std::vector<float> in(noise.begin(), noise.end());
        // Two channels although the input is mono: JUCE hands over one buffer for input and
        // output, as wide as the wider of the two. Channel 0 brings the input and channel 1 is
        // there for output only.
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        double left = 0.0, right = 0.0, difference = 0.0;
        for (int b = 0; b < 40; ++b)
        {
            // Processing is in place, so at this point both channels still hold the previous
            // block's output and have to be written anew.
            buffer.copyFrom(0, 0, in.data() + b * 512, 512);
            buffer.clear(1, 0, 512); // the host hands the second output channel over empty
            processor.processBlock(buffer, midi);
            for (int i = 0; i < 512; ++i)
            {
                left += std::abs(buffer.getSample(0, i));
                right += std::abs(buffer.getSample(1, i));
                difference += std::abs(buffer.getSample(0, i) - buffer.getSample(1, i));
            }
        }
        // Over the 20480 samples this asks for a mean level of about 0.005. Without it a silent
        // render would satisfy the level comparison that follows, as 0 equals 0.
        EXPECT_GT(left, 100.0);
        EXPECT_NEAR(right, left, left * 1.0e-3) << "the right side plays the mono input too";
        // Equal sums alone would also pass if the right side were inverted or shifted in time. The
        // summed sample-by-sample difference rules that out: for a left sum of 2000 it must stay
        // below 2.
        EXPECT_LT(difference, left * 1.0e-3);
    }
}

TEST_F(HostSurface, FreshInstancesRenderBitIdenticallyWhateverThePausesBetweenBlocks)
{
    // The hearing correction designs in the background; a render must not depend on when its
    // worker finishes. Three fresh instances each, the same input, settings and automation, with
    // no pause, a fixed one and irregular ones between the blocks. In real time the automation
    // leaves the designs alone (new designs arrive when their worker finishes); offline it also
    // changes designed settings, which then take effect in the block that changed them.
    constexpr int block = 512;
    constexpr int blocks = 200;
    const auto input = programme(block * blocks);
    struct Mode
    {
        const char* name;
        int coreEngine;
        bool offline;
    };
    const std::vector<Mode> modes{{"engine, real time", 1, false},
                                  {"chain, real time", 0, false},
                                  {"engine, offline", 1, true},
                                  {"chain, offline", 0, true}};

    // Builds, prepares and runs a new processor on each call, so nothing carries over between
    // renders. The value of pauses picks the waiting after each block: 0 none, 1 a fixed
    // millisecond, 2 a random time.
    auto render = [&](const Mode& mode, int pauses) {
        ONYRLimiterAudioProcessor p;
        p.getMainTree().state.setProperty("core_engine", mode.coreEngine, nullptr);
        p.getMainTree().state.setProperty("bypass_on_offline_render", false, nullptr);
        // Set before prepareToPlay, so that isNonRealtime() already gives the mode's answer while
        // the processor prepares.
        p.setNonRealtime(mode.offline);
        p.setRateAndBufferSizeDetails(48000.0, block);
        p.prepareToPlay(48000.0, block);
        // The seed depends only on pauses, so the irregular sequence repeats from mode to mode.
        // Draws are in microseconds, up to 3 ms, while a block of 512 at 48 kHz lasts about 10.7
        // ms.
        std::mt19937 random(static_cast<unsigned>(pauses * 7 + 1));
        std::uniform_int_distribution<int> pause(0, 3000);
        Signal out(2, std::vector<float>(input[0].size()));
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            // Each change is made just before its block is processed, at the same sample position
            // in all renders: block 30 starts at sample 15360 and block 60 at 30720.
            if (b == 30)
                setPlain(&p.getMainTree(), "output", -4.0f);
            if (b == 60)
                setPlain(&p.getMainTree(), "drive", 3.0f);
            // These two touch the designed filters, at samples 46080 and 66560. In real time the
            // block in which such a change is heard would depend on the worker, so the comparison
            // could not hold there.
            if (mode.offline && b == 90)
                setPlain(p.getConvolutionTree(), "globCorrUp", 0.8f);
            if (mode.offline && b == 130)
                setPlain(p.getConvolutionTree(), "firSize", 1.0f);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, input[static_cast<size_t>(c)].data() + b * block, block);
            p.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + block,
                          out[static_cast<size_t>(c)].begin() + b * block);
            // Sleeping after the block gives a background worker time to finish before the next
            // one, which is the timing difference the test wants to provoke.
            if (pauses == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else if (pauses == 2)
                std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
        return out;
    };

    for (const auto& mode : modes)
    {
        SCOPED_TRACE(mode.name);
        // The render without pauses is the reference for the other two.
        const auto first = render(mode, 0);
        double energy = 0.0;
        for (float v : first[0])
            energy += static_cast<double>(v) * v;
        // Silent renders would match each other perfectly, so the reference must first prove it
        // carries sound. A sine of amplitude 0.3 over these 102400 samples alone has an energy of
        // about 4600, far above the limit.
        ASSERT_GT(energy, 100.0) << "the render plays";
        for (const int pauses : {1, 2})
        {
            const auto other = render(mode, pauses);
            for (size_t c = 0; c < 2; ++c)
            {
                // Counts matching samples up to the first mismatch, so a failure reports one
                // position instead of whole vectors. Divided by 512 it gives the block: 46080 is
                // block 90, where an offline change is made. A NaN stops the count too, as it
                // equals nothing, itself included.
                size_t firstDifference = 0;
                while (firstDifference < other[c].size() && other[c][firstDifference] == first[c][firstDifference])
                    ++firstDifference;
                EXPECT_EQ(firstDifference, other[c].size())
                    << "pauses " << pauses << ", channel " << c << " differs from sample " << firstDifference;
            }
        }
    }
}

TEST_F(HostSurface, TheTailCoversTheImpulseOfTheStagesThatAreOn)
{
    // The impulse's last sample above -100 dBFS against the tail the host is told, for each
    // configuration of the stages that ring on (the host stops rendering after the tail).
    struct Case
    {
        const char* name;
        // Runs on a fresh processor before prepareToPlay, so the stages are already configured
        // when the tail is read.
        std::function<void(ONYRLimiterAudioProcessor&)> setup;
    };
    const std::vector<Case> cases{
        {"defaults", [](ONYRLimiterAudioProcessor&) {}},
        {"nothing that rings",
         [](ONYRLimiterAudioProcessor& p) { setPlain(p.getConvolutionTree(), "hearingCorrectionEnabled", 0.0f); }},
        {"crossfeed",
         [](ONYRLimiterAudioProcessor& p) {
             // Takes the correction out, so that the crossfeed is measured without its ringing.
             setPlain(p.getConvolutionTree(), "hearingCorrectionEnabled", 0.0f);
             setPlain(p.getCrossfeedTree(), "cf_enabled", 1.0f);
         }},
        {"crossfeed, post-DSP EQ and sections",
         [](ONYRLimiterAudioProcessor& p) {
             // The correction's on/off switch stays at its default here; only its filter kind is
             // changed, next to the crossfeed and the post-DSP stage.
             setPlain(p.getConvolutionTree(), "useSOSFilters", 1.0f);
             setPlain(p.getCrossfeedTree(), "cf_enabled", 1.0f);
             setPlain(p.getPostDSPTree(), "postdsp_enabled", 1.0f);
             setPlain(p.getPostDSPTree(), "postdsp_use_sos_filters", 1.0f);
             // The three lists belong together by index, one entry per frequency, so they must
             // keep the same length.
             p.getPostDSPEQProcessor()->storeCorrectionBlobInVTS({20.0f, 100.0f, 1000.0f, 8000.0f, 20000.0f},
                                                                 {4.0f, 2.0f, 0.0f, -3.0f, 1.0f},
                                                                 {3.0f, 2.0f, 0.0f, -2.0f, 1.0f}, "curve");
         }},
        {"the longest linear-phase correction and post-DSP FIR",
         [](ONYRLimiterAudioProcessor& p) {
             setPlain(p.getConvolutionTree(), "stdHq", 0.0f);
             setPlain(p.getConvolutionTree(), "firSize", 4.0f);
             setPlain(p.getPostDSPTree(), "postdsp_enabled", 1.0f);
             p.getPostDSPEQProcessor()->storeCorrectionBlobInVTS({20.0f, 1000.0f, 20000.0f}, {3.0f, 0.0f, -3.0f},
                                                                 {3.0f, 0.0f, -3.0f}, "curve");
         }},
    };
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    for (const int coreEngine : {1, 0})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (coreEngine == 1 ? ", engine" : ", chain"));
            ONYRLimiterAudioProcessor p;
            p.getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
            c.setup(p);
            p.setRateAndBufferSizeDetails(rate, block);
            p.prepareToPlay(rate, block);
            // Read before any block has run, so the figure has to follow from the settings and the
            // preparation alone.
            const double tail = p.getTailLengthSeconds();
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            // Ten silent blocks, about 107 ms, come before the impulse. At 48 kHz the total is
            // 192000 / 512 = 375 blocks, which leaves nearly 3.9 s to observe the decay.
            const int impulseBlock = 10, total = static_cast<int>(4.0 * rate) / block;
            // Stays at -1 if no sample passes the threshold, which the assertion after the loop
            // turns into a failure.
            int last = -1;
            for (int b = 0; b < total; ++b)
            {
                buffer.clear();
                if (b == impulseBlock)
                    buffer.setSample(0, 0, 0.5f), buffer.setSample(1, 0, 0.5f);
                p.processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        if (b >= impulseBlock && std::abs(buffer.getSample(ch, i)) > 1.0e-5f)
                            last = std::max(last, (b - impulseBlock) * block + i);
            }
            ASSERT_GE(last, 0) << "the impulse came through";
            const double rings = last / rate;
            // The tail is bounded on both sides. If the output rings for 0.1 s, the tail must lie
            // between 0.1 and 0.3 s; the fixed 0.1 s leaves room where the ringing is very short.
            EXPECT_GE(tail, rings);
            EXPECT_LE(tail, 2.0 * rings + 0.1) << "a bound, not a guess far beyond the impulse";
        }
}

TEST_F(HostSurface, HearingCorrectionWithEmptyProfileSlotsIsFlat)
{
    // Empty slots are zero loss in both ears: the correction's targets are 0 dB and its response
    // is flat. (A fresh processor is not empty: its slots hold the two built-in default profiles.)
    // Measured as the impulse response's magnitude with the correction on over the one with it off
    // (the rest of the chain alike), at a level the limiter leaves alone.
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int length = 1 << 15;
    // Returns the left channel's impulse response over 32768 samples, 64 blocks. One side is
    // enough because both slots are emptied alike.
    auto response = [&](int coreEngine, bool corrected) {
        ONYRLimiterAudioProcessor p;
        p.getMainTree().state.setProperty("core_engine", coreEngine, nullptr);
        p.getMainTree().state.setProperty("bypass_on_offline_render", false, nullptr);
        // Rendered offline so that the result does not hang on a worker's timing: the impulse goes
        // in with the very first block, and a filter arriving later would miss it.
        p.setNonRealtime(true);
        setPlain(p.getConvolutionTree(), "hearingCorrectionEnabled", corrected ? 1.0f : 0.0f);
        // Both slots are emptied before the preparation, and in the uncorrected render too, so the
        // two renders differ in the on/off switch alone.
        for (int slot = 0; slot < 2; ++slot)
            p.getConvolutionProcessor()->getManager()->setProfileSlotData(slot, {});
        p.setRateAndBufferSizeDetails(rate, block);
        p.prepareToPlay(rate, block);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < length / block; ++b)
        {
            buffer.clear();
            if (b == 0)
                buffer.setSample(0, 0, 0.01f), buffer.setSample(1, 0, 0.01f);
            p.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        }
        return out;
    };
    // Evaluates the Fourier sum at one frequency directly, so hz need not fall on an FFT bin. The
    // sum is squared magnitude, hence 10 and not 20 in front of the logarithm. Delay only turns
    // the phase, so latency does not affect the result. A silent response gives minus infinity,
    // which cannot pass the check below.
    auto magnitudeDb = [&](const std::vector<float>& h, double hz) {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < h.size(); ++i)
        {
            const double phase = 2.0 * juce::MathConstants<double>::pi * hz * static_cast<double>(i) / rate;
            re += h[i] * std::cos(phase);
            im -= h[i] * std::sin(phase);
        }
        return 10.0 * std::log10(re * re + im * im);
    };
    for (const int coreEngine : {1, 0})
    {
        SCOPED_TRACE(coreEngine == 1 ? "engine" : "chain");
        const auto on = response(coreEngine, true);
        const auto off = response(coreEngine, false);
        for (const double hz : {31.5, 100.0, 250.0, 1000.0, 4000.0, 10000.0, 16000.0})
        {
            // Subtracting decibels divides the magnitudes, so the impulse's level and the rest of
            // the chain cancel. The tolerance of 0.1 dB is a ratio of about 1.2 %.
            const double db = magnitudeDb(on, hz) - magnitudeDb(off, hz);
            std::printf("%s %7.1f Hz %+.3f dB\n", coreEngine == 1 ? "engine" : "chain ", hz, db);
            EXPECT_NEAR(db, 0.0, 0.1) << hz << " Hz";
        }
    }
}
