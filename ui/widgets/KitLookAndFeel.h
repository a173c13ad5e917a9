#pragma once
// The kit's base look and feel: JUCE's own, with every label's, text button's and toggle button's text placed by
// the kit's fit rule (TextFit) instead of being squeezed sideways or cut silently.

#include <juce_gui_basics/juce_gui_basics.h>

class KitLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
};
