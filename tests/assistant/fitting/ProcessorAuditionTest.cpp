// Preset versions auditioned on the real processor: a version's full-preset file applied with
// processing switched on, files that cannot be loaded leaving every value and the current version
// as they were, and the "selected" mark of the transcript's version buttons.

#include "services/assistant/fitting/PresetAudition.h"
#include "services/assistant/fitting/ProcessorPresetLoader.h"
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "services/presets/QuozFullPresetXml.h"
#include "tests/presets/loading/PresetLoadTestSupport.h"

using namespace presetload;
using namespace OnyrChat;

namespace
{
// A parameter and the value it reported after being changed. The pointer is not owned and is valid
// as long as the processor.
struct ChangedValue
{
    juce::RangedAudioParameter* parameter;
    float value; // normalised, as stored
};

// Joins the real processor of the base fixture to a queue, a version list and an audition. The
// audition is built from the three members above it, so they have to stay declared before it.
class ProcessorAuditionTest : public PresetLoadFixture
{
protected:
    ChatQueue queue;
    PresetVersionList versions;
    ProcessorPresetLoader loader{*processor};
    PresetAudition audition{queue, versions, loader};

    /** Moves every fifth parameter of the three full-preset lists (the meters and drive, which
        follow lock rules, aside) to a value of its own and returns what was stored. */
    std::vector<ChangedValue> changeSomeValues()
    {
        const std::vector<std::pair<juce::AudioProcessorValueTreeState*, const PresetParameterGroups::IdList*>> lists =
            {{hearingTree(), &PresetEQParameterGroups::EQ_FULL_STATE},
             {&mainTree(), &PresetParameterGroups::FULL_STATE_PARAMS},
             {crossfeedTree(), &PresetParameterGroups::CROSSFEED_PARAMS}};
        std::vector<ChangedValue> changed;
        // Counts across the three lists together. The increment sits last in the condition, so
        // missing and excluded parameters are not counted: of the remaining ones, numbers 0, 5, 10
        // and so on are changed.
        int k = 0;
        for (const auto& [tree, ids] : lists)
            for (const auto& id : *ids)
            {
                auto* parameter = tree->getParameter(id);
                if (parameter == nullptr || id == "input" || id == "output" || id == "drive" || (k++ % 5) != 0)
                    continue;
                // Picks a target at least 0.3 away from the default: a default of 0.9 gives 0.2, a
                // default of 0.5 gives 0.8.
                const float target = parameter->getDefaultValue() > 0.5f ? 0.2f : 0.8f;
                // Converting to a plain value and back snaps the target to one the parameter can
                // really hold; on an on/off parameter 0.8 becomes 1.
                parameter->setValueNotifyingHost(parameter->convertTo0to1(parameter->convertFrom0to1(target)));
                // A coarse parameter may snap back to its default. Such a value would prove
                // nothing after a load, so it is left out.
                if (std::abs(parameter->getValue() - parameter->getDefaultValue()) > 1.0e-4f)
                    changed.push_back({parameter, parameter->getValue()});
            }
        return changed;
    }

    // Returns the stored version, whose id the list has assigned. The reference stays usable while
    // further versions are added.
    PresetVersion& addVersion(const juce::File& file)
    {
        PresetVersion version;
        version.filePath = file.getFullPathName();
        version.source = "ai";
        return versions.add(version);
    }

    juce::File writeCurrentState(const juce::String& name)
    {
        return writePreset(name, QuozFullPresetXml::buildFromCurrentState(mainTree(), hearingTree(), crossfeedTree()));
    }
};
} // namespace

TEST_F(ProcessorAuditionTest, LoadingAVersionAppliesItsFileAndSwitchesProcessingOn)
{
    const auto changed = changeSomeValues();
    // Guards against an empty comparison: with no changed values the loop at the end would pass
    // without testing anything.
    ASSERT_GE(changed.size(), 10u);
    const auto& version = addVersion(writeCurrentState("candidate.xml"));

    // Puts the defaults back after the file is written, so the saved values can return only
    // through the load.
    for (const auto& c : changed)
        c.parameter->setValueNotifyingHost(c.parameter->getDefaultValue());
    // Bypass at 1 means processing is off; the load has to bring it to 0.
    setPlain(mainTree(), "bypass", 1.0f);

    audition.load(version.id);
    EXPECT_TRUE(loader.lastError.isEmpty()) << loader.lastError;
    EXPECT_EQ(versions.currentId, "v1");
    EXPECT_EQ(plainOf(mainTree(), "bypass"), 0.0f);
    for (const auto& c : changed)
        EXPECT_NEAR(c.parameter->getValue(), c.value, 1.0e-5f) << c.parameter->getParameterID();
}

