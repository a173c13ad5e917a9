#!/usr/bin/env python3
"""Writes copies of a few JUCE 7.0.5 sources whose timers rest while nothing changes, and whose
embedded web browser waits for its child process instead of spinning.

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

The embedded web browser on Linux (gui_extra native/juce_linux_X11_WebBrowserComponent.cpp) runs
WebKit in a child process and reads the child's messages on a thread of its own, which would keep
a core busy for as long as the browser exists, and more when the child ends:

  - the thread polls the child's pipe and its own stop pipe with no timeout, over and over. The
    copy's thread sleeps in the poll until one of them has something to read;
  - a read that meets the end of the pipe (the child has gone; in the child, the program) is read
    again at once, for ever. The copy takes the end as the other side's error: the program's thread
    stops, and the child ends as on any other error of its pipe;
  - a command written to a child that has gone would end the program with SIGPIPE. The copy
    blocks the signal for the write (and takes back one the write raised), so that the write only
    fails;
  - the program waits 1.5 s for the child to end after its "quit", then ends it with SIGTERM and
    waits again until the child has ended normally: a child that SIGTERM ended is waited for again
    and again, for ever, on the message thread. The copy waits once, for however the child ends,
    and after the first wait only while the child has not ended.

Xlib reads into a queue of its own every event that comes before a reply it waits for (a query
of the pointer, a look for a finished paint) and every event that comes while it looks for one of
a kind; the connection then has nothing left to read. JUCE's Linux loop calls the display's
callback only while the connection is readable, so a press whose events were read so (by a timer
of a page that has just been shown, say) waits, mouse-up and all, until the display sends
something else, on a still page for ever:

  - the run loop (events native/juce_linux_Messaging.cpp) calls an FD's callback also while a
    check that the FD's reader may give it says the reader holds input read ahead; the copy of the
    X window system (gui_basics native/x11/juce_linux_XWindowSystem.cpp) gives its connection the
    check that Xlib's queue holds events (XEventsQueued, QueuedAlready: no reading, no request).
    The two copies go together: when either cannot be made, neither is. With them an embedded
    window's events (the manual's browser) are handled while its owner closes, not after it has
    gone; the copy of the embedding component (gui_extra native/juce_linux_XEmbedComponent.cpp)
    therefore lets the resize it posts on a client's ConfigureNotify do nothing once its owner is
    deleted, where it called into the deleted component. It goes with the two.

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

WEB_BROWSER = [
    # The end of the pipe is the other side's error, not something to read again.
    ("""            auto actual = read (inChannel, &dst[pos], static_cast<size_t> (len - pos));

            if (actual < 0)
""", """            auto actual = read (inChannel, &dst[pos], static_cast<size_t> (len - pos));

            if (actual == 0)
            {
                if (responder != nullptr)
                    responder->receiverHadError();

                return;
            }

            if (actual < 0)
"""),
    # A write to a child that has gone fails instead of raising SIGPIPE.
    ("""        ssize_t ret;

        for (;;)
        {
            ret = write (outChannel, buffer.getData(), len);

            if (ret != -1 || errno != EINTR)
                break;
        }
    }
""", """        ssize_t ret;

        sigset_t pipeSignal, previousMask;
        sigemptyset (&pipeSignal);
        sigaddset (&pipeSignal, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipeSignal, &previousMask);
        const bool pipeSignalWasPending = [&pipeSignal]
        {
            sigset_t pending;
            return sigpending (&pending) == 0 && sigismember (&pending, SIGPIPE) == 1;
        }();

        for (;;)
        {
            ret = write (outChannel, buffer.getData(), len);

            if (ret != -1 || errno != EINTR)
                break;
        }

        // The SIGPIPE this write raised (a write to a pipe nobody reads) is taken back before the
        // signal is unblocked; one that was pending before the write is left for its owner.
        if (ret == -1 && errno == EPIPE && ! pipeSignalWasPending)
        {
            const timespec noWait { 0, 0 };
            while (sigtimedwait (&pipeSignal, nullptr, &noWait) == -1 && errno == EINTR) {}
        }

        pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
    }
"""),
    # The program's reading thread stops once the child's pipe has ended or failed.
    ("""    void receiverHadError() override {}
""", """    void receiverHadError() override
    {
        childPipeEnded = true;
    }

    bool childPipeEnded = false; // set and read on the reading thread
"""),
    # The reading thread sleeps until the child or the stop pipe has something for it.
    ("""        while (! threadShouldExit())
        {
            if (shouldExit())
                return;

            receiver->tryNextRead();

            int result = 0;

            while (result == 0 || (result < 0 && errno == EINTR))
                result = poll (&pfds.front(), static_cast<nfds_t> (pfds.size()), 0);

            if (result < 0)
                break;
        }
""", """        while (! threadShouldExit())
        {
            if (shouldExit())
                return;

            receiver->tryNextRead();

            if (childPipeEnded)
                return;

            int result = 0;

            do
            {
                result = poll (&pfds.front(), static_cast<nfds_t> (pfds.size()), -1);
            }
            while (result < 0 && errno == EINTR);

            if (result < 0)
                break;
        }
"""),
    # The child is waited for once however it ends, and ended only while it has not.
    ("""            result = waitpid (childProcess, &status, WNOHANG);
            for (int i = 0; i < 15 && (! WIFEXITED(status) || result != childProcess); ++i)
            {
                Thread::sleep (100);
                result = waitpid (childProcess, &status, WNOHANG);
            }

            // clean-up any zombies
            status = 0;
            if (! WIFEXITED(status) || result != childProcess)
            {
                for (;;)
                {
                    kill (childProcess, SIGTERM);
                    waitpid (childProcess, &status, 0);

                    if (WIFEXITED (status))
                        break;
                }
            }
