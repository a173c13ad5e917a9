// The standalone plug-in holder on a simulated device: device start-up and the mute setting,
// input routing, preparation, the audio thread's lock, allocation, and the state files.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "common/StoredFile.h"
#include "common/LocaleManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrorHandling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using tessaly::test::ProbeProcessor;
using tessaly::test::pumpUntil;

namespace
{
// Builds the standalone holder on a simulated audio device and checks three things: what the
// processor was told, how the device is running, and which files are left behind. A test usually
// starts a holder from simulatedOptions, changes something through the holder or its device
// manager, and reads the probe's counters, the device or the stored XML. Files carry state from
// one holder to the next, so a second holder in the same test plays the part of the next start.
// Where a file written at exit is checked, the holder's scope has to end first. Changes told on
// the message thread have to be pumped before they can be seen.
class PluginHolder : public ::testing::Test
{
protected:
    // Declared before the JUCE initialiser: members are built in declaration order and destroyed
    // in reverse, so the home is there before JUCE starts and goes after JUCE has shut down.
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    // A member initialiser, so that the call runs once for each test, after JUCE is initialised
    // and before SetUp.
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();

    // The application's editor loads the interface texts before any dialog can open.
    void SetUp() override { LocaleManager::getInstance().initialize("en"); }
    // A file held or a copy kept is of this test's home alone: the next test starts without them.
    void TearDown() override { StoredFile::forgetHolds(); }

    static juce::File stateFolder() { return CustomStandalonePluginHolder::getStateFolder(); }

    // Creates the parent folder first, because several tests delete the whole state folder between
    // cases. A failed ASSERT here returns from this helper alone: the test is marked as failed,
    // but the calling test runs on.
    static void writeFile(const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text));
    }

    // Asks for a normalised value well away from the default: a default of 0.7 gives 0.1, a
    // default of 0.5 or less gives 0.9, so the distance is at least 0.4. A stepped parameter may
    // settle on a neighbouring value, which is why callers read the result back with valueOf
    // instead of expecting 0.1 or 0.9.
    static void setNonDefault(juce::AudioProcessor& processor, const char* id)
    {
        auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(&processor);
        ASSERT_NE(onyr, nullptr);
        auto* p = onyr->getMainTree().getParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValueNotifyingHost(p->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    }

    // Normalised values lie between 0 and 1, so -1 can't be mistaken for a real one. It stands for
    // a processor of another type or an id that is not in the main tree.
    static float valueOf(juce::AudioProcessor& processor, const char* id)
    {
        auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(&processor);
        return onyr != nullptr && onyr->getMainTree().getParameter(id) != nullptr
                   ? onyr->getMainTree().getParameter(id)->getValue()
                   : -1.0f;
    }
};

// ---- start-up, mute setting and the device file -----------------------------------------------

TEST_F(PluginHolder, StartsOnTheDefaultDeviceAndTakesTheMuteSettingFromTheDeviceFile)
{
    // One start and exit of the holder, with the device file as it is found at the start.
    struct Case
    {
        const char* name;
        const char* deviceFile; // null: no file
        bool expectMuted;
        // False in the two rows where no setup was restored or chosen: without a file none
        // appears, and an empty file stays empty.
        bool expectFileWrittenAtExit;
    };
    // Muted is the fallback. One row starts unmuted, the one whose DEVICESETUP root carries
    // shouldMuteInput 0; the same attribute under another root has no effect, and a DEVICESETUP
    // without it starts muted as well.
    const Case cases[] = {
        {"first start", nullptr, true, false},
        {"stored setup, shouldMuteInput 0",
         "<DEVICESETUP deviceType=\"Simulated\" audioOutputDeviceName=\"Simulated Device\" "
         "audioInputDeviceName=\"Simulated Device\" audioDeviceRate=\"96000\" shouldMuteInput=\"0\"/>",
         false, true},
        {"stored setup without shouldMuteInput",
         "<DEVICESETUP deviceType=\"Simulated\" audioOutputDeviceName=\"Simulated Device\" "
         "audioInputDeviceName=\"Simulated Device\"/>",
         true, true},
        // Another document is no device file of the holder's: set aside, nothing read from it.
        {"another root is set aside", "<SOMETHING shouldMuteInput=\"0\"/>", true, true},
        // Set aside, and the session's setup written in its place.
        {"garbage", "\x01\x02 not xml", true, true},
        {"empty file", "", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one home, so the files of the row before, the set-aside copy among them,
        // have to go before the next file is written.
        stateFolder().deleteRecursively();
        const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
        if (c.deviceFile != nullptr)
            writeFile(deviceFile, c.deviceFile);
        // Read back from the disk before the holder starts, so that the comparisons after its exit
        // are between two texts loaded in the same way.
        const auto before = c.deviceFile != nullptr ? deviceFile.loadFileAsString() : juce::String();
        {
            // The inner scope ends the holder before the file is looked at: the write under test
            // happens at its exit.
            ProbeProcessor* probe = nullptr;
            CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice(), &probe));
            auto* device = holder.deviceManager.getCurrentAudioDevice();
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->getName(), "Simulated Device");
            EXPECT_EQ(holder.isInputMuted(), c.expectMuted);
            // The mute setting can be read in two places, the holder's own state and the Value
            // that a switch is bound to. Both have to agree right after the start, without any
            // message being pumped.
            EXPECT_EQ(static_cast<bool>(holder.shouldMuteInput.getValue()), c.expectMuted);
            EXPECT_TRUE(holder.isPrepared());
            // The preparation is compared with what the device really runs at, not with fixed
            // numbers, so the same lines serve the rows with and without a stored rate.
            EXPECT_EQ(holder.getPreparedSampleRate(), device->getCurrentSampleRate());
            EXPECT_EQ(holder.getPreparedBlockSize(), device->getCurrentBufferSizeSamples());
            EXPECT_EQ(probe->preparedRate.load(), device->getCurrentSampleRate());
            // Picks out the row that stores a rate. Its 96000 Hz shows that the setup itself was
            // restored, which the device name can't show, since the default device has the same
            // name.
            if (juce::String(c.deviceFile != nullptr ? c.deviceFile : "").contains("audioDeviceRate"))
            {
                EXPECT_EQ(device->getCurrentSampleRate(), 96000.0) << "the stored setup was not restored";
            }
        }
        if (c.expectFileWrittenAtExit)
        {
            // Parsed after the holder is gone. The ASSERT guards the pointer that the next lines
            // read through.
            const auto xml = juce::parseXML(deviceFile);
            ASSERT_NE(xml, nullptr);
            EXPECT_TRUE(xml->hasTagName("DEVICESETUP"));
            // The setting of the session is written out even where the file did not have it: the
            // row without the attribute ends with "1".
            EXPECT_EQ(xml->getStringAttribute("shouldMuteInput"), c.expectMuted ? "1" : "0");
            EXPECT_TRUE(deviceFile.loadFileAsString().startsWith("<?xml"));
            // Holds for the rows whose text was no device setup, the other root and the garbage.
            // Their old text has to be found unchanged in the sibling file, while the device file
            // itself now holds the new setup.
            if (!before.contains("<DEVICESETUP"))
                EXPECT_EQ(deviceFile.getSiblingFile("audio_device_state.xml.unreadable").loadFileAsString(), before);
        }
        else if (c.deviceFile == nullptr)
            EXPECT_FALSE(deviceFile.exists()) << "written although no setup was restored or chosen";
        else
            EXPECT_EQ(deviceFile.loadFileAsString(), before) << "an unused file is left as it was";
    }
}

