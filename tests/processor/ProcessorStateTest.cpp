/*
 * Drives a real ONYRLimiterAudioProcessor and checks the state it saves, the state it restores and
 * what it reports to a host. The state tests go through the binary blob a host would store: the
 * processor serialises itself, the blob is decoded to XML, the Parameters child becomes a
 * ValueTree, and an edited copy can be loaded back. Other tests read the live trees, the parameter
 * list and a captured snapshot. The last test builds its own processors and follows the reference
 * count of the shared TaskManager as they come and go.
 */
#include "app/MasterEditor.h"
#include "net/TaskManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{

class ProcessorStateTest : public ::testing::Test
{
protected:
    // Declared before the processor, so JUCE's GUI and message system is up before the processor
    // is constructed and is shut down only after it is destroyed. Swapping the two members would
    // reverse that.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();

    // Returns an invalid tree when the blob does not decode or has no Parameters child. Such a
    // tree has no properties, so a caller's hasProperty check fails instead of a null pointer
    // being dereferenced.
    juce::ValueTree savedMainState()
    {
        juce::MemoryBlock blob;
        processor->getStateInformation(blob);
        auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
        // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function
        // that returns a value.
        EXPECT_NE(xml, nullptr);
        auto* main = xml != nullptr ? xml->getChildByName("Parameters") : nullptr;
        return main != nullptr ? juce::ValueTree::fromXml(*main) : juce::ValueTree();
    }

    /** Saves, lets the caller edit the saved main tree, and loads the result back. */
    template <typename Edit>
    void roundTrip(Edit&& edit)
    {
        juce::MemoryBlock blob;
        processor->getStateInformation(blob);
        auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
        // A failing ASSERT leaves only this helper. The calling test runs on, with the processor's
        // state not reloaded.
        ASSERT_NE(xml, nullptr);
        auto* main = xml->getChildByName("Parameters");
        ASSERT_NE(main, nullptr);
        // This tree is built from the XML and is detached from the processor, so the edit has no
        // effect on it until setStateInformation runs.
        auto tree = juce::ValueTree::fromXml(*main);
        edit(tree);
        // The parent element deletes the old child and takes ownership of the new one, hence
        // release(). The main pointer must not be used after this.
        xml->replaceChildElement(main, tree.createXml().release());
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary(*xml, edited);
        processor->setStateInformation(edited.getData(), static_cast<int>(edited.getSize()));
    }
};

TEST_F(ProcessorStateTest, AFreshStateHoldsEveryPropertyWithItsDefault)
{
    struct Row
    {
        const char* name;
        juce::var value;
    };
    const Row rows[] = {
        {"macro_display_name_0", "DRIVE"},
        {"macro_display_name_1", "CORRECTION"},
        {"macro_display_name_2", "INTENSITY"},
        {"macro_display_name_3", "SMOOTH"},
        {"macro_display_name_4", "MS WIDTH"},
        {"macro_display_name_5", "LOUD"},
        {"profile_sync_last_attempt_ms", juce::var(static_cast<juce::int64>(0))},
        {"profile_sync_last_success_ms", juce::var(static_cast<juce::int64>(0))},
        {"profile_sync_last_error", ""},
        {"cloud_sync_mode", true},
        {"mood_macro_override", 1},
        {"graph_layout_defaults_revision", "2026-09-30-split-column-width-600-v1"},
        {"background_default_revision", "2026-10-default-background-v1"},
        {"cf_simple_pin", 1},
        {"core_engine", 1},
        {"theme_auto_mode", 0},
        {"bypass_on_offline_render", true},
        {"aiAgentMode", 0},
        {"player_playlist_index", -1},
        {"player_position_seconds", 0.0},
        {"player_selected_index", -1},
        {"player_panel_collapsed", true},
        {"player_expanded", false},
    };
    const auto saved = savedMainState();
    for (const auto& row : rows)
    {
        // Presence is checked on its own, because getProperty on a missing name gives a void value
        // rather than an error.
        ASSERT_TRUE(saved.hasProperty(row.name)) << row.name;
        // XML attributes come back as text, so both sides are compared as strings; a row holding
        // true matches a saved 1.
        EXPECT_EQ(saved.getProperty(row.name).toString(), row.value.toString()) << row.name;
    }
    // The persisted router form is written too; the layout default is left to the first restore.
    EXPECT_TRUE(saved.getProperty("macro_router_state").toString().startsWith("<MacroRouterState"));
    EXPECT_FALSE(saved.hasProperty("ui_editor_right_column_width"));
    // A new processor already holds the forced defaults, so its state carries their stamp.
    EXPECT_EQ(saved.getProperty("forced_state_defaults_revision").toString(),
              "2026-07-03-factory-drive-mode-default-v1");
}

