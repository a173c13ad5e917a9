#include "ui/dialogs/PillTextField.h"

#include <algorithm>

namespace PillTextField
{
namespace
{
const juce::Identifier paddingSetProperty{"paddingSet"};
}

bool isEditingFocused(const juce::TextEditor& editor)
{
    return editor.hasKeyboardFocus(true) && !editor.isReadOnly() && editor.isEnabled();
}

void drawCaretBar(juce::Graphics& g, const juce::TextEditor& editor)
{
    if (!isEditingFocused(editor))
        return;
    const auto caret = editor.getCaretRectangleForCharIndex(editor.getCaretPosition());
    g.setColour(editor.findColour(juce::CaretComponent::caretColourId));
    g.fillRect(caret.getX(), caret.getY(), 2, caret.getHeight());
}

void fillBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float) width, (float) height, (float) height * 0.5f);
}

void drawOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor, float focusedThickness,
                 float thickness)
{
    const bool focused = isEditingFocused(editor);
    g.setColour(
        editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(0.5f, 0.5f, std::max((float) width - 1.0f, 0.0f), std::max((float) height - 1.0f, 0.0f),
                           (float) height * 0.5f, focused ? focusedThickness : thickness);
}

void setLeftIndentOnce(juce::TextEditor& editor)
{
    auto& properties = editor.getProperties();
    if (properties.contains(paddingSetProperty))
        return;
    editor.setIndents(10, editor.getTopIndent());
    properties.set(paddingSetProperty, true);
}
} // namespace PillTextField
