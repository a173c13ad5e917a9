#include "processor/ParameterUpdateManager.h"

#include "params/ParamFamilies.h"

#include <juce_events/juce_events.h>

static_assert(ParameterUpdateManager::driveTableCount == ParamFamilies::driveTables);

void ParameterUpdateManager::updateParameter(const juce::String& identifier, float value)
{
    const int32_t row = snapshot.storeRow(identifier.toRawUTF8(), value);
    if (row == MultibandParameterSnapshot::notStored)
        return;
    storeCount.fetch_add(1, std::memory_order_acq_rel);

    const int table = ParamFamilies::driveTableOf(row);
    if (table < 0)
        return;
    if (auto callback = driveTableCallbacks[table])
        juce::MessageManager::callAsync([alive = alive, callback = std::move(callback)] {
            if (alive->load())
                callback();
        });
}
