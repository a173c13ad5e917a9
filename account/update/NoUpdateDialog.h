#pragma once

#include "ui/dialogs/DialogFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The short "You're Up to Date!" notice of a check the listener asked for: a rounded card with
// the title, the message and the running version, and an OK button. It deletes itself: on OK, or
// when its timer fires 3000 ms after it was shown.
class NoUpdateDialog : public juce::Component, private juce::Timer
{
public:
    static constexpr int width = 380;
    static constexpr int height = 200;
    static constexpr int showForMs = 3000;

    NoUpdateDialog();
    ~NoUpdateDialog() override;

    /** Adds a new notice to host, centred at min(host - 32, 380 × 200), in front with the keyboard
        focus, and starts its timer. The host owns nothing: the notice deletes itself. */
    static NoUpdateDialog* showOver(juce::Component& host);

    /** Takes the notice out of its parent and deletes it (what OK and the timer do). */
    void close();

    /** The timer's call, for tests: the same as the delay running out. */
    void expire() { timerCallback(); }
    bool isExpiryPending() const noexcept { return isTimerRunning(); }
    int getExpiryDelayMs() const noexcept { return getTimerInterval(); }

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::TextButton okButton;
    /** Nothing behind it can be pressed, by mouse or key, until it goes; Escape closes it as OK
        does. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { close(); }, &okButton};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NoUpdateDialog)
};
