/*
 * Leaves typing, selection and scrolling to juce::TextEditor but draws what is seen itself. paint
 * lays down the pill and its outline through the installed look-and-feel; paintOverChildren then
 * adds the caret bar and either the text or the placeholder. Because the framework still scrolls
 * its own unseen text, the drawn text is shifted by getScrollOffset to stay under the caret. The
 * look-and-feel is a member, so it is installed in the constructor and detached in the destructor.
 */
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/widgets/FocusedCaret.h"

#include "ui/theme/ThemeContrast.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/PillTextField.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

//==============================================================================
TransparentTextEditor::PillShapedTextEditorLookAndFeel::PillShapedTextEditorLookAndFeel()
{
    // These are fallbacks: a colour set on an editor itself, as TransparentTextEditor's
    // constructor does, takes precedence. An alpha of 0x66 is 102 of 255, or 40 % opaque.
    setColour(juce::TextEditor::backgroundColourId, TC::DialogOverlay::PILL_FIELD_BG.withAlpha((juce::uint8) 0x66));
    setColour(juce::TextEditor::outlineColourId, TC::DialogOverlay::PILL_FIELD_OUTLINE);
    setColour(juce::TextEditor::focusedOutlineColourId, TC::Text::PRIMARY);
    setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    // JUCE makes the menu window opaque when this colour is; a transparent one lets the corners
    // outside the rounded fill stay clear.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
}

TransparentTextEditor::PillShapedTextEditorLookAndFeel::~PillShapedTextEditorLookAndFeel() = default;

void TransparentTextEditor::PillShapedTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width,
                                                                                      int height,
                                                                                      juce::TextEditor& editor)
{
    PillTextField::fillBackground(g, width, height, editor);
}

void TransparentTextEditor::PillShapedTextEditorLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width,
                                                                                   int height, juce::TextEditor& editor)
{
    PillTextField::drawOutline(g, width, height, editor, 1.5f, 1.5f);
}

void TransparentTextEditor::PillShapedTextEditorLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width,
                                                                                     int height)
{
    const float w = (float) width, h = (float) height;
    g.setColour(TC::CorePalette::NEAR_BLACK);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 8.0f);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x59));
    // Moved in by half a pixel so that the 1 px line falls wholly inside the menu.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 8.0f, 1.0f);
}

void TransparentTextEditor::PillShapedTextEditorLookAndFeel::drawPopupMenuBackgroundWithOptions(
    juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
{
    // JUCE can ask for the background through either method; forwarding keeps the two alike.
    drawPopupMenuBackground(g, width, height);
}

//==============================================================================
TransparentTextEditor::TransparentTextEditor(const juce::String& componentName, juce::juce_wchar passwordCharacter)
    : juce::TextEditor(componentName, passwordCharacter), textColour(TC::Text::PRIMARY),
      placeholderColour(TC::Text::HINT)
{
    // The framework paints no visible text; the field draws its own over it.
    setColour(juce::TextEditor::textColourId, TC::Text::COMBOBOX_BACKGROUND);

    setMultiLine(false, false);
    setReturnKeyStartsNewLine(false);
    setReadOnly(false);
    setScrollbarsShown(false);
    setCaretVisible(true);
    setPopupMenuEnabled(true);
    setOpaque(false);

    setColour(juce::TextEditor::backgroundColourId, TC::Auth::PILL_EDITOR_BG.withAlpha((juce::uint8) 0x66));
    setColour(juce::TextEditor::outlineColourId, TC::Auth::PILL_EDITOR_OUTLINE);
    setColour(juce::TextEditor::focusedOutlineColourId, TC::Auth::PILL_EDITOR_FOCUSED);
    setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);

    setFont(juce::Font(14.0f));
    setIndents(10, 8);
    // A new look makes the editor recreate its caret, so the one from createCaretComponent
    // replaces the caret made before.
    setLookAndFeel(&pillLookAndFeel);
}

TransparentTextEditor::~TransparentTextEditor()
{
    // Members are destroyed before the TextEditor base, so the base would otherwise still refer to
    // a look that is gone.
    setLookAndFeel(nullptr);
}

void TransparentTextEditor::paint(juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    // The base class's paint and paintOverChildren are both replaced without being called, so
    // background and outline have to be drawn here.
    lf.fillTextEditorBackground(g, getWidth(), getHeight(), *this);
    lf.drawTextEditorOutline(g, getWidth(), getHeight(), *this);
}

juce::Rectangle<int> TransparentTextEditor::getTextArea() const
{
    const int w = getWidth(), h = getHeight();
    const int rightBorder = getBorder().getRight();
    const int left = getLeftIndent(), top = getTopIndent();
    // With indents of 10 and 8 and a right border of 1, a 200 × 36 field gives x 10, y 8, 189 wide
    // and 20 high. A field too small for its indents gives an empty area, not a negative one.
    return {std::min(left, w - rightBorder), top, std::max(w - rightBorder - left, 0), std::max(h - 2 * top, 0)};
}

int TransparentTextEditor::getScrollOffset() const
{
    // Unscrolled, the caret of character 0 stands at the left indent plus the left border; once
    // the line has scrolled by 25 px it stands 25 further left, and the result is 25.
    return std::max(getLeftIndent() + getBorder().getLeft() - getCaretRectangleForCharIndex(0).getX(), 0);
}

void TransparentTextEditor::paintOverChildren(juce::Graphics& g)
{
    PillTextField::drawCaretBar(g, *this);

    const auto area = getTextArea();
    const auto text = getText();
    if (text.isNotEmpty())
    {
        const int offset = getScrollOffset();
        const auto mask = getPasswordCharacter();
        juce::Graphics::ScopedSaveState state(g);
        // The text below starts to the left of the area when scrolled; the clip hides that part,
        // and the saved state lifts the clip afterwards.
        g.reduceClipRegion(area);
        g.setColour(textColour);
        g.setFont(getFont());
        // Moving left and widening by the same offset keeps the right edge in place: x 10 and
        // width 189 with offset 25 become x -15 and width 214, both ending at 199. A masked text
        // shows one mark for each character.
        g.drawText(mask != 0 ? juce::String::repeatedString(juce::String::charToString(mask), text.length()) : text,
                   area.withX(area.getX() - offset).withWidth(area.getWidth() + offset),
                   juce::Justification::centredLeft, false);
    }
    else if (placeholderText.isNotEmpty())
    {
        g.setColour(Theme::readableText(placeholderColour));
        g.setFont(getFont());
        g.drawText(placeholderText, area, juce::Justification::centredLeft, true);
    }
}

juce::CaretComponent*
TransparentTextEditor::PillShapedTextEditorLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return makeFocusedCaret(keyFocusOwner);
}
