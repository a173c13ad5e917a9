// The program's factory presets: installed into the shared preset folders where missing, never over
// a file that is there, and each one read by the program's own loaders without a refused value,
// every value landing on a parameter that the loader sets, in its range and units.

#include "common/DefaultPresetSlots.h"
#include "common/PathConstants.h"
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/PresetDirectoryManager.h"
#include "tests/presets/formats/FormatsTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace formats;

namespace
{
// In the program's one home of this test program: the limiter preset folders are computed once
// per process, where the program and the installer look alike.
class FactoryPresetsTest : public FormatsFixture
{
protected:
    juce::AudioProcessorValueTreeState* crossfeedTree() { return processor->getCrossfeedTree(); }

    static juce::File fileOf(const FactoryPresets::Entry& entry) { return entry.folder.getChildFile(entry.fileName); }

    static bool listed(const PresetParameterGroups::IdList& ids, const juce::String& id)
    {
        return std::find(ids.begin(), ids.end(), id.toStdString()) != ids.end();
    }

    /** Every value of the element lands on the tree as written (the drive follows its own rule). */
    static void expectValuesLanded(const juce::XmlElement& element, juce::AudioProcessorValueTreeState& tree,
                                   const PresetParameterGroups::IdList& ids, const juce::String& extra)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto id = element.getAttributeName(i);
            SCOPED_TRACE(id.toStdString());
            EXPECT_TRUE(listed(ids, id) || id == extra) << "a value the full-preset loader never reads";
            if (id == "drive" || tree.getParameter(id) == nullptr)
                continue;
            // Within single precision: a band edge near 1500 Hz is held to about 1e-4 Hz.
            const auto written = (float) element.getAttributeValue(i).getDoubleValue();
            EXPECT_NEAR(plainOf(tree, id), written, 1e-4f * std::max(1.0f, std::abs(written)));
        }
        EXPECT_GT(element.getNumAttributes(), 0);
    }
};
} // namespace

TEST_F(FactoryPresetsTest, AFreshHomeGetsEveryFactoryPresetWhereTheProgramLooks)
{
    const auto entries = FactoryPresets::entries();
    ASSERT_EQ(entries.size(), 1u + PathConstants::DefaultPresetSlots::NUM_SLOTS + 6u);
    EXPECT_EQ(LocalVeziRozozaGenerator::loadBasePreset(), nullptr);

    const auto outcome = FactoryPresets::installMissing();
    EXPECT_TRUE(outcome.ok()) << outcome.failed.joinIntoString(", ");
    EXPECT_EQ(outcome.written.size(), (int) entries.size());
    EXPECT_TRUE(outcome.kept.isEmpty());
    for (const auto& entry : entries)
    {
        EXPECT_TRUE(fileOf(entry).existsAsFile()) << entry.fileName;
        juce::MemoryBlock installed;
        ASSERT_TRUE(fileOf(entry).loadFileAsData(installed));
        EXPECT_EQ(installed, FactoryPresets::embeddedFile(entry.fileName)) << entry.fileName;
        EXPECT_EQ(entry.folder.findChildFiles(juce::File::findFiles, false, ".*").size(), 0)
            << "no temporary file is left in " << entry.folder.getFullPathName();
    }

    // The generator finds its base where it looks, the moods their two entries by exact name.
    const auto base = LocalVeziRozozaGenerator::loadBasePreset();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getStringAttribute("name"), "0_START");
    const auto fullState = PresetDirectoryManager::getFullStateDirectory(true);
    for (const auto entry : {3, 11})
        EXPECT_TRUE(
            fullState.getChildFile(PathConstants::DefaultPresetSlots::SLOT_FILENAMES[(size_t) entry]).existsAsFile());

    // A second run finds everything in place and writes nothing.
    const auto again = FactoryPresets::installMissing();
    EXPECT_TRUE(again.written.isEmpty());
    EXPECT_EQ(again.kept.size(), (int) entries.size());
}

