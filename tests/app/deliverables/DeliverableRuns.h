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
    same moment is tried again. */
inline RunResult runStandalone()
{
    RunResult result;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        result = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", TESSALY_STANDALONE_BINARY});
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
