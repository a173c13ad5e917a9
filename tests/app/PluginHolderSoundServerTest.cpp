// The plug-in holder on the system's own device types with a real sound server: pulseaudio with a
// null sink (its monitor the default source, as on a machine without a microphone), reached
// through the server's own device type, and pactl as the desktop's side. What the server lists is what
// the program opened: with the input muted it records nothing, not even for a moment while it
// starts; unmuted it records, and muted again it stops, the output playing all the while. A server
// that goes away and comes back (ended as `pulseaudio --kill` ends it) leaves the program playing
// again as it did, and never unable to end, nor does one that hangs.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/SoundServerDevices.h"
#include "common/LocaleManager.h"
#include "hearing/home/NativeAudioSettingsDialog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

#include <array>

using namespace tessaly::test;

namespace
{
class PluginHolderOnASoundServer : public ::testing::Test
{
protected:
    TempHome home;
    PrivateSoundServer server;
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        LocaleManager::getInstance().initialize("en");
        ASSERT_TRUE(server.isRunning());
        // ALSA's default device is the server while PULSE_SERVER names it.
        home.set("PULSE_SERVER", server.serverAddress());
    }

    /** The holder on the system's device types, its processor a probe that counts its blocks. */
    template <typename Probe>
    static std::unique_ptr<CustomStandalonePluginHolder> startHolder(Probe*& probe)
    {
        CustomStandalonePluginHolder::Options options;
        options.stateSaveDelayMs = 0;
        options.createProcessor = [&probe] {
            auto p = std::make_unique<Probe>();
            probe = p.get();
            return std::unique_ptr<juce::AudioProcessor>(std::move(p));
        };
        return std::make_unique<CustomStandalonePluginHolder>(std::move(options));
    }

    /** A holder started on the server's device and playing: its probe has made some blocks. */
    template <typename Probe>
    static std::unique_ptr<CustomStandalonePluginHolder> startPlaying(Probe*& probe)
    {
        auto held = startHolder(probe);
        EXPECT_NE(held->deviceManager.getCurrentAudioDevice(), nullptr) << "the sound server's device did not open";
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > 20; }, 10000)) << "the device does not play";
        return held;
    }

    /** Writes down every stream the server makes from now on (pactl subscribe, line by line:
        pactl writes its events through stdio, which would hold them in a buffer); returns once
        the client another pactl makes shows that the watch has begun. */
    std::unique_ptr<BackgroundProgram> watchStreams()
    {
        auto watch =
            std::make_unique<BackgroundProgram>(std::vector<std::string>{"stdbuf", "-oL", "pactl", "subscribe"},
                                                server.environment(), home.home.getChildFile("pactl-events.txt"));
        const bool begun = waitUntil([&] {
            server.pactl({"info"});
            return watch->log().find("'new' on client") != std::string::npos;
        });
        EXPECT_TRUE(begun) << watch->log();
        return watch;
    }

    /** Unloads every module of the server whose line in its list holds `part` (a sink or source
        taken away). */
    void unloadModulesWith(const juce::String& part) const
    {
        for (const auto& line :
             juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "modules"}).output)))
            if (line.contains(part))
                server.pactl({"unload-module", line.upToFirstOccurrenceOf("\t", false, false).trim().toStdString()});
    }

    /** How many capture streams ("source-outputs") or playback streams ("sink-inputs") the
        server lists now. */
    int listed(const char* kind) const
    {
        auto lines = juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", kind}).output));
        lines.removeEmptyStrings();
        return lines.size();
    }

    /** The server's name of the source the first capture stream records from (`pactl list short`:
        a capture stream's second field is its source's index, a source's the index then the name). */
    juce::String recordsFrom(const char* streams = "source-outputs", const char* devices = "sources") const
    {
        const auto fields = [](const juce::String& line) { return juce::StringArray::fromTokens(line, "\t", ""); };
        const auto source = fields(juce::String(server.pactl({"list", "short", streams}).output))[1];
        for (const auto& line :
             juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", devices}).output)))
            if (fields(line)[0] == source)
                return fields(line)[1];
        return {};
    }
    /** The server's name of the sink the first playback stream plays to. */
    juce::String playsOn() const { return recordsFrom("sink-inputs", "sinks"); }
};

TEST_F(PluginHolderOnASoundServer, AMutedInputRecordsNothingAndAnUnmutedOneRecordsUntilMutedAgain)
{
    const auto watching = watchStreams();
    auto& watch = *watching;

    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    auto& holder = *held;
    ASSERT_NE(holder.deviceManager.getCurrentAudioDevice(), nullptr) << "the sound server's device did not open";
    ASSERT_TRUE(holder.isInputMuted());
    ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > 20; }, 10000)) << "the device does not play";

    EXPECT_EQ(listed("sink-inputs"), 1) << server.pactl({"list", "short", "sink-inputs"}).output;
    EXPECT_EQ(listed("source-outputs"), 0) << server.pactl({"list", "short", "source-outputs"}).output;
    EXPECT_EQ(watch.log().find("'new' on source-output"), std::string::npos)
        << "a capture stream was made while the input is muted:\n"
        << watch.log();
    EXPECT_TRUE(holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().isZero());

    // Unmuted, the default source is recorded and reaches the processor.
    holder.setShouldMuteInput(false);
    ASSERT_NE(holder.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_GT(holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 0);
    EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; }))
        << server.pactl({"list", "short", "source-outputs"}).output;
    const int blocks = probe->blocks.load();
    ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 10000)) << "the device stopped playing";

    // Muted again, it records nothing, and still plays.
    holder.setShouldMuteInput(true);
    EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 0; }))
        << server.pactl({"list", "short", "source-outputs"}).output;
    const int later = probe->blocks.load();
    ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > later + 20; }, 10000)) << "the device stopped playing";
    EXPECT_EQ(listed("sink-inputs"), 1);

    // So too with no output: the input open alone, then muted; a rate and a block chosen before
    // are the ones it opens at again with an output.
    holder.setShouldMuteInput(false);
    auto chosen = holder.deviceManager.getAudioDeviceSetup();
    chosen.sampleRate = chosen.sampleRate == 48000.0 ? 32000.0 : 48000.0;
    chosen.bufferSize = 1024;
    ASSERT_EQ(holder.deviceManager.setAudioDeviceSetup(chosen, true), juce::String());
    auto inputAlone = holder.deviceManager.getAudioDeviceSetup();
    inputAlone.outputDeviceName = {};
    ASSERT_EQ(holder.deviceManager.setAudioDeviceSetup(inputAlone, true), juce::String());
    EXPECT_TRUE(pumpUntil([&] { return listed("source-outputs") == 1 && listed("sink-inputs") == 0; }, 3000));
    holder.setShouldMuteInput(true);
    EXPECT_TRUE(pumpUntil([&] { return listed("source-outputs") == 0; }, 3000))
        << "a muted input with no output records: " << server.pactl({"list", "short", "source-outputs"}).output;
    holder.setShouldMuteInput(false);
    auto withOutput = holder.deviceManager.getAudioDeviceSetup();
    withOutput.outputDeviceName = chosen.outputDeviceName;
    ASSERT_EQ(holder.deviceManager.setAudioDeviceSetup(withOutput, true), juce::String());
    ASSERT_NE(holder.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(holder.deviceManager.getCurrentAudioDevice()->getCurrentSampleRate(), chosen.sampleRate);
    EXPECT_EQ(holder.deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), chosen.bufferSize);
    watch.stop();
}

/** The server's events of one kind ("sink-input": playback streams, "source-output": capture
    streams) that made a stream, in a log of pactl subscribe. */
int streamsMade(const std::string& events, const std::string& kind)
{
    int made = 0;
    const std::string marker = "'new' on " + kind + " #";
    for (auto at = events.find(marker); at != std::string::npos; at = events.find(marker, at + 1))
        ++made;
    return made;
}

