#pragma once
// The preset browser as tessaly-snapshot draws it: the panel fully shown inside a host that paints
// the themed background it frosts, in each of its layouts, with an optional set of demonstration
// presets of every kind; and the category filter menu's rows drawn by its look.

#include "presets/browser/PresetPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ProcessorModels;
class ProcessorPresets;

namespace PresetPanelPreviews
{
enum class Layout
{
    normal,  // the sliding sheet, settled, over its frosted backdrop
    limiter, // the same with the LIMITER category and its two pass tables
    embedded,
    compact
};

/** A host of the given size holding the panel in that layout, shown and settled. */
std::unique_ptr<juce::Component> createPanel(const ProcessorModels& models, const ProcessorPresets& presets,
                                             Layout layout, int width, int height);

/** Lists the demonstration presets in the host's panel and selects a preset row; with
    unreadable, a user preset among them is a file that cannot be read. */
void fillDemo(juce::Component& host, bool unreadable = false);

/** The panel inside a host made by createPanel; null for any other component. */
PresetPanel* panelOf(juce::Component& host);

/** Presets of every kind the browser lists, factory and user, some sharing a name with their
    profile and date told apart; no file behind any of them. */
std::vector<PresetPanel::PresetInfo> demoPresets();

/** The filter menu's background and rows: headings, separators, plain, ticked, highlighted and
    inactive items, in the current language. */
std::unique_ptr<juce::Component> createFilterMenu();
} // namespace PresetPanelPreviews
