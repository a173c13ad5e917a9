// The sound server's own device type against a real pulseaudio with a null sink, pactl and parec
// as the desktop's side: the lists are the server's, a device plays one stream and takes its
// choices with it through every change the server makes (its end and return, a freeze, its device
// unloaded and loaded again), and nothing the message thread asks waits for a frozen server.

#include "app/standalone/SoundServerDevices.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>

#include <sys/syscall.h>
#include <unistd.h>

using namespace tessaly::test;

namespace
{
/** Counts the blocks and plays a tone while asked to. */
struct Counting final : juce::AudioIODeviceCallback
{
    std::atomic<int> blocks{0}, starts{0}, stops{0};
    std::atomic<bool> tone{true};
    std::atomic<float> lastInput{0.0f};
    std::atomic<long> thread{0};
    double phase = 0.0;
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const float v = tone.load() ? 0.25f * (float) std::sin(phase) : 0.0f;
            phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0;
            for (int c = 0; c < numOutputs; ++c)
                outputs[c][n] = v;
        }
        float peak = 0.0f;
        for (int c = 0; c < numInputs; ++c)
            for (int n = 0; n < numSamples; ++n)
                peak = std::max(peak, std::abs(inputs[c][n]));
        lastInput.store(peak);
        thread.store((long) ::syscall(SYS_gettid));
        blocks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override { starts.fetch_add(1); }
    void audioDeviceStopped() override { stops.fetch_add(1); }
};

class SoundServerDevices : public ::testing::Test
{
protected:
    TempHome home;
    PrivateSoundServer server;
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        home.set("PULSE_SERVER", server.serverAddress());
    }

    /** The index of the (last) module of this kind the server runs ("module-null-sink"). */
    std::string moduleOf(const char* kind) const
    {
        std::string module;
        for (const auto& line :
             juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "modules"}).output)))
            if (line.contains(kind))
                module = line.upToFirstOccurrenceOf("\t", false, false).trim().toStdString();
        return module;
    }

    int listed(const char* kind) const
    {
        auto lines = juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", kind}).output));
        lines.removeEmptyStrings();
        return lines.size();
    }

    /** A type that has its first lists, and a device of its default output started. */
    struct Playing
    {
        std::unique_ptr<SoundServerDeviceType> type;
        std::unique_ptr<SoundServerDevice> device;
        Counting callback;
    };
    std::unique_ptr<Playing> play(int block = 512, bool input = false)
    {
        auto p = std::make_unique<Playing>();
        p->type = std::make_unique<SoundServerDeviceType>();
        p->type->scanForDevices();
        const auto outputs = p->type->getDeviceNames(false);
        const auto inputs = p->type->getDeviceNames(true);
        EXPECT_FALSE(outputs.isEmpty());
        p->device.reset(dynamic_cast<SoundServerDevice*>(
            p->type->createDevice(outputs[p->type->getDefaultDeviceIndex(false)],
                                  input ? inputs[p->type->getDefaultDeviceIndex(true)] : "")));
        EXPECT_NE(p->device, nullptr);
        EXPECT_EQ(p->device->open(input ? juce::BigInteger(0b11) : juce::BigInteger(), 0b11, 48000.0, block), "");
        p->device->start(&p->callback);
        return p;
    }

    /** Whether the device's callback runs on (blocks come) within a few seconds. */
    static bool plays(Playing& p, int moreBlocks = 20, int withinMs = 5000)
    {
        const int from = p.callback.blocks.load();
        return waitUntil([&] { return p.callback.blocks.load() >= from + moreBlocks; }, withinMs);
    }
};

