#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The chat input's field: a rounded (corner 15) panel-gradient fill with the panel's gradient rim,
    1.5 px while the field is focused and editable, 1.0 px otherwise. */
class RoundedRectTextEditorLookAndFeel : public KitLookAndFeel
{
public:
    /** A caret that blinks only while its editor has the focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;
    RoundedRectTextEditorLookAndFeel();

    /** Writes the editor colours of the colour table from the current palette. */
    void refreshThemeColours();

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** The rim thickness for the editor as it is now. */
    static float outlineThickness(juce::TextEditor& editor);
};
