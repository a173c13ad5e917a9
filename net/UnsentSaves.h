#pragma once
// The listener's saves on their way to the web service (a test's progress and its heard answers,
// a finished test, the account profile), kept on this computer until the service has answered
// them. A save is written into the folder of unsent saves (PathConstants::getUnsentSavesDirectory,
// one JSON file each, named so that the oldest sorts first) before any of it is sent, and taken out
// once the service has answered: accepted, or refused. A save whose request got no answer (no
// connection, the time-out, the program quitting or killed before the answer) stays, with the
// steps the service has accepted so far, and is sent from its next step at a later start, once a
// session of the same account holds a token (TempSession): a save's steps always go in their
// order, each only after the one before was accepted, so the test record never goes out without
// the answers that follow it.
//
// A save has a key (the test's record, the account profile): a save kept under a key makes an
// earlier unsent one of that key needless (the later carries all it had) and removes it, and two
// sends of one key never overlap, so a kept save sent at a start never lands after a later one.
// The access token is never written here; the account is kept as the session file names it.
// An entry that cannot be read is left as it is, and skipped. Any thread but the message thread
// sends; keep and the lists may be called from any thread.

#include "net/WebRequest.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace UnsentSaves
{
/** One request of a save: method and path (relative to the service's base address, no leading
        "/"), a JSON body, and the whole exchange's time-out while the program runs. */
struct Step
{
    juce::String method;
    juce::String path;
    juce::String body;
    int timeoutMs = 5000;
};

struct Save
{
    juce::String what;       // the text key that names it while a quit finishes it
    juce::String key;        // saves of one key replace each other
    std::vector<Step> steps; // in their order
};

/** The time-out of each request of a save sent at a later start, when nobody waits for it. */
inline constexpr int laterTimeoutMs = 60000;
/** Redirects each request follows. */
inline constexpr int maxRedirects = 5;

enum class Outcome
{
    accepted, // every step was answered with a status from 200 to 299: the save is gone
    refused,  // a step was answered with another status (not 401): the save is gone
    unsent    // a step got no answer, or 401: kept, from that step on
};

struct Sent
{
    Outcome outcome = Outcome::unsent;
    bool connected = false; // the last request sent was answered
    int status = 0;         // its status
};

/** Writes the save into the folder before any of it is sent, for the account the session file
        names, and removes an unsent save of the same key. Its name there, or empty when it could
        not be written (it is then sent without being kept). */
juce::String keep(const Save& save);

/** Sends the save, from the first step its entry (name, when kept) has not had accepted, with the
        bearer token; each accepted step is written to the entry, and the entry is removed once
        the save was accepted or refused. The time-out of each request is the step's own, or
        laterTimeoutMs when later is set. A request ends at once when this thread's worker is
        asked to stop (WorkerStop). Blocking; never on the message thread. */
Sent send(const Save& save, const juce::String& name, const juce::String& token, bool later = false);

/** Sends every save kept for the account the session file names, oldest first, as send does
        with later set; one left unsent does not hold the others back. The number accepted. */
int sendKept(const juce::String& token);

/** Starts sendKept on a thread of its own, as kept work (WorkerStop::Kept), when any save is kept
        and none such is running; called when a session gets a token. */
void sendKeptSoon();

/** The names of the saves kept now, oldest first. */
juce::StringArray keptNames();

/** The save kept under the name and the index of its next step; false when there is none that
        can be read. */
bool read(const juce::String& name, Save& save, int& nextStep);

/** A save kept now, as a list of what is kept shows it (read only). */
struct Kept
{
    juce::String name;    // its entry's name
    juce::String what;    // the text key that names it
    juce::String key;     // the key saves of one kind share ("hearing-test:<id>", "account-profile")
    juce::String account; // the account it is kept for, as the entry names it
    int testId = 0;       // the test of a hearing test's save ("hearing-test:<id>"); 0 for any other
    juce::Time keptAt;    // when it was kept (its name's time, else its file's)
};

/** Every save kept now that can be read, oldest first; changes nothing. */
std::vector<Kept> keptSaves();
}
