#pragma once
// The chart of the chosen headphones' calibration in the setup view: level in dB over frequency,
// the device curve of the test's installed calibration (HearingTestStore::deviceCurve), under a
// caption that names the device. The plot runs from 125 Hz to
// 20 kHz (logarithmic) and from 50 to 130 dB; until data arrives it shows a one-line placeholder.

#include "common/LocaleListener.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>
#include <vector>

class FrequencyResponseCard : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    FrequencyResponseCard();
    ~FrequencyResponseCard() override;

    /** Takes the curve of the test's installed calibration and repaints; no test changes
        nothing. */
    void updateFromFrequencyData(const std::optional<HearingTestModel>& test);

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Posts a repaint, so that the placeholder shows in the new language. */
    void localeChanged() override;
    void refreshThemeColours() override;

    /** Where a frequency (Hz) and a level (dB) lie in a card of that size; values outside the
        plot's ranges lie on its edges. */
    static float xForFrequency(float frequency, float width);
    static float yForLevel(float level, float height);
    /** The frequency axis's label: 125, 250, 500, then whole thousands with a k (1k ... 20k). */
    static juce::String frequencyLabel(int frequency);
    /** The least room between two frequency labels; a label closer to its right-hand neighbour is
        left out. */
    static constexpr float minimumLabelGap = 4.0f;

    /** (frequency in Hz, level in dB), ascending in frequency; empty until data arrives. */
    std::vector<std::pair<float, float>> points;
    /** The device's name above the plot; set from outside. */
    juce::Label captionLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FrequencyResponseCard)
};
