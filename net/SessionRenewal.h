#pragma once
// One renewal of the shared session at a time among the listener's instances of the program: the
// application and the plug-in in every host share one home, and so one session, whose refresh
// token the service may take only once (it hands out a new one with each renewal, and a service
// that sees one used twice may end the whole sign-in).
//
// A renewal holds the lock of the file "session.renewal.lock" beside the session file from before
// it reads the stored tokens until its answer is stored: a second instance that wants to renew
// meanwhile waits, then finds the first's tokens stored and takes them instead of asking. The note
// "session.renewal.json" beside it (written by the lock's holder only) keeps the refresh tokens
// renewals have spent (a salted digest of each, never the token, with the process that spent it),
// so that no instance sends a refresh token that another one still running has spent, whatever
// the keyring could store meanwhile (a locked keyring takes no token). The lock is the system's
// (flock on the file), so it ends with the process that held it.
//
// Where no lock can be had at all (a data folder that takes no file), the renewal goes on without
// it, as it would with one instance. A wait that runs out while another holds the lock (a process
// frozen on its way, its refresh perhaps sent) sends nothing: the renewal is asked again later.
// Any thread but the message thread, which never waits for it.

#include <juce_core/juce_core.h>

namespace SessionRenewal
{
/** How long a renewal waits for another instance's renewal to end (its request's time-out and
    the storing of its answer). */
constexpr int lockWaitMs = 25000;
/** Sets the wait a Hold made without one takes (tests). */
void setLockWaitMs(int waitMs);

/** The lock's file and the note's, beside the session file. */
juce::File lockFile();
juce::File noteFile();

class Hold
{
public:
    /** Takes the lock, waiting at most waitMs (lockWaitMs unless set; and no longer once this
        thread's worker is asked to stop). */
    explicit Hold(int waitMs = -1);
    ~Hold();

    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    bool held() const noexcept { return fd >= 0; }
    /** Whether another holder kept the lock for the whole wait: its renewal may have sent the
        refresh token already (a process frozen on its way), so this one must not send it. */
    bool busy() const noexcept { return heldByAnother; }

    /** Whether refreshToken was spent by a renewal of another process that is still running:
        sending it again would be a reuse while that process holds its successor. A token spent by
        a process that has ended, or by this one (whose one session keeps what its answer brought,
        or lost it on its way), counts as not spent: the service decides. */
    bool spentByALiveRenewal(const juce::String& refreshToken) const;

    /** Notes refreshToken as spent by this process, before it is sent. */
    void noteSpent(const juce::String& refreshToken);
    /** Takes that note back: the service answered without a new refresh token, so the one asked
        with stays good (a service that does not rotate them). */
    void noteKept(const juce::String& refreshToken);

private:
    juce::var readNote() const;
    void writeNote(const juce::var& note);
    void rewrite(const juce::String& refreshToken, bool spentNow);

    int fd = -1;
    bool heldByAnother = false;
};

/** The salted digest a note keeps of a refresh token. */
juce::String digestOf(const juce::String& refreshToken);
} // namespace SessionRenewal
