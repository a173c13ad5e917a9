#pragma once
// The calibrated-device panel of the setup design: one drop-down of calibrated headphones and one
// of calibrated earbuds. The setup view keeps no such panel; how the catalogue's calibrated names
// are split between the two lists is kept here.

#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CalibratedSelection : public juce::Component
{
public:
    CalibratedSelection();
    ~CalibratedSelection() override;

    RoundedDropDownContainer headphoneDropDown;
    RoundedDropDownContainer earbudDropDown;

    struct Lists
    {
        juce::StringArray headphones;
        juce::StringArray earbuds;
    };

    /** The built-in calibrated over-ear models, in their order. */
    static const juce::StringArray& overEarModels();

    /** The two lists for calibrated names in their order, each starting with "Select..": a name of
        the over-ear list goes to the headphones, every other name to the earbuds; from the web
        service "UNKNOWN UNKNOWN" goes to both. */
    static Lists splitCalibratedNames(const juce::StringArray& names, bool online);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CalibratedSelection)
};
