#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The shared dialogs and styled widgets with sample texts, for off-screen pictures. The dialogs
// fill a view of their own default size ("dialog-confirm" 450 by 250, "dialog-notice" 450 by 230,
// "dialog-input" 450 by 220); their button texts come from the locale tables.
namespace DialogPreviews
{
/** A view of the given size on the theme's dark background, showing over its whole area the
    dialog that `show` puts into the parent it is given. */
std::unique_ptr<juce::Component>
createDialogPreview(int width, int height,
                    const std::function<std::unique_ptr<juce::Component>(juce::Component* parent)>& show);

std::unique_ptr<juce::Component> createConfirmPreview();
std::unique_ptr<juce::Component> createNoticePreview();
std::unique_ptr<juce::Component> createInputPreview();

/** "text-fields", 300 by 200: the pill text field plain, as a password, empty with its
    placeholder, and as it looks while typing. */
std::unique_ptr<juce::Component> createTextFieldsPreview();

/** "pill-selector", 300 by 32: the segmented pill with its second segment selected. */
std::unique_ptr<juce::Component> createPillSelectorPreview();
} // namespace DialogPreviews
