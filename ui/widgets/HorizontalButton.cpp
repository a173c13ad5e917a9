/*
 * Draws a pill-shaped button with an optional icon, an underline or a flat badge look, and fits
 * its text to the room inside. The geometry runs one way: the pill comes from the component's
 * size, the text box from the pill, and the line count and text room from that box. Painting and
 * the size queries share these steps, so a measured size agrees with a drawn one and a changed
 * inset reaches both. The text follows the toggle state, while a timer steps the ripple and
 * repaints only the part it covers.
 */
#include "ui/widgets/HorizontalButton.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TC = TemplateConstantsV2;

HorizontalButton::HorizontalButton(const juce::String& text)
    : juce::Button(text), onText(text), offText(text), ripple(1.0f / 13.0f, 32, 60)
{
    setClickingTogglesState(true);
    // The painted button is kept as an image, so a change to anything the painting reads must call
    // repaint before it shows.
    setBufferedToImage(true);
}

HorizontalButton::~HorizontalButton()
{
    // Stopped while the ripple, which timerCallback uses, still exists.
    stopTimer();
}

void HorizontalButton::setStateTexts(const juce::String& newOffText, const juce::String& newOnText)
{
    offText = newOffText;
    onText = newOnText;
    applyStateText();
}

void HorizontalButton::setToggleState(bool state, juce::NotificationType notification)
{
    // The base goes first because applyStateText picks the text by getToggleState. With a
    // synchronous notification, listeners run inside this call, before the text has changed.
    juce::Button::setToggleState(state, notification);
    selected = state;
    applyStateText();
    repaint();
}

void HorizontalButton::setSelected(bool state)
{
    setToggleState(state, juce::dontSendNotification);
}

void HorizontalButton::updateButtonText()
{
    applyStateText();
}

void HorizontalButton::applyStateText()
{
    // The text that is showing lives in the base's button text, which measuring and painting read.
    // A text set there directly is replaced by one of these two at the next call.
    const auto& wanted = getToggleState() ? onText : offText;
    if (wanted != getButtonText())
    {
        setButtonText(wanted);
        repaint();
    }
}

void HorizontalButton::setFontSize(float newSize)
{
    // Sizes count as equal when they differ by no more than float rounding relative to the larger
    // one, so setting the same size again costs no repaint. The bound by min() covers sizes around
    // zero, where the relative bound shrinks to nothing.
    const float diff = std::abs(newSize - fontSize);
    const float larger = std::max(std::abs(newSize), std::abs(fontSize));
    if (diff <= std::numeric_limits<float>::min() || diff <= std::numeric_limits<float>::epsilon() * larger)
        return;
    fontSize = newSize;
    repaint();
}

void HorizontalButton::setMainIconFromSvg(const juce::String& svg)
{
    // The source is kept because refreshThemeColours builds the drawable from it again.
    iconSvg = svg;
    icon = Theme::SvgIcon::createTintedDrawableFromSvg(svg, TC::Text::PRIMARY);
    repaint();
}

void HorizontalButton::setBadgeStyle(bool badge, bool passive, bool ignoreClicks)
{
    // Every caller asks for the passive badge; the flags are kept for that one combination.
    badgeStyle = badge;
    // Both flags only switch things off: a later call with false brings back neither toggling nor
    // mouse clicks.
    if (passive)
        setClickingTogglesState(false);
    if (ignoreClicks)
        setInterceptsMouseClicks(false, false);
    repaint();
}

void HorizontalButton::setRippleEnabled(bool enabled)
{
    ripple.setActive(enabled, *this, *this);
}