// Changes rate, block size and mute in one session, lets the holder end, and checks the file first
// as text and then through a second holder. Checking both tells a value that was not written from
// one that was written but not restored.
TEST_F(PluginHolder, AChosenSetupIsWrittenAtExitWithTheMuteSetting)
{
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    {
        CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        setup.sampleRate = 96000.0;
        setup.bufferSize = 256;
        // The second argument marks the setup as the user's choice. JUCE's device manager keeps
        // explicit settings for a setup marked in this way, and it is these that its state XML
        // describes. An empty string returned means that the device opened.
        ASSERT_TRUE(holder.deviceManager.setAudioDeviceSetup(setup, true).isEmpty());
        holder.setShouldMuteInput(false);
        // Checked without pumping: the device manager reopens the device within the call, so the
        // processor is already prepared for the new values.
        EXPECT_EQ(holder.getPreparedSampleRate(), 96000.0);
        EXPECT_EQ(holder.getPreparedBlockSize(), 256);
    }
    const auto xml = juce::parseXML(deviceFile);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getDoubleAttribute("audioDeviceRate"), 96000.0);
    EXPECT_EQ(xml->getStringAttribute("shouldMuteInput"), "0");

    // The next start restores it, unmuted.
    CustomStandalonePluginHolder again(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    // Unmuted is the telling value here, as a start without a stored setting is muted.
    EXPECT_FALSE(again.isInputMuted());
    EXPECT_EQ(again.getPreparedSampleRate(), 96000.0);
    EXPECT_EQ(again.getPreparedBlockSize(), 256);
}

// Separates two moments: after a plain start no file may appear, and after a choice the file has
// to appear while the holder is still alive. The first half guards against storing a default
// device as if it had been chosen.
TEST_F(PluginHolder, TheDeviceTheListenerChoosesIsKeptAtOnceAndNothingBeforeAChoice)
{
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    auto holder =
        std::make_unique<CustomStandalonePluginHolder>(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    // Gives messages left over from the start 50 ms to arrive. Without the pumping, the check that
    // no file exists would pass even if a write were still waiting in the queue.
    tessaly::test::pumpFor(50);
    EXPECT_FALSE(deviceFile.exists()) << "the default device was not chosen: nothing is kept";

    auto setup = holder->deviceManager.getAudioDeviceSetup();
    setup.bufferSize = 128;
    ASSERT_TRUE(holder->deviceManager.setAudioDeviceSetup(setup, true).isEmpty());
    // The device manager tells its listeners of a change by an asynchronous message, so the file
    // can appear only once the message loop has run.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return deviceFile.existsAsFile(); }))
        << "the choice is written when it is made, not only at the end";
    const auto xml = juce::parseXML(deviceFile);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getIntAttribute("audioDeviceBufferSize"), 128);
    EXPECT_EQ(xml->getStringAttribute("audioOutputDeviceName"), "Simulated Device");

    // Ends the first session before the second reads the file, so that the exit of the one can't
    // overlap the start of the other.
    holder.reset();
    CustomStandalonePluginHolder again(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    EXPECT_EQ(again.getPreparedBlockSize(), 128);
}

// Starts with a device type that offers nothing, then calls the audio callback by hand. The
// processor exists but has not been prepared, so no block may reach it and the outputs still have
// to be filled.
TEST_F(PluginHolder, WithNoDeviceAtAllTheProcessorStaysUnpreparedAndSilent)
{
    auto config = tessaly::test::manualDevice();
    config.available = false;
    ProbeProcessor* probe = nullptr;
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(config, &probe));
    EXPECT_EQ(holder.deviceManager.getCurrentAudioDevice(), nullptr);
    ASSERT_NE(holder.getProcessor(), nullptr);
    EXPECT_FALSE(holder.isPrepared());
    EXPECT_EQ(probe->prepares.load(), 0);

    float left[64], right[64];
    // Filled with 1 so that the zeros found afterwards must have been written by the callback.
    // Buffers left untouched would otherwise pass for silence.
    std::fill(std::begin(left), std::end(left), 1.0f);
    std::fill(std::begin(right), std::end(right), 1.0f);
    float* outputs[] = {left, right};
    // Null inputs with a count of 0 and two outputs of 64 samples: the callback has to clear the
    // outputs without reading an input.
    holder.audioDeviceIOCallbackWithContext(nullptr, 0, outputs, 2, 64, {});
    EXPECT_EQ(probe->blocks.load(), 0);
    EXPECT_EQ(left[10], 0.0f);
    EXPECT_EQ(right[63], 0.0f);
}

