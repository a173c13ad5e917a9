#pragma once
// Helpers of the derivation tests: base presets and local test records with cleaned results
// (file access and single entries come from HearingTestFiles.h).

#include "services/hearing/results/HearingReferenceLevels.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/common/TempHome.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <vector>

namespace derivationtest
{
using hearingtest::entry;
using hearingtest::readJson;
using hearingtest::writeRaw;

/** Cleaned results for both ears at the frequencies given. */
inline juce::var resultsClean(const std::vector<double>& frequencies, const std::vector<double>& left,
                              const std::vector<double>& right)
{
    juce::Array<juce::var> entries;
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        entries.add(entry(frequencies[i], "left", left[i]));
        entries.add(entry(frequencies[i], "right", right[i]));
    }
    return entries;
}

/** Thresholds on the 37-point reference grid, each the reference level plus lossDb(frequency). */
template <typename LossFn>
inline std::vector<float> gridThresholds(LossFn lossDb)
{
    std::vector<float> out;
    const auto& f = HearingDataCleaning::freqReduceRawList();
    const auto& r = HearingDataCleaning::referenceList();
    for (size_t i = 0; i < f.size(); ++i)
        out.push_back((float) (r[i] + lossDb(f[i])));
    return out;
}

inline std::vector<float> gridFrequencies()
{
    const auto& f = HearingDataCleaning::freqReduceRawList();
    return std::vector<float>(f.begin(), f.end());
}

/** An EQ_PARAMS element with the attributes given as name/value pairs. */
inline std::unique_ptr<juce::XmlElement> presetWithEq(std::initializer_list<std::pair<const char*, juce::String>> eq)
{
    auto root = std::make_unique<juce::XmlElement>("ONYR_FULL_PRESET");
    auto* e = root->createNewChildElement("EQ_PARAMS");
    for (const auto& [name, value] : eq)
        e->setAttribute(name, value);
    return root;
}
}