void HorizontalButton::timerCallback()
{
    // The ripple is drawn only while the button is off and on screen; otherwise it waits (looking
    // on the resting beat). Each step repaints only the band the ripple covers, which grows from
    // the centre: the wider of the band before and after the step.
    const float before = ripple.getPhase();
    // isShowing asks the display whether the window is minimised, a round trip to it: that is asked
    // as a sweep begins, and during the sweep only whether the button is still in a window.
    const auto shown = [this] {
        if (ripple.getPhase() <= 0.0f)
            return isShowing();
        const juce::Component* c = this;
        for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
            if (!c->isVisible())
                return false;
        return c->isVisible() && c->isOnDesktop();
    };
    // While the button is on, shown() is not evaluated at all, which also spares the question to
    // the display.
    if (ripple.advance(*this, !getToggleState() && shown()))
    {
        // The 2.8 px match the pulse width in paintPill and must change with it. At width 100 and
        // phase 0.5 the pulse is 48.6 px wide, so the band is 49 + 4 = 53 px from x = 23, two or
        // more pixels beyond the pulse at each side. If the phase falls back, the value from
        // before the step still covers the old pulse, so it is erased.
        const float covered = (std::max((float) getWidth() - 2.8f, 0.0f)) * std::max(before, ripple.getPhase());
        const int band = std::min(getWidth(), (int) std::ceil(covered) + 4);
        repaint((getWidth() - band) / 2, 0, band, getHeight());
        // Painted in this callback rather than on the window's next frame: one turn of the
        // message loop for each step of the ripple instead of two.
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    }
}

void HorizontalButton::refreshThemeColours()
{
    icon = Theme::SvgIcon::createTintedDrawableFromSvg(iconSvg, TC::Text::PRIMARY);
    repaint();
}

float HorizontalButton::smallestFontSize(float size)
{
    return TextFit::floorScale * size;
}

float HorizontalButton::fittingFontSize(const juce::String& text, float room, float size, int styleFlags)
{
    return fittingFontSize(text, room, size, smallestFontSize(size), styleFlags);
}

// Gives the size unchanged when the text fits, and otherwise a size between smallest and size. At
// the smallest size the text may still be wider than the room, so a caller has to allow for that.
float HorizontalButton::fittingFontSize(const juce::String& text, float room, float size, float smallest,
                                        int styleFlags)
{
    const auto widthAt = [&](float height) { return juce::Font(height, styleFlags).getStringWidthFloat(text); };
    const float wanted = widthAt(size);
    if (wanted <= room || text.isEmpty() || size <= 0.0f)
        return size;

    // Widths grow in proportion to the height, so the proportional size nearly fits; rounding
    // is settled by stepping down from there.
    smallest = std::min(smallest, size);
    // A text 120 px wide at size 12 in a room of 100 starts at 12 * 100 / 120 = 10, then goes down
    // by eighths while it is too wide. A negative room counts as 0 and leads to the smallest size.
    // The clamp needs its lower bound not above size, which the line before ensures.
    float fitting = std::clamp(size * std::max(room, 0.0f) / wanted, smallest, size);
    while (fitting > smallest && widthAt(fitting) > room)
        fitting = std::max(fitting - 0.125f, smallest);
    return fitting;
}

juce::Rectangle<float> HorizontalButton::pillBounds() const
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    if (!underlineIndicator)
        return {0.0f, 0.0f, w, h};
    // The 6 px below the pill belong to the underline: a height of 30 leaves 24. A height of 7
    // would leave only 1, so there the pill takes the full 7. The two width queries repeat this
    // rule for a given height and must stay in step with it.
    float pillHeight = std::max(h - 6.0f, 0.0f);
    if (pillHeight <= 1.0f)
        pillHeight = h;
    return {0.0f, 0.0f, w, pillHeight};
}

float HorizontalButton::iconSizeFor(float height) const
{
    // At height 24 and font size 13 this is min(15.36, 15) = 15.
    return std::min(0.64f * height, fontSize + 2.0f);
}

