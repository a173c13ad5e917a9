#pragma once

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/AttentionPulse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The themed pill-shaped text button: a toggling button that shows one text while on and another
    while off, optionally with a small icon before the text, as a passive badge, with a tab-style
    underline, or with a repeating attention pulse (the ripple) driven by its own timer: a 0.78 s sweep in
    thirteen 60 ms steps (a soft fade needs no more; each step is a repaint of the window under it,
    which on an idle screen is most of what the program does), then a 1.92 s pause.
    Colours are read from the shared constants at every paint. */
class HorizontalButton : public juce::Button, public Theme::ThemeRefreshable, public juce::Timer
{
public:
    explicit HorizontalButton(const juce::String& text);
    ~HorizontalButton() override;

    // Look settings the owner sets directly, followed by a repaint.
    bool underlineIndicator = false; // tab look: a 6 px shorter pill and an underline while on
    bool successText = false;        // text in Status::AUTH_OK (not with darkStyle)
    bool darkStyle = false;          // dark fill in every state; pink text while off
    bool showTextWithIcon = true;    // with an icon: false draws the icon alone

    /** The text shown while off and the one shown while on; the one for the current state is
        applied at once. */
    void setStateTexts(const juce::String& offText, const juce::String& onText);

    /** Sets the toggle state (sending `notification` for the click and the state change) and
        applies the state's text. */
    void setToggleState(bool state, juce::NotificationType notification);

    /** As setToggleState, never notifying. */
    void setSelected(bool state);
    bool isSelected() const noexcept { return selected; }

    /** Applies the text of the current toggle state (after a language change, or after the
        state was changed through juce::Button directly). */
    void updateButtonText();

    void setFontSize(float newSize);
    float getFontSize() const noexcept { return fontSize; }

    /** The smallest size a text is shrunk to before it is shortened: the kit's floor
        (TextFit::floorScale) of `size`. */
    static float smallestFontSize(float size);

    /** The height of the bold font in which `text` is drawn when `room` pixels of width are free
        for it: `size` when it fits, else the largest smaller size at which it fits, but no
        smaller than smallestFontSize(size); a text too wide even then is shortened with an
        ellipsis at that size. `styleFlags` picks another style of font (juce::Font::plain). */
    static float fittingFontSize(const juce::String& text, float room, float size, int styleFlags = juce::Font::bold);
    /** The same with another floor than smallestFontSize(size) (never above `size`). */
    static float fittingFontSize(const juce::String& text, float room, float size, float smallest, int styleFlags);

    /** The font height and the width of the room the shown text gets at the button's current
        size and look: the pill inside its outline, less a margin that keeps the ink off the
        outline (and, with an icon, less the icon and its gap). The text takes the kit's fit rule
        there (TextFit): it shrinks to the floor, takes a second line where the pill has room
        for one, and is shortened with "…" (its whole text becoming the tooltip) only after. */
    float getShownFontSize() const;
    float getTextRoom() const;

    /** The width at which the button, at that height, shows its text whole on one line at its own
        font size (the wider of its on and off texts), clear of its outline and rounded ends (and
        beside its icon, when it has one).
        Views that have the room give their buttons at least this. */
    int getWidthToShowWhole(int height) const;

    /** The width at which the button, at that height, shows its text whole at its own font size
        between its rounded ends rather than in them: the widest of its texts, half the pill's
        height at each end (and its icon with the gap). A pill that has the room takes this, so
        that its text does not fill it from end to end. */
    int getWidthClearOfEnds(int height) const;

    /** The icon drawn before the text, tinted to Text::PRIMARY; empty or unparsable text leaves no
        icon. */
    void setMainIconFromSvg(const juce::String& svg);
    bool hasIcon() const noexcept { return icon != nullptr; }

    /** The passive badge look: clicks no longer toggle it and it takes no mouse clicks. */
    void setBadgeStyle(bool badge, bool passive, bool ignoreClicks);
    bool isBadge() const noexcept { return badgeStyle; }

    /** Starts or stops the attention pulse (50 ticks of 16 ms, then a pause of 120). */
    void setRippleEnabled(bool enabled);
    bool isRippleEnabled() const noexcept { return ripple.isActive(); }
    float getRipplePhase() const noexcept { return ripple.getPhase(); }
    int getRipplePauseTicks() const noexcept { return ripple.getPauseTicks(); }

    /** Paints the whole pill into `bounds` with the given mouse flags. */
    void paintPill(juce::Graphics& g, juce::Rectangle<float> bounds, bool mouseOver, bool buttonDown);

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void refreshThemeColours() override;

    /** One 60 ms tick of the ripple. */
    void timerCallback() override;

private:
    void applyStateText();
    void paintBadge(juce::Graphics& g, juce::Rectangle<float> bounds);
    void paintContent(juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour textColour);
    juce::Rectangle<float> pillBounds() const;
    float iconSizeFor(float height) const;
    float textRoomIn(juce::Rectangle<float> bounds) const;
    juce::Rectangle<float> textBoxIn(juce::Rectangle<float> bounds, int lines) const;
    int textLinesIn(juce::Rectangle<float> bounds) const;

    bool selected = false;
    juce::String onText;
    juce::String offText;
    float fontSize = 14.0f;
    bool badgeStyle = false;
    std::unique_ptr<juce::Drawable> icon;
    juce::String iconSvg;
    AttentionPulse ripple;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HorizontalButton)
};
