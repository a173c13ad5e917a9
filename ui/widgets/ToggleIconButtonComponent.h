#pragma once

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/AttentionPulse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The themed icon button: a disc (or rounded tile) showing an SVG icon retinted to the palette.
    By default a click toggles it; with two or more state icons it cycles through them instead
    (multi-state mode). It can show a short text in place of the icon and run a repeating
    highlight pulse (16 ms timer). Seven looks, chosen by style number. */
class ToggleIconButtonComponent : public juce::Button, public Theme::ThemeRefreshable, public juce::Timer
{
public:
    enum Style
    {
        ToggleDisc = 0,
        GlassDisc = 1,
        PanelTile = 2,
        OutlineRing = 3,
        AccentDisc = 4,
        PlainDisc = 5,
        BareIcon = 6
    };

    /** The power-symbol icon every new button starts with. */
    static const juce::String& powerIconSvg();

    ToggleIconButtonComponent();
    ~ToggleIconButtonComponent() override;

    /** Called with the new state index by setMultiState with juce::sendNotification (and so by
        clicks in multi-state mode). */
    std::function<void(int)> onMultiStateChanged;

    /** The single icon. The current text does nothing; an empty text keeps the icon shown. */
    void setIconFromSvg(const juce::String& svg);

    /** One icon per state; two or more enter multi-state mode at state 0, fewer leave it. */
    void setMultiStateIcons(const juce::StringArray& svgs);

    /** Selects a state (clamped into range) in multi-state mode; only juce::sendNotification calls
        onMultiStateChanged. */
    void setMultiState(int index, juce::NotificationType notification);

    bool isMultiStateEnabled() const noexcept { return multiStateEnabled; }
    int getMultiStateIndex() const noexcept { return multiStateIndex; }

    void setStyle(int newStyle);
    int getStyle() const noexcept { return style; }
    void setIconPadding(float padding);

    /** Paints the icon in this colour from now on, in place of Button::ICON_COLOR. */
    void setIconColour(juce::Colour colour);

    /** While either text is not empty the button shows text in place of its icon. */
    void setStateTexts(const juce::String& offText, const juce::String& onText);

    /** Starts or stops the highlight pulse (a 60-tick sweep, then a 30-tick pause). */
    void setPulseActive(bool active);
    bool isPulseActive() const noexcept { return pulse.isActive(); }
    float getPulsePhase() const noexcept { return pulse.getPhase(); }
    int getPulsePauseTicks() const noexcept { return pulse.getPauseTicks(); }

    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

    /** On for the toggled look: a state above 0 in multi-state mode, else the toggle state. */
    bool isOn() const noexcept;

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void refreshThemeColours() override;

    /** One 16 ms tick of the pulse. */
    void timerCallback() override;

protected:
    void clicked() override;

private:
    juce::Colour iconColour() const noexcept;
    std::unique_ptr<juce::Drawable> copyOfState(int index) const;
    void rebuildStateIcons();
    void paintIconOrText(juce::Graphics& g, juce::Colour colour, bool withText);
    void paintPulse(juce::Graphics& g);

    int style = ToggleDisc;
    std::unique_ptr<juce::Drawable> icon;
    juce::String iconSvg;
    float iconPadding = 5.0f;
    juce::String offText;
    juce::String onText;
    bool multiStateEnabled = false;
    int multiStateIndex = 0;
    std::vector<std::unique_ptr<juce::Drawable>> multiStateIcons;
    juce::StringArray multiStateSvgs;
    bool useCustomIconColour = false;
    juce::Colour customIconColour{0xFFFFFFFFu};
    AttentionPulse pulse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToggleIconButtonComponent)
};
