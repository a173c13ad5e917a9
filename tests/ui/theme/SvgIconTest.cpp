/*
 * Checks how SVG icons are recoloured. A drawing is parsed, tinted and flattened into its shapes,
 * whose fills and strokes are compared as hex text. The cases run from text that yields no
 * drawable, through which source colours follow the tint and how the active theme changes that
 * choice, to a retinted copy that must not disturb its source. The fixture builds on the theme
 * manager's one because the result depends on the theme in force.
 */
#include "tests/ui/theme/ThemeTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/SvgIcon.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Opaque black, half-transparent black, a black outline, a gradient from black, red and white.
const char* const iconSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 10">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#ffffff"/>
    </linearGradient>
  </defs>
  <rect id="solid" x="0" y="0" width="4" height="4" fill="#000000"/>
  <rect id="half" x="5" y="0" width="4" height="4" fill="#000000" fill-opacity="0.5"/>
  <path id="outline" d="M0 5 L4 5 L4 9 Z" fill="none" stroke="#000000" stroke-width="1"/>
  <rect id="gradient" x="10" y="0" width="4" height="4" fill="url(#g)"/>
  <rect id="red" x="15" y="0" width="4" height="4" fill="#ff0000"/>
  <rect id="white" x="20" y="0" width="4" height="4" fill="#ffffff"/>
</svg>)svg";

struct Shapes
{
    // Borrowed pointers into the drawable tree, valid only while the root passed to the
    // constructor lives.
    std::vector<const juce::DrawableShape*> all;

    explicit Shapes(const juce::Drawable& root) { collect(root); }

    // Visits a component before its children, so entries follow the order of the SVG elements: for
    // iconSvg, index 0 is the solid square, 2 the outline and 5 the white square.
    void collect(const juce::Component& c)
    {
        if (auto* shape = dynamic_cast<const juce::DrawableShape*>(&c))
            all.push_back(shape);
        for (auto* child : c.getChildren())
            collect(*child);
    }

    std::vector<std::string> fills() const
    {
        // An unfilled path still yields a colour, the transparent 00000000, so no shape is dropped
        // and positions stay aligned with the SVG.
        std::vector<std::string> out;
        for (auto* s : all)
            out.push_back(s->getFill().isColour() ? hex(s->getFill().colour)
                                                  : (s->getFill().isGradient() ? "gradient" : "other"));
        return out;
    }

    std::vector<std::string> strokes() const
    {
        std::vector<std::string> out;
        // Unlike fills, this skips shapes without a stroke width, so the six shapes of iconSvg
        // give a single entry.
        for (auto* s : all)
            if (s->getStrokeType().getStrokeThickness() > 0.0f && s->getStrokeFill().isColour())
                out.push_back(hex(s->getStrokeFill().colour));
        return out;
    }
};

class SvgIconTest : public ThemeManagerTest
{};

TEST_F(SvgIconTest, UnusableTextGivesNull)
{
    const juce::Colour c(0xFF336699u);
    EXPECT_EQ(Theme::SvgIcon::createTintedDrawableFromSvg({}, c), nullptr);
    EXPECT_EQ(Theme::SvgIcon::createTintedDrawableFromSvg("not xml at all <", c), nullptr);
    EXPECT_EQ(Theme::SvgIcon::createTintedDrawableFromSvg("<notsvg/>", c), nullptr);
    EXPECT_EQ(Theme::SvgIcon::createRetintedCopy(nullptr, c), nullptr);
}

TEST_F(SvgIconTest, OnlyExactSourceColoursTakeTheTint)
{
    const auto icon = Theme::SvgIcon::createTintedDrawableFromSvg(iconSvg, juce::Colour(0xFF336699u));
    ASSERT_NE(icon, nullptr);
    const Shapes shapes(*icon);

    // Solid and white take the colour; half-transparent black, the gradient and red keep theirs.
    EXPECT_EQ(shapes.fills(),
              (std::vector<std::string>{"FF336699", "80000000", "00000000", "gradient", "FFFF0000", "FF336699"}));
    EXPECT_EQ(shapes.strokes(), std::vector<std::string>{"FF336699"});
}

TEST_F(SvgIconTest, ThemeTextColoursAreSourcesToo)
{
    // In the light theme the text and icon colour is ink: an icon drawn in ink follows the tint,
    // and white still does.
    const juce::String inkIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
      <rect x="0" y="0" width="4" height="4" fill="#030408"/><rect x="5" y="0" width="4" height="4" fill="#ffffff"/>
    </svg>)";
    const juce::Colour tint(0xFF20A040u);

    // The temporary drawable lives until the end of the full expression, so the pointers in Shapes
    // still hold while fills copies the colours out as strings.
    EXPECT_EQ(Shapes(*Theme::SvgIcon::createTintedDrawableFromSvg(inkIcon, tint)).fills(),
              (std::vector<std::string>{"FF030408", "FF20A040"}));

    // Text and tint stay the same, so the changed first fill can come only from the theme, which
    // must be consulted at the time of the call.
    Theme::FactoryThemes::applyLightPreview();
    EXPECT_EQ(Shapes(*Theme::SvgIcon::createTintedDrawableFromSvg(inkIcon, tint)).fills(),
              (std::vector<std::string>{"FF20A040", "FF20A040"}));
}

TEST_F(SvgIconTest, RetintedCopyLeavesItsSourceAlone)
{
    const auto xml = juce::XmlDocument::parse(iconSvg);
    ASSERT_NE(xml, nullptr);
    const auto original = juce::Drawable::createFromSVG(*xml);
    ASSERT_NE(original, nullptr);
    const auto before = Shapes(*original).fills();

    const auto copy = Theme::SvgIcon::createRetintedCopy(original.get(), juce::Colour(0xFFAA5500u));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Shapes(*copy).fills(),
              (std::vector<std::string>{"FFAA5500", "80000000", "00000000", "gradient", "FFFF0000", "FFAA5500"}));
    EXPECT_EQ(Shapes(*original).fills(), before);
    // Without this fixed value, the comparison above would also pass for a source that had never
    // been black.
    EXPECT_EQ(before[0], "FF000000");
}
} // namespace
