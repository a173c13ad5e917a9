// The built application ended by the system rather than by its window: a termination signal takes
// the close button's quit (the state written, exit code 0, within the close's two seconds), and no
// process of the program outlives it, however it ends (a signal, SIGKILL) with the user manual's
// page open in its web view child.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
using namespace tessaly::test;

// The program in the background; once its driver reached "mark ready", the descendants it has
// then are noted, the signal is sent, and the shell says when, how the program ended, and which
// of the noted processes still run two seconds after its end (a zombie has ended).
const char* const signalRun = R"sh(
app=$0; out=$1; sig=$2
"$app" > "$out" 2>&1 &
pid=$!
i=0
until grep -q "Tessaly driver: mark ready" "$out"; do
  sleep 0.1; i=$((i+1))
  if [ $i -gt 900 ]; then echo "never ready"; kill -KILL $pid; exit 1; fi
done
noted=""
for child in $(pgrep -P $pid); do noted="$noted $child $(pgrep -P $child | tr '\n' ' ')"; done
echo "noted:$noted"
echo "signalled at $(date +%s%3N)"
kill -$sig $pid
wait $pid
echo "Tessaly ended $? at $(date +%s%3N)"
sleep 2
left=""
for p in $noted; do
  if [ -r /proc/$p/stat ] && [ "$(cut -d' ' -f3 /proc/$p/stat)" != "Z" ]; then left="$left $(tr '\0' ' ' < /proc/$p/cmdline)"; fi
done
echo "left:$left."
)sh";

struct SignalRun
{
    juce::String output;      // the shell's and, after it, the program's
    int exitCode = -1;        // the program's
    juce::int64 endedMs = -1; // from the signal to the program's end
    juce::StringArray noted;  // the descendants the program had
    juce::String left;        // what of them still ran two seconds after its end
};

class QuitPath : public ::testing::Test
{
protected:
    QuitPath() { prepareDrivenHome(home); }

    SignalRun run(const juce::String& steps, int signal)
    {
        const auto watched = runWatched(home, steps, signalRun, {juce::String(signal)});
        const auto& shell = watched.shell;
        SignalRun result;
        result.output = shell.output + "\n--- the program:\n" + watched.program;
        const auto ended = lineAfter(shell.output, "Tessaly ended ");
        const auto signalled = lineAfter(shell.output, "signalled at ").getLargeIntValue();
        if (ended.isNotEmpty() && signalled > 0)
        {
            result.exitCode = ended.upToFirstOccurrenceOf(" ", false, false).getIntValue();
            result.endedMs = ended.fromFirstOccurrenceOf(" at ", false, false).getLargeIntValue() - signalled;
        }
        result.noted = juce::StringArray::fromTokens(lineAfter(shell.output, "noted:"), " ", "");
        result.noted.removeEmptyStrings();
        result.left = lineAfter(shell.output, "left:").upToLastOccurrenceOf(".", false, false).trim();
        return result;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F(QuitPath, ATerminationSignalEndsTheProgramAsItsWindowsCloseDoes)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        CustomStandalonePluginHolder::getWindowStateFile().deleteFile();
        CustomStandalonePluginHolder::getPluginStateFile().deleteFile();
        const auto ended = run("expect:30 {tooltip_verticaltabbar_manual}\nmark ready\nwait 60000\n", signal);
        EXPECT_EQ(ended.exitCode, 0) << ended.output;
        EXPECT_GE(ended.endedMs, 0) << ended.output;
        EXPECT_LE(ended.endedMs, 2000) << ended.output;
        RecordProperty("signal_" + std::to_string(signal) + "_to_end_ms", std::to_string(ended.endedMs));
        EXPECT_TRUE(CustomStandalonePluginHolder::getWindowStateFile().existsAsFile()) << "the window's place written";
        EXPECT_TRUE(CustomStandalonePluginHolder::getPluginStateFile().existsAsFile()) << "the state written";
    }
}

TEST_F(QuitPath, NoProcessOfTheProgramOutlivesItWithTheUserManualOpen)
{
    const juce::String steps = "expect:30 {tooltip_verticaltabbar_manual}\n"
                               "click {tooltip_verticaltabbar_manual}\n"
                               "expect:30 {manual_open_browser}\n"
                               "wait 2000\n"
                               "mark ready\n"
                               "wait 60000\n";
    struct Case
    {
        int signal;
        int exitCode;
    };
    for (const auto& c : {Case{SIGTERM, 0}, Case{SIGKILL, 128 + SIGKILL}})
    {
        SCOPED_TRACE(c.signal);
        const auto ended = run(steps, c.signal);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.output;
        // The web view child and WebKit's processes under it were there, and are gone.
        EXPECT_GE(ended.noted.size(), 2) << ended.output;
        EXPECT_EQ(ended.left, "") << ended.output;
    }
}
