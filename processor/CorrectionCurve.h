#pragma once
// A headphone correction curve: gain in dB per ear against frequency.

#include <juce_core/juce_core.h>

#include <vector>

struct CorrectionCurve
{
    std::vector<float> frequencies; // Hz, strictly increasing, finite, above 0
    std::vector<float> leftDb;
    std::vector<float> rightDb;
    juce::String fileName; // the imported file's name without extension

    bool isUsable() const
    {
        return frequencies.size() >= 2 && leftDb.size() == frequencies.size() && rightDb.size() == frequencies.size();
    }
};
