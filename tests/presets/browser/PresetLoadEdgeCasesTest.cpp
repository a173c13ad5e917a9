// The preset browser's loads at their edges: missing and unreadable files, partial and misplaced
// sections, the drive and lock rules, files carrying NaN, and what a failed load leaves behind.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"
#include "services/presets/PresetService.h"

using namespace browsertest;

namespace
{
// Writes preset files by hand, loads them through the panel and compares the processor's
// parameters and state with what they were before. recordFor supplies both the file and the record
// that the panel would otherwise get from its list. Before a load a test sets known values, so
// that a change, or the lack of one, can be seen. The results are read from the main tree's
// parameters, from its properties for the current preset, the layouts and the router, and from the
// alerts. Cases within a test share one processor, so values set for one are still there for the
// next.
class LoadEdges : public BrowserFixture
{
protected:
    /** A record for a file written by hand into a kind's folder. */
    PresetPanel::PresetInfo recordFor(const juce::String& group, const juce::String& name, const juce::String& xml,
                                      bool factory = false)
    {
        // The text has to be well formed here. Tests that need a damaged file first write a valid
        // one through this helper and overwrite it afterwards.
        auto root = BoundedParse::parseXml(xml);
        EXPECT_NE(root, nullptr) << xml;
        Header header;
        header.name = name;
        header.groupId = group;
        header.factory = factory;
        PresetPanel::PresetInfo info;
        // The folder depends on both the group and the factory flag, and the same flag goes into
        // the header and the record, so the three agree unless a test changes the record.
        info.file = writePreset(kindFolder(group, factory), *root, header);
        info.name = name;
        info.parameterGroupId = group;
        info.isFactory = factory;
        return info;
    }

    /** The current-preset record of the main state. */
    juce::StringArray currentRecord()
    {
        // Name, category, path and dirty flag as text, in that order. It is a copy, so one taken
        // before a load can be compared with one taken after it.
        auto& state = mainTree().state;
        return {state["currentPresetName"].toString(), state["currentPresetCategory"].toString(),
                state["currentPresetFilePath"].toString(), state["currentPresetDirty"].toString()};
    }

    // Fills the record with values that none of the presets here would produce, so even a single
    // property written by a failed load shows up in the comparison.
    void markBefore()
    {
        auto& state = mainTree().state;
        state.setProperty("currentPresetName", "Before", nullptr);
        state.setProperty("currentPresetCategory", "BEFORE", nullptr);
        state.setProperty("currentPresetFilePath", "/before.xml", nullptr);
        state.setProperty("currentPresetDirty", true, nullptr);
    }
};
} // namespace