TEST_F(PluginHolderOnASoundServer, AnInputThatStopsDeliveringNeverHoldsOrRemakesTheOutput)
{
    // A tone plays into a sink of its own, whose monitor is the listener's input; that sink is
    // suspended for a while (its monitor then delivers nothing) while the program plays on its own.
    ASSERT_EQ(server.pactl({"load-module", "module-null-sink", "sink_name=tessaly_test_tone"}).exitCode, 0);
    ASSERT_EQ(server.pactl({"load-module", "module-sine", "sink=tessaly_test_tone", "frequency=440"}).exitCode, 0);
    ASSERT_EQ(server.pactl({"set-default-source", "tessaly_test_tone.monitor"}).exitCode, 0);
    ASSERT_EQ(server.pactl({"set-default-sink", PrivateSoundServer::sinkName}).exitCode, 0);
    const auto watching = watchStreams();
    auto& watch = *watching;

    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    auto& holder = *held;
    ASSERT_NE(holder.deviceManager.getCurrentAudioDevice(), nullptr) << "the sound server's device did not open";
    holder.setShouldMuteInput(false);
    ASSERT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; }));
    const auto tone = [&] { return std::abs(probe->firstInput[0].load()) > 1.0e-4f; };
    ASSERT_TRUE(pumpUntil(tone, 10000)) << "the input's tone does not reach the processor";
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    const double blocksPerSecond = device->getCurrentSampleRate() / device->getCurrentBufferSizeSamples();
    const int playbackStreams = streamsMade(watch.log(), "sink-input");
    const int playing = listed("sink-inputs");

    // The input stops delivering: its sink is suspended, and no capture read finds anything for two
    // seconds.
    ASSERT_EQ(server.pactl({"suspend-sink", "tessaly_test_tone", "1"}).exitCode, 0);
    pumpFor(200);
    const int before = probe->blocks.load();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    pumpFor(2000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    const int played = probe->blocks.load() - before;
    // The output plays on in time, with silence in, on the stream it had.
    EXPECT_GT(played, 0.9 * seconds * blocksPerSecond)
        << played << " blocks in " << seconds << " s while the input delivered nothing";
    EXPECT_EQ(probe->firstInput[0].load(), 0.0f);
    EXPECT_EQ(streamsMade(watch.log(), "sink-input"), playbackStreams) << watch.log();
    EXPECT_EQ(listed("sink-inputs"), playing);

    // Delivering again: the tone comes back, on the same streams.
    ASSERT_EQ(server.pactl({"suspend-sink", "tessaly_test_tone", "0"}).exitCode, 0);
    EXPECT_TRUE(pumpUntil(tone, 10000)) << "the input's tone does not come back";
    EXPECT_EQ(streamsMade(watch.log(), "sink-input"), playbackStreams) << watch.log();
    watch.stop();
}

TEST_F(PluginHolderOnASoundServer, ABlockThatComesTooLateForTheDevicesBufferIsCountedAsADropout)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    auto& holder = *held;
    ASSERT_NE(holder.deviceManager.getCurrentAudioDevice(), nullptr) << "the sound server's device did not open";
    ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > 50; }, 10000)) << "the device does not play";
    EXPECT_TRUE(holder.getHeardDropouts().isFed());
    const auto before = holder.getHeardDropouts().counts().total();

    // One block takes a third of a second: far more than the device holds ahead.
    probe->stallOnceMs = 300;
    const int blocks = probe->blocks.load();
    ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 50; }, 10000)) << "the device stopped playing";
    EXPECT_GE(holder.getHeardDropouts().counts().total(), before + 1);
}
} // namespace

namespace
{
TEST_F(PluginHolderOnASoundServer, TheSystemsDeviceNumbersItsChannelsInTheListenersLanguageAndPlaysAsItself)
{
    LocaleManager::getInstance().initialize("de");
    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    auto& holder = *held;
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << "the sound server's device did not open";
    ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > 20; }, 10000)) << "the device does not play";

    // The server names the channels by their places, ALSA numbers them ("channel 1"): the listener
    // reads both in German.
    EXPECT_EQ(device->getTypeName(), SoundServerDeviceType::typeName);
    const auto outputs = device->getOutputChannelNames();
    ASSERT_GE(outputs.size(), 2) << outputs.joinIntoString(", ");
    EXPECT_EQ(outputs[0], juce::CharPointer_UTF8("Vorne links"));
    EXPECT_EQ(outputs[1], juce::CharPointer_UTF8("Vorne rechts"));
    EXPECT_EQ(NamedChannelsDeviceManager::inListenersLanguage(
                  {"channel 12", "system:playback_1", "channel x", "Subwoofer", "Aux 3"}),
              juce::StringArray({"Kanal 12", "system:playback_1", "channel x", "Subwoofer", "Aux 3"}));

    // The device the selector lists as chosen is the one playing, and the processor was told of it.
    auto* type = holder.deviceManager.getCurrentDeviceTypeObject();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getIndexOfDevice(device, false), type->getDeviceNames(false).indexOf(device->getName()));
    EXPECT_EQ(holder.deviceManager.getAudioDeviceSetup().outputDeviceName, device->getName());
    LocaleManager::getInstance().initialize("en");
}

// While a server runs, ALSA's "default" is its plug-in (the desktop's ALSA configuration loads it
// once the server answers): the ALSA type lists neither it nor the plug-in's own entries, each of
// which names the server.
TEST_F(PluginHolderOnASoundServer, TheAlsaTypeListsNoEntryThatPlaysThroughTheServer)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    juce::AudioIODeviceType* alsa = nullptr;
    for (auto* type : held->deviceManager.getAvailableDeviceTypes())
        if (type->getTypeName() == "ALSA")
            alsa = type;
    ASSERT_NE(alsa, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !alsa->getDeviceNames(false).isEmpty(); }, 10000)) << "the scan did not end";
    for (const bool inputs : {false, true})
        for (const auto& name : alsa->getDeviceNames(inputs))
        {
            EXPECT_FALSE(name.containsIgnoreCase("pulseaudio") || name.containsIgnoreCase("pipewire")) << name;
            EXPECT_FALSE(name.startsWith("Default ALSA")) << name;
        }
}

// A first start (no setup stored) while the server is frozen opens nothing; once the server answers
// its default plays, as at a start where it answers at once.
TEST_F(PluginHolderOnASoundServer, AFirstStartDuringAFreezePlaysTheServersDefaultOnceItAnswers)
{
    server.hang();
    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    auto& holder = *held;
    pumpFor(500);
    server.resume();
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto* device = holder.deviceManager.getCurrentAudioDevice();
            return device != nullptr && device->getTypeName() == SoundServerDeviceType::typeName;
        },
        5000))
        << "no device of the server opened";
    const int blocks = probe->blocks.load();
    EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
}

// A change of the device type in the settings holds the message thread for no more than a moment,
// to ALSA (a device playing on the server) and back; the server's device plays again.
TEST_F(PluginHolderOnASoundServer, AChangeOfTheDeviceTypeHoldsTheMessageThreadAMomentOnly)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    // The selector as the application's audio-settings dialog makes it.
    juce::AudioDeviceSelectorComponent selector(held->deviceManager, 0, 2, 0, 2, false, false, false, true);
    NativeAudioSettingsDialog::closeDeviceBeforeTypeChange(selector);
    juce::ComboBox* types = nullptr;
    for (auto* child : selector.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*>(child); box != nullptr && box->indexOfItemId(2) >= 0)
            types = box->getItemText(0) == SoundServerDeviceType::typeName ? box : types;
    ASSERT_NE(types, nullptr);
    for (const juce::String type : {"ALSA", SoundServerDeviceType::typeName})
    {
        const auto before = juce::Time::getMillisecondCounterHiRes();
        types->setText(type, juce::sendNotificationSync);
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - before, 500.0) << type;
        EXPECT_EQ(held->deviceManager.getCurrentAudioDeviceType(), type);
    }
    const int blocks = probe->blocks.load();
    EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play again";
}

