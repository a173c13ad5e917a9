#pragma once

namespace tessaly::plugin
{
/** The timer slack of the plug-in client's own message thread (nanoseconds). */
constexpr unsigned long pluginMessageThreadSlackNs = 10'000'000UL;

/** Asks the plug-in client's own message thread, when it is the one serving the plug-in's
    messages, to sleep with a coarse timer slack (MessageThreadSlack.cpp says why). Any thread;
    the message thread does it when it takes the message. */
void restPluginMessageThread();
} // namespace tessaly::plugin
