#pragma once
// The stimulus sets installed under the product folder, in sounds/synth/<set rate>/: which set
// serves a rate, whether it is installed, and the download of the high-rate sets (96000 and
// 192000) from the stimulus-archive host (AppConstants::stimulusContentHostFromEnvironment).
//
// A download streams <host>/<label>/<archive name> into sounds/synth/.staging_<rate>/ within the
// bounds of Limits (its size, a deadline for the whole of it, a stall detector), lists the archive
// and refuses it when a member is absolute, climbs with "..", lies too deep, is neither a regular
// file nor a folder, or when the members are too many or too large (alone, together, or for the
// archive's size), unpacks it with the system's tar (an argument list, never a shell, owners not
// kept) while watching the same bounds, gathers the regular "*.wav" files of its source folder
// beside the set, and replaces the installed set only when the gathered one passes the presence
// test. Every failure leaves the installed set as it was, removes the staging folder and says
// why. A download holds its staging folder (a lock on the folder) while it works in it, so a
// start's sweep (removeLeftoverStaging) removes only what a download that did not end left, and a
// download of the same rate in another process waits for this one. The content host offers no checksum or signed manifest of the archives; gzip's own check
// of its data is what refuses a damaged one.
//
// Threads: downloadAllCommonSamples runs its sets on a thread of its own (not on the hearing-test
// dispatcher, whose web calls would otherwise wait behind a long download); its callbacks arrive
// on the message thread. downloadAndExtract runs on the caller's thread, one download of the
// process at a time (a later one waits, at most as long as the bounds let the running one go
// on). The other functions run on the caller's thread.

#include "common/FolderWalk.h"

#include <juce_core/juce_core.h>

#include <functional>

class SampleDownloadService
{
public:
    /** The download record of one stimulus set. */
    struct DownloadSpec
    {
        int rate = 0;             // the rate asked for
        juce::String label;       // "44K", "48K", "96K", "192K"
        juce::String archiveName; // "sounds_44k.tar.gz", ...
        juce::String folderName;  // "44100", ... under sounds/synth/
    };

    /** The set rates, in the order in which they are compared. */
    static constexpr int setRates[] = {44100, 48000, 96000, 192000};

    /** The set rate nearest the rate; a later set rate wins only when strictly nearer, so a tie
        goes to the lower one (46050 gives 44100). */
    static int nearestSetRate(int rate);

    /** The record of the set nearest the rate; a rate below 1 gives the 48000 set. */
    static DownloadSpec getDownloadSpec(int rate);

    /** The folder of a set rate: <product>/sounds/synth/<rate>. */
    static juce::File setFolder(int setRate);

    /** True when the set for the rate is installed: for exactly 44100 the set folder holds exactly
        200 files matching "mono44_*.wav", for exactly 48000 exactly 200 matching "mono_*.wav"
        (sub-folders not searched); for any other rate "lfdsample1_1000.wav" is a file there.
        Reads the file system only. */
    static bool samplesExistForRate(int rate);

    /** The presence test on a folder, for a set rate (not a rate that only rounds to one). */
    static bool setIsComplete(const juce::File& folder, int setRate);

    /** The bounds of one download and of the archive it brings. A set is a few hundred short
        two-channel stimuli (a second or two each): at 192000 Hz and 24 bits some hundreds of MiB
        unpacked, and recorded sound packs to little less than it unpacks to. The
        defaults leave room above that; an archive beyond them is refused, never unpacked. */
    struct Limits
    {
        juce::int64 maxArchiveBytes = juce::int64(1024) << 20; // announced or received
        juce::int64 deadlineMs = 60 * 60 * 1000;               // the whole download
        juce::int64 stallWindowMs = 60 * 1000;                 // at least stallMinBytes in every such window
        juce::int64 stallMinBytes = 64 * 1024;
        juce::int64 maxUnpackedBytes = juce::int64(1536) << 20; // all members together
        juce::int64 maxMemberBytes = juce::int64(256) << 20;    // any one member
        int maxMembers = 4096;                                  // files and folders
        int maxUnpackRatio = 64;                                // unpacked bytes per archive byte
        int maxNameDepth = 8;                                   // parts of a member's name
        int maxNameBytes = 512;
        int tarTimeoutMs = 300000; // each run of tar
        /** Milliseconds of a monotonic clock for the deadline and the stall detector; empty:
            the system's. */
        std::function<double()> nowMs;
    };

    using ProgressCallback = std::function<void(float progress)>;
    using CompletionCallback = std::function<void(bool success, const juce::String& error)>;

    /** Downloads the 96000 and then the 192000 set (the second only when the first succeeded) on a
        thread of its own, after any download still running; onProgress gets the overall progress
        ((set progress + set index) x 0.5) and onComplete the outcome, both on the message thread.
        Either may be empty. */
    static void downloadAllCommonSamples(ProgressCallback onProgress, CompletionCallback onComplete);
    /** As above within the given bounds. */
    static void downloadAllCommonSamples(ProgressCallback onProgress, CompletionCallback onComplete,
                                         const Limits& limits);

    /** Downloads and installs one set on the calling thread (blocking; never the message thread).
        Progress: received x 0.5 / announced length after each chunk (0.25 when no length is
        announced), 0.5 once stored, 0.8 once unpacked, 1.0 when installed. onComplete is called
        exactly once before the return, with an empty text on success. Waits for any other
        download of the process to end first. */
    static void downloadAndExtract(const DownloadSpec& spec, const ProgressCallback& onProgress,
                                   const CompletionCallback& onComplete);
    /** As above within the given bounds. */
    static void downloadAndExtract(const DownloadSpec& spec, const ProgressCallback& onProgress,
                                   const CompletionCallback& onComplete, const Limits& limits);

    /** <host>/<label>/<archive name>. */
    static juce::String downloadAddress(const DownloadSpec& spec);

    /** Lists the gzip-compressed archive (tar) and refuses it unless every member is a regular file
        or a folder with a relative name that has no ".." part and no more than maxNameDepth
        parts, and the members stay within the counts and sizes of limits; then unpacks it into
        the existing destination folder without keeping owners, stopping tar as soon as what it
        wrote passes those bounds (a member's size is also capped by the kernel). True when tar
        ended with status 0 both times within the bounds; otherwise why (when given) says why. */
    static bool extractTarGz(const juce::File& archive, const juce::File& destination);
    static bool extractTarGz(const juce::File& archive, const juce::File& destination, const Limits& limits,
                             juce::String* why);

    /** Writes "samples_version.txt" holding the application version into the folder. */
    static bool writeVersionFile(const juce::File& setFolder);

    /** sounds/synth under the product folder. */
    static juce::File synthFolder();

    /** Removes what downloads that did not end (a crash, a kill) left: every staging folder
        (".staging_<rate>") in sounds/synth that no download holds, with all it holds, never
        following a link; one that a download under way holds, in this process or another, stays.
        Within the budget; returns how many folders went. */
    static int removeLeftoverStaging(FolderWalk::Budget& budget);
};