TEST_F(PluginHolder, AStoredDeviceThatDoesNotOpenIsNamedWithWhatPlaysInsteadAndStaysStored)
{
    // Builds a stored setup that differs in type and output name alone. The input name is empty
    // and the setting is muted, so the output side decides whether the stored device counts as
    // missing.
    const auto setup = [](const char* type, const char* output) {
        return juce::String("<DEVICESETUP deviceType=\"") + type + "\" audioOutputDeviceName=\"" + output
               + "\" audioInputDeviceName=\"\" shouldMuteInput=\"1\"/>";
    };
    struct Case
    {
        const char* name;
        juce::String deviceFile; // empty: no file
        bool devicesListed;      // false: the type lists none (no sound card, the server stopped)
        const char* missing;     // null: nothing to tell
        // The device that plays in place of the stored one, or an empty string when none opened.
        // Null goes with a null missing, where there is nothing to compare.
        const char* opened;
    };
    // A device counts as missing when the file names one and that one did not open. A first start
    // names none, so it tells nothing even with no device in sight; with "USB Headphones" stored,
    // the notice carries that name together with "Simulated Device".
    const Case cases[] = {
        {"the stored device opens", setup("Simulated", "Simulated Device"), true, nullptr, nullptr},
        {"a first start", {}, true, nullptr, nullptr},
        {"a first start without any device", {}, false, nullptr, nullptr},
        {"unplugged: the default opens", setup("Simulated", "USB Headphones"), true, "USB Headphones",
         "Simulated Device"},
        {"held by another program", setup("Simulated", "Simulated Busy Device"), true, "Simulated Busy Device",
         "Simulated Device"},
        {"its device type is gone", setup("ALSA", "PulseAudio Sound Server"), true, "PulseAudio Sound Server",
         "Simulated Device"},
        {"nothing opens", setup("Simulated", "Simulated Device"), false, "Simulated Device", ""},
        {"one name for both sides",
         "<DEVICESETUP deviceType=\"Simulated\" audioDeviceName=\"Studio Box\" shouldMuteInput=\"1\"/>", false,
         "Studio Box", ""},
        // Its own notice names what opened.
        {"damaged", "<DEVICESETUP deviceType=\"Simulated\" audioOutputDeviceName=\"USB Headphones\" audio", true,
         nullptr, nullptr},
    };
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stateFolder().deleteRecursively();
        // TearDown does this between tests, but these rows share one test and write the same path
        // again and again. A hold or copy from one row must not bear on the next.
        StoredFile::forgetHolds();
        if (c.deviceFile.isNotEmpty())
            writeFile(deviceFile, c.deviceFile);
        auto config = tessaly::test::manualDevice();
        config.available = c.devicesListed;
        {
            CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(config));
            const auto& missing = holder.getMissingStoredDevice();
            // Fatal on purpose: the lines below read through the optional, which must not happen
            // when it is empty.
            ASSERT_EQ(missing.has_value(), c.missing != nullptr);
            if (c.missing != nullptr)
            {
                EXPECT_EQ(missing->stored, c.missing);
                EXPECT_EQ(missing->opened, c.opened);
            }
        }
        // The file keeps naming the device, so that it opens at a start where it is back.
        if (c.missing != nullptr)
        {
            // Read after the holder has ended, so the write at exit is covered too. Writing the
            // setup that was really running would replace "USB Headphones" with "Simulated Device"
            // and lose the user's device for good.
            const auto kept = juce::parseXML(deviceFile);
            ASSERT_NE(kept, nullptr);
            // A stored setup can name one device for both sides in audioDeviceName or give the
            // output its own attribute. The "Studio Box" row uses the first form, the others the
            // second.
            const auto named = kept->hasAttribute("audioDeviceName")
                                   ? kept->getStringAttribute("audioDeviceName")
                                   : kept->getStringAttribute("audioOutputDeviceName");
            EXPECT_EQ(named, c.missing) << deviceFile.loadFileAsString();
        }
    }

    // Back at a later start: it opens, and nothing is told.
    writeFile(deviceFile, setup("Simulated", "Simulated Device"));
    auto config = tessaly::test::manualDevice();
    config.available = false;
    {
        // A whole session without the device, exit included, takes place before it returns: the
        // holder that follows has to find the stored name still in the file.
        CustomStandalonePluginHolder gone(tessaly::test::simulatedOptions(config));
        EXPECT_TRUE(gone.getMissingStoredDevice().has_value());
    }
    config.available = true;
    CustomStandalonePluginHolder back(tessaly::test::simulatedOptions(config));
    EXPECT_FALSE(back.getMissingStoredDevice().has_value());
    // The missing notice being empty is not enough, since it is also empty on a first start. The
    // open device and its name show that the stored one really came back.
    ASSERT_NE(back.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(back.deviceManager.getCurrentAudioDevice()->getName(), "Simulated Device");
}

// Covers both sides of one rule: without a running device the holder has the correction's designs
// made, and with one it keeps its hands off them. Both halves count completedDesigns around a
// requestRedesign.
TEST_F(PluginHolder, WithNoDeviceTheSettingsAreDesignedAllTheSame)
{
    // No block ever runs: the designs the settings ask for are made on the holder's beat, so
    // that the views drawing the correction's response show it.
    auto config = tessaly::test::manualDevice();
    config.available = false;
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(config));
    ASSERT_FALSE(holder.isPrepared());
    auto* onyr = dynamic_cast<ONYRLimiterAudioProcessor*>(holder.getProcessor());
    ASSERT_NE(onyr, nullptr);
    auto* correction = onyr->getConvolutionProcessor();
    ASSERT_NE(correction, nullptr);
    // Taken before the request, so that a response left from an earlier design can't satisfy the
    // test: the count has to rise as well.
    const auto designed = correction->completedDesigns();
    correction->requestRedesign();
    std::vector<float> f, l, r;
    // Pumping is what drives the design here, as no block arrives to do so. The limit of 20000 ms
    // is a ceiling, and the wait ends as soon as a response can be read.
    EXPECT_TRUE(pumpUntil([&] { return correction->getTargetResponse(f, l, r); }, 20000))
        << "no design without a device";
    EXPECT_GT(correction->completedDesigns(), designed);
    EXPECT_FALSE(f.empty());
    EXPECT_FALSE(holder.isPrepared()) << "nothing was prepared for it";

    // A device that runs designs them itself: the holder leaves them to its blocks.
    auto running = tessaly::test::manualDevice();
    CustomStandalonePluginHolder playing(tessaly::test::simulatedOptions(running));
    ASSERT_TRUE(playing.isPrepared());
    auto* played = dynamic_cast<ONYRLimiterAudioProcessor*>(playing.getProcessor())->getConvolutionProcessor();
    // Lets work left from the start finish before the count is taken, so that it isn't blamed on
    // the request below.
    tessaly::test::pumpFor(100);
    const auto before = played->completedDesigns();
    played->requestRedesign();
    // Called directly as well as left to the pumping that follows. With a prepared processor it
    // has to do nothing, and as this test renders no block on the manual device, any rise of the
    // count would come from the holder.
    playing.serviceDesignsWhileNothingPlays();
    tessaly::test::pumpFor(700);
    EXPECT_EQ(played->completedDesigns(), before) << "designed beside the audio thread";
}

// ---- input routing -----------------------------------------------------------------------------

