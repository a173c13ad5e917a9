// The built plug-in bundle in a JUCE host: it loads, runs 48 kHz blocks with the in-process
// processor's latency, its state chunk round-trips and reads the standalone's state file, it
// runs under the VST3 wrapper, and its editor opens, telling of a stored file it cannot read and
// of a state folder in which nothing can be saved.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "common/AppConstants.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/app/NoticeSteps.h"
#include "tests/app/deliverables/StateFixtures.h"
#include "tests/common/TempHome.h"
#include "tests/support/AnotherOwner.h"
#include "tests/support/ReadOverride.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrorHandling.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** How many threads of this process sleep with the given timer slack; -1 when the slack of the
    others cannot be read (only a process with CAP_SYS_NICE, such as root's, may read it). */
int threadsWithTimerSlack(long nanoseconds)
{
    int found = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        juce::String slack;
        if (!RegularFile::readText(juce::File("/proc/" + entry.getFile().getFileName() + "/timerslack_ns"), 64, slack))
            return -1;
        if (slack.trim().getLargeIntValue() == nanoseconds)
            ++found;
    }
    return found;
}

/** The context switches so far of each thread that carries no name of its own (JUCE cannot give
    the plug-in client's "JUCE Plugin Message Thread" its name: the system keeps 15 characters, and
    a longer name is refused), by thread id; the process's main thread is left out. */
std::map<juce::String, long long> unnamedThreadSwitches()
{
    std::map<juce::String, long long> found;
    juce::String processName;
    RegularFile::readText(juce::File("/proc/self/comm"), 64, processName);
    const auto self = juce::String(static_cast<int>(::getpid()));
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        juce::String name, status;
        const auto task = entry.getFile();
        if (task.getFileName() == self || !RegularFile::readText(task.getChildFile("comm"), 64, name)
            || name.trim() != processName.trim()
            || !RegularFile::readText(task.getChildFile("status"), 1 << 16, status))
            continue;
        long long switches = 0;
        for (const auto& line : juce::StringArray::fromLines(status))
            if (line.contains("voluntary_ctxt_switches:"))
                switches += line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
        found[task.getFileName()] = switches;
    }
    return found;
}

/** The names of this process's threads, for a message. */
juce::String threadNames()
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (juce::String name; RegularFile::readText(entry.getFile().getChildFile("comm"), 64, name))
            names.add(name.trim());
    return names.joinIntoString(", ");
}

/** How often the busiest thread without a name of its own woke in a second, counted over a
    quarter of one; -1 without such a thread. */
double unnamedThreadWakeupsPerSecond()
{
    const auto before = unnamedThreadSwitches();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep(250);
    const auto after = unnamedThreadSwitches();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    double most = -1.0;
    for (const auto& [thread, switches] : after)
        if (const auto was = before.find(thread); was != before.end())
            most = std::max(most, static_cast<double>(switches - was->second) * 1000.0 / elapsed);
    return most;
}

