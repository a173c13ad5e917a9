// The user manual's web view in the built application, seen from outside as a listener's machine
// sees it: while the manual's page is open and nothing is touched, the program and the web view's
// processes leave the cores alone, and the page still shows and searches; when the web view's
// child has gone, or does not end when the window closes, the program neither spins nor stops.

#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// The program in the background, driven by its test driver. At each mark of the driver the shell
// does what the run asks ($2), and it prints the CPU time of the program's threads (the web view's
// reading thread, all of them) and of the processes under it (the web view's child and WebKit's
// processes under that) over four seconds, as "cpu <wall ns> <reader ns> <program ns> <under ns>".
const char* const webViewRun = R"sh(
app=$0; out=$1; run=$2; shots=$3
"$app" > "$out" 2>&1 &
pid=$!
ended() { wait $pid; echo "Tessaly ended $?"; exit 0; }
until_mark() {
  i=0
  until grep -q "Tessaly driver: mark $1\$" "$out"; do
    sleep 0.05; i=$((i+1))
    if ! kill -0 $pid 2>/dev/null; then echo "the program ended before $1"; ended; fi
    if [ $i -gt 1800 ]; then echo "never $1"; kill -KILL $pid; ended; fi
  done
}
ns() {
  total=0
  for t in /proc/$1/task/*; do
    if [ -z "$2" ] || [ "$(cat $t/comm 2>/dev/null)" = "$2" ]; then
      n=$(cut -d' ' -f1 $t/schedstat 2>/dev/null); total=$((total + ${n:-0}))
    fi
  done
  echo $total
}
under() { for c in $(pgrep -P $pid); do echo $c; pgrep -P $c; done; }
under_ns() { total=0; for c in $(under); do total=$((total + $(ns $c ""))); done; echo $total; }
child() { for c in $(pgrep -P $pid); do grep -q -- --juce-gtkwebkitfork-child /proc/$c/cmdline && echo $c; done; }
sample() { echo "$(date +%s%N) $(ns $pid Webview) $(ns $pid "") $(under_ns)"; }
measure() {
  a=$(sample); sleep 4; b=$(sample)
  set -- $a $b
  echo "cpu $(($5 - $1)) $(($6 - $2)) $(($7 - $3)) $(($8 - $4))"
}
shot() { ffmpeg -loglevel error -f x11grab -video_size 1280x800 -i "$DISPLAY" -frames:v 1 -y "$shots/$1.png"; }
until_mark ready
c=$(child); echo "child: $c"
case $run in
  rest)
    shot ready; measure
    until_mark searched; shot searched ;;
  gone)
    kill -KILL $c
    until_mark gone; measure ;;
  slow)
    # Held still until the program, tired of waiting for its end, has sent it SIGTERM (signal 15,
    # bit 0x4000 of the pending signals).
    kill -STOP $c
    i=0
    pending() { sed -n "s/^$1:\t*//p" /proc/$c/status; }
    until [ $(( (0x$(pending SigPnd) | 0x$(pending ShdPnd)) & 0x4000 )) -ne 0 ]; do
      sleep 0.05; i=$((i+1)); if [ $i -gt 400 ]; then echo "never told to end"; break; fi
    done
    kill -CONT $c ;;
esac
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done
if kill -0 $pid 2>/dev/null; then echo "still running"; kill -KILL $pid; fi
ended
)sh";

// The manual opened from the guide column, its page loaded and shown for three seconds.
const juce::String openManual = "expect:30 {tooltip_verticaltabbar_manual}\n"
                                "click {tooltip_verticaltabbar_manual}\n"
                                "expect:30 {manual_open_browser}\n"
                                "wait 3000\n"
                                "mark ready\n";

const juce::String searchVolume = "click {manual_search_placeholder}\n"
                                  "type volume\n"
                                  "click {manual_search}\n";

struct Cpu
{
    double wall = 0, reader = 0, program = 0, under = 0; // seconds
};

struct WebViewRun
{
    juce::String output; // the shell's and, after it, the program's
    int exitCode = -1;
    Cpu cpu;
    bool measured = false;
};

// The pixels of the picture in the colour WebKit marks a found word with.
int markedPixels(const juce::File& picture)
{
    const auto image = juce::ImageFileFormat::loadFrom(picture);
    int marked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt(x, y); c.getRed() > 220 && c.getGreen() > 220 && c.getBlue() < 80)
                ++marked;
    return marked;
}

