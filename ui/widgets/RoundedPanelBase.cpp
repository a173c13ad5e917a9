/*
 * Paints a panel's surface in layers, then hands over to paintContent for whatever a subclass
 * draws on top. From the bottom up the layers are an optional backing, a theme tint or a style
 * gradient, and the border. The backing's colours depend on the theme and on whether an ancestor
 * is a panel that paints a surface too. Theme values are read at each paint, so nothing is cached
 * here.
 */
#include "ui/widgets/RoundedPanelBase.h"

#include "ui/theme/ThemeEngine.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>
#include <cmath>

namespace RP = TemplateConstantsV2::RoundedPanel;

namespace
{
juce::ColourGradient diagonal(juce::Colour from, juce::Colour to, float w, float h)
{
    return juce::ColourGradient(from, 0.0f, 0.0f, to, w, h, false);
}
} // namespace

void RoundedPanelBase::paint(juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const juce::Rectangle<float> area(0.0f, 0.0f, w, h);

    // An empty area skips the surface, but paintContent below is still called.
    if (!area.isEmpty())
    {
        // The radius is held to half the shorter side: a panel of 100 by 20 with a cornerRadius of
        // 15 gets 10.
        const float radius = std::max(0.0f, std::min({w * 0.5f, h * 0.5f, cornerRadius}));
        const bool light = WidgetColours::isLightTheme();

        const bool backing = useMobileBacking && !(mobileBackingLightThemeOnly && !light)
                             && (forceMobileBacking || RP::MOBILE_BACKING_ENABLED) && paintsSurface();
        // An inset section has no fill of its own in a dark theme; a backing and the border are
        // still drawn.
        const bool unfilled = surfaceStyle == InsetSection && !light;

        const auto fill = [&](const juce::ColourGradient& gradient) {
            g.setGradientFill(gradient);
            if (roundedCorners)
                g.fillRoundedRectangle(area, radius);
            else
                g.fillRect(area);
        };

        if (backing)
            fill(backingGradient(w, h, light, isStackedOnPanel()));

        if (!transparentBackground && !unfilled)
        {
            // The tint goes over the backing when there is one, whereas the style gradient is
            // drawn only without a backing. The tint needs rounded corners; a square panel falls
            // through to the style gradient.
            if (roundedCorners && useThemeTintGradient)
            {
                const auto& palette = Theme::ThemeManager::getInstance().getPalette();
                fill(diagonal(WidgetColours::withAlphaFloat(palette.darkPurpleBlack, themeTintStartAlpha),
                              WidgetColours::withAlphaFloat(palette.backgroundColour1, themeTintEndAlpha), w, h));
            }
            else if (!backing)
            {
                fill(styleGradient(w, h, light));
            }
        }

        if (borderThickness > 0.0f)
        {
            juce::Path outline;
            if (roundedCorners)
                outline.addRoundedRectangle(area, radius);
            else
                outline.addRectangle(area);
            g.setGradientFill(WidgetColours::panelBorderGradient({0.0f, 0.0f}, {w, h}));
            g.strokePath(outline, juce::PathStrokeType(borderThickness));
        }
    }

    paintContent(g);
}

void RoundedPanelBase::paintContent(juce::Graphics&) {}

// The search starts at the parent, so the panel does not count itself, and it goes up through
// ancestors that are not panels.
bool RoundedPanelBase::isStackedOnPanel() const
{
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* panel = dynamic_cast<const RoundedPanelBase*>(p); panel != nullptr && panel->paintsSurface())
            return true;
    return false;
}

juce::ColourGradient RoundedPanelBase::backingGradient(float w, float h, bool lightTheme, bool stacked) const
{
    // Both offsets have to be near zero for the fixed fills; if just one is set, stacked and
    // unstacked panels alike take the computed colours below.
    const bool noOffsets = std::abs(backingPastelOffset) <= 1.0e-4f && std::abs(stackedBackingPastelOffset) <= 1.0e-4f;
    if (lightTheme || noOffsets)
        return stacked ? diagonal(RP::MOBILE_BACKING_STACKED_FILL_1, RP::MOBILE_BACKING_STACKED_FILL_2, w, h)
                       : diagonal(RP::MOBILE_BACKING_BASE_FILL_1, RP::MOBILE_BACKING_BASE_FILL_2, w, h);

    // A dark theme with an offset: the panel gradient made paler (positive amounts) or richer.
    const auto& seeds = Theme::ThemeManager::getInstance().getSeeds();
    // The theme's amount and the panel's offset add up and are then limited: 0.4 with an offset of
    // 0.8 gives 1.2, which becomes 1.
    const float amount = std::clamp(stacked ? seeds.sunlightStackedPastel + stackedBackingPastelOffset
                                            : seeds.sunlightBasePastel + backingPastelOffset,
                                    -1.0f, 1.0f);
    // A stacked panel is slightly more opaque: 184 of 255 is about 72%, 173 about 68%.
    const auto alpha = (juce::uint8)(stacked ? 184 : 173);
    return diagonal(Theme::Detail::sunlight(RP::BG_GRADIENT_1, amount, alpha),
                    Theme::Detail::sunlight(RP::BG_GRADIENT_2, amount, alpha), w, h);
}

juce::ColourGradient RoundedPanelBase::styleGradient(float w, float h, bool lightTheme) const
{
    if (lightTheme)
    {
        switch (surfaceStyle)
        {
            case HeroSubtle:
                return diagonal(RP::HERO_PNG_LIGHT_THEME_SUBTLE_FILL_1, RP::HERO_PNG_LIGHT_THEME_SUBTLE_FILL_2, w, h);
            case NestedCard: return diagonal(RP::NESTED_CARD_FILL_1, RP::NESTED_CARD_FILL_2, w, h);
            case InsetSection: return diagonal(RP::INSET_SECTION_FILL_1, RP::INSET_SECTION_FILL_2, w, h);
            // The remaining styles leave the switch and share the gradient that dark themes use.
            default: break;
        }
    }
    return diagonal(RP::BG_GRADIENT_1, RP::BG_GRADIENT_2, w, h);
}
