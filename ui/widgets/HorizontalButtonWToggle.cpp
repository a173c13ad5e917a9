/*
 * Paints a pill button with a small round toggle inside it and decides which of the two a mouse
 * press belongs to. Geometry is worked out in an unrotated frame: painting rotates that frame onto
 * the component, and mouse positions are taken back through the inverse rotation. Painting also
 * stores the nested toggle's rectangle that the mouse handlers test, so before the first paint a
 * press goes to the pill. Other presses are passed to juce::Button, which keeps the pill's on/off
 * state, while the nested state is kept here and reported through one of two callbacks.
 */
#include "ui/widgets/HorizontalButtonWToggle.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;
namespace B = TC::Button;

namespace
{
constexpr float kMinimumFontSize = 9.0f;

/** A vertical gradient over the area's horizontal centre, top to bottom. */
juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    return juce::ColourGradient(top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(),
                                false);
}
} // namespace

const juce::String& HorizontalButtonWToggle::chevronIconSvg()
{
    static const juce::String svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<path fill=\"#FFFFFF\" d=\"M5.3 8.3a1 1 0 0 1 1.4 0L12 13.6l5.3-5.3a1 1 0 1 1 1.4 1.4l-6 6a1 1 0 0 1-1.4 0l-6-6"
        "a1 1 0 0 1 0-1.4z\"/></svg>";
    return svg;
}

HorizontalButtonWToggle::HorizontalButtonWToggle(const juce::String& text) : juce::Button(text)
{
    setButtonText(text);
    setClickingTogglesState(true);
    // The rendered pill is cached as an image, so writing a public look field such as rotation or
    // glassStyle shows nothing until repaint() is called.
    setBufferedToImage(true);
    // Both SVG texts must be set before refreshThemeColours(), which builds the icons from them.
    // The main icon's text is still empty here, so the button starts without one.
    nestedPowerSvg = ToggleIconButtonComponent::powerIconSvg();
    nestedChevronSvg = chevronIconSvg();
    refreshThemeColours();
}

HorizontalButtonWToggle::~HorizontalButtonWToggle() = default;

void HorizontalButtonWToggle::setMainIconFromSvg(const juce::String& svg)
{
    // The text is kept beside the drawable because refreshThemeColours() builds the icon again
    // from it when the primary colour changes.
    mainIconSvg = svg;
    mainIcon = Theme::SvgIcon::createTintedDrawableFromSvg(mainIconSvg, TC::Text::PRIMARY);
    repaint();
}

void HorizontalButtonWToggle::setNestedToggle(bool visible, int mode)
{
    // The nested state is left alone, so hiding the toggle and showing it again keeps it on or
    // off. Its rectangle is updated by the next paint, not here.
    nestedVisible = visible;
    nestedMode = mode;
    repaint();
}

void HorizontalButtonWToggle::setNestedState(bool state)
{
    if (state == nestedState)
        return;
    nestedState = state;
    repaint();
}

void HorizontalButtonWToggle::refreshThemeColours()
{
    nestedPowerIcon = Theme::SvgIcon::createTintedDrawableFromSvg(nestedPowerSvg, TC::Text::PRIMARY);
    nestedChevronIcon = Theme::SvgIcon::createTintedDrawableFromSvg(nestedChevronSvg, TC::Text::PRIMARY);
    mainIcon = Theme::SvgIcon::createTintedDrawableFromSvg(mainIconSvg, TC::Text::PRIMARY);
    repaint();
}

// ---- geometry --------------------------------------------------------------------------------------

juce::Point<float> HorizontalButtonWToggle::toUnrotated(juce::Point<float> p) const
{
    if (rotation == 0.0f)
        return p;
    // This undoes the rotation in paintButton(), so both must use the same pivot and opposite
    // angles. On a 40 by 200 component turned a quarter clockwise, a press at (20, 184) maps to
    // (104, 100), which lies in the nested toggle's area, x 92 to 116 and y 88 to 112.
    return p.transformedBy(
        juce::AffineTransform::rotation(-rotation, (float) getWidth() * 0.5f, (float) getHeight() * 0.5f));
}

bool HorizontalButtonWToggle::isOverNestedToggle(juce::Point<float> componentPosition) const
{
    return nestedVisible && nestedBounds.contains(toUnrotated(componentPosition));
}

