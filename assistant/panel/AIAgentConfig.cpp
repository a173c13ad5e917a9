/*
 * Keeps the table of adjustment agents and turns picker positions into rows of it. The full picker
 * shows rows 0 to 6 in table order, so its item index is the row, while the onboarding picker
 * reorders rows through a second list. Callers first get the item index from the free function at
 * the end, then map it to a row.
 */
#include "assistant/panel/AIAgentConfig.h"

#include "common/LocaleManager.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "common/TextCase.h"

#include <algorithm>

namespace AIAgentConfig
{
namespace
{
// A row's position is what gets stored as the chosen agent, so moving or inserting rows changes
// what a saved number means; the fitting row must stay last, at 7.
constexpr std::array<AIAgentInfo, agentCount> agents{{
    {"ai_agent_full_reshape", "single_C", "bad", false, false},
    {"ai_agent_fine_tune", "single_C", "good", false, false},
    {"ai_agent_deep_2pass", "dual_C", "", true, false},
    {"ai_agent_deep_2pass_legacy", "dual_A", "", true, false},
    {"ai_agent_full_reshape_prev", "single_A", "bad", false, false},
    {"ai_agent_fine_tune_prev", "single_A", "good", false, false},
    {"ai_agent_deep_2pass_prev", "dual_B", "", true, false},
    {"ai_agent_fitting", "fitting_A", "", false, true},
}};

juce::String nameOf(int row)
{
    return LocaleManager::getInstance().getString(agents[(size_t) row].displayKey);
}
} // namespace

const AIAgentInfo& getAgent(int i)
{
    return agents[(size_t) std::clamp(i, 0, agentCount - 1)];
}

juce::StringArray getDisplayNames()
{
    juce::StringArray names;
    for (int row = 0; row < pickerAgentCount; ++row)
        names.add(nameOf(row));
    return names;
}

juce::StringArray getOnboardingDisplayNames()
{
    juce::StringArray names;
    for (const int row : kOnboardingCanonical)
        names.add(nameOf(row));
    return names;
}

int onboardingRowForIndex(int index)
{
    if (index < 0 || index >= (int) kOnboardingCanonical.size())
        return 7;
    return kOnboardingCanonical[(size_t) index];
}
} // namespace AIAgentConfig

int selectedAgentDropdownIndex(RoundedDropDownContainer& container)
{
    auto& box = container.getComboBox();
    const int index = box.getSelectedItemIndex();
    if (index >= 0)
        return index;
    // The current id as stored: getSelectedId also answers 0 once the shown text differs.
    const int id = (int) box.getSelectedIdAsValue().getValue();
    int j = -1;
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemId(i) == id)
        {
            j = i;
            break;
        }
    if (j < 0)
        return -1;
    // If the shown text is no longer this item's text, the id is out of date and -1 is returned.
    return box.getText() == TextCase::toUpperCase(box.getItemText(j)) ? j : -1;
}
