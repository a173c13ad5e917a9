#pragma once
// A title painted in the pink accent gradient, fitted by the kit's rule: on the lines its box
// holds, smaller down to the floor, and only then shortened with an ellipsis; never squeezed.

#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TitleGradient : public juce::Component, public Theme::ThemeRefreshable
{
public:
    TitleGradient();
    ~TitleGradient() override;

    juce::String text;
    juce::Font font{18.0f, juce::Font::bold};
    juce::Justification justification = juce::Justification::centredLeft;
    int maximumLines = 2;

    /** The font the title is set in at its current size: its own, or smaller for a long text. */
    juce::Font fittedFont() const;

    void paint(juce::Graphics& g) override;
    /** The colours are read while painting: this only repaints. */
    void refreshThemeColours() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TitleGradient)
};
