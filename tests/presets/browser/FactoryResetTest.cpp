// The preset browser's factory reset: asked first, then every sound setting back to its default,
// with the processor, the audio thread and a live engine told, and saved presets left alone.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "common/BoundedParse.h"
#include "common/PresetParameterGroups.h"
#include "engine/onyr_dsp_state.h"
#include "services/presets/GraphLayout.h"
#include "processor/host/OnyrPortEngine.h"

using namespace browsertest;

namespace
{
// Runs the preset panel's factory reset against a real processor and compares what it leaves
// behind with the defaults. Each test first moves the settings away from their defaults, since a
// reset that did nothing would otherwise pass. It then resets, through the confirmation dialog or
// directly, and reads back parameters, state trees, stored layouts and engine commands. Change
// messages and history rows come through the message loop, so the tests settle before they count
// them.
struct Counter : juce::ChangeListener
{
    int calls = 0;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
};

class FactoryReset : public BrowserFixture
{
protected:
    /** Moves every setting the reset covers away from its default. */
    void moveEverything()
    {
        // Each parameter goes to the end of its 0 to 1 range that lies away from its default: a
        // default of 0.8 goes to 0, one of 0.2 or exactly 0.5 goes to 1. None can land on its
        // default by chance. Ids the main tree doesn't have are skipped.
        for (const auto* list :
             {&PresetParameterGroups::FULL_STATE_PARAMS, &PresetParameterGroups::ADAPT_GAIN_IN_PARAMS,
              &PresetParameterGroups::MACRO_PRESET_PARAMS})
            for (const auto& id : *list)
                if (auto* p = mainTree().getParameter(juce::String(id)))
                    p->setValueNotifyingHost(p->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
        // The drive lock is left on whatever the loop did to it, and the reset is still expected
        // to return the listed parameters to their defaults.
        setPlain(mainTree(), "drive_lock", 1.0f);
        setPlain(*processor->getConvolutionTree(), "maxCorrDb", 3.0f);
        // The blobs are properties of the state, not parameters, so putting back parameter values
        // alone would leave them behind.
        processor->getConvolutionTree()->state.setProperty("profile0_blob", "a profile", nullptr);
        processor->getCrossfeedTree()->getParameter("cf_width")->setValueNotifyingHost(0.9f);
        processor->getPostDSPTree()->state.setProperty("postdsp_curve_blob", "a curve", nullptr);
        auto* router = processor->getParameterRouter();
        router->loadFromValueTree(juce::ValueTree("MacroRouterState")); // every slot unassigned
        // Makes the later check for the drive assignment mean something: it has to be gone before
        // the reset can bring it back.
        ASSERT_FALSE(router->serializeToBlob().contains("paramID=\"drive\""));
        mainTree().state.setProperty("macro_router_state", router->serializeToBlob(), nullptr);
        for (auto mode : {GraphLayout::PanelMode::Full, GraphLayout::PanelMode::Split})
        {
            auto layout = BoundedParse::parseXml(GraphLayout::defaultLayoutText(mode));
            ASSERT_TRUE(GraphLayout::Store::applyLayoutElement(mainTree(), mode, layout.get()));
        }
        auto& state = mainTree().state;
        state.setProperty("currentPresetName", "Loaded", nullptr);
        state.setProperty("currentPresetCategory", "FULL_STATE", nullptr);
        state.setProperty("currentPresetFilePath", "/loaded.xml", nullptr);
        state.setProperty("currentPresetDirty", true, nullptr);
        // Lets whatever these edits posted run now, so that it is not mistaken for an effect of
        // the reset.
        settle();
    }

    // Counts the history rows with a given label, to tell one entry from a repeated one.
    int rowsLabelled(const juce::String& label)
    {
        int n = 0;
        for (const auto& row : processor->getProductStateHistory().rows)
            n += row.label == label ? 1 : 0;
        return n;
    }

    PresetPanel& shownPanel()
    {
        auto& p = makeShownPanel();
        p.onClose = [this] { ++closes; };
        return p;
    }

    int closes = 0;
};
} // namespace

TEST_F(FactoryReset, AnsweringTheConfirmationDecides)
{
    auto& p = shownPanel();
    moveEverything();
    // Taken after the settings were moved, so an unchanged knob means that nothing was reset.
    const auto knob = plainOf(mainTree(), "macro_knob_1");

    p.showFactoryResetConfirmation();
    ASSERT_NE(p.confirmDialog, nullptr);
    EXPECT_EQ(p.confirmDialog->getParentComponent(), &p.dialogLayer);
    EXPECT_EQ(p.confirmDialog->getTitleText(), "Restore Factory Defaults");
    EXPECT_TRUE(p.confirmDialog->getMessageText().startsWith("Reset the full plugin to its factory-default state?"));
    EXPECT_EQ(p.confirmDialog->getConfirmButton().getButtonText(), "Reset");
    EXPECT_EQ(p.confirmDialog->getCancelButton().getButtonText(), "Cancel");

    // triggerClick only posts the click, so the test pumps until the dialog has gone.
    p.confirmDialog->getCancelButton().triggerClick();
    ASSERT_TRUE(tessaly::test::pumpUntil([&p] { return p.confirmDialog == nullptr; }));
    EXPECT_EQ(plainOf(mainTree(), "macro_knob_1"), knob);
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Loaded");
    EXPECT_TRUE(p.shown);

    p.showFactoryResetConfirmation();
    p.confirmDialog->getConfirmButton().triggerClick();
    ASSERT_TRUE(tessaly::test::pumpUntil([&p] { return p.confirmDialog == nullptr; }));
    EXPECT_NE(plainOf(mainTree(), "macro_knob_1"), knob);
    EXPECT_FALSE(p.shown);
    // One close for both rounds: cancelling left the panel open and confirming closed it.
    EXPECT_EQ(closes, 1);
}

TEST_F(FactoryReset, EverythingReturnsToItsDefaultAndTheProcessorFollows)
{
    processor->prepareToPlay(48000.0, 512); // a live engine
    auto& bridge = processor->getPortEngine()->bridge;
    ASSERT_TRUE(bridge.live.load());
    auto& p = shownPanel();
    p.keepOpenAfterLoad = true;
    moveEverything();
    // The counters are attached after moveEverything has settled, so its own changes don't count.
    // They live on the stack while the broadcasters belong to the processor, which is why they are
    // removed at the end.
    Counter receipts, layouts;
    processor->essentialsReceiptBroadcaster.addChangeListener(&receipts);
    processor->graphLayoutBroadcaster.addChangeListener(&layouts);
    // Marks where the ring stands now, so that only events written by the reset are read later.
    const auto ringStart = bridge.state->ringWrite.load();
    processor->resetRequested.store(false);

    p.performFactoryReset();

    for (const auto* list : {&PresetParameterGroups::FULL_STATE_PARAMS, &PresetParameterGroups::ADAPT_GAIN_IN_PARAMS,
                             &PresetParameterGroups::MACRO_PRESET_PARAMS})
        for (const auto& id : *list)
            if (auto* parameter = mainTree().getParameter(juce::String(id)))
            {
                EXPECT_FLOAT_EQ(parameter->getValue(), parameter->getDefaultValue()) << id << " (the drive lock too)";
            }
    // Compares whole trees, properties included, so a blob left behind fails as much as a wrong
    // parameter.
    for (auto* tree : {processor->getConvolutionTree(), processor->getCrossfeedTree(), processor->getPostDSPTree()})
        EXPECT_TRUE(tree->state.isEquivalentTo(processor->getStoredDefaultState(tree)))
            << tree->state.getType().toString();
    auto* router = processor->getParameterRouter();
    EXPECT_TRUE(router->serializeToBlob().contains("paramID=\"drive\"")) << "the built-in assignments";
    // The main state keeps a copy of the router's assignments as text; the two must agree after
    // the reset.
    EXPECT_EQ(mainTree().state["macro_router_state"].toString(), router->serializeToBlob());

    // Opens the settings file anew, so the check covers what is stored on disk as well as the
    // state in memory.
    juce::PropertiesFile settings(GraphLayout::Store::getSettingsFile(), GraphLayout::Store::createPropertiesOptions());
    for (const char* key : {"graph_layout_full", "graph_layout_split"})
    {
        EXPECT_FALSE(mainTree().state.hasProperty(key)) << key;
        EXPECT_FALSE(settings.containsKey(key)) << key;
    }
    auto& state = mainTree().state;
    EXPECT_EQ(state["currentPresetName"].toString(), "");
    EXPECT_EQ(state["currentPresetCategory"].toString(), "");
    EXPECT_FALSE(state.hasProperty("currentPresetFilePath"));
    EXPECT_FALSE(static_cast<bool>(state["currentPresetDirty"]));

    // A full reset, prepared on the message thread, that keeps no state.
    EXPECT_TRUE(processor->fullResetWanted.load());
    EXPECT_FALSE(processor->fullResetKeepsState.load());

    // The engine's ring ends with the two control events, in order.
    std::vector<std::pair<int, double>> commands;
    // The write position keeps counting up and only the remainder picks the slot, so the loop also
    // works where the events run past the ring's end. Events of other kinds are passed over.
    for (auto at = ringStart; at != bridge.state->ringWrite.load(); ++at)
    {
        const auto& event = bridge.state->ring[at % ONYR_DSP_RING_SIZE];
        if (event.kind == ONYR_EVENT_COMMAND)
            commands.emplace_back(event.index, event.value);
    }
    // Stops the test here if there are fewer than two commands, because size() - 2 is unsigned and
    // would wrap round to a huge index.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], std::make_pair(2, 0.0));
    EXPECT_EQ(commands.back(), std::make_pair(3, 6.0));

    settle();
    EXPECT_EQ(rowsLabelled("Factory defaults"), 1);
    EXPECT_EQ(processor->getEssentialsReceipt(), "Factory defaults restored");
    // Both panel modes were reset, yet the layout listeners are told once.
    EXPECT_EQ(layouts.calls, 1);
    // Checked again after settling, because a listener that runs late could still have marked the
    // preset as changed.
    EXPECT_FALSE(static_cast<bool>(state["currentPresetDirty"])) << "the reset is not an edit";

    // A second reset leaves the same state: the receipt's listeners are not told again.
    p.performFactoryReset();
    settle();
    EXPECT_EQ(receipts.calls, 1);
    // The second reset changes nothing, so it adds no second history row.
    EXPECT_EQ(rowsLabelled("Factory defaults"), 1);
    EXPECT_TRUE(p.shown) << "OPEN on: the panel stays";
    EXPECT_EQ(closes, 0);

    // The counters must be detached before they go out of scope, since the processor lives on
    // until the fixture is destroyed.
    processor->essentialsReceiptBroadcaster.removeChangeListener(&receipts);
    processor->graphLayoutBroadcaster.removeChangeListener(&layouts);
    processor->releaseResources();
}
