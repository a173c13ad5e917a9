#pragma once
// The frame of the tests that hear a personal preset through the real processor: one home for the
// test program, the processor at 48 kHz in blocks of 512, the A/B switch ("bypass") and the wait
// for the hearing correction's design.

#include "net/ClientDeviceId.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/DesignsInForce.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace personalsound
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

/** One home for the whole test program: the limiter preset folders the installer writes into are
    computed once per process. Emptied before every test. */
inline tessaly::test::TempHome& programHome()
{
    static tessaly::test::TempHome home;
    return home;
}

class Fixture : public ::testing::Test
{
protected:
    Fixture()
    {
        programHome().home.getChildFile("Music").deleteRecursively();
        ClientDeviceId::forgetCachedIdForTesting();
    }
    ~Fixture() override
    {
        processor.reset();
        tessaly::test::pumpFor(20);
        ClientDeviceId::forgetCachedIdForTesting();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();

    /** PERSONAL is 0, ORIGINAL 1. */
    void setBypass(float plain)
    {
        auto* bypass = processor->getMainTree().getParameter("bypass");
        bypass->setValueNotifyingHost(bypass->convertTo0to1(plain));
        tessaly::test::pumpFor(10);
    }

    /** Runs silent blocks until the correction installed a design asked for after `after`, and
        the newest (the correction designs only while PERSONAL runs it), and every design is in
        force where the processor runs it: on the engine path the engine's install thread takes
        it up after the correction has, at a moment of its own. */
    bool waitForCorrection(uint64_t after, int seconds = 40)
    {
        auto* correction = processor->getConvolutionProcessor();
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            tessaly::test::pumpFor(2);
            for (int b = 0; b < 4; ++b)
            {
                buffer.clear();
                processor->processBlock(buffer, midi);
            }
            if (correction->submittedGeneration() > after
                && correction->installedGeneration() == correction->submittedGeneration()
                && tessaly::test::designsInForce(*processor, tessaly::test::runsOnTheEngine(*processor)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};
} // namespace personalsound
