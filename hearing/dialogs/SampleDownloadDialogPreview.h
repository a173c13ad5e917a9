#pragma once
// The sample-download offer as tessaly-snapshot draws it: "sample-download", the dialog in its
// offer state over the whole view (450 by 260), and "sample-download-compact", the dialog placed in
// a 400 by 250 parent the way show places it (368 by 218, the compact layout).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SampleDownloadDialogPreview
{
std::unique_ptr<juce::Component> create();
std::unique_ptr<juce::Component> createInParent();
} // namespace SampleDownloadDialogPreview
