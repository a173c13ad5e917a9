#pragma once
// The device-confirmation panel of the setup design: the chosen device, an optional 1 kHz
// reference volume and a submit button with a processing state. The setup view keeps no such
// panel; what the data side does to one (ending its processing state) is kept here.

#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DeviceSelectionConfirm : public juce::Component, private juce::Timer
{
public:
    DeviceSelectionConfirm();
    ~DeviceSelectionConfirm() override;

    std::unique_ptr<HorizontalButton> submitButton;
    /** Whether the submit button is usable once processing ends. */
    bool submitEnabled = false;
    bool processing = false;
    LabelComponent selectedDeviceLabel;
    juce::Component processingIndicator;
    juce::TextEditor volumeEditor;

    /** Ends the processing state: the timer stopped, the submit button (while it has a parent)
        shown, enabled exactly with submitEnabled at alpha 1.0 or else 0.4, the indicator hidden. */
    void resetProcessingState();

    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;

private:
    void timerCallback() override { processingIndicator.repaint(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceSelectionConfirm)
};
