// Stimulus loading from the stand-in stimulus sets of a temporary HOME.

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/StimuliInstaller.h"
#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/StandInStimuli.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReadOverride.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
namespace stimuli = hearingtest::stimuli;

// Each names the command that mends it: a set missing is installed, a set that does not read is
// written afresh.
// The installer by its full path, so that the command works typed as it is.
const juce::String installLine =
    "Required audio is missing from the installation. Run this in a terminal, then start Tessaly again:\n"
    + StimuliInstaller::command();
const juce::String reinstallLine = "Run this in a terminal to install it afresh, then start Tessaly again:\n"
                                   + StimuliInstaller::command() + " --replace";
const juce::String highRateLine = "Download the required high-rate sample set before starting the test.";

// The expected text is spelled out in English here instead of being looked up, so it matches only
// while the "en" locale is loaded, as SetUp() does. The caller passes the rates already joined,
// for example "44100 Hz, 48000 Hz" when both sets are gone.
juce::String missingSetsMessage(const juce::String& sets)
{
    return "The hearing-test audio installation is incomplete.\n\nMissing sample sets: " + sets + "\n\n" + installLine;
}

// The closing advice depends on the rate: 48000 ends with the reinstall command, 96000 and above
// with the line about the high-rate download. The display name is the one from the stimulus
// tables, not the file name.
juce::String loadFailureMessage(const juce::String& displayName, int rate)
{
    return "Required hearing-test audio could not be loaded.\n\nSample: " + displayName + "\nRequired sample rate: "
           + juce::String(rate) + " Hz\n\n" + (rate >= 96000 ? highRateLine : reinstallLine);
}

/** A format of this test only: "FRAC", the rate as a double, the channel count and length as
    int32, then float samples channel after channel. The formats of this platform store whole
    rates, so this one carries the fractional rates. */
class FractionalRateFormat : public juce::AudioFormat
{
public:
    // The ".wav" extension lets the format manager offer this format the stimulus files under
    // their usual names. The four magic bytes then decide whether a file is really of this kind.
    FractionalRateFormat() : juce::AudioFormat("Fractional rate", ".wav") {}

    // The header takes 4 + 8 + 4 + 4 = 20 bytes. The order and widths of these writes must stay in
    // step with the reads in createReaderFor() and the Reader constructor.
    static void write(const juce::File& file, double rate, const juce::AudioBuffer<float>& audio)
    {
        juce::MemoryOutputStream out;
        out.write("FRAC", 4);
        out.writeDouble(rate);
        out.writeInt(audio.getNumChannels());
        out.writeInt(audio.getNumSamples());
        // Channels are stored one after the other, not interleaved, which is why readSamples() can
        // fetch a channel with a single seek and read.
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            out.write(audio.getReadPointer(ch), sizeof(float) * static_cast<size_t>(audio.getNumSamples()));
        // Replaces whatever stood at the path, so a test can overwrite an installed stimulus, or
        // its own earlier file, in place.
        file.replaceWithData(out.getData(), out.getDataSize());
    }

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {32}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // Reads the magic and leaves the stream just behind it, where the Reader continues. On a match
    // the reader takes ownership of the stream. On a mismatch or a file shorter than four bytes
    // the stream is deleted only if the caller asked for that; otherwise it still belongs to the
    // caller.
    juce::AudioFormatReader* createReaderFor(juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
    {
        char magic[4] = {};
        if (stream->read(magic, 4) != 4 || std::memcmp(magic, "FRAC", 4) != 0)
        {
            if (deleteStreamIfOpeningFails)
                delete stream;
            return nullptr;
        }
        return new Reader(stream);
    }

    // This format is read-only for JUCE; test files are made with the static write() above.
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    struct Reader : juce::AudioFormatReader
    {
        // Expects the stream to stand behind the magic bytes and reads the fields in the order
        // write() stored them. The rate stays a double, so 95999.6 survives unrounded.
        explicit Reader(juce::InputStream* stream) : juce::AudioFormatReader(stream, "Fractional rate")
        {
            sampleRate = stream->readDouble();
            numChannels = static_cast<unsigned int>(stream->readInt());
            lengthInSamples = stream->readInt();
            // 32 bits together with the floating-point flag tell the JUCE base class that the int
            // buffers filled by readSamples() hold float bit patterns, so it does not scale them
            // as integers.
            bitsPerSample = 32;
            usesFloatingPointData = true;
            dataStart = stream->getPosition();
        }

        // Copies raw floats into the int buffers. A null entry in destChannels is a channel the
        // caller does not want, and it is skipped.
        bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                         juce::int64 startSampleInFile, int numSamples) override
        {
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (destChannels[ch] != nullptr)
                {
                    // With a length of 1000 frames, frame 10 of channel 1 lies at 20 + (1 * 1000 +
                    // 10) * 4 = byte 4060. lengthInSamples is 64-bit, so the product is formed in
                    // 64 bits.
                    input->setPosition(dataStart + (ch * lengthInSamples + startSampleInFile) * 4);
                    input->read(destChannels[ch] + startOffsetInDestBuffer, numSamples * 4);
                }
            return true;
        }

        // Byte position of the first sample of channel 0: 20 for a file written by write().
        juce::int64 dataStart = 0;
    };
};

