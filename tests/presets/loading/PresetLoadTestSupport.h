/*
 * A test writes a file with writePreset, passes it to loadFull or loadGroup, and then looks at
 * what the processor's trees and correction slots hold. Both loaders act on the fixture's one
 * processor, so a second load in a test starts from what the first one left. For correction
 * profiles, makeProfile builds the expected points, slotOf copies the live ones out of the
 * manager's snapshot, and expectSameProfile compares the two.
 */
#pragma once
// Shared helpers of the preset-loading tests: a real processor in a temporary home, preset files
// written into that home, and plain-value access to parameters by identifier.

#include "services/presets/PresetService.h"
#include "processor/ProfileBlobUtils.h"
#include "tests/processor/state/StateTestSupport.h"
#include "tests/support/PlainParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace presetload
{

using tessaly::test::plainOf;
using tessaly::test::setPlain;

/** A profile of n points whose values depend on seed, so two profiles never coincide. */
struct Profile
{
    std::vector<float> frequencies, left, right;
};

// With n = 2 and seed = 4 the frequencies are 125 and 250, left is 4 and 5, right is 2 and 1. The
// frequencies depend on the index alone; seed shifts only left and right.
inline Profile makeProfile(int n, float seed)
{
    Profile p;
    for (int i = 0; i < n; ++i)
    {
        p.frequencies.push_back(125.0f * static_cast<float>(i + 1));
        p.left.push_back(seed + static_cast<float>(i));
        p.right.push_back(seed * 0.5f - static_cast<float>(i));
    }
    return p;
}

/** The points of a correction slot as the hearing-correction processor holds them. */
inline Profile slotOf(ONYRLimiterAudioProcessor& processor, int slot)
{
    Profile p;
    auto* manager =
        processor.getConvolutionProcessor() != nullptr ? processor.getConvolutionProcessor()->getManager() : nullptr;
    // The empty profile returned here looks the same as that of a slot whose count is 0.
    if (manager == nullptr)
        return p;
    const auto& s = manager->snapshot;
    // The count is read once, so the three vectors end up equally long. The slot number is used as
    // an index without a range check, so the caller must pass a valid one.
    const int n = s.profileCount[slot].load();
    for (int i = 0; i < n; ++i)
    {
        p.frequencies.push_back(s.profileFrequencies[slot][i].load());
        p.left.push_back(s.profileLeftDb[slot][i].load());
        p.right.push_back(s.profileRightDb[slot][i].load());
    }
    return p;
}

inline void expectSameProfile(const Profile& expected, const Profile& actual)
{
    // The floats must match exactly, so a value rounded on its way through a file fails here.
    EXPECT_EQ(expected.frequencies, actual.frequencies);
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.right, actual.right);
}

class PresetLoadFixture : public statetest::ProcessorFixture
{
protected:
    juce::AudioProcessorValueTreeState& mainTree() { return processor->getMainTree(); }
    juce::AudioProcessorValueTreeState* hearingTree() { return processor->getConvolutionTree(); }
    juce::AudioProcessorValueTreeState* crossfeedTree() { return processor->getCrossfeedTree(); }
    juce::AudioProcessorValueTreeState* postDspTree() { return processor->getPostDSPTree(); }

    juce::File presetFolder() const
    {
        auto folder = home.root.getChildFile("presets");
        folder.createDirectory();
        return folder;
    }

    juce::File writePreset(const juce::String& fileName, const juce::String& text) const
    {
        auto file = presetFolder().getChildFile(fileName);
        // EXPECT and not ASSERT, because ASSERT_TRUE can only be used in a function returning
        // void.
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    juce::File writePreset(const juce::String& fileName, const juce::XmlElement& root) const
    {
        return writePreset(fileName, root.toString());
    }

    PresetService::LoadResult loadFull(const juce::File& file)
    {
        return PresetService::loadQuozFullPreset(file, mainTree(), hearingTree(), *processor, crossfeedTree());
    }

    PresetService::LoadResult loadGroup(const juce::File& file, const juce::String& category)
    {
        // Unlike loadFull, this also hands over the post-DSP tree.
        return PresetService::loadParameterGroupPreset(file, category, mainTree(), hearingTree(), *processor,
                                                       crossfeedTree(), postDspTree());
    }

    juce::var mainProperty(const char* name) { return mainTree().state.getProperty(name); }
};

} // namespace presetload
