// The colour editor's layout in both forms, its rows, its theme buttons and its colour picker.

#include "tests/ui/KitTestSupport.h"
#include "tests/ui/theme/ColorPanelTestSupport.h"
#include "ui/widgets/TextFit.h"

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

using Layout = ColorPanelTest;

TEST_F(Layout, NormalLayoutHidesTheBarFrom816AndStacksUndoOverDone)
{
    // One pixel below the limit: the content keeps its 816, so the view can scroll by exactly 1.
    auto& p = makePanel(480, 815);
    auto& viewport = p.getViewport();
    EXPECT_TRUE(viewport.isVerticalScrollBarShown());
    EXPECT_TRUE(viewport.getVerticalScrollBar().isVisible());
    viewport.setViewPosition(0, 1);
    EXPECT_EQ(viewport.getViewPositionY(), 1);

    p.setSize(480, 816);
    EXPECT_FALSE(viewport.getVerticalScrollBar().isVisible());
    // The view was left at 1 above. With the bar gone, an offset that stayed would cut off the top
    // row with no visible way back.
    EXPECT_EQ(viewport.getViewPositionY(), 0); // back to the top
    EXPECT_EQ(p.getScrollContent().getHeight(), 816);
    EXPECT_EQ(p.getScrollContent().getWidth(), 480);

    p.setSize(480, 896);
    EXPECT_EQ(p.getScrollContent().getHeight(), 896);
    EXPECT_FALSE(p.getSaveButton().isVisible());
    EXPECT_TRUE(p.getSaveButton().getBounds().isEmpty());
    // Placed from the right: 480 less the margin of 16 and the width of 30 gives 434.
    EXPECT_EQ(p.getCloseButton().getBounds(), juce::Rectangle<int>(434, 16, 30, 30));

    const auto undo = p.getUndoButton().getBounds();
    const auto done = p.getDoneButton().getBounds();
    EXPECT_EQ(undo.getX(), done.getX());
    EXPECT_EQ(done.getY(), undo.getBottom() + 6);
    EXPECT_EQ(undo.getWidth(), 112);
    EXPECT_EQ(undo.getRight(), 480 - 16);
    // Theme buttons: 34 wide, 6 apart, row 1 level with Undo, row 2 holding 8-10 and U1-U4.
    EXPECT_EQ(p.getFactoryButton(1).getBounds(), juce::Rectangle<int>(41, undo.getY(), 34, 34));
    // The step is 34 + 6 = 40, so button 7 starts at 281 and ends at 315, clear of Undo, which
    // starts at 480 - 16 - 112 = 352.
    EXPECT_EQ(p.getFactoryButton(7).getX(), 41 + 6 * 40);
    EXPECT_EQ(p.getFactoryButton(8).getBounds(), juce::Rectangle<int>(41, done.getY(), 34, 34));
    // Buttons 8 to 10 take the first three places of row 2, so the fourth user slot is the seventh
    // and lines up with button 7.
    EXPECT_EQ(p.getUserSlotButton(3).getX(), 41 + 6 * 40);
    EXPECT_LT(p.getFactoryButton(7).getRight(), undo.getX());
    // The inner width is 480 - 2 * 16 = 448. The close button's 30 and a gap of 8 make the 38
    // taken off, so the title ends at 426, ahead of the button at 434.
    EXPECT_EQ(p.getSystemTitleLabel().getBounds(), juce::Rectangle<int>(16, 16, 448 - 38, 30));
}

