#!/usr/bin/env python3
"""Writes copies of a few JUCE 7.0.5 sources whose timers rest while nothing changes.

At rest JUCE itself would wake the message thread well over a hundred times a second:

  - the Linux window's frame clock (gui_basics native/juce_linux_Windowing.cpp) runs at the
    display's refresh rate, 100 Hz when the display names none (Xvfb), for as long as the window
    exists, even when nothing asks for a repaint and nothing listens for frames. The copy slows it
    to the resting beat once no region waits to be painted, no paint is in flight and no frame
    listener is attached, and puts it back to the full rate with the next repaint request (or,
    within one beat, when a frame listener has been attached meanwhile);
  - the desktop (gui_basics desktop/juce_Desktop.cpp) reads the pointer's position ten times a
    second for as long as any global mouse listener exists, and every text editor is one. The copy
    looks only at the resting beat while the pointer keeps still; a move seen, and every mouse
    event on a window, bring the usual pace back;
  - the manager of top-level windows (gui_basics windows/juce_TopLevelWindow.cpp) looks for the
    active window at a slowing pace after each focus change, down to once every 1731 ms, for as
    long as a window exists, each look at its own moment. The copy keeps the pace until it would
    reach its slowest and then looks every third resting beat;
  - the timer thread (events timers/juce_Timer.cpp) calls in one turn only the timers already
    due: timers resting on the beat whose countdowns have drifted a millisecond or two apart (each
    is counted from the moment of its own callback) wake the thread once for each. The copy also
    calls, in that turn, every timer of 250 ms or more that is due within 10 ms;
  - every parameter tree (audio_processors utilities/juce_AudioProcessorValueTreeState.cpp) looks
    for changed parameters twice a second, each at its own moment, after a ramp from 20 ms after a
    change to 500 ms, 20 ms slower each quiet look (25 looks, six and a half seconds). The copy
    doubles the delay each quiet look instead (20, 50, 100, 200, 400, 500 ms) and then looks on
    the resting beat, so that all trees look in the same turn of the message loop.

The resting beat is the one the application's own resting timers keep to (common/RestingBeat.h):
every 500 ms of the millisecond counter, so that whatever rests wakes the thread together; a look
called a little before a beat counts as that beat's, as there.

    patch_juce.py MODULES_DIR OUT_DIR

Each copy is written to OUT_DIR under its path inside its module; the split module parts there
include it in place of the original, their folder being searched first. A copy whose changes do
not each match its source exactly once is not written (an older copy is removed) and the original
is compiled as it is; the reason goes to standard error. Prints the copies written, separated by
";".
"""

import os
import sys

BEAT = """
static int msUntilRestingBeat%(tag)s() noexcept
{
    // A timer called up to 40 ms before a beat (the timer thread runs a little early) takes it as
    // that beat's look and aims at the next one, rather than looking twice around one beat.
    constexpr uint32 periodMs = %(period)d;
    constexpr int earlyCallMs = 40;
    const auto untilBeat = (int) (periodMs - Time::getMillisecondCounter() %% periodMs);
    return untilBeat <= earlyCallMs ? untilBeat + (int) periodMs : untilBeat;
}
"""

WINDOWING = [
    # The repaint manager tells whether anything waits to be painted.
    ("""        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
""", """        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        bool isIdle() const
        {
            return regionsNeedingRepaint.isEmpty()
                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }
"""),
    # The frame clock remembers whether it rests.
    ("""    class LinuxVBlankManager  : public Timer
    {
    public:""", """    class LinuxVBlankManager  : public Timer
    {
    public:
        bool resting = false;
"""),
    # A repaint request wakes a resting clock.
    ("""        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
""", """        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        if (vBlankManager.resting)
            updateFrameClockRest();
    }
"""),
    # After each frame the clock rests when nothing is left to do.
    ("""        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
""", """        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        updateFrameClockRest();
    }

    void updateFrameClockRest()
    {
        const auto idle = vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle());

        if (idle)
        {
            vBlankManager.resting = true;
            vBlankManager.startTimer (msUntilRestingBeatOfFrames());
        }
        else if (vBlankManager.resting)
        {
            vBlankManager.resting = false;
            vBlankManager.stopTimer();
            updateVBlankTimer();

            if (! vBlankManager.isTimerRunning())
                vBlankManager.startTimerHz (100);
        }
    }
"""),
    # A bounds change restarts the clock at the full rate; it rests again after a frame.
    ("""            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);""",
     """            if (vBlankManager.getTimerInterval() != frequencyToUse)
            {
                vBlankManager.resting = false;
                vBlankManager.startTimerHz (frequencyToUse);
            }"""),
    ("""namespace juce
{
""", """namespace juce
{
""" + BEAT % {"tag": "OfFrames", "period": 500}),
]

