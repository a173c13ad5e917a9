#pragma once
// The path-choice header of the setup view: the calibrated and the express way of taking the test.
// After the express choice it is a one-column status panel in which the setup shows its progress
// ("Creating test...", "Submitting headphones...", "Preparing test..."), an error, or, once the
// test is prepared, the start button.
//
// This holds the card's choice, its three buttons, its status line and the express states the
// setup's data side drives; its columns, texts, layout and theme follow with the setup views.

#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PathSelectionCard : public juce::Component
{
public:
    /** 0 until a path has been chosen. */
    enum PathChoice
    {
        none = 0,
        calibrated = 1,
        express = 2
    };

    PathSelectionCard();
    ~PathSelectionCard() override;

    /** Told the chosen path after a select button was clicked. */
    std::function<void(PathChoice)> onPathSelected;
    /** Called by the start button. */
    std::function<void()> onExpressStart;

    PathChoice selectedPath = none;
    /** Set while the express path works (the status line shows its progress). */
    bool busy = false;

    std::unique_ptr<HorizontalButton> calibratedButton;
    std::unique_ptr<HorizontalButton> expressButton;
    LabelComponent expressStatusLabel{juce::String()};
    std::unique_ptr<HorizontalButton> expressStartButton;

    /** Ends a busy state and shows the text in the status line: both select buttons enabled at full
        opacity, unless the express path is chosen (then both disabled at alpha 0.5); the start
        button hidden and disabled. An empty text clears the line. */
    void setExpressError(const juce::String& text);

    /** Both select buttons disabled at alpha 0.5, the start button hidden and disabled, the text in
        the status line. */
    void setExpressBusy(const juce::String& text);

    /** The select buttons as under setExpressError, the text in the status line, the start button
        shown and enabled; with the express path chosen the express select button is hidden. */
    void setExpressReady(const juce::String& text);

    /** Shows or hides the select buttons for the current choice, then lays out again. */
    void updateButtonStates();

    void resized() override;

private:
    /** The status line shows the text; the select buttons are usable (full opacity) unless the
        card is busy or the express path is chosen (then disabled at alpha 0.5); the start button
        is shown and enabled, or hidden and disabled. */
    void showExpressState(const juce::String& text, bool busyNow, bool startShown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PathSelectionCard)
};