// Gives each test a temporary home with freshly written stimulus sets, and helpers to run a
// processor against them. Members are destroyed in reverse order, so the processor goes first,
// then JUCE, and the home folder last; keep the declarations in this order.
class StimulusLoading : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<TessalyProcessor> processor;

    // The locale lives in a singleton shared by the whole test program, and one test below
    // switches it to German, so each test sets it again before comparing English texts.
    void SetUp() override
    {
        LocaleManager::getInstance().loadLocale("en");
        reinstall();
    }

    /** The installed sets, and nothing else under sounds/. */
    static void reinstall()
    {
        PathConstants::getProductDirectory().getChildFile("sounds").deleteRecursively();
        stimuli::writeInstalledSets();
    }

    // The processor has to go while the message loop still exists. The short pump afterwards
    // drains messages it had posted before the next test begins.
    void TearDown() override
    {
        processor.reset();
        tessaly::test::pumpFor(10);
    }

    // Takes the value in the parameter's own units, such as tone type 3, and converts it, because
    // setValueNotifyingHost() expects the range 0 to 1. The id must name an existing parameter, as
    // the pointer is used without a test.
    void setPlain(const char* id, float value)
    {
        auto* p = processor->getTree().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    // The copy is made while the lock is held, so the caller can compare it without holding the
    // lock itself.
    juce::String storedError()
    {
        const juce::ScopedLock lock(processor->errorLock);
        return processor->sampleLoadError;
    }

    /** A new processor with the settings, prepared at the rate; returns once the posted loads ran. */
    void load(double rate, int toneType, int frequencySelectionIndex, bool withFractionalRates = false)
    {
        // The new processor is built before the assignment destroys an earlier one. Tests that
        // want no overlap reset the pointer first.
        processor = std::make_unique<TessalyProcessor>();
        if (withFractionalRates)
            processor->sampler.formatManager.registerFormat(new FractionalRateFormat(), false);
        // The settings, like the extra format above, go in before the message loop turns. The
        // loads are posted, so they run in the pump below and find everything in place.
        setPlain("toneType", static_cast<float>(toneType));
        setPlain("frequencySelectionIndex", static_cast<float>(frequencySelectionIndex));
        processor->prepareToPlay(rate, 512);
        // Success shows in the count and failure in the text, so the wait needs both; on a failed
        // load the count stays 0. A timeout makes this assertion leave load() only, and the
        // calling test goes on.
        ASSERT_TRUE(tessaly::test::pumpUntil(
            [this] { return processor->loadedSampleCount.load() > 0 || storedError().isNotEmpty(); }));
        // The first finished load already satisfies the wait. This pump lets loads posted by the
        // later settings or the rate change run as well, so the caller sees the final state.
        tessaly::test::pumpFor(20);
    }

    // Looks past the longest row on purpose: 69 entries fill slots 0 to 68, and slots 69 to 74
    // show up anything stored beyond them.
    int storedCount()
    {
        int count = 0;
        for (int fd = 0; fd < 75; ++fd)
            count += processor->sampler.getSampleDataSnapshot(fd) != nullptr ? 1 : 0;
        return count;
    }
};

