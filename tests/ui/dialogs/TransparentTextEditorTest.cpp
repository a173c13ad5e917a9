// The pill text field and the free-standing pill look of plain editors.

#include "tests/ui/KitTestSupport.h"
#include "ui/dialogs/PillShapedTextEditorLookAndFeel.h"
#include "ui/dialogs/TransparentTextEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

/** The rightmost column holding a pixel of (nearly) `colour`'s red, at full alpha over the
    field's own colours; -1 for none. */
int rightmostColumnOf(const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    // Columns run from the right edge inwards, so the first hit is the answer. The match is exact:
    // a glyph's blended edge pixels do not count, and the result can lie a little left of the
    // visible ink.
    for (int x = area.getRight() - 1; x >= area.getX(); --x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (image.getPixelAt(x, y) == colour)
                return x;
    return -1;
}

TEST(TransparentTextEditor, APasswordShowsOneAsteriskPerCharacter)
{
    TransparentTextEditor password("pw", (juce::juce_wchar) '*');
    TransparentTextEditor plain;
    for (auto* editor : {&password, &plain})
        editor->setSize(200, 30);
    password.setText("abc", false);
    plain.setText("***", false);
    // Whole images are compared, pill included, so both fields need the same size.
    EXPECT_TRUE(sameImage(render(password), render(plain)));
    // Shows that the comparison can fail: two equally blank fields would have passed the check
    // above, but three asterisks against two must differ.
    plain.setText("**", false);
    EXPECT_FALSE(sameImage(render(password), render(plain)));
}

TEST(TransparentTextEditor, IsASinglePillLineWithItsOwnColoursAndIndents)
{
    TransparentTextEditor editor;
    editor.setSize(200, 30);
    EXPECT_FALSE(editor.isMultiLine());
    EXPECT_FALSE(editor.isOpaque());
    EXPECT_EQ(editor.getLeftIndent(), 10);
    EXPECT_EQ(editor.getTopIndent(), 8);
    EXPECT_EQ(editor.findColour(juce::TextEditor::textColourId).getAlpha(), 0); // the framework draws nothing
    // The area starts at the indents. Of the width 200, the left 10 leave 190, less the border on
    // the right; of the height 30, 8 above and 8 below leave 14.
    EXPECT_EQ(editor.getTextArea(), juce::Rectangle<int>(10, 8, 190 - editor.getBorder().getRight(), 14));

    // A pill of corner 15, its outline half a pixel inside.
    const auto image = render(editor);
    // A corner of 15 on a height of 30 makes the ends half circles: the corner pixel stays empty,
    // while the top edge is inked at mid-width and the centre is filled.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(100, 0).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(100, 15).getAlpha(), 0);
}

TEST(TransparentTextEditor, ALongLineStaysUnderTheCaretWhileScrolled)
{
    TransparentTextEditor editor;
    editor.setSize(120, 30);
    editor.textColour = juce::Colours::yellow;
    editor.setText("The quick brown fox jumps over the lazy dog", false);
    editor.moveCaretToEnd();
    const int offset = editor.getScrollOffset();
    EXPECT_GT(offset, 0);
    const auto caret = editor.getCaretRectangleForCharIndex(editor.getText().length());
    const auto image = render(editor);
    const int lastInk = rightmostColumnOf(image, juce::Colours::yellow, editor.getTextArea());
    // The two bounds pin the painted text to the caret. Text painted with another offset than the
    // one the caret uses would end past it or leave a wider gap.
    EXPECT_LE(lastInk, caret.getX());
    EXPECT_GT(lastInk, caret.getX() - 12); // the end of "dog" right before the caret

    editor.moveCaretToTop(false);
    EXPECT_EQ(editor.getScrollOffset(), 0);
}

TEST(TransparentTextEditor, ThePlaceholderShowsOnlyWhileEmpty)
{
    TransparentTextEditor editor;
    editor.setSize(200, 30);
    // A colour given to the placeholder alone, so finding it in the text area means the
    // placeholder was painted.
    editor.placeholderColour = juce::Colours::lime;
    editor.placeholderText = "E-mail address";
    EXPECT_TRUE(containsColour(render(editor), editor.getTextArea(), juce::Colours::lime));
    editor.setText("a", false);
    EXPECT_FALSE(containsColour(render(editor), editor.getTextArea(), juce::Colours::lime));
}

TEST(TransparentTextEditor, OnlyAFocusedWritableEnabledFieldDrawsItsCaretBar)
{
    DesktopWindow window(300, 100);
    TransparentTextEditor editor;
    editor.setColour(juce::CaretComponent::caretColourId, juce::Colours::red);
    editor.setCaretVisible(false); // only the field's own steady bar
    window.root.addAndMakeVisible(editor);
    editor.setBounds(10, 10, 200, 30);
    // An assertion, because without the focus the two later checks for a missing bar would pass
    // for the wrong reason.
    ASSERT_TRUE(awaitKeyboardFocus(editor, [&] { editor.grabKeyboardFocus(); })) << "the field never took the keyboard";
    const auto bar = editor.getCaretRectangleForCharIndex(0);
    EXPECT_EQ(render(editor).getPixelAt(bar.getX(), bar.getCentreY()), juce::Colours::red);

    // One condition is broken at a time: read-only is taken back before the field is disabled.
    editor.setReadOnly(true);
    EXPECT_NE(render(editor).getPixelAt(bar.getX(), bar.getCentreY()), juce::Colours::red);
    editor.setReadOnly(false);
    // A component counts as disabled when a parent is, so this disables the field without touching
    // its own flag.
    window.root.setEnabled(false);
    EXPECT_NE(render(editor).getPixelAt(bar.getX(), bar.getCentreY()), juce::Colours::red);
}

TEST(PillShapedTextEditorLook, IndentsOnceAndDrawsASquareOutlineInAnAlertWindow)
{
    PillShapedTextEditorLookAndFeel look;
    const auto outline = [&](juce::TextEditor& editor) {
        return paintInto(200, 30, [&](juce::Graphics& g) { look.drawTextEditorOutline(g, 200, 30, editor); });
    };

    juce::TextEditor plain;
    plain.setLookAndFeel(&look);
    plain.setIndents(4, 6);
    const auto pill = outline(plain);
    // Drawing the outline also sets the left indent, from 4 to 10, and leaves the top one at 6.
    EXPECT_EQ(plain.getLeftIndent(), 10);
    EXPECT_EQ(plain.getTopIndent(), 6);
    EXPECT_EQ(pill.getPixelAt(0, 0).getAlpha(), 0);
    // A changed indent shows whether the second drawing sets it again; 3 has to survive.
    plain.setIndents(3, 6);
    outline(plain);
    EXPECT_EQ(plain.getLeftIndent(), 3); // once per editor
    // JUCE expects a look to be detached from its components before it is destroyed.
    plain.setLookAndFeel(nullptr);

    juce::AlertWindow alert("Rename", "", juce::MessageBoxIconType::NoIcon);
    juce::TextEditor inAlert;
    inAlert.setLookAndFeel(&look);
    // The alert window as parent is what selects the square outline and leaves the indent at 4.
    alert.addAndMakeVisible(inAlert);
    inAlert.setIndents(4, 6);
    const auto square = outline(inAlert);
    EXPECT_EQ(inAlert.getLeftIndent(), 4);
    const auto corner = square.getPixelAt(0, 0), wanted = inAlert.findColour(juce::TextEditor::outlineColourId);
    EXPECT_EQ(corner.getAlpha(), wanted.getAlpha());
    // Images hold premultiplied colour, so a translucent red can come back slightly rounded.
    EXPECT_NEAR(corner.getRed(), wanted.getRed(), 3);
    EXPECT_EQ(square.getPixelAt(100, 15).getAlpha(), 0);
    alert.removeChildComponent(&inAlert);
    inAlert.setLookAndFeel(nullptr);
}

TEST(TransparentTextEditor, ItsRightClickMenuIsANearBlackRoundedPanel)
{
    TransparentTextEditor editor;
    auto& look = editor.getLookAndFeel();
    const auto menu = paintInto(120, 80, [&](juce::Graphics& g) { look.drawPopupMenuBackground(g, 120, 80); });
    EXPECT_EQ(menu.getPixelAt(60, 40), TemplateConstantsV2::CorePalette::NEAR_BLACK);
    EXPECT_EQ(menu.getPixelAt(0, 0).getAlpha(), 0);
    // JUCE makes the menu's window opaque when this colour is opaque, which would fill the corners
    // the rounded panel leaves empty.
    EXPECT_EQ(look.findColour(juce::PopupMenu::backgroundColourId).getAlpha(), 0);
}
} // namespace
