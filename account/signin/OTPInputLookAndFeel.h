#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The code field's look: a thin rounded outline in the dialog border gradient, the same with or
    without focus; the fill is the toolkit's, in the field's background colour. */
class OTPInputLookAndFeel : public KitLookAndFeel
{
public:
    /** A caret that blinks only while its editor has the focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
