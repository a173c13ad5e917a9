// Kept apart from JUCE's headers: Xlib's macros (None, Bool, Status) clash with JUCE names.
#include <X11/Xlib.h>

#include <initializer_list>

namespace tessaly::test
{
// JUCE looks the window-manager atoms up without creating them and uses them unchecked when it
// makes a window. A bare Xvfb has no window manager, so nothing has created them there and the
// first desktop window fails with BadAtom. Creating them on the server is what a window manager
// would have done. The connection stays open for the whole run: Xvfb resets itself, forgetting
// every atom, when its last client disconnects.
void createWindowManagerAtoms()
{
    static Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
          "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"})
        XInternAtom(display, name, False);
    XFlush(display);
}
} // namespace tessaly::test
