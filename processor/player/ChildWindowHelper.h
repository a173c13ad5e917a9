#pragma once
// Detaches the native child windows of a component's window, which the top-level editor does
// from its destructor so that no child window is left attached to a window that goes away.
//
// The walk is the same everywhere: from the component up to the first one on the desktop, that
// one's peer and its native handle. What counts as a child window belongs to the window system:
// on macOS the NSWindow's childWindows; X11 keeps no such list, so this platform finds none.
//
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ChildWindowHelper
{
public:
    /** The window system's side: the child windows of a native window, and detaching one. */
    class Platform
    {
    public:
        virtual ~Platform() = default;
        /** A copy of the child windows attached to the window of the peer's native handle. */
        virtual std::vector<void*> getChildWindows(void* nativeHandle) = 0;
        virtual void detachChildWindow(void* nativeHandle, void* childWindow) = 0;
    };

    /** Safe with null; every missing link (no desktop ancestor, no peer, no handle, no children)
        ends it without effect. */
    static void detachChildWindowsForParent(juce::Component* component);
    static void detachChildWindowsForParent(juce::Component* component, Platform& platform);

    /** The platform's window system. */
    static Platform& getDefaultPlatform();

    ChildWindowHelper() = delete;
};