juce::Rectangle<float> HorizontalButton::textBoxIn(juce::Rectangle<float> bounds, int lines) const
{
    if (badgeStyle)
        return juce::Rectangle<float>(bounds.getX() + 6.0f, bounds.getY(), std::max(bounds.getWidth() - 12.0f, 0.0f),
                                      bounds.getHeight())
            .toNearestIntEdges()
            .toFloat();
    // Inside the outline (1.4 px, drawn 0.7 px in), with 1.5 px more that keeps the ink off it:
    // at the sides also where the rounded ends close in, at the height the text's lines reach
    // from the middle.
    const float h = bounds.getHeight();
    const float edge = 2.1f + 1.5f;
    const float radius = h * 0.5f;
    // The rounded end is a half circle, and at the distance reach from the middle it starts radius
    // - sqrt(radius² - reach²) in from the side. For a height of 26, font size 10 and one line,
    // the radius is 13 and reach is 5, so the side inset is 3.6 + 13 - 12 = 4.6 px. Two lines
    // reach 10 px and need about 8.3 px.
    const float reach = std::min(0.5f * fontSize * (float) lines, radius);
    const float side = edge + radius - std::sqrt(std::max(radius * radius - reach * reach, 0.0f));
    // Both insets stop at half the pill, so a tiny pill gives an empty box and not a negative
    // size.
    return bounds.reduced(std::min(side, bounds.getWidth() * 0.5f), std::min(edge, h * 0.5f));
}

// The 7.2 px taken off the height are the 3.6 px edge that textBoxIn keeps at the top and at the
// bottom.
int HorizontalButton::textLinesIn(juce::Rectangle<float> bounds) const
{
    // A second line where the pill holds two at the kit's floor size, for a text one line cannot
    // hold; a badge keeps one.
    if (badgeStyle || bounds.getHeight() - 7.2f < 2.0f * smallestFontSize(fontSize))
        return 1;
    // The box depends on the line count and the count on the box. Measuring against the one-line
    // box, which is never narrower than the two-line one, settles it.
    const auto one = textBoxIn(bounds, 1);
    const float room =
        icon != nullptr ? std::max(one.getWidth() - iconSizeFor(bounds.getHeight()) - 4.0f, 0.0f) : one.getWidth();
    return TextFit::layout(getButtonText(), juce::Font(fontSize, juce::Font::bold), room, one.getHeight(), 1).cut ? 2
                                                                                                                  : 1;
}

float HorizontalButton::textRoomIn(juce::Rectangle<float> bounds) const
{
    const auto box = textBoxIn(bounds, textLinesIn(bounds));
    if (badgeStyle || icon == nullptr)
        return box.getWidth();
    // Beside an icon the text has what the icon and its gap leave of the width.
    return std::max(box.getWidth() - iconSizeFor(bounds.getHeight()) - 4.0f, 0.0f);
}

float HorizontalButton::getTextRoom() const
{
    return textRoomIn(pillBounds());
}

int HorizontalButton::getWidthToShowWhole(int height) const
{
    // What the text box leaves of a pill that height at each side, measured on a wide one.
    const float h = underlineIndicator && height - 6 > 1 ? (float) (height - 6) : (float) height;
    // The side inset does not depend on the width until half the width is smaller than it, so what
    // a 1000 px pill loses is what a pill of the final width loses too.
    const juce::Rectangle<float> wide(0.0f, 0.0f, 1000.0f, h);
    const auto box = textBoxIn(wide, 1);
    const juce::Font font(fontSize, juce::Font::bold);
    float widest = 0.0f;
    for (const auto& text : {getButtonText(), onText, offText}) // a toggle shows either of its texts
        widest = std::max(widest, font.getStringWidthFloat(text));
    // The spare pixel matches the one paintContent adds to the text width. With the 4.6 px insets
    // of a 26 px pill, a text 50 px wide needs 51 + 9.2 = 60.2, so 61 px.
    float needed = std::ceil(widest) + 1.0f;
    if (icon != nullptr)
        needed += iconSizeFor(h) + 4.0f;
    return (int) std::ceil(needed + wide.getWidth() - box.getWidth());
}

int HorizontalButton::getWidthClearOfEnds(int height) const
{
    const float h = underlineIndicator && height - 6 > 1 ? (float) (height - 6) : (float) height;
    const juce::Font font(fontSize, juce::Font::bold);
    float widest = 0.0f;
    for (const auto& text : {getButtonText(), onText, offText})
        widest = std::max(widest, font.getStringWidthFloat(text));
    if (icon != nullptr)
        widest += iconSizeFor(h) + 4.0f;
    // Adding the whole height, two end radii, keeps the content on the straight part between the
    // round ends. A 50 px text in a 26 px pill gets 76 px.
    return (int) std::ceil(widest + h);
}

