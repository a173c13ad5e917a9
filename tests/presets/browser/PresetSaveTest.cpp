// Saving from the save dialog's answer: the name checks, the group each preset type saves into
// with the other limiter stage beside it, the overwrite question, and every kind saved from the
// live trees loading back unchanged through the browser's own loads.

#include "tests/presets/browser/SaveTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include "common/PathConstants.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "services/presets/PresetIdentity.h"
#include "presets/browser/CustomPresetSaveDialog.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/ParameterRouter.h"

using namespace browsertest;

namespace
{
// Each test drives the save panel on live parameter trees, then judges the result from the notice
// shown and from the XML files found on disk. Most tests call performSavePreset directly, while
// one goes through the dialog and one answers the overwrite question with the keyboard. Files are
// found again by the name stored in their XML and read anew for each check, so the same juce::File
// shows the state before and after an overwrite. The round-trip test also reads presets back
// through the panel's list and load.
class PresetSave : public SaveFixture
{
protected:
    static juce::File limiterUserFolder(const juce::String& group)
    {
        return PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(group, false);
    }

    // Searches by the name inside the XML because the file name also carries an id token that a
    // test can't know before saving. Callers check existsAsFile() on the result, which is how a
    // missing preset shows up.
    static juce::File savedFileIn(const juce::File& folder, const juce::String& name)
    {
        return findPresetFileByXmlNameInDirectory(folder, name);
    }
};
} // namespace

TEST_F(PresetSave, NameChecksRefuseBeforeAnythingIsWritten)
{
    auto& p = makeSavingPanel(false);
    const auto shared = PathConstants::getSharedDirectory();
    // Counted over the whole shared tree, so a refused save that wrote into an unexpected group's
    // folder would be noticed too.
    const auto before = shared.findChildFiles(juce::File::findFiles, true, "*.xml").size();

    struct Case
    {
        juce::String name;
        const char* message;
    };
    // One empty name plus nine forbidden characters makes ten cases, each character placed
    // mid-word as in "Warm/Room", so a check of just the first or last character would not pass.
    std::vector<Case> cases{{"", "Preset name cannot be empty"}};
    for (const auto* c : {"/", "<", ">", ":", "\"", "|", "?", "*", "\\"})
        cases.push_back({juce::String("Warm") + c + "Room", "Preset name contains invalid characters"});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.toStdString());
        p.performSavePreset(c.name, "SIMPLE", "", true);
        EXPECT_EQ(noticeTitle(), "Save Error");
        EXPECT_EQ(noticeMessage(), c.message);
    }
    // One count after the loop covers all ten refusals, since a file written by any of them would
    // still be there.
    EXPECT_EQ(shared.findChildFiles(juce::File::findFiles, true, "*.xml").size(), before);

    // Spaces are allowed anywhere and kept: the dialog trims, the dispatch does not.
    p.performSavePreset(" Warm Room ", "SIMPLE", "", true);
    // The lookup name keeps both outer spaces; a save that trimmed would store "Warm Room" and not
    // be found here.
    const auto saved = savedFileIn(limiterUserFolder("SIMPLE_L1"), " Warm Room ");
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_EQ(noticeTitle(), "Preset Saved");
}

