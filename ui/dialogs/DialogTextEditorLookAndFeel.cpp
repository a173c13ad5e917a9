/*
 * Gives text editors the dialogs' pill look by filling a colour table and passing the background
 * and outline drawing to PillTextField. The table holds copies of palette values, so
 * refreshThemeColours has to run again after a palette change.
 */
#include "ui/dialogs/DialogTextEditorLookAndFeel.h"
#include "ui/widgets/FocusedCaret.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/PillTextField.h"

namespace DO = TemplateConstantsV2::DialogOverlay;

DialogTextEditorLookAndFeel::DialogTextEditorLookAndFeel()
{
    refreshThemeColours();
}

DialogTextEditorLookAndFeel::~DialogTextEditorLookAndFeel() = default;

void DialogTextEditorLookAndFeel::refreshThemeColours()
{
    // One contrast colour serves caret and outlines; only alpha tells the outlines apart, about
    // 70% idle (0xB2) and 95% focused (0xF2).
    const auto contrast = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    setColour(juce::TextEditor::backgroundColourId, DO::PILL_FIELD_BG.withAlpha((juce::uint8) 0xCC));
    setColour(juce::CaretComponent::caretColourId, contrast);
    setColour(juce::TextEditor::outlineColourId, contrast.withAlpha((juce::uint8) 0xB2));
    setColour(juce::TextEditor::focusedOutlineColourId, contrast.withAlpha((juce::uint8) 0xF2));
    setColour(juce::TextEditor::highlightColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    setColour(juce::TextEditor::shadowColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
}

void DialogTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                           juce::TextEditor& editor)
{
    PillTextField::fillBackground(g, width, height, editor);
}

void DialogTextEditorLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                        juce::TextEditor& editor)
{
    PillTextField::drawOutline(g, width, height, editor, 1.5f, 1.0f);
    // This hook runs whenever the editor is painted, so the indent call must settle after its
    // first change: altering the editor each time could request another paint endlessly.
    PillTextField::setLeftIndentOnce(editor);
}

juce::CaretComponent* DialogTextEditorLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    // The editor that asks for the caret takes ownership of it.
    return makeFocusedCaret(keyFocusOwner);
}
