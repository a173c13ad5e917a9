#include "common/MacroDefaultNames.h"

#include <array>

namespace MacroDefaultNames
{
juce::String getDefaultDisplayName(int index)
{
    // Built on first use; a concurrent first call waits for the one construction.
    static const std::array<juce::String, count> names{"DRIVE",  "CORRECTION", "INTENSITY",
                                                       "SMOOTH", "MS WIDTH",   "LOUD"};
    if (index < 0 || index >= count)
        return {};
    return names[(size_t) index];
}
}
