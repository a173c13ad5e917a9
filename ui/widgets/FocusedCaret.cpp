/*
 * Shows a caret and runs its blink timer while the owner has the keyboard focus: placing the caret
 * starts or stops the timer, and a blink step that finds the focus gone hides the caret and stops
 * the timer itself.
 */
#include "ui/widgets/FocusedCaret.h"

FocusedCaret::FocusedCaret(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner), focusOwner(keyFocusOwner)
{
}

void FocusedCaret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    // Not the base class's version, which starts its blink timer whether or not the editor has
    // the focus.
    const bool shown = ownerIsFocused();
    setVisible(shown);
    setBounds(characterArea.withWidth(2));
    if (shown)
        blink.startTimer(blinkIntervalMs);
    else
        blink.stopTimer();
}

void FocusedCaret::blinkStep()
{
    if (!ownerIsFocused())
    {
        setVisible(false);
        blink.stopTimer();
        return;
    }
    setVisible(!isVisible());
}

bool FocusedCaret::ownerIsFocused() const
{
    // Without an owner the caret counts as focused and goes on blinking.
    return focusOwner == nullptr
           || (focusOwner->hasKeyboardFocus(false) && !focusOwner->isCurrentlyBlockedByAnotherModalComponent());
}

juce::CaretComponent* makeFocusedCaret(juce::Component* keyFocusOwner)
{
    return new FocusedCaret(keyFocusOwner);
}