""", """            result = waitpid (childProcess, &status, WNOHANG);
            for (int i = 0; i < 15 && result == 0; ++i)
            {
                Thread::sleep (100);
                result = waitpid (childProcess, &status, WNOHANG);
            }

            // A child that has not ended by now is ended, and waited for however it ends.
            if (result == 0)
            {
                kill (childProcess, SIGTERM);

                while (waitpid (childProcess, &status, 0) == -1 && errno == EINTR)
                {
                }
            }
"""),
]

MESSAGING = [
    ("""    void unregisterFdCallback (int fd)
    {
        {
            const ScopedLock sl (lock);

            callbacks.erase (fd);
""", """    void setHeldInputCheck (int fd, std::function<bool()>&& holdsInput)
    {
        const ScopedLock sl (lock);
        heldInputChecks[fd] = std::move (holdsInput);
    }

    void unregisterFdCallback (int fd)
    {
        {
            const ScopedLock sl (lock);

            callbacks.erase (fd);
            heldInputChecks.erase (fd);
"""),
    ("""        const ScopedLock sl (lock);

        if (! sleepUntilNextEvent (0))
            return;

        for (auto& pfd : pfds)
        {
            if (std::exchange (pfd.revents, 0) != 0)
            {""", """        const ScopedLock sl (lock);

        const auto anyReady = sleepUntilNextEvent (0);

        if (! anyReady && heldInputChecks.empty())
            return;

        for (auto& pfd : pfds)
        {
            const auto ready = std::exchange (pfd.revents, 0) != 0 && anyReady;

            if (ready || holdsInputReadAhead (pfd.fd))
            {"""),
    ("""    CriticalSection lock;

    std::map<int, SharedCallback> callbacks;""", """    // Whether the FD's reader holds input it has already read from the FD. Called with the lock.
    bool holdsInputReadAhead (int fd) const
    {
        const auto iter = heldInputChecks.find (fd);
        return iter != heldInputChecks.end() && iter->second != nullptr && iter->second();
    }

    CriticalSection lock;

    std::map<int, std::function<bool()>> heldInputChecks;
    std::map<int, SharedCallback> callbacks;"""),
    ("""void LinuxEventLoop::unregisterFdCallback (int fd)
{""", """// The FD's callback is called while holdsInput() is true, as while the FD is readable (its reader
// may read ahead of it, as Xlib does). Message thread; removed with the FD's callback.
void setLinuxFdHeldInputCheck (int fd, std::function<bool()> holdsInput)
{
    if (auto* runLoop = InternalRunLoop::getInstanceWithoutCreating())
        runLoop->setHeldInputCheck (fd, std::move (holdsInput));
}

void LinuxEventLoop::unregisterFdCallback (int fd)
{"""),
]

X_WINDOW_SYSTEM = [
    ("""namespace juce
{
""", """namespace juce
{

void setLinuxFdHeldInputCheck (int fd, std::function<bool()> holdsInput);
"""),
    ("""                                                else if (evt.xany.window != juce_messageWindowHandle)
                                                {
                                                    windowMessageReceive (evt);
                                                }

                                            } while (display != nullptr);
                                        });
""", """                                                else if (evt.xany.window != juce_messageWindowHandle)
                                                {
                                                    windowMessageReceive (evt);
                                                }

                                            } while (display != nullptr);
                                        });

    // Events Xlib read while waiting for a reply sit in its queue, not in the connection: the
    // callback above is called while the queue holds any.
    setLinuxFdHeldInputCheck (X11Symbols::getInstance()->xConnectionNumber (display), [this]
    {
        XWindowSystemUtilities::ScopedXLock xLock;
        return display != nullptr && X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
    });
"""),
]

XEMBED = [
    ("""                        MessageManager::callAsync ([this] {componentMovedOrResized (owner, true, true);});""",
     """                        MessageManager::callAsync ([this, alive = Component::SafePointer<Component> (&owner)]
                        {
                            if (alive != nullptr)
                                componentMovedOrResized (owner, true, true);
                        });"""),
]

PATCHES = [
    ("juce_events", "timers/juce_Timer.cpp", TIMERS),
    ("juce_events", "native/juce_linux_Messaging.cpp", MESSAGING, "held input"),
    ("juce_gui_basics", "native/x11/juce_linux_XWindowSystem.cpp", X_WINDOW_SYSTEM, "held input"),
    ("juce_gui_basics", "native/juce_linux_Windowing.cpp", WINDOWING),
    ("juce_gui_basics", "windows/juce_TopLevelWindow.cpp", TOP_LEVEL_WINDOWS),
    ("juce_gui_basics", "desktop/juce_Desktop.cpp", DESKTOP),
    ("juce_audio_processors", "utilities/juce_AudioProcessorValueTreeState.cpp", PARAMETER_TREE),
    ("juce_gui_extra", "native/juce_linux_X11_WebBrowserComponent.cpp", WEB_BROWSER),
    ("juce_gui_extra", "native/juce_linux_XEmbedComponent.cpp", XEMBED, "held input"),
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
    results = []
    for module, relative, changes, *group in PATCHES:
        source = os.path.join(modules_dir, module, relative)
        try:
            with open(source, encoding="utf-8") as f:
                text, reason = patched(f.read(), changes)
        except OSError as error:
            text, reason = None, str(error)
        results.append([module, relative, text, reason, group[0] if group else None])
    # Copies of one group lean on one another: one that cannot be made takes the others with it.
    for result in results:
        if result[2] is None and result[4] is not None:
            for other in results:
                if other[4] == result[4] and other[2] is not None:
                    other[2], other[3] = None, "%s/%s goes with it and cannot be made" % (result[0], result[1])
    written = []
    for module, relative, text, reason, _ in results:
        out = os.path.join(out_dir, relative)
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