TEST_F(PluginHolderOnASoundServer, ASwitchOfTheInputWhileItPlaysMakesNoNewPlaybackStreamAndMissesNoBlock)
{
    const auto watching = watchStreams();
    auto& watch = *watching;
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    const double blocksPerSecond = device->getCurrentSampleRate() / device->getCurrentBufferSizeSamples();
    const int playbackStreams = streamsMade(watch.log(), "sink-input");
    const int prepares = probe->prepares.load();

    const int before = probe->blocks.load();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 3; ++i)
    {
        // The device manager's test sound plays into each switch, which frees it at the stop.
        holder.deviceManager.playTestSound();
        pumpFor(50);
        holder.setShouldMuteInput(false);
        EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; }));
        EXPECT_GT(holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 0);
        pumpFor(150);
        // Another choice of its channels.
        holder.deviceManager.playTestSound();
        pumpFor(50);
        auto oneChannel = holder.deviceManager.getAudioDeviceSetup();
        oneChannel.inputChannels = 0b01;
        oneChannel.useDefaultInputChannels = false;
        EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(oneChannel, true), juce::String());
        EXPECT_EQ(holder.deviceManager.getCurrentAudioDevice()->getActiveInputChannels(), juce::BigInteger(0b01));
        pumpFor(100);
        holder.deviceManager.playTestSound();
        pumpFor(50);
        holder.setShouldMuteInput(true);
        EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 0; }));
        pumpFor(300);
    }
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    const int played = probe->blocks.load() - before;
    // The output played on through every switch: the same stream, its blocks in time, the
    // processor never prepared again.
    EXPECT_GT(played, 0.9 * seconds * blocksPerSecond) << played << " blocks in " << seconds << " s of switches";
    EXPECT_EQ(streamsMade(watch.log(), "sink-input"), playbackStreams) << watch.log();
    EXPECT_GE(streamsMade(watch.log(), "source-output"), 3) << watch.log();
    EXPECT_EQ(probe->prepares.load(), prepares);
    EXPECT_EQ(holder.deviceManager.getCurrentAudioDevice(), device) << "the device was made anew";
    EXPECT_EQ(holder.getHeardDropouts().counts().stops, 0u) << "a switch of the input stops no output";
    watch.stop();
}

// Another input chosen (a headset's microphone in place of the monitor, and back): the device
// manager makes a new device for each, and the output plays on through them on its one playback
// stream, the processor never prepared again, while the capture stream moves to the chosen source.
TEST_F(PluginHolderOnASoundServer, AnotherInputChosenWhileItPlaysKeepsThePlaybackStream)
{
    ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset"}).exitCode, 0);
    const auto watching = watchStreams();
    auto& watch = *watching;
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    holder.setShouldMuteInput(false);
    ASSERT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; }));
    // The two inputs, by the names the dialog lists and the server's own: the one the device
    // opened on (the server's default) first.
    const auto listedInputs = holder.deviceManager.getCurrentDeviceTypeObject()->getDeviceNames(true);
    const juce::String monitorName = juce::String(PrivateSoundServer::sinkName) + ".monitor";
    juce::StringArray inputs{holder.deviceManager.getAudioDeviceSetup().inputDeviceName}, serverNames;
    inputs.add(inputs[0] == "Null Input" ? listedInputs[listedInputs.indexOf("Null Input") == 0 ? 1 : 0]
                                         : juce::String("Null Input"));
    ASSERT_TRUE(listedInputs.contains(inputs[0]) && listedInputs.contains(inputs[1]))
        << listedInputs.joinIntoString(", ");
    for (const auto& input : inputs)
        serverNames.add(input == "Null Input" ? juce::String("tessaly_headset") : monitorName);
    const double blocksPerSecond = holder.deviceManager.getCurrentAudioDevice()->getCurrentSampleRate()
                                   / holder.deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples();
    const int playbackStreams = streamsMade(watch.log(), "sink-input");
    const int prepares = probe->prepares.load();
    const int before = probe->blocks.load();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 4; ++i)
    {
        const int next = (i + 1) % 2;
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        setup.inputDeviceName = inputs[next];
        ASSERT_EQ(holder.deviceManager.setAudioDeviceSetup(setup, true), juce::String());
        const auto wanted = serverNames[next];
        EXPECT_TRUE(pumpUntil([&] { return listed("source-outputs") == 1 && recordsFrom() == wanted; }, 3000))
            << "records from " << recordsFrom() << ", not " << wanted;
        pumpFor(200);
    }
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    const int played = probe->blocks.load() - before;
    EXPECT_EQ(streamsMade(watch.log(), "sink-input"), playbackStreams) << watch.log();
    EXPECT_EQ(probe->prepares.load(), prepares) << "the processor was prepared for a new output";
    EXPECT_GT(played, 0.9 * seconds * blocksPerSecond) << played << " blocks in " << seconds << " s of switches";
    EXPECT_EQ(holder.getHeardDropouts().counts().stops, 0u) << "a change of the input stopped the output";
    // What the settings keep is what runs: the last input chosen.
    EXPECT_EQ(holder.deviceManager.createStateXml()->getStringAttribute("audioInputDeviceName"), inputs[0]);
    watch.stop();
}

// Chosen while the server is frozen, another input is the one in force: the dialog and the setup
// name it through the freeze, and it records from it once the server answers.
TEST_F(PluginHolderOnASoundServer, AnotherInputChosenWhileTheServerIsFrozenRecordsOnceItAnswers)
{
    ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset"}).exitCode, 0);
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    holder.setShouldMuteInput(false);
    ASSERT_TRUE(pumpUntil([&] { return listed("source-outputs") == 1; }, 3000));
    const bool onHeadset = recordsFrom() == "tessaly_headset";
    const auto listedInputs = holder.deviceManager.getCurrentDeviceTypeObject()->getDeviceNames(true);
    const auto other =
        onHeadset ? listedInputs[listedInputs.indexOf("Null Input") == 0 ? 1 : 0] : juce::String("Null Input");
    const auto otherOnServer =
        onHeadset ? juce::String(PrivateSoundServer::sinkName) + ".monitor" : juce::String("tessaly_headset");

    server.hang();
    pumpFor(1000); // the output is lost by now
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    setup.inputDeviceName = other;
    holder.deviceManager.setAudioDeviceSetup(setup, true);
    pumpFor(1500);
    const auto during = holder.deviceManager.getAudioDeviceSetup().inputDeviceName;
    server.resume();
    EXPECT_EQ(during, other) << "the input chosen in the freeze is not the one in force";
    EXPECT_TRUE(pumpUntil([&] { return listed("source-outputs") == 1 && recordsFrom() == otherOnServer; }, 5000))
        << "records from " << recordsFrom();
    EXPECT_EQ(holder.deviceManager.getAudioDeviceSetup().inputDeviceName, other);
    EXPECT_FALSE(holder.isInputMuted());
}

// The listener's own changes: a new rate or block makes the device manager close the device and
// open it again, and what sounded stops until the new one plays: one dropout each. Changed while
// the program plays silence, the device leaves no hole.
TEST_F(PluginHolderOnASoundServer, AChangeOfTheDevicesBlockOrRateWhileItSoundsIsOneDropoutAndNoneWhileItIsSilent)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    const auto rates = device->getAvailableSampleRates();
    const auto sizes = device->getAvailableBufferSizes();
    ASSERT_GT(rates.size(), 1);
    ASSERT_GT(sizes.size(), 1);
    // The neighbour of the one it runs at (the ends of the lists may not play).
    const auto other = [](const auto& list, auto now) {
        const int at = juce::jmax(0, list.indexOf(now));
        return list[at + 1 < list.size() ? at + 1 : at - 1];
    };
    const auto& heard = holder.getHeardDropouts();
    const auto change = [&](bool rate) {
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        if (rate)
            setup.sampleRate = other(rates, setup.sampleRate);
        else
            setup.bufferSize = other(sizes, setup.bufferSize);
        EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(setup, true), juce::String());
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 10000)) << "it does not play again";
    };

    probe->soundLevel = 0.25f;
    pumpFor(100);
    const auto before = heard.counts();
    change(false);
    EXPECT_EQ(heard.counts().stops, before.stops + 1) << "a new block while it sounds";
    change(true);
    EXPECT_EQ(heard.counts().stops, before.stops + 2) << "a new rate while it sounds";

    probe->soundLevel = 0.0f;
    pumpFor(100);
    change(false);
    change(true);
    EXPECT_EQ(heard.counts().stops, before.stops + 2) << "changed while silent";
}

