#pragma once
// The demonstration's round controls, drawn in code: the back and forward arrows of the steps,
// the play button and forward arrow that the guide's chat embeds in its messages, and the content
// of the compact scroll column, which drops a text field's focus when the listener taps elsewhere.
//
// Threads: the message thread only; the play button changes the player under the player's lock.

#include "onboarding/demonstration/DemonstrationPanel.h"

#include <array>

class DemonstrationPanel::NavigationArrow : public juce::Component
{
public:
    explicit NavigationArrow(bool pointsLeft);

    std::function<void()> onClick;

    void setArrowEnabled(bool shouldBeEnabled);
    bool isArrowEnabled() const noexcept { return enabled; }
    bool isPointingLeft() const noexcept { return pointsLeft; }
    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }
    /** The circle's fill for the current state. */
    juce::FillType circleFill() const;
    /** The chevron's three points (arm, tip, arm). */
    std::array<juce::Point<float>, 3> chevronPoints() const;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

private:
    bool pointsLeft;
    bool hovered = false;
    bool pressed = false;
    bool enabled = true;
};

class DemonstrationPanel::EmbeddablePlayButton : public juce::Component,
                                                 public juce::Timer,
                                                 public Theme::ThemeRefreshable
{
public:
    static constexpr int repaintMs = 100;

    explicit EmbeddablePlayButton(AudioPlayerProcessor& player);
    ~EmbeddablePlayButton() override;

    std::function<void()> onPlayStarted;
    /** Asked before a press starts the track: true leaves it stopped (nothing can be heard; the
        callback has said so). Empty: a press always starts it. */
    std::function<bool()> refusesToStart;

    /** The icon box inside the button, and whether it shows the pause bars now. */
    juce::Rectangle<float> iconBox() const;
    bool showsPause() const;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override { repaint(); }
    void refreshThemeColours() override { repaint(); }

private:
    AudioPlayerProcessor& player;
};

class DemonstrationPanel::EmbeddableForwardArrow : public juce::Component
{
public:
    EmbeddableForwardArrow() = default;

    std::function<void()> onClick;

    bool isHovered() const noexcept { return hovered; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

private:
    bool hovered = false;
};

class DemonstrationPanel::CompactScrollContainer : public juce::Component
{
public:
    /** A press and release at most this far apart (whole pixels) is a tap. */
    static constexpr int tapSlopPx = 9;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    juce::Point<int> mouseDownPosition;
};
