// The stimulus sampler and the installed-set checks of the download service.

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/StandInStimuli.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// Builds a silent two-channel sample of the given length. Only the buffer and the name are filled
// in; the other fields keep their defaults.
SimpleHearingTestSampler::SamplePtr record(const juce::String& displayName, int samples = 8)
{
    auto data = std::make_shared<SimpleHearingTestSampler::SampleData>();
    data->buffer.setSize(2, samples);
    // JUCE's setSize() does not zero new memory unless asked to, so the buffer is cleared
    // explicitly.
    data->buffer.clear();
    data->displayName = displayName;
    return data;
}

TEST(StimulusSampler, FrequenciesAreReadFromTheDisplayName)
{
    // Only a whole number at the front counts, after optional spaces and a sign. "Right 125Hz"
    // therefore gives 0, as do a bare "Hz" and the empty name, while "440 test" shows that the
    // unit is not required.
    const std::pair<const char*, int> cases[] = {
        {"125Hz Right", 125},
        {"1000Hz Left Baseline", 1000},
        {"20000Hz Right Pulsed", 20000},
        {"3525Hz Right", 3525},
        {"Hz", 0},
        {"440 test", 440},
        {"  -12Hz", -12},
        {"Right 125Hz", 0},
        {"", 0},
    };
    for (const auto& [name, frequency] : cases)
        EXPECT_EQ(SimpleHearingTestSampler::frequencyFromDisplayName(name), frequency) << name;

    SimpleHearingTestSampler sampler;
    // An empty slot answers with a placeholder name and frequency 0, so callers can ask about any
    // of these slots before a load.
    EXPECT_EQ(sampler.getSampleDisplayName(4), "unknown");
    EXPECT_EQ(sampler.getSampleFrequency(4), 0);
    sampler.storeSample(4, record("6200Hz Left"));
    EXPECT_EQ(sampler.getSampleDisplayName(4), "6200Hz Left");
    EXPECT_EQ(sampler.getSampleFrequency(4), 6200);
}

// A snapshot shares ownership of its sample. Whoever holds one can go on reading it while the
// store is refilled or emptied.
TEST(StimulusSampler, SnapshotsOutliveClearsAndReplacements)
{
    SimpleHearingTestSampler sampler;
    sampler.storeSample(7, record("125Hz Right", 100));
    const auto held = sampler.getSampleDataSnapshot(7);
    sampler.storeSample(7, record("500Hz Right", 3));
    EXPECT_EQ(sampler.getSampleDataSnapshot(7)->displayName, "500Hz Right");
    // Taken after the replacement, so the two snapshots hold different samples: 100 frames in the
    // first and 3 in this one.
    const auto second = sampler.getSampleDataSnapshot(7);
    sampler.clearAllSamples();
    EXPECT_EQ(sampler.getSampleDataSnapshot(7), nullptr);
    EXPECT_FALSE(sampler.hasSamples());
    // Slot 7 is empty by now, so these values can only come from the held pointers.
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->buffer.getNumSamples(), 100);
    EXPECT_EQ(held->displayName, "125Hz Right");
    EXPECT_EQ(second->buffer.getNumSamples(), 3);
}

// Covers two effects of preparing: the fade steps follow the new rate, and a reload is requested
// when the store is empty or the rate has really changed.
TEST(StimulusSampler, PreparingSetsFiveMillisecondRampsAndAsksForAReloadWhenNeeded)
{
    // The expected length is the largest whole number strictly below rate * 0.005: 44100 gives
    // 220.5, so 220, while 48000 gives exactly 240, so 239. At 200 Hz the product is 1 and the
    // length 0, at 201 Hz it is 1.005 and the length 1.
    const std::pair<double, int> ramps[] = {{44100.0, 220},  {48000.0, 239}, {96000.0, 479},
                                            {192000.0, 959}, {200.0, 0},     {201.0, 1}};
    for (const auto& [rate, length] : ramps)
    {
        SimpleHearingTestSampler sampler;
        EXPECT_EQ(SimpleHearingTestSampler::rampLengthForRate(rate), length) << rate;
        // Leftover state from an imagined earlier playback, so the checks below show that it was
        // really reset.
        sampler.readPosition.store(12.5);
        sampler.fadeIn = {true, 0.5f, 0.0f};
        sampler.prepareToPlay(rate, 512);
        EXPECT_TRUE(sampler.fadeIn.active) << "the audio thread's ramps wait for its next block";
        // Stands in for the start of the next audio block: prepareToPlay() only marks the reset,
        // and this call carries it out.
        sampler.applyPendingRampReset();
        EXPECT_FLOAT_EQ(sampler.fadeIn.gain, 1.0f);
        // A ramp of 220 samples moves by 1/220 per sample. A length of 0 gets a step of 1, a full
        // jump in one sample, which avoids dividing by zero.
        EXPECT_FLOAT_EQ(sampler.fadeIn.step, length >= 1 ? 1.0f / static_cast<float>(length) : 1.0f) << rate;
        EXPECT_EQ(sampler.fadeIn.step, sampler.fadeOut.step);
        EXPECT_FALSE(sampler.fadeIn.active);
        EXPECT_FALSE(sampler.fadeOut.active);
        EXPECT_EQ(sampler.readPosition.load(), 0.0);
        EXPECT_EQ(sampler.currentSampleRate.load(), rate);
    }

    // Reload requests travel through the message loop, so JUCE has to be initialised from here on.
    juce::ScopedJuceInitialiser_GUI juce;
    struct ReloadCase
    {
        bool loaded;
        double from;
        double to;
        int reloads;
    };
    // Differences of about 0.01 Hz count as the same rate, 0.02 Hz counts as a change. An empty
    // store asks for a reload even when the rate stays the same.
    const ReloadCase cases[] = {
        {true, 48000.0, 48000.01, 0}, {true, 48000.0, 48000.02, 1}, {true, 44100.0, 44099.99, 0},
        {true, 44100.0, 48000.0, 1},  {false, 48000.0, 48000.0, 1}, {true, 48000.0, 48000.0, 0},
    };
    for (const auto& c : cases)
    {
        SimpleHearingTestSampler sampler;
        // Runs before the callback is installed; the expected counts cover only the second
        // preparation.
        sampler.prepareToPlay(c.from, 512);
        int reloads = 0;
        sampler.onReloadRequested = [&reloads] { ++reloads; };
        if (c.loaded)
            sampler.storeSample(0, record("1000Hz Left Baseline"));
        sampler.prepareToPlay(c.to, 512);
        EXPECT_EQ(reloads, 0) << "the request never runs on the calling thread";
        tessaly::test::pumpFor(20);
        EXPECT_EQ(reloads, c.reloads) << c.from << " -> " << c.to << (c.loaded ? " loaded" : " empty");
    }
}