TEST_F(PluginHolder, RoutesTheDeviceInputsIntoTheProcessor)
{
    // One routing: how many inputs the device offers, whether the input is muted, and the first
    // sample that should reach each side of the processor.
    struct Case
    {
        const char* name;
        int deviceInputs;
        bool muted;
        float expectLeft, expectRight;
    };
    // The marker signal gives the first input 0.1 and the second 0.2, so the values show which
    // input went where. A mono input has to give 0.1 twice, and inputs three to six must leave no
    // trace.
    const Case cases[] = {
        {"mono input feeds both channels", 1, false, 0.1f, 0.1f},
        {"stereo input", 2, false, 0.1f, 0.2f},
        {"six inputs feed only the first two", 6, false, 0.1f, 0.2f},
        {"a muted input still runs the processor on silence", 2, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Not the manual device of the other tests: this configuration delivers its blocks by
        // itself, and the test waits for them further down.
        SimulatedAudioDeviceConfig config;
        config.numInputs = c.deviceInputs;
        config.inputSignal = tessaly::test::channelMarker;
        ProbeProcessor* probe = nullptr;
        CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(config, &probe));
        // Unmuted first, even in the muted row, because a muted input is kept closed. The channel
        // selection below could not be checked against the open device otherwise.
        holder.setShouldMuteInput(false);
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        // With the default channels in use, JUCE's device manager opens just as many inputs as the
        // processor asked for and ignores the set given here. The six-input row would then run
        // with two.
        setup.useDefaultInputChannels = false;
        setup.inputChannels.clear();
        setup.inputChannels.setRange(0, c.deviceInputs, true); // every input reaches the callback
        ASSERT_TRUE(holder.deviceManager.setAudioDeviceSetup(setup, true).isEmpty());
        ASSERT_EQ(holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(),
                  c.deviceInputs);
        // The row's own setting comes last, once all the inputs have been seen open, so the muted
        // row also shows that muting closes inputs that were in use.
        holder.setShouldMuteInput(c.muted);
        EXPECT_EQ(holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(),
                  c.muted ? 0 : c.deviceInputs)
            << "a muted input is not opened";

        // Blocks rendered before the last change may still carry the old routing. Waiting for five
        // more makes sure that the probe's values come from the present one.
        const int start = probe->blocks.load();
        ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() >= start + 5; }));
        EXPECT_EQ(probe->channels.load(), 2);
        EXPECT_FLOAT_EQ(probe->firstInput[0].load(), c.expectLeft);
        EXPECT_FLOAT_EQ(probe->firstInput[1].load(), c.expectRight);

        const auto output = tessaly::test::simulatedDevice(holder)->getLastOutput();
        ASSERT_EQ(output.getNumChannels(), 2);
        // The probe plays its input at half level: 0.1 in the left input has to leave the device
        // as 0.05. This checks the way out as well as the way in.
        EXPECT_FLOAT_EQ(output.getSample(0, 7), 0.5f * c.expectLeft);
        EXPECT_FLOAT_EQ(output.getSample(1, 7), 0.5f * c.expectRight);
    }
}

// Follows one holder through muting and unmuting by three routes: the method, the Value, and a
// device setup that opens an input in spite of the mute. After each, the device's active channels
// tell whether the input is open.
TEST_F(PluginHolder, AMutedInputIsNotOpenedAndTheChosenInputOpensWhenUnmuted)
{
    SimulatedAudioDeviceConfig config = tessaly::test::manualDevice(2);
    config.inputSignal = tessaly::test::channelMarker;
    ProbeProcessor* probe = nullptr;
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(config, &probe));
    // Without a device this gives an empty set, which reads the same as a closed input. The render
    // calls tell the two apart, as they fail when there is no device.
    const auto activeInputs = [&] {
        auto* device = holder.deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getActiveInputChannels() : juce::BigInteger();
    };
    // Runs exactly one block on the test's own thread, so the probe's values can be read right
    // after it without waiting.
    const auto render = [&] {
        auto* device = tessaly::test::simulatedDevice(holder);
        return device != nullptr && device->renderNextBlock();
    };

    // The first start is muted: the device runs its outputs alone.
    ASSERT_TRUE(holder.isInputMuted());
    EXPECT_TRUE(holder.deviceManager.getAudioDeviceSetup().inputDeviceName.isEmpty());
    EXPECT_TRUE(activeInputs().isZero());
    ASSERT_TRUE(render());
    EXPECT_EQ(probe->firstInput[0].load(), 0.0f);

    // Unmuted, the default input opens with the processor's two channels and feeds it.
    holder.setShouldMuteInput(false);
    // No pumping is needed after setShouldMuteInput: the device has been reopened by the time it
    // returns. The Value used further down is different, as its listeners are told by message.
    EXPECT_EQ(activeInputs().countNumberOfSetBits(), 2);
    ASSERT_TRUE(render());
    EXPECT_FLOAT_EQ(probe->firstInput[0].load(), 0.1f);
    EXPECT_TRUE(holder.isPrepared());

    // Muted again through the value the settings switch holds (told on the message thread).
    holder.shouldMuteInput = true;
    ASSERT_TRUE(pumpUntil([&] { return activeInputs().isZero(); }));
    EXPECT_TRUE(holder.isPrepared());

    // A device selector that opens an input while it is muted chose it: the input closes again
    // and that choice is the one opened when the input is unmuted.
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    // The setup read while muted has no input name, so one has to be put in to open an input at
    // all. The simulated device serves both sides, hence the output's name.
    setup.inputDeviceName = setup.outputDeviceName;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    // Bit 1 alone, the second input. It differs from the default pair opened earlier, so unmuting
    // shows whether this choice or the default was remembered.
    setup.inputChannels.setBit(1);
    ASSERT_TRUE(holder.deviceManager.setAudioDeviceSetup(setup, true).isEmpty());
    // The setup call itself opens the input; the holder closes it again when the device manager's
    // change message arrives.
    ASSERT_TRUE(pumpUntil([&] { return activeInputs().isZero(); })) << "the muted input stayed open";
    EXPECT_TRUE(holder.getInputChoice().known);
    holder.setShouldMuteInput(false);
    EXPECT_EQ(activeInputs().countNumberOfSetBits(), 1);
    EXPECT_TRUE(activeInputs()[1]);
    ASSERT_TRUE(render());
    // The marker of the second input is 0.2. It arrives in the processor's first channel because a
    // single open input is treated as mono, whichever number it has on the device.
    EXPECT_FLOAT_EQ(probe->firstInput[0].load(), 0.2f) << "the second input, alone, feeds both sides";
}

// Guards against the file being overwritten with what is open at the moment. While the input is
// muted, the running setup has no input at all, and storing it as it stands would lose the device
// and channels chosen earlier.
TEST_F(PluginHolder, TheDeviceFileKeepsTheChosenInputWhileAMutedStartLeavesItClosed)
{
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    writeFile(deviceFile, "<DEVICESETUP deviceType=\"Simulated\" audioOutputDeviceName=\"Simulated Device\" "
                          "audioInputDeviceName=\"Simulated Device\" audioDeviceInChans=\"10\" "
                          "audioDeviceBufferSize=\"256\" shouldMuteInput=\"1\"/>");
    {
        CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice(2)));
        auto* device = holder.deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), 256) << "the stored setup was restored";
        EXPECT_TRUE(device->getActiveInputChannels().isZero()) << "a muted input is not opened";

        // Another buffer size, chosen while muted: the file keeps the input as chosen.
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        // Changes the block size alone, in a setup that has no input because of the mute. The
        // write this sets off has to fill in the input from the earlier choice.
        setup.bufferSize = 128;
        ASSERT_TRUE(holder.deviceManager.setAudioDeviceSetup(setup, true).isEmpty());
        // The file is there from the start with 256 in it, so waiting for it to exist would prove
        // nothing. The null check covers a poll at which the file can't be parsed.
        ASSERT_TRUE(pumpUntil([&] {
            return juce::parseXML(deviceFile) != nullptr
                   && juce::parseXML(deviceFile)->getIntAttribute("audioDeviceBufferSize") == 128;
        }));
        const auto xml = juce::parseXML(deviceFile);
        EXPECT_EQ(xml->getStringAttribute("audioInputDeviceName"), "Simulated Device");
        // The channels are stored as a binary number with the first channel at the right: "10" has
        // bit 1 set, which is the second input.
        EXPECT_EQ(xml->getStringAttribute("audioDeviceInChans"), "10");
        EXPECT_EQ(xml->getStringAttribute("shouldMuteInput"), "1");
    }
    // Started unmuted, the stored input opens: its second channel alone.
    writeFile(deviceFile, deviceFile.loadFileAsString().replace("shouldMuteInput=\"1\"", "shouldMuteInput=\"0\""));
    CustomStandalonePluginHolder again(tessaly::test::simulatedOptions(tessaly::test::manualDevice(2)));
    ASSERT_FALSE(again.isInputMuted());
    const auto inputs = again.deviceManager.getCurrentAudioDevice()->getActiveInputChannels();
    // Two open inputs would mean that the channels fell back to the default pair; one, with index
    // 1, matches the stored "10".
    EXPECT_EQ(inputs.countNumberOfSetBits(), 1);
    EXPECT_TRUE(inputs[1]);
}