juce::Rectangle<float> HorizontalButtonWToggle::getContentRect() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (rotation == 0.0f)
        return {0.0f, 0.0f, w, h};
    // Any rotation other than 0 swaps the sides, not only a quarter turn. A 40 by 200 component
    // gives x -80, y 80, width 200, height 40: the origin may be negative because the rectangle
    // only fits the component once it is rotated.
    return {w * 0.5f - h * 0.5f, h * 0.5f - w * 0.5f, h, w};
}

juce::Rectangle<float> HorizontalButtonWToggle::getTextArea() const
{
    const auto content = getContentRect();
    if (!nestedVisible)
        return content;
    // The area ends exactly where the nested toggle begins. For a content width of 200 it runs
    // from 4 to 172, and the toggle's left edge is at 200 - 28 = 172.
    return {content.getX() + 4.0f, content.getY(), content.getWidth() - 32.0f, content.getHeight()};
}

float HorizontalButtonWToggle::fitFontSize(float margin) const
{
    const auto& text = getButtonText();
    const float limit = getTextArea().getWidth() - margin;
    float size = fontSize;
    // A fontSize below the minimum is raised to 9 here, whether or not the text fits at that size.
    if (size <= kMinimumFontSize)
        return kMinimumFontSize;
    // The last step can pass below the minimum (9.3 goes to 8.8), so the result is clamped
    // afterwards. Text that is still too wide at 9 is shortened with an ellipsis when drawn.
    while (size > kMinimumFontSize && juce::Font(size, juce::Font::bold).getStringWidthFloat(text) > limit)
        size -= 0.5f;
    return std::max(size, kMinimumFontSize);
}

// ---- mouse -----------------------------------------------------------------------------------------------

void HorizontalButtonWToggle::mouseMove(const juce::MouseEvent& e)
{
    // Juce::Button repaints when the pointer enters or leaves the whole component, not when it
    // crosses the nested toggle's edge inside it, so that crossing is tracked here. Repainting
    // only on a change avoids redrawing the cached image at every move.
    const bool over = isOverNestedToggle(e.position);
    if (over != nestedHover)
    {
        nestedHover = over;
        repaint();
    }
}

void HorizontalButtonWToggle::mouseExit(const juce::MouseEvent& e)
{
    juce::Button::mouseExit(e);
    if (nestedHover)
    {
        nestedHover = false;
        repaint();
    }
}

void HorizontalButtonWToggle::mouseDown(const juce::MouseEvent& e)
{
    // The base class sees the press only when it misses the nested toggle, so a press on the
    // toggle does not start a press of the pill.
    if (!isOverNestedToggle(e.position))
    {
        juce::Button::mouseDown(e);
        return;
    }
    // The state flips before the callback runs, so a callback that reads getNestedState() sees the
    // same value it was passed.
    nestedState = !nestedState;
    const auto& callback = nestedMode == ChevronMode ? onNestedChevronToggled : onNestedPowerToggled;
    if (callback)
    {
        // The callback may delete this button, for instance by closing the panel that holds it.
        // The guard then becomes null and the function returns without touching any member.
        const juce::Component::SafePointer<HorizontalButtonWToggle> guard(this);
        callback(nestedState);
        if (guard == nullptr)
            return;
    }
    repaint();
}

void HorizontalButtonWToggle::mouseUp(const juce::MouseEvent& e)
{
    // Skipping the base call is what prevents the click, but that call would also have ended the
    // down state, so the branch below has to do it.
    if (!isOverNestedToggle(e.position))
    {
        juce::Button::mouseUp(e);
        return;
    }
    // Swallowed: a press that began on the pill and ends here does not click. The pill only
    // loses its pressed look.
    if (isDown())
        setState(isMouseOver() ? buttonOver : buttonNormal);
}

bool HorizontalButtonWToggle::hitTest(int x, int y)
{
    // The whole component rectangle takes the mouse, including the corners outside the rounded
    // ends.
    return x >= 0 && y >= 0 && x < getWidth() && y < getHeight();
}

// ---- painting --------------------------------------------------------------------------------------

void HorizontalButtonWToggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    juce::Graphics::ScopedSaveState saved(g);
    const float w = (float) getWidth(), h = (float) getHeight();
    if (rotation != 0.0f)
        g.addTransform(juce::AffineTransform::rotation(rotation, w * 0.5f, h * 0.5f));

    const auto content = getContentRect();
    const float x0 = content.getX(), y0 = content.getY(), cw = content.getWidth(), ch = content.getHeight();
    const float r = ch * 0.5f;
    const bool on = getToggleState();
    const bool enabled = isEnabled();
    const bool hovered = highlighted && enabled;

    // The rectangle has to be stored before isOverNestedToggle() is called below, otherwise the
    // hover test would use the position from the previous paint.
    if (nestedVisible)
        nestedBounds = {x0 + cw - 28.0f, y0 + r - 12.0f, 24.0f, 24.0f};
    const auto textArea = getTextArea();
    const bool pointerOverNested = isOverNestedToggle(getMouseXYRelative().toFloat());

    // Pressing dims the pill to 0.8 only while the pointer is off the nested toggle. A disabled
    // button is drawn at 0.5 whatever the pointer does.
    const float opacity = !enabled ? 0.5f : (down && !pointerOverNested ? 0.8f : 1.0f);
    // The layer fades the finished picture as one. Fading each shape separately would let the pill
    // show through the nested disc. The layer must be closed at the end, so nothing in between may
    // return early.
    const bool layered = opacity < 1.0f;
    if (layered)
        g.beginTransparencyLayer(opacity);

    // The inset is half of the 1.4 stroke, which keeps the outline inside the content rectangle.
    const juce::Rectangle<float> inset(x0 + 0.7f, y0 + 0.7f, std::max(cw - 1.4f, 0.0f), std::max(ch - 1.4f, 0.0f));
    const juce::Rectangle<float> diagonalSpan(x0, y0, cw, ch);
    juce::Colour textColour;
    // In the dark look, being on outranks hovering. With accentTextWhenOn the fill stays dark in
    // both cases, so only the border and the text colour show that the button is on.
    if (!glassStyle)
    {
        if (on && !accentTextWhenOn)
            g.setGradientFill(WidgetColours::diagonal(B::PINK_GRADIENT_1, B::PINK_GRADIENT_2, diagonalSpan));
        else if (hovered && !accentTextWhenOn)
            g.setGradientFill(WidgetColours::diagonal(B::HOVER_FILL_1, B::HOVER_FILL_2, diagonalSpan));
        else
            g.setColour(B::DARK_FILL);
        g.fillRoundedRectangle(inset, r);
        g.setGradientFill(on ? WidgetColours::diagonal(B::BORDER_ACTIVE_1, B::BORDER_ACTIVE_2, diagonalSpan)
                             : WidgetColours::diagonal(B::BORDER_NORMAL_1, B::BORDER_NORMAL_2, diagonalSpan));
        g.drawRoundedRectangle(inset, r, 1.4f);
        textColour = on && accentTextWhenOn ? B::TEXT_PINK : B::TEXT_NORMAL;
    }
    else if (on)
    {
        g.setGradientFill(vertical(B::GLASS_ACTIVE_FILL_1, B::GLASS_ACTIVE_FILL_2, inset));
        g.fillRoundedRectangle(inset, r);
        textColour = B::GLASS_ACTIVE_TEXT;
    }
    else
    {
        g.setColour(hovered ? B::GLASS_HOVER_FILL : B::GLASS_OFF_FILL);
        g.fillRoundedRectangle(inset, r);
        g.setGradientFill(WidgetColours::panelBorderGradient(inset.getTopLeft(), inset.getBottomRight()));
        g.drawRoundedRectangle(inset, r, 1.4f);
        textColour = hovered ? B::GLASS_HOVER_TEXT : B::GLASS_OFF_TEXT;
    }

    const auto& text = getButtonText();
    if (mainIcon == nullptr)
    {
        const float size = fitFontSize(4.0f);
        g.setColour(textColour);
        g.setFont(juce::Font(size, juce::Font::bold));
        g.drawText(text, juce::Rectangle<float>(textArea.getX(), y0, textArea.getWidth(), ch).toNearestInt(),
                   juce::Justification::centred, true);
    }
    else
    {
        // The margin covers the icon (size + 2) and the gap of 4. It uses fontSize, the largest
        // size the search can start from, so the room is still enough after the text has shrunk.
        const float size = fitFontSize(fontSize + 6.0f);
        const juce::Font font(size, juce::Font::bold);
        const float iconSize = size + 2.0f;
        const float t = font.getStringWidthFloat(text);
        // Icon, gap and text are centred as one group. With a text area from 4 to 172, size 16 and
        // text 60 wide, the group is 18 + 4 + 60 = 82 wide, starts at 88 - 41 = 47, and its text
        // starts at 69.
        const float groupLeft = textArea.getCentreX() - (iconSize + 4.0f + t) * 0.5f;
        // A copy is tinted because the text colour depends on the on and hover states, while the
        // stored icon stays in the primary colour.
        if (auto tinted = Theme::SvgIcon::createRetintedCopy(mainIcon.get(), textColour))
            tinted->drawWithin(g, {groupLeft, y0 + r - iconSize * 0.5f, iconSize, iconSize},
                               juce::RectanglePlacement::centred, 1.0f);
        g.setColour(textColour);
        g.setFont(font);
        // The 4 extra pixels of width keep rounding to whole pixels from cutting the text short
        // with an ellipsis.
        g.drawText(text, juce::Rectangle<float>(groupLeft + iconSize + 4.0f, y0, t + 4.0f, ch).toNearestInt(),
                   juce::Justification::centredLeft, true);
    }

    if (nestedVisible)
        paintNestedToggle(g, highlighted && pointerOverNested);

    if (layered)
        g.endTransparencyLayer();
}

