#pragma once
// The per-ear progress bars of the running hearing test: a frequency axis from 125 Hz to 20 kHz
// with the part's frequencies, this ear's finished frequencies, the segment in progress and a
// coarse fill. The owner writes the public data members and repaints; there are no setters.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class HearingProgressComponent : public juce::Component
{
public:
    enum Side : int
    {
        Left = 0,
        Right = 1
    };

    explicit HearingProgressComponent(Side earSide);

    /** Where f (Hz) lies on the axis: 0 at 125 Hz, 1 at 20 kHz, on a power-0.75 scale. */
    static float axisFraction(float frequency) noexcept;

    /** The upright form: 125 Hz at the bottom, the scale on the ear's outer side. */
    void paint(juce::Graphics& g) override;

    Side side;
    std::vector<int> allFrequencies;
    std::vector<int> segmentFrequencies;   // the segment in progress, when it is this ear's
    std::vector<int> completedFrequencies; // this ear's finished segments
    float progress = 0.0f;                 // 0 to 1; not clamped

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HearingProgressComponent)
};

/** The form the test screen shows: a horizontal track with the ear's letter at its left, the scale
    labels along the bottom from 28 px of height up, nothing at all below 41 × 9. */
class HorizontalHearingProgressComponent : public HearingProgressComponent
{
public:
    using HearingProgressComponent::HearingProgressComponent;

    void paint(juce::Graphics& g) override;

    /** The band behind the segment in progress, in the bar's coordinates (empty without one). */
    juce::Rectangle<float> getSegmentBand() const noexcept;

private:
    float centreY() const noexcept;
    float trackLength() const noexcept;
};