TEST_F(PresetSave, EachTypeSavesIntoItsGroupAndLimiterTypesWriteTheOtherStage)
{
    auto& p = makeSavingPanel(false);
    struct Case
    {
        const char* type;
        // Passed as the last argument of performSavePreset, it picks the stage for a type that
        // names none: "simple" with false goes to SIMPLE_L2 and writes SIMPLE_L1 beside it. A type
        // that already names its stage is not moved by it: "SIMPLE_L2" with true still lands in
        // SIMPLE_L2.
        bool stage1;
        juce::File folder;
        // The category attribute expected in the file, which can differ from the type: META_PRESET
        // is stored as META. The lower-case rows also show that a type is accepted in any of these
        // spellings while the category comes out in capitals.
        const char* category;
        juce::File counterpartFolder; // the other stage's preset, or none
    };
    const auto eq = [](const char* g) {
        return PresetEQDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(g, false);
    };
    const Case cases[] = {
        {"simple", false, limiterUserFolder("SIMPLE_L2"), "SIMPLE_L2", limiterUserFolder("SIMPLE_L1")},
        {"ONYR_PASS1", true, limiterUserFolder("ONYR_PASS1_L1"), "ONYR_PASS1_L1", limiterUserFolder("ONYR_PASS1_L2")},
        {"SIMPLE_L2", true, limiterUserFolder("SIMPLE_L2"), "SIMPLE_L2", {}},
        {"drive_reduction_editor", true, limiterUserFolder("DRIVE_REDUCTION"), "DRIVE_REDUCTION", {}},
        {"postdspeq",
         true,
         PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile("USER/POSTDSPEQ"),
         "POSTDSPEQ",
         {}},
        {"ADAPT_IN", true, limiterUserFolder("ADAPT_IN"), "ADAPT_IN", {}},
        {"EQ_FULL", true, eq("EQ_FULL"), "EQ_FULL", {}},
        {"MBE_CR", true, eq("MBE_CR"), "MBE_CR", {}},
        {"CROSSFEED",
         true,
         PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED"),
         "CROSSFEED",
         {}},
        {"FULL_STATE", true, PresetDirectoryManager::getFullStateDirectory(false), "FULL_STATE", {}},
        {"QUOZ_FULL_PRESET", true, PathConstants::getSharedQuozFullUserDirectory(), "QUOZ_FULL_PRESET", {}},
        {"MACRO_PRESET", true, PathConstants::getSharedMacroUserDirectory(), "MACRO_PRESET", {}},
        {"META_PRESET", true, PathConstants::getSharedMetaUserDirectory(), "META", {}},
        {"GRAPHS_SPLIT", true, PathConstants::getSharedGraphsUserDirectory("SPLIT"), "GRAPHS_SPLIT", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The type is part of the name, so no two rows save the same name into one folder and no
        // overwrite question interrupts the loop.
        const auto name = juce::String("Typed ") + c.type;
        p.performSavePreset(name, c.type, "", c.stage1);
        EXPECT_EQ(noticeTitle(), "Preset Saved") << noticeMessage();
        const auto saved = savedFileIn(c.folder, name);
        ASSERT_TRUE(saved.existsAsFile()) << c.folder.getFullPathName();
        const auto root = rootOf(saved);
        EXPECT_EQ(root->getStringAttribute("category"), c.category);
        // Ties the file name to the content: the id token must be the very preset_uuid stored in
        // the root element.
        EXPECT_EQ(saved.getFileName(), name + " [id=" + root->getStringAttribute("preset_uuid") + "].xml");
        // A default-constructed juce::File marks a row without a counterpart.
        if (c.counterpartFolder != juce::File())
        {
            EXPECT_TRUE(savedFileIn(c.counterpartFolder, name).existsAsFile()) << "the other stage";
        }
    }
    // A plain stage group is saved alone.
    EXPECT_FALSE(savedFileIn(limiterUserFolder("SIMPLE_L1"), "Typed SIMPLE_L2").existsAsFile());
}

// The version attribute serves as the write counter: 1 after the first save, still 1 after a
// declined overwrite, 2 after a confirmed one, and the same in both stages because one answer
// decides for the pair.
TEST_F(PresetSave, AnExistingNameIsOverwrittenOnlyAfterConfirmationKeepingItsIdentity)
{
    auto& p = makeSavingPanel(false);
    p.performSavePreset("Warm", "SIMPLE", "", true);
    // These paths are taken once and reused after the overwrite. That works because the file name
    // contains the uuid: a save that gave the preset a new identity would land in another file and
    // leave this one at version 1.
    const auto primary = savedFileIn(limiterUserFolder("SIMPLE_L1"), "Warm");
    const auto other = savedFileIn(limiterUserFolder("SIMPLE_L2"), "Warm");
    const auto uuid = rootOf(primary)->getStringAttribute("preset_uuid");
    ASSERT_EQ(rootOf(other)->getIntAttribute("version"), 1);

    p.performSavePreset("Warm", "SIMPLE", "", true);
    ASSERT_NE(p.confirmDialog, nullptr);
    EXPECT_EQ(p.confirmDialog->getTitleText(), "Overwrite Preset");
    EXPECT_EQ(p.confirmDialog->getMessageText(), "A preset named 'Warm' already exists. Overwrite it?");
    answerOverwrite(false);
    EXPECT_EQ(p.confirmDialog, nullptr);
    EXPECT_EQ(rootOf(primary)->getIntAttribute("version"), 1);
    EXPECT_EQ(rootOf(other)->getIntAttribute("version"), 1) << "a declined overwrite leaves the other stage too";

    p.performSavePreset("Warm", "SIMPLE", "", true);
    answerOverwrite(true);
    EXPECT_EQ(rootOf(primary)->getIntAttribute("version"), 2);
    EXPECT_EQ(rootOf(primary)->getStringAttribute("preset_uuid"), uuid);
    EXPECT_EQ(rootOf(other)->getIntAttribute("version"), 2);
    // Still one name in the folder, so the overwrite replaced the preset and left no second copy
    // beside it.
    EXPECT_EQ(xmlNamesIn(limiterUserFolder("SIMPLE_L1")).size(), 1);

    // The prefix names the kind.
    p.performSavePreset("Layout", "GRAPHS_FULL", "", true);
    // The first save creates the preset, and this second one raises the question. It is left
    // unanswered, as just its wording is checked.
    p.performSavePreset("Layout", "GRAPHS_FULL", "", true);
    ASSERT_NE(p.confirmDialog, nullptr);
    EXPECT_TRUE(p.confirmDialog->getMessageText().startsWith("A graph layout preset named 'Layout'"));
}

// Tells two failures apart by swapping the third tree, the crossfeed slot: a tree that lacks the
// parameters gives the "no valid parameters" notice, a null one gives "unavailable". Neither may
// leave a file.
TEST_F(PresetSave, AGroupWithNoValueInTheTreeWritesNothingAndNoOtherStage)
{
    auto& p = makeSavingPanel(false);
    // The crossfeed group's parameters live in the crossfeed tree only; a tree without them
    // has nothing to save.
    p.presets = ProcessorPresets(*processor, ParameterTrees{&mainTree(), processor->getConvolutionTree(), &mainTree(),
                                                            processor->getPostDSPTree()});
    p.performSavePreset("Empty", "CROSSFEED", "", true);
    EXPECT_EQ(noticeMessage(), "No valid parameters found to save for group: CROSSFEED");
    p.presets = ProcessorPresets(
        *processor, ParameterTrees{&mainTree(), processor->getConvolutionTree(), nullptr, processor->getPostDSPTree()});
    p.performSavePreset("Empty", "CROSSFEED", "", true);
    EXPECT_EQ(noticeMessage(), "Crossfeed preset system is unavailable");
    EXPECT_TRUE(
        xmlNamesIn(PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED")).isEmpty());
}

// For each kind the values are set to 0.3 and saved, moved to 0.8, then loaded. The two settings
// must differ, or a load that did nothing would pass.
TEST_F(PresetSave, EveryKindSavedFromTheLiveTreesLoadsBackUnchanged)
{
    auto& p = makeSavingPanel(false);
    // The same panel is used for all the kinds, so it has to stay open after each load.
    p.keepOpenAfterLoad = true;
    auto* hearing = processor->getConvolutionTree();
    auto* postDsp = processor->getPostDSPTree();
    auto* router = processor->getParameterRouter();
    ASSERT_NE(hearing, nullptr);
    ASSERT_NE(router, nullptr);

    struct Case
    {
        const char* type;
        const char* group; // as listed
    };
    const Case cases[] = {{"SIMPLE", "SIMPLE_L2"},          {"EQ_FULL", "EQ_FULL"},
                          {"POSTDSPEQ", "POSTDSPEQ"},       {"CROSSFEED", "CROSSFEED"},
                          {"FULL_STATE", "FULL_STATE"},     {"QUOZ_FULL_PRESET", "QUOZ_FULL_PRESET"},
                          {"MACRO_PRESET", "MACRO_PRESET"}, {"META_PRESET", "META_PRESET"}};

    // Compared later as a whole string, so the line breaks and attribute order must survive being
    // stored inside a preset as well.
    const juce::String splitLayout =
        "<GraphLayout version=\"1\" mode=\"split\" pinned=\"0\" macro=\"stack\">\n"
        "  <Graph kind=\"waveform\" region=\"stack\" userPlaced=\"1\" locked=\"0\" weight=\"3\"/>\n"
        "</GraphLayout>\n";
    CorrectionCurve curve;
    curve.frequencies = {100.0f, 1000.0f, 8000.0f};
    curve.leftDb = {1.0f, -2.0f, 3.0f};
    curve.rightDb = {0.5f, 0.0f, -1.5f};
    curve.fileName = "imported";
    const auto blob = CorrectionCurveBlob::encode(curve);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        auto lists = idsOfKind(c.group);
        // Dropping the last list relies on idsOfKind placing the crossfeed ids at the end; a
        // change of that order would remove the wrong ids here.
        if (juce::String(c.group) == "QUOZ_FULL_PRESET")
            lists.pop_back(); // this save writes no crossfeed values

        ASSERT_FALSE(lists.empty());
        auto written = setAll(lists, 0.3f);
        written.erase("enabledSimpleLimiter2Slot1"); // stage-2 presets switch it on, checked below
        // This state lives outside the parameters: tree properties and a macro name. It is set for
        // every kind, and the group checks at the end of the loop pick which of it that kind must
        // bring back.
        hearing->state.setProperty("htProfile0Name", "Left ear", nullptr);
        hearing->state.setProperty("htProfile1Path", "/profiles/right.csv", nullptr);
        postDsp->state.setProperty("postdsp_curve_blob", blob, nullptr);
        router->macroNames[1] = "Air";
        mainTree().state.setProperty("graph_layout_split", splitLayout, nullptr);

        const auto name = juce::String("Round ") + c.type;
        // With stage1 false, "SIMPLE" has SIMPLE_L2 as its primary group, which is the group its
        // row lists.
        p.performSavePreset(name, c.type, "", false);
        ASSERT_EQ(noticeTitle(), "Preset Saved") << noticeMessage();

        setAll(lists, 0.8f);
        hearing->state.setProperty("htProfile0Name", "moved", nullptr);
        hearing->state.setProperty("htProfile1Path", "moved", nullptr);
        postDsp->state.removeProperty("postdsp_curve_blob", nullptr);
        router->macroNames[1] = "moved";
        mainTree().state.setProperty("graph_layout_split", "", nullptr);

        p.loadPresetList();
        PresetPanel::PresetInfo info;
        // The name alone is not enough: the SIMPLE save writes the same name into SIMPLE_L1 as the
        // other stage, so the group has to match too.
        for (const auto& record : p.allPresets)
            if (record.name == name && record.parameterGroupId == c.group)
                info = record;
        // If nothing matched, info is still default-constructed and this stops the case before it
        // tries to load an empty record.
        ASSERT_EQ(info.name, name) << "listed under " << c.group;
        ASSERT_TRUE(p.loadPresetInfo(info));
        settle();

        const auto values = valuesOf(lists);
        // Walks the written ids, so the erased stage-2 switch is left out. The small tolerance
        // allows for values passing through text in the file.
        for (const auto& [id, value] : written)
            EXPECT_NEAR(values.at(id), value, 1.0e-4f) << id;

        const juce::String group(c.group);
        if (group == "SIMPLE_L2")
        {
            const auto root = rootOf(info.file);
            EXPECT_EQ(root->getStringAttribute("lookupId"), "SIMPLE_L2");
            // The file holds "1" although the switch was set from 0.3 before saving: the stage-2
            // save writes it as on regardless of the tree.
            EXPECT_EQ(root->getStringAttribute("enabledSimpleLimiter2Slot1"), "1");
            EXPECT_GT(valuesOf(lists).at("enabledSimpleLimiter2Slot1"), 0.5f);
        }
        if (group == "EQ_FULL" || group == "QUOZ_FULL_PRESET" || group == "META_PRESET")
        {
            EXPECT_EQ(hearing->state["htProfile0Name"].toString(), "Left ear");
            EXPECT_EQ(hearing->state["htProfile1Path"].toString(), "/profiles/right.csv");
        }
        if (group == "POSTDSPEQ" || group == "META_PRESET")
        {
            EXPECT_EQ(postDsp->state["postdsp_curve_blob"].toString(), blob);
        }
        if (group == "MACRO_PRESET" || group == "META_PRESET")
        {
            EXPECT_EQ(router->macroNames[1], "Air");
        }
        if (group == "META_PRESET")
        {
            EXPECT_EQ(mainTree().state["graph_layout_split"].toString(), splitLayout);
        }
        EXPECT_TRUE(alertTexts().isEmpty());
    }
}

TEST_F(PresetSave, TheSaveDialogsAnswerReachesTheDispatch)
{
    auto& p = makeSavingPanel(false);
    p.showSavePresetDialog();
    settle();
    auto* dialog = dynamic_cast<CustomPresetSaveDialog*>(p.saveDialog.get());
    ASSERT_NE(dialog, nullptr);
    // The id is looked up by type so that reordering the entries doesn't break the test. 0 can
    // mean "not found" because JUCE combo boxes reserve it for no selection.
    int fullState = 0;
    for (const auto& entry : CustomPresetSaveDialog::typeEntries())
        if (entry.presetType != nullptr && juce::String(entry.presetType) == "FULL_STATE")
            fullState = entry.id;
    ASSERT_NE(fullState, 0);
    dialog->nameEditor.setText("  Wired  ", false);
    // The synchronous notification lets the dialog react to the new type before onSave() runs on
    // the next line.
    dialog->typeCombo.setSelectedId(fullState, juce::sendNotificationSync);
    dialog->onSave();
    settle();
    EXPECT_EQ(p.saveDialog, nullptr);
    EXPECT_TRUE(savedFileIn(PresetDirectoryManager::getFullStateDirectory(false), "Wired").existsAsFile())
        << "the dialog trims the name";
    EXPECT_EQ(noticeTitle(), "Preset Saved");
}

TEST_F(PresetSave, AnExistingPresetIsOverwrittenOnlyOnceTheKeyboardIsMovedToOverwrite)
{
    // The panel in a window on the desktop, its question answered with the window's keys.
    auto& p = makeSavingPanel(false);
    // The host needs a real desktop window of its own, since the question is answered with key
    // presses sent to that window.
    host.setVisible(true);
    host.addToDesktop(0);
    p.performSavePreset("Warm", "SIMPLE", "", true);
    const auto primary = savedFileIn(limiterUserFolder("SIMPLE_L1"), "Warm");
    ASSERT_EQ(rootOf(primary)->getIntAttribute("version"), 1);
    // The helper gets the window, a way to raise the question, a test that the preset is still
    // untouched, and the label of the cancel button. The question is raised inside the callback so
    // that the helper can ask for it afresh.
    tessaly::test::checkOnlyAMoveToTheConfirmDestroys(
        host,
        [&]() -> juce::Component* {
            p.performSavePreset("Warm", "SIMPLE", "", true);
            return p.confirmDialog.get();
        },
        [&] { return rootOf(primary)->getIntAttribute("version") == 1; },
        LocaleManager::getInstance().getString("presetdialog_cancel_button"));
    // Version 2 means exactly one overwrite went through, however often the question was raised
    // before it.
    EXPECT_EQ(rootOf(primary)->getIntAttribute("version"), 2);
    host.removeFromDesktop();
}