// Runs three sessions in a row on the same files: unmute in the first, mute in the second, look in
// the third. Each setting is checked in the file while its holder is still running and again
// through the start that follows.
TEST_F(PluginHolder, TheInputsChoiceIsKeptAtOnceAcrossStartsMutedOrUnmutedAsTheDeviceIs)
{
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    // Gives three different answers, the stored value, "none" for a setup without the attribute,
    // and "no file" when nothing can be parsed, so a failed comparison tells which it was.
    const auto storedMute = [&] {
        const auto xml = juce::parseXML(deviceFile);
        return xml != nullptr ? xml->getStringAttribute("shouldMuteInput", "none") : juce::String("no file");
    };
    // Returns -1 without a device, so that an expected 0 means an open device with its input
    // closed and can't be met by having no device.
    const auto inputsOpen = [](CustomStandalonePluginHolder& holder) {
        auto* device = holder.deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : -1;
    };
    struct Case
    {
        const char* name;
        const char* deviceFile; // null: no file, no device chosen
        // The way the setting is changed, so that the same three sessions can run through the
        // holder's method and through the bound Value.
        std::function<void(CustomStandalonePluginHolder&, bool muted)> change;
    };
    const auto byTheWindow = [](CustomStandalonePluginHolder& holder, bool muted) { holder.setShouldMuteInput(muted); };
    // The settings dialog's switch holds the value; its listeners are told on the message thread.
    const auto bySwitch = [](CustomStandalonePluginHolder& holder, bool muted) {
        holder.shouldMuteInput = muted;
        // Waits until the change has arrived, so callers can treat both ways alike. The result
        // isn't checked here; a change that never arrived shows in the stored value compared right
        // after.
        pumpUntil([&] { return holder.isInputMuted() == muted; });
    };
    const Case cases[] = {
        {"no device chosen, the window's switch", nullptr, byTheWindow},
        {"no device chosen, the dialog's switch", nullptr, bySwitch},
        {"a chosen device",
         "<DEVICESETUP deviceType=\"Simulated\" audioOutputDeviceName=\"Simulated Device\" "
         "audioInputDeviceName=\"Simulated Device\" audioDeviceBufferSize=\"256\" shouldMuteInput=\"1\"/>",
         byTheWindow},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stateFolder().deleteRecursively();
        if (c.deviceFile != nullptr)
            writeFile(deviceFile, c.deviceFile);
        {
            auto holder = std::make_unique<CustomStandalonePluginHolder>(
                tessaly::test::simulatedOptions(tessaly::test::manualDevice(2)));
            ASSERT_TRUE(holder->isInputMuted());
            // Unmuted: kept at once, so that a program that never reaches its end keeps it too.
            c.change(*holder, false);
            // Read while the holder is alive, so the write at exit can't be what put it there.
            EXPECT_EQ(storedMute(), "0");
            holder.reset();
        }
        {
            // The next start: the input unmuted and open, on the device it had.
            CustomStandalonePluginHolder again(tessaly::test::simulatedOptions(tessaly::test::manualDevice(2)));
            EXPECT_FALSE(again.isInputMuted());
            EXPECT_EQ(inputsOpen(again), 2);
            if (c.deviceFile != nullptr)
                EXPECT_EQ(again.deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256);
            // Muted again: kept too, and the start after it is muted with its input closed.
            c.change(again, true);
            // Also read before the holder goes, for the same reason as in the first session, this
            // time for the change back to muted.
            EXPECT_EQ(storedMute(), "1");
        }
        CustomStandalonePluginHolder third(tessaly::test::simulatedOptions(tessaly::test::manualDevice(2)));
        EXPECT_TRUE(third.isInputMuted());
        EXPECT_EQ(inputsOpen(third), 0);
        // Holds for the rows that began without a file too: storing the mute setting has to bring
        // the input's name along, even though this input was closed at the time.
        EXPECT_EQ(juce::parseXML(deviceFile)->getStringAttribute("audioInputDeviceName"), "Simulated Device")
            << "the input it opens when unmuted is kept";
    }
}

// ---- preparation -------------------------------------------------------------------------------

TEST_F(PluginHolder, ARestartWithinOneHertzKeepsThePreparationAndANewBlockSizeRepreparesIt)
{
    // Restarts the device at slightly and at clearly different settings and counts the
    // preparations. Preparing again for a rate that merely wobbles would reset the processor for
    // nothing, while a block size it wasn't prepared for has to lead to a new preparation.
    ProbeProcessor* probe = nullptr;
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice(), &probe));
    auto* device = tessaly::test::simulatedDevice(holder);
    ASSERT_NE(device, nullptr);
    // Sets a known starting point, 48000 Hz and 512 samples, before the counter is read. The
    // device starts the holder again without a stop in between, so the holder can't rely on having
    // been released first.
    device->restartWithoutStopping(48000.0, 512);
    const int prepares = probe->prepares.load();
    ASSERT_TRUE(holder.isPrepared());
    ASSERT_EQ(holder.getPreparedSampleRate(), 48000.0);

    struct Step
    {
        double rate;
        int block;
        bool expectReprepared;
    };
    // The order matters, as each step starts from what the one before left. 48000.5 and 48001.0
    // are within 1 Hz of the prepared 48000 and change nothing; 256 samples prepare again at
    // 48000.0; from there 48002.0 is 2 Hz away and prepares once more.
    const Step steps[] = {
        {48000.5, 512, false}, {48001.0, 512, false}, {48000.0, 256, true}, {48002.0, 256, true}, {44100.0, 256, true}};
    int expected = prepares;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(juce::String(step.rate) + " Hz, " + juce::String(step.block));
        device->restartWithoutStopping(step.rate, step.block);
        // A running total, so a preparation too many or too few is reported at the step where it
        // happens.
        expected += step.expectReprepared ? 1 : 0;
        EXPECT_EQ(probe->prepares.load(), expected);
        EXPECT_TRUE(holder.isPrepared());
        EXPECT_EQ(holder.getPreparedBlockSize(), step.block);
        // Checked just for these steps: where the preparation was kept, the probe still holds the
        // rate it was last prepared with, such as 48000 while the device runs at 48000.5.
        if (step.expectReprepared)
        {
            EXPECT_EQ(probe->preparedRate.load(), step.rate);
        }
        // Every block still runs at the device's block size.
        const int blocks = probe->blocks.load();
        ASSERT_TRUE(device->renderNextBlock());
        EXPECT_EQ(probe->blocks.load(), blocks + 1);
    }

    // A stop releases; the callback then plays silence.
    holder.audioDeviceStopped();
    EXPECT_FALSE(holder.isPrepared());
    EXPECT_EQ(holder.getPreparedBlockSize(), 0);
    EXPECT_GE(probe->releases.load(), 1);
}

