// The built VST3 bundle in Ardour, headless (Debian's ardour-lua with the dummy backend): on a
// stereo track, a region bounced twice, the session saved, closed and reopened, and bounced again
// must give three bit-identical bounces aligned with the input, with the parameters restored.

#include "tests/common/TempHome.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
using Signal = std::vector<std::vector<float>>;

juce::File buildPath(const char* path)
{
    return juce::File(juce::String::fromUTF8(path));
}

/** The bundle folder around the module library (…/TessalyAAX.vst3/Contents/<arch>-linux/x.so). */
juce::File bundle()
{
    return buildPath(TESSALY_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

Signal readChannels(const std::map<int, juce::String>& channels)
{
    Signal signal;
    juce::WavAudioFormat wav;
    for (const auto& [index, path] : channels)
    {
        auto stream = std::make_unique<juce::FileInputStream>(juce::File(path));
        if (!stream->openedOk())
            return {};
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> buffer(1, static_cast<int>(reader->lengthInSamples));
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, false);
        signal.emplace_back(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
        (void) index;
    }
    return signal;
}
} // namespace

TEST(ArdourSession, BouncesBeforeAndAfterReopeningAreBitIdenticalAlignedAndKeepTheParameters)
{
    const auto lua = buildPath(TESSALY_ARDOUR_LUA);
    const auto scanner = buildPath(TESSALY_ARDOUR_VST3_SCANNER);
    ASSERT_TRUE(lua.existsAsFile()) << "Ardour's ardour-lua is missing (scripts/install-deps.sh installs ardour): "
                                    << lua.getFullPathName();
    ASSERT_TRUE(scanner.existsAsFile()) << "Ardour's VST3 scanner is missing: " << scanner.getFullPathName();
    ASSERT_TRUE(bundle().isDirectory()) << bundle().getFullPathName();

    tessaly::test::TempHome home;
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    // The plug-in where Ardour looks for the user's VST3 bundles, scanned into Ardour's cache
    // (the headless tool reads plug-ins from that cache only), and the signal generator among the
    // user's scripts.
    const auto installed = home.home.getChildFile(".vst3").getChildFile(bundle().getFileName());
    ASSERT_TRUE(installed.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(bundle().copyDirectoryTo(installed));
    // Ardour takes a cached scan only when it is not older than the module, comparing the times
    // to the second its scanner writes: the copy gets a whole second a minute ago.
    const juce::Time earlier((juce::Time::currentTimeMillis() / 1000 - 60) * 1000);
    installed.setLastModificationTime(earlier);
    for (const auto& entry : juce::RangedDirectoryIterator(installed, true, "*", juce::File::findFilesAndDirectories))
        entry.getFile().setLastModificationTime(earlier);
    const auto scripts = home.home.getChildFile(".config/ardour7/scripts");
    ASSERT_TRUE(scripts.createDirectory().wasOk());
    const juce::File sources(juce::String::fromUTF8(TESSALY_ARDOUR_SCRIPTS));
    ASSERT_TRUE(
        sources.getChildFile("tessaly_probe_source.lua").copyFileTo(scripts.getChildFile("tessaly_probe_source.lua")));
    home.set("LD_LIBRARY_PATH", scanner.getParentDirectory().getFullPathName().toStdString());
    const auto scan = tessaly::test::runProgram({scanner.getFullPathName(), "-f", installed.getFullPathName()}, 50000);
    ASSERT_TRUE(scan.finished && scan.exitCode == 0) << scan.output;

    const auto session = home.root.getChildFile("session");
    const auto run =
        tessaly::test::runProgram({lua.getFullPathName(), sources.getChildFile("TessalySession.lua").getFullPathName(),
                                   session.getFullPathName(), "tessaly"},
                                  55000);
    ASSERT_TRUE(run.finished) << "ardour-lua did not finish in time:\n" << run.output;
    ASSERT_TRUE(run.output.contains("DONE")) << run.output;

    std::map<juce::String, std::map<int, juce::String>> files;
    std::map<juce::String, std::map<juce::String, juce::String>> parameters;
    for (const auto& line : juce::StringArray::fromLines(run.output))
    {
        auto words = juce::StringArray::fromTokens(line, " ", "");
        if (words.size() >= 4 && words[0] == "FILE")
            files[words[1]][words[2].getIntValue()] = line.fromFirstOccurrenceOf(words[2] + " ", false, false);
        else if (words.size() == 4 && words[0] == "PARAM")
            parameters[words[1]][words[2]] = words[3];
    }

    // The plug-in's parameters as set before saving, the same after reopening.
    ASSERT_EQ(parameters["saved"].size(), 7u) << run.output;
    EXPECT_EQ(parameters["reopened"], parameters["saved"]);
    EXPECT_NE(parameters["saved"]["Output"], "0.5") << "the setting took";

    const auto input = readChannels(files["input"]);
    const auto first = readChannels(files["first"]);
    const auto second = readChannels(files["second"]);
    const auto reopened = readChannels(files["reopened"]);
    ASSERT_EQ(input.size(), 2u) << run.output;
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(reopened.size(), 2u);
    for (size_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE("channel " + std::to_string(c));
        ASSERT_EQ(first[c].size(), input[c].size());
        double energy = 0.0;
        for (float v : first[c])
            energy += static_cast<double>(v) * v;
        EXPECT_GT(energy, 100.0) << "the bounce plays";
        EXPECT_TRUE(second[c] == first[c]) << "the second bounce differs from the first";
        EXPECT_TRUE(reopened[c] == first[c]) << "the bounce after reopening differs from the first";
    }
    // Ardour compensated the latency the plug-in reported: the output lines up with the input.
    const int frames = static_cast<int>(input[0].size());
    EXPECT_EQ(tessaly::test::estimatedDelay(input, first, frames / 4, 200), 0) << "the bounce comes late";
    EXPECT_EQ(tessaly::test::estimatedDelay(first, input, frames / 4, 200), 0) << "the bounce comes early";
}