class Vst3Host : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();
    juce::AudioPluginFormatManager formats;

    void SetUp() override
    {
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        formats.addDefaultFormats();
    }

    static juce::File bundle()
    {
        // .../TessalyAAX.vst3/Contents/<arch>-linux/TessalyAAX.so
        return tessaly::test::buildFile(TESSALY_VST3_LIBRARY)
            .getParentDirectory()
            .getParentDirectory()
            .getParentDirectory();
    }

    juce::PluginDescription describe()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile(found, bundle().getFullPathName());
        EXPECT_EQ(found.size(), 1) << bundle().getFullPathName();
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = formats.createPluginInstance(describe(), rate, block, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    static void prepare(juce::AudioProcessor& processor)
    {
        processor.setPlayConfigDetails(2, 2, rate, block);
        processor.prepareToPlay(rate, block);
    }

    /** Runs noise through in blocks; false when an output sample is not finite. */
    static bool runBlocks(juce::AudioProcessor& processor, int count, double* energy = nullptr)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        bool finite = true;
        double sum = 0.0;
        for (int b = 0; b < count; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample(c, i, noise(random));
            processor.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const float s = buffer.getSample(c, i);
                    finite = finite && std::isfinite(s);
                    sum += static_cast<double>(s) * s;
                }
        }
        if (energy != nullptr)
            *energy = sum;
        return finite;
    }

    /** A host's state chunk for the plug-in whose component part is the processor's state blob,
        the way a JUCE host stores a VST3 plug-in's state. */
    static juce::MemoryBlock hostChunkFor(const juce::MemoryBlock& processorState)
    {
        juce::XmlElement chunk("VST3PluginState");
        chunk.createNewChildElement("IComponent")->addTextElement(processorState.toBase64Encoding());
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary(chunk, bytes);
        return bytes;
    }

    /** The component part (the processor's own state) of a host's chunk. */
    static juce::MemoryBlock componentStateOf(const juce::MemoryBlock& hostChunk)
    {
        juce::MemoryBlock state;
        if (auto xml =
                juce::AudioProcessor::getXmlFromBinary(hostChunk.getData(), static_cast<int>(hostChunk.getSize())))
            if (auto* component = xml->getChildByName("IComponent"))
                state.fromBase64Encoding(component->getAllSubText());
        return state;
    }

    /** The stored-file notices of the bundle's open editors, as the bundle reports them (its own
        copy of JUCE draws them, out of the host's sight): one object per editor, with the title
        and message of the notice showing and how many wait behind it. */
    static juce::var storedFileNotices()
    {
        void* module = dlopen(TESSALY_VST3_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        if (module == nullptr)
            return {};
        using Notices = int (*)(char*, int);
        const auto notices = reinterpret_cast<Notices>(dlsym(module, "tessaly_plugin_stored_file_notices"));
        juce::var shown;
        if (notices != nullptr)
        {
            std::vector<char> text(static_cast<size_t>(notices(nullptr, 0)) + 1);
            notices(text.data(), static_cast<int>(text.size()));
            shown = juce::JSON::parse(juce::String::fromUTF8(text.data()));
        }
        dlclose(module);
        return shown;
    }

    /** Opens the instance's editor in a window of the host, as a host shows it, twice (the second
        time before OK was pressed): each time one notice shows, checked by check, with none
        behind it. */
    static void expectOneNoticeAtEachOpening(juce::AudioPluginInstance& instance,
                                             const std::function<void(const juce::var& notice)>& check)
    {
        for (int opening = 0; opening < 2; ++opening)
        {
            SCOPED_TRACE(opening == 0 ? "the first opening" : "opened again before OK was pressed");
            juce::DocumentWindow window("host", juce::Colours::black, 0);
            window.setContentNonOwned(instance.createEditorIfNeeded(), true);
            window.setVisible(true);
            juce::var editors;
            ASSERT_TRUE(tessaly::test::pumpUntil([&] {
                editors = storedFileNotices();
                return editors.size() == 1 && editors[0]["title"].toString().isNotEmpty();
            })) << juce::JSON::toString(editors);
            tessaly::test::pumpFor(300); // nothing more comes
            editors = storedFileNotices();
            ASSERT_EQ(editors.size(), 1);
            check(editors[0]);
            EXPECT_EQ(static_cast<int>(editors[0]["waiting"]), 0) << "one notice, and nothing behind it";
            auto* editor = window.getContentComponent();
            window.clearContentComponent();
            delete editor;
        }
    }

    /** The hosted parameter named like the in-process one at the same index. */
    static ::testing::AssertionResult sameValues(juce::AudioProcessor& hosted, ONYRLimiterAudioProcessor& reference)
    {
        const auto& ours = reference.getParameters();
        const auto& theirs = hosted.getParameters();
        if (theirs.size() < ours.size())
            return ::testing::AssertionFailure() << theirs.size() << " hosted parameters for " << ours.size();
        for (int i = 0; i < ours.size(); ++i)
        {
            if (theirs[i]->getName(128) != ours[i]->getName(128))
                return ::testing::AssertionFailure() << "parameter " << i << " is " << theirs[i]->getName(128)
                                                     << ", expected " << ours[i]->getName(128);
            if (std::abs(theirs[i]->getValue() - ours[i]->getValue()) > 1.0e-4f)
                return ::testing::AssertionFailure() << ours[i]->getName(128) << " is " << theirs[i]->getValue()
                                                     << ", expected " << ours[i]->getValue();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Vst3Host, TheBundleLoadsAndRunsBlocksWithTheInProcessProcessorsLatency)
{
    const auto description = describe();
    EXPECT_EQ(description.name, "Tessaly");
    EXPECT_EQ(description.version, AppConstants::applicationVersion) << "the project's one version";
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_FALSE(description.isInstrument);

    auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
    prepare(*instance);
    double energy = 0.0;
    EXPECT_TRUE(runBlocks(*instance, 200, &energy));
    EXPECT_GT(energy, 1.0) << "the plug-in plays nothing";

    ONYRLimiterAudioProcessor reference;
    prepare(reference);
    EXPECT_TRUE(runBlocks(reference, 200));
    // Latency reports travel through the message threads of both sides.
    EXPECT_TRUE(tessaly::test::pumpUntil([&] {
        return reference.getLatencySamples() > 0 && instance->getLatencySamples() == reference.getLatencySamples();
    }));
    EXPECT_GT(reference.getLatencySamples(), 0);
    EXPECT_EQ(instance->getLatencySamples(), reference.getLatencySamples());

    // Without a host's run loop the plug-in client's own message thread serves the plug-in: it
    // sleeps with a 10 ms timer slack, so that it wakes about a hundred times a second where its
    // 1 ms sleeps would wake it a thousand times; the host's threads keep their slack.
    double wakeups = -1.0;
    EXPECT_TRUE(tessaly::test::pumpUntil([&] {
        wakeups = unnamedThreadWakeupsPerSecond();
        return wakeups >= 0.0 && wakeups < 300.0;
    })) << wakeups
        << " wake-ups a second; the threads: " << threadNames();
    std::cout << "the plug-in client's message thread wakes " << juce::roundToInt(wakeups) << " times a second"
              << std::endl;
    if (threadsWithTimerSlack(10'000'000L) < 0)
        std::cout << "the timer slack of another thread can be read only with CAP_SYS_NICE: the wake-ups were "
                     "counted, not which threads have the slack"
                  << std::endl;
    else
    {
        EXPECT_TRUE(tessaly::test::pumpUntil([] { return threadsWithTimerSlack(10'000'000L) == 1; }));
        EXPECT_EQ(threadsWithTimerSlack(10'000'000L), 1);
    }
    instance->releaseResources();
    reference.releaseResources();
}

TEST_F(Vst3Host, ItsLatencyHoldsAsSoonAsItIsPreparedAndLongBlocksRunInPreparedPieces)
{
    // A host asks for the latency right after setting up processing, before any block or message;
    // and a host may pass a block longer than it announced: the bundle's entry point hands it to
    // the wrapper in pieces of the announced size, so the output is that of prepared-size blocks.
    ONYRLimiterAudioProcessor reference;
    prepare(reference);
    ASSERT_GT(reference.getLatencySamples(), 0);

    auto regular = load();
    auto irregular = load();
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(irregular, nullptr);
    prepare(*regular);
    prepare(*irregular);
    EXPECT_EQ(regular->getLatencySamples(), reference.getLatencySamples());

    const int total = 16384 + 65536 + 40000 + 512;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.4f, 0.4f);
    juce::AudioBuffer<float> input(2, total);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            input.setSample(c, i, noise(random));
    auto render = [&](juce::AudioProcessor& processor, const std::vector<int>& sizes) {
        juce::AudioBuffer<float> output(input);
        juce::MidiBuffer midi;
        for (int start = 0, k = 0; start < total; ++k)
        {
            const int n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - start);
            juce::AudioBuffer<float> part(output.getArrayOfWritePointers(), 2, start, n);
            processor.processBlock(part, midi);
            start += n;
        }
        return output;
    };
    const std::vector<int> hostBlocks{16384, 65536, 40000, 512};
    std::vector<int> preparedPieces;
    for (const int n : hostBlocks)
    {
        preparedPieces.insert(preparedPieces.end(), static_cast<size_t>(n / block), block);
        if (n % block != 0)
            preparedPieces.push_back(n % block);
    }
    const auto pieces = render(*regular, preparedPieces);
    const auto whole = render(*irregular, hostBlocks);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(whole.getSample(c, i), pieces.getSample(c, i)) << "channel " << c << ", sample " << i;
    regular->releaseResources();
    irregular->releaseResources();
}

