// The built deliverables going while their web calls are on their way, signed in, against a local
// service that answers every call late: the plug-in's processor and editor made and destroyed
// twenty times in a JUCE host, and the standalone application quit twenty times, each time ending
// within two seconds of the quit, with exit code 0.

#include "net/LoginUtilities.h"
#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"
#include "tests/support/XErrorHandling.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

constexpr int rounds = 20;
// Every answer comes this late: each round goes while its answers are still on their way.
constexpr int answerDelayMs = 3000;
const char* const profilePath = "/api/v1/profile/";

class LateAnswerQuit : public ::testing::Test
{
protected:
    LateAnswerQuit()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("TESSALY_STIMULUS_HOST", server.baseUrl());
        home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
        home.set("XDG_DATA_HOME", home.home.getChildFile("xdg-data").getFullPathName().toStdString());
        // No keyring: the session is the file the program keeps, written here as a sign-in leaves it.
        home.set("DBUS_SESSION_BUS_ADDRESS",
                 "unix:path=" + home.home.getChildFile("no-bus").getFullPathName().toStdString());
        server.onPrefix("*", "/", HttpReply::json(404, R"({"detail": "Not found"})").withDelay(answerDelayMs));
        server.on("GET", profilePath,
                  HttpReply::json(200, R"({"email": "late@example.org", "full_name": "Late Listener"})")
                      .withDelay(answerDelayMs));
        LoginUtilities login;
        login.token.set("late-token");
        login.refreshToken.set("late-refresh");
        login.expirationTime = juce::Time::currentTimeMillis() + 86400000;
        login.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 7 * 86400000LL;
        login.cloudSyncMode = true;
        login.cloudSyncModeStored = true;
        EXPECT_TRUE(login.saveTokenData("Late Listener", "late@example.org"));
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LocalHttpServer server;
};

juce::File bundle()
{
    // .../TessalyAAX.vst3/Contents/<arch>-linux/TessalyAAX.so
    return buildFile(TESSALY_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** The number that follows prefix on the first line of text that holds it; -1 when none does. */
juce::int64 numberAfter(const juce::String& text, const juce::String& prefix)
{
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.contains(prefix))
            return line.fromFirstOccurrenceOf(prefix, false, false).trim().getLargeIntValue();
    return -1;
}
} // namespace

TEST_F(LateAnswerQuit, ThePlugInIsMadeAndDestroyedTwentyTimesWhileItsEditorsFetchesAreOnTheirWay)
{
    const bool xErrorsPass = letXErrorsPassAsInAnApplication();
    ASSERT_TRUE(xErrorsPass);
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile(found, bundle().getFullPathName());
    ASSERT_EQ(found.size(), 1) << bundle().getFullPathName();

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const auto profilesBefore = server.requestsTo("GET", profilePath).size();
        juce::String error;
        auto instance = formats.createPluginInstance(*found[0], 48000.0, 512, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->setPlayConfigDetails(2, 2, 48000.0, 512);
        instance->prepareToPlay(48000.0, 512);
        {
            juce::DocumentWindow window("host", juce::Colours::black, 0);
            window.setContentNonOwned(instance->createEditorIfNeeded(), true);
            window.setVisible(true);
            // Signed in, the hearing-test editor fetches the account profile (beside the token check).
            ASSERT_TRUE(
                pumpUntil([&] { return server.requestsTo("GET", profilePath).size() >= profilesBefore + 2; }, 20000))
                << "the editor's fetches did not start";
            // As a host removes the plug-in: the editor, then the processor, answers still on their way.
            auto* editor = window.getContentComponent();
            window.clearContentComponent();
            delete editor;
        }
        instance->releaseResources();
        instance.reset();
    }
    // Every late answer arrives, and finds nothing of the plug-in to write into.
    pumpFor(answerDelayMs + 1500);
    EXPECT_GE(server.requestsTo("GET", profilePath).size(), static_cast<std::size_t>(2 * rounds));
}

// Twenty quits, each a run of its own (a start takes a few seconds).
class StandaloneLateQuit : public LateAnswerQuit, public ::testing::WithParamInterface<int>
{};

TEST_P(StandaloneLateQuit, QuitWhileItsFetchesAreOnTheirWayItEndsWithinTwoSeconds)
{
    // Quit a moment after the editor shows: the fetches it starts are out, and their answers come
    // later than the quit.
    const auto script = home.root.getChildFile("quit.txt");
    ASSERT_TRUE(script.replaceWithText("wait 1000\nquit\n"));
    home.set("TESSALY_TEST_SCRIPT", script.getFullPathName().toStdString());

    // The program is the shell's $0; the shell tells when it ended, and how.
    const auto run = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                                 "\"$0\"; echo \"Tessaly ended $? at $(date +%s%3N)\"", TESSALY_STANDALONE_BINARY},
                                120000);
    ASSERT_TRUE(run.finished) << run.output;
    const auto quitAt = numberAfter(run.output, "Tessaly driver: script finished at ");
    ASSERT_GT(quitAt, 0) << run.output;
    const auto ended = run.output.fromFirstOccurrenceOf("Tessaly ended ", false, false);
    ASSERT_TRUE(ended.startsWith("0 at ")) << "it ended with another status: " << run.output;
    const auto endedAt = ended.fromFirstOccurrenceOf(" at ", false, false).getLargeIntValue();
    RecordProperty("quit_to_end_ms", std::to_string(endedAt - quitAt));
    EXPECT_LE(endedAt - quitAt, 2000) << run.output;
    // Its fetches were out, signed in, when it quit; their answers came after it had gone.
    const auto profiles = server.requestsTo("GET", profilePath);
    EXPECT_FALSE(profiles.empty()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(TwentyQuits, StandaloneLateQuit, ::testing::Range(1, 21));