// A good version is loaded first so that there is a current one to keep. Values and bypass are
// then moved away from it, so a failed load that applied part of a file, fell back to the good one
// or switched processing on would show in the picture.
TEST_F(ProcessorAuditionTest, AVersionThatCannotBeLoadedChangesNothing)
{
    const auto& good = addVersion(writeCurrentState("good.xml"));
    audition.load(good.id);
    ASSERT_EQ(versions.currentId, "v1");
    changeSomeValues();
    setPlain(mainTree(), "bypass", 1.0f);
    const auto before = statetest::pictureOf(*processor);

    // Written and then deleted, which leaves a well-formed absolute path with nothing behind it.
    const auto deleted = writeCurrentState("deleted.xml");
    ASSERT_TRUE(deleted.deleteFile());
    const auto notAPreset = writePreset("other.xml", "<?xml version=\"1.0\"?>\n<PARAMETERS gain=\"1\"/>");
    const auto notXml = writePreset("broken.xml", "this is not xml");

    struct Case
    {
        const char* name;
        juce::String path;
        juce::String error; // the whole text, or its beginning when it ends in ": "
    };
    const std::vector<Case> cases = {
        {"deleted file", deleted.getFullPathName(), "Preset file not found: " + deleted.getFullPathName()},
        {"folder", presetFolder().getFullPathName(), "Preset file not found: " + presetFolder().getFullPathName()},
        {"empty path", "", "Preset file not found: "},
        {"relative path", "presets/good.xml", "Preset file not found: presets/good.xml"},
        {"another preset kind", notAPreset.getFullPathName(), "Invalid QUOZ Full Preset format: "},
        {"not XML", notXml.getFullPathName(), "Failed to parse XML file: "},
    };

    for (const auto& c : cases)
    {
        PresetVersion bad;
        bad.filePath = c.path;
        // The bad versions stay in the list as v2 to v7, so "v99" further down is an id that no
        // version has.
        const auto& stored = versions.add(bad);
        audition.load(stored.id);
        // Where the expected text stops at ": ", the details after it are left open and just the
        // beginning is compared.
        if (c.error.endsWith(": "))
            EXPECT_TRUE(loader.lastError.startsWith(c.error)) << c.name << ": " << loader.lastError;
        else
            EXPECT_EQ(loader.lastError, c.error) << c.name;
        EXPECT_EQ(versions.currentId, "v1") << c.name;
        // Calls the loader directly as well, to see the false result that audition.load does not
        // hand back here.
        EXPECT_FALSE(loader.loadPreset(stored)) << c.name;
    }
    // One comparison covers the twelve failed attempts, two for each of the six cases.
    statetest::expectSamePicture(before, statetest::pictureOf(*processor));

    // Ids no version has are ignored; a good load clears the last error.
    audition.load("v99");
    EXPECT_EQ(versions.currentId, "v1");
    EXPECT_TRUE(loader.loadPreset(good));
    EXPECT_TRUE(loader.lastError.isEmpty());
}

// The current version is loaded before an item exists, so the marks seen here are set as items are
// shown. A button is updated only if its mark is wrong: one naming v1 must end up true, one naming
// something else is turned to false if it was true, and an unmarked one stays unmarked.
TEST_F(ProcessorAuditionTest, VersionButtonsAreMarkedSelectedOnlyWhenTheyNameTheCurrentVersion)
{
    const auto& current = addVersion(writeCurrentState("current.xml"));
    addVersion(writeCurrentState("other.xml"));
    audition.load(current.id);
    ASSERT_EQ(versions.currentId, "v1");

    struct Case
    {
        const char* name;
        juce::String type;
        std::function<void(ChatFields&)> fields;
        int revision;                 // 1 when the audition updated the item
        // Empty when the mark is missing or not a bool, which keeps "never marked" apart from
        // "marked false".
        std::optional<bool> selected; // the mark afterwards, when it holds a bool
    };
    const std::vector<Case> cases = {
        {"current, unmarked", "preset_load_button", [](ChatFields& f) { f.set("version_id", "v1"); }, 1, true},
        {"current, marked", "preset_load_button",
         [](ChatFields& f) {
             f.set("version_id", "v1");
             f.put("selected", true);
         },
         0, true},
        {"current, marked wrongly", "preset_load_button",
         [](ChatFields& f) {
             f.set("version_id", "v1");
             f.put("selected", false);
         },
         1, true},
        {"current, mark not a bool", "preset_load_button",
         [](ChatFields& f) {
             f.set("version_id", "v1");
             f.set("selected", "yes");
         },
         1, true},
        {"other, unmarked", "preset_load_button", [](ChatFields& f) { f.set("version_id", "v2"); }, 0, std::nullopt},
        {"other, marked", "preset_load_button",
         [](ChatFields& f) {
             f.set("version_id", "v2");
             f.put("selected", true);
         },
         1, false},
        {"version id not a text", "preset_load_button",
         [](ChatFields& f) {
             f.put("version_id", std::int64_t{1});
             f.put("selected", true);
         },
         1, false},
        {"another item type", "text", [](ChatFields& f) { f.set("version_id", "v1"); }, 0, std::nullopt},
    };

    for (const auto& c : cases)
    {
        ChatItem item;
        item.type = c.type;
        c.fields(item.fields);
        // The items pile up in one queue, so each case needs an id of its own to be found again.
        const auto id = queue.makeId("case");
        item.id = id;
        queue.enqueueShow(item);
        queue.advance(0.0);

        const auto* shown = queue.findShown(id);
        ASSERT_NE(shown, nullptr) << c.name;
        EXPECT_EQ(shown->revision, c.revision) << c.name;
        const auto* mark = shown->fields.find("selected");
        // Stays null for a missing mark as well as for one of another type, such as the text
        // "yes", which the audition must replace with a real bool.
        const auto* flag = mark != nullptr ? std::get_if<bool>(mark) : nullptr;
        EXPECT_EQ(flag != nullptr ? std::optional<bool>(*flag) : std::nullopt, c.selected) << c.name;
    }
}
