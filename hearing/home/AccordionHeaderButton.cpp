/*
 * Draws and lays out an accordion header and turns mouse events into onClick. The setters store a
 * flag, return early when nothing changes, and otherwise refresh just what depends on that flag:
 * colour, layout or painting. The header doesn't change its own expanded state on a click; the
 * owner does so through setExpanded.
 */
#include "hearing/home/AccordionHeaderButton.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"

namespace
{
// The arrow points right as drawn; paintContent turns it up or down by a quarter turn.
const char* const chevronSvg =
    "\n<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"24\" viewBox=\"0 0 24 24\" width=\"24\">"
    "<path d=\"M0 0h24v24H0z\" fill=\"none\"/>"
    "<path d=\"M10 6L8.59 7.41 13.17 12l-4.58 4.59L10 18l6-6z\" fill=\"#FFFFFFFF\"/></svg>";
} // namespace

AccordionHeaderButton::AccordionHeaderButton(PanelEdge panelEdge) : edge(panelEdge)
{
    cornerRadius = 12.0f;
    borderThickness = 1.5f;
    transparent = true;

    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setJustification(juce::Justification::centred);
    titleLabel.setUnderline(false);
    // Lets clicks on the title reach the header itself.
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    // Also makes the first chevron drawable, which the setters would otherwise create only on a
    // change.
    refreshThemeColours();
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

AccordionHeaderButton::~AccordionHeaderButton() = default;

void AccordionHeaderButton::setInteractive(bool value)
{
    if (interactive == value)
        return;
    interactive = value;
    setMouseCursor(value ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    updateTitleColour();
    repaint();
}

void AccordionHeaderButton::setExpanded(bool value)
{
    if (expanded == value)
        return;
    expanded = value;
    // The title colour depends on the open state, so the title and chevron are recoloured before
    // the repaint.
    updateTitleColour();
    repaint();
}

void AccordionHeaderButton::setPanelEdge(PanelEdge value)
{
    if (edge == value)
        return;
    edge = value;
    repaint();
}

void AccordionHeaderButton::setAccentWhenCollapsed(bool value)
{
    if (accentWhenCollapsed == value)
        return;
    accentWhenCollapsed = value;
    updateTitleColour();
    repaint();
}

void AccordionHeaderButton::setShowChevron(bool value)
{
    if (showChevron == value)
        return;
    showChevron = value;
    // The chevron takes room from the trailing component, and the header's size hasn't changed, so
    // the layout has to be run by hand.
    resized();
    repaint();
}

void AccordionHeaderButton::setTrailingComponent(juce::Component* component, int width, int height)
{
    // Only the pointer is kept and resized uses it each time, so the component must stay alive
    // while it is set here.
    trailingComponent = component;
    trailingWidth = width;
    trailingHeight = height;
    if (component != nullptr)
    {
        component->setVisible(true);
        if (component->getParentComponent() != this)
            addAndMakeVisible(*component);
    }
    resized();
}

float AccordionHeaderButton::chevronAngle() const noexcept
{
    // A closed Top header points down and an open one up; Bottom is the reverse.
    const bool down = (edge == PanelEdge::Top) != expanded;
    return down ? juce::MathConstants<float>::halfPi : -juce::MathConstants<float>::halfPi;
}

juce::Colour AccordionHeaderButton::titleColour() const
{
    if (interactive && !expanded && accentWhenCollapsed)
        return TemplateConstantsV2Default::Text::PRIMARY;
    return TemplateConstantsV2::Text::PRIMARY;
}

void AccordionHeaderButton::updateTitleColour()
{
    const auto colour = titleColour();
    titleLabel.setTextColour(colour);
    // The colour is baked into the drawable, so a new colour needs a new drawable.
    chevron = Theme::SvgIcon::createTintedDrawableFromSvg(chevronSvg, colour);
}

void AccordionHeaderButton::refreshThemeColours()
{
    updateTitleColour();
    repaint();
}

void AccordionHeaderButton::mouseEnter(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    hovered = true;
    repaint();
}

void AccordionHeaderButton::mouseExit(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    hovered = false;
    pressed = false;
    repaint();
}

void AccordionHeaderButton::mouseDown(const juce::MouseEvent&)
{
    if (!interactive)
        return;
    pressed = true;
    repaint();
}

void AccordionHeaderButton::mouseUp(const juce::MouseEvent& event)
{
    if (!interactive)
        return;
    pressed = false;
    repaint();
    // The release comes to the component that was pressed even if the mouse has left it, so the
    // position decides whether it counts as a click. The callback comes last, after the pressed
    // look is cleared.
    const auto p = event.getPosition();
    if (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && onClick)
        onClick();
}

void AccordionHeaderButton::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Space is handed out from the right, inside margins of 8. At 300 x 40 with a chevron and a 24
    // x 24 trailing component, inner starts at 284; the chevron's slot of 28 leaves 256 and puts
    // the icon at x = 270, then the trailing slot of 24 leaves 232 and puts the component at x =
    // 240.
    int inner = juce::jmax(w - 16, 0);
    chevronArea = {};
    if (showChevron)
    {
        const int slot = juce::jmin(inner, 28);
        inner -= slot;
        chevronArea = {8 + inner + (slot - 16) / 2, (h - 16) / 2, 16, 16};
    }
    if (trailingComponent != nullptr)
    {
        const int th = trailingHeight;
        // The slot is never wider than the component's height, and shrinks to 0 when no room is
        // left.
        const int slot = juce::jmin(inner, trailingWidth + 8, th);
        inner -= slot;
        trailingComponent->setBounds(8 + inner + (slot - th) / 2, (h - th) / 2, th, th);
    }
    // The title ignores the chevron and trailing component, so it stays centred on the whole
    // strip.
    titleLabel.setBounds(12, 0, juce::jmax(w - 24, 0), h);
}

void AccordionHeaderButton::paintContent(juce::Graphics& g)
{
    namespace P = TemplateConstantsV2::CorePalette;
    // The box is inset by 0.75 on each side, half of the 1.5 border.
    const float a = juce::jmax(static_cast<float>(getWidth()) - 1.5f, 0.0f);
    const float b = juce::jmax(static_cast<float>(getHeight()) - 1.5f, 0.0f);

    if (interactive)
    {
        if (!expanded && accentWhenCollapsed)
        {
            // Lies 1 px further in than the box: at width 300 it runs from 1.75 to 298.25.
            const juce::Rectangle<float> accent(1.75f, 1.75f, juce::jmax(a - 2.0f, 0.0f), juce::jmax(b - 2.0f, 0.0f));
            // The gradient colours are translucent, so a dark layer goes under them first.
            g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x6B)));
            g.fillRoundedRectangle(accent, 11.0f);
            g.setGradientFill(juce::ColourGradient(
                P::PURPLE_VARIANT.withAlpha(static_cast<juce::uint8>(0x8C)), 0.75f, b / 2.0f + 0.75f,
                P::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(0x6B)), a + 0.75f, b / 2.0f + 0.75f, false));
            g.fillRoundedRectangle(accent, 11.0f);
            g.setColour(P::ACCENT_PINK_LIGHT.withAlpha(static_cast<juce::uint8>(0xF2)));
            g.drawRoundedRectangle(accent, 11.0f, 2.2f);
        }
        if (pressed || hovered)
        {
            // Pressed wins over hovered, with about twice the opacity.
            g.setColour(P::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(pressed ? 0x1F : 0x0F)));
            g.fillRoundedRectangle({0.75f, 0.75f, a, b}, 12.0f);
        }
    }

    if (showChevron && chevron != nullptr)
    {
        // Restores the graphics state afterwards, so that the rotation affects only the chevron.
        juce::Graphics::ScopedSaveState saved(g);
        const auto area = chevronArea.toFloat();
        g.addTransform(juce::AffineTransform::rotation(chevronAngle(), area.getCentreX(), area.getCentreY()));
        chevron->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    }
}
