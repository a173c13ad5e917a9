// Linked into every test executable: the interface tests share one virtual display, where a
// window of another test process can vanish while JUCE walks the window tree (a BadWindow
// error from XQueryTree). In an application JUCE's own handler lets such errors pass; in a test
// process Xlib's default handler would end the process at the first one. Installed before any
// test runs, so no test depends on remembering to ask for it.

#include "tests/support/XErrorHandling.h"

namespace
{
[[maybe_unused]] const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();
} // namespace
