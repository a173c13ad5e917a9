#pragma once
// What the main window says while a quit finishes the listener's saves on their way (a test's
// progress, a finished test, the profile, a preset): a card over the whole window, which takes
// every click, naming what is being sent and what becomes of what is not sent in time. It has no
// button: the window goes by itself once the saves are done or the finishing time is over.

#include <juce_gui_basics/juce_gui_basics.h>

class QuitFinishingNotice : public juce::Component
{
public:
    static constexpr int cardWidth = 520;
    static constexpr int cardHeight = 260;

    QuitFinishingNotice();

    /** What is being finished (the text keys of WorkerStop::keptNow) and the finishing time in
        seconds; the texts are read again in the current language. */
    void setWork(const juce::StringArray& whatKeys, int seconds);

    /** The card's title and message as they show now. */
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::Rectangle<int> getCardBounds() const;

    /** The message for these keys and seconds, in the current language. */
    static juce::String messageFor(const juce::StringArray& whatKeys, int seconds);

    void paint(juce::Graphics& g) override;

private:
    juce::String title, message;
};