TEST_F(PluginHolderOnASoundServer, AnOutputWhoseServerGoesAwayIsToldOnceAndPlaysAgainAsItWasWhenItComesBack)
{
    for (const bool unmuted : {false, true})
    {
        SCOPED_TRACE(unmuted ? "the input unmuted" : "the input muted");
        ASSERT_TRUE(server.isRunning());
        ProbeProcessor* probe = nullptr;
        const auto held = startHolder(probe);
        auto& holder = *held;
        std::vector<juce::String> told;
        holder.onOutputLost = [&](const juce::String& name) { told.push_back(name); };
        holder.setShouldMuteInput(!unmuted);
        auto* device = holder.deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr) << "the sound server's device did not open";
        const auto name = device->getName();
        const double rate = device->getCurrentSampleRate();
        const int buffer = device->getCurrentBufferSizeSamples();
        ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > 20; }, 10000)) << "the device does not play";
        const auto gaps = holder.getHeardDropouts().counts().outputGaps;

        // Gone: told once, by name; the device keeps the listener's choices meanwhile.
        server.stop();
        ASSERT_TRUE(pumpUntil([&] { return holder.getOutputRecovery().isLost(); }, 3000)) << "the loss went unseen";
        EXPECT_EQ(told, std::vector<juce::String>{name});
        EXPECT_EQ(holder.getHeardDropouts().counts().outputGaps, gaps + 1) << "the gap is not counted";
        pumpFor(1500);
        EXPECT_EQ(told.size(), 1u);

        // Back: the same device, rate, block and input, playing on a stream of the new server.
        ASSERT_TRUE(server.start());
        const auto returned = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE(pumpUntil([&] { return !holder.getOutputRecovery().isLost(); }, 5000)) << "it did not come back";
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - returned, 3000.0);
        device = holder.deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getName(), name);
        EXPECT_EQ(device->getCurrentSampleRate(), rate);
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), buffer);
        EXPECT_EQ(device->getActiveInputChannels().isZero(), !unmuted);
        EXPECT_EQ(probe->preparedRate.load(), rate);
        EXPECT_EQ(probe->preparedBlock.load(), buffer);
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
        EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1; }));
        EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == (unmuted ? 1 : 0); }));
        EXPECT_EQ(told.size(), 1u);
        holder.onOutputLost = nullptr;
    }
}

// No output chosen (the input alone open, the listener's choice): nothing is lost, neither while the
// output is closed nor after it was lost; an output chosen again plays.
TEST_F(PluginHolderOnASoundServer, AnInputWithoutAnOutputIsNoLostOutput)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    std::vector<juce::String> told;
    holder.onOutputLost = [&](const juce::String& name) { told.push_back(name); };
    holder.onInputFailed = [&](const juce::String& name, const juce::String&) { told.push_back(name); };
    holder.setShouldMuteInput(false);
    const auto playing = holder.deviceManager.getAudioDeviceSetup();
    ASSERT_TRUE(playing.inputDeviceName.isNotEmpty());
    for (const bool lostFirst : {false, true})
    {
        SCOPED_TRACE(lostFirst ? "after a loss" : "while it plays");
        if (lostFirst)
        {
            server.hang();
            EXPECT_TRUE(pumpUntil([&] { return holder.getOutputRecovery().isLost(); }, 3000));
            server.resume();
            told.clear();
        }
        auto inputOnly = holder.deviceManager.getAudioDeviceSetup();
        inputOnly.outputDeviceName = {};
        EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(inputOnly, true), juce::String());
        pumpFor(1500);
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_FALSE(holder.getOutputRecovery().isLost());

        EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(playing, true), juce::String());
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
        EXPECT_TRUE(pumpUntil([&] { return !holder.getOutputRecovery().isLost(); }, 3000));
    }
    holder.onOutputLost = nullptr;
}

// A buffer and a rate chosen while the output is lost (the server away) are kept, written at
// once, and in force once it is back.
TEST_F(PluginHolderOnASoundServer, ABufferAndARateChosenWhileTheOutputIsLostAreInForceOnceItIsBack)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    holder.setShouldMuteInput(false);
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    const auto name = device->getName();
    int told = 0;
    holder.onOutputLost = [&](const juce::String&) { ++told; };

    for (const bool frozen : {true, false})
    {
        SCOPED_TRACE(frozen ? "frozen" : "away");
        const int toldBefore = told;
        frozen ? server.hang() : server.stop();
        ASSERT_TRUE(pumpUntil([&] { return holder.getOutputRecovery().isLost(); }, 3000)) << "the loss went unseen";
        auto chosen = holder.deviceManager.getAudioDeviceSetup();
        chosen.bufferSize = frozen ? 256 : 1024;
        EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(chosen, true), juce::String());
        holder.getOutputRecovery().look(); // at once: the device made again has shown nothing yet
        chosen.sampleRate = frozen ? 48000.0 : 44100.0;
        EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(chosen, true), juce::String());
        holder.getOutputRecovery().look();
        // Written as the choice is told (the next turn of the message loop).
        EXPECT_TRUE(pumpUntil(
            [&] {
                const auto kept = juce::parseXML(CustomStandalonePluginHolder::getAudioDeviceStateFile());
                return kept != nullptr && kept->getIntAttribute("audioDeviceBufferSize") == chosen.bufferSize
                       && kept->getDoubleAttribute("audioDeviceRate") == chosen.sampleRate;
            },
            1000))
            << "the choice is not written at once";
        EXPECT_TRUE(holder.getOutputRecovery().isLost());
        pumpFor(1200); // a device made again with the choice is no return while the server is away
        EXPECT_TRUE(holder.getOutputRecovery().isLost());
        EXPECT_EQ(told, toldBefore + 1) << "the loss was told again after the choice";

        frozen ? server.resume() : (void) server.start();
        ASSERT_TRUE(pumpUntil([&] { return !holder.getOutputRecovery().isLost(); }, 5000)) << "it did not come back";
        device = holder.deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getName(), name);
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), chosen.bufferSize);
        EXPECT_EQ(device->getCurrentSampleRate(), chosen.sampleRate);
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
        EXPECT_EQ(probe->preparedBlock.load(), chosen.bufferSize);
        EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1 && listed("source-outputs") == 1; }))
            << server.pactl({"list", "short", "sink-inputs"}).output;
        EXPECT_EQ(told, toldBefore + 1);
    }
    holder.onOutputLost = nullptr;
}

// The holder's end (the program's quit) with the input on or off, its server gone the moment
// before, gone since the loss was seen, or back: it ends at once every time, its driver threads
// never killed.
TEST_F(PluginHolderOnASoundServer, TheHolderEndsAtOnceWhateverBecameOfItsServer)
{
    enum class Server
    {
        goneJustNow,
        goneSinceTheLoss,
        back,
        hung // it holds its clients and answers none: a close would wait for it
    };
    struct Case
    {
        const char* name;
        bool unmuted;
        Server server;
    };
    for (const auto& c : {Case{"muted, gone just now", false, Server::goneJustNow},
                          Case{"unmuted, gone just now", true, Server::goneJustNow},
                          Case{"unmuted, gone since the loss", true, Server::goneSinceTheLoss},
                          Case{"unmuted, back", true, Server::back}, Case{"muted, hung", false, Server::hung},
                          Case{"unmuted, hung", true, Server::hung}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.isRunning() || server.start());
        ProbeProcessor* probe = nullptr;
        auto held = startPlaying(probe);
        held->setShouldMuteInput(!c.unmuted);
        ASSERT_NE(held->deviceManager.getCurrentAudioDevice(), nullptr);
        if (c.server == Server::hung)
        {
            server.hang();
            pumpFor(1000);
        }
        else
            server.stop();
        if (c.server == Server::goneJustNow)
            pumpFor(100);
        else if (c.server != Server::hung)
            ASSERT_TRUE(pumpUntil([&] { return held->getOutputRecovery().isLost(); }, 3000));
        if (c.server == Server::back)
        {
            ASSERT_TRUE(server.start());
            ASSERT_TRUE(pumpUntil([&] { return !held->getOutputRecovery().isLost(); }, 5000));
        }
        const auto ending = juce::Time::getMillisecondCounterHiRes();
        held.reset();
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - ending, 2000.0) << "the end waited for the device";
        if (c.server == Server::hung)
            server.stop();
    }
}
} // namespace

