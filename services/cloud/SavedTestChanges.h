#pragma once
// What the listener's list of saved tests is made of, as every instance of the program sharing the
// listener's home sees it: the test files kept here (data/tests), the saves kept for the service
// (data/unsent) and a stamp (data/saved-tests.changed) that an instance touches when it has changed
// the account's tests on the service (one made, saved, renamed or deleted), which no file here
// shows (or, where the data folder takes none, state/saved-tests.changed). A watch of them tells each window of any change, whichever instance made it (another
// instance of the program, a plug-in in a host), so that every window lists the same tests.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SavedTestChanges
{
/** product / data / saved-tests.changed. */
juce::File stampFile();

/** product / state / saved-tests.changed: the stamp where the data folder takes none. */
juce::File stateStampFile();

/** Touches the stamp: the account's tests have changed by a request of this program. Any thread;
    where the data folder takes no stamp (read-only, something else in its place) the state
    folder's is touched; where neither can be written it is passed over (the windows of this
    instance list again by themselves). */
void tell();

/** What the list is made of as it stands now, as the watch sees it (FolderChangeWatch::lookAt):
    a list read after this look holds every change made before it, and a later look that differs
    says that something changed since. Any thread. */
std::vector<std::string> lookNow();

/** While alive, calls changed on the message thread shortly after any change of what the list is
    made of, by this instance or another (FolderChangeWatch::gatherMs gathers them). The watches of
    one process share one thread, started with the first and stopped with the last. Message thread
    only. */
class Watch
{
public:
    explicit Watch(std::function<void()> changed);
    ~Watch();

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    const int id;
};
}
