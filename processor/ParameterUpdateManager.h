#pragma once
// Owner of the processor's working parameter snapshot. Every main-tree value enters it here, on
// the writer's thread; the audio thread only ever reads copies of it.

#include "processor/MultibandParameterSnapshot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class ParameterUpdateManager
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
    ~ParameterUpdateManager() { alive->store(false); }

    ParameterUpdateManager(const ParameterUpdateManager&) = delete;
    ParameterUpdateManager& operator=(const ParameterUpdateManager&) = delete;

    /** Stores one value into the field of its identifier (unknown identifiers are ignored). After
        a change of a drive-reduction point, posts a copy of that table's callback to the message
        thread, when the callback is set; a copy still queued when the manager (and with it the
        processor the callback works on) is gone is dropped unrun. */
    void updateParameter(const juce::String& identifier, float value);

    const MultibandParameterSnapshot& getSnapshot() const noexcept { return snapshot; }

    /** Counts the values stored into the snapshot, raised after each store: a reader that saw a
        count before copying the snapshot and sees the same count again has a copy that holds
        every value stored since. */
    uint64_t version() const noexcept { return storeCount.load(std::memory_order_acquire); }

    /** Rebuilds one drive-reduction table from the points in the working snapshot; run on the
        message thread. Empty until the processor installs them. */
    std::function<void()> driveTableCallbacks[driveTableCount];

private:
    MultibandParameterSnapshot snapshot;
    std::atomic<uint64_t> storeCount{0};
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
