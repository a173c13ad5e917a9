/*
 * Keeps the state of an icon button and paints it in one of several styles. The state is either
 * the toggle of juce::Button or, once two or more icons are given, an index that each click moves
 * on by one, and isOn() reads whichever applies. Icons are kept both as SVG text and as tinted
 * drawables, so a change of colour can build them again from the text. Painting goes in layers,
 * the style's background first, then the icon or state text, with the pulse and the hover or
 * pressed overlay placed around them as the style needs.
 */
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
constexpr float tileCorner = 15.0f;

// A linear gradient from the component's top left corner to the point (w, h), so fills and rims
// given the same size run along the same line.
juce::ColourGradient diagonal(juce::Colour from, juce::Colour to, float w, float h)
{
    return juce::ColourGradient(from, 0.0f, 0.0f, to, w, h, false);
}
} // namespace

const juce::String& ToggleIconButtonComponent::powerIconSvg()
{
    // A power symbol: an open ring and the bar through its gap.
    static const juce::String svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<path fill=\"#FFFFFF\" d=\"M6.84 5.63A9 9 0 1 0 17.16 5.63L15.9 7.43A6.8 6.8 0 1 1 8.1 7.43Z\"/>"
        "<rect fill=\"#FFFFFF\" x=\"10.9\" y=\"1.5\" width=\"2.2\" height=\"10.5\" rx=\"1.1\"/>"
        "</svg>";
    // The static string is built on the first call and lives until the program ends, so returning
    // a reference to it is valid for any caller.
    return svg;
}

ToggleIconButtonComponent::ToggleIconButtonComponent() : juce::Button("PowerToggle"), pulse(0.0167f, 30)
{
    // juce::Button flips the toggle state itself on a click; setMultiStateIcons turns this off
    // when an index takes over.
    setClickingTogglesState(true);
    // The painted button is kept as an image, so a setter that changes what paintButton reads has
    // to call repaint() or the old picture stays.
    setBufferedToImage(true);
    setIconFromSvg(powerIconSvg());
}

ToggleIconButtonComponent::~ToggleIconButtonComponent()
{
    // No tick may reach timerCallback once the members it uses are being destroyed.
    stopTimer();
}

juce::Colour ToggleIconButtonComponent::iconColour() const noexcept
{
    return useCustomIconColour ? customIconColour : TC::Button::ICON_COLOR;
}

// With several states, index 0 counts as off and every higher one as on: of three icons, 1 and 2
// are both on.
bool ToggleIconButtonComponent::isOn() const noexcept
{
    return multiStateEnabled ? multiStateIndex > 0 : getToggleState();
}

// The list keeps its own drawable and the caller owns the copy, so replacing the shown icon leaves
// the list intact. The index is not checked here: callers must pass one inside the list. A null
// entry gives a null icon, which paintIconOrText leaves undrawn.
std::unique_ptr<juce::Drawable> ToggleIconButtonComponent::copyOfState(int index) const
{
    const auto& entry = multiStateIcons[(size_t) index];
    return entry != nullptr ? entry->createCopy() : nullptr;
}

void ToggleIconButtonComponent::setIconFromSvg(const juce::String& svg)
{
    // The same text again is not parsed a second time; a change of colour goes through
    // refreshThemeColours instead.
    if (svg == iconSvg)
        return;
    iconSvg = svg;
    if (svg.isEmpty())
        return;
    icon = Theme::SvgIcon::createTintedDrawableFromSvg(iconSvg, iconColour());
    if (icon != nullptr)
        repaint();
}

void ToggleIconButtonComponent::rebuildStateIcons()
{
    multiStateIcons.clear();
    // A null result is stored too, so each drawable keeps the index of its SVG text.
    for (const auto& svg : multiStateSvgs)
        multiStateIcons.push_back(Theme::SvgIcon::createTintedDrawableFromSvg(svg, iconColour()));
}

void ToggleIconButtonComponent::setMultiStateIcons(const juce::StringArray& svgs)
{
    multiStateSvgs = svgs;
    rebuildStateIcons();
    // One icon or none is not a set of states: the method then returns with the shown icon and the
    // click behaviour untouched.
    multiStateEnabled = multiStateIcons.size() >= 2;
    if (!multiStateEnabled)
        return;
    // From here setMultiState sets the toggle state from the index, so the button must not flip it
    // on a click as well.
    setClickingTogglesState(false);
    multiStateIndex = 0;
    icon = copyOfState(0);
}

