#pragma once
// Running a built program from a test: a child process with a deadline, its output and exit code.

#include <juce_core/juce_core.h>

namespace tessaly::test
{
struct RunResult
{
    bool finished = false;
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

inline RunResult runProgram(const juce::StringArray& command, int timeoutMs = 120000)
{
    RunResult result;
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        result.output = "could not start " + command[0];
        return result;
    }
    result.finished = process.waitForProcessToFinish(timeoutMs);
    if (!result.finished)
        process.kill();
    result.output = process.readAllProcessOutput();
    result.exitCode = static_cast<int>(process.getExitCode());
    return result;
}
} // namespace tessaly::test
