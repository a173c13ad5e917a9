#pragma once
// The results screen's table of hearing levels (dB HL) per frequency and ear. This is the data
// the table shows; its look joins with the results views.

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <vector>

class DBHLTableComponent : public juce::Component
{
public:
    struct FrequencyData
    {
        float frequency = 0.0f;
        float leftDbhl = 0.0f;
        float rightDbhl = 0.0f;
        bool leftPresent = false;
        bool rightPresent = false;
        bool leftUnheard = false;
        bool rightUnheard = false;
        bool leftOutlier = false;
        bool rightOutlier = false;
        float rawLeft = std::numeric_limits<float>::quiet_NaN();
        float rawRight = std::numeric_limits<float>::quiet_NaN();
    };

    /** Replaces the rows and repaints. */
    void setData(std::vector<FrequencyData> rows);
    const std::vector<FrequencyData>& getData() const noexcept { return rows; }

private:
    std::vector<FrequencyData> rows;
};
