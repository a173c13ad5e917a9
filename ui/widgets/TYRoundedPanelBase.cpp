/*
 * Paints a panel in a fixed order: the fill, the border over it, then the subclass's content on
 * top. The choice of fill is made afresh at each paint from the panel's settings, the theme's base
 * seed and, with mobile backing, the panels above it in the component tree. Nothing of that choice
 * is stored, so a setter only has to record its value and repaint.
 */
#include "ui/widgets/TYRoundedPanelBase.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeManager.h"

namespace RP = TemplateConstantsV2::RoundedPanel;

bool TYRoundedPanelBase::isDarkTheme()
{
    const auto base = Theme::ThemeManager::getInstance().getSeeds().backgroundBase;
    // The brightest channel decides, not the perceived brightness: (127, 127, 127) is dark, while
    // a deep blue of (0, 0, 128) is light.
    return std::max({base.getRed(), base.getGreen(), base.getBlue()}) <= 127;
}

bool TYRoundedPanelBase::backingInForce() const
{
    // A panel with neither fill nor border of its own gets no backing, so a purely structural
    // container stays invisible.
    return useMobileBacking && RP::MOBILE_BACKING_ENABLED && paintsItself();
}

bool TYRoundedPanelBase::isStackedBacking() const
{
    if (!backingInForce())
        return false;
    // Looks through all ancestors, not just the parent, since plain components may lie between two
    // panels.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
    {
        // This type is tested first because it is also a RoundedPanelBase: one that paints nothing
        // is passed over by its own rule and is not asked the kit's paintsSurface.
        if (auto* ty = dynamic_cast<const TYRoundedPanelBase*>(p))
        {
            if (ty->paintsItself())
                return true;
        }
        else if (auto* kit = dynamic_cast<const RoundedPanelBase*>(p); kit != nullptr && kit->paintsSurface())
            return true;
    }
    return false;
}

std::pair<juce::Colour, juce::Colour> TYRoundedPanelBase::fillColours() const
{
    // Comes before the transparency test, which is why backing fills even a transparent panel.
    if (backingInForce())
        return isStackedBacking() ? std::pair{RP::MOBILE_BACKING_STACKED_FILL_1, RP::MOBILE_BACKING_STACKED_FILL_2}
                                  : std::pair{RP::MOBILE_BACKING_BASE_FILL_1, RP::MOBILE_BACKING_BASE_FILL_2};
    const bool dark = isDarkTheme();
    if (transparent || (surfaceStyle == InsetSection && dark))
        return {juce::Colours::transparentBlack, juce::Colours::transparentBlack};
    // A dark theme has no pairs by style: hero and nested panels fall through to the general
    // gradient there, as unlisted styles do in a light theme.
    if (!dark)
        switch (surfaceStyle)
        {
            case HeroSubtle: return {RP::HERO_PNG_LIGHT_THEME_SUBTLE_FILL_1, RP::HERO_PNG_LIGHT_THEME_SUBTLE_FILL_2};
            case NestedCard: return {RP::NESTED_CARD_FILL_1, RP::NESTED_CARD_FILL_2};
            case InsetSection: return {RP::INSET_SECTION_FILL_1, RP::INSET_SECTION_FILL_2};
            default: break;
        }
    return {RP::BG_GRADIENT_1, RP::BG_GRADIENT_2};
}

void TYRoundedPanelBase::paint(juce::Graphics& g)
{
    // Copied at each paint because owners may write the public field directly, without the setter.
    transparentBackground = transparent; // what panels inside this one see of it
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> area(0.0f, 0.0f, w, h);
    if (!area.isEmpty())
    {
        // Mirrors the cases in which fillColours gives a real pair; a change to one has to be made
        // in the other.
        const bool filled = backingInForce() || !(transparent || (surfaceStyle == InsetSection && isDarkTheme()));
        if (filled)
        {
            const auto [first, second] = fillColours();
            g.setGradientFill(juce::ColourGradient(first, 0.0f, 0.0f, second, w, h, false));
            if (roundedCorners)
                g.fillRoundedRectangle(area, cornerRadius);
            else
                g.fillRect(area);
        }
        if (borderThickness > 0.0f && !borderless)
        {
            // The first and last stops sit in opposite corners, and the two added ones at 8 and 87
            // percent of the diagonal between them.
            juce::ColourGradient border(RP::BORDER_GRADIENT_1, 0.0f, 0.0f, RP::BORDER_GRADIENT_4, w, h, false);
            border.addColour(0.08, RP::BORDER_GRADIENT_2);
            border.addColour(0.87, RP::BORDER_GRADIENT_3);
            g.setGradientFill(border);
            if (roundedCorners)
                g.drawRoundedRectangle(area, cornerRadius, borderThickness);
            else
                g.drawRect(area, borderThickness);
        }
    }
    // Runs for an empty area and for a panel that paints nothing too, so subclasses can rely on
    // being called.
    paintContent(g);
}

void TYRoundedPanelBase::setCornerRadius(float radius)
{
    cornerRadius = radius;
    repaint();
}

void TYRoundedPanelBase::setBorderThickness(float thickness)
{
    borderThickness = thickness;
    repaint();
}

void TYRoundedPanelBase::setRoundedCorners(bool rounded)
{
    roundedCorners = rounded;
    repaint();
}

void TYRoundedPanelBase::setTransparent(bool shouldBeTransparent)
{
    transparent = shouldBeTransparent;
    // Set at once as well, so that panels inside that paint or ask before this one's next paint
    // see the new state.
    transparentBackground = shouldBeTransparent;
    repaint();
}

void TYRoundedPanelBase::setHideBorder(bool hide)
{
    borderless = hide;
    repaint();
}

void TYRoundedPanelBase::setSurfaceStyle(int style)
{
    surfaceStyle = style;
    repaint();
}

void TYRoundedPanelBase::setMobileBacking(bool backing)
{
    // Only records the wish; backingInForce decides at paint time whether it applies.
    useMobileBacking = backing;
    repaint();
}
