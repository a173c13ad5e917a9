#pragma once
// The sync screen as tessaly-snapshot draws it: shown and settled inside a host that paints the
// themed background it frosts; floating from 600 px of width, compact below. The demonstration
// data fills both tables and a finished run with one warning.

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SyncPanel;

namespace SyncPanelPreviews
{
std::unique_ptr<juce::Component> createPanel(ViewModels models);

/** Rows in both tables and a finished run, in the host made by createPanel. */
void fillDemo(juce::Component& host);

/** The panel inside a host made by createPanel; null for any other component. */
SyncPanel* panelOf(juce::Component& host);
} // namespace SyncPanelPreviews
