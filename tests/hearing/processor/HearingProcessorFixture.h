#pragma once
// The main processor with its hearing-test processor, prepared and with the hearing-test audio flag
// set, the way the hearing-test view drives it. HOME is a temporary folder without stimulus sets,
// so the processor's own loads fail and leave the sampler empty; tests store the stimuli they need
// directly.

#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace hearingtest
{
using Channels = std::vector<std::vector<float>>;

/** A stimulus record of the given rate whose channels hold the given functions of the index. */
inline SimpleHearingTestSampler::SamplePtr
stimulus(double sourceRate, int length, const std::function<float(int)>& left, const std::function<float(int)>& right)
{
    auto data = std::make_shared<SimpleHearingTestSampler::SampleData>();
    data->buffer.setSize(2, length);
    for (int i = 0; i < length; ++i)
    {
        data->buffer.setSample(0, i, left(i));
        data->buffer.setSample(1, i, right(i));
    }
    data->displayName = "1000Hz Right";
    data->resourceName = "rfdsample1_1000_wav";
    data->sourceSampleRate = sourceRate;
    data->setRate = 48000;
    data->sourceChannels = 2;
    return data;
}

/** The fade-in envelope as the block function builds it: e = gain, then the gain grows by the
    step; the sample where it reaches 1 already plays at 1. */
inline std::vector<float> fadeInEnvelope(int rampLength, int samples)
{
    const float step = 1.0f / static_cast<float>(rampLength);
    std::vector<float> envelope;
    float gain = 0.0f;
    bool active = true;
    for (int i = 0; i < samples; ++i)
    {
        float e = 1.0f;
        if (active)
        {
            e = gain;
            gain += step;
            if (gain >= 1.0f)
            {
                active = false;
                e = 1.0f;
            }
        }
        envelope.push_back(e);
    }
    return envelope;
}

class HearingProcessorFixture : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> main = std::make_unique<ONYRLimiterAudioProcessor>();
    TessalyProcessor& tessaly = *main->getTessalyProcessor();
    juce::MidiBuffer midi;

    /** Prepares at the rate, lets the posted stimulus loads run (they fail unless a test installed
        stimulus sets) and sets the hearing-test audio flag. */
    void prepare(double rate, int block = 512)
    {
        main->setRateAndBufferSizeDetails(rate, block);
        main->prepareToPlay(rate, block);
        ASSERT_TRUE(tessaly::test::pumpUntil([this] {
            const juce::ScopedLock lock(tessaly.errorLock);
            return tessaly.sampleLoadError.isNotEmpty() || tessaly.loadedSampleCount.load() > 0;
        }));
        tessaly::test::pumpFor(20);
        main->hearingTestActive.store(true);
    }

    void setPlain(const char* id, float value)
    {
        auto* p = tessaly.getTree().getParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    /** The level of the next note: currentDb against currentMaximumOutput. */
    void setLevel(float db, float maximumOutput)
    {
        setPlain("currentMaximumOutput", maximumOutput);
        setPlain("currentDb", db);
    }

    /** What the test screen does to present a stimulus. */
    void armWindow(int fdSampleNumber, int64_t length)
    {
        const juce::SpinLock::ScopedLockType lock(tessaly.pendingMidiLock);
        tessaly.pendingMidi.addEvent(juce::MidiMessage::noteOn(1, fdSampleNumber, static_cast<juce::uint8>(127)), 0);
        tessaly.elapsedSamples.store(0);
        tessaly.stopSamples.store(length);
        tessaly.completed.store(false);
        tessaly.completionNotified.store(false);
        tessaly.playing.store(true);
    }

    /** Renders blocks through the main processor and returns every channel, appended. */
    Channels render(int blocks, int blockSize = 512, int channels = 2)
    {
        Channels out(static_cast<size_t>(channels));
        juce::AudioBuffer<float> buffer(channels, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(c), 0.3f, blockSize); // discarded input
            main->processBlock(buffer, midi);
            midi.clear();
            for (int c = 0; c < channels; ++c)
                out[static_cast<size_t>(c)].insert(out[static_cast<size_t>(c)].end(), buffer.getReadPointer(c),
                                                   buffer.getReadPointer(c) + blockSize);
        }
        return out;
    }
};
} // namespace hearingtest
