#pragma once

namespace tessaly::plugin
{
/** Starts, once a process, the look at the window events waiting in the display connection's own
    queue (QueuedWindowEvents.cpp says why): every few milliseconds on the message thread, what
    waits there is dispatched. Any thread; the message thread starts it when it takes the
    message. It rests while no window of the plug-in is open, and ends with the framework.
    Nothing without a display. */
void serveQueuedWindowEvents();

/** Once, on the message thread: dispatches the window events read into the display connection's
    queue and waiting there; returns how many were waiting (0 without a display). */
int dispatchQueuedWindowEvents();

/** How often the look comes (milliseconds). */
constexpr int queuedWindowEventsLookMs = 10;
} // namespace tessaly::plugin
