#pragma once
// One saved hearing test on the home views: the card's record. The card's look joins with the
// home views; this holds what the test lists fill in.

#include <juce_gui_basics/juce_gui_basics.h>

class ReportItemCard : public juce::Component
{
public:
    struct Props
    {
        int id = 0;
        juce::String name;
        juce::String creationDate;
        juce::String sortKey;         // the creation date as stored; lists sort by it, newest first
        bool completed = false;
        bool offline = false;         // a local test file
        bool imported = false;        // a web-service test whose source is "imported"
        int currentStep = 0;          // 100 x frequencySelectionIndex + step code
        juce::String profileCsvFileName;
        bool hasDrive = false;
        double driveDb = 0.0;
    };

    explicit ReportItemCard(Props props) : props(std::move(props)) {}

    const Props& getProps() const noexcept { return props; }

private:
    Props props;
};
