/*
 * Tests the segmented pill's layout, mouse handling, selection limits and painting. Mouse handlers
 * are called directly, with no window or message loop, and a small fixture records the indices the
 * control reports. At the usual width of 300 the segments cover 0 to 100, 100 to 200 and 200 to
 * 300, which is where the press positions and probed pixels come from.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/dialogs/SegmentedPillControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

/** Three segments of natural width 50 each (empty labels, 25 px of padding on each side). */
struct Pill
{
    explicit Pill(int width)
    {
        control.setHorizontalPadding(25);
        control.setSegments({"", "", ""});
        control.setSize(width, 32);
        // The callback holds this, so a Pill has to stay where it was built.
        control.onSelectionChanged = [this](int index) { changes.push_back(index); };
    }
    void press(float x) { control.mouseDown(mouseAt(control, {x, 16.0f})); }

    SegmentedPillControl control;
    std::vector<int> changes;
};

TEST(SegmentedPill, SegmentsShareTheSpareWidthOrShrinkInProportion)
{
    struct Case
    {
        int width;
        float segment;
    };
    // The natural total is 150. At 300 the spare 150 is split three ways, 50 + 50 = 100; at 100
    // each segment shrinks by 100/150, to 33.3.
    for (const auto& c : {Case{300, 100.0f}, Case{150, 50.0f}, Case{100, 100.0f / 3.0f}})
    {
        SCOPED_TRACE(c.width);
        Pill pill(c.width);
        const auto rects = pill.control.segmentRects();
        ASSERT_EQ(rects.size(), 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(rects[i].getX(), (float) i * c.segment, 1e-4f);
            EXPECT_NEAR(rects[i].getWidth(), c.segment, 1e-4f);
            EXPECT_EQ(rects[i].getHeight(), 32.0f);
        }
    }

    // Natural widths come from the bold label font plus the padding on both sides.
    SegmentedPillControl labelled;
    labelled.setSegments({"Curve", "Table"});
    // One pixel is far less than the labels need, which forces the shrinking case: there the ratio
    // of the widths equals that of the natural widths. Evenly shared spare width would distort it.
    labelled.setSize(1, 32);
    const auto natural = (float) std::ceil(juce::Font(13.0f, juce::Font::bold).getStringWidthFloat("Curve")) + 28.0f;
    const auto rects = labelled.segmentRects();
    const float total = rects[0].getWidth() + rects[1].getWidth();
    EXPECT_NEAR(rects[0].getWidth() / total,
                natural
                    / (natural + std::ceil(juce::Font(13.0f, juce::Font::bold).getStringWidthFloat("Table")) + 28.0f),
                1e-4f);
}

TEST(SegmentedPill, OnlyAClickOnAnotherSegmentReportsTheNewIndex)
{
    Pill pill(300);
    pill.press(50.0f); // the selected one: only a repaint
    EXPECT_TRUE(pill.changes.empty());
    pill.press(250.0f);
    // Still inside the last segment, now selected, so nothing more is reported; 300 is already
    // past the right edge.
    pill.press(299.9f);
    pill.press(300.0f); // outside
    EXPECT_EQ(pill.changes, std::vector<int>{2});
    EXPECT_EQ(pill.control.getSelectedIndex(), 2);

    pill.control.mouseMove(mouseAt(pill.control, {150.0f, 16.0f}));
    EXPECT_EQ(pill.control.getHoveredIndex(), 1);
    pill.control.mouseExit(mouseAt(pill.control, {400.0f, 16.0f}));
    EXPECT_EQ(pill.control.getHoveredIndex(), -1);

    juce::Component parent;
    parent.addAndMakeVisible(pill.control);
    // Disabling the parent disables the child too. As press() bypasses JUCE's event dispatch, the
    // control itself has to ignore the click.
    parent.setEnabled(false);
    pill.press(50.0f);
    EXPECT_EQ(pill.control.getSelectedIndex(), 2);
    EXPECT_EQ(pill.changes.size(), 1u);
}

TEST(SegmentedPill, SelectionStaysWithinTheSegments)
{
    Pill pill(300);
    // Too high an index ends at the last segment, 2; fewer segments pull it down to 1, and none at
    // all leave 0, not -1. None of these changes made in code reaches the callback.
    pill.control.setSelectedIndex(7);
    EXPECT_EQ(pill.control.getSelectedIndex(), 2);
    pill.control.setSegments({"", ""});
    EXPECT_EQ(pill.control.getSelectedIndex(), 1);
    pill.control.setSegments({});
    EXPECT_EQ(pill.control.getSelectedIndex(), 0);
    EXPECT_TRUE(pill.control.segmentRects().isEmpty());
    EXPECT_TRUE(sameImage(render(pill.control), juce::Image(juce::Image::ARGB, 300, 32, true)));
    EXPECT_TRUE(pill.changes.empty());
}

TEST(SegmentedPill, TheSelectedSegmentIsPinkWithoutDividersAndADisabledPillIsDimmed)
{
    // Both gradient stops get the same pink, so a pixel of the selected segment has one exact
    // colour wherever it is probed. The labels are empty, so no text covers the probes.
    ColourOverride theme({{&TC::Button::PINK_GRADIENT_1, juce::Colour(0xFFFF0080u)},
                          {&TC::Button::PINK_GRADIENT_2, juce::Colour(0xFFFF0080u)},
                          {&TC::Button::DARK_FILL, juce::Colour(0xFF000040u)},
                          {&TC::Button::BORDER_NORMAL_1, juce::Colour(0xFF00FF00u)}});
    Pill pill(300);
    pill.control.setSelectedIndex(1);
    const auto image = render(pill.control);
    EXPECT_EQ(image.getPixelAt(150, 16), juce::Colour(0xFFFF0080u));
    EXPECT_EQ(image.getPixelAt(50, 16), juce::Colour(0xFF000040u));
    EXPECT_EQ(image.getPixelAt(100, 16), juce::Colour(0xFFFF0080u)); // no divider by the selected segment

    pill.control.setSelectedIndex(0);
    // With segment 0 selected, the boundary at 200 lies between two unselected segments, so a line
    // shows there.
    EXPECT_NE(render(pill.control).getPixelAt(200, 16), juce::Colour(0xFF000040u)); // the divider at 200

    juce::Component parent;
    parent.addAndMakeVisible(pill.control);
    parent.setEnabled(false);
    const auto dimmed = render(pill.control);
    EXPECT_NE(dimmed.getPixelAt(50, 16), juce::Colour(0xFFFF0080u));
    EXPECT_GT(dimmed.getPixelAt(50, 16).getRed(), 0x80); // still pink under the dark overlay
}
} // namespace
