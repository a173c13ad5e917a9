#pragma once

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A pill-shaped text button (optionally with an icon before the text) that carries a small
    circular toggle of its own near its right end. A press on the small toggle flips the toggle's
    state and reports it without pressing the pill; any other press is an ordinary button press.
    The small toggle shows a power symbol (power mode) or a downward chevron (chevron mode, a
    drop-down opener). The pill can be drawn rotated about its centre (a quarter turn stands it
    upright); presses are tested in the pill's own, unrotated frame. */
class HorizontalButtonWToggle : public juce::Button, public Theme::ThemeRefreshable
{
public:
    enum NestedMode
    {
        PowerMode = 0,
        ChevronMode = 1
    };

    explicit HorizontalButtonWToggle(const juce::String& text);
    ~HorizontalButtonWToggle() override;

    /** The new nested state after a press on the nested toggle, by mode. */
    std::function<void(bool)> onNestedPowerToggled;
    std::function<void(bool)> onNestedChevronToggled;

    // Look settings the owner sets before showing the button; a repaint shows a change.
    float fontSize = 16.0f;        // largest height of the bold text
    bool accentTextWhenOn = false; // outline look: no pink or hover fill; the text turns pink while on
    bool glassStyle = false;       // translucent glass look instead of the dark pill
    float rotation = 0.0f;         // radians, about the component's centre

    /** The icon before the text, tinted to Text::PRIMARY; empty or unparsable text: none. */
    void setMainIconFromSvg(const juce::String& svg);
    void setNestedToggle(bool visible, int mode);
    /** Sets the nested state without calling back. */
    void setNestedState(bool state);

    bool isNestedVisible() const noexcept { return nestedVisible; }
    int getNestedMode() const noexcept { return nestedMode; }
    bool getNestedState() const noexcept { return nestedState; }
    bool isNestedHovered() const noexcept { return nestedHover; }
    /** The nested toggle's area in the unrotated frame, valid after the first paint. */
    juce::Rectangle<float> getNestedBounds() const noexcept { return nestedBounds; }

    /** The pill's rectangle in the unrotated frame: the bounds, or, when rotated, the same centre
        with width and height swapped. */
    juce::Rectangle<float> getContentRect() const;
    /** The horizontal span left for the text and icon: the content less the nested toggle. */
    juce::Rectangle<float> getTextArea() const;
    /** The bold font height the text is drawn at: from fontSize down in steps of 0.5 until the
        text fits in the text area less `margin`, never below 9. */
    float fitFontSize(float margin) const;

    /** A point of the component mapped into the unrotated frame. */
    juce::Point<float> toUnrotated(juce::Point<float> p) const;
    bool isOverNestedToggle(juce::Point<float> componentPosition) const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void refreshThemeColours() override;

    /** The downward chevron of chevron mode (24 by 24, white). */
    static const juce::String& chevronIconSvg();

private:
    void paintNestedToggle(juce::Graphics& g, bool highlighted);

    int nestedMode = PowerMode;
    bool nestedVisible = false;
    bool nestedState = false;
    bool nestedHover = false;
    juce::Rectangle<float> nestedBounds;
    std::unique_ptr<juce::Drawable> nestedPowerIcon;
    std::unique_ptr<juce::Drawable> nestedChevronIcon;
    juce::String nestedPowerSvg;
    juce::String nestedChevronSvg;
    std::unique_ptr<juce::Drawable> mainIcon;
    juce::String mainIconSvg;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HorizontalButtonWToggle)
};
