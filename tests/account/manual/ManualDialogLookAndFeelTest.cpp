// The pills of the manual's search box and picker: their shape, the picker's arrow, and the rim
// that turns to the hover colours while the picker is held.

#include "account/manual/ManualDialogLookAndFeel.h"
#include "common/TemplateConstantsV2.h"

#include <gtest/gtest.h>

namespace
{
namespace TC = TemplateConstantsV2;

// The pill is inset by 0.7 on each side, so 150 by 30 leaves 148.6 by 28.6. At 1 by 1 the inset
// would give 1 - 1.4 = -0.4, and the width stops at 0 instead.
TEST(ManualLook, PillsAndTheArrowFollowTheComponentsSize)
{
    EXPECT_EQ(ManualDialogLookAndFeel::pillBounds(150, 30), juce::Rectangle<float>(0.7f, 0.7f, 148.6f, 28.6f));
    EXPECT_EQ(ManualDialogLookAndFeel::pillBounds(1, 1).getWidth(), 0.0f);

    // The arrow spans x 128 to 142 and y 12 to 18: it ends 8 px short of the right edge and is
    // centred on y 15. At 40 by 16 its path has no width.
    const auto arrow = ManualDialogLookAndFeel::arrowPath(150, 30).getBounds();
    EXPECT_EQ(arrow, juce::Rectangle<float>(128.0f, 12.0f, 14.0f, 6.0f));
    EXPECT_EQ(ManualDialogLookAndFeel::arrowPath(40, 16).getBounds().getWidth(), 0.0f);
}

TEST(ManualLook, ThePickerIsFilledAndItsRimTurnsToTheHoverPairWhileHeld)
{
    ManualDialogLookAndFeel look;
    juce::ComboBox box;
    box.setSize(150, 30);

    // Each call paints on its own cleared image, so the two states differ only by the held flag.
    const auto paint = [&](bool held) {
        juce::Image image(juce::Image::ARGB, 150, 30, true);
        juce::Graphics g(image);
        look.drawComboBox(g, 150, 30, held, 0, 0, 150, 30, box);
        return image;
    };
    const auto idle = paint(false);
    const auto held = paint(true);

    EXPECT_EQ(idle.getPixelAt(60, 15), TC::DialogOverlay::COMBO_FILL);
    // x 135 is the middle of the arrow's 14 px.
    EXPECT_EQ(idle.getPixelAt(135, 14), TC::DialogOverlay::COMBO_ARROW);
    EXPECT_EQ(held.getPixelAt(60, 15), idle.getPixelAt(60, 15));
    EXPECT_NE(held.getPixelAt(75, 1), idle.getPixelAt(75, 1)); // the rim

    EXPECT_EQ(look.findColour(juce::PopupMenu::highlightedBackgroundColourId), TC::CorePalette::ACCENT_PURPLE);
    EXPECT_EQ(look.findColour(juce::TextEditor::highlightColourId),
              TC::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x66));
}
} // namespace