TEST_F(ProcessorStateTest, ARevisionStampAppliesItsDefaultOnceAndNeverAgain)
{
    // A state from before the stamp gets the layout default once, with the stamp.
    roundTrip([](juce::ValueTree& tree) {
        tree.removeProperty("graph_layout_defaults_revision", nullptr);
        // 380 differs from the default of 600 and from the 420 used below, so each later reading
        // shows which write won.
        tree.setProperty("ui_editor_right_column_width", 380, nullptr);
    });
    auto& state = processor->getMainTree().state;
    EXPECT_EQ(static_cast<int>(state.getProperty("ui_editor_right_column_width")), 600);
    EXPECT_EQ(state.getProperty("graph_layout_defaults_revision").toString(), "2026-09-30-split-column-width-600-v1");

    // The listener's own width survives every later load.
    state.setProperty("ui_editor_right_column_width", 420, nullptr);
    // Loading twice also covers a state that was itself saved after a load. The edit is empty, so
    // the current stamp travels along and 420 must remain.
    roundTrip([](juce::ValueTree&) {});
    roundTrip([](juce::ValueTree&) {});
    EXPECT_EQ(static_cast<int>(processor->getMainTree().state.getProperty("ui_editor_right_column_width")), 420);

    // An older stamp counts as missing.
    roundTrip(
        [](juce::ValueTree& tree) { tree.setProperty("graph_layout_defaults_revision", "2025-01-01-older", nullptr); });
    // Only the stamp was edited, so the blob still carried 420; reading 600 shows that the default
    // replaced it.
    EXPECT_EQ(static_cast<int>(processor->getMainTree().state.getProperty("ui_editor_right_column_width")), 600);
}

TEST_F(ProcessorStateTest, CoreEngineValuesSelectTheEngineOrTheChain)
{
    // Pairs of property value and expected selection. Only 0 and 3 give 0; every other value
    // listed, including the negative one, gives 1.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {0, 0}, {3, 0}, {4, 1}, {7, 1}, {-1, 1}};
    for (const auto& [value, selected] : cases)
    {
        // ValueTree reports a property change only when the value differs. If the tree already
        // holds 1, the first case checks the selection made at construction.
        processor->getMainTree().state.setProperty("core_engine", value, nullptr);
        EXPECT_EQ(processor->coreEngineSelected.load(), selected) << value;
    }
    // A loaded state without the property reads as the engine.
    roundTrip([](juce::ValueTree& tree) {
        tree.setProperty("core_engine", 0, nullptr);
        tree.removeProperty("core_engine", nullptr);
    });
    EXPECT_FALSE(processor->getMainTree().state.hasProperty("core_engine"));
    EXPECT_EQ(processor->coreEngineSelected.load(), 1);
}

TEST_F(ProcessorStateTest, ParameterKindsAndTheParameterList)
{
    const auto params = processor->getParameters();
    auto* crossfeed = processor->getCrossfeedTree();
    auto* correction = processor->getConvolutionTree();
    auto* postDsp = processor->getPostDSPTree();
    ASSERT_NE(crossfeed, nullptr);
    ASSERT_NE(correction, nullptr);
    ASSERT_NE(postDsp, nullptr);

    // The four trees join the list in the order main, crossfeed, hearing correction, post-DSP.
    auto treeOf = [&](juce::RangedAudioParameter* p) {
        const auto id = p->getParameterID();
        // Compares the pointer and not just the ID, so a parameter counts for the tree that really
        // owns it even if another tree uses the same ID.
        if (processor->getMainTree().getParameter(id) == p)
            return 0;
        if (crossfeed->getParameter(id) == p)
            return 1;
        if (correction->getParameter(id) == p)
            return 2;
        return postDsp->getParameter(id) == p ? 3 : -1;
    };
    // IDs expected to be meta parameters in the hearing correction and post-DSP trees. The check
    // works both ways: a listed ID must be meta and an unlisted one must not be.
    const std::set<juce::String> meta{"useSOSFilters",
                                      "sosFreqSpacing",
                                      "htSubProfile0",
                                      "htSubProfile1",
                                      "stereoMode",
                                      "lowFreqMode",
                                      "sosOversample",
                                      "postdsp_use_sos_filters",
                                      "postdsp_fir_linear_phase",
                                      "postdsp_sos_freq_spacing",
                                      "postdsp_enabled",
                                      "postdsp_fir_size",
                                      "postdsp_sos_oversample"};
    int previousTree = 0;
    int mainCount = 0;
    for (auto* p : params)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        ASSERT_NE(ranged, nullptr);
        const int tree = treeOf(ranged);
        // The index may stay or rise but never fall: 0, 0, 1, 2, 3 passes, while 2 after 3 fails.
        // A parameter found in no tree gives -1 and fails at once, as previousTree starts at 0.
        ASSERT_GE(tree, previousTree) << ranged->getParameterID();
        previousTree = tree;
        mainCount += tree == 0 ? 1 : 0;
        if (tree >= 2)
        {
            const auto id = ranged->getParameterID();
            EXPECT_EQ(ranged->isMetaParameter(), meta.count(id) == 1) << id;
            EXPECT_EQ(ranged->isAutomatable(), id != "filterGraphData") << id;
        }
    }
    EXPECT_GT(mainCount, 0);
    // The post-DSP parameters come last, in their declared order.
    const char* postOrder[] = {"postdsp_enabled",        "postdsp_gain_db",         "postdsp_wet_dry",
                               "postdsp_fir_size",       "postdsp_use_sos_filters", "postdsp_fir_linear_phase",
                               "postdsp_sos_oversample", "postdsp_sos_freq_spacing"};
    // Keeps the index below from going negative. With 20 parameters the loop would read 12 to 19.
    ASSERT_GE(params.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dynamic_cast<juce::RangedAudioParameter*>(params[params.size() - 8 + i])->getParameterID(),
                  postOrder[i]);
}

