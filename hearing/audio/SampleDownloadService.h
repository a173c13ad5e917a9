#pragma once
// The stimulus sets installed under the product folder, in sounds/synth/<set rate>/: which set
// serves a rate, whether it is installed, and the download of the high-rate sets (96000 and
// 192000) from the stimulus-archive host (AppConstants::stimulusContentHostFromEnvironment).
//
// A download streams <host>/<label>/<archive name> into sounds/synth/.staging_<rate>/, lists the
// archive and refuses it when a member is absolute, climbs with "..", or is neither a regular file
// nor a folder, unpacks it with the system's tar (an argument list, never a shell, owners not
// kept), gathers the regular "*.wav" files of its source folder beside the set, and replaces the
// installed set only when the gathered one passes the presence test. Every failure leaves the
// installed set as it was and removes the staging folder. The archives carry no checksum.
//
// Threads: downloadAllCommonSamples runs its sets on a thread of its own (not on the hearing-test
// dispatcher, whose web calls would otherwise wait behind a long download), one download of the
// process at a time; its callbacks arrive on the message thread. The other functions run on the
// caller's thread.

#include <juce_core/juce_core.h>

#include <functional>

class SampleDownloadService
{
public:
    /** The download record of one stimulus set. */
    struct DownloadSpec
    {
        int rate = 0;               // the rate asked for
        juce::String label;         // "44K", "48K", "96K", "192K"
        juce::String archiveName;   // "sounds_44k.tar.gz", ...
        juce::String folderName;    // "44100", ... under sounds/synth/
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

    using ProgressCallback = std::function<void(float progress)>;
    using CompletionCallback = std::function<void(bool success, const juce::String& error)>;

    /** Downloads the 96000 and then the 192000 set (the second only when the first succeeded) on a
        thread of its own, after any download still running; onProgress gets the overall progress
        ((set progress + set index) x 0.5) and onComplete the outcome, both on the message thread.
        Either may be empty. */
    static void downloadAllCommonSamples(ProgressCallback onProgress, CompletionCallback onComplete);

    /** Downloads and installs one set on the calling thread (blocking; never the message thread).
        Progress: received x 0.5 / announced length after each chunk (0.25 when no length is
        announced), 0.5 once stored, 0.8 once unpacked, 1.0 when installed. onComplete is called
        exactly once before the return, with an empty text on success. */
    static void downloadAndExtract(const DownloadSpec& spec, const ProgressCallback& onProgress,
                                   const CompletionCallback& onComplete);

    /** <host>/<label>/<archive name>. */
    static juce::String downloadAddress(const DownloadSpec& spec);

    /** Lists the gzip-compressed archive (tar) and refuses it unless every member is a regular file
        or a folder with a relative name that has no ".." part; then unpacks it into the existing
        destination folder without keeping owners. True when tar ended with status 0 both times. */
    static bool extractTarGz(const juce::File& archive, const juce::File& destination);

    /** Writes "samples_version.txt" holding the application version into the folder. */
    static bool writeVersionFile(const juce::File& setFolder);

    /** sounds/synth under the product folder. */
    static juce::File synthFolder();
};
