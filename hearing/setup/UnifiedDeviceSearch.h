#pragma once
// The device picker of the setup view: one search over the calibrated devices, the community
// headphone database and the listener's own headphones, a reference-level field and the submit
// button whose progress ("submitting") the setup's data side ends.
//
// This holds the choice, the submit button and the states the data side drives (submitting, done,
// failed, reset); the search itself, its result rows, drop-downs, banner, layout and theme follow
// with the setup views.

#include "hearing/setup/AutoEqService.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class UnifiedDeviceSearch : public juce::Component, private juce::Timer
{
public:
    UnifiedDeviceSearch();
    ~UnifiedDeviceSearch() override;

    /** Called after every selection and after a reset (then with an empty name, source and
        entry). */
    std::function<void(const juce::String& name, const juce::String& source,
                       const AutoEqService::DeviceIndexEntry& entry)>
        onDeviceChosen;

    /** The submit button ("CONFIRM DEVICE"); its click is installed by the owner. */
    std::unique_ptr<HorizontalButton> submitButton;
    bool hasSelection = false;
    bool submitting = false;
    juce::int64 submitStartMs = 0;
    /** dB at 1 kHz, 0 to 200. */
    int referenceLevel = 112;
    juce::String selectedName;
    juce::String selectedSource;
    AutoEqService::DeviceIndexEntry selectedEntry;

    juce::TextEditor searchInput;
    LabelComponent selectionLabel;
    juce::TextEditor levelEditor;
    /** "Device Confirmed!", in the submit button's place after a successful submission. */
    LabelComponent confirmedLabel;
    /** The calibrated devices and the own headphones; item 0 is the placeholder. */
    juce::ComboBox calibratedDropdown;
    juce::ComboBox userDropdown;

    /** The owner's submit click: submitting with the spinner running (30 ms timer), the submit
        button disabled at alpha 0.6. */
    void beginSubmitting();

    /** The submission's end. Succeeded (only while the search has a parent): the submit button is
        hidden and confirmedLabel shown. Failed: the submit button shown again, enabled exactly
        with a selection (alpha 1.0, else 0.4), confirmedLabel hidden. */
    void endSubmitting(bool succeeded);

    /** After the data side created the test: while it has a parent, the submit button is enabled
        exactly when the test exists and a device is chosen (alpha 1.0, else 0.4). */
    void updateSubmitButtonForTest(bool testExists);

    /** The data side's reset for a retry (only while the search has a parent): submitting ended,
        the search text, the choice and the drop-downs emptied, the level back to 112, the
        selection label "unified_no_device", the submit button disabled, then onDeviceChosen with
        an empty choice. */
    void resetSelection();

    void resized() override;

private:
    void timerCallback() override;
    void showSubmitButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UnifiedDeviceSearch)
};
