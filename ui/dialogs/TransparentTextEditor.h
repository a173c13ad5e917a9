#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The single-line pill text field of the sign-up, setup, search and profile forms. The
    framework's own text is made invisible; the field paints its pill, outline, a steady caret bar,
    its text (masked for passwords, following the framework's horizontal scrolling) and a
    placeholder itself. It owns and installs its look-and-feel. Its colours are the palette's at
    construction; the theme walk remaps its component colours. */
class TransparentTextEditor : public juce::TextEditor
{
public:
    /** The field's own pill look, with a near-black rounded right-click menu. */
    class PillShapedTextEditorLookAndFeel : public KitLookAndFeel
    {
    public:
        PillShapedTextEditorLookAndFeel();
        ~PillShapedTextEditorLookAndFeel() override;
        /** A caret that blinks only while its editor has the focus. */
        juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

        void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                const juce::PopupMenu::Options& options) override;
    };

    /** A password character of 0 shows plain text; 42 (an asterisk) masks it. */
    explicit TransparentTextEditor(const juce::String& componentName = {}, juce::juce_wchar passwordCharacter = 0);
    ~TransparentTextEditor() override;

    // Set directly by the owning view; a repaint is the owner's business.
    juce::Colour textColour;        // Text::PRIMARY
    juce::String placeholderText;   // shown while the field is empty, focused or not
    juce::Colour placeholderColour; // Text::HINT

    /** Where the text is drawn: the bounds less the indents and the right border. */
    juce::Rectangle<int> getTextArea() const;

    /** How far the framework has scrolled the line to the left. */
    int getScrollOffset() const;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    PillShapedTextEditorLookAndFeel pillLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransparentTextEditor)
};
