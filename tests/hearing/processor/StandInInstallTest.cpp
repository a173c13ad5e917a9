// The stand-in stimulus sets the installer writes on a fresh machine: the processor loads them
// without the incomplete-installation report, and installed sets are left alone.

#include "processor/hearingtest/StandInStimulusSets.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

TEST(StandInStimulusSets, AFreshMachineGetsTheSetsTheProcessorLoads)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tessaly::test::TempHome home;

    StandInStimulusSets::Options options;
    options.seconds = 0.05;
    auto outcome = StandInStimulusSets::install(options);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.written, juce::StringArray({"44100", "48000"}));
    for (const int rate : {44100, 48000})
    {
        EXPECT_TRUE(SampleDownloadService::samplesExistForRate(rate)) << rate;
        EXPECT_EQ(SampleDownloadService::setFolder(rate).getChildFile("samples_version.txt").loadFileAsString(),
                  "0.9.26");
    }
    EXPECT_EQ(SampleDownloadService::synthFolder().getNumberOfChildFiles(juce::File::findDirectories), 2);

    {
        TessalyProcessor processor;
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return processor.loadedSampleCount.load() == 69; }));
        const juce::ScopedLock lock(processor.errorLock);
        EXPECT_TRUE(processor.sampleLoadError.isEmpty()) << processor.sampleLoadError;
    }

    // A second run keeps what is installed; the high rates come on request.
    const auto marker = SampleDownloadService::setFolder(48000).getChildFile("mono_filler_1.wav");
    const auto written = marker.getLastModificationTime();
    options.highRates = true;
    outcome = StandInStimulusSets::install(options);
    EXPECT_EQ(outcome.kept, juce::StringArray({"44100", "48000"}));
    EXPECT_EQ(outcome.written, juce::StringArray({"96000", "192000"}));
    EXPECT_EQ(marker.getLastModificationTime(), written);
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(96000));
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(192000));
}
