/*
 * Draws a pill-shaped toggle button whose icon and text are centred as one group. Setting the SVG
 * text or refreshing the theme rebuilds the stored icon, and painting draws a retinted copy of it
 * in the square that getIconArea computes. The text starts from that same square, so a horizontal
 * icon offset moves both.
 */
#include "ui/widgets/VerticalTabButton.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

VerticalTabButton::VerticalTabButton(const juce::String& text, bool) : juce::Button(text)
{
    setButtonText(text);
    setClickingTogglesState(true);
    // Painting goes into a cached image, so a setter that changes the look has to call repaint or
    // the old picture stays.
    setBufferedToImage(true);
}

VerticalTabButton::~VerticalTabButton() = default;

void VerticalTabButton::setFontHeight(float height)
{
    fontHeight = height;
    repaint();
}

void VerticalTabButton::setIconSvg(const juce::String& svg)
{
    iconSvg = svg;
    refreshThemeColours();
}

void VerticalTabButton::setIconOffset(float x, float y)
{
    iconOffsetX = x;
    iconOffsetY = y;
    repaint();
}

void VerticalTabButton::refreshThemeColours()
{
    icon = Theme::SvgIcon::createTintedDrawableFromSvg(iconSvg, TC::Text::PRIMARY);
    repaint();
}

juce::Font VerticalTabButton::textFont() const
{
    return juce::Font(fontHeight, juce::Font::bold);
}

float VerticalTabButton::textWidth() const
{
    const auto& text = getButtonText();
    return text.isEmpty() ? 0.0f : textFont().getStringWidthFloat(text);
}

juce::Rectangle<float> VerticalTabButton::getIconArea() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // For a 120 by 40 button, font height 16 and text 40 wide: size is min(28, 18) = 18, the group
    // is 18 + 4 + 40 = 62 wide, and the square starts at x = 60 - 31 = 29, y = 20 - 9 = 11.
    const float size = std::min(0.7f * h, fontHeight + 2.0f);
    const float gap = getButtonText().isNotEmpty() ? 4.0f : 0.0f;
    const float x0 = w * 0.5f - (size + gap + textWidth()) * 0.5f + iconOffsetX;
    return {x0, h * 0.5f - size * 0.5f + iconOffsetY, size, size};
}

void VerticalTabButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool enabled = isEnabled();
    const bool on = getToggleState();
    const float opacity = !enabled ? 0.5f : (down ? 0.8f : 1.0f);
    const bool layered = opacity < 1.0f;
    // The layer fades fill, border, icon and text as one picture; the matching end call at the
    // bottom tests the same flag.
    if (layered)
        g.beginTransparencyLayer(opacity);

    const juce::Rectangle<float> whole(0.0f, 0.0f, w, h);
    // The inset is half the 1.4 stroke, which keeps the border's outer edge inside the button.
    const juce::Rectangle<float> pill(0.7f, 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f));
    if (on)
        g.setGradientFill(WidgetColours::diagonal(TC::Button::PINK_GRADIENT_1, TC::Button::PINK_GRADIENT_2, whole));
    else if (highlighted && enabled)
        g.setGradientFill(WidgetColours::diagonal(TC::Button::HOVER_FILL_1, TC::Button::HOVER_FILL_2, whole));
    else
        g.setColour(TC::Button::DARK_FILL);
    g.fillRoundedRectangle(pill, h * 0.5f);
    g.setGradientFill(on ? WidgetColours::diagonal(TC::Button::BORDER_ACTIVE_1, TC::Button::BORDER_ACTIVE_2, whole)
                         : WidgetColours::diagonal(TC::Button::BORDER_NORMAL_1, TC::Button::BORDER_NORMAL_2, whole));
    g.drawRoundedRectangle(pill, h * 0.5f, 1.4f);

    const auto colour = TC::Button::TEXT_NORMAL;
    const auto& text = getButtonText();
    g.setFont(textFont());
    g.setColour(colour);
    if (icon != nullptr)
    {
        const auto area = getIconArea();
        if (auto tinted = Theme::SvgIcon::createRetintedCopy(icon.get(), colour))
            tinted->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
        if (text.isNotEmpty())
        {
            g.setColour(colour);
            // The 4 extra pixels of width keep rounding from cutting the text to an ellipsis.
            g.drawText(text,
                       juce::Rectangle<int>(juce::roundToInt(area.getRight() + 4.0f), 0,
                                            juce::roundToInt(textWidth() + 4.0f), juce::roundToInt(h)),
                       juce::Justification::centredLeft, true);
        }
    }
    else
    {
        g.drawText(text, whole, juce::Justification::centred, true);
    }

    if (layered)
        g.endTransparencyLayer();
}