namespace
{
/** The index of the module that made the server's null sink, as pactl lists it. */
std::string sinkModule(const PrivateSoundServer& server)
{
    for (const auto& line :
         juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "modules"}).output)))
        if (line.contains("module-null-sink") && line.contains(PrivateSoundServer::sinkName))
            return line.upToFirstOccurrenceOf("\t", false, false).trim().toStdString();
    return {};
}

// The sink the program plays to leaves and comes back (a headset that reconnects), again soon
// after: each loss is told once, the device plays again at each return, and a buffer chosen during
// a loss is in force once it is back; the lists keep showing the device meanwhile.
TEST_F(PluginHolderOnASoundServer, ASinkThatLeavesAndComesBackAgainAndAgainIsToldAtEachLossAndPlaysAtEachReturn)
{
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    holder.setShouldMuteInput(false);
    std::vector<juce::String> told;
    int back = 0;
    holder.onOutputLost = [&](const juce::String& name) { told.push_back(name); };
    holder.onOutputBack = [&] { ++back; };
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    const auto name = device->getName();
    auto* type = holder.deviceManager.getCurrentDeviceTypeObject();
    ASSERT_NE(type, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const auto module = sinkModule(server);
        ASSERT_FALSE(module.empty()) << server.pactl({"list", "short", "modules"}).output;
        ASSERT_EQ(server.pactl({"unload-module", module}).exitCode, 0);
        ASSERT_TRUE(pumpUntil([&] { return told.size() == (size_t) round + 1; }, 3000)) << "the loss went unseen";
        EXPECT_EQ(told.back(), name);
        EXPECT_TRUE(type->getDeviceNames(false).contains(name)) << "the lists no longer show the device";
        const int buffer = round == 1 ? 1024 : holder.deviceManager.getAudioDeviceSetup().bufferSize;
        if (round == 1)
        {
            auto chosen = holder.deviceManager.getAudioDeviceSetup();
            chosen.bufferSize = buffer;
            EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(chosen, true), juce::String());
        }
        pumpFor(round == 0 ? 1000 : 300);
        ASSERT_EQ(
            server.pactl({"load-module", "module-null-sink", std::string("sink_name=") + PrivateSoundServer::sinkName})
                .exitCode,
            0);
        const auto returned = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE(pumpUntil([&] { return back == round + 1; }, 5000)) << "it did not come back";
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - returned, 3000.0);
        device = holder.deviceManager.getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getName(), name);
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), buffer);
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
        EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1; }));
        EXPECT_EQ(told.size(), (size_t) round + 1) << "a loss told twice";
        pumpFor(200);
    }
    holder.onOutputLost = nullptr;
    holder.onOutputBack = nullptr;
}
} // namespace

namespace
{
// The listener's input (a source of its own) unplugged while it records, then a rate chosen: the
// input is told once as not there and shown muted, its choice kept; the output plays on. Once the
// source is back, an unmute opens it again.
TEST_F(PluginHolderOnASoundServer, AnInputWhoseSourceLeftIsToldAtTheNextOpenAndOpensAgainOnceItIsBack)
{
    const auto loadSource = [&] {
        ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset"}).exitCode, 0);
        ASSERT_EQ(server.pactl({"set-default-source", "tessaly_headset"}).exitCode, 0);
    };
    loadSource();
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    std::vector<std::pair<juce::String, juce::String>> told;
    holder.onInputFailed = [&](const juce::String& input, const juce::String& reason) {
        told.emplace_back(input, reason);
    };
    // Chosen in the settings, as the listener chooses it (the default input follows the server's).
    const juce::String input = "Null Input";
    auto chosen = holder.deviceManager.getAudioDeviceSetup();
    chosen.inputDeviceName = input;
    ASSERT_EQ(holder.deviceManager.setAudioDeviceSetup(chosen, true), juce::String());
    pumpFor(100);
    holder.setShouldMuteInput(false);
    ASSERT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; }));
    ASSERT_EQ(holder.deviceManager.getAudioDeviceSetup().inputDeviceName, input);

    unloadModulesWith("module-null-source");
    ASSERT_TRUE(waitUntil([&] { return listed("source-outputs") == 0; })) << "the capture stream was moved elsewhere";
    pumpFor(300);
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    EXPECT_EQ(setup.inputDeviceName, input) << "another input was taken for the one that left";
    setup.sampleRate = setup.sampleRate == 48000.0 ? 44100.0 : 48000.0;
    EXPECT_EQ(holder.deviceManager.setAudioDeviceSetup(setup, true), juce::String());
    ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }, 3000)) << "not told";
    pumpFor(300);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, input);
    EXPECT_TRUE(holder.isInputMuted());
    const int blocks = probe->blocks.load();
    EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "the output stopped";
    EXPECT_EQ(holder.deviceManager.getAudioDeviceSetup().inputDeviceName, input) << "the input is no longer named";

    loadSource();
    pumpFor(300);
    holder.setShouldMuteInput(false);
    EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; })) << "the input did not open again";
    EXPECT_EQ(told.size(), 1u);
    holder.onInputFailed = nullptr;
}
} // namespace

namespace
{
// The input the listener chose, its source unplugged while the program was closed: the next start
// tells it once and plays, muted, and then the device manager settles. A setup asked for again at
// each of its change messages would be a change message in turn, with the message thread doing
// nothing else (no click, no key, no paint reached the window behind the notice).
TEST_F(PluginHolderOnASoundServer, AStartWhoseStoredInputIsGoneTellsItOnceAndLeavesTheMessageThreadFree)
{
    ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset"}).exitCode, 0);
    const juce::String input = "Null Input";
    {
        ProbeProcessor* probe = nullptr;
        const auto held = startPlaying(probe);
        auto chosen = held->deviceManager.getAudioDeviceSetup();
        chosen.inputDeviceName = input;
        ASSERT_EQ(held->deviceManager.setAudioDeviceSetup(chosen, true), juce::String());
        pumpFor(100);
        held->setShouldMuteInput(false);
        ASSERT_TRUE(waitUntil([&] { return listed("source-outputs") == 1; }));
        pumpFor(200);
    }
    unloadModulesWith("module-null-source");

    // The change messages of the device manager from its start. A loop of them never lets the
    // message queue's turn end: at the hundredth the device is closed, which ends it, so that the
    // test fails rather than hangs.
    struct Counter : juce::ChangeListener
    {
        juce::AudioDeviceManager* manager = nullptr;
        int changes = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override
        {
            if (++changes == 100)
                manager->closeAudioDevice();
        }
    } counter;
    ProbeProcessor* probe = nullptr;
    const auto held = startHolder(probe);
    counter.manager = &held->deviceManager;
    held->deviceManager.addChangeListener(&counter);
    const auto failed = held->takeUntoldInputFailure();
    ASSERT_TRUE(failed.has_value()) << "not told at the start";
    EXPECT_EQ(failed->first, input);
    EXPECT_TRUE(held->isInputMuted());
    EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > 20; }, 5000)) << "the output does not play";
    pumpFor(1000);
    held->deviceManager.removeChangeListener(&counter);
    EXPECT_LE(counter.changes, 3) << "the device manager never settles";
}
} // namespace

