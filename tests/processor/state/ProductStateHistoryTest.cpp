// The product-state history: duplicate suppression, the row limit, dropping redo rows, slots,
// labels chosen by the listeners and the restart after a load.

#include "tests/processor/state/StateTestSupport.h"

#include <atomic>
#include <thread>

using namespace statetest;

namespace
{

// Checks how edits become rows of the product-state history, first on a bare History with small
// rows that differ in one property, then through the processor. There a tracked property change or
// a finished gesture leaves a label, and the row is written when the message loop next turns, so
// the tests pump before they look. A commit appends a row only if the state has changed and no
// load is running, but it refreshes the active slot and tells the listeners either way. A loaded
// state starts the history again with one row.
ProductState::Row rowWith(int value, const juce::String& label = "edit")
{
    ProductState::Row row;
    row.mainState = juce::ValueTree("Parameters");
    row.mainState.setProperty("v", value, nullptr);
    row.label = label;
    return row;
}

TEST(ProductStateHistoryRows, IdenticalRowsAreKeptOnceAndTheLimitDropsTheOldest)
{
    ProductState::History history;
    EXPECT_TRUE(history.append(rowWith(1)));
    // The label takes no part in the comparison, so the same state under another name is still a
    // duplicate.
    EXPECT_FALSE(history.append(rowWith(1, "other label")));
    EXPECT_EQ(history.rows.size(), 1u);

    for (int i = 2; i <= 45; ++i)
        EXPECT_TRUE(history.append(rowWith(i)));
    // Values 1 to 45 make 45 rows. The limit of 40 drops 1 to 5, so the oldest row left holds 6
    // and the index stands on the last row, 39.
    EXPECT_EQ(history.rows.size(), 40u);
    EXPECT_EQ(history.currentIndex, 39);
    EXPECT_EQ(static_cast<int>(history.rows.front().mainState.getProperty("v")), 6);

    ProductState::Row invalid;
    EXPECT_FALSE(history.append(invalid));
}

TEST(ProductStateHistoryRows, ACommitAfterStepsBackDropsTheRedoRows)
{
    ProductState::History history;
    for (int i = 0; i < 5; ++i)
        history.append(rowWith(i));
    // Two steps back from index 4, which leaves rows 3 and 4 for a redo. The append removes them
    // and puts 99 behind 2, giving 0, 1, 2, 99 with the index on 3.
    history.currentIndex = 2;
    EXPECT_TRUE(history.append(rowWith(99)));
    ASSERT_EQ(history.rows.size(), 4u);
    EXPECT_EQ(history.currentIndex, 3);
    EXPECT_EQ(static_cast<int>(history.rows[3].mainState.getProperty("v")), 99);
    EXPECT_EQ(static_cast<int>(history.rows[2].mainState.getProperty("v")), 2);
}

TEST(ProductStateHistoryRows, ComparisonCoversEveryTreeAndTheRouterText)
{
    auto a = rowWith(1);
    auto b = rowWith(1);
    EXPECT_TRUE(ProductState::rowsMatch(a, b));
    b.routerText = "x";
    EXPECT_FALSE(ProductState::rowsMatch(a, b));
    // Made afresh so that the post-EQ tree is the only difference: a valid but empty tree does not
    // equal an absent one.
    b = rowWith(1);
    b.postEqState = juce::ValueTree("PostDSPEQ_VTS");
    EXPECT_FALSE(ProductState::rowsMatch(a, b));
    EXPECT_EQ(ProductState::valueTreeToComparableString({}), "");
}

class CountingListener : public ProductState::ActionStateListener
{
public:
    void actionStateChanged() override { ++calls; }
    int calls = 0;
};

class ProcessorHistory : public ProcessorFixture
{};

TEST_F(ProcessorHistory, StartsWithOneRowInSlotA)
{
    const auto& history = processor->getProductStateHistory();
    ASSERT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(history.rows[0].label, "Initial");
    EXPECT_EQ(history.currentIndex, 0);
    EXPECT_EQ(processor->getActiveSlotIndex(), 0);
    EXPECT_TRUE(processor->getProductStateSlots()[0].isValid());
    EXPECT_FALSE(processor->getProductStateSlots()[1].isValid());
    EXPECT_TRUE(processor->getProductStateSlots()[0].correctionState.isValid());
    EXPECT_TRUE(processor->getProductStateSlots()[0].crossfeedState.isValid());
    EXPECT_TRUE(processor->getProductStateSlots()[0].postEqState.isValid());
    EXPECT_TRUE(processor->getProductStateSlots()[0].routerText.contains("MacroRouterState"));
}

TEST_F(ProcessorHistory, AnUnchangedCommitAddsNoRowButRefreshesTheSlot)
{
    CountingListener listener;
    processor->addActionStateListener(&listener);
    processor->commitProductStateHistoryRow("First");
    processor->commitProductStateHistoryRow("Second");
    const auto& history = processor->getProductStateHistory();
    EXPECT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(processor->getProductStateSlots()[0].label, "Second");
    // The listener is told inside each commit, without a pump, even though neither commit added a
    // row.
    EXPECT_EQ(listener.calls, 2);

    processor->getMainTree().getParameter("drive")->setValueNotifyingHost(0.9f);
    processor->commitProductStateHistoryRow("Drive");
    EXPECT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(history.rows.back().label, "Drive");
    EXPECT_EQ(history.currentIndex, 1);

    // During a load nothing is appended, but the slot and the listeners still follow.
    processor->getMainTree().getParameter("drive")->setValueNotifyingHost(0.1f);
    // A depth above 0 marks a load as running. The drive did change to 0.1, so it is the depth
    // alone that keeps the row out.
    processor->stateRestoreDepth = 1;
    processor->commitProductStateHistoryRow("During load");
    processor->stateRestoreDepth = 0;
    EXPECT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(processor->getProductStateSlots()[0].label, "During load");
    EXPECT_EQ(listener.calls, 4);
    // The listener is a local that dies before the fixture's processor, so it is taken off before
    // the test ends.
    processor->removeActionStateListener(&listener);
}

TEST_F(ProcessorHistory, PropertyChangesRecordLabelledRows)
{
    auto& state = processor->getMainTree().state;
    const auto& history = processor->getProductStateHistory();
    // Cleared so that a later true comes from the change under test. This write claims no label
    // itself: the row below is named after the router text written next.
    state.setProperty("currentPresetDirty", false, nullptr);

    // The first label waits for the asynchronous update; a later one is dropped.
    state.setProperty("macro_router_state", "<changed/>", nullptr);
    state.setProperty("currentPresetName", "Warm", nullptr);
    pumpMessages();
    ASSERT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(history.rows.back().label, "Macro routing");
    EXPECT_TRUE(static_cast<bool>(state.getProperty("currentPresetDirty")));

    state.setProperty("currentPresetDirty", false, nullptr);
    // A new file path gets a row of its own but does not mark the preset as edited, unlike the
    // router text above and the device preference below.
    state.setProperty("currentPresetFilePath", "/tmp/a.xml", nullptr);
    pumpMessages();
    EXPECT_EQ(history.rows.back().label, "Preset tracking");
    EXPECT_FALSE(static_cast<bool>(state.getProperty("currentPresetDirty")));

    state.setProperty("persist_device_selection", true, nullptr);
    pumpMessages();
    EXPECT_EQ(history.rows.back().label, "Device preference");
    EXPECT_TRUE(static_cast<bool>(state.getProperty("currentPresetDirty")));

    processor->getConvolutionTree()->state.setProperty("htProfile0Name", "Left ear", nullptr);
    pumpMessages();
    EXPECT_EQ(history.rows.back().label, "Convolution profile");
    // A ValueTree announces nothing when a property is set to the value it already has. Writing an
    // empty text first makes the next write a real change whatever the tree held before.
    processor->getPostDSPTree()->state.setProperty("postdsp_curve_blob", "", nullptr);
    processor->getPostDSPTree()->state.setProperty("postdsp_curve_blob", "x", nullptr);
    pumpMessages();
    EXPECT_EQ(history.rows.back().label, "PostDSPEQ correction");

    const auto rows = history.rows.size();
    processor->getCrossfeedTree()->state.setProperty("anything", 5, nullptr);
    pumpMessages();
    EXPECT_EQ(history.rows.size(), rows);
}

TEST_F(ProcessorHistory, PresetNamesWriteTheReceipt)
{
    auto& state = processor->getMainTree().state;
    // The category goes in first because the receipt is composed when the name is written, at once
    // and without a pump.
    state.setProperty("currentPresetCategory", "Moods", nullptr);
    state.setProperty("currentPresetName", "Warm", nullptr);
    EXPECT_EQ(processor->getEssentialsReceipt(), "Loaded Moods - Warm");
    // A category of blanks counts as none and gives the word "preset" instead. A name of blanks
    // writes no receipt, so the last one stays.
    state.setProperty("currentPresetCategory", "  ", nullptr);
    state.setProperty("currentPresetName", "Bright", nullptr);
    EXPECT_EQ(processor->getEssentialsReceipt(), "Loaded preset - Bright");
    state.setProperty("currentPresetName", "   ", nullptr);
    EXPECT_EQ(processor->getEssentialsReceipt(), "Loaded preset - Bright");
    pumpMessages();
}

TEST_F(ProcessorHistory, AGestureEndRecordsTheParameterName)
{
    auto* drive = processor->getMainTree().getParameter("drive");
    drive->beginChangeGesture();
    drive->setValueNotifyingHost(0.77f);
    drive->endChangeGesture();
    pumpMessages(); // the row is written once the gesture's listener lock is released
    const auto& history = processor->getProductStateHistory();
    ASSERT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(history.rows.back().label, drive->getName(64));
    EXPECT_TRUE(static_cast<bool>(processor->getMainTree().state.getProperty("currentPresetDirty")));

    // An index far past the last parameter yields no name, so the fallback label is used. The
    // state has not changed since the last row, so the label is looked for in the slot, which an
    // unchanged commit still refreshes.
    processor->parameterGestureChanged(100000, false);
    pumpMessages();
    EXPECT_EQ(processor->getProductStateSlots()[0].label, "Parameter edit");
}

// A host may restore a state on a thread of its own while the listener ends a gesture on the
// message thread: the restore takes the tree's lock and then each changed parameter's listener
// lock, so the gesture's end, which runs under its parameter's listener lock, must not wait for
// the tree's. (The thread-sanitizer build reports any order of the two locks taken both ways.)
TEST_F(ProcessorHistory, AGestureEndingWhileAStateIsRestoredOffTheMessageThreadIsRecordedAfterwards)
{
    auto* drive = processor->getMainTree().getParameter("drive");
    // Two states with different drive values, loaded in turn below, so that the restores keep
    // changing this parameter and need its listener lock.
    drive->setValueNotifyingHost(0.2f);
    const auto low = blobOf(*processor);
    drive->setValueNotifyingHost(0.9f);
    const auto high = blobOf(*processor);
    pumpMessages();

    std::atomic<bool> restoring{false};
    std::thread host([&] {
        restoring.store(true);
        for (int i = 0; i < 30; ++i)
            load(*processor, i % 2 == 0 ? low : high);
    });
    // The gestures wait until the host thread is running, which gives the two loops a chance to
    // overlap.
    while (!restoring.load())
        std::this_thread::yield();
    for (int i = 0; i < 30; ++i)
    {
        drive->beginChangeGesture();
        drive->setValueNotifyingHost(i % 2 == 0 ? 0.4f : 0.6f);
        drive->endChangeGesture();
    }
    // If the two threads waited for each other's lock, this join would never return. The thread
    // also reads low and high, which must outlive it.
    host.join();

    // The last gesture's row is written once the message loop turns, after the restores.
    load(*processor, low);
    pumpMessages();
    drive->beginChangeGesture();
    drive->setValueNotifyingHost(0.55f);
    drive->endChangeGesture();
    pumpMessages();
    const auto& history = processor->getProductStateHistory();
    // One row from the load and one from the last gesture: the load restarted the history, so rows
    // of the earlier gestures are gone.
    ASSERT_EQ(history.rows.size(), 2u);
    EXPECT_EQ(history.rows.back().label, drive->getName(64));
}

TEST_F(ProcessorHistory, ALoadRestartsTheHistoryWithOneRow)
{
    processor->getMainTree().getParameter("drive")->setValueNotifyingHost(0.9f);
    processor->commitProductStateHistoryRow("Drive");
    // Leaves a label waiting, since nothing is pumped before the load. The load has to drop it, or
    // the pump would add a second row or rename the first.
    processor->getMainTree().state.setProperty("currentPresetName", "Pending", nullptr);
    load(*processor, blobOf(*processor));
    pumpMessages();
    const auto& history = processor->getProductStateHistory();
    ASSERT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(history.rows[0].label, "Loaded state");
    EXPECT_EQ(history.currentIndex, 0);
}

class ProcessorListeners : public ProcessorFixture
{};

TEST_F(ProcessorListeners, ForceResetRequestsAFullResetAndReturnsToZero)
{
    processor->resetRequested.store(false);
    processor->chainParametersChanged.store(false);
    auto* forceReset = processor->getMainTree().getParameter("force_reset");
    if (forceReset == nullptr)
        GTEST_SKIP() << "the main layout has no \"force_reset\" yet";
    forceReset->setValueNotifyingHost(1.0f);
    EXPECT_TRUE(processor->resetRequested.load());
    EXPECT_FALSE(processor->resetRequestKeepsState.load());
    // The trigger asks for a reset and is not treated as a change to the chain. It is back at 0 by
    // the time the call that set it returns.
    EXPECT_FALSE(processor->chainParametersChanged.load());
    EXPECT_EQ(forceReset->getValue(), 0.0f);
}

TEST_F(ProcessorListeners, SimpleLookaheadFollowsTheSampleRate)
{
    processor->setRateAndBufferSizeDetails(48000.0, 256);
    auto* lookahead = dynamic_cast<juce::RangedAudioParameter*>(
        processor->getMainTree().getParameter("lookaheadSimpleLimiter1Slot1"));
    ASSERT_NE(lookahead, nullptr);
    const auto& range = lookahead->getNormalisableRange();
    if (range.start <= 0.3f && range.end >= 0.3f)
    {
        // 0.3 ms at 48000 Hz is 14.4 samples, which becomes 14.
        processor->parameterChanged("lookaheadSimpleLimiter1Slot1", 0.3f);
        EXPECT_EQ(processor->simpleLookaheadSamples.load(), 14);
    }
    // 0.001 ms is only 0.048 samples, yet the result does not fall below 1. The value goes
    // straight to the listener, so the parameter's own range does not limit it.
    processor->parameterChanged("lookaheadSimpleLimiter1Slot1", 0.001f);
    EXPECT_EQ(processor->simpleLookaheadSamples.load(), 1);
}

TEST_F(ProcessorListeners, TheCrossfeedPinPullsTheInsertionPointBackWithoutHistory)
{
    auto* editorMode = processor->getMainTree().getParameter("editor_mode");
    auto* insertion =
        dynamic_cast<juce::AudioParameterChoice*>(processor->getCrossfeedTree()->getParameter("cf_insertion_point"));
    if (editorMode == nullptr)
        GTEST_SKIP() << "the main layout has no \"editor_mode\" yet";
    ASSERT_NE(insertion, nullptr);
    processor->getMainTree().state.setProperty("cf_simple_pin", 1, nullptr);
    editorMode->setValueNotifyingHost(editorMode->convertTo0to1(1.0f));
    pumpMessages();
    // Counted after the pump, so rows caused by the mode change are already in and a further one
    // would have to come from the pin.
    const auto rows = processor->getProductStateHistory().rows.size();
    *insertion = 0;
    // The choice stands until the message loop turns; only then does the pin set it back to 1.
    EXPECT_EQ(insertion->getIndex(), 0);
    pumpMessages();
    EXPECT_EQ(insertion->getIndex(), 1);
    EXPECT_EQ(processor->getProductStateHistory().rows.size(), rows);

    // Off the simple pin the listener's choice stays.
    processor->getMainTree().state.setProperty("cf_simple_pin", 0, nullptr);
    *insertion = 0;
    pumpMessages();
    EXPECT_EQ(insertion->getIndex(), 0);
}

} // namespace
