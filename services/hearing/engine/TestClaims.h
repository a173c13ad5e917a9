#pragma once
// One test, one window: a saved test is taken by one window at a time, whichever instance of the
// program shares the listener's home (a second application, the plug-in in a host, two plug-ins in
// one host). A window taking a test holds its claim, a file in the home's claims folder
// (data/taking, or state/taking where the data folder takes no files) locked with flock for as
// long as the window is on the test; the file names the holder (its process, that process's start,
// the machine) for whoever reads it.
//
// Promises:
//  - While a claim of a test is held, no other claim of it can be taken, in this process or in any
//    other process of the user sharing the home: the second window hears that the test is open
//    elsewhere.
//  - A claim ends with its holder: released, its file and its mark go; a holder that crashed or was
//    killed leaves no claim held (the kernel lets its lock go), and what it left is removed by the
//    next window that looks (tidy). Where the folder takes no locks, a claim whose process has ended
//    (or is another process under the same number) counts as free.
//  - A delete of a test that another window holds leaves a mark beside its claim (markGone), before
//    the delete is told to anyone; the holder finds it (gone) and the mark goes with its claim. A
//    test this process found gone (its service answered that it has it no more) is gone for every
//    claim of it in this process too.
//  - Nothing is written while nobody holds a test: a delete of a test nobody holds writes no mark.
//
// Any thread; the claims folder's files are small and read whole.

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace TestClaims
{
/** The key of a test's claim: "hearing-test:<id>" for the account's test (the key its saves are
    kept under), "local-test:<id>" for a test kept only on this computer. */
juce::String keyOf(int testId, bool local);

/** Where claims are kept: product / data / taking, or product / state / taking where the data
    folder takes none. */
juce::File folder();

/** Who holds a claim, as its file names it. */
struct Holder
{
    int pid = 0;
    juce::String host;
    juce::int64 claimedAtMs = 0;
};

/** A claim held: alive as long as the window is on its test. */
class Claim
{
public:
    /** Takes the test's claim; null when another holds it (then elsewhere, when given, says who as
        far as its file tells). Where no claim can be kept at all (no folder takes one) the test
        is taken unclaimed: a claim that shares nothing. */
    static std::unique_ptr<Claim> take(const juce::String& key, Holder* elsewhere = nullptr);

    /** Releases it: its file and any mark beside it go. */
    ~Claim();

    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    const juce::String& key() const noexcept { return claimKey; }
    /** The test was deleted elsewhere (its mark is there), or found gone by this process. */
    bool gone() const;
    /** Whether the claim is kept in a file others read (false: taken unclaimed). */
    bool shared() const noexcept { return fd >= 0; }

private:
    Claim(juce::String key, juce::File file, int fd);
    const juce::String claimKey;
    const juce::File file;
    int fd = -1;
};

/** Who holds the test's claim, when a claim other than own holds it (another window of this
    process or of another); none when it is free or own is its claim. */
std::optional<Holder> heldElsewhere(const juce::String& key, const Claim* own = nullptr);

/** The test was deleted (here, in another window, or the service has it no more): every claim of
    it in this process is gone from now on, and when another process holds it, a mark beside its
    claim tells it so. */
void markGone(const juce::String& key);

/** Whether the test was marked gone: by a mark beside its claim, or in this process. */
bool isGone(const juce::String& key);

/** Removes the claims nobody holds and the marks beside them (those of a holder that ended
    without releasing), and every mark whose claim is free. */
void tidy();

/** For tests: forgets what this process found gone. */
void forgetGoneInProcess();
}