namespace
{
// The input muted, then no output chosen, and the program ended so: the next start opens nothing,
// a quit then keeps the rate and block the listener chose in the file, and the input unmuted and
// an output chosen again at the start after play at them; so too where the stored input is
// unplugged at that start (a headset taken away while the program was closed).
TEST_F(PluginHolderOnASoundServer, AStartWithNothingOpenKeepsTheRateAndBlockChosenForTheNextOpen)
{
    const auto plugIn = [&] {
        ASSERT_EQ(
            server.pactl({"load-module", "module-null-source", "source_name=tessaly_mic", "description=HeadsetMic"})
                .exitCode,
            0);
        ASSERT_EQ(server.pactl({"set-default-source", "tessaly_mic"}).exitCode, 0);
    };
    const auto unplug = [&] { unloadModulesWith("source_name=tessaly_mic"); };
    const auto boxesTakeAChoice = [](juce::AudioDeviceManager& manager) {
        juce::AudioDeviceSelectorComponent selector(manager, 0, 2, 0, 2, false, false, false, false);
        selector.setSize(500, 500);
        NativeAudioSettingsDialog::relabelJuceTexts(selector);
        juce::Array<bool> enabled;
        for (auto* panel : selector.getChildren())
            for (auto* child : panel->getChildren())
                if (auto* caption = dynamic_cast<juce::Label*>(child);
                    caption != nullptr
                    && (caption->getText() == TRANS("Sample rate:")
                        || caption->getText() == TRANS("Audio buffer size:")))
                    enabled.add(caption->getAttachedComponent()->isEnabled());
        return enabled;
    };
    const auto stored = [](const char* attribute) {
        return juce::parseXML(CustomStandalonePluginHolder::getAudioDeviceStateFile())->getDoubleAttribute(attribute);
    };
    for (const bool unplugged : {false, true})
    {
        SCOPED_TRACE(unplugged ? "the stored input unplugged at the start" : "the stored input there");
        plugIn();
        double rate = 0.0;
        int block = 0;
        juce::String output;
        {
            ProbeProcessor* probe = nullptr;
            const auto held = startPlaying(probe);
            auto setup = held->deviceManager.getAudioDeviceSetup();
            ASSERT_TRUE(held->isInputMuted());
            ASSERT_EQ(setup.inputDeviceName, "HeadsetMic");
            ASSERT_TRUE(held->deviceManager.getCurrentAudioDevice()->getAvailableBufferSizes().contains(1024));
            output = setup.outputDeviceName;
            // Neither what the device first opened at nor the device manager's defaults.
            rate = setup.sampleRate == 48000.0 ? 32000.0 : 48000.0;
            block = 1024;
            setup.sampleRate = rate;
            setup.bufferSize = block;
            ASSERT_EQ(held->deviceManager.setAudioDeviceSetup(setup, true), juce::String());
            pumpFor(200);
            setup = held->deviceManager.getAudioDeviceSetup();
            setup.outputDeviceName = {};
            ASSERT_EQ(held->deviceManager.setAudioDeviceSetup(setup, true), juce::String());
            pumpFor(300);
        }
        ASSERT_EQ(stored("audioDeviceRate"), rate);
        if (unplugged)
            unplug();
        {
            ProbeProcessor* probe = nullptr;
            const auto held = startHolder(probe);
            pumpFor(300);
            EXPECT_EQ(listed("sink-inputs"), 0);
            EXPECT_EQ(listed("source-outputs"), 0);
            EXPECT_EQ(stored("audioDeviceRate"), rate) << "the start wrote another rate";
            // The dialog's rate and buffer boxes read what the next open takes and take no choice
            // while nothing runs (a choice would be dropped).
            EXPECT_EQ(boxesTakeAChoice(held->deviceManager), juce::Array<bool>({false, false}));
            if (unplugged)
                plugIn();
            pumpFor(300);
        }
        EXPECT_EQ(stored("audioDeviceRate"), rate) << "the quit with nothing open lost the rate";
        EXPECT_EQ(stored("audioDeviceBufferSize"), block) << "the quit with nothing open lost the block";

        // They take a choice again once a device runs, which opens at the rate and block chosen.
        ProbeProcessor* probe = nullptr;
        const auto held = startHolder(probe);
        auto& manager = held->deviceManager;
        pumpFor(300);
        held->setShouldMuteInput(false);
        pumpFor(300);
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = output;
        ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());
        ASSERT_TRUE(pumpUntil([&] { return probe->blocks.load() > 20; }, 10000)) << "it does not play";
        pumpFor(100);
        EXPECT_EQ(boxesTakeAChoice(manager), juce::Array<bool>({true, true}));
        auto* device = manager.getCurrentAudioDevice();
        EXPECT_EQ(device->getCurrentSampleRate(), rate);
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), block);
        EXPECT_EQ(stored("audioDeviceRate"), rate);
        EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 1 && recordsFrom() == "tessaly_mic"; }))
            << "the input does not record";
        held->setShouldMuteInput(true);
        unplug();
        pumpFor(300);
    }
}
} // namespace

namespace
{
/** A probe that notes at which of its blocks the holder counted each underrun: it reads the counts
    on the audio thread, just after the device's callback counted them and before its block. */
class UnderrunProbe : public ProbeProcessor
{
public:
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ProbeProcessor::processBlock(buffer, midi);
        const auto* counts = heard.load();
        if (counts == nullptr)
            return;
        const auto now = counts->counts().underruns;
        if (!seeing)
            seen = now;
        seeing = true;
        for (; seen < now; ++seen)
            if (const int at = noted.load(); at < (int) underrunAt.size())
            {
                underrunAt[(size_t) at].store(blocks.load());
                noted.store(at + 1);
            }
    }
    /** The underruns noted at blocks after `from` and up to `to`. */
    int underrunsAt(int from, int to) const
    {
        int n = 0;
        for (int i = 0; i < noted.load(); ++i)
            n += underrunAt[(size_t) i].load() > from && underrunAt[(size_t) i].load() <= to ? 1 : 0;
        return n;
    }

    std::atomic<const HeardDropouts*> heard{nullptr};

private:
    std::array<std::atomic<int>, 64> underrunAt{};
    std::atomic<int> noted{0};
    uint64_t seen = 0;
    bool seeing = false;
};

// No output chosen is no loss: Output "<< none >>" chosen while it sounds, and an output chosen
// again, count no dropout, the input on and muted. The output chosen again starts with no hole:
// no underrun while its stream starts and the server fills its buffer (its first blocks), and no
// stop, gap or late callback. Once it has started it is the stream any start makes: an underrun
// then comes only on a busy machine, where other programs keep the server or the audio thread off
// their cores for longer than the buffer, and the same stream left alone drops out as often.
TEST_F(PluginHolderOnASoundServer, NoOutputChosenAndAnOutputChosenAgainCountNoDropout)
{
    constexpr int startBlocks = 8;
    UnderrunProbe* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    auto& manager = holder.deviceManager;
    probe->soundLevel = 0.25f;
    const auto& heard = holder.getHeardDropouts();
    probe->heard.store(&heard);
    const auto told = [](const HeardDropouts::Counts& c) {
        return "underruns " + std::to_string(c.underruns) + ", late " + std::to_string(c.lateCallbacks) + ", gaps "
               + std::to_string(c.outputGaps) + ", stops " + std::to_string(c.stops);
    };
    for (const bool muted : {false, true})
    {
        SCOPED_TRACE(muted ? "the input muted" : "the input on");
        holder.setShouldMuteInput(muted);
        pumpFor(500);
        const auto playing = manager.getAudioDeviceSetup();
        const auto before = heard.counts();
        auto none = playing;
        none.outputDeviceName = {};
        EXPECT_EQ(manager.setAudioDeviceSetup(none, true), juce::String());
        pumpFor(1000);
        EXPECT_EQ(heard.counts().total(), before.total()) << "no output chosen: " << told(heard.counts());
        const auto chosen = heard.counts();
        const int blocks = probe->blocks.load();
        EXPECT_EQ(manager.setAudioDeviceSetup(playing, true), juce::String());
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 50; }, 10000)) << "it does not play";
        const auto after = heard.counts();
        EXPECT_EQ(probe->underrunsAt(blocks, blocks + startBlocks), 0)
            << "an output chosen again: underruns in its first " << startBlocks << " blocks; " << told(after);
        EXPECT_EQ(after.total() - after.underruns, chosen.total() - chosen.underruns)
            << "an output chosen again: " << told(after);
    }
    // Another output chosen while it sounds leaves a hole between the two: one dropout.
    ASSERT_EQ(server
                  .pactl({"load-module", "module-null-sink", "sink_name=tessaly_other_out",
                          "sink_properties=device.description=OtherOut"})
                  .exitCode,
              0);
    ASSERT_TRUE(pumpUntil(
        [&] { return manager.getCurrentDeviceTypeObject()->getDeviceNames(false).contains("OtherOut"); }, 5000));
    for (const bool muted : {false, true})
    {
        SCOPED_TRACE(muted ? "another output, the input muted" : "another output, the input on");
        holder.setShouldMuteInput(muted);
        pumpFor(500);
        auto other = manager.getAudioDeviceSetup();
        const auto back = other.outputDeviceName;
        const auto before = heard.counts();
        other.outputDeviceName = "OtherOut";
        EXPECT_EQ(manager.setAudioDeviceSetup(other, true), juce::String());
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 50; }, 10000)) << "it does not play";
        pumpFor(300);
        EXPECT_EQ(heard.counts().stops, before.stops + 1) << told(heard.counts());
        other.outputDeviceName = back;
        EXPECT_EQ(manager.setAudioDeviceSetup(other, true), juce::String());
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 100; }, 10000)) << "it does not play";
    }
}
} // namespace

