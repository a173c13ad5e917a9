#include "ui/dialogs/DialogTextEditorLookAndFeel.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"

#include <algorithm>

namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
const juce::Identifier paddingSetProperty{"paddingSet"};
}

DialogTextEditorLookAndFeel::DialogTextEditorLookAndFeel()
{
    refreshThemeColours();
}

DialogTextEditorLookAndFeel::~DialogTextEditorLookAndFeel() = default;

void DialogTextEditorLookAndFeel::refreshThemeColours()
{
    const auto contrast = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    setColour(juce::TextEditor::backgroundColourId, DO::PILL_FIELD_BG.withAlpha((juce::uint8)0xCC));
    setColour(juce::CaretComponent::caretColourId, contrast);
    setColour(juce::TextEditor::outlineColourId, contrast.withAlpha((juce::uint8)0xB2));
    setColour(juce::TextEditor::focusedOutlineColourId, contrast.withAlpha((juce::uint8)0xF2));
    setColour(juce::TextEditor::highlightColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    setColour(juce::TextEditor::shadowColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
}

void DialogTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                           juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, (float)height * 0.5f);
}

void DialogTextEditorLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                        juce::TextEditor& editor)
{
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly() && editor.isEnabled();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(0.5f, 0.5f, std::max((float)width - 1.0f, 0.0f), std::max((float)height - 1.0f, 0.0f),
                           (float)height * 0.5f, focused ? 1.5f : 1.0f);

    // The field's text starts clear of the rounded end; an owner's later indent is left alone.
    auto& properties = editor.getProperties();
    if (!properties.contains(paddingSetProperty))
    {
        editor.setIndents(10, editor.getTopIndent());
        properties.set(paddingSetProperty, true);
    }
}
