#pragma once

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/AttentionPulse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The control bar of the running hearing test: a dark pill-shaped strip with a large round
    start/pause toggle in the middle and up to two small round toggles with text labels on each
    side (settings and skip-back on the left, audition and save-and-exit on the right). Every
    toggle flips its own state when pressed and reports it to the owner; the bar decides nothing
    about the test. While the centre toggle is off a pink pulse invites the press (16 ms timer).

    One invisible child over each toggle follows its area, so that demonstration scripts can point
    at it; a hidden toggle's child is empty. */
class HorizontalButtonWDualToggleTY : public juce::Component,
                                      public LocaleListener,
                                      public Theme::ThemeRefreshable,
                                      public juce::Timer
{
public:
    enum class Toggle
    {
        settings,
        skipPrev,
        center,
        audition,
        saveExit
    };

    HorizontalButtonWDualToggleTY();
    ~HorizontalButtonWDualToggleTY() override;

    /** The new state of a toggle, after a press or a state setter with notification. */
    std::function<void(bool)> onSettingsToggle;
    std::function<void(bool)> onSkipPrevToggle;
    std::function<void(bool)> onSaveExitToggle;
    std::function<void(bool)> onAuditionToggle;
    std::function<void(bool)> onCenterToggle;

    // Look settings the owner sets directly, followed by a repaint.
    juce::String title{"TAB BAR"}; // drawn in capitals between the side toggles
    float titleFontSize = 14.0f;
    bool labelsHidden = false; // neither the title nor the labels

    void setLeftSideVisible(bool visible); // settings and skip-back
    void setCenterVisible(bool visible);
    void setRightSideVisible(bool visible); // audition and save-and-exit
    void setToggleVisible(Toggle toggle, bool visible);

    /** Each does nothing when the state is unchanged; otherwise stores it, calls the toggle's
        callback unless `notification` is juce::dontSendNotification, and repaints. Switching the
        centre on stops the pulse; switching it off restarts the pulse from its start. */
    void setCenterToggleState(bool state, juce::NotificationType notification);
    void setSettingsState(bool state, juce::NotificationType notification);
    void setSkipPrevState(bool state, juce::NotificationType notification);
    void setAuditionState(bool state, juce::NotificationType notification);
    void setSaveExitState(bool state, juce::NotificationType notification);

    bool getState(Toggle toggle) const noexcept;
    bool isToggleVisible(Toggle toggle) const noexcept;

    /** The toggle's area from the last layout (kept while it is hidden). */
    juce::Rectangle<float> getToggleBounds(Toggle toggle) const noexcept;

    /** The box a side toggle's label is centred in at the last layout (empty for the centre). */
    juce::Rectangle<float> getLabelBox(Toggle toggle) const noexcept;
    /** Where the label's text is drawn: its box, widened (about the same centre) to the room its
        neighbouring toggles leave, less 4 px on each side, when that room is wider. */
    juce::Rectangle<float> getLabelTextBox(Toggle toggle) const noexcept;
    /** Where a press works the toggle: its disc and, while labels are shown, its label's box. */
    juce::Rectangle<float> getHitArea(Toggle toggle) const noexcept;

    /** A side toggle's label text; empty for the centre. */
    juce::String getLabel(Toggle toggle) const;

    /** The invisible child over the toggle, for demonstration targets. */
    juce::Component& getTarget(Toggle toggle) noexcept;

    float getPulsePhase() const noexcept { return pulse.getPhase(); }
    bool isPulseRunning() const noexcept { return pulse.isActive(); }

    /** The icon drawn on the toggle now (the play or pause icon for the centre); null when its
        SVG did not parse. */
    const juce::Drawable* getIcon(Toggle toggle) const noexcept;

    /** Lays the toggles out and moves each target child onto its toggle (to an empty rectangle
        while the toggle is hidden). Owners call it before registering or querying targets. */
    void refreshDemoTargetBounds();

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Relabels through a call posted to the message thread. */
    void localeChanged() override;

    /** Rebuilds the six icons in the current Text::PRIMARY. */
    void refreshThemeColours() override;

    /** One 16 ms tick of the centre pulse. */
    void timerCallback() override;

private:
    struct SideToggle
    {
        bool visible = false;
        bool state = false;
        juce::Rectangle<float> bounds;
        std::unique_ptr<juce::Drawable> icon;
    };

    SideToggle* side(Toggle toggle) noexcept;
    const SideToggle* side(Toggle toggle) const noexcept;
    std::function<void(bool)>& callback(Toggle toggle) noexcept;
    void setSideState(Toggle toggle, bool state, juce::NotificationType notification);
    void setCenterState(bool state);
    void layout();
    void readLabels();
    bool isHovered(juce::Rectangle<float> area) const;
    void drawSideToggle(juce::Graphics& g, juce::Rectangle<float> r, bool on, const juce::Drawable* icon,
                        bool hovered) const;
    void drawCenterToggle(juce::Graphics& g) const;

    SideToggle settingsToggle;
    SideToggle skipPrevToggle;
    SideToggle saveExitToggle;
    SideToggle auditionToggle;
    juce::String settingsLabel;
    juce::String restartLabel;
    juce::String auditionLabel;
    juce::String saveExitLabel;
    bool centerVisible = true;
    bool centerState = false;
    juce::Rectangle<float> centerBounds;
    std::unique_ptr<juce::Drawable> playIcon;
    std::unique_ptr<juce::Drawable> pauseIcon;
    std::array<juce::Component, 5> targets; // in the order of Toggle
    AttentionPulse pulse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HorizontalButtonWDualToggleTY)
};
