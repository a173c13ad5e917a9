#pragma once
// The stimulus sets installed under the product folder, in sounds/synth/<set rate>/: which set
// serves a rate, and whether it is installed. (The download of a set joins this class later.)

#include <juce_core/juce_core.h>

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
};
