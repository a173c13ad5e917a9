/*
 * Turns stimulus resource names into the file names of the mono and stereo sets. Mono sets share
 * one right-ear file between both ears, so monoFileName also reports the channel to fill, whereas
 * stereoFileName keeps the ear in the name.
 */
#include "processor/hearingtest/StimulusFileNames.h"

#include <cstring>
#include <utility>

namespace StimulusFileNames
{
namespace
{
juce::String withFinalEnding(const juce::String& name, const char* from, const char* to)
{
    return name.endsWith(from) ? name.dropLastCharacters(static_cast<int>(std::strlen(from))) + to : name;
}
} // namespace

juce::String rightEarForm(const juce::String& resourceName, int& targetChannel)
{
    static const std::pair<const char*, const char*> leftToRight[] = {
        {"lfd", "rfd"}, {"lfn", "rfn"}, {"plf_", "prf_"}, {"pln_", "prn_"}};
    for (const auto& [left, right] : leftToRight)
        if (resourceName.startsWith(left))
        {
            // "plf_19_3800_wav" becomes "prf_19_3800_wav" with channel 0. Names without a left-ear
            // prefix stay as they are and get channel 1.
            targetChannel = 0;
            return right + resourceName.substring(static_cast<int>(std::strlen(left)));
        }
    targetChannel = 1;
    return resourceName;
}

juce::String monoPrefix(int setRate)
{
    switch (setRate)
    {
        case 44100: return "mono44_";
        case 48000: return "mono_";
        default: return {};
    }
}

juce::String monoFileName(int setRate, const juce::String& resourceName, int& targetChannel)
{
    // Either ending is accepted: "lfdsample2_125_wav" and "lfdsample2_125.wav" both give
    // "mono44_rfdsample2_125.wav" at 44100.
    const auto working = rightEarForm(withFinalEnding(resourceName, ".wav", "_wav"), targetChannel);
    return withFinalEnding(monoPrefix(setRate) + working, "_wav", ".wav");
}

juce::String stereoFileName(const juce::String& resourceName)
{
    if (resourceName.endsWith("_wav"))
        return withFinalEnding(resourceName, "_wav", ".wav");
    return resourceName.endsWith(".wav") ? resourceName : resourceName + ".wav";
}
} // namespace StimulusFileNames