TEST_F(Vst3Host, PreparedForOneOr32FramesItPlaysWhatItPlaysPreparedFor512)
{
    // A host that runs blocks of a few frames prepares the plug-in for them: the output is the
    // one a 512-frame host hears, with the same latency. The correction's convolution works in
    // partitions of the prepared size, so its sums round in another order: within -120 dB of
    // full scale, and nothing more.
    constexpr float bound = 1.0e-6f;
    constexpr int total = 48000;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.4f, 0.4f);
    juce::AudioBuffer<float> input(2, total);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            input.setSample(c, i, noise(random));
    struct Render
    {
        juce::AudioBuffer<float> output;
        int latency = -1;
    };
    auto render = [&](int size) {
        Render result;
        juce::String error;
        auto instance = formats.createPluginInstance(describe(), rate, size, error);
        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return result;
        }
        instance->setPlayConfigDetails(2, 2, rate, size);
        instance->prepareToPlay(rate, size);
        result.latency = instance->getLatencySamples();
        result.output.makeCopyOf(input);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += size)
        {
            juce::AudioBuffer<float> part(result.output.getArrayOfWritePointers(), 2, start,
                                          std::min(size, total - start));
            instance->processBlock(part, midi);
        }
        instance->releaseResources();
        return result;
    };
    const auto reference = render(block);
    ASSERT_GT(reference.latency, 0);
    ASSERT_GT(reference.output.getRMSLevel(0, 0, total), 0.01f) << "the plug-in plays";
    for (const int size : {32, 1})
    {
        SCOPED_TRACE(size);
        const auto small = render(size);
        EXPECT_EQ(small.latency, reference.latency);
        for (int c = 0; c < 2; ++c)
        {
            int largestAt = 0;
            float largest = 0.0f;
            for (int i = 0; i < total; ++i)
            {
                const float difference = std::abs(small.output.getSample(c, i) - reference.output.getSample(c, i));
                if (difference > largest)
                {
                    largest = difference;
                    largestAt = i;
                }
            }
            EXPECT_LE(largest, bound) << "channel " << c << ", sample " << largestAt;
        }
    }
}

