#pragma once
// The preset browser's save, delete and resave dialogs as tessaly-snapshot draws them, and the
// save dialog's type list drawn row by row by its look.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace PresetDialogPreviews
{
/** The save dialog as it opens, with "FULL PRESET" chosen. */
std::unique_ptr<juce::Component> createSaveDialog();
/** The save dialog with "SIMPLE" chosen: the limiter column rows shown. */
std::unique_ptr<juce::Component> createSaveDialogWithLimiterRows();
/** The type list's first rows (headers, separators, plain rows, one highlighted) over the
    pop-up's background. */
std::unique_ptr<juce::Component> createTypeList();
/** The delete confirmation for a preset. */
std::unique_ptr<juce::Component> createDeleteDialog();
/** The resave confirmation for a preset. */
std::unique_ptr<juce::Component> createResaveDialog();
} // namespace PresetDialogPreviews
