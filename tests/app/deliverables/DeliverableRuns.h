#pragma once
// Running the built programs from a test: the standalone application under a virtual display of
// its own.

#include "tests/common/TempHome.h"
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

/** A fresh home for a driven run: no web service (a closed loopback port), the simulated audio
    device, and the stand-in stimuli installed, so that no error box stands over the screens. */
inline void prepareDrivenHome(TempHome& home)
{
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
    const auto stimuli = runProgram({TESSALY_INSTALL_STIMULI_BINARY, "--seconds", "1"});
    EXPECT_EQ(stimuli.exitCode, 0) << stimuli.output;
}

/** A shell script that starts the application and watches it from outside, and what it and the
    application said. */
struct WatchedRun
{
    RunResult shell;
    juce::String program; // the application's output
};

/** Runs the shell script under a 1280x800 virtual display of its own, the application driven by
    the steps: the script gets the application's path as $0, the file it sends the application's
    output to as $1, and the arguments after them. */
inline WatchedRun runWatched(TempHome& home, const juce::String& steps, const char* script,
                             const juce::StringArray& arguments)
{
    const auto stepsFile = home.root.getChildFile("steps.txt");
    EXPECT_TRUE(stepsFile.replaceWithText(steps));
    home.set("TESSALY_TEST_SCRIPT", stepsFile.getFullPathName().toStdString());
    // A file of an earlier run would show the script that run's lines before the new program's
    // output replaced it.
    const auto out = home.root.getChildFile("program.txt");
    EXPECT_TRUE(out.deleteFile());
    juce::StringArray command{
        "xvfb-run",           "-a", "-s", "-screen 0 1280x800x24", "sh", "-c", script, TESSALY_STANDALONE_BINARY,
        out.getFullPathName()};
    command.addArray(arguments);
    WatchedRun run;
    run.shell = runProgram(command, 180000);
    run.program = out.loadFileAsString();
    return run;
}

/** What follows the prefix on the first line of the text that starts with it ("" where none does). */
inline juce::String lineAfter(const juce::String& text, const juce::String& prefix)
{
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.startsWith(prefix))
            return line.substring(prefix.length());
    return {};
}
} // namespace tessaly::test