void HorizontalButtonWToggle::paintNestedToggle(juce::Graphics& g, bool highlighted)
{
    const auto n = nestedBounds;
    // This disc is 2 wider than the toggle, so it covers the pill behind it and leaves a rim of 1
    // around the toggle that separates the two.
    const auto outer = n.withSizeKeepingCentre(26.0f, 26.0f);
    const juce::Rectangle<float> inner(n.getX() + 0.7f, n.getY() + 0.7f, std::max(n.getWidth() - 1.4f, 0.0f),
                                       std::max(n.getHeight() - 1.4f, 0.0f));
    juce::Colour iconColour;
    if (!glassStyle)
    {
        g.setColour(B::DARK_FILL);
        g.fillEllipse(outer);
        if (nestedState)
            g.setGradientFill(WidgetColours::diagonal(B::PINK_GRADIENT_1, B::PINK_GRADIENT_2, n));
        else if (highlighted)
            g.setGradientFill(WidgetColours::diagonal(B::NESTED_HOVER_FILL_1, B::NESTED_HOVER_FILL_2, n));
        else
            g.setColour(B::DARK_FILL);
        g.fillEllipse(inner);
        if (nestedState)
            g.setGradientFill(WidgetColours::diagonal(B::BORDER_ACTIVE_1, B::BORDER_ACTIVE_2, n));
        else if (highlighted)
            g.setGradientFill(WidgetColours::diagonal(B::BORDER_HOVER_1, B::BORDER_HOVER_2, n));
        else
            g.setGradientFill(WidgetColours::diagonal(B::BORDER_NORMAL_1, B::BORDER_NORMAL_2, n));
        g.drawEllipse(inner, 1.4f);
        iconColour = B::ICON_COLOR;
    }
    else
    {
        g.setColour(B::GLASS_OFF_FILL);
        g.fillEllipse(outer);
        if (nestedState)
        {
            g.setGradientFill(vertical(B::GLASS_ACTIVE_FILL_1, B::GLASS_ACTIVE_FILL_2, inner));
            g.fillEllipse(inner);
            iconColour = B::GLASS_ACTIVE_TEXT;
        }
        else
        {
            g.setColour(highlighted ? B::GLASS_HOVER_FILL : B::GLASS_OFF_FILL);
            g.fillEllipse(inner);
            g.setGradientFill(WidgetColours::panelBorderGradient(inner.getTopLeft(), inner.getBottomRight()));
            g.drawEllipse(inner, 1.4f);
            iconColour = highlighted ? B::GLASS_HOVER_TEXT : B::GLASS_OFF_TEXT;
        }
    }

    // Any mode value other than ChevronMode shows the power icon, matching the choice of callback
    // in mouseDown().
    const auto* icon = nestedMode == ChevronMode ? nestedChevronIcon.get() : nestedPowerIcon.get();
    if (auto tinted = Theme::SvgIcon::createRetintedCopy(icon, iconColour))
        tinted->drawWithin(g,
                           {n.getX() + 6.0f, n.getY() + 6.0f, std::max(n.getWidth() - 12.0f, 0.0f),
                            std::max(n.getHeight() - 12.0f, 0.0f)},
                           juce::RectanglePlacement::centred, 1.0f);
}
