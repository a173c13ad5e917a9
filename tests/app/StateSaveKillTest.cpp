// The timed state save against kill -9: a helper process (crash/StateSaveChild.cpp) runs the
// standalone holder through a scripted session of setting changes and is killed at a random
// moment, 30 times in one temporary home. After each kill, state/plugin_state.bin holds a whole
// state (never a torn one) with every change made longer ago than the save interval and the
// write it waits for; the next start (the next run) loads exactly that state.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "tests/app/crash/StepProcessor.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

/** One line of the child's standard output (blocking, byte by byte: JUCE's read waits for as
    many bytes as asked for). */
juce::String readLine(juce::ChildProcess& child)
{
    juce::String line;
    char c = 0;
    while (child.readProcessOutput(&c, 1) == 1 && c != '\n')
        line += juce::String::charToString(static_cast<juce::juce_wchar>(static_cast<unsigned char>(c)));
    return line;
}

TEST(StateSaveKill, AKillAtAnyMomentLosesNoChangeOlderThanTheSaveIntervalAndTearsNoFile)
{
    tessaly::test::TempHome home;
    constexpr int saveIntervalMs = 250, changeMs = 20, runs = 30;
    // The longest a change may wait for the disk: the interval, then the write it was taken into
    // (a flush to the disk, which a busy disk can hold for a while).
    constexpr auto allowed = std::chrono::milliseconds(saveIntervalMs + 400);
    const auto file = CustomStandalonePluginHolder::getPluginStateFile();
    juce::Random random(115);
    std::optional<int> stored; // what the file held after the previous kill
    std::chrono::milliseconds longestUnsaved{0};

    for (int run = 0; run < runs; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        juce::ChildProcess child;
        ASSERT_TRUE(child.start(
            juce::StringArray{TESSALY_STATE_SAVE_CHILD, juce::String(saveIntervalMs), juce::String(changeMs)},
            juce::ChildProcess::wantStdOut));
        const auto ready = readLine(child);
        ASSERT_TRUE(ready.startsWith("ready ")) << ready;
        // The restart loads what the last kill left.
        EXPECT_EQ(ready.fromFirstOccurrenceOf(" ", false, false).getIntValue(), stored.value_or(0));

        std::this_thread::sleep_for(std::chrono::milliseconds(random.nextInt({20, 1200})));
        const auto killedAt = Clock::now();
        ASSERT_TRUE(child.kill());
        juce::StringArray lines;
        lines.addLines(child.readAllProcessOutput());

        std::vector<std::pair<int, Clock::time_point>> changes;
        for (const auto& line : lines)
            if (line.startsWith("step "))
            {
                juce::StringArray parts;
                parts.addTokens(line, " ", {});
                changes.emplace_back(parts[1].getIntValue(),
                                     Clock::time_point(std::chrono::nanoseconds(parts[2].getLargeIntValue())));
            }

        juce::MemoryBlock bytes;
        std::optional<int> saved;
        if (file.exists())
        {
            ASSERT_TRUE(file.loadFileAsData(bytes));
            saved = tessaly::test::StepProcessor::parse(bytes.getData(), bytes.getSize());
            ASSERT_TRUE(saved.has_value()) << "a torn file: " << bytes.toString();
        }
        const int savedStep = saved.value_or(0);
        for (const auto& [step, madeAt] : changes)
        {
            if (step <= savedStep)
                continue;
            const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(killedAt - madeAt);
            longestUnsaved = std::max(longestUnsaved, age);
            EXPECT_LE(age, allowed) << "step " << step << " was lost " << age.count() << " ms after it was made";
            break; // later steps are younger
        }
        stored = saved;
    }
    std::cout << "longest a lost change had waited: " << longestUnsaved.count() << " ms (save interval "
              << saveIntervalMs << " ms)" << std::endl;
}
} // namespace
