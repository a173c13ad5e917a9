#pragma once
// The outline of a spotlighted target that lies in another top-level window (where the editor's
// overlay cannot reach): a transparent layer over that whole window, taking no clicks, that
// outlines the target and shows the step's label above it. It follows the target every 33 ms and
// hides itself once the target or its window is gone.

#include <juce_gui_basics/juce_gui_basics.h>

class ExternalWindowSpotlightOverlay : public juce::Component, public juce::Timer
{
public:
    static constexpr int timerPeriodMs = 33;

    ExternalWindowSpotlightOverlay(juce::Component& target, const juce::String& label, int holeMargin,
                                   juce::Colour outlineColour, float outlineThickness, float cornerRadius);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    const juce::String& getLabel() const noexcept { return label; }
    /** The grown target rectangle in the host window's coordinates, or empty. */
    juce::Rectangle<int> getOutlineBounds() const;

private:
    juce::Component::SafePointer<juce::Component> target, host;
    juce::String label;
    int holeMargin;
    juce::Colour outlineColour;
    float outlineThickness, cornerRadius;
};
