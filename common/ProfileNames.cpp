/*
 * Compares the name, less one ".csv" in any case, with two stems and looks up their text on each
 * call; other names keep their extension.
 */
#include "common/ProfileNames.h"

#include "common/LocaleManager.h"

namespace ProfileNames
{
juce::String readable(const juce::String& cleanedName)
{
    const auto stem = cleanedName.endsWithIgnoreCase(".csv") ? cleanedName.dropLastCharacters(4) : cleanedName;
    if (stem == "h_default1")
        return LocaleManager::getInstance().getString("profile_name_default_1");
    if (stem == "h_factory_10")
        return LocaleManager::getInstance().getString("profile_name_default_2");
    return cleanedName;
}
} // namespace ProfileNames
