#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text caret that blinks only while its editor has the keyboard focus. JUCE's own caret keeps
    its blink timer running for every editor that was ever laid out, focused or not, waking the
    message thread about three times a second per editor. Look-and-feels hand this one out from
    createCaretComponent (makeFocusedCaret). */
class FocusedCaret : public juce::CaretComponent
{
public:
    static constexpr int blinkIntervalMs = 380;

    explicit FocusedCaret(juce::Component* keyFocusOwner);

    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

    bool isBlinking() const noexcept { return blink.isTimerRunning(); }
    /** One blink step (the timer's callback; tests call it directly). */
    void blinkStep();

private:
    bool ownerIsFocused() const;

    struct Blink : juce::Timer
    {
        explicit Blink(FocusedCaret& c) : caret(c) {}
        void timerCallback() override { caret.blinkStep(); }
        FocusedCaret& caret;
    };

    juce::Component* focusOwner;
    Blink blink{*this};
};

/** What a look-and-feel's createCaretComponent returns. */
juce::CaretComponent* makeFocusedCaret(juce::Component* keyFocusOwner);
