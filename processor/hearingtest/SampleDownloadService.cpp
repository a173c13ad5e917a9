/*
 * Maps a sample rate to its stimulus set and checks whether that set is installed. Names and
 * folders all derive from nearestSetRate, so the download record and the presence test agree on
 * the folder for any rate of 1 or more.
 */
#include "processor/hearingtest/SampleDownloadService.h"

#include "common/AppConstants.h"
#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"

#include <cstdlib>

int SampleDownloadService::nearestSetRate(int rate)
{
    int chosen = setRates[0];
    for (const int candidate : setRates)
        if (std::llabs(static_cast<long long>(candidate) - rate) < std::llabs(static_cast<long long>(chosen) - rate))
            chosen = candidate;
    return chosen;
}

SampleDownloadService::DownloadSpec SampleDownloadService::getDownloadSpec(int rate)
{
    // For 88200 the set is 96000: label "96K", archive "sounds_96k.tar.gz", folder "96000", while
    // the record's rate stays 88200.
    const int setRate = rate < 1 ? 48000 : nearestSetRate(rate);
    const juce::String kilo(setRate / 1000);
    return {rate, kilo + "K", "sounds_" + kilo + "k.tar.gz", juce::String(setRate)};
}

juce::File SampleDownloadService::synthFolder()
{
    return PathConstants::getProductDirectory().getChildFile("sounds").getChildFile("synth");
}

juce::File SampleDownloadService::setFolder(int setRate)
{
    return synthFolder().getChildFile(juce::String(setRate));
}

bool SampleDownloadService::samplesExistForRate(int rate)
{
    // A rate that only rounds to 44100 or 48000 takes the single-file test, as a high rate does.
    const auto folder = setFolder(nearestSetRate(rate));
    return setIsComplete(folder, rate == 44100 || rate == 48000 ? rate : 96000);
}

bool SampleDownloadService::setIsComplete(const juce::File& folder, int setRate)
{
    if (!folder.isDirectory())
        return false;
    if (setRate == 44100 || setRate == 48000)
    {
        // The underscore right after "mono" keeps "mono44_" files out of the 48000 count.
        const auto pattern = setRate == 44100 ? "mono44_*.wav" : "mono_*.wav";
        return FolderWalk::filesIn(folder, pattern).size() == 200;
    }
    return folder.getChildFile("lfdsample1_1000.wav").existsAsFile();
}

bool SampleDownloadService::writeVersionFile(const juce::File& folder)
{
    return AtomicTextFile::write(folder.getChildFile("samples_version.txt"), AppConstants::applicationVersion);
}
