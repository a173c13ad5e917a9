#pragma once
// Stimulus archives as the content host serves them, built with the system's tar.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace hearingtest
{
/** tar -czf out with the members, relative to folder (-P keeps ".." and absolute names); returns
    the archive's bytes. */
inline std::string tarGz(const juce::File& folder, const juce::StringArray& members, const juce::File& out,
                         bool keepNames = false)
{
    juce::StringArray args{"tar", "-c", "-z", "-f", out.getFullPathName(), "-C", folder.getFullPathName()};
    if (keepNames)
        args.add("-P");
    args.addArray(members);
    juce::ChildProcess tar;
    EXPECT_TRUE(tar.start(args, 0));
    EXPECT_TRUE(tar.waitForProcessToFinish(20000));
    EXPECT_EQ(tar.getExitCode(), 0u);
    juce::MemoryBlock bytes;
    EXPECT_TRUE(out.loadFileAsData(bytes));
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}
} // namespace hearingtest