namespace
{
// The output the listener chose, unplugged while the program was closed: the next start plays on
// another, and once the chosen one is plugged in it plays there, at the rate it was chosen at,
// unless the listener chose another output meanwhile.
TEST_F(PluginHolderOnASoundServer, AStoredOutputMissingAtTheStartOpensOnceItIsThereUnlessAnotherWasChosen)
{
    const juce::String headset = "TessalyHeadset";
    const auto plugIn = [&] {
        ASSERT_EQ(server
                      .pactl({"load-module", "module-null-sink", "sink_name=tessaly_headset",
                              "sink_properties=device.description=" + headset.toStdString()})
                      .exitCode,
                  0);
    };
    const auto unplug = [&] { unloadModulesWith("tessaly_headset"); };
    for (const bool chosenMeanwhile : {false, true})
    {
        SCOPED_TRACE(chosenMeanwhile ? "no output chosen meanwhile" : "nothing chosen meanwhile");
        plugIn();
        {
            ProbeProcessor* probe = nullptr;
            const auto held = startPlaying(probe);
            auto setup = held->deviceManager.getAudioDeviceSetup();
            setup.outputDeviceName = headset;
            setup.sampleRate = 48000.0;
            ASSERT_TRUE(pumpUntil(
                [&] {
                    return held->deviceManager.getCurrentDeviceTypeObject()->getDeviceNames(false).contains(headset);
                },
                3000));
            ASSERT_EQ(held->deviceManager.setAudioDeviceSetup(setup, true), juce::String());
            pumpFor(300);
        }
        unplug();
        ProbeProcessor* probe = nullptr;
        const auto held = startPlaying(probe);
        auto& manager = held->deviceManager;
        ASSERT_TRUE(held->getMissingStoredDevice().has_value());
        const auto opened = manager.getAudioDeviceSetup().outputDeviceName;
        ASSERT_NE(opened, headset);
        if (chosenMeanwhile)
        {
            auto none = manager.getAudioDeviceSetup();
            none.outputDeviceName = {};
            ASSERT_EQ(manager.setAudioDeviceSetup(none, true), juce::String());
        }
        pumpFor(300);
        plugIn();
        const bool there = pumpUntil([&] { return manager.getAudioDeviceSetup().outputDeviceName == headset; }, 3000);
        if (chosenMeanwhile)
        {
            EXPECT_FALSE(there) << "the output chosen meanwhile gave way";
            EXPECT_TRUE(manager.getAudioDeviceSetup().outputDeviceName.isEmpty());
        }
        else
        {
            ASSERT_TRUE(there) << "the stored output did not open once it was there";
            const int blocks = probe->blocks.load();
            EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
            EXPECT_EQ(manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
        }
        unplug();
        pumpFor(300);
    }
}
} // namespace

namespace
{
// The listener takes the headset's mic from a list shown before it left (unplugged while the list
// was open): it is told once as not there and shown muted, the output playing on; once it is back,
// an unmute records from it, the input chosen.
TEST_F(PluginHolderOnASoundServer, AnInputTakenFromAListShownBeforeItLeftIsToldAndRecordsOnceBack)
{
    const auto plugIn = [&] {
        ASSERT_EQ(
            server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset", "description=HeadsetMic"})
                .exitCode,
            0);
    };
    plugIn();
    ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_other", "description=OtherMic"})
                  .exitCode,
              0);
    ASSERT_EQ(server.pactl({"set-default-source", "tessaly_other"}).exitCode, 0);
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    auto& manager = holder.deviceManager;
    std::vector<juce::String> told;
    holder.onInputFailed = [&](const juce::String& input, const juce::String&) { told.push_back(input); };
    // Another input records while the list is shown.
    const juce::String input = "HeadsetMic";
    holder.setShouldMuteInput(false);
    ASSERT_TRUE(waitUntil([&] { return listed("source-outputs") == 1 && recordsFrom() == "tessaly_other"; }));
    unloadModulesWith("tessaly_headset");
    ASSERT_TRUE(
        pumpUntil([&] { return !manager.getCurrentDeviceTypeObject()->getDeviceNames(true).contains(input); }, 3000));
    const int streams = listed("sink-inputs");

    // As the dialog's list asks for it, and as the window hands on the manager's answer.
    auto chosen = manager.getAudioDeviceSetup();
    chosen.inputDeviceName = input;
    chosen.useDefaultInputChannels = true;
    holder.openWithoutTheInputThatFailed(manager.setAudioDeviceSetup(chosen, true));
    pumpFor(500);
    EXPECT_EQ(told, std::vector<juce::String>{input});
    EXPECT_TRUE(holder.isInputMuted());
    const int blocks = probe->blocks.load();
    EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "the output stopped";
    EXPECT_EQ(listed("sink-inputs"), streams);

    plugIn();
    pumpFor(300);
    holder.setShouldMuteInput(false);
    EXPECT_TRUE(waitUntil([&] { return listed("source-outputs") == 1 && recordsFrom() == "tessaly_headset"; }))
        << "it does not record from the input chosen";
    EXPECT_EQ(told.size(), 1u);
    holder.onInputFailed = nullptr;
}
} // namespace