float HorizontalButton::getShownFontSize() const
{
    const auto bounds = pillBounds();
    const int lines = textLinesIn(bounds);
    // The same text, room, box height and line count as in painting, so this is the size the text
    // is drawn at.
    return TextFit::layout(getButtonText(), juce::Font(fontSize, juce::Font::bold), textRoomIn(bounds),
                           textBoxIn(bounds, lines).getHeight(), lines)
        .font.getHeight();
}

void HorizontalButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    if (!underlineIndicator)
    {
        paintPill(g, pillBounds(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    {
        // Keeps the pill's colour and gradient changes from reaching the underline.
        juce::Graphics::ScopedSaveState state(g);
        paintPill(g, pillBounds(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    }
    if (getToggleState())
    {
        // The line is inset by 15 percent of the width but by at least 6 px: a width of 100 gives
        // a line of 70 px, and the fixed inset takes over below 40.
        const float inset = std::max(0.15f * w, 6.0f);
        const float lineHeight = std::min(h, 2.0f);
        g.setColour(TC::CorePalette::ACCENT_PINK);
        g.fillRoundedRectangle(inset, h - lineHeight, std::max(w - 2.0f * inset, 0.0f), lineHeight, 1.0f);
    }
}

void HorizontalButton::paintPill(juce::Graphics& g, juce::Rectangle<float> bounds, bool mouseOver, bool buttonDown)
{
    // A badge shows no toggle, hover, pressed or disabled look, and it returns before a
    // transparency layer is opened.
    if (badgeStyle)
    {
        paintBadge(g, bounds);
        return;
    }

    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float corner = h * 0.5f;
    const bool on = getToggleState();
    const bool enabled = isEnabled();
    const bool hover = mouseOver && enabled;

    const float opacity = !enabled ? 0.5f : (buttonDown ? 0.8f : 1.0f);
    // The layer fades the finished button as one picture. Fading each part by itself would let the
    // lower fills show through the upper ones. It must be closed at the end of this method, so a
    // return added in between has to close it as well.
    const bool layered = opacity < 1.0f;
    if (layered)
        g.beginTransparencyLayer(opacity);

    // The outline is 1.4 px wide and centred on this edge, so 0.7 px inward keeps its outer half
    // within the bounds.
    const juce::Rectangle<float> inner(x + 0.7f, y + 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f));
    g.setColour(TC::Button::DARK_FILL);
    g.fillRoundedRectangle(inner, corner);

    if (ripple.isActive() && !on)
    {
        // The pulse fades as it widens: at phase 0.5 it has half the width and an alpha of 0.35,
        // and at 1 it is full width and invisible. At phase 0 it is empty and skipped.
        const float p = ripple.getPhase();
        const float pulseWidth = (w - 2.8f) * p;
        const float alpha = 0.7f * (1.0f - p);
        const juce::Rectangle<float> pulse(x + w * 0.5f - pulseWidth * 0.5f, y + 1.4f, pulseWidth, h - 2.8f);
        if (!pulse.isEmpty())
        {
            g.setGradientFill(juce::ColourGradient(
                WidgetColours::withAlphaFloat(TC::Button::PINK_GRADIENT_1, alpha), pulse.getTopLeft(),
                WidgetColours::withAlphaFloat(TC::Button::PINK_GRADIENT_2, alpha), pulse.getBottomRight(), false));
            g.fillRoundedRectangle(pulse, 0.8f * h * 0.5f);
        }
    }

    const auto stateFill = [&](juce::Colour from, juce::Colour to) {
        g.setGradientFill(juce::ColourGradient(from, x, y, to, x + w, y + h, false));
        g.fillRoundedRectangle(inner, corner);
    };
    // The dark style wins over on and hover, so there only the border and the text colour tell the
    // toggle state. When no case applies, the base fill and the ripple stay as drawn.
    if (darkStyle)
        stateFill(TC::Button::DARK_FILL, TC::Button::DARK_FILL);
    else if (on)
        stateFill(TC::Button::PINK_GRADIENT_1, TC::Button::PINK_GRADIENT_2);
    else if (hover)
        stateFill(TC::Button::HOVER_FILL_1, TC::Button::HOVER_FILL_2);

    g.setGradientFill(
        on ? juce::ColourGradient(TC::Button::BORDER_ACTIVE_1, x, y, TC::Button::BORDER_ACTIVE_2, x + w, y + h, false)
           : juce::ColourGradient(TC::Button::BORDER_NORMAL_1, x, y, TC::Button::BORDER_NORMAL_2, x + w, y + h, false));
    g.drawRoundedRectangle(inner, corner, 1.4f);

    juce::Colour textColour = TC::Button::TEXT_NORMAL;
    if (darkStyle)
        textColour = on ? TC::Button::TEXT_NORMAL : TC::Button::TEXT_PINK;
    else if (successText)
        textColour = TC::Status::AUTH_OK;
    paintContent(g, bounds, textColour);

    if (layered)
        g.endTransparencyLayer();
}

void HorizontalButton::paintBadge(juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // Nothing useful fits in a pixel or less.
    if (w <= 1.0f || h <= 1.0f)
        return;

    g.setColour(TC::MobileUI::SUB_CARD_FILL);
    g.fillRoundedRectangle(bounds, h * 0.5f);
    g.setColour(TC::MobileUI::SUB_CARD_BORDER);
    // Half a pixel in, the 1 px outline lies within the bounds.
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), h * 0.5f, 1.0f);

    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xad));
    // A badge draws its text only. An icon that has been set is left out, and textRoomIn takes
    // nothing off for it.
    TextFit::draw(g, getButtonText(), textBoxIn(bounds, 1), juce::Font(fontSize, juce::Font::bold),
                  juce::Justification::centred, 1, this);
}

