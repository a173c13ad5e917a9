#include "ui/dialogs/OpaqueTextEditor.h"

#include "ui/theme/ThemeContrast.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/PillTextField.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>

OpaqueTextEditor::OpaqueTextEditor(const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : juce::TextEditor(componentName, passwordCharacter), paintTextColour(TemplateConstantsV2::Text::PRIMARY),
      hintColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x99))
{
    // Only the editor's own text drawing shows while it paints for itself: the framework's text,
    // selected or not (a selection draws its letters in the highlighted colour), is invisible.
    setColour(juce::TextEditor::textColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    setColour(juce::TextEditor::highlightedTextColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
}

OpaqueTextEditor::~OpaqueTextEditor() = default;

void OpaqueTextEditor::setPaintTextColour(juce::Colour colour)
{
    paintTextColour = colour;
    if (useDefaultPainting)
        setColour(juce::TextEditor::textColourId, colour);
    repaint();
}

void OpaqueTextEditor::setHint(const juce::String& text, juce::Colour colour)
{
    // A hint that could not be read would be no hint: it reads on the theme's surfaces.
    hintText = text;
    hintColour = Theme::readableText(colour);
    setTextToShowWhenEmpty(text, hintColour);
    repaint();
}

void OpaqueTextEditor::setUseDefaultPainting(bool useDefault)
{
    useDefaultPainting = useDefault;
    setColour(juce::TextEditor::textColourId,
              useDefault ? paintTextColour : TemplateConstantsV2::Button::TRANSPARENT_BG);
    if (useDefault)
        removeColour(juce::TextEditor::highlightedTextColourId); // the look-and-feel's again
    else
        setColour(juce::TextEditor::highlightedTextColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    repaint();
}

void OpaqueTextEditor::paint(juce::Graphics& g)
{
    if (useDefaultPainting)
    {
        juce::TextEditor::paint(g);
        return;
    }
    auto& lf = getLookAndFeel();
    lf.fillTextEditorBackground(g, getWidth(), getHeight(), *this);
    lf.drawTextEditorOutline(g, getWidth(), getHeight(), *this);
}

void OpaqueTextEditor::paintOverChildren(juce::Graphics& g)
{
    if (useDefaultPainting)
    {
        // The framework draws an empty box's hint on one line, cut where it is too long: a box of
        // several lines wraps it by the kit's rule instead, then draws the outline as it would.
        if (!isMultiLine() || hintText.isEmpty() || getTotalNumChars() > 0 || hasKeyboardFocus(false))
        {
            juce::TextEditor::paintOverChildren(g);
            return;
        }
        // Inside the border the text itself keeps (a send button beside the text takes the
        // border's right side), and its indents.
        const auto font = getFont();
        const auto border = getBorder();
        const float left = (float) (border.getLeft() + getLeftIndent()),
                    top = (float) (border.getTop() + getTopIndent());
        const juce::Rectangle<float> box(
            left, top, std::max((float) (getWidth() - border.getRight() - getLeftIndent()) - left, 0.0f),
            std::max((float) (getHeight() - border.getBottom()) - top, 0.0f));
        g.setColour(hintColour);
        TextFit::draw(g, hintText, box, font, getJustificationType(),
                      std::max(1, (int) (box.getHeight() / std::max(font.getHeight(), 1.0f))), this);
        getLookAndFeel().drawTextEditorOutline(g, getWidth(), getHeight(), *this);
        return;
    }

    PillTextField::drawCaretBar(g, *this);

    const int left = getLeftIndent(), top = getTopIndent();
    const juce::Rectangle<int> box(left, top, std::max(getWidth() - 2 * left, 0), std::max(getHeight() - 2 * top, 0));
    g.setFont(getFont());

    const auto text = getText();
    if (text.isNotEmpty())
    {
        const auto mask = getPasswordCharacter();
        g.setColour(paintTextColour);
        g.drawText(mask != 0 ? juce::String::repeatedString(juce::String::charToString(mask), text.length()) : text,
                   box, paintJustification, false);
    }
    else if (hintText.isNotEmpty())
    {
        g.setColour(hintColour);
        g.drawText(hintText, box, paintJustification, false);
    }
}