TEST_F(SoundServerDevices, ListsTheServersDevicesByDescriptionAndPlaysOneStreamAtTheChosenBlock)
{
    auto p = play(256);
    const auto outputs = p->type->getDeviceNames(false);
    EXPECT_TRUE(outputs.contains("Null Output")) << outputs.joinIntoString(", ");
    EXPECT_TRUE(p->type->getDeviceNames(true).contains("Monitor of Null Output"))
        << p->type->getDeviceNames(true).joinIntoString(", ");
    EXPECT_EQ(p->device->getOutputChannelNames(), juce::StringArray({"Front Left", "Front Right"}));
    EXPECT_TRUE(p->device->getAvailableSampleRates().contains(48000.0));
    EXPECT_TRUE(p->device->getAvailableBufferSizes().contains(256));
    ASSERT_TRUE(plays(*p, 100));
    EXPECT_EQ(p->callback.starts.load(), 1);
    EXPECT_EQ(listed("sink-inputs"), 1) << server.pactl({"list", "short", "sink-inputs"}).output;
    EXPECT_EQ(listed("source-outputs"), 0);
    // The blocks come at the stream's pace: never more than the time holds (the server takes no
    // more), and most of it (a busy machine may hold the render thread back a little).
    const int before = p->callback.blocks.load();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep(1000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    const double expected = seconds * 48000.0 / 256.0;
    EXPECT_LT(p->callback.blocks.load() - before, 1.1 * expected + 8);
    EXPECT_GT(p->callback.blocks.load() - before, 0.5 * expected);
    EXPECT_TRUE(p->device->isOutputAlive());

    p->device->stop();
    EXPECT_EQ(p->callback.stops.load(), 1);
    p->device->close();
    EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 0; }));
}
} // namespace

namespace
{
TEST_F(SoundServerDevices, AReopenedDeviceLeavesOneStreamAndPlaysOnIt)
{
    auto p = play();
    ASSERT_TRUE(plays(*p));
    for (int i = 0; i < 3; ++i)
    {
        p->device->stop();
        p->device->close();
        ASSERT_EQ(p->device->open({}, 0b11, 44100.0, i % 2 == 0 ? 256 : 512), "");
        p->device->start(&p->callback);
        EXPECT_TRUE(plays(*p)) << i;
        EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1; }))
            << server.pactl({"list", "short", "sink-inputs"}).output;
    }
}
} // namespace

namespace
{
/** How long a call took on this thread, in ms. */
template <typename Call>
double timed(Call&& call)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - started;
}

// A frozen server (SIGSTOP) holds nobody: the device's open, close, input switch, stop and start
// return at once, the server's last answer stands still, and once it goes on the device plays with
// what was chosen meanwhile, on one stream.
TEST_F(SoundServerDevices, NothingWaitsForAFrozenServerAndTheChoicesMeanwhileHoldOnceItGoesOn)
{
    auto p = play(512, true);
    ASSERT_TRUE(plays(*p));
    server.hang();
    juce::Thread::sleep(300);
    const double answered = p->device->lastAnsweredMs();
    EXPECT_GT(juce::Time::getMillisecondCounterHiRes() - answered, 200.0) << "a frozen server answered";
    double longest = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        longest = std::max(longest, timed([&] { p->device->stop(); }));
        longest = std::max(longest, timed([&] { p->device->close(); }));
        longest =
            std::max(longest, timed([&] { EXPECT_EQ(p->device->open(0b11, 0b11, 48000.0, 256 << (i % 2)), ""); }));
        longest = std::max(longest, timed([&] { p->device->start(&p->callback); }));
        longest = std::max(
            longest, timed([&] { p->device->switchInput(i % 2 == 0 ? juce::BigInteger() : juce::BigInteger(0b01)); }));
    }
    EXPECT_LT(longest, 50.0) << "a call waited for the frozen server";
    server.resume();
    EXPECT_TRUE(waitUntil([&] { return p->device->lastAnsweredMs() > answered; }, 2000)) << "no answer once it goes on";
    EXPECT_TRUE(plays(*p, 50));
    EXPECT_EQ(p->device->getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ(p->device->getActiveInputChannels(), juce::BigInteger(0b01));
    EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1 && listed("source-outputs") == 1; }))
        << server.pactl({"list", "short", "sink-inputs"}).output
        << server.pactl({"list", "short", "source-outputs"}).output;
}

