/*
 * Checks two text widgets: a label that wraps and measures text with bold markers, and a one-line
 * name label that scrolls when its text is too wide. Heights are compared with each other instead
 * of with fixed pixel counts, so the tests do not rely on exact font metrics. The scrolling tests
 * call the timer callback directly and count pixels per tick. The remaining tests cover theme
 * colours, placeholder painting, the reuse of table cells and a bound value that arrives through
 * the message loop.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

// Uses the same 14 px font as the width measurement in the test below; the two must change
// together.
int heightOf(const juce::String& text, int width)
{
    LabelComponent label(text);
    label.setFont(juce::Font(14.0f));
    return label.getPreferredHeightForWidth(width);
}

TEST(LabelComponent, PreferredHeightMeasuresBoldRunsBetweenMarkers)
{
    const juce::String words = "Hearing profile saved";
    // Rounding up and adding 2 px lets the regular text fit on one line, yet leaves too little
    // slack for the wider bold glyphs.
    const int plainWidth = (int) std::ceil(juce::Font(14.0f).getStringWidthFloat(words)) + 2;
    const int oneLine = heightOf(words, plainWidth);
    ASSERT_GT(oneLine, 0);
    ASSERT_GT(heightOf(words, plainWidth / 2), oneLine); // wrapping adds lines

    struct Case
    {
        const char* text;
        bool wraps;
    };
    // At the width where the plain text just fits, bold text wraps.
    const Case cases[] = {{"Hearing profile saved", false},
                          {"**Hearing profile saved**", true},
                          {"Hearing **profile** saved", true},
                          {"Hearing profile **saved", true}, // unmatched: the rest is bold
                          {"Hearing profile saved**", false}};
    for (const auto& c : cases)
        EXPECT_EQ(heightOf(c.text, plainWidth) > oneLine, c.wraps) << c.text;

    // Two markers with nothing between them count as no text, so the height is 0, as for an empty
    // string.
    EXPECT_EQ(heightOf("****", 100), 0);
    EXPECT_EQ(heightOf("", 100), 0);
    // A width of 0 is measured like a width of 1, which still wraps the text.
    EXPECT_EQ(heightOf("ab cd", 0), heightOf("ab cd", 1));
    EXPECT_GT(heightOf("ab cd", 0), oneLine);
}

TEST(LabelComponent, StartsUnderlinedUntilSwitchedOff)
{
    LabelComponent label;
    EXPECT_EQ(label.getText(), "Label");
    EXPECT_TRUE(label.getLabel().getFont().isUnderlined());
    label.setFont(juce::Font(16.0f)); // the stored underline flag wins over the font's
    EXPECT_TRUE(label.getLabel().getFont().isUnderlined());
    label.setUnderline(false);
    EXPECT_FALSE(label.getLabel().getFont().isUnderlined());
    EXPECT_EQ(label.getLabel().getFont().getHeight(), 16.0f);
}

TEST_F(ThemeManagerTest, LabelColourFollowsItsRoleAcrossThemeChanges)
{
    LabelComponent roled("Role"), custom("Custom");
    // The role must be recognised although the alpha differs from the palette's, and the same
    // alpha must survive the refresh below.
    roled.setTextColour(TC::Text::SECONDARY.withAlpha((juce::uint8) 0x80));
    custom.setTextColour(juce::Colour(0xFF123456u));
    EXPECT_EQ(roled.getThemeTextRole(), LabelComponent::Secondary);
    EXPECT_EQ(custom.getThemeTextRole(), LabelComponent::Custom);

    Theme::FactoryThemes::applyLightPreview();
    // Without a real change of the palette colour, the checks below would pass even if the refresh
    // did nothing.
    ASSERT_NE(TC::Text::SECONDARY.getARGB(), 0xFFD3D3D3u);
    roled.refreshThemeColours();
    custom.refreshThemeColours();
    EXPECT_EQ(hex(roled.getTextColour()), hex(TC::Text::SECONDARY.withAlpha((juce::uint8) 0x80)));
    EXPECT_EQ(roled.getLabel().findColour(juce::Label::textColourId), roled.getTextColour());
    EXPECT_EQ(hex(custom.getTextColour()), "FF123456");
}

// A name label on the desktop, where its marquee timer may run.
class MarqueeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label.setFont(juce::Font(14.0f));
        label.setText("Late Night Listening Session");
        window.root.addAndMakeVisible(label);
    }

    // Stands in for the passing of time, so the counts do not depend on when the real timer fires.
    void tick(int n)
    {
        for (int i = 0; i < n; ++i)
            label.timerCallback();
    }

    // Declared before the label, so the label is destroyed first, while its parent still exists.
    DesktopWindow window{400, 100};
    ScrollingNameLabel label;
};

TEST_F(MarqueeTest, ScrollsOnlyWhenWiderThanTheSpaceAndWrapsAfterAPause)
{
    const int width = label.getTextWidth();
    ASSERT_GT(width, 0);

    label.setBounds(0, 0, width + 20, 20);
    label.setHorizontalInsets(10, 10); // available = width exactly
    EXPECT_FALSE(label.isScrolling());
    EXPECT_FALSE(label.isTimerRunning());

    label.setHorizontalInsets(10, 11); // one pixel short
    EXPECT_TRUE(label.isScrolling());
    EXPECT_TRUE(label.isTimerRunning());
    EXPECT_EQ(label.getPauseTicks(), 30);

    // The 30 pause ticks leave the text in place; the 31st is the first to move it.
    tick(30);
    EXPECT_EQ(label.getScrollOffset(), 0.0f);
    tick(1);
    EXPECT_EQ(label.getScrollOffset(), 1.0f);
    // One cycle is gap + text width pixels at 1 px a tick, then the pause again.
    tick(60 + width - 2);
    // The offset was already 1. For a text 200 px wide, 258 more ticks make 259, and the next tick
    // reaches 260 and wraps to 0.
    EXPECT_EQ(label.getScrollOffset(), (float) (60 + width - 1));
    tick(1);
    EXPECT_EQ(label.getScrollOffset(), 0.0f);
    EXPECT_EQ(label.getPauseTicks(), 30);
}

TEST_F(MarqueeTest, HidingStopsTheTimerAndShowingResumesWhereItWas)
{
    label.setBounds(0, 0, label.getTextWidth() / 2, 20);
    ASSERT_TRUE(label.isTimerRunning());
    // 30 ticks use up the pause and 5 move the text, hence the offset of 5 after it is shown
    // again.
    tick(35);
    label.setVisible(false);
    EXPECT_FALSE(label.isTimerRunning());
    label.setVisible(true);
    EXPECT_TRUE(label.isTimerRunning());
    EXPECT_EQ(label.getScrollOffset(), 5.0f);
}

TEST(ScrollingNameLabel, PlaceholderShowsDimmedAndEmptyPaintsNothing)
{
    ScrollingNameLabel label;
    label.setSize(200, 20);
    label.setThemeColour([] { return juce::Colour(0xFFFFFFFFu); });
    EXPECT_TRUE(sameImage(render(label), juce::Image(juce::Image::ARGB, 200, 20, true)));
    label.setPlaceholderText("No preset");
    const auto image = render(label);
    int brightest = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            brightest = std::max(brightest, (int) image.getPixelAt(x, y).getAlpha());
    // 0.55 * 255 rounds to 140. The brightest pixel is used because the edges of glyphs are
    // fainter.
    EXPECT_NEAR(brightest, juce::roundToInt(0.55f * 255.0f), 2);
}

// Reports its own destruction through a flag that belongs to the test, which must outlive it.
struct Deleted : juce::Component
{
    explicit Deleted(bool& flag) : gone(flag) {}
    ~Deleted() override { gone = true; }
    bool& gone;
};

TEST(ScrollingNameLabel, RefreshTableCellReusesALabelAndReplacesAnythingElse)
{
    bool gone = false;
    // The function takes over the component passed in and deletes it if it is not a name label, so
    // the bare new does not leak.
    auto* cell = ScrollingNameLabel::refreshTableCell(
        new Deleted(gone), "Preset A", juce::Font(13.0f), [] { return juce::Colour(0xFF00FF00u); },
        juce::Justification::centredLeft, -4, 10);
    std::unique_ptr<ScrollingNameLabel> owned(cell);
    EXPECT_TRUE(gone);
    EXPECT_EQ(cell->getText(), "Preset A");
    EXPECT_EQ(cell->getTextColour(), juce::Colour(0xFF00FF00u));

    // The same pointer must come back. The unique_ptr above still owns the label, so a replacement
    // here would leave it dangling.
    EXPECT_EQ(ScrollingNameLabel::refreshTableCell(cell, "Preset B", juce::Font(13.0f), {},
                                                   juce::Justification::centredLeft, 10, 10),
              cell);
    EXPECT_EQ(cell->getText(), "Preset B");
    std::unique_ptr<ScrollingNameLabel> fresh(ScrollingNameLabel::refreshTableCell(
        nullptr, "x", juce::Font(13.0f), {}, juce::Justification::centredLeft, 0, 0));
    EXPECT_NE(fresh, nullptr);
}

TEST(ScrollingNameLabel, FollowsABoundValueThroughItsFormatter)
{
    juce::Value source(juce::var("first"));
    ScrollingNameLabel label;
    label.boundValue.referTo(source);
    // referTo only shares the value; the label has to be registered as listener to hear of
    // changes.
    label.boundValue.addListener(&label);
    label.boundTextFormatter = [](const juce::String& s) { return s.toUpperCase(); };
    source = "second";
    // A juce::Value tells its listeners asynchronously, so the text changes only after messages
    // are pumped.
    ASSERT_TRUE(pumpUntil([&] { return label.getText() == "SECOND"; }));
}
} // namespace
