// The file-information sheet: its cells in five rows of two inside the card, clicks outside the
// card dismissing it, and the theme resetting the cells' colours.

#include "desktop/player/PlayerFileInfoPanel.h"
#include "tests/player/panel/OverlayCardTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/TemplateConstantsV2.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

// The sheet is given a size and a card rectangle, and its children are then read back in the
// sheet's own coordinates. Cell positions follow from the card alone, the outside-click rule is
// left to the shared overlay helper, and the colour test needs no layout.
TEST(PlayerFileInfoPanel, LaysTheCellsOutInsideTheCard)
{
    PlayerFileInfoPanel sheet;
    sheet.setSize(600, 400);
    // A 12 px inset gives 288 px, split into two columns of 144. Rows of 24 start at 86, so the
    // fifth is at 86 + 4 x 24 = 182.
    sheet.setCardBounds({100, 50, 312, 172});
    EXPECT_EQ(sheet.getTitleLabel().getBounds(), juce::Rectangle<int>(112, 62, 288, 18));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::fileSampleRate).getBounds(), juce::Rectangle<int>(112, 86, 144, 24));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::type).getBounds(), juce::Rectangle<int>(256, 86, 144, 24));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::readAheadAndDropouts).getBounds(),
              juce::Rectangle<int>(256, 182, 144, 24));

    // The insets use up all 24 px: cells collapse to zero size at the inset corner and never go
    // negative.
    sheet.setCardBounds({30, 40, 24, 24});
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::devices).getBounds(), juce::Rectangle<int>(42, 52, 0, 0));
}

TEST(PlayerFileInfoPanel, ClicksOutsideTheCardDismissIt)
{
    PlayerFileInfoPanel sheet;
    sheet.setSize(600, 400);
    expectClicksOutsideTheCardDismiss(sheet, {100, 50, 312, 172});
}

TEST(PlayerFileInfoPanel, AThemeChangeResetsTheCellColours)
{
    PlayerFileInfoPanel sheet;
    auto& cell = sheet.getCell(PlayerFileInfoPanel::dspLoad);
    // Red stands in for a stale colour, so the check fails if the refresh leaves the cell alone.
    cell.setColour(juce::Label::textColourId, juce::Colours::red);
    sheet.refreshThemeColours();
    EXPECT_EQ(cell.findColour(juce::Label::textColourId), TemplateConstantsV2::Text::SECONDARY);
}