TEST(SampleDownloadService, TheNearestSetServesARateAndTiesGoToTheLowerOne)
{
    // Each pair of neighbours straddles a midpoint: 144000 is as far from 96000 as from 192000 and
    // goes down, 144001 goes up. Rates outside the range take the nearest end.
    const std::pair<int, int> nearest[] = {{46050, 44100},  {46051, 48000},   {72000, 48000}, {72001, 96000},
                                           {144000, 96000}, {144001, 192000}, {0, 44100},     {500000, 192000}};
    for (const auto& [rate, set] : nearest)
        EXPECT_EQ(SampleDownloadService::nearestSetRate(rate), set) << rate;

    struct SpecCase
    {
        int rate;
        const char* label;
        const char* archive;
        const char* folder;
    };
    // 88200 is 7800 Hz from 96000 but 40200 Hz from 48000, so it gets the 96K archive. A rate of 0
    // gets the 48K set here, whereas nearestSetRate(0) is 44100.
    const SpecCase specs[] = {{44100, "44K", "sounds_44k.tar.gz", "44100"},
                              {47000, "48K", "sounds_48k.tar.gz", "48000"},
                              {88200, "96K", "sounds_96k.tar.gz", "96000"},
                              {176400, "192K", "sounds_192k.tar.gz", "192000"},
                              {0, "48K", "sounds_48k.tar.gz", "48000"}};
    for (const auto& s : specs)
    {
        const auto spec = SampleDownloadService::getDownloadSpec(s.rate);
        // The spec keeps the rate that was asked for; only the label, archive and folder name the
        // set.
        EXPECT_EQ(spec.rate, s.rate);
        EXPECT_EQ(spec.label, s.label);
        EXPECT_EQ(spec.archiveName, s.archive);
        EXPECT_EQ(spec.folderName, s.folder);
    }
}

TEST(SampleDownloadService, ASetIsInstalledWithExactlyTwoHundredMonoFilesOrTheBaselineFile)
{
    tessaly::test::TempHome home;
    namespace stimuli = hearingtest::stimuli;
    // The 196 stimulus files need four fillers to reach 200. A set of 201 therefore has a fifth
    // one, which is deleted below to arrive at exactly 200.
    EXPECT_EQ(stimuli::monoSetResourceNames().size(), 196);
    for (const int rate : {44100, 48000, 96000, 192000})
        EXPECT_FALSE(SampleDownloadService::samplesExistForRate(rate)) << rate;

    stimuli::writeMonoSet(48000, 199);
    EXPECT_FALSE(SampleDownloadService::samplesExistForRate(48000));
    stimuli::writeMonoSet(48000, 201);
    EXPECT_FALSE(SampleDownloadService::samplesExistForRate(48000));
    stimuli::setFolder(48000).getChildFile("mono_filler_5.wav").deleteFile();
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(48000));
    // Files of the other prefix and sub-folders do not count.
    stimuli::setFolder(48000).getChildFile("mono44_extra.wav").create();
    stimuli::setFolder(48000).getChildFile("mono_sub.wav").createDirectory();
    stimuli::setFolder(48000).getChildFile("nested").getChildFile("mono_deep.wav").create();
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(48000));

    stimuli::writeMonoSet(44100);
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(44100));
    // A rate near 44100 but not equal to it asks for the baseline file instead.
    EXPECT_FALSE(SampleDownloadService::samplesExistForRate(44000));

    // For the high rates the baseline file alone marks the set as installed; no files are counted.
    stimuli::writeStereoFile(96000, "lfdsample1_1000_wav");
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(96000));
    // 88200 is served by the 96000 set, so it finds the same baseline file.
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(88200));
    stimuli::setFolder(192000).getChildFile("lfdsample1_1000.wav").createDirectory();
    EXPECT_FALSE(SampleDownloadService::samplesExistForRate(192000)) << "a folder of that name is no file";
}
} // namespace
