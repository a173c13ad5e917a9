#pragma once
// Running a built program from a test: a child process with a deadline, its output and exit code.
// A program that a signal ends (a crash, an abort) has no exit code, and its output says which
// signal it was.

#include "tests/support/PrivateServices.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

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
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back(argument.toStdString());
    const auto run = runProgramWith(arguments, {}, timeoutMs);
    RunResult result;
    result.finished = run.finished;
    result.exitCode = run.exitCode;
    result.output = juce::String::fromUTF8(run.output.c_str()) + juce::String::fromUTF8(run.errors.c_str());
    if (run.signal != 0)
        result.output << "\n(" << command[0] << " was ended by signal " << run.signal << ")";
    else if (!run.finished)
        result.output << "\n(" << command[0] << " did not end within " << timeoutMs << " ms)";
    return result;
}
} // namespace tessaly::test
