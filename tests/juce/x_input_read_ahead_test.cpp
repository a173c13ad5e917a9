#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// Xlib's button event, as the X ABI lays it out; padded to the size of an XEvent.
struct XButtonEventBytes
{
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long window, root, subwindow, time;
    int x, y, xRoot, yRoot;
    unsigned int state, button;
    int sameScreen;
};
union XEventBytes
{
    XButtonEventBytes button;
    long pad[24];
};
constexpr int buttonPress = 4, buttonRelease = 5;
constexpr long buttonPressMask = 1L << 2, buttonReleaseMask = 1L << 3;
constexpr unsigned int button1 = 1, button1Mask = 1U << 8;

/** A second client of the display that sends button events to a window of ours, as the server
    delivers a press; the pointer itself does not move, so other windows on the display are left
    alone. */
struct OtherClient
{
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*)(void*);
    using SendEvent = int (*)(void*, unsigned long, int, long, XEventBytes*);
    using Sync = int (*)(void*, int);
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    OpenDisplay openDisplay = library ? reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay")) : nullptr;
    CloseDisplay closeDisplay = library ? reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay")) : nullptr;
    SendEvent sendEvent = library ? reinterpret_cast<SendEvent>(dlsym(library, "XSendEvent")) : nullptr;
    Sync sync = library ? reinterpret_cast<Sync>(dlsym(library, "XSync")) : nullptr;
    void* display = openDisplay && closeDisplay && sendEvent && sync ? openDisplay(nullptr) : nullptr;

    ~OtherClient()
    {
        if (display != nullptr)
            closeDisplay(display);
    }

    /** Sends a press and release of the first button at the point of the window, and waits until
        the server has handled them (and so written them to the window's client). */
    void pressAndRelease(unsigned long window, juce::Point<int> at)
    {
        for (const auto type : {buttonPress, buttonRelease})
        {
            XEventBytes event{};
            event.button.type = type;
            event.button.window = window;
            event.button.x = at.x;
            event.button.y = at.y;
            event.button.button = button1;
            event.button.state = type == buttonRelease ? button1Mask : 0;
            event.button.sameScreen = 1;
            sendEvent(display, window, 0, type == buttonPress ? buttonPressMask : buttonReleaseMask, &event);
        }
        sync(display, 0);
    }
};

struct PressWindow : juce::Component
{
    juce::TextButton button{"Continue"};
    int clicks = 0;
    PressWindow()
    {
        button.onClick = [this] { ++clicks; };
        addAndMakeVisible(button);
        setBounds(80, 80, 240, 120);
        button.setBounds(20, 20, 200, 80);
    }
};
} // namespace

// Xlib reads every event that comes before a reply it waits for into a queue of its own (a look
// at the pointer, a look for a finished paint, as the timers of a page just shown make), and the
// connection has nothing left to read. A press read so is handled at once, its release with it:
// one press is one click, however the page's timers read the display meanwhile.
TEST(XInputReadAhead, APressXlibReadWhileWaitingForAReplyIsHandledAtOnce)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI gui;
    OtherClient other;
    if (other.display == nullptr)
        GTEST_SKIP() << "display cannot be opened";

    for (const bool readAheadByQuery : {true, false})
    {
        SCOPED_TRACE(readAheadByQuery ? "read ahead by a query of the pointer" : "read by the loop");
        PressWindow window;
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }));
        tessaly::test::pumpFor(300); // the window's first paint and the server's answers

        const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        other.pressAndRelease(handle, window.button.getBounds().getCentre());
        if (readAheadByQuery)
            juce::Desktop::getMousePosition(); // a request with a reply, on the window's connection
        EXPECT_EQ(window.clicks, 0) << "nothing is handled before the loop runs";

        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return window.clicks > 0; }, 1000));
        tessaly::test::pumpFor(100);
        EXPECT_EQ(window.clicks, 1);
        EXPECT_FALSE(window.button.isDown()) << "the release reached the button";
        window.removeFromDesktop();
        tessaly::test::pumpFor(50);
    }
}