TEST_F(Layout, CompactLayoutShowsSaveWithTheActionsInOneRow)
{
    auto& p = makePanel(390, 700, true);
    // At the compact width the English descriptions of the pastel rows need a second line: those
    // rows grow by it (the others keep 50), every description reads at its size, and the content
    // grows with them.
    int grown = 0;
    for (ColorPanel::SeedRow* row : std::initializer_list<ColorPanel::SeedRow*>{
             &p.getColourRow(0), &p.getColourRow(3), &p.getPastelRow(), &p.getPanelBackingRow(),
             &p.getBackingPastelRow(0), &p.getBackingPastelRow(1)})
    {
        SCOPED_TRACE(row->descriptionLabel.getText());
        const auto& label = row->descriptionLabel;
        // The text gets the label's area less its border, so the fit is measured on what is left
        // for the glyphs.
        const auto box = label.getBorderSize().subtractedFrom(label.getLocalBounds()).toFloat();
        // At its own size: a description set smaller than the ones beside it reads as a footnote.
        EXPECT_FALSE(TextFit::layout(label.getText(), label.getFont(), box.getWidth(), box.getHeight(), 9).shrunk);
        EXPECT_GE(row->getHeight(), 50);
        // Adds up what the rows take beyond 50, so the content height can be checked without
        // fixing how many lines the font needs.
        grown += row->getHeight() - 50;
    }
    EXPECT_GT(p.getPastelRow().getHeight(), 50);
    EXPECT_EQ(p.getColourRow(0).getHeight(), 50);
    // 820 is the height with all rows at 50. It exceeds the panel's 700 even before the growth, so
    // the bar shows.
    EXPECT_EQ(p.getScrollContent().getHeight(), 820 + grown);
    EXPECT_TRUE(p.getViewport().isVerticalScrollBarShown());
    EXPECT_TRUE(p.getSaveButton().isVisible());
    const auto undo = p.getUndoButton().getBounds();
    const auto save = p.getSaveButton().getBounds();
    const auto done = p.getDoneButton().getBounds();
    EXPECT_EQ(undo.getY(), save.getY());
    EXPECT_EQ(save.getY(), done.getY());
    EXPECT_EQ(undo.getX(), 12);
    EXPECT_EQ(save.getX(), undo.getRight() + 10);
    // The width is read from the content because the scroll bar may take part of the panel's 390;
    // 24 is the margin of 12 on both sides.
    EXPECT_EQ(done.getRight(), 12 + p.getScrollContent().getWidth() - 24);
    EXPECT_EQ(undo.getHeight(), 32);
    EXPECT_GT(undo.getY(), p.getUserSlotButton(0).getBottom());
    EXPECT_EQ(p.getFactoryButton(1).getWidth(), 32);
    EXPECT_EQ(p.getCloseButton().getHeight(), 28);

    // Switching the form on a living panel has to lay it out again, not just set a flag for the
    // next resize.
    p.setCompactLayout(false);
    EXPECT_FALSE(p.getSaveButton().isVisible());
    p.setCompactLayout(true);
    p.setSize(390, 1000);
    // Once the panel is taller than the rows need, the content fills it.
    EXPECT_EQ(p.getScrollContent().getHeight(), 1000);
}

TEST_F(Layout, ANarrowPanelClipsEverythingDownToZero)
{
    auto& p = makePanel(60, 200);
    // The title's width would be 28 - 38 = -10; it is held at 0.
    EXPECT_EQ(p.getSystemTitleLabel().getWidth(), 0); // inner width 28 < 38
    p.setSize(100, 200);
    // At a height of 200 the bar is shown, so the content is measured and not the panel's 100.
    EXPECT_EQ(p.getSystemTitleLabel().getWidth(), p.getScrollContent().getWidth() - 32 - 38);
    p.setSize(10, 10);
    EXPECT_EQ(p.getCloseButton().getWidth(), 0);
    EXPECT_GE(p.getUndoButton().getWidth(), 0);
}

TEST_F(Layout, RowsPlaceTheirPiecesFromTheRight)
{
    auto& p = makePanel();
    auto& colour = p.getColourRow(0);
    // Sized directly, past the panel's own layout, so the numbers below depend on the row alone.
    colour.setSize(448, 52);
    // From the right: 12 free, the swatch from 402 to 436, a gap of 12, the hex field from 290 to
    // 390, a gap of 10, and the labels take what is left, from 10 to 280.
    EXPECT_EQ(colour.swatchButton.getBounds(), juce::Rectangle<int>(402, 10, 34, 32));
    EXPECT_EQ(colour.hexEditor.getBounds(), juce::Rectangle<int>(290, 12, 100, 28));
    EXPECT_EQ(colour.nameLabel.getBounds(), juce::Rectangle<int>(10, 8, 270, 22));
    EXPECT_EQ(colour.descriptionLabel.getBounds(), juce::Rectangle<int>(10, 30, 270, 14));

    auto& signedRow = p.getBackingPastelRow(0);
    signedRow.setSize(448, 52);
    // The value ends 10 from the right edge, at 438, and the slider ends 10 before the value, at
    // 380.
    EXPECT_EQ(signedRow.valueLabel.getBounds(), juce::Rectangle<int>(390, 8, 48, 36));
    EXPECT_EQ(signedRow.slider.getBounds(), juce::Rectangle<int>(232, 12, 148, 28));
    p.getPastelRow().setSize(448, 52);
    // An amount without a sign gets 42 for its text, 6 less than the signed row.
    EXPECT_EQ(p.getPastelRow().valueLabel.getWidth(), 42);
    auto& toggle = p.getPanelBackingRow();
    toggle.setSize(448, 52);
    EXPECT_EQ(toggle.toggleButton.getBounds(), juce::Rectangle<int>(352, 12, 86, 28));
}

