// The plug-in's own message thread rests between its looks.
//
// In a VST3 host on Linux, until a host's run loop takes the plug-in's messages over (it does when
// an editor is attached), JUCE's plug-in client serves them on a thread of its own that looks for
// a message, sleeps a millisecond and looks again: about a thousand wake-ups a second for an
// instance whose editor is closed, which is where nothing waits for a quick answer. That thread's
// sleeps get a timer slack of 10 ms: the kernel may end each of them up to 10 ms late, so the
// thread wakes about a hundred times a second, and a message (a timer's turn, a change from the
// host) waits at most about 11 ms. The host's own threads are left as they are.

#include "app/plugin/MessageThreadSlack.h"

#include <juce_events/juce_events.h>

#include <sys/prctl.h>

namespace tessaly::plugin
{
void restPluginMessageThread()
{
    juce::MessageManager::callAsync([] {
        // JUCE names the thread so (the system's 15-character name does not hold it).
        const auto* thread = juce::Thread::getCurrentThread();
        if (thread != nullptr && thread->getThreadName() == "JUCE Plugin Message Thread")
            prctl(PR_SET_TIMERSLACK, pluginMessageThreadSlackNs, 0, 0, 0);
    });
}
} // namespace tessaly::plugin