// A switch of the input changes what the blocks read while they are held, on the thread that
// calls back from the start: what the program gave that thread (its scheduling) stays with it.
TEST_F(SoundServerDevices, ASwitchOfTheInputKeepsTheThreadThatCallsBack)
{
    auto p = play(256, true);
    ASSERT_TRUE(plays(*p));
    const long thread = p->callback.thread.load();
    for (const auto& inputs : {juce::BigInteger(), juce::BigInteger(0b01), juce::BigInteger(0b11)})
    {
        EXPECT_EQ(p->device->switchInput(inputs), "");
        EXPECT_EQ(p->device->getActiveInputChannels(), inputs);
        ASSERT_TRUE(plays(*p));
        EXPECT_EQ(p->callback.thread.load(), thread) << "the blocks come from another thread";
    }
}

// The device's sink unloaded and loaded again, twice: each time its stream goes with it, the device
// stays open and listed, and plays again on a stream of the sink that comes back. A source that
// is not there is told at the open, the output playing without it.
TEST_F(SoundServerDevices, ADeviceThatLeavesAndComesBackPlaysAgainEachTime)
{
    auto p = play();
    ASSERT_TRUE(plays(*p));
    const auto name = p->device->sinkName();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        const auto module = moduleOf("module-null-sink");
        ASSERT_FALSE(module.empty());
        ASSERT_EQ(server.pactl({"unload-module", module}).exitCode, 0);
        EXPECT_TRUE(waitUntil([&] { return !p->device->isOutputAlive(); }, 2000)) << "the stream did not go";
        EXPECT_TRUE(p->type->getDeviceNames(false).contains(name)) << "no longer listed while awaited";
        EXPECT_TRUE(p->device->isOpen());
        const int blocks = p->callback.blocks.load();
        juce::Thread::sleep(300);
        EXPECT_LE(p->callback.blocks.load(), blocks + 4) << "it plays with no device";
        ASSERT_EQ(
            server.pactl({"load-module", "module-null-sink", std::string("sink_name=") + PrivateSoundServer::sinkName})
                .exitCode,
            0);
        EXPECT_TRUE(waitUntil([&] { return p->device->isOutputAlive(); }, 2000)) << "no stream on its return";
        EXPECT_TRUE(plays(*p));
        EXPECT_TRUE(waitUntil([&] { return listed("sink-inputs") == 1; }));
    }

    // A source the server does not list: the input is told, the output plays on.
    p->device->stop();
    p->device->close();
    std::unique_ptr<SoundServerDevice> other(
        dynamic_cast<SoundServerDevice*>(p->type->createDevice(name, "Monitor of Null Output")));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_gone"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return p->type->getDeviceNames(true).size() >= 2; }));
    const auto sources = p->type->getDeviceNames(true);
    std::unique_ptr<SoundServerDevice> lacking(
        dynamic_cast<SoundServerDevice*>(p->type->createDevice(name, sources[sources.size() - 1])));
    ASSERT_NE(lacking, nullptr);
    const auto sourceModule = moduleOf("module-null-source");
    ASSERT_EQ(server.pactl({"unload-module", sourceModule}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return listed("sources") == 1; }));
    juce::Thread::sleep(200); // the server's word of it reaches the type
    EXPECT_EQ(lacking->open(0b11, 0b11, 48000.0, 512), "");
    EXPECT_TRUE(lacking->inputFailedToOpen());
    EXPECT_TRUE(lacking->getInputError().isNotEmpty());
    EXPECT_TRUE(lacking->getActiveInputChannels().isZero());
    Counting counting;
    lacking->start(&counting);
    EXPECT_TRUE(waitUntil([&] { return counting.blocks.load() > 20; }, 5000)) << "the output does not play";
}