// One successful load and one entry inspected closely. The first settings go to load(), the rest
// is what the stored sample must report.
struct LoadCase
{
    const char* label;
    double rate;
    int toneType;
    // Row of the stimulus matrix, 0 to 27, also used by the test to look up the expected display
    // name.
    int frequencySelectionIndex;
    // Index of the inspected entry within the row, so it must be below rowLength.
    int fd;
    const char* resourceName;
    // Rate of the set the file comes from, which differs from the device rate between sets: a
    // device at 46050 Hz reads the 44100 set.
    int setRate;
    // Channels in the file, not in the stored buffer: 1 for the mono sets, 2 for stereo files. The
    // stored buffer has two channels either way.
    int sourceChannels;
    int targetChannel; // -1: a stereo file
    // Number of entries in the chosen row and therefore of samples stored: 69 for rows 0, 7 and
    // 14, 41 for row 1.
    size_t rowLength;
    float peak; // of the channel that holds the tone
    // Changes the freshly installed files before the load. The default is empty and the test skips
    // it.
    std::function<void()> arrange = {};
};

// Each case loads a whole row, then follows one entry from its table name to the file, the rate
// and the ear it ends up in. The name, the channel and the level together show which file was
// read.
TEST_F(StimulusLoading, EachEntryIsReadFromTheSetOfTheNearestRate)
{
    const auto replaceMonoFile = [](int setRate, const char* monoName, std::initializer_list<const char*> stereo) {
        // The mono file goes, a filler keeps the set at 200 files, the entries' stereo files come.
        stimuli::setFolder(setRate).getChildFile(monoName).deleteFile();
        stimuli::writeAudioFile(stimuli::setFolder(setRate).getChildFile(
                                    juce::String(setRate == 44100 ? "mono44_" : "mono_") + "filler_x.wav"),
                                setRate, stimuli::tone(setRate, 440, 1, 0));
        for (const char* name : stereo)
            stimuli::writeStereoFile(setRate, name);
    };
    // The rates sit on both sides of the midpoints. (44100 + 48000) / 2 = 46050 goes to the lower
    // set and 46051 to the higher one; 72000 and 144000 are the next midpoints and also go down. A
    // rate of 0 is expected to use the 48 kHz set, although 44100 is numerically closer.
    const LoadCase cases[] = {
        {"left ear from the 48 kHz mono set", 48000, 0, 0, 10, "lfdsample2_125_wav", 48000, 1, 0, 69, 0.25f},
        {"right ear from the same file", 48000, 0, 0, 3, "rfdsample2_125_wav", 48000, 1, 1, 69, 0.25f},
        {"pulsed at 44.1 kHz", 44100, 1, 7, 14, "plf_6_2000_wav", 44100, 1, 0, 69, 0.25f},
        {"pulsed 19958 Hz field", 44100, 1, 7, 21, "prf_13_19958_wav", 44100, 1, 1, 69, 0.25f},
        {"pulsed noise", 44100, 3, 7, 29, "pln_13_19958_wav", 44100, 1, 0, 69, 0.25f},
        {"enhanced", 44100, 0, 14, 14, "lfdsample6_2000_enhanced_wav", 44100, 1, 0, 69, 0.25f},
        {"row 1", 48000, 0, 1, 40, "lfdsample28_1400_wav", 48000, 1, 0, 41, 0.25f},
        {"stereo at 96 kHz", 96000, 0, 0, 10, "lfdsample2_125_wav", 96000, 2, -1, 69, 0.25f},
        {"noise at 96 kHz", 96000, 2, 0, 33, "rfnsample17_3525_wav", 96000, 2, -1, 69, 0.25f},
        {"96 kHz from sounds/", 96000, 0, 0, 10, "lfdsample2_125_wav", 96000, 2, -1, 69, 0.125f,
         [] {
             stimuli::setFolder(96000).getChildFile("lfdsample2_125.wav").deleteFile();
             // Half the usual level marks this copy, so the measured peak of 0.125 proves that the
             // file directly under sounds/ was read. The entry still reports 96000 as its set
             // rate.
             stimuli::writeStereoFile(96000, "lfdsample2_125_wav", 0.125f,
                                      PathConstants::getProductDirectory().getChildFile("sounds"));
         }},
        {"48 kHz stereo fallback", 48000, 0, 0, 10, "lfdsample2_125_wav", 48000, 2, -1, 69, 0.25f,
         [&] {
             // Left and right 125 Hz share a single mono file. Once it is gone both entries need a
             // stereo file, or the load would fail on the other ear.
             replaceMonoFile(48000, "mono_rfdsample2_125.wav", {"lfdsample2_125_wav", "rfdsample2_125_wav"});
         }},
        {"46050 Hz", 46050, 0, 0, 0, "lfdsample1_1000_wav", 44100, 1, 0, 69, 0.25f},
        {"46051 Hz", 46051, 0, 0, 0, "lfdsample1_1000_wav", 48000, 1, 0, 69, 0.25f},
        {"72000 Hz", 72000, 0, 0, 1, "rfdsample1_1000_wav", 48000, 1, 1, 69, 0.25f},
        {"72001 Hz", 72001, 0, 0, 1, "rfdsample1_1000_wav", 96000, 2, -1, 69, 0.25f},
        {"144000 Hz", 144000, 0, 0, 0, "lfdsample1_1000_wav", 96000, 2, -1, 69, 0.25f},
        {"0 Hz", 0, 0, 0, 0, "lfdsample1_1000_wav", 48000, 1, 0, 69, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Arranged changes would otherwise carry over, for example the file missing from the 96
        // kHz set.
        reinstall();
        if (c.arrange)
            c.arrange();
        load(c.rate, c.toneType, c.frequencySelectionIndex);
        EXPECT_EQ(storedError(), "");
        EXPECT_EQ(processor->loadedSampleCount.load(), static_cast<int>(c.rowLength));
        // The processor's own count and the slots really filled must agree; either one alone could
        // hide a partly filled store.
        EXPECT_EQ(storedCount(), static_cast<int>(c.rowLength));

        const auto sample = processor->sampler.getSampleDataSnapshot(c.fd);
        ASSERT_NE(sample, nullptr);
        // Tone types 0 and 1 use the tone matrix, 2 and 3 the noise matrix. Pulsing is chosen by
        // the row: the pulsed cases pass row 7.
        const auto matrix =
            c.toneType >= 2 ? Sounds::buildNoiseFDSampleDataMatrix() : Sounds::buildFDSampleDataMatrix();
        const auto& row = matrix[static_cast<size_t>(c.frequencySelectionIndex)];
        EXPECT_EQ(sample->displayName, row[static_cast<size_t>(c.fd)].displayName);
        EXPECT_EQ(sample->resourceName, c.resourceName);
        EXPECT_EQ(sample->setRate, c.setRate);
        EXPECT_NEAR(sample->sourceSampleRate, c.setRate, 0.5);
        EXPECT_EQ(sample->sourceChannels, c.sourceChannels);
        EXPECT_EQ(sample->targetChannel, c.targetChannel);
        ASSERT_EQ(sample->buffer.getNumChannels(), 2);
        // The length follows the set's rate, not the device's: at a device rate of 72000 the
        // buffer still holds 48000 frames per second of stimulus, so nothing was resampled while
        // loading.
        EXPECT_EQ(sample->buffer.getNumSamples(), static_cast<int>(c.setRate * stimuli::stimulusSeconds));

        // The tone sits in the entry's ear only: left-ear names in channel 0.
        const int ear =
            juce::String(c.resourceName).startsWith("l") || juce::String(c.resourceName).startsWith("pl") ? 0 : 1;
        const auto& buffer = sample->buffer;
        EXPECT_NEAR(buffer.getMagnitude(ear, 0, buffer.getNumSamples()), c.peak, 0.01f);
        // Exactly zero, with no tolerance: even a faint leak into the other ear would spoil a
        // hearing test.
        EXPECT_EQ(buffer.getMagnitude(1 - ear, 0, buffer.getNumSamples()), 0.0f);
        processor.reset();
        tessaly::test::pumpFor(5);
    }
}

// One broken installation and the text it must produce. Unlike in LoadCase, arrange is called
// without a check, so a case with nothing to change passes an empty lambda.
struct FailureCase
{
    const char* label;
    double rate;
    std::function<void()> arrange;
    juce::String message;
};

// A load is all or nothing. Most cases damage the file of "6200Hz Right", entry 40 of row 0, so
// forty entries come before it and any of them left behind would show in the counts.
TEST_F(StimulusLoading, AFailureLeavesTheSamplerEmptyAndStoresItsExactMessage)
{
    const auto folder96 = [] { return stimuli::setFolder(96000); };
    // The 44.1 and 48 kHz sets are checked whatever the device rate: a 48 kHz set of 199 files
    // stops a load at 96000 Hz, and one of 201 files stops a load at 44100 Hz. The count has to be
    // exactly 200.
    const FailureCase cases[] = {
        {"199 files in the 48 kHz set", 96000,
         [] { stimuli::setFolder(48000).getChildFile("mono_rfdsample2_125.wav").deleteFile(); },
         missingSetsMessage("48000 Hz")},
        {"201 files in the 48 kHz set", 44100,
         [] {
             stimuli::writeAudioFile(stimuli::setFolder(48000).getChildFile("mono_extra.wav"), 48000,
                                     stimuli::tone(48000, 440, 1, 0));
         },
         missingSetsMessage("48000 Hz")},
        {"both sets missing", 48000,
         [] {
             // With both sets gone a single message names them together, the lower rate first.
             stimuli::setFolder(44100).deleteRecursively();
             stimuli::setFolder(48000).deleteRecursively();
         },
         missingSetsMessage("44100 Hz, 48000 Hz")},
        {"a 95999 Hz file", 96000,
         [&] {
             // The file is otherwise a proper stereo stimulus, but its rate is a full hertz off,
             // more than the half hertz allowed.
             stimuli::writeAudioFile(folder96().getChildFile("rfdsample25_6200.wav"), 95999,
                                     stimuli::tone(95999, 6200, 2, 1));
         },
         loadFailureMessage("6200Hz Right", 96000)},
        {"a mono file with two channels, whatever stereo file exists", 48000,
         [] {
             // Overwriting the file keeps the set at 200, so the load gets past the installation
             // check and fails on the channel count.
             stimuli::writeAudioFile(stimuli::setFolder(48000).getChildFile("mono_rfdsample25_6200.wav"), 48000,
                                     stimuli::tone(48000, 6200, 2, 1));
             // This valid stereo file must not rescue the load. It serves only when the mono file
             // is absent, as in the fallback case of the test above.
             stimuli::writeStereoFile(48000, "rfdsample25_6200_wav");
         },
         loadFailureMessage("6200Hz Right", 48000)},
        {"a stereo file with one channel", 96000,
         [&] {
             stimuli::writeAudioFile(folder96().getChildFile("rfdsample25_6200.wav"), 96000,
                                     stimuli::tone(96000, 6200, 1, 0));
         },
         loadFailureMessage("6200Hz Right", 96000)},
        {"garbage bytes", 96000,
         [&] {
             juce::MemoryBlock garbage(4096);
             juce::Random random(7);
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             random.fillBitsRandomly(garbage.getData(), garbage.getSize());
             folder96().getChildFile("rfdsample25_6200.wav").replaceWithData(garbage.getData(), garbage.getSize());
         },
         loadFailureMessage("6200Hz Right", 96000)},
        {"no mono and no stereo file", 44100,
         [] {
             stimuli::setFolder(44100).getChildFile("mono44_rfdsample25_6200.wav").deleteFile();
             // Without the filler the set would have 199 files, and the load would stop with the
             // missing-sets message before it looked for this stimulus.
             stimuli::writeAudioFile(stimuli::setFolder(44100).getChildFile("mono44_filler_x.wav"), 44100,
                                     stimuli::tone(44100, 440, 1, 0));
         },
         loadFailureMessage("6200Hz Right", 44100)},
        {"no 192 kHz set", 192000, [] {}, loadFailureMessage("1000Hz Left Baseline", 192000)},
        // A FIFO named like a stimulus is no stimulus: refused at once, not waited on.
        {"a FIFO named like a stimulus", 96000,
         [&] {
             const auto file = folder96().getChildFile("rfdsample25_6200.wav");
             // mkfifo() fails if the path already exists, so the installed file has to go first.
             file.deleteFile();
             // A failure here leaves the lambda only; the load then runs and the message
             // comparison fails too.
             ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
         },
         loadFailureMessage("6200Hz Right", 96000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        reinstall();
        c.arrange();
        load(c.rate, 0, 0);
        // Compared whole, so wording, line breaks, sample name, rate and advice are all fixed by
        // this test.
        EXPECT_EQ(storedError(), c.message);
        EXPECT_EQ(processor->loadedSampleCount.load(), 0);
        EXPECT_EQ(storedCount(), 0);
        processor.reset();
        tessaly::test::pumpFor(5);
    }
}

// Two files either side of the limit: 95999.6 is 0.4 Hz off and loads, 95999.4 is 0.6 Hz off and
// stops the load.
TEST_F(StimulusLoading, AFileRateMayLieWithinHalfAHertzOfTheSetRate)
{
    const auto file = stimuli::setFolder(96000).getChildFile("rfdsample25_6200.wav");
    FractionalRateFormat::write(file, 95999.6, stimuli::tone(96000, 6200, 2, 1));
    // The last argument registers FractionalRateFormat; without it no reader would accept the
    // "FRAC" file.
    load(96000, 0, 0, true);
    EXPECT_EQ(storedError(), "");
    ASSERT_EQ(processor->loadedSampleCount.load(), 69);
    // The file's own rate is kept as read, not rounded to the 96000 of the set.
    EXPECT_DOUBLE_EQ(processor->sampler.getSampleDataSnapshot(40)->sourceSampleRate, 95999.6);
    // 960 frames are 10 ms at 96 kHz, 62 periods of the 6200 Hz tone, enough to meet its peak.
    // Channel 1 is the right ear.
    EXPECT_NEAR(processor->sampler.getSampleDataSnapshot(40)->buffer.getMagnitude(1, 0, 960), 0.25f, 0.01f);

    FractionalRateFormat::write(file, 95999.4, stimuli::tone(96000, 6200, 2, 1));
    load(96000, 0, 0, true);
    EXPECT_EQ(storedError(), loadFailureMessage("6200Hz Right", 96000));
    EXPECT_EQ(processor->loadedSampleCount.load(), 0);
}

TEST_F(StimulusLoading, TheFirstLoadRunsAfterOneTurnOfTheMessageLoop)
{
    processor = std::make_unique<TessalyProcessor>();
    // Construction only posts the load; before the loop turns, both the count and the store are
    // empty.
    EXPECT_EQ(processor->loadedSampleCount.load(), 0);
    EXPECT_FALSE(processor->sampler.hasSamples());
    // With true the call returns at once, and returns false if nothing is pending, so the
    // assertion proves that the constructor had posted a message.
    ASSERT_TRUE(juce::dispatchNextMessageOnSystemQueue(true));
    EXPECT_EQ(processor->loadedSampleCount.load(), 69);
    EXPECT_EQ(processor->sampler.getSampleDataSnapshot(0)->setRate, 44100) << "the sampler starts at 44100 Hz";

    // Released, then prepared at the same rate: the empty store asks for a reload.
    processor->releaseResources();
    EXPECT_FALSE(processor->sampler.hasSamples());
    processor->prepareToPlay(44100.0, 512);
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return processor->sampler.hasSamples(); }));
    EXPECT_EQ(processor->loadedSampleCount.load(), 69);
}

