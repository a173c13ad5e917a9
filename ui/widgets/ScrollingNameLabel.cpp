/*
 * Draws one line of text, either justified in place or as a marquee of two copies moving left. A
 * setter that changes the text, font or insets leads to updateScrollState, which compares the
 * measured width with the room and starts or stops the timer. The timer moves scrollOffset and
 * asks for a repaint, and paint places the copies from that offset. The timer is meant to run only
 * while the label scrolls and is showing.
 */
#include "ui/widgets/ScrollingNameLabel.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/AnimationHold.h"

#include <algorithm>
#include <cmath>

ScrollingNameLabel::ScrollingNameLabel() : textColour(TemplateConstantsV2::Text::PRIMARY)
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
}

ScrollingNameLabel::~ScrollingNameLabel()
{
    stopTimer();
    boundValue.removeListener(this);
}

void ScrollingNameLabel::setText(const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    measureText();
    updateScrollState();
    repaint();
}

void ScrollingNameLabel::setPlaceholderText(const juce::String& placeholder)
{
    if (placeholder == placeholderText)
        return;
    placeholderText = placeholder;
    if (text.isNotEmpty())
        return;
    measureText();
    updateScrollState();
    repaint();
}

void ScrollingNameLabel::setFont(const juce::Font& newFont)
{
    if (newFont == font)
        return;
    font = newFont;
    measureText();
    updateScrollState();
    repaint();
}

void ScrollingNameLabel::setTextColour(juce::Colour colour)
{
    if (colour == textColour)
        return;
    textColour = colour;
    repaint();
}

void ScrollingNameLabel::setThemeColour(std::function<juce::Colour()> colourFunction)
{
    themeColour = std::move(colourFunction);
    refreshThemeColours();
}

void ScrollingNameLabel::setJustification(juce::Justification newJustification)
{
    if (newJustification == justification)
        return;
    justification = newJustification;
    // The marquee ignores the justification, so a scrolling label looks the same after the change.
    if (!scrolling)
        repaint();
}

void ScrollingNameLabel::setHorizontalInsets(int left, int right)
{
    if (left == leftInset && right == rightInset)
        return;
    leftInset = left;
    rightInset = right;
    updateScrollState();
    repaint();
}

void ScrollingNameLabel::refreshThemeColours()
{
    if (!themeColour)
        return;
    const auto colour = themeColour();
    if (colour != textColour)
    {
        textColour = colour;
        repaint();
    }
}

void ScrollingNameLabel::valueChanged(juce::Value& value)
{
    // The Value handed to a listener may be another object on the same source, so the sources are
    // compared and not the addresses.
    if (!value.refersToSameSourceAs(boundValue))
        return;
    const auto raw = boundValue.toString();
    setText(boundTextFormatter ? boundTextFormatter(raw) : raw);
}

ScrollingNameLabel* ScrollingNameLabel::refreshTableCell(juce::Component* existing, const juce::String& text,
                                                         const juce::Font& font, std::function<juce::Colour()> colour,
                                                         juce::Justification justification, int leftInset,
                                                         int rightInset)
{
    // A null cell also fails the cast, and deleting null does nothing, so an empty cell takes the
    // same path as one of another type. On a reused label the setters skip unchanged values, and
    // settings not passed here, such as dimmed, stay as they were.
    auto* label = dynamic_cast<ScrollingNameLabel*>(existing);
    if (label == nullptr)
    {
        delete existing;
        label = new ScrollingNameLabel();
    }
    label->setHorizontalInsets(std::max(leftInset, 0), rightInset);
    label->setJustification(justification);
    label->setFont(font);
    label->setThemeColour(std::move(colour));
    label->setText(text);
    return label;
}

int ScrollingNameLabel::availableWidth() const noexcept
{
    // The result can be negative: width 20 with insets 30 and 5 gives -5. Callers therefore test
    // for less than 1 before they use it.
    return std::max(getWidth() - leftInset, 0) - rightInset;
}

