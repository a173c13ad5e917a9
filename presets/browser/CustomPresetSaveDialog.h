#pragma once
// The preset browser's save dialog, a child of the panel's dialog layer (never a window). The
// listener names the preset, picks its type from a sectioned list, chooses limiter column 1 or 2
// for the four limiter-source types and may add a description. The dialog checks only that the
// trimmed name and the type are not empty; every other rule (forbidden characters, overwriting,
// which writer runs, uploads) belongs to whoever receives saveCallback.
//
// A button press takes the dialog out of its parent at once and posts the answer to the message
// thread, so the receiver may delete the dialog.

#include "common/LocaleListener.h"
#include "presets/browser/PresetDialogSurface.h"
#include "presets/browser/PresetTypeDropdownLookAndFeel.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <span>

class CustomPresetSaveDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    static constexpr int defaultWidth = 500;
    static constexpr int defaultHeight = 400;

    /** One entry of the type list, in list order: a separator (id 0), a section header (its text
        written "--- NAME ---", no type) or a type with the preset type it hands on. */
    struct TypeEntry
    {
        int id;
        const char* text;
        const char* presetType;
    };
    /** The 40 items and 15 separators of the type list. */
    static std::span<const TypeEntry> typeEntries();
    /** How a list text reads in the current language: a type's or a section title's caption from
        the text data (the list itself keeps the types' own names, by which a choice is handed on);
        a text the list does not name, unchanged. */
    static juce::String shownTextFor(const juce::String& itemText);
    /** The preset type handed on for a list text; any text the list does not name, unchanged. */
    static juce::String presetTypeForText(const juce::String& text);
    /** The item a section header moves the selection to (its section's first type); 0 for any
        other id. */
    static int headerRedirect(int itemId);
    /** "ONYR_PASS1", "SIMPLE", "STANDARD" and "ENHANCED": the types with a limiter column. */
    static bool isLimiterSourceType(const juce::String& presetType);

    explicit CustomPresetSaveDialog(const juce::String& title);
    ~CustomPresetSaveDialog() override;

    void setVisible(bool shouldBeVisible) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    /** The Save button: a blank name takes the focus back; an empty type does nothing; otherwise
        the dialog leaves its parent and posts saveCallback. */
    void onSave();
    /** The Cancel button: the dialog leaves its parent and posts cancelCallback; saveCallback is
        dropped. */
    void onCancel();

    juce::String dialogTitle;
    juce::Label nameLabel, typeLabel, descriptionLabel, limiterSourceLabel;
    juce::TextEditor nameEditor, descriptionEditor;
    juce::ComboBox typeCombo;
    juce::ToggleButton limiterColumnToggle; // on: limiter column 1, off: column 2
    juce::TextButton saveButton, cancelButton;

    /** Called once on the message thread after a valid Save, with the trimmed name, the preset
        type of the chosen list text (see typeEntries), the description exactly as typed, and
        limiterStage1 (the column toggle: true for limiter column 1; also passed, unchanged, for
        types without a column). Empty at construction; an empty one is not called. */
    std::function<void(const juce::String& name, const juce::String& presetType, const juce::String& description,
                       bool limiterStage1)>
        saveCallback;
    /** Called once on the message thread after Cancel. Empty at construction. */
    std::function<void()> cancelCallback;

private:
    void typeChanged();
    void limiterToggleClicked();
    void styleEditor(juce::TextEditor& editor, juce::Colour text);
    /** The empty fields' hints, in the current language, in the hint grey that reads on them. */
    void applyHints();

    // Declared after the widgets that use them: they go first, and the destructor detaches them.
    NarrowPillButtonLookAndFeel pillLookAndFeel;
    PresetTypeDropdownLookAndFeel typeDropdownLookAndFeel;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; the name field has
        the keyboard first. It answers no key of its own (Escape does nothing): only its two
        buttons close it. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, {}, &nameEditor};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomPresetSaveDialog)
};
