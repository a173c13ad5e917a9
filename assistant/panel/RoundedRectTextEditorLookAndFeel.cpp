/*
 * Gives a text editor its rounded gradient field, its rim and its caret. The text, caret and
 * selection colours are stored by refreshThemeColours and change only when it runs again, while
 * the fill and rim gradients are read from the constants at each paint. The rim's thickness is
 * worked out anew from the editor's focus and state each time the outline is drawn.
 */
#include "assistant/panel/RoundedRectTextEditorLookAndFeel.h"
#include "ui/widgets/FocusedCaret.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

RoundedRectTextEditorLookAndFeel::RoundedRectTextEditorLookAndFeel()
{
    refreshThemeColours();
}

void RoundedRectTextEditorLookAndFeel::refreshThemeColours()
{
    const auto clear = TC::Button::TRANSPARENT_BG;
    // The editor's own background, outlines and shadow are set to the transparent colour because
    // the field is painted by the fill and outline methods below, which do not look at these
    // colours.
    setColour(juce::TextEditor::backgroundColourId, clear);
    setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
    setColour(juce::TextEditor::highlightedTextColourId, TC::Text::PRIMARY);
    setColour(juce::TextEditor::outlineColourId, clear);
    setColour(juce::TextEditor::focusedOutlineColourId, clear);
    // Alpha 0x40 is about a quarter, so the selected text stays readable through the accent
    // colour.
    setColour(juce::TextEditor::highlightColourId, TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x40));
    setColour(juce::TextEditor::shadowColourId, clear);
}

void RoundedRectTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                                juce::TextEditor&)
{
    const float w = (float) width, h = (float) height;
    g.setGradientFill(juce::ColourGradient(TC::RoundedPanel::BG_GRADIENT_1, 0.0f, 0.0f, TC::RoundedPanel::BG_GRADIENT_2,
                                           w, h, false));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 15.0f);
}

// Focus on a child of the editor counts as focus too. A read-only or disabled editor keeps the
// thin rim even when focused.
float RoundedRectTextEditorLookAndFeel::outlineThickness(juce::TextEditor& editor)
{
    // isEnabled is false also when a parent is disabled.
    return editor.hasKeyboardFocus(true) && !editor.isReadOnly() && editor.isEnabled() ? 1.5f : 1.0f;
}

void RoundedRectTextEditorLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                             juce::TextEditor& editor)
{
    const float t = outlineThickness(editor);
    const float w = (float) width, h = (float) height;
    juce::ColourGradient rim(TC::RoundedPanel::BORDER_GRADIENT_1, 0.0f, 0.0f, TC::RoundedPanel::BORDER_GRADIENT_4, w, h,
                             false);
    rim.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
    rim.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(rim);
    // A stroke is centred on its path, so the path is inset by half the thickness. At 1.5 px and a
    // width of 200 it runs from 0.75 to 199.25, and the stroke ends exactly at the field's edge
    // instead of being cut off.
    g.drawRoundedRectangle(t / 2.0f, t / 2.0f, std::max(w - t, 0.0f), std::max(h - t, 0.0f), 15.0f, t);
}

juce::CaretComponent* RoundedRectTextEditorLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return makeFocusedCaret(keyFocusOwner);
}
