/*
 * Paints panels into images and reads single pixels to tell which surface was drawn. Each gradient
 * is first given two equal stops in a colour of its own, so one probe identifies the surface
 * wherever it lands. The tests then vary size, transparency, nesting, style and theme, since these
 * together decide between the normal, inset, base and stacked fills. Theme and colours are shared
 * state: a theme is applied first and the flat colours are set over it. The last test stands apart
 * and checks the easing curve by its values.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/widgets/AnimationCurves.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;
namespace RP = TemplateConstantsV2::RoundedPanel;

// A panel whose settings the test sets, counting its content paints.
struct Panel : RoundedPanelBase
{
    using RoundedPanelBase::borderThickness;
    using RoundedPanelBase::cornerRadius;
    using RoundedPanelBase::forceMobileBacking;
    using RoundedPanelBase::mobileBackingLightThemeOnly;
    using RoundedPanelBase::backingPastelOffset;
    using RoundedPanelBase::surfaceStyle;
    using RoundedPanelBase::transparentBackground;
    using RoundedPanelBase::useMobileBacking;

    // Counts calls, so a test can tell that the content was painted even when the panel itself
    // draws nothing.
    void paintContent(juce::Graphics&) override { ++contentPaints; }
    int contentPaints = 0;
};

const juce::Colour styleFill{0xFF102030u}, insetFill{0xFF405060u}, baseFill{0xFF708090u}, stackedFill{0xFFA0B0C0u};

// Every surface in one flat colour each, so that a probe tells which one was painted.
class RoundedPanelTest : public ThemeManagerTest
{
protected:
    // Call this after a theme is applied, so that the flat colours hold whatever the theme has
    // set.
    void flatten()
    {
        colours.set(RP::BG_GRADIENT_1, styleFill);
        colours.set(RP::BG_GRADIENT_2, styleFill);
        colours.set(RP::INSET_SECTION_FILL_1, insetFill);
        colours.set(RP::INSET_SECTION_FILL_2, insetFill);
        colours.set(RP::MOBILE_BACKING_BASE_FILL_1, baseFill);
        colours.set(RP::MOBILE_BACKING_BASE_FILL_2, baseFill);
        colours.set(RP::MOBILE_BACKING_STACKED_FILL_1, stackedFill);
        colours.set(RP::MOBILE_BACKING_STACKED_FILL_2, stackedFill);
    }

    // Renders afresh on each call, so a setting or parent changed in between shows in the next
    // result.
    static juce::uint32 centreOf(Panel& panel)
    {
        return argbAt(render(panel), panel.getWidth() / 2, panel.getHeight() / 2);
    }

    ColourOverride colours;
};

TEST_F(RoundedPanelTest, CornerRadiusIsClampedToHalfTheSmallerSide)
{
    flatten();
    Panel panel;
    // Without a border the probes near the edge meet the fill itself.
    panel.borderThickness = 0.0f;
    // The radius of 40 is cut to 20 / 2 = 10. Pixel (1, 1) is then about 12 from the corner's
    // centre at (10, 10), so it stays clear, while (10, 1) is about 8.5 away and is filled.
    panel.cornerRadius = 40.0f;
    panel.setSize(20, 100);
    const auto image = render(panel);
    // A pill: the ends are half circles of radius 10, the sides straight.
    EXPECT_EQ(argbAt(image, 1, 1), 0u);
    EXPECT_EQ(argbAt(image, 10, 1), styleFill.getARGB());
    EXPECT_EQ(argbAt(image, 1, 50), styleFill.getARGB());
    EXPECT_EQ(argbAt(image, 1, 98), 0u);

    panel.setSize(0, 0); // radius 0, nothing to paint, content still called
    // The render above already painted once, so the count starts again for the direct call.
    panel.contentPaints = 0;
    juce::Image none(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(none);
    // The panel has no area, so paint is called directly on a small image that merely supplies a
    // graphics context.
    panel.paint(g);
    EXPECT_EQ(panel.contentPaints, 1);
}

TEST_F(RoundedPanelTest, TransparentPanelWithoutBorderPaintsOnlyContentAndIsPassedOverWhenStacking)
{
    flatten();
    Panel outer, clear, inner;
    outer.setSize(200, 200);
    clear.transparentBackground = true;
    clear.borderThickness = 0.0f;
    clear.setBounds(outer.getLocalBounds());
    // Asking for the backing is not enough by itself: forcing it makes it show whatever the global
    // switch says.
    inner.useMobileBacking = inner.forceMobileBacking = true;
    inner.setBounds(20, 20, 100, 100);

    const auto image = render(clear);
    // Compared with a blank image of the same size, an empty difference means that no pixel was
    // drawn.
    EXPECT_TRUE(differenceBounds(image, juce::Image(juce::Image::ARGB, 200, 200, true)).isEmpty());
    EXPECT_EQ(clear.contentPaints, 1);

    // Inside only the clear panel the backing is not stacked; a painting panel further up is
    // found past it.
    clear.addAndMakeVisible(inner);
    EXPECT_EQ(centreOf(inner), baseFill.getARGB());
    outer.addAndMakeVisible(clear);
    EXPECT_EQ(centreOf(inner), stackedFill.getARGB());
}

TEST_F(RoundedPanelTest, SurfaceStylesAndBackingFollowTheTheme)
{
    struct Case
    {
        const char* what;
        bool light;
        int style;
        bool backing, lightOnly;
        juce::uint32 centre;
    };
    // The light-only flag matters just where backing is on: the same panel shows the normal fill
    // in the dark theme and the backing in the light one.
    const Case cases[] = {
        {"inset, dark: unfilled", false, RoundedPanelBase::InsetSection, false, false, 0u},
        {"inset, light: inset pair", true, RoundedPanelBase::InsetSection, false, false, insetFill.getARGB()},
        {"default style, light", true, RoundedPanelBase::Default, false, false, styleFill.getARGB()},
        {"light-only backing, dark: normal fill", false, RoundedPanelBase::Default, true, true, styleFill.getARGB()},
        {"light-only backing, light: backing", true, RoundedPanelBase::Default, true, true, baseFill.getARGB()},
        {"backing, dark, zero offsets: constant colours", false, RoundedPanelBase::Default, true, false,
         baseFill.getARGB()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.light)
            Theme::FactoryThemes::applyLightPreview();
        else
            Theme::FactoryThemes::applyDefault();
        // Has to follow the theme change in each round, or the probe could meet the theme's own
        // colours.
        flatten();

        Panel panel;
        panel.borderThickness = 0.0f;
        panel.surfaceStyle = c.style;
        panel.useMobileBacking = panel.forceMobileBacking = c.backing;
        panel.mobileBackingLightThemeOnly = c.lightOnly;
        panel.setSize(60, 40);
        // Compared as text, so a failure prints the two colours in readable form.
        EXPECT_EQ(hex(juce::Colour(centreOf(panel))), hex(juce::Colour(c.centre)));
    }
}

TEST_F(RoundedPanelTest, DarkBackingWithAnOffsetIsDerivedFromThePanelGradient)
{
    flatten();
    Panel panel;
    panel.borderThickness = 0.0f;
    panel.useMobileBacking = panel.forceMobileBacking = true;
    // With zero offsets the dark backing uses its constant colours, as the table above shows. A
    // non-zero offset switches to colours worked out from the panel gradient.
    panel.backingPastelOffset = 0.5f;
    panel.setSize(60, 40);
    const auto centre = juce::Colour(centreOf(panel));
    EXPECT_EQ(centre.getAlpha(), 173);
    // Alpha is made full first, so the difference has to lie in the colour and not just in the
    // transparency.
    EXPECT_NE(centre.withAlpha((juce::uint8) 255), baseFill);
    // Paler than the panel colour it comes from.
    EXPECT_LT(centre.getSaturation(), styleFill.getSaturation());

    // Without the global switch and without forcing, the normal fill shows.
    panel.forceMobileBacking = false;
    EXPECT_EQ(centreOf(panel), styleFill.getARGB());
}

// Inputs outside 0 to 1 are clamped: -0.5 gives 0 and 3 gives 1. The ends have zero tolerance and
// must be exact; between them 0.002 is allowed, so at 0.5 results from 0.774 to 0.778 pass.
TEST(AnimationCurves, CubicBezierMatchesTheProgramCurve)
{
    const struct
    {
        float t, expected, tolerance;
    } cases[] = {{0.25f, 0.237f, 0.002f}, {0.5f, 0.776f, 0.002f}, {0.75f, 0.959f, 0.002f}, {0.0f, 0.0f, 0.0f},
                 {-0.5f, 0.0f, 0.0f},     {1.0f, 1.0f, 0.0f},     {3.0f, 1.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(AnimationCurves::cubicBezier(c.t), c.expected, c.tolerance) << "t = " << c.t;
}
} // namespace