// The server's own word on holes: a render thread held past what the server holds is an underrun
// it reports.
TEST_F(SoundServerDevices, TheUnderrunsAreTheServersOwn)
{
    auto p = play(256);
    ASSERT_TRUE(plays(*p, 100));
    struct Stalling final : juce::AudioIODeviceCallback
    {
        std::atomic<bool> stallOnce{false};
        std::atomic<int> blocks{0};
        void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                              int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            if (stallOnce.exchange(false))
                juce::Thread::sleep(300);
            for (int c = 0; c < numOutputs; ++c)
                juce::FloatVectorOperations::fill(outputs[c], 0.1f, numSamples);
            blocks.fetch_add(1);
        }
        void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
    } stalling;
    p->device->stop();
    p->device->start(&stalling);
    EXPECT_TRUE(waitUntil([&] { return stalling.blocks.load() > 100; }, 5000));
    juce::Thread::sleep(300);
    const int steady = p->device->getXRunCount();
    stalling.stallOnce = true;
    const int blocks = stalling.blocks.load();
    EXPECT_TRUE(waitUntil([&] { return stalling.blocks.load() > blocks + 100; }, 5000));
    EXPECT_GE(p->device->getXRunCount(), steady + 1) << "the server's underrun is not counted";
}
} // namespace

namespace
{
// The device's source unloaded while it records, then the device opened again at another rate:
// the input is told as not there, the output plays on.
TEST_F(SoundServerDevices, ASourceGoneBeforeAnOpenIsToldThere)
{
    ASSERT_EQ(server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset"}).exitCode, 0);
    auto p = std::make_unique<Playing>();
    p->type = std::make_unique<SoundServerDeviceType>();
    p->type->scanForDevices();
    ASSERT_TRUE(waitUntil([&] { return p->type->getDeviceNames(true).contains("Null Input"); }));
    p->device.reset(dynamic_cast<SoundServerDevice*>(p->type->createDevice("Null Output", "Null Input")));
    ASSERT_EQ(p->device->open(0b11, 0b11, 48000.0, 512), "");
    EXPECT_FALSE(p->device->inputFailedToOpen());
    p->device->start(&p->callback);
    ASSERT_TRUE(plays(*p));
    const auto module = moduleOf("module-null-source");
    ASSERT_EQ(server.pactl({"unload-module", module}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return listed("sources") == 1; }));
    juce::Thread::sleep(200);
    p->device->stop();
    EXPECT_EQ(p->device->open(0b11, 0b11, 44100.0, 512), "");
    EXPECT_TRUE(p->device->inputFailedToOpen());
    p->device->start(&p->callback);
    EXPECT_TRUE(plays(*p));
}
} // namespace

namespace
{
/** What the sink's monitor hears for `seconds` from now (parec): the seconds until its first 0.3 s of
    sound without a break, or -1 where none. */
double heardOnTheMonitor(const PrivateSoundServer& server, double seconds, std::string* trace = nullptr)
{
    const auto recorded = runProgramWith({"timeout", juce::String(seconds, 1).toStdString(), "parec", "--raw",
                                          "--format=float32le", "--rate=48000", "--channels=2", "--latency-msec=10",
                                          std::string("--device=") + PrivateSoundServer::sinkName + ".monitor"},
                                         server.environment(), (int) (seconds * 1000) + 5000);
    const auto* samples = reinterpret_cast<const float*>(recorded.output.data());
    const int frames = (int) (recorded.output.size() / (2 * sizeof(float)));
    constexpr int window = 480;
    int run = 0;
    for (int w = 0; (w + 1) * window <= frames; ++w)
    {
        double sum = 0.0;
        for (int n = w * window * 2; n < (w + 1) * window * 2; ++n)
            sum += samples[n] * samples[n];
        const bool sound = std::sqrt(sum / (2 * window)) > 1e-3;
        if (trace != nullptr)
            *trace += sound ? '#' : '.';
        run = sound ? run + 1 : 0;
        if (run >= 30 && trace == nullptr)
            return (w - 29) * 0.01;
    }
    return -1.0;
}

/** The name of the source each recording of a program (by its stream's name) records from. */
std::map<std::string, std::string> recordingsSources(const PrivateSoundServer& server)
{
    std::map<std::string, std::string> sources, recordings;
    for (const auto& line :
         juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "sources"}).output)))
        if (const auto fields = juce::StringArray::fromTokens(line, "\t", ""); fields.size() > 1)
            sources[fields[0].trim().toStdString()] = fields[1].trim().toStdString();
    const auto listing = juce::String(server.pactl({"list", "source-outputs"}).output);
    for (const auto& block : juce::StringArray::fromTokens(listing, "#", ""))
    {
        const auto source =
            block.fromFirstOccurrenceOf("Source: ", false, false).upToFirstOccurrenceOf("\n", false, false);
        const auto name =
            block.fromFirstOccurrenceOf("media.name = \"", false, false).upToFirstOccurrenceOf("\"", false, false);
        if (name.isNotEmpty())
            recordings[name.toStdString()] = sources[source.trim().toStdString()];
    }
    return recordings;
}

