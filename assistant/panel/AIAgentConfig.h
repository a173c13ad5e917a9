#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class RoundedDropDownContainer;

/** One assistant agent: a named recipe for a preset adjustment. */
struct AIAgentInfo
{
    const char* displayKey;    // localisation key of the name in the picker
    const char* promptVersion; // sent as "prompt_version"
    const char* feedback;      // sent as "feedback"; empty for the two-pass and fitting agents
    bool dualPass;             // the adjustment runs in two passes
    bool fitting;              // guided fitting rounds in place of an adjustment
};

/** The eight agents; a row index is the agent number stored in the state property
    "aiAgentMode". */
namespace AIAgentConfig
{
inline constexpr int agentCount = 8;
inline constexpr int pickerAgentCount = 7; // the fitting agent is not offered in the full picker

/** The agent rows behind the four items of the onboarding agent picker, in item order. */
inline constexpr std::array<int, 4> kOnboardingCanonical{7, 2, 3, 6};

/** Row clamp(i, 0, 7). */
const AIAgentInfo& getAgent(int i);

/** The localised names of rows 0 to 6. */
juce::StringArray getDisplayNames();

/** The localised names of the onboarding rows 7, 2, 3 and 6. */
juce::StringArray getOnboardingDisplayNames();

/** The agent row of an onboarding picker index: row 7 for an index below 0 or above 3. */
int onboardingRowForIndex(int index);
} // namespace AIAgentConfig

/** The item index a picker selects, -1 when none. The picker shows its selection in capitals,
    after which the combo box reports no selected index; the current id is then read back when
    the shown text is the upper-case form of that item's text. */
int selectedAgentDropdownIndex(RoundedDropDownContainer& container);
