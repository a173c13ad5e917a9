// Window events that wait in the display connection's queue are dispatched.
//
// In a host's run loop, the plug-in's window events are read when the display connection's
// descriptor has something to read. A call that waits for the display's answer (a look at where
// the pointer or a window stands, a paint's completion) reads every event that came before that
// answer into the connection's own queue; the descriptor then shows nothing, and those events
// waited, undispatched, until the next event came. A click on a still pointer (a hand that does
// not move after it, a touch-pad's tap) so did nothing until the pointer moved: a first press of
// Begin Test or Resume opened nothing for seconds. The framework's own loop (the application's)
// also serves the descriptor while that queue holds events (cmake/juce/patch_juce.py); a host's
// run loop, which serves the plug-in's descriptors, knows nothing of the queue. So the
// framework's callback for that descriptor, which dispatches the whole queue, is run here
// whenever something waits there.

#include "app/plugin/QueuedWindowEvents.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "juce_events/native/juce_linux_EventLoopInternal.h"

namespace tessaly::plugin
{
namespace
{
class QueuedLook final : public juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~QueuedLook() override
    {
        stopTimer();
        made = nullptr;
    }
    void timerCallback() override
    {
        dispatchQueuedWindowEvents();
        // With no window left (every editor closed) there is nothing to click: the look rests
        // until the next editor is made. A view made but not yet attached has no window yet.
        const bool windows = juce::Desktop::getInstance().getNumComponents() > 0;
        if (!windows && sawWindows)
            stopTimer();
        sawWindows = windows;
    }

    static inline QueuedLook* made = nullptr;
    bool sawWindows = false;
};
} // namespace

int dispatchQueuedWindowEvents()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    int waiting = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        waiting = juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready);
    }
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
            juce::X11Symbols::getInstance()->xConnectionNumber(display));
    return waiting;
}

void serveQueuedWindowEvents()
{
    juce::MessageManager::callAsync([] {
        if (QueuedLook::made == nullptr)
            QueuedLook::made = new QueuedLook;
        if (!QueuedLook::made->isTimerRunning())
        {
            QueuedLook::made->sawWindows = false;
            QueuedLook::made->startTimer(queuedWindowEventsLookMs);
        }
    });
}
} // namespace tessaly::plugin
