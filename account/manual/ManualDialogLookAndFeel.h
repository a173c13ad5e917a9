#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The look of the user manual's search box and language picker: pills filled in the dialog-overlay
// combo colour with a gradient rim that turns to the hover pair while the box has the focus or
// the picker is hovered or held, a small downward arrow on the picker, and the pop-up menu in the
// palette's colours. Drawing reads the shared colours at paint time; the colour ids are rewritten
// only by refreshThemeColours, which the dialog calls.
class ManualDialogLookAndFeel : public KitLookAndFeel
{
public:
    ManualDialogLookAndFeel();

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;

    void refreshThemeColours();

    /** The pill of a component of that size: inset by 0.7 on every side, corner radius h / 2. */
    static juce::Rectangle<float> pillBounds(int width, int height);
    /** The picker's arrow: a downward triangle at the right end. */
    static juce::Path arrowPath(int width, int height);
};
