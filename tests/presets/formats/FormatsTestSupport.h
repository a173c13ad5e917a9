#pragma once
// Shared helpers of the preset-format tests: a real processor whose files land in one temporary
// home for the whole test program (the preset folder map computes its folders once per process),
// emptied before every test, with the time zone pinned; full-state preset files written into the
// factory and user folders; plain-value access to parameters by identifier.

#include "common/DefaultPresetSlots.h"
#include "net/ClientDeviceId.h"
#include "services/presets/PresetDirectoryManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/presets/loading/PresetLoadTestSupport.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace formats
{
using presetload::plainOf;
using presetload::setPlain;

/** The home of the whole test program (created on first use). */
inline tessaly::test::TempHome& programHome()
{
    static tessaly::test::TempHome home;
    return home;
}

/** (id, plain value) pairs of a full-state preset. */
using Values = std::vector<std::pair<juce::String, double>>;

/** A full-state preset document: one "PARAM" child per value, root attributes as given. */
inline juce::String fullStateXml(const Values& values, const juce::String& rootAttributes = {})
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FULL_STATE_PRESET " + rootAttributes + ">\n";
    for (const auto& [id, value] : values)
        xml << "  <PARAM id=\"" << id << "\" value=\"" << juce::String(value) << "\"/>\n";
    return xml + "</FULL_STATE_PRESET>\n";
}

class FormatsFixture : public ::testing::Test
{
protected:
    FormatsFixture()
    {
        auto& home = programHome();
        home.set("TZ", "TST-2"); // two hours east of UTC, no daylight saving
        ::tzset();
        home.home.getChildFile("Music").deleteRecursively();
        home.usersParent.deleteRecursively();
        ClientDeviceId::forgetCachedIdForTesting();
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
    }

    ~FormatsFixture() override
    {
        tessaly::test::pumpFor(10);
        processor.reset();
        tessaly::test::pumpFor(10);
        ClientDeviceId::forgetCachedIdForTesting();
    }

    juce::AudioProcessorValueTreeState& mainTree() { return processor->getMainTree(); }
    juce::AudioProcessorValueTreeState* hearingTree() { return processor->getConvolutionTree(); }
    ParameterRouter* router() { return processor->getParameterRouter(); }

    static juce::File sharedFolder() { return programHome().musicCorvane().getChildFile("shared"); }

    static juce::File writeFile(const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(text)) << file.getFullPathName();
        return file;
    }

    /** A full-state file in a scratch folder of the home. */
    static juce::File writeFullState(const juce::String& fileName, const Values& values,
                                     const juce::String& rootAttributes = {})
    {
        return writeFile(programHome().root.getChildFile("scratch").getChildFile(fileName),
                         fullStateXml(values, rootAttributes));
    }

    /** The factory full-state preset of a default slot entry, under its exact file name. */
    static juce::File writeFactoryEntry(int entry, const Values& values)
    {
        const auto folder = PresetDirectoryManager::getFullStateDirectory(true);
        return writeFile(
            folder.getChildFile(PathConstants::DefaultPresetSlots::SLOT_FILENAMES[static_cast<size_t>(entry)]),
            fullStateXml(values, "name=\"Factory " + juce::String(entry) + "\" isFactory=\"1\""));
    }

    /** Every parameter of the main, hearing-correction and crossfeed trees (normalised). */
    std::map<std::string, float> valuesOfThreeTrees()
    {
        auto picture = statetest::pictureOf(*processor);
        std::map<std::string, float> values;
        for (const auto& [key, value] : picture.values)
            if (key.rfind("postEq/", 0) != 0)
                values[key] = value;
        return values;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
};
} // namespace formats
