#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text editor that paints its own background, outline (through its look-and-feel), caret, text
    and hint over the framework's invisible text, so that the field reads the same in every theme.
    With default painting switched on it paints exactly like juce::TextEditor. */
class OpaqueTextEditor : public juce::TextEditor
{
public:
    /** A password character other than 0 masks the text, both in the framework's layout and in
        the editor's own painting. */
    explicit OpaqueTextEditor(const juce::String& componentName = {}, juce::juce_wchar passwordCharacter = 0);
    ~OpaqueTextEditor() override;

    /** The colour of the painted text (and of the framework's text with default painting). */
    void setPaintTextColour(juce::Colour colour);
    juce::Colour getPaintTextColour() const noexcept { return paintTextColour; }

    /** The hint shown while the field is empty, in both painting modes. */
    void setHint(const juce::String& text, juce::Colour colour);
    const juce::String& getHintText() const noexcept { return hintText; }
    juce::Colour getHintColour() const noexcept { return hintColour; }

    /** Switches to the framework's own painting, in the stored text colour. */
    void setUseDefaultPainting(bool useDefault);
    bool isUsingDefaultPainting() const noexcept { return useDefaultPainting; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    juce::Colour paintTextColour;
    juce::String hintText;
    juce::Colour hintColour;
    const juce::Justification paintJustification = juce::Justification::centredLeft; // painted text and hint
    bool useDefaultPainting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpaqueTextEditor)
};
