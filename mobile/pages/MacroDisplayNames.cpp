/*
 * Picks a macro slot's label: a custom name wins, while an empty name or the router's default
 * gives way to the translated string.
 */
#include "mobile/pages/MacroDisplayNames.h"

#include "common/LocaleManager.h"
#include "processor/ParameterRouter.h"

namespace MacroDisplayNames
{
juce::String localized(int slot, const juce::String& name)
{
    static const char* const keys[6] = {"macro_display_drive",  "macro_display_correction", "macro_display_intensity",
                                        "macro_display_smooth", "macro_display_ms_width",   "macro_display_loud"};
    // Must come first, because slot indexes the six-entry table below.
    if (slot < 0 || slot > 5)
        return name;
    if (name.isNotEmpty() && name != ParameterRouter::getDefaultDisplayName(slot))
        return name;
    return LocaleManager::getInstance().getString(keys[slot]);
}
} // namespace MacroDisplayNames
