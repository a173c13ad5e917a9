// A download of the 96000 set in a process of its own, as a second instance of the program runs
// one: it prints "receiving" once the first bytes are stored in its staging folder, then goes on
// until the download ends (its outcome printed) or the test kills it. The host is the program's
// own setting (TESSALY_STIMULUS_HOST), the folders those of HOME.
//   tessaly_stimulus_download_child

#include "processor/hearingtest/SampleDownloadService.h"

#include <juce_events/juce_events.h>

#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    bool told = false;
    SampleDownloadService::downloadAndExtract(
        SampleDownloadService::getDownloadSpec(96000),
        [&told](float) {
            if (!told)
                std::printf("receiving\n");
            std::fflush(stdout);
            told = true;
        },
        [](bool success, const juce::String& error) {
            std::printf("%s %s\n", success ? "installed" : "failed", error.toRawUTF8());
            std::fflush(stdout);
        });
    return 0;
}