void ToggleIconButtonComponent::setMultiState(int index, juce::NotificationType notification)
{
    if (!multiStateEnabled || multiStateIcons.empty())
        return;
    // An index out of range is moved to the nearest end: with three icons, 5 becomes 2 and -1
    // becomes 0.
    multiStateIndex = std::clamp(index, 0, (int) multiStateIcons.size() - 1);
    icon = copyOfState(multiStateIndex);
    // Keeps the toggle state in step with the index, which AccentDisc relies on as it reads
    // getToggleState() directly. It is set silently, so the change is reported through
    // onMultiStateChanged alone.
    setToggleState(multiStateIndex > 0, juce::dontSendNotification);
    repaint();
    // Called last, so the callback already finds the new index, icon and toggle state. Only the
    // plain sendNotification value triggers it, and it does so even when the index is unchanged.
    if (notification == juce::sendNotification && onMultiStateChanged)
        onMultiStateChanged(multiStateIndex);
}

void ToggleIconButtonComponent::clicked()
{
    // Steps round the states: with three icons 0, 1, 2, then 0 again. In plain toggle mode there
    // is nothing to do, as juce::Button has already flipped the state.
    if (multiStateEnabled && !multiStateIcons.empty())
        setMultiState((multiStateIndex + 1) % (int) multiStateIcons.size(), juce::sendNotification);
}

void ToggleIconButtonComponent::setStyle(int newStyle)
{
    style = newStyle;
    repaint();
}

void ToggleIconButtonComponent::setIconPadding(float padding)
{
    iconPadding = padding;
    repaint();
}

void ToggleIconButtonComponent::setIconColour(juce::Colour colour)
{
    // The flag must be set before the refresh, which asks iconColour() for the tint. From then on
    // the custom colour also survives later theme refreshes.
    useCustomIconColour = true;
    customIconColour = colour;
    refreshThemeColours();
}

void ToggleIconButtonComponent::setStateTexts(const juce::String& newOffText, const juce::String& newOnText)
{
    // One non-empty text is enough to replace the icon in both states, in the styles that show
    // text. With "OFF" and an empty on text, the button shows nothing in its centre while on.
    offText = newOffText;
    onText = newOnText;
    repaint();
}

void ToggleIconButtonComponent::setPulseActive(bool active)
{
    pulse.setActive(active, *this, *this);
}

void ToggleIconButtonComponent::timerCallback()
{
    // The second argument is true while the button is off, the same condition under which
    // paintPulse draws.
    if (pulse.advance(*this, !isOn()))
        repaint();
}

void ToggleIconButtonComponent::refreshThemeColours()
{
    if (iconSvg.isNotEmpty())
    {
        // The plain icon comes first because it overwrites the shown one; with several states the
        // block below must follow to put the current state's icon back.
        icon = Theme::SvgIcon::createTintedDrawableFromSvg(iconSvg, iconColour());
        if (icon != nullptr)
            repaint();
    }
    if (!multiStateSvgs.isEmpty())
    {
        rebuildStateIcons();
        if (multiStateEnabled && multiStateIndex >= 0 && multiStateIndex < (int) multiStateIcons.size())
            icon = copyOfState(multiStateIndex);
    }
    // Needed even when no icon was rebuilt, since paintButton reads the theme's fills and rims
    // directly.
    repaint();
}

