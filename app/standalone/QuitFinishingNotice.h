#pragma once
// What the main window says while a quit finishes the listener's saves on their way (a test's
// progress, a finished test, the profile, a preset): a card over the whole window, which takes
// every click, naming what is being sent and what becomes of what is not sent in time. It says
// that what does not arrive stays on this computer only once all of it is written down there
// (WorkerStop::Keeping); what could not be written down it names with the reason, and then offers
// to wait for it (Wait) or to close at once (Close now). Otherwise it has no button: the window
// goes by itself once the saves are done or the finishing time is over.

#include "common/WorkerStop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class QuitFinishingNotice : public juce::Component
{
public:
    static constexpr int cardWidth = 520;
    static constexpr int cardHeight = 300;

    QuitFinishingNotice();
    ~QuitFinishingNotice() override;

    /** What is being finished (WorkerStop::keptWork) and the finishing time in seconds; the texts
        are read again in the current language. waiting: the listener chose to wait. */
    void setWork(const std::vector<WorkerStop::KeptWork>& work, int seconds, bool waiting = false);

    /** The card's title and message as they show now. */
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::Rectangle<int> getCardBounds() const;

    /** The message for this work and these seconds, in the current language. */
    static juce::String messageFor(const std::vector<WorkerStop::KeptWork>& work, int seconds, bool waiting = false);

    /** The listener's answers while something could not be kept. */
    std::function<void()> onWait, onCloseNow;
    juce::TextButton& getWaitButton() noexcept { return waitButton; }
    juce::TextButton& getCloseNowButton() noexcept { return closeNowButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::String title, message;
    juce::TextButton waitButton, closeNowButton;
};
