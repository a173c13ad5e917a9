#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The user manual as tessaly-snapshot draws it: the dialog on the manual of the interface
// language (or the not-installed page), shown by the painted page preview; with demo data, a
// short manual page in its place.
namespace UserManualPreview
{
std::unique_ptr<juce::Component> create();
void showDemoManual(juce::Component& view);
} // namespace UserManualPreview
