#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

// A window that vanishes while a test walks the window tree gives a BadWindow error; on the
// shared virtual display of the interface tests that must not end the test process.
TEST(XErrors, AQueryOfAWindowThatIsGoneDoesNotEndTheProcess)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(x11, nullptr);
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultRoot = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
    using Sync = int (*)(void*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto defaultRoot = reinterpret_cast<DefaultRoot>(dlsym(x11, "XDefaultRootWindow"));
    auto queryTree = reinterpret_cast<QueryTree>(dlsym(x11, "XQueryTree"));
    auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    ASSERT_TRUE(openDisplay && closeDisplay && defaultRoot && queryTree && sync);
    void* display = openDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "display cannot be opened";

    // A resource id no client holds: the root's id with every client bit set is never a window.
    const unsigned long gone = defaultRoot(display) | 0x1ffffffUL;
    unsigned long root = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ(queryTree(display, gone, &root, &parent, &children, &count), 0);
    sync(display, 0);
    closeDisplay(display);
    SUCCEED() << "still running after the error";
}