DESKTOP = [
    ("""void Desktop::timerCallback()
{
    if (lastFakeMouseMove != getMousePositionFloat())
        sendMouseMove();
}""", """void Desktop::timerCallback()
{
    if (lastFakeMouseMove != getMousePositionFloat())
        sendMouseMove();
    else
        startTimer (msUntilRestingBeatOfPointer());
}"""),
    ("""namespace juce
{
""", """namespace juce
{
""" + BEAT % {"tag": "OfPointer", "period": 500}),
]

PARAMETER_TREE = [
    ("""void AudioProcessorValueTreeState::timerCallback()
{
    auto anythingUpdated = flushParameterValuesToValueTree();

    startTimer (anythingUpdated ? 1000 / 50
                                : jlimit (50, 500, getTimerInterval() + 20));
}""", """void AudioProcessorValueTreeState::timerCallback()
{
    auto anythingUpdated = flushParameterValuesToValueTree();
    auto& ramp = quietLookRamps()[this];

    if (anythingUpdated || ramp == 0)
        ramp = anythingUpdated ? 1000 / 50 : getTimerInterval();

    if (anythingUpdated)
    {
        startTimer (ramp);
        return;
    }

    ramp = jlimit (50, 500, ramp * 2);
    startTimer (ramp < 500 ? ramp : msUntilRestingBeatOfParameters());
}"""),
    ("""AudioProcessorValueTreeState::~AudioProcessorValueTreeState()
{
    stopTimer();
}""", """AudioProcessorValueTreeState::~AudioProcessorValueTreeState()
{
    stopTimer();

    if (MessageManager::getInstanceWithoutCreating() != nullptr
        && MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
        quietLookRamps().erase (this);
}"""),
    ("""namespace juce
{
""", """#include <map>

namespace juce
{
""" + BEAT % {"tag": "OfParameters", "period": 500} + """
// The ramp of each tree's quiet looks (the timer's own interval is the delay to the beat once
// the ramp has reached its end). Message thread.
static std::map<const AudioProcessorValueTreeState*, int>& quietLookRamps()
{
    static std::map<const AudioProcessorValueTreeState*, int> ramps;
    return ramps;
}

"""),
]

TOP_LEVEL_WINDOWS = [
    ("""    void checkFocusAsync()
    {
        startTimer (10);
    }

    void checkFocus()
    {
        startTimer (jmin (1731, getTimerInterval() * 2));
""", """    void checkFocusAsync()
    {
        restingOnBeat = false;
        startTimer (10);
    }

    void checkFocus()
    {
        const auto slower = jmin (1731, getTimerInterval() * 2);
        restingOnBeat = restingOnBeat || slower == 1731;
        startTimer (restingOnBeat ? msUntilRestingBeatOfFocus() : slower);
"""),
    ("""private:
    TopLevelWindow* currentActive = nullptr;
""", """private:
    TopLevelWindow* currentActive = nullptr;
    bool restingOnBeat = false;
"""),
    ("""namespace juce
{
""", """namespace juce
{
""" + BEAT % {"tag": "OfFocus", "period": 1500}),
]

TIMERS = [
    ("""            auto& first = timers.front();

            if (first.countdownMs > 0)
                break;
""", """            auto& first = timers.front();

            if (first.countdownMs > (first.timer->timerPeriodMs >= slowTimerMs ? slowTimerSlackMs : 0))
                break;
"""),
    ("""    void callTimers()
    {
""", """    // A timer this slow is called in the same turn as the ones due when it is due this soon.
    static constexpr int slowTimerMs = 250, slowTimerSlackMs = 10;

    void callTimers()
    {
"""),
]

PATCHES = [
    ("juce_events", "timers/juce_Timer.cpp", TIMERS),
    ("juce_gui_basics", "native/juce_linux_Windowing.cpp", WINDOWING),
    ("juce_gui_basics", "windows/juce_TopLevelWindow.cpp", TOP_LEVEL_WINDOWS),
    ("juce_gui_basics", "desktop/juce_Desktop.cpp", DESKTOP),
    ("juce_audio_processors", "utilities/juce_AudioProcessorValueTreeState.cpp", PARAMETER_TREE),
]


def patched(text, changes):
    for old, new in changes:
        count = text.count(old)
        if count != 1:
            return None, "a change matches %d places, not one" % count
        text = text.replace(old, new)
    return text, None


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    with open(path + ".tmp", "w", encoding="utf-8") as target:
        target.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    modules_dir, out_dir = sys.argv[1], sys.argv[2]
    written = []
    for module, relative, changes in PATCHES:
        source = os.path.join(modules_dir, module, relative)
        out = os.path.join(out_dir, relative)
        try:
            with open(source, encoding="utf-8") as f:
                text, reason = patched(f.read(), changes)
        except OSError as error:
            text, reason = None, str(error)
        if text is None:
            sys.stderr.write("patch_juce: %s/%s is compiled as it is: %s\n" % (module, relative, reason))
            if os.path.exists(out):
                os.remove(out)
            continue
        write_if_changed(out, text)
        written.append(out)
    print(";".join(written))


if __name__ == "__main__":
    main()
