/*
 * Posts a synthetic click to an X11 window and, separately, serves the framework's registered
 * descriptors the way a plug-in host does. Used one after the other, they show whether events
 * already queued in the client are handled when no descriptor is readable.
 */
#include "tests/app/DisplayQueueClick.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "juce_events/native/juce_linux_EventLoopInternal.h"

#include <chrono>
#include <poll.h>
#include <thread>

namespace tessaly::test
{
void clickThenWaitForTheDisplay(void* handle, int x, int y)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto& x11 = *juce::X11Symbols::getInstance();
    const auto window = reinterpret_cast<::Window>(handle);
    // Held through the sync, so no other thread using this lock can take the events from the queue
    // in between.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        auto& button = event.xbutton;
        button.type = type;
        button.display = display;
        button.window = window;
        button.root = x11.xRootWindow(display, x11.xDefaultScreen(display));
        button.x = x;
        button.y = y;
        button.button = Button1;
        // X reports the state just before the event, so only the release shows the button as held.
        button.state = type == ButtonRelease ? Button1Mask : 0;
        button.same_screen = True;
        x11.xSendEvent(display, window, False, ButtonPressMask | ButtonReleaseMask, &event);
    }
    x11.xSync(display, False);
}

bool serveAsAHostUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        {
            pollfd p{fd, POLLIN, 0};
            // A zero timeout only looks, so an idle descriptor cannot hold up the others or the
            // deadline.
            if (::poll(&p, 1, 0) > 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
} // namespace tessaly::test
