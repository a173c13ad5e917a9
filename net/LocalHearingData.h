#pragma once
// Hearing data kept on this computer, which makes the program work offline: a saved test in the
// product's data/tests folder, or the hearing profile of an anonymous test ("*[id=anon-*].csv")
// anywhere below the shared lib/profile folder. The tests folder is one listing; the profile
// library is a tree the listener may have linked anything into, so it is walked (FolderWalk: a
// linked folder once, no loop, within the standard allowance) and, on a thread where no walk may
// run (the message thread, a host's: FolderWalk::mustWalkBeside), beside it: there the answer of
// the last walk stands in, and what a new walk finds arrives later on the message thread. The
// processor asks for the first walk as it is made (walkAhead), so that the editor built after it
// finds the answer known; what needs the answer before it acts waits for it (whenKnown).

#include <functional>

namespace LocalHearingData
{
/** A saved test ("*.json") directly in the tests folder. */
bool savedTestPresent();

/** An anonymous test's profile anywhere below lib/profile, walked on the calling thread (never
    one where no walk may run). */
bool anonymousProfilePresent();

/** Where no walk may run: true when a saved test is there, or when the last walk of the profile
    library that ended found an anonymous profile. Either way a new walk beside the message
    thread is asked for; when the answer was false and that walk finds one, foundLater runs on the
    message thread (once; it guards what it touches itself). */
bool presentOrLater(std::function<void()> foundLater);

/** Where no walk may run: asks for a walk of the profile library beside it when none has ended
    yet and none is under way. */
void walkAhead();

/** True once a walk of the profile library has ended (on any thread) since the process started. */
bool known();

/** Where no walk may run: then runs once a walk of the profile library has ended, with
    whether local hearing data is there (presentOrLater's answer): at once when one has, else
    when the walk under way (asked for here when none is) arrives. It guards what it touches
    itself; it never runs when the program quits first. */
void whenKnown(std::function<void(bool present)> then);

/** Where no walk may run: the hearing data kept here changed (a test deleted). A new walk of the
    profile library is asked for, and then runs on the message thread with whether local hearing
    data is there, as that walk (begun after this call) finds it; never when the program quits
    first. */
void changed(std::function<void(bool present)> then);

/** Forgets what the walks found and who waits for them, as at the start of a process (tests). */
void forget();
} // namespace LocalHearingData
