#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The pill look for plain text editors (the account panel's): a rounded fill in the account
    field colour and an outline 1.5 px wide while the field is edited, 1 px otherwise. The first
    outline drawn for an editor gives it a 10 px left indent, once. An editor inside an alert
    window gets a plain square outline instead. The colours are the palette's at construction. */
class PillShapedTextEditorLookAndFeel : public KitLookAndFeel
{
public:
    PillShapedTextEditorLookAndFeel();
    ~PillShapedTextEditorLookAndFeel() override;
    /** A caret that blinks only while its editor has the focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
