/*
 * Draws the manual's search box and language picker as pills and keeps their colour ids in the
 * theme's colours. The editor's fill and rim arrive as two separate calls, while the picker is
 * painted in one; both go through fillPill and strokePill, which share pillBounds so that rim and
 * fill line up. The drawing code holds no state of its own.
 */
#include "account/manual/ManualDialogLookAndFeel.h"

#include "common/TemplateConstantsV2.h"

namespace TC = TemplateConstantsV2;

namespace
{
void strokePill(juce::Graphics& g, int width, int height, bool hovered)
{
    const auto w = (float) width;
    const auto h = (float) height;
    g.setGradientFill(hovered ? juce::ColourGradient(TC::DialogOverlay::COMBO_HOVER_BORDER_1, 0.0f, 0.0f,
                                                     TC::DialogOverlay::COMBO_HOVER_BORDER_2, w, h, false)
                              : juce::ColourGradient(TC::DialogOverlay::COMBO_BORDER_1, 0.0f, 0.0f,
                                                     TC::DialogOverlay::COMBO_BORDER_2, w, h, false));
    // The stroke is centred on the outline, so 0.7 of its 1.4 falls outside pillBounds and just
    // reaches the component's edge.
    g.drawRoundedRectangle(ManualDialogLookAndFeel::pillBounds(width, height), h / 2.0f, 1.4f);
}

void fillPill(juce::Graphics& g, int width, int height)
{
    g.setColour(TC::DialogOverlay::COMBO_FILL);
    g.fillRoundedRectangle(ManualDialogLookAndFeel::pillBounds(width, height), (float) height / 2.0f);
}
} // namespace

ManualDialogLookAndFeel::ManualDialogLookAndFeel()
{
    refreshThemeColours();
}

juce::Rectangle<float> ManualDialogLookAndFeel::pillBounds(int width, int height)
{
    // A size of 160 by 32 gives 158.6 by 30.6; below 1.4 a side becomes 0 instead of negative.
    return {0.7f, 0.7f, juce::jmax((float) width - 1.4f, 0.0f), juce::jmax((float) height - 1.4f, 0.0f)};
}

juce::Path ManualDialogLookAndFeel::arrowPath(int width, int height)
{
    // The arrow sits in a square at the right end, 8 in from its sides. At 160 by 32, m = 32, x0 =
    // 136, a = 16 and cy = 16, so the triangle runs from 136 to 152 with its tip at (144, 19). At
    // a height of 16 or less its width is 0.
    const float m = (float) juce::jmin(width, height);
    const float x0 = (float) width - m + 8.0f;
    const float a = juce::jmax(m - 16.0f, 0.0f);
    const float cy = juce::jmax((float) height - 16.0f, 0.0f) / 2.0f + 8.0f;
    juce::Path arrow;
    arrow.addTriangle(x0, cy - 3.0f, x0 + a / 2.0f, cy + 3.0f, x0 + a, cy - 3.0f);
    return arrow;
}

void ManualDialogLookAndFeel::refreshThemeColours()
{
    setColour(juce::ComboBox::backgroundColourId, TC::DialogOverlay::COMBO_FILL);
    setColour(juce::ComboBox::textColourId, TC::Text::PRIMARY);
    // The rim is painted by strokePill, so the outline ids of picker and editor get the
    // transparent colour.
    setColour(juce::ComboBox::outlineColourId, TC::Button::TRANSPARENT_BG);
    setColour(juce::ComboBox::arrowColourId, TC::DialogOverlay::COMBO_ARROW);
    setColour(juce::TextEditor::backgroundColourId, TC::DialogOverlay::COMBO_FILL);
    setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
    setColour(juce::TextEditor::outlineColourId, TC::Button::TRANSPARENT_BG);
    setColour(juce::TextEditor::highlightColourId, TC::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x66));
    setColour(juce::TextEditor::highlightedTextColourId, TC::Text::PRIMARY);
    setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::backgroundColourId, TC::CorePalette::DARK_PURPLE_BLACK);
    setColour(juce::PopupMenu::textColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, TC::CorePalette::ACCENT_PURPLE);
    setColour(juce::PopupMenu::highlightedTextColourId, TC::Text::PRIMARY);
}

void ManualDialogLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    fillPill(g, width, height);
}

void ManualDialogLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true counts the focus of a child component as the editor's own.
    strokePill(g, width, height, editor.hasKeyboardFocus(true));
}

void ManualDialogLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int,
                                           int, juce::ComboBox& box)
{
    fillPill(g, width, height);
    // The picker's text is a child label that covers part of it; passing true keeps the hover rim
    // while the mouse is over that label.
    strokePill(g, width, height, box.isMouseOver(true) || isButtonDown);
    g.setColour(TC::DialogOverlay::COMBO_ARROW);
    g.fillPath(arrowPath(width, height));
}
