// Another program on the display that takes the keyboard now and then, as a pop-up, a launcher
// or a screen-sharing tool does: every `--every` ms it holds the system's keyboard for `--hold`
// ms, then lets it go. Run beside the keyboard tests on their display (DISPLAY) to see that they
// hold while another client takes the keyboard from their windows.
//
//   tessaly-keyboard-taker [--every MS] [--hold MS] [--way focus|grab|both] [--back previous|root]
//                          [--pointer yes|no] [--for SECONDS]
//
// --way focus: its own small window takes the input focus (the windows that had it get FocusOut)
//              and, when the hold ends, gives it back to the window that had it (--back previous,
//              the default) or lets it fall to the root window, as a window that closes does where
//              no window manager hands it on (--back root): the window that had it must ask again;
// --way grab:  it grabs the keyboard (FocusOut with NotifyGrab; the focus itself stays), and with
//              --pointer yes the pointer too, as a menu or a toolkit's global grab does;
// --way both:  the two in turn (the default).
// It ends after --for seconds (0, the default: when it is killed). Each hold is written to
// standard error with the window it took the keyboard from.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
volatile std::sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int usage()
{
    std::fprintf(stderr, "usage: tessaly-keyboard-taker [--every MS] [--hold MS] [--way focus|grab|both] "
                         "[--back previous|root] [--pointer yes|no] [--for SECONDS]\n");
    return 2;
}

/** Takes the input focus to `own` for holdMs and gives it back to what had it. */
void holdTheFocus(Display* display, Window own, int holdMs, bool backToPrevious, int round)
{
    Window before = None;
    int revert = 0;
    XGetInputFocus(display, &before, &revert);
    XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    std::fprintf(stderr, "keyboard-taker: round %d: focus taken from 0x%lx\n", round, (unsigned long) before);
    sleepMs(holdMs);
    // Back to the window that had it, where that still stands (an error is ignored below).
    if (backToPrevious && before != None && before != PointerRoot && before != own)
        XSetInputFocus(display, before, RevertToPointerRoot, CurrentTime);
    else
        XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

/** Grabs the keyboard (and the pointer) for holdMs. */
void grabTheKeyboard(Display* display, Window own, int holdMs, bool pointerToo, int round)
{
    const int status = XGrabKeyboard(display, own, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (pointerToo)
        XGrabPointer(display, own, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    XSync(display, False);
    std::fprintf(stderr, "keyboard-taker: round %d: grab %s\n", round,
                 status == GrabSuccess ? "taken" : "refused (another client holds it)");
    sleepMs(holdMs);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window given the focus back may be gone by then
}
} // namespace

int main(int argc, char** argv)
{
    int every = 400, hold = 100, seconds = 0;
    std::string way = "both", back = "previous", pointer = "no";
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        if (arg == "--every")
            every = std::atoi(value);
        else if (arg == "--hold")
            hold = std::atoi(value);
        else if (arg == "--for")
            seconds = std::atoi(value);
        else if (arg == "--way")
            way = value;
        else if (arg == "--back")
            back = value;
        else if (arg == "--pointer")
            pointer = value;
        else
            return usage();
    }
    if (every <= 0 || hold <= 0 || hold >= every || seconds < 0 || (way != "focus" && way != "grab" && way != "both")
        || (back != "previous" && back != "root") || (pointer != "yes" && pointer != "no"))
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "keyboard-taker: cannot open the display %s\n",
                     std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "(DISPLAY not set)");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);

    // A small window in a corner, kept out of a window manager's way, that can hold the focus.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const int screen = DefaultScreen(display);
    const Window own = XCreateWindow(display, RootWindow(display, screen), 0, 0, 8, 8, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect, &attributes);
    XStoreName(display, own, "keyboard-taker");
    XMapWindow(display, own);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; !stopping; ++round)
    {
        if (seconds > 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds))
            break;
        const bool byFocus = way == "focus" || (way == "both" && round % 2 == 0);
        if (byFocus)
            holdTheFocus(display, own, hold, back == "previous", round);
        else
            grabTheKeyboard(display, own, hold, pointer == "yes", round);
        for (int waited = 0; waited < every - hold && !stopping; waited += 10)
            sleepMs(10);
    }
    XDestroyWindow(display, own);
    XCloseDisplay(display);
    return 0;
}