void ToggleIconButtonComponent::paintIconOrText(juce::Graphics& g, juce::Colour colour, bool withText)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (!withText || (offText.isEmpty() && onText.isEmpty()))
    {
        // The padding is taken from both sides: a width of 48 with a padding of 12 leaves 24. From
        // a padding of 24 on nothing is left, and the icon is not drawn.
        const juce::Rectangle<float> area(iconPadding, iconPadding, w - 2.0f * iconPadding, h - 2.0f * iconPadding);
        // The colour goes onto a copy made for this paint, so a dimmed tint does not stay on the
        // stored icon.
        if (icon != nullptr && area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            if (auto tinted = Theme::SvgIcon::createRetintedCopy(icon.get(), colour))
                tinted->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    g.setColour(colour);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    // The final true ends a text too wide for the button in an ellipsis.
    g.drawText(isOn() ? onText : offText, juce::Rectangle<float>(0.0f, 0.0f, w, h), juce::Justification::centred, true);
}

void ToggleIconButtonComponent::paintPulse(juce::Graphics& g)
{
    if (!pulse.isActive() || isOn())
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    const float t = pulse.getPhase();
    // The disc grows from the centre with the phase and stays inside the rim: at a width of 42.8
    // it reaches 20 at phase 1 and 10 at phase 0.5. At phase 0, or on a button no wider than 2.8,
    // there is nothing to draw.
    const float r = (w * 0.5f - 1.4f) * t;
    if (r <= 0.0f)
        return;
    const float cx = w * 0.5f, cy = h * 0.5f;
    // Holds 0.85 for the first quarter, then fades evenly to 0 at phase 1: at 0.625 half the fade
    // is done, which gives 0.425.
    const float a = t < 0.25f ? 0.85f : 0.85f * (1.0f - (t - 0.25f) / 0.75f);
    g.setGradientFill(juce::ColourGradient(WidgetColours::withAlphaFloat(TC::Button::PINK_GRADIENT_1, a), cx - r,
                                           cy - r, WidgetColours::withAlphaFloat(TC::Button::PINK_GRADIENT_2, a),
                                           cx + r, cy + r, false));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
}

void ToggleIconButtonComponent::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The rim is 1.4 thick and drawn centred on its outline, so the outline sits 0.7 inside each
    // edge to keep the stroke within the button. The lower limit of 0 stops a tiny button from
    // getting a negative size.
    const float innerW = std::max(w - 1.4f, 0.0f), innerH = std::max(h - 1.4f, 0.0f);
    const juce::Rectangle<float> inset(0.7f, 0.7f, innerW, innerH);
    const juce::Rectangle<float> whole(0.0f, 0.0f, w, h);
    const bool on = isOn();

    // Pressed wins over hover. The disc styles call this last, so the overlay covers the icon too,
    // and it fills the whole bounds, rim included.
    const auto discOverlays = [&](juce::Colour hoverOverlay) {
        if (down)
        {
            g.setColour(TC::Button::PRESSED_OVERLAY);
            g.fillEllipse(whole);
        }
        else if (highlighted)
        {
            g.setColour(hoverOverlay);
            g.fillEllipse(whole);
        }
    };

    switch (style)
    {
        case GlassDisc:
        {
            const float cx = innerW * 0.5f + 0.7f;
            juce::ColourGradient glass(TC::Graph::PLOT_BACKGROUND.withAlpha((juce::uint8) 0xF0), cx, 0.7f,
                                       TC::Graph::PLOT_BACKGROUND.withAlpha((juce::uint8) 0x94), cx, innerH + 0.7f,
                                       false);
            glass.addColour(0.4, TC::Graph::VECTORSCOPE_POINT.withAlpha((juce::uint8) 0x1F));
            glass.addColour(1.0, TC::Graph::PLOT_BACKGROUND.withAlpha((juce::uint8) 0xBD));
            g.setGradientFill(glass);
            g.fillEllipse(inset);
            if (on)
            {
                g.setGradientFill(diagonal(TC::Button::PINK_GRADIENT_1, TC::Button::PINK_GRADIENT_2, w, h));
                g.fillEllipse(inset);
                g.setGradientFill(diagonal(TC::Button::BORDER_ACTIVE_1, TC::Button::BORDER_ACTIVE_2, w, h));
                g.drawEllipse(inset, 1.4f);
            }
            else
            {
                if (highlighted)
                {
                    g.setGradientFill(diagonal(TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x29),
                                               TC::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x1F), w, h));
                    g.fillEllipse(inset);
                }
                g.setGradientFill(
                    diagonal(TC::Graph::VECTORSCOPE_GRID.withAlpha((juce::uint8) 0xC2),
                             TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8)(highlighted ? 0x85 : 0x4C)), w, h));
                g.drawEllipse(inset, 1.4f);
                g.setColour(TC::Graph::VECTORSCOPE_GRID.withAlpha((juce::uint8) 0x38));
                // A fine inner ring, 2 inside the rim's outline on each side: at a width of 44 it
                // runs from 2.7 to 41.3.
                g.drawEllipse(2.7f, 2.7f, std::max(innerW - 4.0f, 0.0f), std::max(innerH - 4.0f, 0.0f), 0.7f);
            }
            // This style dims its icon while off: about 58 % opaque at rest, 82 % under the mouse.
            // When on, the icon colour is used unchanged.
            const auto colour = on ? iconColour() : iconColour().withAlpha((juce::uint8)(highlighted ? 0xD1 : 0x94));
            paintIconOrText(g, colour, true);
            paintPulse(g);
            discOverlays(TC::Button::HOVER_OVERLAY.withMultipliedAlpha(0.55f));
            break;
        }
        // The tile itself looks the same on and off; only the icon or text can show the state, and
        // no pulse is drawn.
        case PanelTile:
        {
            const auto tile = inset;
            g.setGradientFill(juce::ColourGradient(TC::RoundedPanel::BG_GRADIENT_1, 0.7f, 0.7f,
                                                   TC::RoundedPanel::BG_GRADIENT_2, innerW + 0.7f, innerH + 0.7f,
                                                   false));
            g.fillRoundedRectangle(tile, tileCorner);
            g.setGradientFill(WidgetColours::panelBorderGradient(tile.getTopLeft(), tile.getBottomRight()));
            g.drawRoundedRectangle(tile, tileCorner, 1.4f);
            paintIconOrText(g, iconColour(), true);
            if (down || highlighted)
            {
                g.setColour(down ? TC::Button::PRESSED_OVERLAY : TC::Button::HOVER_OVERLAY);
                g.fillRoundedRectangle(whole, tileCorner);
            }
            break;
        }
        // Nothing is filled at rest, so whatever lies behind the button shows through the ring.
        // The overlay is about 15 % opaque when pressed and 8 % on hover.
        case OutlineRing:
            g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x59));
            g.drawEllipse(inset, 1.4f);
            paintIconOrText(g, iconColour(), true);
            if (down || highlighted)
            {
                g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8)(down ? 0x26 : 0x14)));
                g.fillEllipse(whole);
            }
            break;
        case AccentDisc:
            g.setColour(TC::Button::DARK_FILL);
            g.fillEllipse(inset);
            g.setGradientFill(diagonal(TC::Button::PINK_GRADIENT_1, TC::Button::PINK_GRADIENT_2, w, h));
            g.fillEllipse(inset);
            // The gradient fill is there in both states, so the rim alone marks them: a thin
            // gradient one when off, a thicker plain one when on.
            if (!getToggleState())
            {
                g.setGradientFill(diagonal(TC::Button::BORDER_ACTIVE_1, TC::Button::BORDER_ACTIVE_2, w, h));
                g.drawEllipse(inset, 1.4f);
            }
            else
            {
                g.setColour(TC::Text::PRIMARY);
                g.drawEllipse(inset, 2.5f);
            }
            paintIconOrText(g, iconColour(), true);
            discOverlays(TC::Button::HOVER_OVERLAY);
            break;
        case PlainDisc:
            g.setColour(TC::Button::DARK_FILL);
            g.fillEllipse(inset);
            g.setGradientFill(diagonal(TC::Button::BORDER_NORMAL_1, TC::Button::BORDER_NORMAL_2, w, h));
            g.drawEllipse(inset, 1.4f);
            // Passing false keeps the icon even when state texts are set.
            paintIconOrText(g, iconColour(), false);
            discOverlays(TC::Button::HOVER_OVERLAY);
            break;
        case BareIcon:
            // Here the overlay is painted before the icon, so the icon keeps its full colour over
            // it; the other styles put it on top.
            if (down || highlighted)
            {
                g.setColour(down ? TC::Button::PRESSED_OVERLAY.withMultipliedAlpha(0.6f)
                                 : TC::Button::HOVER_OVERLAY.withMultipliedAlpha(0.45f));
                g.fillRoundedRectangle(whole, tileCorner);
            }
            paintIconOrText(g, iconColour(), false);
            break;
        default: // ToggleDisc, and any number outside the known styles
        {
            g.setColour(TC::Button::DARK_FILL);
            g.fillEllipse(inset);
            // The off colours are the default and only the on state replaces them, so hovering
            // changes the fill but not the ring.
            juce::Colour ring1 = TC::Button::BORDER_NORMAL_1, ring2 = TC::Button::BORDER_NORMAL_2;
            if (on)
            {
                g.setGradientFill(diagonal(TC::Button::PINK_GRADIENT_1, TC::Button::PINK_GRADIENT_2, w, h));
                g.fillEllipse(inset);
                ring1 = TC::Button::BORDER_ACTIVE_1;
                ring2 = TC::Button::BORDER_ACTIVE_2;
            }
            else if (highlighted)
            {
                g.setGradientFill(diagonal(TC::Button::NESTED_HOVER_FILL_1, TC::Button::NESTED_HOVER_FILL_2, w, h));
                g.fillEllipse(inset);
            }
            // Drawn after either fill, which would otherwise cover the inner half of the stroke.
            g.setGradientFill(diagonal(ring1, ring2, w, h));
            g.drawEllipse(inset, 1.4f);
            paintIconOrText(g, iconColour(), true);
            paintPulse(g);
            discOverlays(TC::Button::HOVER_OVERLAY);
            break;
        }
    }
}