TEST_F(Vst3Host, ItsStateChunkRoundTripsAndTheStandalonesSavedFileLoads)
{
    const tessaly::test::NonDefaultState state;
    ONYRLimiterAudioProcessor reference;
    reference.setStateInformation(state.blob.getData(), static_cast<int>(state.blob.getSize()));

    auto first = load();
    ASSERT_NE(first, nullptr);
    const auto given = hostChunkFor(state.blob);
    first->setStateInformation(given.getData(), static_cast<int>(given.getSize()));
    EXPECT_TRUE(sameValues(*first, reference));
    juce::MemoryBlock chunk;
    first->getStateInformation(chunk);
    ASSERT_GT(chunk.getSize(), 0u);
    // The plug-in stores the processor's own state blob, which the processor library reads.
    EXPECT_TRUE(tessaly::test::carriesValues(componentStateOf(chunk), state));

    auto second = load();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(sameValues(*second, reference));

    // The standalone application starts from the same state and saves it at close; the
    // plug-in reads that file.
    const auto stateFile = CustomStandalonePluginHolder::getPluginStateFile();
    ASSERT_TRUE(stateFile.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(stateFile.replaceWithData(state.blob.getData(), state.blob.getSize()));
    home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
    home.set("TESSALY_TEST_CLOSE", "button");
    const auto run = tessaly::test::runStandalone();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    juce::MemoryBlock saved;
    ASSERT_TRUE(stateFile.loadFileAsData(saved));

    auto third = load();
    ASSERT_NE(third, nullptr);
    const auto fromStandalone = hostChunkFor(saved);
    third->setStateInformation(fromStandalone.getData(), static_cast<int>(fromStandalone.getSize()));
    EXPECT_TRUE(sameValues(*third, reference));
}

TEST_F(Vst3Host, TheFirstRenderAfterARestoreEqualsTheNext)
{
    // A host that reopens a session prepares the plug-in, restores its state and renders at
    // once; its next render comes after a fresh preparation. The designs the state asks for are
    // in force from the first block of the first render, so both are the same, bit for bit.
    juce::MemoryBlock state;
    {
        auto source = load();
        ASSERT_NE(source, nullptr);
        for (auto* p : source->getParameters())
            if (p->getName(128) == "HC Blend")
                p->setValueNotifyingHost(0.9f);
            else if (p->getName(128) == "Smooth")
                p->setValueNotifyingHost(0.5f);
        source->getStateInformation(state);
    }
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    prepare(*instance);
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    auto render = [&instance] {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-0.4f, 0.4f);
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int b = 0; b < 94; ++b) // a second
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample(c, i, noise(random));
            instance->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                out.insert(out.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + block);
        }
        return out;
    };
    const auto first = render();
    instance->releaseResources();
    prepare(*instance);
    const auto second = render();
    ASSERT_EQ(first.size(), second.size());
    size_t parting = first.size(), last = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] != second[i])
        {
            parting = std::min(parting, i);
            last = i;
            largest = std::max(largest, std::abs(first[i] - second[i]));
        }
    EXPECT_EQ(parting, first.size()) << "the renders part from block " << parting / (2 * block) << " to block "
                                     << last / (2 * block) << ", by up to " << largest;
    instance->releaseResources();
}