TEST_F(Layout, ColourRowsCommitValidTextOnlyAndShowContrast)
{
    auto& p = makePanel();
    auto& row = p.getColourRow(3);
    std::vector<juce::Colour> reported;
    // Replaces the row's callback, so from here on its edits end in this list.
    row.onColourChanged = [&reported](juce::Colour c) { reported.push_back(c); };
    row.setColour(juce::Colour(0xFF123456u), false);
    EXPECT_EQ(row.hexEditor.getText(), "#123456");

    row.hexEditor.setText("#12");
    // Three characters are no colour: the field goes back to the row's last colour and nothing is
    // reported.
    row.commitText();
    EXPECT_EQ(row.hexEditor.getText(), "#123456");
    EXPECT_TRUE(reported.empty());

    row.hexEditor.setText("#AABBCC80"); // RRGGBBAA: the row keeps the opaque colour
    row.hexEditor.onReturnKey();
    ASSERT_EQ(reported.size(), 1u);
    // The trailing 80 is read as alpha and dropped, so the report is opaque and the field shows
    // six digits again.
    EXPECT_EQ(hex(reported[0]), "FFAABBCC");
    EXPECT_EQ(row.hexEditor.getText(), "#AABBCC");

    // Called directly, as JUCE would when the field loses the focus. Commits are not compared with
    // the current colour, hence the second report.
    row.hexEditor.onFocusLost(); // leaving the editor commits, even the same colour
    EXPECT_EQ(reported.size(), 2u);

    row.hexEditor.setText("");
    // Inserting at the caret passes through the input filter, which setText does not. The '#' and
    // eight digits make nine characters; the z's are not allowed and the 90 no longer fits.
    row.hexEditor.insertTextAtCaret("#12345678zz90");
    EXPECT_EQ(row.hexEditor.getText(), "#12345678"); // only hex digits and '#', at most nine

    struct ContrastCase
    {
        juce::uint32 colour;
        juce::Colour text;
    };
    // Mid-bright colours (grey, the light theme's blue accent, the dark theme's pink) take black,
    // which reads better on them than white.
    for (const auto& c :
         {ContrastCase{0xFFFFFFFFu, juce::Colours::black}, ContrastCase{0xFFC0C0C0u, juce::Colours::black},
          ContrastCase{0xFF808080u, juce::Colours::black}, ContrastCase{0xFF4F7CFFu, juce::Colours::black},
          ContrastCase{0xFFC315FFu, juce::Colours::black}, ContrastCase{0xFF404040u, juce::Colours::white},
          ContrastCase{0xFF511CE3u, juce::Colours::white}})
    {
        // By the WCAG formula, 808080 has a contrast of about 5.3 to black and 3.9 to white, so
        // black wins; for 404040 it is about 2.0 to black and 10.4 to white.
        row.setColour(juce::Colour(c.colour), false);
        EXPECT_EQ(row.hexEditor.findColour(juce::TextEditor::textColourId), c.text) << hex(juce::Colour(c.colour));
        // The outline is the chosen text colour at alpha 59, so it changes sides together with the
        // text.
        EXPECT_EQ(hex(row.hexEditor.findColour(juce::TextEditor::outlineColourId)),
                  hex(c.text.withAlpha((juce::uint8) 0x59)));
        EXPECT_EQ(row.hexEditor.findColour(juce::TextEditor::backgroundColourId), juce::Colour(c.colour));
    }
}

TEST_F(Layout, AmountRowsShowPercentAndTheToggleReportsItsState)
{
    auto& p = makePanel();
    struct Case
    {
        ColorPanel::AmountRow* row;
        float value;
        const char* text;
    };
    for (const auto& c : {Case{&p.getBackingPastelRow(0), -0.25f, "-25%"}, Case{&p.getBackingPastelRow(0), 0.0f, "0%"},
                          Case{&p.getBackingPastelRow(1), 0.4f, "+40%"}, Case{&p.getPastelRow(), 0.5f, "50%"},
                          Case{&p.getPastelRow(), -0.5f, "0%"}, Case{&p.getBackingPastelRow(1), 3.0f, "+100%"}})
    {
        // The signed rows put a plus before amounts above zero and none before 0%. Values out of
        // range are held at the ends: -0.5 on the unsigned row shows 0%, and 3.0 on a signed one
        // shows +100%.
        c.row->setValue(c.value);
        EXPECT_EQ(c.row->valueLabel.getText(), c.text);
    }
    EXPECT_TRUE(p.getUndoHistory().empty()); // shown, not edited

    auto& toggle = p.getPanelBackingRow();
    std::vector<bool> reported;
    toggle.onToggled = [&reported](bool on) { reported.push_back(on); };
    toggle.toggleButton.triggerClick();
    // Waited for before the next click, because clicks arrive as messages; the button's text is
    // also read between the two.
    pumpUntil([&reported] { return reported.size() == 1; });
    EXPECT_EQ(toggle.toggleButton.getButtonText(), "On");
    toggle.toggleButton.triggerClick();
    pumpUntil([&reported] { return reported.size() == 2; });
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_EQ(toggle.toggleButton.getButtonText(), "Off");
}