TEST_F(ProcessorStateTest, ParameterChangesReachTheSnapshotExceptUnlistenedOnes)
{
    auto& tree = processor->getMainTree();
    auto set = [&tree](const char* id, float plain) {
        auto* p = tree.getParameter(id);
        ASSERT_NE(p, nullptr) << id;
        // The host call takes a normalised value from 0 to 1, so the plain value is converted
        // through the parameter's own range first.
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    };
    set("drive", 6.0f);
    set("bypass", 1.0f);
    set("typeLimiter1Slot1", 2.0f);
    MultibandParameterSnapshot snapshot;
    processor->captureEffectiveSnapshot(snapshot);
    // The value has been to the normalised range and back in float, so a small tolerance is
    // allowed; the switch and the choice index are compared exactly.
    EXPECT_NEAR(snapshot.drive.load(), 6.0f, 0.01f);
    EXPECT_TRUE(snapshot.bypass.load());
    EXPECT_EQ(snapshot.typeLimiter1Slot1.load(), 2);
    // Pins the size of the list, so adding or removing an unlistened parameter means updating this
    // number.
    EXPECT_EQ(ONYRLimiterAudioProcessor::unlistenedParameterIDs().size(), 16);
}

TEST_F(ProcessorStateTest, PlainHostAnswersAndTheEditor)
{
    EXPECT_EQ(processor->getName(), "Tessaly");
    EXPECT_FALSE(processor->acceptsMidi());
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getProgramName(0), "Default");
    ASSERT_TRUE(processor->hasEditor());
    // createEditor hands over ownership. As a local, the editor is destroyed before the fixture's
    // processor, which it refers to.
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    auto* master = dynamic_cast<MasterEditor*>(editor.get());
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(&master->getProcessor(), processor.get());
    EXPECT_EQ(master->getActiveView(), MasterEditor::ActiveView::Onboarding);
}

TEST(ProcessorLifetimeTest, ProcessorsHoldTaskManagerReferencesForTheirLifetime)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto& manager = TaskManager::getInstance();
    // The manager is shared across the process and may already be referenced, so all counts are
    // taken relative to this one.
    const int before = manager.referenceCount();
    {
        ONYRLimiterAudioProcessor first;
        // Measured rather than assumed: if one processor took 2 references, two must add 4.
        const int perProcessor = manager.referenceCount() - before;
        EXPECT_GE(perProcessor, 1);
        ONYRLimiterAudioProcessor second;
        EXPECT_EQ(manager.referenceCount(), before + 2 * perProcessor);
        manager.network();
        EXPECT_TRUE(manager.hasDispatchers());
    }
    EXPECT_EQ(manager.referenceCount(), before);
    // Only with no earlier holders is the release at the end of the scope the last one; otherwise
    // the dispatchers may rightly still exist.
    if (before == 0)
    {
        EXPECT_FALSE(manager.hasDispatchers()) << "the last release deletes the dispatchers";
    }
}

} // namespace
