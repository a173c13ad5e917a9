#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pill design of the kit's text fields, shared by their look-and-feels: a fill in the
    editor's background colour with corner height / 2, and an outline half a pixel inside in its
    focused-outline colour while it is edited, else its outline colour. */
namespace PillTextField
{
/** The editor takes typing now: it or a child has the keyboard focus, it is not read-only, and
    it and all its ancestors are enabled. */
bool isEditingFocused(const juce::TextEditor& editor);

/** A steady caret bar 2 px wide at the caret, in the editor's caret colour, while it is edited
    (fields that paint their own text draw it besides the framework's blinking caret). */
void drawCaretBar(juce::Graphics& g, const juce::TextEditor& editor);

void fillBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor);

/** The outline, `focusedThickness` wide while the editor is edited, else `thickness`. */
void drawOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor, float focusedThickness,
                 float thickness);

/** The first call for an editor sets its left indent to 10 (the top indent kept) so that the text
    starts clear of the rounded end; later calls leave an owner's indent alone. */
void setLeftIndentOnce(juce::TextEditor& editor);
} // namespace PillTextField