TEST_F(Layout, ThemeButtonsPaintTheirStates)
{
    auto& p = makePanel();
    auto& button = p.getFactoryButton(1);
    // Fixed colours make the expected pixels independent of the current theme.
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF404040u));
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF800000u));
    const auto centre = [&button](bool highlighted, bool down) {
        // The state is passed straight to paintButton, so no mouse has to hover over or press the
        // button.
        const auto image = paintInto(34, 34, [&](juce::Graphics& g) { button.paintButton(g, highlighted, down); });
        return image.getPixelAt(17, 6); // inside the disc, away from the text
    };
    EXPECT_EQ(hex(centre(false, false)), "FF404040");
    EXPECT_EQ(hex(centre(false, true)), "FF800000");
    EXPECT_EQ(hex(centre(true, false)), hex(juce::Colour(0xFF404040u).brighter(0.08f)));
    p.setEnabled(false); // a disabled parent dims the disc too
    // 255 * 0.45 = 114.75, rounded to 115. The image starts out empty, so the pixel's alpha is the
    // disc's own.
    EXPECT_EQ(centre(false, false).getAlpha(), (juce::uint8) juce::roundToInt(255 * 0.45f));
    p.setEnabled(true);
}

TEST_F(Layout, ThePickerIsCentredAndReplacedAndEditsItsRow)
{
    auto& small = makePanel(200, 300);
    auto& firstRow = small.getColourRow(2);
    firstRow.swatchButton.triggerClick();
    pumpUntil([&small] { return small.getColourPicker() != nullptr; });
    ASSERT_NE(small.getColourPicker(), nullptr);
    // The full size of 280 by 350 does not fit into 200 by 300, so the picker shrinks to leave 8
    // on each side: 200 - 16 = 184 and 300 - 16 = 284.
    EXPECT_EQ(small.getColourPicker()->getBounds(), juce::Rectangle<int>(8, 8, 184, 284));

    auto& large = makePanel(480, 896);
    std::vector<juce::Colour> fromBackground, fromAccent;
    large.getColourRow(0).onColourChanged = [&](juce::Colour c) { fromBackground.push_back(c); };
    large.getColourRow(1).onColourChanged = [&](juce::Colour c) { fromAccent.push_back(c); };
    // White is the colour a juce::ColourSelector starts with, so opening on it changes nothing and
    // sends no message. 336699 differs from it, so opening on that row does send one.
    large.getColourRow(0).setColour(juce::Colours::white, false);
    large.getColourRow(1).setColour(juce::Colour(0xFF336699u), false);

    large.showPickerForRow(large.getColourRow(0));
    pumpFor(50);
    EXPECT_TRUE(fromBackground.empty()); // opened on white: nothing until the listener edits
    // The first picker is still open here; showing another has to replace it.
    large.showPickerForRow(large.getColourRow(1));
    auto* picker = large.getColourPicker();
    ASSERT_NE(picker, nullptr);
    // Centred at full size: (480 - 280) / 2 = 100 and (896 - 350) / 2 = 273.
    EXPECT_EQ(picker->getBounds(), juce::Rectangle<int>(100, 273, 280, 350));
    int pickers = 0;
    // Counted among the children, since the getter returns just one picker and would not reveal a
    // second left behind.
    for (auto* child : large.getChildren())
        pickers += dynamic_cast<ColorPanel::ColourPickerCallout*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(picker->selector.getName(), "Theme Colour");

    pumpUntil([&fromAccent] { return !fromAccent.empty(); }, 1000);
    ASSERT_EQ(fromAccent.size(), 1u); // its own colour, once, after opening
    EXPECT_EQ(hex(fromAccent[0]), "FF336699");

    // Stands for the user choosing a colour; the selector tells its listeners through the message
    // loop, so the result is waited for.
    picker->selector.setCurrentColour(juce::Colour(0xFF00FF00u));
    pumpUntil([&fromAccent] { return fromAccent.size() == 2; }, 1000);
    ASSERT_EQ(fromAccent.size(), 2u);
    EXPECT_EQ(hex(large.getColourRow(1).getColour()), "FF00FF00");
    // The replaced picker must no longer be tied to row 0, or the green would have shown up there.
    EXPECT_TRUE(fromBackground.empty());

    picker->dismissButton.triggerClick();
    // The click is delivered by the message loop, so the picker is still there right after
    // triggerClick.
    pumpUntil([&large] { return large.getColourPicker() == nullptr; }, 1000);
    EXPECT_EQ(large.getColourPicker(), nullptr);
}
} // namespace
