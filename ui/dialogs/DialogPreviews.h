#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The shared dialogs with sample texts, each filling a view of its own default size, for
// off-screen pictures ("dialog-confirm" 450 by 250, "dialog-notice" 450 by 230, "dialog-input"
// 450 by 220). The button texts come from the locale tables.
namespace DialogPreviews
{
std::unique_ptr<juce::Component> createConfirmPreview();
std::unique_ptr<juce::Component> createNoticePreview();
std::unique_ptr<juce::Component> createInputPreview();
} // namespace DialogPreviews
