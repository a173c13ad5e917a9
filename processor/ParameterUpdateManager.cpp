/*
 * Both update paths store a value first and then meet in stored(), which counts it and leaves any
 * table rebuild to handleAsyncUpdate().
 */
#include "processor/ParameterUpdateManager.h"

#include "params/ParamFamilies.h"

// The result of driveTableOf indexes driveTableCallbacks, so the two counts must agree.
static_assert(ParameterUpdateManager::driveTableCount == ParamFamilies::driveTables);

void ParameterUpdateManager::updateParameter(const juce::String& identifier, float value)
{
    const int32_t row = snapshot.storeRow(identifier.toRawUTF8(), value);
    if (row != MultibandParameterSnapshot::notStored)
        stored(row);
}

void ParameterUpdateManager::updateRow(int32_t row, float value)
{
    if (snapshot.storeAt(row, value) != MultibandParameterSnapshot::notStored)
        stored(row);
}

void ParameterUpdateManager::stored(int32_t row)
{
    storeCount.fetch_add(1, std::memory_order_acq_rel);
    const int table = ParamFamilies::driveTableOf(row);
    if (table < 0 || !driveTableCallbacks[table])
        return;
    // The bit is set before the trigger so the handler finds it; standardTable (2) sets 4.
    tablesToRebuild.fetch_or(1u << table, std::memory_order_acq_rel);
    triggerAsyncUpdate();
}

void ParameterUpdateManager::handleAsyncUpdate()
{
    // Reading and clearing in one step keeps a mark made during the callbacks for the next run.
    const uint32_t tables = tablesToRebuild.exchange(0, std::memory_order_acq_rel);
    for (int table = 0; table < driveTableCount; ++table)
        if ((tables & (1u << table)) != 0)
            if (const auto& callback = driveTableCallbacks[table])
                callback();
}
