// The threads a processor starts beside the audio (designs, installs, metering) run below the
// audio thread's priority, in the ordinary class: a raised nice value of their own, never
// SCHED_IDLE or SCHED_BATCH, which can hold a design back for seconds behind any busy program.

#include "common/ThreadPriority.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/ThreadTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace
{
using ThreadPriority::Kind;

/** Threads that are JUCE's own, not started by the processor's code. */
bool isJuces(const std::string& name)
{
    return name == "JUCE Timer";
}
} // namespace

TEST(WorkerThreadPriority, EveryThreadAProcessorStartsRunsAtItsKindsNiceValueInTheOrdinaryClass)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::set<long> before;
    for (const auto& thread : tessaly::test::processThreads())
        before.insert(thread.tid);

    ONYRLimiterAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
    }

    // The design workers start with the preparation and name themselves as they begin; a thread
    // that still has its creator's name (the process's) has not reached its first line yet.
    const auto creatorsName = tessaly::test::readThread(static_cast<long>(getpid())).name;
    const std::set<std::string> designers{"ConvolutionPara", "ConvolutionProc", "CrossfeedParame", "PostDSPEQParame",
                                          "PostDSPEQProces"};
    std::vector<tessaly::test::ThreadEntry> started;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        started.clear();
        std::set<std::string> seen;
        for (const auto& thread : tessaly::test::processThreads())
            if (before.count(thread.tid) == 0)
            {
                started.push_back(thread);
                seen.insert(thread.name);
            }
        const bool allBegun = seen.count(creatorsName) == 0;
        if ((allBegun && std::includes(seen.begin(), seen.end(), designers.begin(), designers.end()))
            || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const int base = tessaly::test::processNice();
    std::set<std::string> seen;
    for (const auto& thread : started)
    {
        SCOPED_TRACE(thread.name);
        seen.insert(thread.name);
        EXPECT_TRUE(tessaly::test::inItsClass(thread.name, thread.policy)) << ThreadPriority::policyName(thread.policy);
        if (isJuces(thread.name))
            continue;
        const auto kind = tessaly::test::loweredThreadKinds().find(thread.name);
        ASSERT_NE(kind, tessaly::test::loweredThreadKinds().end()) << "a thread of no known kind: it must lower itself";
        EXPECT_EQ(thread.nice, std::min(19, base + ThreadPriority::niceOffset(kind->second)));
    }
    for (const auto& name : designers)
        EXPECT_EQ(seen.count(name), 1u) << name << " was not found running";
    processor.releaseResources();
}