void HorizontalButton::paintContent(juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour textColour)
{
    const float y = bounds.getY(), h = bounds.getHeight();
    const auto& text = getButtonText();
    // With an icon, the text shows only when showTextWithIcon is set; without one, the icon alone
    // is centred.
    const bool withText = text.isNotEmpty() && (icon == nullptr || showTextWithIcon);
    const int lines = textLinesIn(bounds);
    const auto box = textBoxIn(bounds, lines);
    const juce::Font font(fontSize, juce::Font::bold);
    g.setColour(textColour);

    if (icon == nullptr)
    {
        TextFit::draw(g, text, box, font, juce::Justification::centred, lines, this);
        return;
    }

    // The group of icon, gap and text is centred; the text keeps to its room and takes the fit
    // rule there.
    const float iconSize = iconSizeFor(h);
    const float room = textRoomIn(bounds);
    float textWidth = 0.0f;
    if (withText)
    {
        // Laid out once before drawing to learn how wide the fitted text really is, since centring
        // by the whole room would push a short text and its icon to the left.
        const auto placed = TextFit::layout(text, font, room, box.getHeight(), lines);
        for (const auto& line : placed.lines)
            textWidth = std::max(textWidth, placed.font.getStringWidthFloat(line));
        // The extra pixel leaves slack for rounding when draw fits the text again into this width.
        // A widest line of 40.3 px gives 42, and with a 15 px icon the group is 15 + 4 + 42 = 61
        // px wide.
        textWidth = std::min(std::ceil(textWidth) + 1.0f, room);
    }
    const float groupWidth = withText ? iconSize + 4.0f + textWidth : iconSize;
    const float startX = box.getCentreX() - groupWidth * 0.5f;

    // The tint goes on a copy, so the stored icon stays as it is for the next state. If no copy
    // comes back, the text still keeps its place.
    if (iconSize > 0.0f)
        if (auto tinted = Theme::SvgIcon::createRetintedCopy(icon.get(), textColour))
            tinted->drawWithin(g, {startX, y + h * 0.5f - iconSize * 0.5f, iconSize, iconSize},
                               juce::RectanglePlacement::centred, 1.0f);

    if (withText)
        TextFit::draw(g, text, {startX + iconSize + 4.0f, box.getY(), textWidth, box.getHeight()}, font,
                      juce::Justification::centredLeft, lines, this);
}
