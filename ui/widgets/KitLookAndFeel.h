#pragma once
// The kit's base look and feel: JUCE's own, with every label's, text button's and toggle button's text placed by
// the kit's fit rule (TextFit) instead of being squeezed sideways or cut silently.

#include <juce_gui_basics/juce_gui_basics.h>

class KitLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** A label set beside its control on its left (a column of captions, as the audio device
        panel's) reads at the size of its column by the kit's row rule (ui/widgets/RowSize.h): the
        largest at which every such caption of its parent fits its box, so that no caption stands
        smaller than the ones above and below it; and every line of it set against its control
        (to the right). */
    void drawLabel(juce::Graphics& g, juce::Label& label) override;

    /** The size the label's text is drawn at in its box by the fit rule. */
    float fittedLabelSize(juce::Label& label);
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
};
