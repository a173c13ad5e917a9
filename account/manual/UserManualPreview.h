#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The user manual as tessaly-snapshot draws it: the dialog on the page the program installs for
// the interface language, shown by the painted page preview (in a view as tall as the page, the
// whole of it); with demo data, searched for a word of its own. The uncached view shows that page
// as the dialog shows it where its copy cannot be written: under the notice of a cache folder that
// a start with sudo left to root; the one without an opener shows the notice Open in Browser gives
// where the desktop's opener cannot start.
namespace UserManualPreview
{
std::unique_ptr<juce::Component> create();
void showDemoManual(juce::Component& view);
/** The dialog on that page, under the notice. */
std::unique_ptr<juce::Component> createUncached();
/** The same where a file stands in the copies' folder's place: the command that moves it aside. */
std::unique_ptr<juce::Component> createHeld();
/** The dialog after Open in Browser on a desktop without xdg-open: its notice of what to install. */
std::unique_ptr<juce::Component> createWithoutOpener();
} // namespace UserManualPreview
