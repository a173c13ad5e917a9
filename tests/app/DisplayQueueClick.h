#pragma once

#include <functional>

namespace tessaly::test
{
/** A press and a release of the first button at (x, y) of the window (a peer's native handle),
    sent through the display server, then a wait for the server's answer: both come back into the
    display connection's own queue while the answer is read, and nothing is left to read on the
    connection's descriptor. On the message thread. */
void clickThenWaitForTheDisplay(void* window, int x, int y);

/** The message loop as a host's run loop turns it for a plug-in: each descriptor the framework
    registered is served when it has something to read, until done() (true) or the time is up
    (false). */
bool serveAsAHostUntil(const std::function<bool()>& done, int timeoutMs);
} // namespace tessaly::test
