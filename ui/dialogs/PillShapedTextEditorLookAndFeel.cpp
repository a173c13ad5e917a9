#include "ui/dialogs/PillShapedTextEditorLookAndFeel.h"
#include "ui/widgets/FocusedCaret.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/PillTextField.h"

namespace TC = TemplateConstantsV2;

PillShapedTextEditorLookAndFeel::PillShapedTextEditorLookAndFeel()
{
    setColour(juce::TextEditor::backgroundColourId, TC::Auth::PILL_EDITOR_BG_ALPHA);
    setColour(juce::TextEditor::outlineColourId, TC::Auth::PILL_EDITOR_OUTLINE);
    setColour(juce::TextEditor::focusedOutlineColourId, TC::Auth::PILL_EDITOR_FOCUSED);
    setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    setColour(juce::TextEditor::highlightColourId, TC::Text::COMBOBOX_BACKGROUND);
    setColour(juce::TextEditor::shadowColourId, TC::Text::COMBOBOX_BACKGROUND);
}

PillShapedTextEditorLookAndFeel::~PillShapedTextEditorLookAndFeel() = default;

void PillShapedTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                               juce::TextEditor& editor)
{
    PillTextField::fillBackground(g, width, height, editor);
}

void PillShapedTextEditorLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                            juce::TextEditor& editor)
{
    if (dynamic_cast<juce::AlertWindow*>(editor.getParentComponent()) != nullptr)
    {
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
        g.drawRect(0, 0, width, height, 1);
        return;
    }
    PillTextField::drawOutline(g, width, height, editor, 1.5f, 1.0f);
    PillTextField::setLeftIndentOnce(editor);
}

juce::CaretComponent* PillShapedTextEditorLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return makeFocusedCaret(keyFocusOwner);
}
