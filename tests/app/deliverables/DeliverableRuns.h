#pragma once
// Running the built programs from a test: the standalone application under a virtual display of
// its own.

#include "tests/support/RunProgram.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace tessaly::test
{
/** The standalone application on a 1280x800 virtual display of its own; the environment (HOME,
    the test variables) is the test process's. A display number taken by another run at the
    same moment is tried again. The wrapper's words, when given, come before the program's path
    (a program that runs it, as /usr/bin/time does). */
inline RunResult runStandalone(const juce::StringArray& wrapper = {})
{
    RunResult result;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        juce::StringArray command{"xvfb-run", "-a", "-s", "-screen 0 1280x800x24"};
        command.addArray(wrapper);
        command.add(TESSALY_STANDALONE_BINARY);
        result = runProgram(command);
        if (!result.output.contains("Xvfb failed to start"))
            break;
    }
    return result;
}

inline juce::File buildFile(const char* path)
{
    return juce::File(juce::String::fromUTF8(path));
}
} // namespace tessaly::test