TEST_F(Vst3Host, ItRunsUnderTheVst3WrapperAndItsEditorOpens)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);

    void* module = dlopen(TESSALY_VST3_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << "the host did not load the bundle's library";
    using Report = int (*)();
    const auto report = reinterpret_cast<Report>(dlsym(module, "tessaly_plugin_wrapper_type"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report(), static_cast<int>(juce::AudioProcessor::wrapperType_VST3));
    dlclose(module);

    ASSERT_TRUE(instance->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    tessaly::test::pumpFor(100);
    EXPECT_GT(editor->getWidth(), 0);
    EXPECT_GT(editor->getHeight(), 0);
    editor.reset();
}

TEST_F(Vst3Host, ItsEditorTellsOnceOfAStoredFileThePlugInCannotRead)
{
    // A folder where the plug-in's processor reads a stored file as it is made.
    const auto proTips = PathConstants::getProductDirectory().getChildFile("state/pro_tips.json");
    ASSERT_TRUE(proTips.createDirectory().wasOk());
    ASSERT_TRUE(proTips.getChildFile("inside.txt").replaceWithText("the listener's"));

    auto instance = load();
    ASSERT_NE(instance, nullptr);
    expectOneNoticeAtEachOpening(*instance, [&](const juce::var& notice) {
        // Named by what it holds, with the command that moves the folder aside.
        EXPECT_EQ(notice["title"].toString(), "Pro tips not read");
        const auto message = notice["message"].toString().removeCharacters("\n");
        EXPECT_TRUE(message.contains(proTips.getFullPathName())) << message;
        EXPECT_TRUE(message.contains("a folder stands in its place")) << message;
        EXPECT_TRUE(message.contains(proTips.getFullPathName() + ".session")) << message;
        EXPECT_TRUE(notice["message"].toString().endsWith("\nmv -n \"" + proTips.getFullPathName() + "\" \""
                                                          + proTips.getFullPathName() + ".moved\""))
            << notice["message"].toString();
    });
    EXPECT_TRUE(proTips.isDirectory());
    EXPECT_EQ(proTips.getChildFile("inside.txt").loadFileAsString(), "the listener's");
}

TEST_F(Vst3Host, ItsEditorTellsOnceOfAStateFolderOfAnotherUserWhoseFilesItReads)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    // What a start with sudo leaves: the state folder and its files another user's, the files
    // readable. This thread (the host's message thread, which makes the plug-in and its editor)
    // loses the power to write in another's folder, as an ordinary user has none.
    const auto state = PathConstants::getProductDirectory().getChildFile("state");
    const auto proTips = state.getChildFile("pro_tips.json");
    ASSERT_TRUE(state.createDirectory().wasOk());
    ASSERT_TRUE(proTips.replaceWithText("{\"seen\": [\"the listener's\"]}"));
    for (const auto& entry : {proTips, state})
        ASSERT_TRUE(tessaly::test::giveToAnotherOwner(entry, entry == state ? 0755 : 0644));
    const auto bytes = proTips.loadFileAsString();
    struct stat before
    {};
    ASSERT_EQ(::stat(proTips.getFullPathName().toRawUTF8(), &before), 0);
    const tessaly::test::ScopedReadOverride ordinaryUser(false);
    ASSERT_FALSE(state.getChildFile("probe").create().wasOk()) << "this thread could still write there";

    auto instance = load();
    ASSERT_NE(instance, nullptr);
    expectOneNoticeAtEachOpening(*instance, [&](const juce::var& notice) {
        EXPECT_EQ(notice["title"].toString(), "Changes will not be kept");
        const auto message = notice["message"].toString();
        EXPECT_TRUE(message.removeCharacters("\n").contains(
            "Changes to the settings (the window and the audio device included) cannot be kept in this session, "
            "because this folder belongs to another user:"))
            << message;
        EXPECT_TRUE(tessaly::test::pathsNamedIn(message).contains(state.getFullPathName())) << message;
        EXPECT_FALSE(message.contains(".session")) << message;
        EXPECT_TRUE(message.endsWith("\nsudo chown -R \"$USER\" \""
                                     + PathConstants::getSharedDirectory().getParentDirectory().getFullPathName()
                                     + "\""))
            << message;
    });
    instance.reset();

    struct stat after
    {};
    ASSERT_EQ(::stat(proTips.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ(proTips.loadFileAsString(), bytes);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(state.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "something was added";
    EXPECT_TRUE(tessaly::test::takeBackEverythingWithin(state));
}
} // namespace
