// A test process started in a desktop session (its session bus, its runtime folder, the keyring
// daemon behind them) reaches none of it: what the program would store in the keyring or publish
// on the bus lands nowhere the developer's own session keeps it (tests/support/OwnHome.cpp).

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
constexpr const char* probeVariable = "TESSALY_TEST_OWN_HOME_PROBE";

juce::String variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String("(unset)");
}

TEST(OwnHome, ATestStartedInADesktopSessionReachesNeitherItsBusNorItsRuntimeFolder)
{
    if (std::getenv(probeVariable) != nullptr)
    {
        // Started below: what this process was left with.
        std::cout << "bus=" << variable("DBUS_SESSION_BUS_ADDRESS") << "\nruntime=" << variable("XDG_RUNTIME_DIR")
                  << "\nhome=" << variable("HOME") << std::endl;
        return;
    }
    // The developer's session as a desktop gives it: a home, a runtime folder holding the bus's
    // socket, and the bus's address.
    struct Folder
    {
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getChildFile("tessaly_desktop_" + juce::Uuid().toString());
        ~Folder() { file.deleteRecursively(); }
    } desktop;
    const auto home = desktop.file.getChildFile("home");
    const auto runtime = desktop.file.getChildFile("run");
    ASSERT_TRUE(home.createDirectory());
    ASSERT_TRUE(runtime.createDirectory());
    const auto bus = "unix:path=" + runtime.getChildFile("bus").getFullPathName();
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    juce::ChildProcess run;
    ASSERT_TRUE(
        run.start(juce::StringArray{"/usr/bin/env", "-u", "TESSALY_TEST_OWN_HOME", "HOME=" + home.getFullPathName(),
                                    "DBUS_SESSION_BUS_ADDRESS=" + bus, "XDG_RUNTIME_DIR=" + runtime.getFullPathName(),
                                    juce::String(probeVariable) + "=1", self,
                                    "--gtest_filter=" + juce::String(test->test_suite_name()) + "." + test->name()}));
    const auto said = run.readAllProcessOutput();
    ASSERT_TRUE(run.waitForProcessToFinish(60000));
    ASSERT_EQ(run.getExitCode(), 0u) << said;
    juce::StringPairArray seen;
    for (const auto& line : juce::StringArray::fromLines(said))
        if (line.startsWith("bus=") || line.startsWith("runtime=") || line.startsWith("home="))
            seen.set(line.upToFirstOccurrenceOf("=", false, false), line.fromFirstOccurrenceOf("=", false, false));
    ASSERT_TRUE(seen.containsKey("home")) << said;

    EXPECT_EQ(seen["bus"], "(unset)") << "the desktop's session bus was handed on";
    EXPECT_NE(seen["runtime"], runtime.getFullPathName()) << "the desktop's runtime folder was handed on";
    EXPECT_NE(seen["home"], home.getFullPathName());
    // A runtime folder of its own, inside the home of its own (gone with it), or none.
    if (seen["runtime"] != "(unset)")
        EXPECT_TRUE(juce::File(seen["runtime"]).isAChildOf(juce::File(seen["home"]))) << seen["runtime"];
}
} // namespace