// Holds a preparation open on a second thread and plays the audio thread from the test's own. The
// callback must give up on the busy lock at once and write silence, then process normally when the
// preparation is over.
TEST_F(PluginHolder, TheAudioCallbackPlaysSilenceInsteadOfWaitingWhileTheProcessorIsBeingPrepared)
{
    ProbeProcessor* probe = nullptr;
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice(), &probe));
    ASSERT_TRUE(holder.isPrepared());

    holder.setShouldMuteInput(false); // opens the input, which prepares the processor again
    ASSERT_TRUE(holder.isPrepared());
    juce::WaitableEvent preparing, release;
    // Installed after the input was unmuted above: the preparation that the unmuting causes runs
    // on this thread and would sit in the wait with nobody to release it. The limit of 10000 ms
    // keeps a failed run from hanging forever.
    probe->onPrepare = [&] {
        preparing.signal();
        release.wait(10000);
    };
    std::thread preparer([&] { holder.reprepareForCurrentDevice(); });
    // From here on the other thread is known to be inside the preparation. Calling the callback
    // earlier could find the lock still free.
    ASSERT_TRUE(preparing.wait(5000));

    float left[512], right[512], in[512];
    std::fill(std::begin(in), std::end(in), 0.3f);
    std::fill(std::begin(left), std::end(left), 1.0f);
    std::fill(std::begin(right), std::end(right), 1.0f);
    const float* inputs[] = {in, in};
    float* outputs[] = {left, right};
    const int blocks = probe->blocks.load();
    // The time limit tells a callback that returned at once from one that waited: the preparation
    // stays blocked until release is signalled, so a waiting callback would be far beyond 50 ms.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    holder.audioDeviceIOCallbackWithContext(inputs, 2, outputs, 2, 512, {});
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 50.0) << "the callback waited for the lock";
    EXPECT_EQ(probe->blocks.load(), blocks) << "a block ran against a processor being prepared";
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[511], 0.0f);

    release.signal();
    // Joined before the hook is cleared, so that the other thread can't be running the function
    // while it is being replaced.
    preparer.join();
    probe->onPrepare = nullptr;
    // The same buffers are used again. They hold silence from the first call, so 0.15, half of the
    // 0.3 that went in, shows that a block was really processed.
    holder.audioDeviceIOCallbackWithContext(inputs, 2, outputs, 2, 512, {});
    EXPECT_EQ(probe->blocks.load(), blocks + 1);
    EXPECT_FLOAT_EQ(left[100], 0.15f);
}

// Runs the real processor instead of the probe, as its own blocks are part of what must not
// allocate. Memory requests can wait on a lock held by another thread, which an audio callback
// can't afford.
TEST_F(PluginHolder, TheSteadyStateCallbackDoesNotAllocate)
{
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    ASSERT_TRUE(holder.isPrepared());
    ASSERT_EQ(holder.getPreparedBlockSize(), 512);

    // Sized before any counting starts, for the largest block used below. The sine keeps real
    // signal in the processor instead of silence.
    std::vector<float> in(512), left(512), right(512);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.4f * std::sin(0.05f * static_cast<float>(i));
    const float* stereoIn[] = {in.data(), in.data()};
    const float* monoIn[] = {in.data()};
    float* outputs[] = {left.data(), right.data()};

    struct Case
    {
        const char* name;
        bool muted;
        const float* const* inputs;
        int numInputs;
        int numSamples;
    };
    // The last row passes 200 samples to a processor prepared for 512: a block shorter than
    // prepared must not lead to a new allocation either.
    const Case cases[] = {
        {"stereo, unmuted", false, stereoIn, 2, 512},
        {"mono, unmuted", false, monoIn, 1, 512},
        {"muted", true, stereoIn, 2, 512},
        {"shorter block", false, stereoIn, 2, 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Changing the setting may close or open the input and prepare the processor again. That
        // work allocates, so it stands outside the counted part.
        holder.setShouldMuteInput(c.muted);
        for (int warm = 0; warm < 200; ++warm) // first contact: latency report and design hand-overs settle
            holder.audioDeviceIOCallbackWithContext(c.inputs, c.numInputs, outputs, 2, c.numSamples, {});
        size_t allocations = 0;
        bool finite = true;
        for (int i = 0; i < 200; ++i)
        {
            {
                // The scope covers the callback alone. The checks of the samples and the test
                // macros come after its end, so that their own allocations aren't counted.
                tessaly::test::AllocationScope scope;
                holder.audioDeviceIOCallbackWithContext(c.inputs, c.numInputs, outputs, 2, c.numSamples, {});
                allocations += scope.count();
            }
            // Looks at an early sample and at the last of the block, index 199 for the short one,
            // so that a run without allocations can't pass with broken output.
            finite = finite && std::isfinite(left[5]) && std::isfinite(right[c.numSamples - 1]);
        }
        EXPECT_EQ(allocations, 0u);
        EXPECT_TRUE(finite);
    }
}

// ---- state files -------------------------------------------------------------------------------

TEST_F(PluginHolder, AnEmptyOrGarbageStateAtStartLeavesTheDefaults)
{
    // Zero bytes never reach the processor; other bytes do, and the processor keeps its values.
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The lengths are given because the garbage starts with a zero byte and would count as empty
    // if it were taken as a C string: 2 bytes, 13 letters and 2 bytes make 17.
    const Case cases[] = {
        {"zero bytes", {}},
        {"garbage", juce::MemoryBlock("\x00\x13garbage-bytes\xff\xfe", 17)},
        {"truncated binary XML", juce::MemoryBlock("VC2!\x40\x00\x00\x00ONYR", 12)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = CustomStandalonePluginHolder::getPluginStateFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()) || c.bytes.isEmpty());
        // JUCE deletes a file when it is asked to replace it with no data, so the empty file has
        // to be created separately. Without this step the row would test a missing file.
        if (c.bytes.isEmpty())
        {
            ASSERT_TRUE(file.create().wasOk());
        }
        CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
        ASSERT_NE(holder.getProcessor(), nullptr);
        // The two kinds of defaults differ because the garbage is really handed to the processor,
        // while the zero bytes are held back and leave it as it was built.
        EXPECT_TRUE(tessaly::test::holdsTheDefaults(*holder.getProcessor(), c.bytes.isEmpty()
                                                                                ? tessaly::test::Defaults::asBuilt
                                                                                : tessaly::test::Defaults::afterALoad));
        EXPECT_TRUE(holder.isPrepared());
        // What did not load is kept aside, each damaged file in a copy of its own; nothing is
        // kept of an empty file.
        const auto& copy = holder.getKeptStateCopy();
        // A default File means that no copy was made, which is expected for the empty file alone.
        EXPECT_EQ(copy == juce::File(), c.bytes.isEmpty());
        if (!c.bytes.isEmpty())
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE(copy.loadFileAsData(kept));
            // Compared byte for byte, so that the copy can still be used to recover what was in
            // the damaged file.
            EXPECT_EQ(kept, c.bytes);
            EXPECT_EQ(copy.getParentDirectory(), file.getParentDirectory());
            EXPECT_TRUE(copy.getFileName().startsWith("plugin_state.bin")) << copy.getFileName();
        }
    }
}

