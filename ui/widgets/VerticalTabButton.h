#pragma once

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The themed pill-shaped choice button: an SVG icon followed by its text, or the text alone, in
    bold. Dark at rest, the hover gradient under the mouse, the pink gradient while its toggle
    state is on. The icon is rebuilt from its SVG text when the theme changes. */
class VerticalTabButton : public juce::Button, public Theme::ThemeRefreshable
{
public:
    /** The text is the button's name and text; the flag has no effect. Clicking toggles the
        state until the owner says otherwise. */
    explicit VerticalTabButton(const juce::String& text, bool unused = false);
    ~VerticalTabButton() override;

    void setFontHeight(float height);
    float getFontHeight() const noexcept { return fontHeight; }

    /** The icon's SVG text (24 by 24, white fill); empty or unreadable text leaves no icon. */
    void setIconSvg(const juce::String& svg);

    /** Moves the icon (and horizontally the text beside it). */
    void setIconOffset(float x, float y);

    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

    /** The square the icon is drawn into at the current size. */
    juce::Rectangle<float> getIconArea() const;

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void refreshThemeColours() override;

private:
    juce::Font textFont() const;
    float textWidth() const;

    float fontHeight = 16.0f;
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;
    std::unique_ptr<juce::Drawable> icon;
    juce::String iconSvg;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VerticalTabButton)
};
