// The choice button, the vertical slider's label rule and the lock toggle.

#include "common/LocaleManager.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/LockButtonComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "ui/widgets/VerticalSliderContainer.h"
#include "ui/widgets/VerticalTabButton.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

// Calls paintButton directly with the hover and press flags, so each look can be painted without a
// mouse, into an image exactly the button's size.
juce::Image paintTab(VerticalTabButton& button, bool over, bool down)
{
    return paintInto(button.getWidth(), button.getHeight(),
                     [&](juce::Graphics& g) { button.paintButton(g, over, down); });
}

// The button is 40 high with a 14 point font, so the font limit (16) is smaller than the height
// limit (28) and decides the icon's size.
TEST(ChoiceButton, TheIconIsSizedFromTheHeightAndTheFontAndMovesWithItsOffset)
{
    VerticalTabButton button("Start");
    button.setSize(200, 40);
    button.setFontHeight(14.0f);
    button.setIconSvg(ToggleIconButtonComponent::powerIconSvg());
    // Stops the test here if the icon did not parse, because the area checks below need one.
    ASSERT_NE(button.getIcon(), nullptr);
    const auto area = button.getIconArea();
    EXPECT_EQ(area.getWidth(), 16.0f); // min(0.7 * 40, 14 + 2)
    // The icon is centred vertically: (40 - 16) / 2 = 12.
    EXPECT_EQ(area.getY(), 12.0f);
    // The offset is added to the centred position: y becomes 12 - 1 = 11, and x moves 5 to the
    // right.
    button.setIconOffset(5.0f, -1.0f);
    EXPECT_EQ(button.getIconArea().getY(), 11.0f);
    EXPECT_EQ(button.getIconArea().getX(), area.getX() + 5.0f);

    // With no text to sit beside, the icon is centred across the button: 40 / 2 = 20.
    VerticalTabButton iconOnly("");
    iconOnly.setSize(40, 40);
    iconOnly.setIconSvg(ToggleIconButtonComponent::powerIconSvg());
    EXPECT_EQ(iconOnly.getIconArea().getCentreX(), 20.0f);

    // Text that does not parse as SVG must leave the icon null rather than fail.
    VerticalTabButton broken("Start");
    broken.setIconSvg("not an icon");
    EXPECT_EQ(broken.getIcon(), nullptr);
}

// Each state is told apart by the one pixel at the centre of a 120 by 40 button. The button has no
// text, so no glyph can cover that pixel.
TEST(ChoiceButton, TheToggleStateWinsOverHoverAndDisabledPaintsAtHalfOpacity)
{
    // Both stops of each gradient get the same colour, so the sampled pixel has one exact value
    // wherever the gradient runs.
    ColourOverride theme({{&TC::Button::PINK_GRADIENT_1, juce::Colour(0xFFFF0080u)},
                          {&TC::Button::PINK_GRADIENT_2, juce::Colour(0xFFFF0080u)},
                          {&TC::Button::HOVER_FILL_1, juce::Colour(0xFF00FF80u)},
                          {&TC::Button::HOVER_FILL_2, juce::Colour(0xFF00FF80u)},
                          {&TC::Button::DARK_FILL, juce::Colour(0xFF000040u)}});
    VerticalTabButton button("");
    button.setSize(120, 40);
    EXPECT_EQ(paintTab(button, false, false).getPixelAt(60, 20), juce::Colour(0xFF000040u));
    EXPECT_EQ(paintTab(button, true, false).getPixelAt(60, 20), juce::Colour(0xFF00FF80u));
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(paintTab(button, true, false).getPixelAt(60, 20), juce::Colour(0xFFFF0080u));
    // Pressing keeps the toggled fill but paints it at 80 % opacity: 0.8 * 255 = 204.
    EXPECT_NEAR(paintTab(button, true, true).getPixelAt(60, 20).getAlpha(), 204, 1);

    // The button is disabled through its parent, since a component counts as enabled only if its
    // parents are too. The parent is declared after the button and so destroyed first, which
    // detaches the button while it still exists.
    juce::Component parent;
    parent.addAndMakeVisible(button);
    parent.setEnabled(false);
    // Half opacity replaces the pressed one instead of multiplying with it: 0.5 * 255 gives about
    // 128, while 0.8 * 0.5 would give 102.
    EXPECT_NEAR(paintTab(button, true, true).getPixelAt(60, 20).getAlpha(), 128, 1);
}

