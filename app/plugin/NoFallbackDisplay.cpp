/*
 * Replaces an unset or empty DISPLAY at construction and restores it at destruction, both under
 * one process-wide mutex.
 */
#include "app/plugin/NoFallbackDisplay.h"

#include <cstdlib>
#include <mutex>

namespace tessaly::plugin
{
namespace
{
std::mutex& naming()
{
    static std::mutex m;
    return m;
}
} // namespace

NoFallbackDisplay::NoFallbackDisplay()
{
    const std::lock_guard<std::mutex> lock(naming());
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0')
        return;
    // Tells empty from unset, so the destructor restores the right one.
    wasEmpty = display != nullptr;
    // Stays false if setenv fails; the destructor then changes nothing.
    named = ::setenv("DISPLAY", unopenable, 1) == 0;
}

NoFallbackDisplay::~NoFallbackDisplay()
{
    if (!named)
        return;
    const std::lock_guard<std::mutex> lock(naming());
    if (wasEmpty)
        ::setenv("DISPLAY", "", 1);
    else
        ::unsetenv("DISPLAY");
}
} // namespace tessaly::plugin
