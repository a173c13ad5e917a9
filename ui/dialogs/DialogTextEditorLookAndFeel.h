#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The pill look of the input dialog's text field: a rounded fill in the dialog's field colour and
    an outline that thickens while the field has the keyboard focus. The first outline drawn for an
    editor gives it a 10 px left indent, once. */
class DialogTextEditorLookAndFeel : public KitLookAndFeel
{
public:
    DialogTextEditorLookAndFeel();
    ~DialogTextEditorLookAndFeel() override;
    /** A caret that blinks only while its editor has the focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    /** Rewrites the field, caret, outline, highlight and shadow colours from the current palette. */
    void refreshThemeColours();

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
