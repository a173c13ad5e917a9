// Every kind of preset the browser lists, written from the live trees, loaded back through the
// panel after the trees moved: the written values return, and the preset is recorded as current.

#include "tests/presets/browser/KindValuesFixture.h"

#include "services/presets/GraphLayout.h"

using namespace browsertest;

namespace
{
using LoadRoundTrip = KindValuesFixture;
} // namespace

// Writes presets to disk, has a panel list them, loads them back and checks the main tree's state
// properties. The tests share one order: files first, then makePanel() and loadPresetList(),
// because a load starts from a listed record or row. This one writes all nine kinds before the
// first load, so each file has to bring back its own values after other kinds were loaded in
// between.
TEST_F(LoadRoundTrip, EveryKindReturnsWhatItWrote)
{
    const char* const kinds[] = {"SIMPLE_L1",    "HC_BASE",     "CROSSFEED",  "POSTDSPEQ",  "QUOZ_FULL_PRESET",
                                 "MACRO_PRESET", "MOOD_PRESET", "FULL_STATE", "META_PRESET"};
    std::map<juce::String, std::map<std::string, float>> written;
    std::map<juce::String, juce::File> files;
    for (const char* kind : kinds)
    {
        // The returned map is kept per kind as the expected result, since the trees themselves are
        // moved again before the load.
        written[kind] = setAll(idsOfKind(kind), 0.3f);
        Header header;
        header.name = juce::String("Trip ") + kind;
        header.groupId = kind;
        files[kind] = writeOfKind(*processor, header);
    }
    auto& p = makePanel();
    p.keepOpenAfterLoad = true;
    p.loadPresetList();

    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        const auto lists = idsOfKind(kind);
        // Moves the values away from the file first. A load that did nothing would leave 0.8
        // against 0.3, a difference of 0.5 where 0.0001 is tolerated.
        setAll(lists, 0.8f);
        const auto info = recordNamed(juce::String("Trip ") + kind);
        // A failed ASSERT leaves the whole test, so the kinds after this one are not tried; the
        // EXPECT checks further down let the loop go on.
        ASSERT_EQ(info.parameterGroupId, kind);
        ASSERT_TRUE(p.loadPresetInfo(info));
        const auto values = valuesOf(lists);
        int differing = 0;
        for (const auto& [id, value] : written[kind])
            if (std::abs(values.at(id) - value) > 1.0e-4f)
            {
                ++differing;
                ADD_FAILURE() << id << ": " << values.at(id) << " for " << value;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(mainTree().state["currentPresetName"].toString(), juce::String("Trip ") + kind);
        EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), kind);
        EXPECT_FALSE(static_cast<bool>(mainTree().state["currentPresetDirty"]));
        EXPECT_TRUE(alertTexts().isEmpty());
    }
}