int ScrollingNameLabel::pauseTicksPerCycle() const noexcept
{
    return juce::roundToInt(marqueePauseSeconds * (float) marqueeFps);
}

void ScrollingNameLabel::measureText()
{
    const auto& shown = shownText();
    // Rounded up, so a text of 100.2 pixels counts as 101 and scrolls in a space of 100. The
    // placeholder is measured in the same way and can scroll too.
    textWidth = shown.isEmpty() ? 0 : (int) std::ceil(font.getStringWidthFloat(shown));
}

void ScrollingNameLabel::updateScrollState()
{
    const int available = availableWidth();
    const bool shouldScroll = available >= 1 && marqueeEnabled && textWidth > available;
    // Only a change of state rewinds the marquee. A resize or a new text that still overflows
    // keeps the current offset.
    if (shouldScroll != scrolling)
    {
        scrolling = shouldScroll;
        scrollOffset = 0.0f;
        pauseTicks = pauseTicksPerCycle();
    }
    if (scrolling && isShowing())
    {
        if (!isTimerRunning())
            startTimerHz(marqueeFps);
    }
    else if (isTimerRunning())
    {
        stopTimer();
    }
}

void ScrollingNameLabel::visibilityChanged()
{
    updateScrollState();
}

void ScrollingNameLabel::parentHierarchyChanged()
{
    updateScrollState();
}

void ScrollingNameLabel::resized()
{
    updateScrollState();
}

void ScrollingNameLabel::timerCallback()
{
    if (!scrolling || !isShowing())
    {
        stopTimer();
        return;
    }
    // While held, the timer keeps running but offset and pause stand still, so the marquee goes on
    // from the same place afterwards.
    if (AnimationHold::isHeld())
        return;
    if (pauseTicks > 0)
    {
        --pauseTicks;
        return;
    }
    // At 30 pixels a second and 30 ticks a second this is 1 pixel a tick. A text 200 wide with a
    // gap of 60 wraps after 260 moving ticks, then rests for 30.
    scrollOffset += marqueeSpeed / (float) std::max(marqueeFps, 1);
    if (scrollOffset >= marqueeGap + (float) textWidth)
    {
        scrollOffset = 0.0f;
        pauseTicks = pauseTicksPerCycle();
    }
    repaint(leftInset, 0, availableWidth(), getHeight());
}

void ScrollingNameLabel::paint(juce::Graphics& g)
{
    const auto& shown = shownText();
    const int available = availableWidth();
    if (shown.isEmpty() || getHeight() < 1 || available < 1)
        return;

    auto colour = textColour;
    if (dimmed)
        colour = colour.withMultipliedAlpha(dimAlpha);
    // Both factors can apply: a dimmed placeholder at the default values keeps 0.55 * 0.55, about
    // 0.30 of its alpha.
    if (text.isEmpty())
        colour = colour.withMultipliedAlpha(placeholderAlpha);
    g.setFont(font);
    g.setColour(colour);

    // When a hidden parent is shown again, the label gets no visibility callback of its own, so
    // painting is what restarts a timer that stopped meanwhile.
    if (scrolling && !isTimerRunning())
        startTimerHz(marqueeFps);

    if (!scrolling)
    {
        g.drawText(shown, leftInset, 0, available, getHeight(), justification, true);
        return;
    }

    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(leftInset, 0, available, getHeight());
    const float boxWidth = (float) textWidth + 10.0f;
    const float first = (float) leftInset - scrollOffset;
    // When the offset reaches gap plus text width, this copy stands exactly at leftInset, so the
    // jump back to offset 0 can't be seen.
    const float second = first + marqueeGap + (float) textWidth;
    for (const float x : {first, second})
        g.drawText(shown, juce::Rectangle<float>(x, 0.0f, boxWidth, (float) getHeight()),
                   juce::Justification::centredLeft, false);
}
