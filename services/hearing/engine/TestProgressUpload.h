#pragma once
// Sending a web-service test's progress: the update of the test record, then its heard levels.
//
//   PUT  <base>api/v1/hearing-test/test/<id>/                     the record update (1000 ms to connect)
//   POST <base>api/v1/hearing-test/data/hearing-test-data/<id>/   the heard answers (5000 ms to connect)
//
// Both carry "Content-Type: application/json", "Accept: application/json" and the bearer token,
// follow at most 5 redirects and are sent as one job of the hearing-test dispatcher, so the saves
// of a test reach the service one after another in the order they were queued. The heard levels
// are sent only after the record update was accepted (a status from 200 to 299) and only when the
// state holds at least one; their upload must be accepted too, or the save fails and the next save
// sends both again.
//
// The save is kept on this computer (net/UnsentSaves) before anything of it is sent, and is the
// listener's kept work (WorkerStop::Kept): a quit lets it finish within the quit's finishing time,
// and what got no answer (the time-out, the program quitting or killed) is sent at a later start,
// from the step it had reached, so the record never goes out again without its heard levels.

#include "services/hearing/engine/TestProgressSnapshot.h"

namespace TestProgressUpload
{
/** The record update: current_step, is_completed, device_os_id (always 1), tone_type,
        calibration_type, speed_setting, display_setting, frequency_selection_index, in this
        order, as multi-line JSON. */
juce::String recordUpdateBody(const TestSettings& settings, int storedStep, bool completed);

/** Blocking, never on the message thread: true when the service accepted the progress, or at
        once, sending nothing, when the test is local (AnonymousTestMode::isLocalTest). False when
        a request cannot connect, is refused, or the job has not ended within the hearing-test
        line's 5000 ms wait; a job that ends later changes nothing here. */
bool send(const TestProgressSnapshot& snapshot, int testId, int storedStep, bool completed,
          const juce::String& bearerToken);

/** The key its saves are kept under (net/UnsentSaves). */
juce::String saveKey(int testId);

/** Whether a save of the test is kept on this computer, unsent (net/UnsentSaves): on its way to
        the service by itself. */
bool keptUnsent(int testId);

/** Whether any save of the test is kept on this computer: unsent, or refused and told by its own notice. */
bool keptHere(int testId);

/** Calls whenSent, on the thread that sent it, once no save of the test is kept unsent any more
        after a send was accepted; the id to stop it with. */
int tellWhenSent(int testId, std::function<void()> whenSent);
void stopTelling(int id);
}