TEST_F(LoadEdges, FailedLoadsSayWhyReportFalseAndRecordNothing)
{
    auto& p = makePanel();
    // The two values that every failing case must leave alone. They differ from the numbers in the
    // files: the knee is 1 here and 3 in one file, the macro knob 0.25 here and 0.9 in another.
    setPlain(mainTree(), "kneeWidthSimpleLimiter1Slot1", 1.0f);
    setPlain(mainTree(), "macro_knob_1", 0.25f);
    const auto nanGroup = recordFor("SIMPLE_L1", "Nan Group", "<PARAMETERS kneeWidthSimpleLimiter1Slot1=\"nan\"/>");
    const auto empty = recordFor("SIMPLE_L1", "Empty Group", "<PARAMETERS/>");
    const auto crossfeed = recordFor("CROSSFEED", "Empty Crossfeed", "<PARAMETERS/>");
    const auto postDsp = recordFor("POSTDSPEQ", "Broken PostDSP", "<PARAMETERS/>");
    // Cuts the file off after a valid one has been written, so the record is sound and only
    // parsing can fail.
    postDsp.file.replaceWithText("<PARAMETERS");
    // One good value and one NaN in the same section: the NaN makes the whole load fail.
    const auto macroNan =
        recordFor("MACRO_PRESET", "Nan Macro",
                  "<MACRO_PRESET><MACRO_PARAMS macro_knob_0=\"0.4\" macro_knob_1=\"nan\"/></MACRO_PRESET>");
    // The valid knee value comes before the NaN. If parameters were applied while reading, the
    // knee would be 3 by the time the NaN was met; it must still be 1.
    const auto fullNan = recordFor("FULL_STATE", "Nan Full",
                                   "<FULL_STATE_PRESET><PARAM id=\"kneeWidthSimpleLimiter1Slot1\" value=\"3\"/>"
                                   "<PARAM id=\"drive\" value=\"nan\"/></FULL_STATE_PRESET>");
    // The NaN is in the limiter section and the macro section is sound. The macro knob must stay
    // at 0.25, so one bad section holds back the others too.
    const auto metaNan = recordFor("META_PRESET", "Nan Meta",
                                   "<META_PRESET><LIMITER_PARAMS kneeWidthSimpleLimiter1Slot1=\"nan\"/>"
                                   "<MACRO_PARAMS macro_knob_1=\"0.9\"/></META_PRESET>");
    const auto graphsWithout = recordFor("GRAPHS_FULL", "No Layout", "<GRAPHS_PRESET><Other/></GRAPHS_PRESET>");
    const auto moodBroken = recordFor("MOOD_PRESET", "Other Root", "<NotAMood/>");
    auto quozBroken = recordFor("QUOZ_FULL_PRESET", "Broken Full", "<QUOZ_FULL_PRESET/>");
    quozBroken.file.replaceWithText("<QUOZ_FULL_PRESET");
    // Starts from a good record and changes the name and path, so the missing file is what gets
    // reported, under the record's name.
    auto missing = nanGroup;
    missing.name = "Gone";
    missing.file = missing.file.getSiblingFile("gone.xml");

    struct Case
    {
        PresetPanel::PresetInfo info;
        const char* message;
    };
    const Case cases[] = {
        {missing, "Preset file not found: Gone"},
        {nanGroup, "Failed to load preset: Nan Group"},
        {empty, "Failed to load preset: Empty Group"},
        {crossfeed, "Failed to load crossfeed preset: Empty Crossfeed"},
        {postDsp, "Failed to load preset: Broken PostDSP"},
        {macroNan, "Failed to load macro preset: Nan Macro"},
        {fullNan, "Failed to load preset: Nan Full"},
        {metaNan, "Failed to load meta preset: Nan Meta"},
        {graphsWithout, "Failed to load graph layout preset: No Layout"},
        {moodBroken, "Failed to load mood preset: Other Root"},
        {quozBroken, "Failed to load preset: Broken Full"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.info.name);
        markBefore();
        const auto before = currentRecord();
        EXPECT_FALSE(p.loadPresetInfo(c.info));
        // Compares the complete list, so one alert is expected and no more. Its text is the title,
        // a full stop and the message.
        EXPECT_EQ(alertTexts(), juce::StringArray(juce::String("Preset Load Error. ") + c.message));
        EXPECT_EQ(currentRecord(), before);
        EXPECT_FLOAT_EQ(plainOf(mainTree(), "kneeWidthSimpleLimiter1Slot1"), 1.0f) << "nothing applied";
        EXPECT_FLOAT_EQ(plainOf(mainTree(), "macro_knob_1"), 0.25f);
        EXPECT_FALSE(mainTree().state.hasProperty("graph_layout_full"));
        // Closes the alert so that the next case sees only its own.
        closeAlerts();
    }

    // A colour theme loads nothing, records nothing, and counts as loaded.
    markBefore();
    const auto colour = recordFor("COLOR", "Colour", "<COLOR_PRESET/>", true);
    // The result is true even though nothing is taken from the file, and the record still says
    // Before. A caller cannot read "loaded" as "recorded" for this kind.
    EXPECT_TRUE(p.loadPresetInfo(colour));
    EXPECT_EQ(currentRecord()[0], "Before");
    EXPECT_TRUE(alertTexts().isEmpty());
}