// The server moves what records its default source to the next default when that changes (a
// headset's source gone and back): the device's input stays on the monitor it was opened on, as a
// foreign recorder (parec) does not, and its output plays on after a freeze that follows.
TEST_F(SoundServerDevices, ItsStreamsStayWhereTheListenerChoseWhenTheServersDefaultMovesAndPlayAfterAFreeze)
{
    const auto monitor = std::string(PrivateSoundServer::sinkName) + ".monitor";
    const auto headset = [&] {
        return server.pactl({"load-module", "module-null-source", "source_name=tessaly_headset"}).exitCode == 0
               && server.pactl({"set-default-source", "tessaly_headset"}).exitCode == 0;
    };
    ASSERT_TRUE(headset());
    auto p = std::make_unique<Playing>();
    p->type = std::make_unique<SoundServerDeviceType>();
    p->type->scanForDevices();
    p->device.reset(dynamic_cast<SoundServerDevice*>(p->type->createDevice("Null Output", "Monitor of Null Output")));
    ASSERT_NE(p->device, nullptr);
    ASSERT_EQ(p->device->open(0b11, 0b11, 44100.0, 512), "");
    p->device->start(&p->callback);
    ASSERT_TRUE(plays(*p));
    ASSERT_TRUE(waitUntil([&] { return recordingsSources(server)["Tessaly input"] == monitor; }));
    BackgroundProgram foreign({"parec", "--raw", "--device=" + monitor, "--stream-name=foreign"}, server.environment(),
                              home.home.getChildFile("parec.log"));
    ASSERT_TRUE(waitUntil([&] { return recordingsSources(server)["foreign"] == monitor; }));

    const auto module = moduleOf("module-null-source");
    ASSERT_EQ(server.pactl({"unload-module", module}).exitCode, 0);
    juce::Thread::sleep(300);
    ASSERT_TRUE(headset());
    ASSERT_TRUE(waitUntil([&] { return recordingsSources(server)["foreign"] == "tessaly_headset"; }, 3000))
        << "the server moved no recording: nothing shown here";
    EXPECT_EQ(recordingsSources(server)["Tessaly input"], monitor) << "the device's input was moved";

    server.hang();
    juce::Thread::sleep(1500);
    server.resume();
    const double heard = heardOnTheMonitor(server, 4.0);
    EXPECT_GE(heard, 0.0) << "no sound on the monitor after the freeze";
    EXPECT_LE(heard, 3.0);
}
} // namespace

namespace
{
/** The server's name of the sink each playback stream plays to. */
std::vector<std::string> sinksPlayedTo(const PrivateSoundServer& server)
{
    std::map<std::string, std::string> sinks;
    for (const auto& line : juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "sinks"}).output)))
        if (const auto fields = juce::StringArray::fromTokens(line, "\t", ""); fields.size() > 1)
            sinks[fields[0].trim().toStdString()] = fields[1].trim().toStdString();
    std::vector<std::string> played;
    for (const auto& line :
         juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "sink-inputs"}).output)))
        if (const auto fields = juce::StringArray::fromTokens(line, "\t", ""); fields.size() > 1)
            played.push_back(sinks[fields[1].trim().toStdString()]);
    return played;
}