TEST_F(StimulusLoading, AFolderInTheWayOfTheStimuliIsNamedWithItsMendAndNoReinstall)
{
    // The sounds folder of the listener's own made read-only, the 48 kHz set gone from it (or one
    // of its files): installing the stimuli again cannot put them there. As an ordinary user sees
    // it, without the power to write past permissions.
    const tessaly::test::ScopedReadOverride ordinaryUser(false);
    const auto synth = stimuli::setFolder(48000).getParentDirectory();
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        // The folder that lacks the write permission: the parent when a whole set has to be
        // created, the set's own folder when files have to go into it.
        juce::File folder;
    } cases[] = {
        {"a set missing", [] { stimuli::setFolder(48000).deleteRecursively(); }, synth},
        {"a file of a set missing",
         [] {
             for (const auto& file : stimuli::setFolder(48000).findChildFiles(juce::File::findFiles, false, "*.wav"))
                 file.deleteFile();
         },
         stimuli::setFolder(48000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        reinstall();
        c.arrange();
        // 0555 leaves reading and entering allowed but no creating of entries. The arranging has
        // to come first, as it deletes things inside.
        ASSERT_EQ(::chmod(c.folder.getFullPathName().toRawUTF8(), 0555), 0);
        load(48000, 0, 0);
        // Restored before any check of the message, so a failed expectation cannot leave a folder
        // that the next reinstall() is unable to clear.
        ASSERT_EQ(::chmod(c.folder.getFullPathName().toRawUTF8(), 0755), 0);
        const auto message = storedError();
        EXPECT_FALSE(message.contains(installLine) || message.contains(reinstallLine)) << message;
        // The locale text has a {folder} placeholder, so only the part before it can be compared
        // literally.
        EXPECT_TRUE(message.contains(LocaleManager::getInstance()
                                         .getString("sample_load_error_folder_refuses")
                                         .upToFirstOccurrenceOf("{folder}", false, false)))
            << message;
        // Newlines are taken out first, so a path broken over several lines in the message still
        // matches.
        EXPECT_TRUE(message.removeCharacters("\n").contains(c.folder.getFullPathName())) << message;
        // Write permission is given back first, and "&&" runs the installer only if that
        // succeeded.
        EXPECT_TRUE(message.endsWith("\nchmod -R u+w \""
                                     + PathConstants::getSharedDirectory().getParentDirectory().getFullPathName()
                                     + "\" && " + StimuliInstaller::command()))
            << message;
    }
}

// The command the error ends with, typed as written in a terminal whose PATH holds only the
// system's folders: it installs what was missing, and the next load finds it.
TEST_F(StimulusLoading, TheCommandOfTheErrorTypedAsWrittenInstallsWhatIsMissing)
{
    // The test runs the real installer, so it has to be present at the path the error message
    // prints.
    ASSERT_TRUE(StimuliInstaller::file().existsAsFile()) << StimuliInstaller::file().getFullPathName();
    for (const int rate : {44100, 48000})
    {
        SCOPED_TRACE(rate);
        reinstall();
        stimuli::setFolder(rate).deleteRecursively();
        load(48000, 0, 0);
        // The command is the last line of the message; whatever text comes before it is not needed
        // here.
        const auto command = storedError().fromLastOccurrenceOf("\n", false, false);
        // An absolute path is needed because the PATH given below holds only the system's folders.
        ASSERT_TRUE(command.startsWith("/")) << storedError();
        juce::ChildProcess shell;
        // "env -i" drops the whole environment of the test, and HOME points into the temporary
        // home, so the installer writes where the next load will look.
        ASSERT_TRUE(shell.start(juce::StringArray{
            "/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + home.home.getFullPathName(),
            "TESSALY_REAL_HOME_PARENT=" + home.usersParent.getFullPathName(), "/bin/sh", "-c", command}));
        // Reading to the end waits for the shell to finish its output, so the exit code is asked
        // for afterwards.
        const auto output = shell.readAllProcessOutput();
        EXPECT_EQ(shell.getExitCode(), 0u) << command << "\n" << output;
        processor.reset();
        load(48000, 0, 0);
        EXPECT_EQ(storedError(), "");
        EXPECT_GT(processor->loadedSampleCount.load(), 0);
    }
}

// One processor is taken through the life of an error: stored, delivered, translated, replaced,
// cleared, and finally destroyed with messages still pending. The sizes of received build on each
// other, so the order of the steps matters.
TEST_F(StimulusLoading, ErrorTextsReachEveryCallbackOnceAndNothingAfterTheProcessorIsGone)
{
    stimuli::setFolder(48000).deleteRecursively();
    load(48000, 0, 0);
    const auto expected = missingSetsMessage("48000 Hz");
    ASSERT_EQ(storedError(), expected);

    juce::StringArray received;
    // Captures received by reference and is installed several times; each installation is expected
    // to post one delivery of its own.
    const auto collect = [&received](const juce::String& text) { received.add(text); };
    processor->setSampleLoadErrorCallback(collect);
    EXPECT_TRUE(received.isEmpty()) << "delivered asynchronously";
    tessaly::test::pumpFor(20);
    EXPECT_EQ(received, juce::StringArray(expected));
    processor->setSampleLoadErrorCallback(collect);
    tessaly::test::pumpFor(20);
    EXPECT_EQ(received, juce::StringArray(expected, expected)) << "each installation hears the stored text once";

    // Found while one language was current, delivered and read in the language current then.
    LocaleManager::getInstance().loadLocale("de");
    processor->setSampleLoadErrorCallback(collect);
    tessaly::test::pumpFor(20);
    ASSERT_EQ(received.size(), 3);
    EXPECT_TRUE(
        received[2].startsWith(LocaleManager::getInstance().getString("sample_load_error_installation_incomplete")));
    EXPECT_TRUE(received[2].contains("48000 Hz"));
    // The text is put together when it is read, so the getter and the delivery agree in the
    // current language.
    EXPECT_EQ(processor->sampleLoadErrorText(), received[2]);
    EXPECT_NE(received[2], expected);
    // Going back to English yields the original message again, so switching languages loses
    // nothing of the stored error.
    LocaleManager::getInstance().loadLocale("en");
    EXPECT_EQ(processor->sampleLoadErrorText(), expected);
    // Drops the German text and leaves two entries, so the next report lands at index 2.
    received.remove(received.size() - 1);

    // A report while a callback is installed is delivered once.
    processor->reportSampleLoadError("second");
    tessaly::test::pumpFor(20);
    EXPECT_EQ(received.size(), 3);
    EXPECT_EQ(received[2], "second");

    // A successful load clears the text; a callback installed after it hears nothing.
    stimuli::writeMonoSet(48000);
    // Called directly, the load runs at once: the cleared text and the 69 samples are checked
    // without pumping.
    processor->loadTestSamples();
    EXPECT_EQ(storedError(), "");
    EXPECT_EQ(processor->loadedSampleCount.load(), 69);
    processor->setSampleLoadErrorCallback(collect);
    tessaly::test::pumpFor(20);
    EXPECT_EQ(received.size(), 3);

    // Deliveries and reloads posted before the processor went do nothing afterwards.
    processor->reportSampleLoadError("late");
    setPlain("frequencySelectionIndex", 3.0f);
    processor->setSampleLoadErrorCallback(collect);
    // A report, a settings change and a callback installation are all still pending here.
    // Destroying the processor before the loop turns is what the test is about: none of them may
    // reach it or the callback.
    processor.reset();
    tessaly::test::pumpFor(40);
    EXPECT_EQ(received.size(), 3);
}
} // namespace
