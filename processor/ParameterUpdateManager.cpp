#include "processor/ParameterUpdateManager.h"

#include <juce_events/juce_events.h>

void ParameterUpdateManager::updateParameter(const juce::String& identifier, float value)
{
    if (!snapshot.store(identifier.toRawUTF8(), value))
        return;
    storeCount.fetch_add(1, std::memory_order_acq_rel);

    static const char* const prefixes[driveTableCount] = {"onyrPass1Point", "simplePoint", "standardPoint",
                                                          "enhancedPoint"};
    for (int table = 0; table < driveTableCount; ++table)
    {
        if (!identifier.startsWith(prefixes[table]))
            continue;
        if (auto callback = driveTableCallbacks[table])
            juce::MessageManager::callAsync([alive = alive, callback = std::move(callback)] {
                if (alive->load())
                    callback();
            });
        return;
    }
}