TEST_F(LoadEdges, GroupMacroGraphsAndMoodLoadsAtTheirEdges)
{
    auto& p = makePanel();
    auto* router = processor->getParameterRouter();
    ASSERT_NE(router, nullptr);

    // A crossfeed id in lower case takes the group path and is recorded in upper case.
    auto crossfeed = recordFor("CROSSFEED", "Lower Crossfeed", "<PARAMETERS cf_width=\"1.5\"/>");
    // The file stays in the upper-case group's folder; the record's id is what picks the way it is
    // loaded.
    crossfeed.parameterGroupId = "crossfeed";
    EXPECT_TRUE(p.loadPresetInfo(crossfeed));
    EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), "CROSSFEED");

    // A macro file holding only one knob moves only that knob; the router is serialised again.
    setPlain(mainTree(), "macro_knob_0", 0.1f);
    // Changes the router in memory only. The stored state can contain RENAMED later only if the
    // load writes the router's current state back.
    router->macroNames[0] = "RENAMED";
    const auto oneKnob =
        recordFor("MACRO_PRESET", "One Knob", "<MACRO_PRESET><MACRO_PARAMS macro_knob_2=\"0.7\"/></MACRO_PRESET>");
    ASSERT_TRUE(p.loadPresetInfo(oneKnob));
    EXPECT_NEAR(plainOf(mainTree(), "macro_knob_2"), 0.7f, 1.0e-4f);
    // The knob that the file does not mention keeps its 0.1 and is not reset to a default.
    EXPECT_NEAR(plainOf(mainTree(), "macro_knob_0"), 0.1f, 1.0e-4f);
    EXPECT_EQ(mainTree().state["macro_router_state"].toString(), router->serializeToBlob());
    EXPECT_TRUE(mainTree().state["macro_router_state"].toString().contains("RENAMED"));
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "One Knob");

    // A router state nested inside the values is not the router's: it keeps its state.
    const auto nested =
        recordFor("MACRO_PRESET", "Nested Router",
                  "<MACRO_PRESET><MACRO_PARAMS macro_knob_3=\"0.6\"><MacroRouterState macro_name_0=\"X\"/>"
                  "</MACRO_PARAMS></MACRO_PRESET>");
    ASSERT_TRUE(p.loadPresetInfo(nested));
    // A search through all levels would find the nested element and rename the first macro to X.
    // The knob value beside it still applies.
    EXPECT_EQ(router->macroNames[0], "RENAMED");
    EXPECT_NEAR(plainOf(mainTree(), "macro_knob_3"), 0.6f, 1.0e-4f);

    // A split-panel preset holding a full-mode layout is stored as the split layout.
    const auto split =
        recordFor("GRAPHS_SPLIT", "Split Holder",
                  "<GRAPHS_PRESET><GraphLayout version=\"1\" mode=\"full\" pinned=\"0\" macro=\"stack\"/>"
                  "</GRAPHS_PRESET>");
    ASSERT_TRUE(p.loadPresetInfo(split));
    // The preset's kind decides, not the mode in the file: the stored text says split although the
    // layout said full, and the full layout stays unset.
    EXPECT_TRUE(mainTree().state["graph_layout_split"].toString().contains("mode=\"split\""));
    EXPECT_FALSE(mainTree().state.hasProperty("graph_layout_full"));

    // A mood preset that loads is recorded under its listed name.
    Header mood;
    mood.name = "Listed Mood";
    mood.groupId = "MOOD_PRESET";
    // A mood preset needs more than a line of XML, so the shared writer makes it. The list is then
    // read again, because the record is looked up there by name.
    writeOfKind(*processor, mood);
    p.loadPresetList();
    auto moodInfo = recordNamed("Listed Mood");
    ASSERT_TRUE(p.loadPresetInfo(moodInfo));
    EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), "MOOD_PRESET");
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Listed Mood");
    // No alert was closed in this test, so this covers all the loads above.
    EXPECT_TRUE(alertTexts().isEmpty());
}