// Two sinks of one description (two alike headsets) are told apart by the names they are given
// for the run: the device plays on the one chosen, through the other's leaving and return, is never made
// on the other when its own leaves, and plays on it again once it is back.
TEST_F(SoundServerDevices, ADeviceOfADescriptionTwoShareStaysOnTheOneChosen)
{
    const auto twin = [&](const char* name) {
        return server
            .pactl({"load-module", "module-null-sink", std::string("sink_name=") + name,
                    "sink_properties=device.description=Twin"})
            .exitCode;
    };
    ASSERT_EQ(twin("twin_a"), 0);
    ASSERT_EQ(twin("twin_b"), 0);
    auto p = std::make_unique<Playing>();
    p->type = std::make_unique<SoundServerDeviceType>();
    p->type->scanForDevices();
    ASSERT_TRUE(waitUntil([&] { return p->type->getDeviceNames(false).contains("Twin (2)"); }));
    p->device.reset(dynamic_cast<SoundServerDevice*>(p->type->createDevice("Twin (2)", "")));
    ASSERT_NE(p->device, nullptr);
    ASSERT_EQ(p->device->open({}, 0b11, 48000.0, 512), "");
    p->device->start(&p->callback);
    ASSERT_TRUE(plays(*p));
    ASSERT_TRUE(waitUntil([&] { return sinksPlayedTo(server).size() == 1; }));
    const auto chosen = sinksPlayedTo(server)[0];
    const auto other = chosen == "twin_a" ? "twin_b" : "twin_a";
    const auto unload = [&](const std::string& name) {
        for (const auto& line :
             juce::StringArray::fromLines(juce::String(server.pactl({"list", "short", "modules"}).output)))
            if (line.contains("sink_name=" + name + " "))
                return server
                    .pactl({"unload-module", line.upToFirstOccurrenceOf("\t", false, false).trim().toStdString()})
                    .exitCode;
        return -1;
    };

    ASSERT_EQ(unload(other), 0);
    ASSERT_EQ(twin(other), 0);
    juce::Thread::sleep(500);
    EXPECT_EQ(sinksPlayedTo(server), std::vector<std::string>{chosen});
    ASSERT_EQ(unload(chosen), 0);
    juce::Thread::sleep(1500);
    EXPECT_TRUE(sinksPlayedTo(server).empty()) << "made on " << sinksPlayedTo(server)[0];
    EXPECT_FALSE(p->device->isOutputAlive());
    ASSERT_EQ(twin(chosen.c_str()), 0);
    EXPECT_TRUE(waitUntil([&] { return sinksPlayedTo(server) == std::vector<std::string>{chosen}; }, 3000));
    EXPECT_TRUE(plays(*p));

    // A headset that comes back under another profile keeps its description and its card's part of
    // the name: it is the one chosen.
    const auto headset = [&](const char* name) {
        return server
            .pactl({"load-module", "module-null-sink", std::string("sink_name=") + name,
                    "sink_properties=device.description=Headset"})
            .exitCode;
    };
    ASSERT_EQ(headset("tessaly_headset.a2dp"), 0);
    ASSERT_TRUE(waitUntil([&] { return p->type->getDeviceNames(false).contains("Headset"); }));
    std::unique_ptr<SoundServerDevice> onHeadset(
        dynamic_cast<SoundServerDevice*>(p->type->createDevice("Headset", "")));
    ASSERT_NE(onHeadset, nullptr);
    p->device->stop();
    p->device->close();
    ASSERT_EQ(onHeadset->open({}, 0b11, 48000.0, 512), "");
    onHeadset->start(&p->callback);
    ASSERT_TRUE(waitUntil([&] { return sinksPlayedTo(server) == std::vector<std::string>{"tessaly_headset.a2dp"}; }));
    ASSERT_EQ(unload("tessaly_headset.a2dp"), 0);
    ASSERT_EQ(headset("tessaly_headset.handsfree"), 0);
    EXPECT_TRUE(waitUntil(
        [&] { return sinksPlayedTo(server) == std::vector<std::string>{"tessaly_headset.handsfree"}; }, 3000));
    onHeadset->stop();
}
} // namespace
