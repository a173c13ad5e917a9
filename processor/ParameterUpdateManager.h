#pragma once
// Owner of the processor's working parameter snapshot. Every main-tree value enters it here, on
// the writer's thread; the audio thread only ever reads copies of it.

#include "processor/MultibandParameterSnapshot.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>

class ParameterUpdateManager : private juce::AsyncUpdater
{
public:
    /** The drive-reduction tables, in the order of their callbacks and of their runs of rows
        (ParamFamilies::driveTableFirstRows). */
    enum DriveTable
    {
        onyrPass1Table = 0,
        simpleTable,
        standardTable,
        enhancedTable,
        driveTableCount
    };

    ParameterUpdateManager() = default;
    ~ParameterUpdateManager() override { cancelPendingUpdate(); }

    ParameterUpdateManager(const ParameterUpdateManager&) = delete;
    ParameterUpdateManager& operator=(const ParameterUpdateManager&) = delete;

    /** Stores one value into the field of its identifier (unknown identifiers are ignored), the row
        found once by the identifier's hash; then as updateRow. */
    void updateParameter(const juce::String& identifier, float value);
    /** Stores one value into the field of an engine row (a row no field has is ignored). After a
        change of a drive-reduction point, marks that table and asks the message thread to run the
        marked tables' callbacks (those set then), once for any number of changes meanwhile; a
        request still pending when the manager (and with it the processor the callbacks work on)
        is gone is dropped. No allocation, no text compared: under host automation this is the
        audio thread. */
    void updateRow(int32_t row, float value);

    const MultibandParameterSnapshot& getSnapshot() const noexcept { return snapshot; }

    /** Counts the values stored into the snapshot, raised after each store: a reader that saw a
        count before copying the snapshot and sees the same count again has a copy that holds
        every value stored since. */
    uint64_t version() const noexcept { return storeCount.load(std::memory_order_acquire); }

    /** Rebuilds one drive-reduction table from the points in the working snapshot; run on the
        message thread. Empty until the processor installs them. */
    std::function<void()> driveTableCallbacks[driveTableCount];

private:
    void stored(int32_t row);
    void handleAsyncUpdate() override;

    MultibandParameterSnapshot snapshot;
    std::atomic<uint64_t> storeCount{0};
    std::atomic<uint32_t> tablesToRebuild{0}; // one bit per drive-reduction table
};
