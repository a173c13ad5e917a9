#pragma once
// A completed local hearing test in the tests folder, both ears at the reference levels plus a
// loss: what the personal-sound tests, and the benchmark of how soon a personal design is in
// force, make a personal preset from.

#include "common/PathConstants.h"
#include "services/hearing/results/HearingReferenceLevels.h"
#include "tests/hearing/HearingTestFiles.h"

#include <juce_core/juce_core.h>

namespace derivationtest
{
/** Stores "<name>" in the tests folder: a completed test whose cleaned results give both ears the
    reference level plus loss(frequency) at every frequency of the reference grid. */
template <typename LossFn>
juce::File storeCompletedTest(const juce::String& name, LossFn loss)
{
    auto* root = new juce::DynamicObject();
    root->setProperty("id", 25009876);
    root->setProperty("mode", "anonymous");
    root->setProperty("status", "completed");
    const auto& f = HearingDataCleaning::freqReduceRawList();
    const auto& r = HearingDataCleaning::referenceList();
    juce::Array<juce::var> entries;
    for (size_t i = 0; i < f.size(); ++i)
    {
        entries.add(hearingtest::entry(f[i], "left", r[i] + loss(f[i])));
        entries.add(hearingtest::entry(f[i], "right", r[i] + loss(f[i])));
    }
    root->setProperty("results_clean", entries);
    return hearingtest::writeRaw(PathConstants::TessalyData::testsDirFile().getChildFile(name),
                                 juce::JSON::toString(juce::var(root)));
}
} // namespace derivationtest