class ManualWebView : public ::testing::Test
{
protected:
    ManualWebView() { prepareDrivenHome(home); }

    WebViewRun run(const juce::String& steps, const char* what)
    {
        const auto watched = runWatched(home, steps, webViewRun, {what, home.root.getFullPathName()});
        const auto& shell = watched.shell;
        WebViewRun result;
        result.output = shell.output + "\n--- the program:\n" + watched.program;
        if (const auto ended = lineAfter(shell.output, "Tessaly ended "); ended.isNotEmpty())
            result.exitCode = ended.getIntValue();
        const auto cpu = juce::StringArray::fromTokens(lineAfter(shell.output, "cpu "), " ", "");
        if (cpu.size() == 4)
        {
            result.measured = true;
            result.cpu = {cpu[0].getDoubleValue() * 1.0e-9, cpu[1].getDoubleValue() * 1.0e-9,
                          cpu[2].getDoubleValue() * 1.0e-9, cpu[3].getDoubleValue() * 1.0e-9};
        }
        return result;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

// The bounds are CPU time against the four seconds measured, far above what a resting program
// takes (a few milliseconds) and far below a thread that keeps polling (as many seconds as it had).
TEST_F(ManualWebView, WhileTheManualIsOpenNothingSpinsAndThePageStillShowsAndSearches)
{
    const auto ran =
        run(openManual + "wait 7000\n" + searchVolume + "wait 2500\nmark searched\nwait 1000\nquit\n", "rest");
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    ASSERT_TRUE(ran.measured) << ran.output;
    EXPECT_GE(ran.cpu.wall, 3.9) << ran.output;
    EXPECT_LT(ran.cpu.reader, 0.2) << "the web view's reading thread\n" << ran.output;
    EXPECT_LT(ran.cpu.program, 0.8) << "the program's threads\n" << ran.output;
    EXPECT_LT(ran.cpu.under, 0.8) << "the web view's processes\n" << ran.output;
    RecordProperty("program_cpu_ms_in_4_s", std::to_string(juce::roundToInt(ran.cpu.program * 1000)));
    RecordProperty("web_view_cpu_ms_in_4_s", std::to_string(juce::roundToInt(ran.cpu.under * 1000)));

    // The page's round trips through the program (each navigation is the program's to allow) still
    // work: nothing is marked before the search, the word is marked after it.
    EXPECT_LT(markedPixels(home.root.getChildFile("ready.png")), 50) << ran.output;
    EXPECT_GT(markedPixels(home.root.getChildFile("searched.png")), 300) << ran.output;
}

TEST_F(ManualWebView, AWebViewChildThatHasGoneOrDoesNotEndWhenToldStopsNothing)
{
    // Gone: killed while the page is open, then searched (a command to nobody) and closed.
    {
        SCOPED_TRACE("the child killed");
        const auto ran = run(openManual + "wait 1000\nmark gone\nwait 5000\n" + searchVolume
                                 + "wait 500\nclick {manual_close}\nexpect-gone:10 {manual_open_browser}\n"
                                   "mark closed\nquit\n",
                             "gone");
        EXPECT_EQ(ran.exitCode, 0) << ran.output;
        EXPECT_TRUE(ran.output.contains("Tessaly driver: mark closed")) << ran.output;
        ASSERT_TRUE(ran.measured) << ran.output;
        EXPECT_LT(ran.cpu.reader, 0.2) << "the web view's reading thread\n" << ran.output;
        EXPECT_LT(ran.cpu.program, 0.8) << "the program's threads\n" << ran.output;
    }
    // Slow: held still when the window closes, so that the program ends it, and let go after.
    {
        SCOPED_TRACE("the child slow to end");
        const auto ran = run(openManual + "wait 500\nclick {manual_close}\nmark closed\nwait 500\nquit\n", "slow");
        EXPECT_EQ(ran.exitCode, 0) << ran.output;
        EXPECT_TRUE(ran.output.contains("Tessaly driver: mark closed")) << ran.output;
        EXPECT_FALSE(ran.output.contains("never told to end")) << ran.output;
        EXPECT_FALSE(ran.output.contains("still running")) << ran.output;
    }
}
