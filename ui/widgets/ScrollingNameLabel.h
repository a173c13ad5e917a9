#pragma once

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A one-line name for table cells, steppers and list rows. A name wider than its space scrolls
    sideways as a marquee (30 Hz, with a pause at the start of each cycle); otherwise it is drawn
    with its justification and an ellipsis. An empty name shows a dimmed placeholder. The colour
    can come from a function so that it follows the theme. Clicks pass through to what lies
    beneath. */
class ScrollingNameLabel : public juce::Component,
                           public Theme::ThemeRefreshable,
                           public juce::SettableTooltipClient,
                           public juce::Timer,
                           public juce::Value::Listener
{
public:
    ScrollingNameLabel();
    ~ScrollingNameLabel() override;

    void setText(const juce::String& text);
    const juce::String& getText() const noexcept { return text; }
    void setPlaceholderText(const juce::String& placeholder);
    void setFont(const juce::Font& font);
    void setThemeColour(std::function<juce::Colour()> colourFunction);
    bool hasThemeColour() const noexcept { return themeColour != nullptr; }
    /** The fixed text colour (replaced by the theme colour's at each refresh while a theme-colour
        function is set); repaints when it changes. */
    void setTextColour(juce::Colour colour);
    void setJustification(juce::Justification justification);
    void setHorizontalInsets(int left, int right);

    juce::Colour getTextColour() const noexcept { return textColour; }
    int getTextWidth() const noexcept { return textWidth; }
    bool isScrolling() const noexcept { return scrolling; }
    float getScrollOffset() const noexcept { return scrollOffset; }
    /** The space between two repeats of a scrolling name. */
    float getMarqueeGap() const noexcept { return marqueeGap; }
    int getPauseTicks() const noexcept { return pauseTicks; }

    // Set directly by owners, followed by a repaint.
    bool dimmed = false;
    float dimAlpha = 0.55f;
    float placeholderAlpha = 0.55f;
    bool marqueeEnabled = true;

    /** Optional source of the text: an owner makes boundValue refer to its value and adds the
        label as its listener; each change is passed through boundTextFormatter when set. */
    juce::Value boundValue;
    std::function<juce::String(const juce::String&)> boundTextFormatter;

    /** Creates or reuses the label as a table cell: an existing ScrollingNameLabel is reused, any
        other component is deleted and replaced. The table takes over the returned label. */
    static ScrollingNameLabel* refreshTableCell(juce::Component* existing, const juce::String& text,
                                                const juce::Font& font, std::function<juce::Colour()> colour,
                                                juce::Justification justification, int leftInset, int rightInset);

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    /** One marquee tick. */
    void timerCallback() override;
    void valueChanged(juce::Value& value) override;

private:
    const juce::String& shownText() const noexcept { return text.isNotEmpty() ? text : placeholderText; }
    int availableWidth() const noexcept;
    void measureText();
    void updateScrollState();
    int pauseTicksPerCycle() const noexcept;

    juce::String text;
    juce::String placeholderText;
    juce::Font font{14.0f};
    juce::Justification justification = juce::Justification::centredLeft;
    int leftInset = 0;
    int rightInset = 0;
    juce::Colour textColour;
    std::function<juce::Colour()> themeColour;
    int marqueeFps = 30;
    float marqueeSpeed = 30.0f;
    float marqueeGap = 60.0f;
    float marqueePauseSeconds = 1.0f;
    int textWidth = 0;
    bool scrolling = false;
    float scrollOffset = 0.0f;
    int pauseTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScrollingNameLabel)
};
