#pragma once
// Where a session keeps what it cannot keep where it belongs (a personal preset whose folder takes
// no writes, as after a start with sudo): the listener's private folder, $XDG_RUNTIME_DIR/tessaly,
// else tessaly-<uid> in the temporary folder (mode 0700, the listener's own; one that stands there
// and is anything else is never used), and in it a folder of this process's own, "session-<pid>".
//
// The process holds a lock on its own folder for as long as it runs, and removes the folder with
// everything it made in it when it ends (forThisSession's files are the session's alone). A folder
// of a session that was killed keeps no lock: the next start clears it (clearStale), and nothing
// else in the private folder: a session that still runs (a second program, a host with the plug-in)
// keeps its lock and its files. Any thread.

#include <juce_core/juce_core.h>

namespace SessionPresetFolder
{
/** Why a session's folder could not be had. */
enum class Refusal
{
    none,
    anotherUsers, // the private folder belongs to another user
    openToOthers, // it is the listener's, but others may enter it
    notAFolder,   // something else stands at its name
    unmade        // it, or the session's folder in it, could not be made
};

struct Folder
{
    juce::File folder;        // this session's folder, made and locked; none when refused
    juce::File privateFolder; // the private folder it lies in (or would)
    Refusal why = Refusal::none;
};

/** The listener's private folder, made when missing and make is true; none when it is missing
    (and not made) or unusable, why saying which. */
juce::File privateFolder(bool make, Refusal* why = nullptr);

/** This session's own folder in the private folder: made, locked and remembered at its first
    call, removed with what it holds when the process ends (or endThisSession is called). */
Folder forThisSession();

/** Removes this session's folder now, with everything in it (the next forThisSession makes a new
    one). */
void endThisSession();

/** Clears the folders of sessions that no longer run (killed before they could remove them), and
    the personal presets that earlier versions left in the private folder itself ("* [id=*].xml"):
    only the regular files a session makes, and the folders they leave empty. Nothing is made
    where there is no private folder. Returns how many files went. */
int clearStale();
} // namespace SessionPresetFolder