namespace
{
constexpr const char* ownDisplayVariable = "TESSALY_TEST_ON_A_DISPLAY_OF_ITS_OWN";

/** Runs the current test in a process of its own on an Xvfb display of its own, started
    here and ended with it. */
::testing::AssertionResult ranOnADisplayOfItsOwn(const juce::File& folder)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The display's number, once it listens, is the first line on its standard output.
    const auto said = folder.getChildFile("display.txt");
    BackgroundProgram display(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"}, {}, said);
    if (!waitUntil([&] { return said.loadFileAsString().containsChar('\n'); }))
        return ::testing::AssertionFailure() << "Xvfb did not start: " << display.log();
    const auto number = said.loadFileAsString().trim().toStdString();
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    // Alone in its run: a shard of the run here would be another shard there, a report file this run's.
    const auto run = runProgramWith({self.toStdString(), "--gtest_filter=" + name, "--gtest_color=no"},
                                    {{"DISPLAY", ":" + number},
                                     {"XAUTHORITY", ""},
                                     {ownDisplayVariable, "1"},
                                     {"GTEST_TOTAL_SHARDS", ""},
                                     {"GTEST_SHARD_INDEX", ""},
                                     {"GTEST_SHARD_STATUS_FILE", ""},
                                     {"GTEST_OUTPUT", ""}},
                                    180000);
    if (run.finished && run.exitCode == 0 && run.output.find("[       OK ] " + name) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "on display :" << number << " (exit " << run.exitCode << ", signal "
                                         << run.signal << "):\n"
                                         << run.output << run.errors;
}

// The dialog's Output or Input list open while the server's list changes under it (another
// headset reconnecting moves its devices to the end; one of two twins of one description
// reconnecting; the one taken away a moment): the item the listener takes by keys from the open
// list is the one that opens, plays or records, and the box shows, whether the box's own item
// number then names another device or the one it already showed (where JUCE's box sends no change).
TEST_F(PluginHolderOnASoundServer, ADeviceTakenFromAListThatChangedWhileOpenIsTheOneThatOpens)
{
    // Where the suite's tests share a display, a window of another test that takes its focus
    // closes the open list before the keys reach it (JUCE ends the menu of a program that lost
    // the focus, as a listener's turn to another window ends it): the table runs where nothing
    // else shows a window.
    if (std::getenv(ownDisplayVariable) == nullptr)
    {
        EXPECT_TRUE(ranOnADisplayOfItsOwn(home.home));
        return;
    }
    using Module = std::vector<std::string>;
    const auto sink = [](const char* name, const char* description) {
        return Module{"load-module", "module-null-sink", std::string("sink_name=") + name,
                      std::string("sink_properties=device.description=") + description};
    };
    const auto source = [](const char* name, const char* description) {
        return Module{"load-module", "module-null-source", std::string("source_name=") + name,
                      std::string("description=") + description};
    };
    const Module speakers = sink("tessaly_speakers", "Speakers"), headset = sink("tessaly_headset", "Headset"),
                 twin = sink("tessaly_twin1", "Twin"), twin2 = sink("tessaly_twin2", "Twin"),
                 mic = source("tessaly_mic", "HeadsetMic"), twinMic = source("tessaly_twinmic1", "TwinMic"),
                 usb = sink("tessaly_usb.analog", "Dock");
    for (const auto& module :
         {speakers, headset, twin, twin2, mic, twinMic, source("tessaly_twinmic2", "TwinMic"), usb})
        ASSERT_EQ(server.pactl(module).exitCode, 0) << module[2];
    ProbeProcessor* probe = nullptr;
    const auto held = startPlaying(probe);
    auto& holder = *held;
    auto& manager = holder.deviceManager;
    std::vector<juce::String> told;
    holder.onOutputLost = [&](const juce::String& name) { told.push_back(name); };
    holder.onInputFailed = [&](const juce::String& name, const juce::String&) { told.push_back(name); };
    holder.setShouldMuteInput(false);
    NativeAudioSettingsDialog::WindowPointer dialog;
    std::unique_ptr<NativeAudioSettingsDialog::NativeAudioLookAndFeel> lookAndFeel;
    NativeAudioSettingsDialog::show(nullptr, manager, dialog, lookAndFeel, nullptr);
    ASSERT_NE(dialog.getComponent(), nullptr);
    const std::function<juce::ComboBox*(juce::Component&, const juce::String&)> boxOf =
        [&](juce::Component& root, const juce::String& caption) {
            for (auto* child : root.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == caption)
                    if (auto* box = dynamic_cast<juce::ComboBox*>(label->getAttachedComponent()))
                        return box;
                if (auto* box = boxOf(*child, caption))
                    return box;
            }
            return static_cast<juce::ComboBox*>(nullptr);
        };
    enum Back
    {
        beforeTheReturn,
        afterTheReturn,
        never
    };
    const struct
    {
        const char* caption;
        juce::String playing, takes;
        Module leaves;
        Back back;
        juce::String on;     // the server's device that plays or records then (once back)
        Module alsoLeaves{}; // after it, and back before it
        Module backAs{};     // the one that comes back, where the server names it anew
    } cases[] = {
        // [.., Speakers, Headset] becomes [.., Headset, Speakers]: Speakers, above the one playing,
        // has the number the box shows then.
        {"Output:", "Headset", "Speakers", speakers, beforeTheReturn, "tessaly_speakers"},
        // The headset's monitor moves to the end: its number is another source's then.
        {"Input:", "Monitor of Speakers", "Monitor of Headset", headset, beforeTheReturn, "tessaly_headset.monitor"},
        // Twins: the first leaves and comes back; the second is the one taken.
        {"Output:", "Headset", "Twin (2)", twin, beforeTheReturn, "tessaly_twin2"},
        // Both leave; the second comes back first.
        {"Output:", "Headset", "Twin (2)", twin, beforeTheReturn, "tessaly_twin2", twin2},
        {"Input:", "Monitor of Speakers", "TwinMic (2)", twinMic, beforeTheReturn, "tessaly_twinmic2"},
        // An input taken after it left: told once, muted, shown; back and unmuted, it records.
        {"Input:", "Monitor of Speakers", "HeadsetMic", mic, never, "tessaly_mic"},
        // Back under another server name (re-plugged fast), alone of its description: it is the one.
        {"Output:",
         "Headset",
         "Dock",
         usb,
         beforeTheReturn,
         "tessaly_usb.analog.2",
         {},
         sink("tessaly_usb.analog.2", "Dock")},
        // Taken in the moment it is away (a headset reconnecting): it plays once back.
        {"Output:", "Headset", "Speakers", speakers, afterTheReturn, "tessaly_speakers"},
        // Taken after it left: it is the one chosen, nothing plays, the loss told once; back, it plays.
        {"Output:", "Headset", "Speakers", speakers, never, "tessaly_speakers"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.takes + " " + c.leaves[2] + (c.alsoLeaves.empty() ? "" : " " + c.alsoLeaves[2]));
        const bool input = juce::String(c.caption) == "Input:";
        const auto name = [&] {
            const auto setup = manager.getAudioDeviceSetup();
            return input ? setup.inputDeviceName : setup.outputDeviceName;
        };
        auto setup = manager.getAudioDeviceSetup();
        (input ? setup.inputDeviceName : setup.outputDeviceName) = c.playing;
        ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());
        auto* box = boxOf(*dialog, c.caption);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return box->getText() == c.playing; }, 3000)) << box->getText();
        told.clear();
        // The pointer away from the list: its item under the pointer would be the one taken.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition({1.0f, 1.0f});
        juce::StringArray shown; // the open list's items, as the keys step through them
        for (juce::PopupMenu::MenuItemIterator it(*box->getRootMenu()); it.next();)
            if (it.getItem().itemID != 0)
                shown.add(it.getItem().text);
        const int steps = shown.indexOf(c.takes) - shown.indexOf(c.playing);
        ASSERT_TRUE(shown.contains(c.takes)) << shown.joinIntoString(", ");
        const int items = box->getNumItems();
        box->showPopup();
        juce::Component::SafePointer<juce::Component> list;
        ASSERT_TRUE(pumpUntil([&] { return (list = juce::Component::getCurrentlyModalComponent()) != nullptr; }, 3000));
        unloadModulesWith(juce::String(c.leaves[2]));
        if (!c.alsoLeaves.empty())
            unloadModulesWith(juce::String(c.alsoLeaves[2]));
        ASSERT_TRUE(pumpUntil([&] { return box->getNumItems() == items - (c.alsoLeaves.empty() ? 1 : 2); }, 3000));
        if (c.back == beforeTheReturn)
        {
            if (!c.alsoLeaves.empty())
                ASSERT_EQ(server.pactl(c.alsoLeaves).exitCode, 0);
            ASSERT_EQ(server.pactl(c.backAs.empty() ? c.leaves : c.backAs).exitCode, 0);
            ASSERT_TRUE(pumpUntil([&] { return box->getNumItems() == items; }, 3000));
        }
        pumpFor(300); // the dialog's own turn after the change
        ASSERT_NE(list, nullptr) << "the open list closed before a key reached it";
        for (int i = 0; i < std::abs(steps); ++i)
            list->keyPressed(juce::KeyPress(steps < 0 ? juce::KeyPress::upKey : juce::KeyPress::downKey));
        list->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        if (c.back == afterTheReturn)
        {
            pumpFor(100);
            ASSERT_EQ(server.pactl(c.leaves).exitCode, 0);
        }
        EXPECT_TRUE(pumpUntil([&] { return name() == c.takes; }, 3000)) << "opened " << name();
        pumpFor(300);
        EXPECT_EQ(box->getText(), c.takes);
        EXPECT_EQ(name(), c.takes);
        if (c.back == never)
        {
            EXPECT_TRUE(pumpUntil([&] { return !told.empty(); }, 5000)) << "nothing is told";
            pumpFor(300);
            EXPECT_EQ(told, std::vector<juce::String>{c.takes});
            EXPECT_EQ(listed(input ? "source-outputs" : "sink-inputs"), 0);
            EXPECT_EQ(holder.isInputMuted(), input);
            EXPECT_EQ(box->getText(), c.takes);
            ASSERT_EQ(server.pactl(c.leaves).exitCode, 0);
            pumpFor(1000); // the server's list comes on its own turn (an unmute before it is told as before)
            holder.setShouldMuteInput(false);
        }
        EXPECT_TRUE(pumpUntil([&] { return (input ? recordsFrom() : playsOn()) == c.on; }, 5000))
            << "plays on " << playsOn() << ", records from " << recordsFrom();
        const int blocks = probe->blocks.load();
        EXPECT_TRUE(pumpUntil([&] { return probe->blocks.load() > blocks + 20; }, 5000)) << "it does not play";
        EXPECT_EQ(listed("sink-inputs"), 1);
    }
    holder.onOutputLost = nullptr;
    holder.onInputFailed = nullptr;
    NativeAudioSettingsDialog::cleanup(dialog, lookAndFeel);
    pumpFor(300);
}
} // namespace