TEST_F(FactoryPresetsTest, TheInstallerNeverReplacesAFileTheListenerHas)
{
    const auto entries = FactoryPresets::entries();
    // The listener's own base preset, an edited slot preset and an empty crossfeed file.
    const juce::String mine = "<QUOZ_FULL_PRESET name=\"mine\"><LIMITER_PARAMS drive=\"9\"/></QUOZ_FULL_PRESET>";
    const auto base = fileOf(entries[0]);
    const auto slot = PresetDirectoryManager::getFullStateDirectory(true).getChildFile(
        PathConstants::DefaultPresetSlots::SLOT_FILENAMES[3]);
    const auto crossfeed = fileOf(entries.back());
    for (const auto& file : {base, slot, crossfeed})
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(base.replaceWithText(mine));
    ASSERT_TRUE(slot.replaceWithText("edited"));
    ASSERT_TRUE(crossfeed.create());
    const juce::Time old(2021, 5, 1, 12, 0);
    ASSERT_TRUE(base.setLastModificationTime(old));

    const auto outcome = FactoryPresets::installMissing();
    EXPECT_TRUE(outcome.ok());
    juce::StringArray expectedKept;
    for (const auto& file : {base, slot, crossfeed})
        expectedKept.add(file.getFullPathName());
    EXPECT_EQ(outcome.kept, expectedKept);
    EXPECT_EQ(outcome.written.size(), (int) entries.size() - 3);
    EXPECT_EQ(base.loadFileAsString(), mine);
    EXPECT_EQ(base.getLastModificationTime(), old);
    EXPECT_EQ(slot.loadFileAsString(), "edited");
    EXPECT_EQ(crossfeed.getSize(), 0);

    // A folder standing where a preset belongs is a failure, named, and nothing is put inside it.
    ASSERT_TRUE(slot.deleteFile());
    ASSERT_TRUE(slot.createDirectory());
    const auto blocked = FactoryPresets::installMissing();
    EXPECT_EQ(blocked.failed, juce::StringArray(slot.getFullPathName()));
    EXPECT_FALSE(blocked.ok());
    EXPECT_TRUE(slot.isDirectory());
    EXPECT_EQ(slot.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(FactoryPresetsTest, TheBasePresetLoadsWholeThroughTheFullPresetLoader)
{
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    const auto file = PathConstants::getSharedQuozFullFactoryDirectory().getChildFile("0_START.xml");
    const auto loaded = PresetService::loadQuozFullPreset(file, mainTree(), hearingTree(), *processor, crossfeedTree());
    ASSERT_TRUE(loaded.success) << loaded.errorMessage;
    EXPECT_TRUE(loaded.errorMessage.isEmpty());

    const auto root = PresetService::parsePresetFile(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "QUOZ_FULL_PRESET");
    EXPECT_TRUE(root->getBoolAttribute("isFactory"));
    expectValuesLanded(*root->getChildByName("EQ_PARAMS"), *hearingTree(), PresetEQParameterGroups::EQ_FULL_STATE,
                       "hearingCorrectionEnabled");
    expectValuesLanded(*root->getChildByName("LIMITER_PARAMS"), mainTree(), PresetParameterGroups::FULL_STATE_PARAMS,
                       "limiter_bypass");
    expectValuesLanded(*root->getChildByName("CROSSFEED_PARAMS"), *crossfeedTree(),
                       PresetParameterGroups::CROSSFEED_PARAMS, {});
    EXPECT_FALSE(root->getChildByName("EQ_PARAMS")->hasAttribute("profile0_blob"))
        << "the base carries no listener's profile";
}

TEST_F(FactoryPresetsTest, EverySlotPresetLoadsThroughTheStrictSoftLoad)
{
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    const auto folder = PresetDirectoryManager::getFullStateDirectory(true);
    for (size_t entry = 0; entry < PathConstants::DefaultPresetSlots::NUM_SLOTS; ++entry)
    {
        const auto file = folder.getChildFile(PathConstants::DefaultPresetSlots::SLOT_FILENAMES[entry]);
        SCOPED_TRACE(file.getFileName().toStdString());
        PresetService::SoftLoadReport report;
        PresetService::SoftLoadOptions strict;
        strict.refuseNaN = true;
        strict.recordOnlyWhenLoaded = true;
        EXPECT_EQ(PresetService::loadFullStatePresetSoft(file, mainTree(), report, strict), "");
        EXPECT_EQ(report.name, PathConstants::DefaultPresetSlots::SLOT_BASE_NAMES[entry]);

        const auto root = PresetService::parsePresetFile(file);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->getBoolAttribute("isFactory"));
        int params = 0;
        for (auto* param : root->getChildIterator())
        {
            const auto id = param->getStringAttribute("id");
            SCOPED_TRACE(id.toStdString());
            ++params;
            EXPECT_TRUE(listed(PresetParameterGroups::FULL_STATE_PARAMS, id));
            if (id != "drive")
            {
                EXPECT_NEAR(plainOf(mainTree(), id), (float) param->getDoubleAttribute("value"), 1e-4f);
            }
        }
        EXPECT_GE(report.applied + report.kept, params);
        EXPECT_EQ(mainTree().state.getProperty("currentPresetName").toString(), report.name);
    }
}