TEST_F(PluginHolder, TheStateFileCarriesTheProcessorStateAcrossStarts)
{
    const char* id = "macro_knob_0";
    float changed = -1.0f;
    {
        CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
        setNonDefault(*holder.getProcessor(), id);
        // Read back and not assumed, as the parameter decides which value it settles on.
        changed = valueOf(*holder.getProcessor(), id);
        holder.savePluginState();
    }
    ASSERT_GT(CustomStandalonePluginHolder::getPluginStateFile().getSize(), 0);
    CustomStandalonePluginHolder again(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    EXPECT_FLOAT_EQ(valueOf(*again.getProcessor(), id), changed);

    // Saving an empty state removes the file instead of leaving zero bytes.
    ProbeProcessor* probe = nullptr;
    CustomStandalonePluginHolder probed(tessaly::test::simulatedOptions(tessaly::test::manualDevice(), &probe));
    // Emptied after the start and just before the save, so it is the save that meets an empty
    // state. The file left by the first holder is there to be removed.
    probe->state.reset();
    probed.savePluginState();
    EXPECT_FALSE(CustomStandalonePluginHolder::getPluginStateFile().exists());
}

// Takes the timer's steps by hand so that each one can be checked, and counts the reads of the
// state as well as the writes. The last part lets the real timer do the same once.
TEST_F(PluginHolder, TheStateIsWrittenOnceAfterItChangesAndOnlyWhenItChanged)
{
    const char* id = "macro_knob_0";
    const auto file = CustomStandalonePluginHolder::getPluginStateFile();
    auto options = tessaly::test::simulatedOptions(tessaly::test::manualDevice());
    options.stateSaveDelayMs = 0; // the test takes the timer's steps itself
    float changed = -1.0f;
    {
        CustomStandalonePluginHolder holder(std::move(options));
        EXPECT_FALSE(holder.saveStateIfChanged()) << "nothing changed since the start";
        EXPECT_FALSE(file.exists());
        setNonDefault(*holder.getProcessor(), id);
        changed = valueOf(*holder.getProcessor(), id);
        EXPECT_TRUE(holder.saveStateIfChanged());
        ASSERT_TRUE(file.existsAsFile());
        // An unchanged modification time shows that the second step did not write the same content
        // again, which the return value alone would not prove.
        const auto written = file.getLastModificationTime();
        EXPECT_FALSE(holder.saveStateIfChanged()) << "the state reads the same until it changes";
        EXPECT_EQ(file.getLastModificationTime(), written);

        // At rest the state is not read at every step (reading writes it all out as text): only
        // after a change, and at the full check that catches anything else.
        const int reads = holder.getStateReads();
        // Makes fullCheckTicks minus one steps, none of which may read the state. If the constant
        // were 10, steps 1 to 9 would read nothing and the call after the loop, the tenth, would
        // read once.
        for (int tick = 1; tick < CustomStandalonePluginHolder::fullCheckTicks; ++tick)
            EXPECT_FALSE(holder.saveStateIfChanged());
        EXPECT_EQ(holder.getStateReads(), reads);
        EXPECT_FALSE(holder.saveStateIfChanged());
        EXPECT_EQ(holder.getStateReads(), reads + 1) << "the full check";
        // What the processor keeps in its trees' state beside the parameters is written too.
        auto* application = dynamic_cast<ONYRLimiterAudioProcessor*>(holder.getProcessor());
        ASSERT_NE(application, nullptr);
        application->getMainTree().state.setProperty("local_test_file", "/tmp/kept.json", nullptr);
        EXPECT_TRUE(holder.saveStateIfChanged());
        // One read more than after the full check: the property was noticed at the very next step,
        // without waiting for another full round.
        EXPECT_EQ(holder.getStateReads(), reads + 2);
        // What a crash leaves: the file as written, without the save at close.
        CustomStandalonePluginHolder restarted(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
        EXPECT_FLOAT_EQ(valueOf(*restarted.getProcessor(), id), changed);
        EXPECT_EQ(restarted.getKeptStateCopy(), juce::File());
    }

    // The holder's own timer, on the message thread, writes a change within its interval.
    ASSERT_TRUE(file.deleteFile());
    auto timed = tessaly::test::simulatedOptions(tessaly::test::manualDevice());
    timed.stateSaveDelayMs = 50;
    CustomStandalonePluginHolder holder(std::move(timed));
    setNonDefault(*holder.getProcessor(), "macro_knob_1");
    // With an interval of 50 ms, the limit of 2000 ms leaves room for 40 rounds on a busy machine.
    EXPECT_TRUE(pumpUntil([&] { return file.existsAsFile(); }, 2000));
}

// Loads and saves through files picked by the user and checks three results each time: the outcome
// returned, the message shown, and the path remembered. The path is remembered before it is known
// whether the file is any good, so that the next chooser opens in the same place.
TEST_F(PluginHolder, TheChoosersFilesBecomeLastStateFileEvenWhenTheyFail)
{
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    auto& processor = *holder.getProcessor();
    const auto folder = home.root.getChildFile("chosen");
    ASSERT_TRUE(folder.createDirectory().wasOk());

    // Another attribute of the window-state file stays.
    writeFile(CustomStandalonePluginHolder::getWindowStateFile(), "<WindowState windowX=\"12\" windowY=\"34\"/>");

    struct Case
    {
        const char* name;
        juce::File file;
        juce::MemoryBlock content; // written before loading; empty with writeFirst false: missing
        bool writeFirst;
        bool expectLoaded;
    };
    // The missing file comes first for a reason: the rows share one processor, and this row
    // expects it as it was built. After a row that loads something, it would hold the defaults of
    // a load instead.
    const Case cases[] = {
        {"missing file", folder.getChildFile("missing.state"), {}, false, false},
        {"zero bytes", folder.getChildFile("empty.state"), {}, true, true},
        {"garbage", folder.getChildFile("garbage.state"), juce::MemoryBlock("not a state at all", 18), true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.writeFirst)
        {
            ASSERT_TRUE(c.file.create().wasOk());
            if (!c.content.isEmpty())
            {
                ASSERT_TRUE(c.file.replaceWithData(c.content.getData(), c.content.getSize()));
            }
        }
        EXPECT_EQ(holder.loadStateFromFile(c.file), c.expectLoaded);
        // The message has to be there exactly when the load failed; a box after a good load is as
        // wrong as none after a bad one.
        EXPECT_EQ(holder.getMessageBox() != nullptr, !c.expectLoaded);
        if (auto* box = holder.getMessageBox())
        {
            EXPECT_EQ(box->getName(), "Error whilst loading");
            box->exitModalState(1); // its OK button
            // Closing a modal component is completed by a message, so the box is still there right
            // after the call. Going on at once would let the next row find it and take it for its
            // own.
            ASSERT_TRUE(pumpUntil([&] { return holder.getMessageBox() == nullptr; }));
        }
        EXPECT_TRUE(tessaly::test::holdsTheDefaults(processor, c.expectLoaded ? tessaly::test::Defaults::afterALoad
                                                                              : tessaly::test::Defaults::asBuilt));
        EXPECT_EQ(CustomStandalonePluginHolder::getLastFile(), c.file);
        const auto xml = juce::parseXML(CustomStandalonePluginHolder::getWindowStateFile());
        ASSERT_NE(xml, nullptr);
        // The position was written before the first row, so finding 12 here shows that recording
        // the path adds to the window's file instead of replacing it.
        EXPECT_EQ(xml->getIntAttribute("windowX"), 12);
        EXPECT_EQ(xml->getStringAttribute("lastStateFile"), c.file.getFullPathName());
    }

    // A save that cannot be written still records the file, and shows the save error.
    const auto unwritable = folder.getChildFile("no-such-folder").getChildFile("x.state");
    EXPECT_FALSE(holder.saveStateToFile(unwritable));
    ASSERT_NE(holder.getMessageBox(), nullptr);
    EXPECT_EQ(holder.getMessageBox()->getName(), LocaleManager::getInstance().getString("standalone_save_error_title"));
    EXPECT_EQ(CustomStandalonePluginHolder::getLastFile(), unwritable);

    // A good save and load carry the state.
    setNonDefault(processor, "macro_knob_1");
    const float changed = valueOf(processor, "macro_knob_1");
    const auto saved = folder.getChildFile("good.state");
    ASSERT_TRUE(holder.saveStateToFile(saved));
    ASSERT_TRUE(saved.getSize() > 0);
    // A separate holder, so that the changed value can't simply be left over in the processor that
    // saved it.
    CustomStandalonePluginHolder other(tessaly::test::simulatedOptions(tessaly::test::manualDevice()));
    ASSERT_TRUE(other.loadStateFromFile(saved));
    EXPECT_FLOAT_EQ(valueOf(*other.getProcessor(), "macro_knob_1"), changed);
}

TEST_F(PluginHolder, LastStateFileFallsBackToTheDocumentsFolderUnlessItIsAnAbsolutePath)
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    struct Case
    {
        const char* name;
        const char* windowState; // null: no file
        juce::File expected;
    };
    // Two conditions have to hold, a WindowState root and an absolute path in the attribute. The
    // relative row would otherwise depend on the folder the program was started from. The test
    // creates no file at the absolute path, so the path counts by its form.
    const Case cases[] = {
        {"no file", nullptr, documents},
        {"no attribute", "<WindowState windowX=\"1\"/>", documents},
        {"empty", "<WindowState lastStateFile=\"\"/>", documents},
        {"relative", "<WindowState lastStateFile=\"states/mine.bin\"/>", documents},
        {"absolute", "<WindowState lastStateFile=\"/tmp/some/where.bin\"/>", juce::File("/tmp/some/where.bin")},
        {"another root, not read", "<Other lastStateFile=\"/tmp/x.bin\"/>", documents},
        {"unparsable", "<WindowState lastStateFile=", documents},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the row before wrote; the row without a file depends on it.
        CustomStandalonePluginHolder::getWindowStateFile().deleteFile();
        if (c.windowState != nullptr)
            writeFile(CustomStandalonePluginHolder::getWindowStateFile(), c.windowState);
        EXPECT_EQ(CustomStandalonePluginHolder::getLastFile(), c.expected);
    }
}

} // namespace

