/*
 * Checks the accordion header and the icon button as components built alone, with no panel around
 * them. The header tests set size, edge and flags through the setters, then compare bounds,
 * colours and angles, or send the header a press and a release. The icon tests hand the button a
 * pointer with a byte count and look at the icon it made and at rendered pixels.
 */
#include "hearing/home/AccordionHeaderButton.h"
#include "hearing/home/HomeIcons.h"
#include "tests/hearing/home/HomeTestSupport.h"
#include "ui/widgets/IconButtonComponent.h"

namespace
{
using namespace tessaly::test;
using HeaderTest = HomeTest;

TEST_F(HeaderTest, LayoutOfChevronTrailingComponentAndTitle)
{
    // At width 300 the trailing component ends at 264, 6 left of the chevron; without the chevron
    // it moves right by 28 and ends at 292, 8 from the edge. At width 40 it is centred on x = 8,
    // since -3 + 11 = 8, and runs past the left edge. Vertically, (40 - 16) / 2 = 12 and (40 - 22)
    // / 2 = 9.
    const struct
    {
        int width;
        bool chevron;
        juce::Rectangle<int> chevronArea, trailing;
    } cases[] = {
        {40, true, {12, 12, 16, 16}, {-3, 9, 22, 22}}, // no room left: a zero-width slot
        {300, true, {270, 12, 16, 16}, {242, 9, 22, 22}},
        {300, false, {}, {270, 9, 22, 22}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        AccordionHeaderButton header(AccordionHeaderButton::PanelEdge::Bottom);
        juce::Component trailing;
        header.setShowChevron(c.chevron);
        header.setTrailingComponent(&trailing, 22, 22);
        header.setBounds(0, 0, c.width, 40);
        EXPECT_EQ(header.getChevronArea(), c.chevronArea);
        EXPECT_EQ(trailing.getBounds(), c.trailing);
        EXPECT_EQ(header.titleLabel.getBounds(), juce::Rectangle<int>(12, 0, juce::jmax(c.width - 24, 0), 40));
        // The trailing component is declared after the header and so is destroyed first; the
        // header lets go of it while both exist.
        header.setTrailingComponent(nullptr, 0, 0);
    }
}

TEST_F(HeaderTest, ClicksOnlyWhileInteractiveAndReleaseOnTheEdgeIsOutside)
{
    AccordionHeaderButton header(AccordionHeaderButton::PanelEdge::Top);
    header.setBounds(0, 0, 200, 40);
    int clicks = 0;
    header.onClick = [&] { ++clicks; };

    header.mouseDown(mouseAt(header, {10, 10}));
    header.mouseUp(mouseAt(header, {10, 10}, {}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(header.isPressed());

    header.setInteractive(true);
    // Bounds are half open: in a 200 by 40 header the point 199, 39 is inside, while x = 200 or y
    // = 40 is outside. The press stays at 10, 10, so the release point decides.
    const struct
    {
        juce::Point<float> release;
        int clicks;
    } cases[] = {{{10, 10}, 1}, {{199, 39}, 1}, {{200, 10}, 0}, {{10, 40}, 0}, {{-1, 10}, 0}};
    for (const auto& c : cases)
    {
        clicks = 0;
        header.mouseDown(mouseAt(header, {10, 10}));
        EXPECT_TRUE(header.isPressed());
        header.mouseUp(mouseAt(header, c.release, {}));
        EXPECT_FALSE(header.isPressed());
        EXPECT_EQ(clicks, c.clicks) << c.release.toString();
    }
}

TEST_F(HeaderTest, TitleColourAndChevronDirection)
{
    ColourOverride themed({{&TemplateConstantsV2::Text::PRIMARY, juce::Colour(0xFF102030u)}});
    // White needs three things at once: interactive, collapsed and accent on. The first three rows
    // miss one each and take the themed primary colour.
    const struct
    {
        bool interactive, expanded, accent;
        bool fixedWhite;
    } cases[] = {
        {false, false, true, false},
        {true, true, true, false},
        {true, false, false, false},
        {true, false, true, true},
    };
    for (const auto& c : cases)
    {
        AccordionHeaderButton header(AccordionHeaderButton::PanelEdge::Bottom);
        header.setInteractive(c.interactive);
        header.setExpanded(c.expanded);
        header.setAccentWhenCollapsed(c.accent);
        EXPECT_EQ(header.titleColour(), c.fixedWhite ? juce::Colour(0xFFFFFFFFu) : juce::Colour(0xFF102030u));
        EXPECT_EQ(header.titleLabel.getTextColour(), header.titleColour());
    }

    const float down = juce::MathConstants<float>::halfPi;
    for (const auto edge : {AccordionHeaderButton::PanelEdge::Bottom, AccordionHeaderButton::PanelEdge::Top})
        for (const bool expanded : {true, false})
        {
            AccordionHeaderButton header(edge);
            header.setExpanded(expanded);
            // Either input flips the chevron: a Bottom header points down when expanded and up
            // when collapsed, a Top header the other way round.
            const bool pointsDown = (edge == AccordionHeaderButton::PanelEdge::Top) != expanded;
            EXPECT_FLOAT_EQ(header.chevronAngle(), pointsDown ? down : -down);
        }
}

TEST_F(HeaderTest, IconBytesAreReadByTheirCount)
{
    EXPECT_EQ(IconButtonComponent::svgTextFrom(HomeIcons::refreshSvg, HomeIcons::refreshSvgSize).length(), 352);
    EXPECT_TRUE(IconButtonComponent::svgTextFrom(HomeIcons::refreshSvg, HomeIcons::refreshSvgSize).endsWith("</svg>"));
    // The leading zero byte would end a C string at once. Its row passes 7: the zero and the six
    // characters of the tag, without the terminator.
    const char zeroFirst[] = "\0<svg/>";
    const struct
    {
        const char* data;
        int size;
        bool icon;
    } cases[] = {
        {HomeIcons::refreshSvg, HomeIcons::refreshSvgSize, true},
        {HomeIcons::gearSvg, HomeIcons::gearSvgSize, true},
        {HomeIcons::refreshSvg, 0, false},
        {nullptr, 352, false},
        {"not xml at all", 14, false},
        {zeroFirst, 7, false},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>", -1,
         true},
    };
    for (const auto& c : cases)
    {
        IconButtonComponent button(c.data, c.size);
        button.setSize(22, 22);
        EXPECT_EQ(button.getIcon() != nullptr, c.icon) << c.size;
        EXPECT_TRUE(button.getClickingTogglesState());
        EXPECT_EQ(button.getName(), "icon");
        // The disc is drawn with or without an icon.
        const auto image = render(button);
        EXPECT_NE(image.getPixelAt(11, 11).getAlpha(), 0) << c.size;
    }
}

TEST_F(HeaderTest, ThemeChangeRetintsTheIconFromTheBytes)
{
    IconButtonComponent button(HomeIcons::refreshSvg, HomeIcons::refreshSvgSize);
    button.setSize(48, 48);
    // The override starts after the button was built, so the green found below shows that
    // refreshThemeColours tinted the icon again.
    ColourOverride themed({{&TemplateConstantsV2::Text::PRIMARY, juce::Colour(0xFF00FF00u)}});
    button.refreshThemeColours();
    EXPECT_TRUE(containsColour(render(button), button.getLocalBounds(), juce::Colour(0xFF00FF00u)));
}
} // namespace
