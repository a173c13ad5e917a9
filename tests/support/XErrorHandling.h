#pragma once
// JUCE installs an X error handler that lets protocol errors pass only in its own applications;
// in a test process (no JUCEApplication) Xlib's default handler ends the process at the first
// error. Without a window manager (Xvfb), JUCE asks for window-manager atoms that do not exist
// when it puts a window on the desktop, so a test that shows windows installs the same lenient
// handler an application has. libX11 is reached at run time, as JUCE reaches it.

#include <dlfcn.h>

namespace tessaly::test
{
/** True when the handler is in place. */
inline bool letXErrorsPassAsInAnApplication()
{
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    static const bool installed = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;
        auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
        if (set == nullptr)
            return false;
        set([](void*, void*) { return 0; });
        return true;
    }();
    return installed;
}
} // namespace tessaly::test