TEST_F(LoadEdges, FullStateLoadsFollowTheDriveLockAndThresholdRules)
{
    auto& p = makePanel();
    std::function<void()> pendingBlink;
    // Takes over the panel's delayed call and keeps the callback instead of waiting. Each load
    // overwrites the previous one, so the last load's callback is the one run at the end.
    p.callAfterDelay = [&pendingBlink](int ms, std::function<void()> callback) {
        EXPECT_EQ(ms, 50);
        pendingBlink = std::move(callback);
    };
    auto fullState = [](const juce::String& params, const juce::String& attributes = {}) {
        return "<FULL_STATE_PRESET " + attributes + ">" + params + "</FULL_STATE_PRESET>";
    };
    // Ids and values go in unescaped, so they must be plain text without quotes or angle brackets.
    auto param = [](const char* id, const char* value) {
        return juce::String("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    };

    struct Case
    {
        const char* label;
        juce::String xml;
        std::vector<std::pair<const char*, float>> before;
        std::vector<std::pair<const char*, float>> expected;
        bool factory = false;
    };
    // The cases run on one tree and depend on what they set first: the second leaves the drive
    // locked, so the third has to unlock it before a drive of 0 can be expected in place of 3.
    const std::vector<Case> cases = {
        {"ids outside the list still set the stage-2 thresholds to 0: loaded",
         fullState(param("macro_knob_0", "0.9")),
         {{"thresholdLimiter2Slot1", -6.0f}, {"macro_knob_0", 0.25f}},
         {{"thresholdLimiter2Slot1", 0.0f}, {"macro_knob_0", 0.25f}}},
        {"a locked drive is kept",
         fullState(param("drive", "9")),
         {{"drive", 3.0f}, {"drive_lock", 1.0f}},
         {{"drive", 3.0f}}},
        {"a factory file in neutral drive mode drives 0",
         fullState(param("drive", "9")),
         {{"drive", 3.0f}, {"drive_lock", 0.0f}, {"factory_drive_mode", 1.0f}},
         {{"drive", 0.0f}},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        for (const auto& [id, value] : c.before)
            setPlain(mainTree(), id, value);
        // Reset before every load. The 1 checked below can then come only from this case and not
        // from the one before.
        processor->getLimiterChain().settleState.store(0);
        const auto info = recordFor("FULL_STATE", "State", c.xml, c.factory); // the header's "isFactory"
        EXPECT_TRUE(p.loadFullStatePreset(info));
        EXPECT_TRUE(alertTexts().isEmpty());
        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR(plainOf(mainTree(), id), value, 1.0e-4f) << id;
        EXPECT_EQ(processor->getLimiterChain().settleState.load(), 1) << "the settling transition started";
    }

    // Without a "name" the file's stem, less its id token, is the name; the tables blinked.
    auto unnamed = recordFor("FULL_STATE", "Named Later", fullState(param("kneeWidthSimpleLimiter1Slot1", "2")));
    // recordFor writes a name into every file, so it is taken out again here and the file
    // rewritten.
    auto root = PresetService::parsePresetFile(unnamed.file);
    root->removeAttribute("name");
    ASSERT_TRUE(PresetService::writePresetFile(unnamed.file, *root));
    EXPECT_TRUE(p.loadFullStatePreset(unnamed));
    // The stem is cut at the last " [id=": a file called "A [id=5].xml" would give A. This name
    // comes from the file and not from the record passed in.
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(),
              unnamed.file.getFileNameWithoutExtension().upToLastOccurrenceOf(" [id=", false, false));
    // The list text has the background's colour until the delayed step runs, which hides the rows
    // for a moment.
    EXPECT_EQ(p.findColour(juce::ListBox::textColourId), TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    ASSERT_TRUE(pendingBlink != nullptr);
    // Plays the delayed step by hand. It has to bring back the colour of the panel's look and
    // feel.
    pendingBlink();
    EXPECT_EQ(p.findColour(juce::ListBox::textColourId), p.lookAndFeel.findColour(juce::ListBox::textColourId));
}

TEST_F(LoadEdges, MetaLoadsTakeWhatTheyHoldAndSkipWhatIsMissing)
{
    auto& p = makePanel();
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    } counter;
    // The counter is local and the broadcaster belongs to the processor, so it has to be removed
    // again before the test returns, or the broadcaster would keep a dangling pointer.
    processor->graphLayoutBroadcaster.addChangeListener(&counter);

    // Only a split layout: only it changes, with one message; the record names the meta preset.
    const auto layoutOnly = recordFor("META_PRESET", "Layout Only",
                                      "<META_PRESET><GRAPHS_PARAMS><GRAPH_LAYOUT_SPLIT>"
                                      "<GraphLayout version=\"1\" mode=\"full\" pinned=\"1\" macro=\"stack\"/>"
                                      "</GRAPH_LAYOUT_SPLIT></GRAPHS_PARAMS></META_PRESET>");
    ASSERT_TRUE(p.loadPresetInfo(layoutOnly));
    // Read without pumping, so the message has to be delivered before loadPresetInfo returns.
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(mainTree().state.hasProperty("graph_layout_split"));
    EXPECT_FALSE(mainTree().state.hasProperty("graph_layout_full"));
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Layout Only");
    EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), "META_PRESET");

    // A locked input keeps its value; the rest of the limiter section applies.
    setPlain(mainTree(), "input", 2.0f);
    setPlain(mainTree(), "input_lock", 1.0f);
    const auto locked = recordFor("META_PRESET", "Locked Input",
                                  "<META_PRESET><LIMITER_PARAMS input=\"-4\" output=\"-2\" "
                                  "kneeWidthSimpleLimiter1Slot1=\"3\"/></META_PRESET>");
    ASSERT_TRUE(p.loadPresetInfo(locked));
    // The file asks for -4, but the lock keeps 2. The lock covers this parameter alone, as the
    // output and the knee beside it are taken from the file.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "input"), 2.0f);
    EXPECT_NEAR(plainOf(mainTree(), "output"), -2.0f, 1.0e-4f);
    EXPECT_NEAR(plainOf(mainTree(), "kneeWidthSimpleLimiter1Slot1"), 3.0f, 1.0e-4f);

    // Without a post-DSP tree its section is skipped, curve and all.
    auto* postDsp = processor->getPostDSPTree();
    // A marker in the processor's own post-DSP tree. The test keeps this pointer, so it can look
    // into the tree after the panel has lost access to it.
    postDsp->state.setProperty("postdsp_curve_blob", "kept", nullptr);
    // Rebuilds the panel's preset access with the same trees except the last, which is null. The
    // processor still has its post-DSP tree; only the loader goes without.
    p.presets = ProcessorPresets(*processor, ParameterTrees{&mainTree(), processor->getConvolutionTree(),
                                                            processor->getCrossfeedTree(), nullptr});
    const auto curve = recordFor("META_PRESET", "Curve",
                                 "<META_PRESET><POSTDSPEQ_STATE postdsp_gain_db=\"6\" postdsp_curve_blob=\"new\"/>"
                                 "</META_PRESET>");
    // Skipping the one section this file has still counts as a successful load.
    ASSERT_TRUE(p.loadPresetInfo(curve));
    EXPECT_EQ(postDsp->state["postdsp_curve_blob"].toString(), "kept");
    // Neither the gain nor the curve may get through; the gain would be 6 if the section had been
    // applied.
    EXPECT_NE(plainOf(*postDsp, "postdsp_gain_db"), 6.0f);
    // Gives the panel its usual access to all trees again before the test ends.
    p.presets = ProcessorPresets(*processor);
    processor->graphLayoutBroadcaster.removeChangeListener(&counter);
}
