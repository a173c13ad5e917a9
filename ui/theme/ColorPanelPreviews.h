#pragma once

#include "common/StateModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The colour editor on the theme's background, for off-screen pictures (tessaly-snapshot). The
    panels take the processor's parameter and state models, which must outlive them. */
namespace ColorPanelPreviews
{
/** "colour-panel", 480 by 896: the panel in its desktop layout. */
std::unique_ptr<juce::Component> createPanel(const ParameterModel& parameters, const StateModel& state);

/** "colour-panel-compact", 390 by 820: the phone-sized layout with its Save button. */
std::unique_ptr<juce::Component> createCompactPanel(const ParameterModel& parameters, const StateModel& state);

/** "colour-picker", 280 by 350: the picker opened on the primary accent. */
std::unique_ptr<juce::Component> createPicker();

inline constexpr int slotMenuWidth = 400;
inline constexpr int slotMenuHeight = 68; // three items of 18 and a separator of 10 in a border of 2

/** "colour-slot-menu", slotMenuWidth by slotMenuHeight: the menu of a filled slot, its first item
    highlighted, drawn with the slot menu's look as wide as its longest item needs (as the menu
    opens), from the left. */
std::unique_ptr<juce::Component> createSlotMenu();
} // namespace ColorPanelPreviews