// Compares the device before and after a restart and counts releases and preparations, which tells
// a real reopening from a call that merely reports success.
TEST_F(PluginHolder, ARestartReopensTheDeviceWithTheSameSetupAndPreparesAgain)
{
    ProbeProcessor* probe = nullptr;
    CustomStandalonePluginHolder holder(tessaly::test::simulatedOptions(tessaly::test::manualDevice(), &probe));
    ASSERT_NE(tessaly::test::simulatedDevice(holder), nullptr);
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    // Chosen to differ from the 512 samples that the manual device starts with, so a restart that
    // fell back to the defaults would be seen.
    setup.bufferSize = 256;
    ASSERT_TRUE(holder.deviceManager.setAudioDeviceSetup(setup, true).isEmpty());
    const auto before = holder.deviceManager.getAudioDeviceSetup();
    ASSERT_TRUE(holder.isPrepared());
    // Taken after the choice above, which prepares the processor itself. Counting from an earlier
    // point would let that preparation pass for the one of the restart.
    const int releases = probe->releases.load(), prepares = probe->prepares.load();

    EXPECT_TRUE(holder.restartAudioDevice().wasOk());
    EXPECT_FALSE(holder.isRestartingAudioDevice()) << "the flag is cleared";
    ASSERT_NE(holder.deviceManager.getCurrentAudioDevice(), nullptr);
    const auto after = holder.deviceManager.getAudioDeviceSetup();
    EXPECT_EQ(after.outputDeviceName, before.outputDeviceName);
    EXPECT_EQ(after.inputDeviceName, before.inputDeviceName);
    EXPECT_EQ(after.sampleRate, before.sampleRate);
    EXPECT_EQ(after.bufferSize, 256);
    EXPECT_GT(probe->releases.load(), releases);
    EXPECT_GT(probe->prepares.load(), prepares);
    EXPECT_TRUE(holder.isPrepared());
}