TEST_F(LoadRoundTrip, GraphLayoutsLoadIntoTheStateTheSettingsFileAndTheBroadcaster)
{
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    } counter;
    processor->graphLayoutBroadcaster.addChangeListener(&counter);
    // Posted but not yet delivered when the loads start. If it survived them, the last count of
    // this test would be 3 instead of 2.
    processor->graphLayoutBroadcaster.sendChangeMessage(); // pending: cancelled by the load's message

    for (const char* group : {"GRAPHS_FULL", "GRAPHS_SPLIT", "META_PRESET"})
    {
        Header header;
        header.name = juce::String("Layout ") + group;
        header.groupId = group;
        writeOfKind(*processor, header);
    }
    auto& p = makePanel();
    p.loadPresetList();
    // Counts from here on come from the loads alone, not from anything delivered while the panel
    // was built.
    counter.calls = 0;

    using namespace GraphLayout;
    juce::PropertiesFile settings(Store::getSettingsFile(), Store::createPropertiesOptions());
    ASSERT_TRUE(p.loadPresetInfo(recordNamed("Layout GRAPHS_SPLIT")));
    // Checked without running the message loop, so the load has to call its listeners
    // synchronously.
    EXPECT_EQ(counter.calls, 1) << "at once";
    const auto split = mainTree().state["graph_layout_split"].toString();
    EXPECT_TRUE(split.startsWith("<GraphLayout version=\"1\" mode=\"split\" pinned=\"1\" macro=\"stack\">")) << split;
    EXPECT_TRUE(split.contains("kind=\"spectrum\" region=\"stack\" userPlaced=\"1\" locked=\"0\" weight=\"2\""));
    // A preset of one layout must leave the other layout's property unset, not write an empty one.
    EXPECT_FALSE(mainTree().state.hasProperty("graph_layout_full"));
    EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), "GRAPHS_SPLIT");

    ASSERT_TRUE(p.loadPresetInfo(recordNamed("Layout META_PRESET")));
    EXPECT_EQ(counter.calls, 2) << "one message for both layouts";
    EXPECT_TRUE(mainTree().state["graph_layout_full"].toString().contains("mode=\"full\""));
    // A new PropertiesFile reads from disk when it is constructed, so the keys show that the load
    // saved the settings and did not just change them in memory.
    juce::PropertiesFile reread(Store::getSettingsFile(), Store::createPropertiesOptions());
    EXPECT_TRUE(reread.containsKey("graph_layout_full"));
    EXPECT_TRUE(reread.containsKey("graph_layout_split"));
    settle();
    EXPECT_EQ(counter.calls, 2) << "the message pending before was cancelled";
    // The broadcaster holds a plain pointer to the local counter, so it is removed before the
    // counter goes out of scope.
    processor->graphLayoutBroadcaster.removeChangeListener(&counter);
}

TEST_F(LoadRoundTrip, TheLoadButtonHidesThePanelOnlyAfterASuccessUnlessOpenIsOn)
{
    Header header;
    header.groupId = "SIMPLE_L1";
    header.factory = true;
    header.name = "Gentle";
    writeOfKind(*processor, header);
    // Reuses the same header with another name and keeps the file, so its contents can be spoiled
    // later.
    const auto doomed = [&] {
        header.name = "Doomed";
        return writeOfKind(*processor, header);
    }();
    auto& p = makePanel();
    int closes = 0;
    p.onClose = [&closes] { ++closes; };
    host.setVisible(true);
    // The slide is driven by hand: one timer callback at the start, the fixture's clock moved on
    // by 300, and a second callback that must find the slide complete.
    p.show();
    p.timerCallback();
    now += 300;
    p.timerCallback();
    ASSERT_FLOAT_EQ(p.slideProgress, 1.0f);
    p.selectedMaster = "LIMITER";
    p.selectedSubcategory = "SIMPLE_L1";
    p.loadPresetList();
    p.populatePresets();

    // A name that is not listed gives row -1, which is no selection.
    auto select = [&](const juce::String& name) { p.selectedPresetRow = idsOf(p.presetRows).indexOf(name); };

    // OPEN on: loaded, still shown.
    p.openButton->setToggleState(true, juce::dontSendNotification);
    // The toggle is set silently and the handler called directly, so it runs once and sees the new
    // state.
    p.buttonClicked(p.openButton.get());
    select("Gentle");
    const int row = p.selectedPresetRow;
    p.buttonClicked(p.loadButton.get());
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Gentle");
    EXPECT_EQ(p.selectedPresetRow, row);
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(closes, 0);

    // A failed load: neither hidden nor told.
    p.openButton->setToggleState(false, juce::dontSendNotification);
    p.buttonClicked(p.openButton.get());
    // Spoiled after the scan, so the row can still be selected and the failure comes from the load
    // itself.
    doomed.replaceWithText("not a preset");
    select("Doomed");
    p.buttonClicked(p.loadButton.get());
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Gentle");
    closeAlerts();

    // The reset row asks for the factory reset instead.
    p.selectedPresetRow = 0;
    p.buttonClicked(p.loadButton.get());
    EXPECT_NE(p.confirmDialog, nullptr);

    // OPEN off: a load slides the panel out and tells the owner.
    select("Gentle");
    p.buttonClicked(p.loadButton.get());
    EXPECT_FALSE(p.shown);
    // The panel counts as hidden at once while the timer still runs the slide; the owner is told
    // at the start of it, not at its end.
    EXPECT_TRUE(p.isTimerRunning());
    EXPECT_EQ(closes, 1);
}