// The label shows its text in capitals at height 16 when it fits, and shrinks the font in
// proportion when it does not.
TEST(SliderLabel, TooWideATextShrinksItsFontDownToEight)
{
    VerticalSliderContainer block;
    block.setSize(200, 300);
    block.setLabelText("drive");
    EXPECT_EQ(block.getLabel().getText(), "DRIVE");
    EXPECT_EQ(block.getLabel().getFont().getHeight(), 16.0f);
    EXPECT_FALSE(block.getLabel().getFont().isBold());

    // A text twice, then three times as wide as the label at height 16: both give 8.
    for (const float factor : {2.0f, 3.0f})
    {
        // Factor 2 needs 16 / 2 = 8, exactly the minimum. Factor 3 would need about 5.3 and is
        // held at 8.
        SCOPED_TRACE(factor);
        VerticalSliderContainer narrow;
        // Already in capitals, so the width measured here is that of the text the label shows.
        const juce::String text("THRESHOLD LEVEL");
        const int textWidth = (int) juce::Font(16.0f).getStringWidthFloat(text);
        narrow.setSize(juce::roundToInt((float) textWidth / factor), 200);
        narrow.setLabelText(text);
        EXPECT_NEAR(narrow.getLabel().getFont().getHeight(), 8.0f, 0.1f);
        // Height 20 serves as a marker: fitting the text again would bring it back to about 8, so
        // finding 20 afterwards proves the second call left the font alone.
        narrow.getLabel().setFont(juce::Font(20.0f));
        narrow.setLabelText("threshold level"); // the same text in capitals: nothing happens
        EXPECT_EQ(narrow.getLabel().getFont().getHeight(), 20.0f);
    }
}

// For 40 by 20 the square has side 20 and starts at x = (40 - 20) / 2 = 10. A margin of 1 on each
// side then gives (11, 1, 18, 18).
TEST(LockButton, ThePadlockFillsTheLargestCentredSquareWithAMargin)
{
    // The tooltip is compared with its English text, so the language is set before the component
    // is built.
    LocaleManager::getInstance().initialize("en");
    using LF = LockButtonComponent::LockButtonLookAndFeel;
    EXPECT_EQ(LF::iconArea(20.0f, 20.0f), juce::Rectangle<float>(1, 1, 18, 18));
    EXPECT_EQ(LF::iconArea(40.0f, 20.0f), juce::Rectangle<float>(11, 1, 18, 18));
    // With no area at all, taking off the margin must not give a negative size.
    EXPECT_TRUE(LF::iconArea(0.0f, 0.0f).isEmpty());

    LockButtonComponent lock;
    lock.setSize(40, 20);
    EXPECT_EQ(lock.lockButton.getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    EXPECT_EQ(lock.getTooltip(), "Lock parameter during preset loading");
    // Comparing with a blank image of the same size yields the bounds of whatever was painted.
    const auto drawn = differenceBounds(render(lock), juce::Image(juce::Image::ARGB, 40, 20, true));
    EXPECT_TRUE(juce::Rectangle<int>(11, 1, 18, 18).contains(drawn)) << drawn.toString();

    LockButtonComponent empty; // zero size: an empty square, nothing drawn, nothing fails
    // The canvas is larger than the button, so a stray mark would show up in the comparison with a
    // blank image.
    const auto none = paintInto(4, 4, [&](juce::Graphics& g) {
        empty.lockButton.getLookAndFeel().drawToggleButton(g, empty.lockButton, false, false);
    });
    EXPECT_TRUE(sameImage(none, juce::Image(juce::Image::ARGB, 4, 4, true)));
}

TEST(LockButton, ClicksToggleTheLockAndItsColourShowsStateAndHover)
{
    using LF = LockButtonComponent::LockButtonLookAndFeel;
    // The first argument is the locked state and picks the colour, the second is hover and raises
    // the alpha: 0x66 to 0xCC when unlocked, 0xB2 to 0xF2 when locked.
    EXPECT_EQ(LF::iconColour(false, false), TC::Text::PRIMARY.withAlpha((juce::uint8) 0x66));
    EXPECT_EQ(LF::iconColour(false, true), TC::Text::PRIMARY.withAlpha((juce::uint8) 0xCC));
    EXPECT_EQ(LF::iconColour(true, false), TC::CorePalette::GRADIENT_PINK_START.withAlpha((juce::uint8) 0xB2));
    EXPECT_EQ(LF::iconColour(true, true), TC::CorePalette::GRADIENT_PINK_START.withAlpha((juce::uint8) 0xF2));

    LockButtonComponent lock;
    lock.setSize(20, 20);
    int clicks = 0;
    lock.lockButton.onClick = [&] { ++clicks; };
    EXPECT_FALSE(lock.lockButton.getToggleState());
    const auto unlocked = render(lock);
    // triggerClick posts a message instead of clicking at once, so the state may be read only
    // after the message loop has run and the callback has counted the click.
    lock.lockButton.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return clicks == 1; }));
    EXPECT_TRUE(lock.lockButton.getToggleState());
    EXPECT_FALSE(sameImage(render(lock), unlocked));
}
} // namespace
