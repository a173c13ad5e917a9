// The slot model as the one reader and writer of the hearing-profile slots: a chosen file is
// written once (counted by its writes, a rewrite of the same value included) and reaches the
// design's snapshot, its watch tells of each value that changed (and of nothing else), and preset
// elements carry a slot under the same names as the tree.

#include "processor/ConvolutionParameterManager.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/HearingProfileSlots.h"
#include "processor/ProfileBlobUtils.h"

#include "tests/processor/correction/CorrectionTestProcessor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Field = HearingProfileSlots::Field;

struct SlotsFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorrectionTestProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree = ConvolutionValueTreeState::create(owner);
    ConvolutionProcessor correction{*tree};
    HearingProfileSlots slots{*tree, &correction};

    /** Every (slot, value) the watch reported, in order. */
    std::vector<std::pair<int, Field>> seen;
    HearingProfileSlots::Watch watch{*tree, [this](int slot, Field field) { seen.emplace_back(slot, field); }};
};

ONYR_HC::HearingProfileSlotData profile(const juce::String& name, const juce::String& path, float db)
{
    ONYR_HC::HearingProfileSlotData p;
    p.name = name;
    p.path = path;
    for (double f : ONYR_HC::profileGrid37)
    {
        p.frequencies.add(static_cast<float>(f));
        p.leftEarDb.add(db);
        p.rightEarDb.add(db + 5.0f);
    }
    return p;
}

TEST_F(SlotsFixture, AChosenFileIsWrittenOnceAndReachesTheDesign)
{
    slots.nameAverage(1, "avg-40", "Average 40-49");
    seen.clear();

    HearingProfileSlots::WriteLog log;
    slots.chooseFile(1, profile("Home", "User/Home [id=anon-7].csv", 30.0f));

    // One write of each value, the reference first (an average no longer), then the points; the
    // design's reload writes none of them again, not even with the same value.
    const std::vector<std::pair<int, Field>> once{
        {1, Field::ref}, {1, Field::blob}, {1, Field::name}, {1, Field::path}};
    EXPECT_EQ(log.writes(), once);
    EXPECT_EQ(seen, once);
    EXPECT_EQ(slots.name(1), "Home");
    EXPECT_EQ(slots.path(1), "User/Home [id=anon-7].csv");
    EXPECT_TRUE(slots.reference(1).isEmpty());
    std::vector<float> f, l, r;
    ASSERT_TRUE(ProfileBlobUtils::decode(slots.blob(1), f, l, r));
    EXPECT_EQ(f.size(), 37u);
    EXPECT_FLOAT_EQ(r[0], 35.0f);
    const auto& snapshot = correction.getManager()->snapshot;
    EXPECT_EQ(snapshot.profileCount[1].load(), 37);
    EXPECT_FLOAT_EQ(snapshot.profileLeftDb[1][0].load(), 30.0f);

    // Slot 0 and the properties the slots do not own are not reported.
    seen.clear();
    tree->state.setProperty("htMode", 1, nullptr);
    slots.setFetchStatus("success:Home");
    EXPECT_TRUE(seen.empty());
    slots.setName(0, "Office");
    EXPECT_EQ(seen, (std::vector<std::pair<int, Field>>{{0, Field::name}}));
}

TEST_F(SlotsFixture, TheWriteLogCountsARewriteOfTheSameValue)
{
    const auto home = profile("Home", "User/Home.csv", 30.0f);
    slots.chooseFile(0, home);
    seen.clear();

    // The same file chosen again changes nothing the watch could hear, yet it is written again.
    HearingProfileSlots::WriteLog log;
    slots.chooseFile(0, home);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(log.writes(), (std::vector<std::pair<int, Field>>{
                                {0, Field::ref}, {0, Field::blob}, {0, Field::name}, {0, Field::path}}));

    // A log opened inside another takes the writes while it lives; the outer one takes them again after.
    log.clear();
    {
        HearingProfileSlots::WriteLog inner;
        slots.setName(1, "Office");
        EXPECT_EQ(inner.writes(), (std::vector<std::pair<int, Field>>{{1, Field::name}}));
    }
    EXPECT_TRUE(log.writes().empty());
    slots.setName(1, "Office");
    EXPECT_EQ(log.writes(), (std::vector<std::pair<int, Field>>{{1, Field::name}}));
}

TEST_F(SlotsFixture, PresetElementsCarryASlotUnderTheTreesNames)
{
    juce::XmlElement element("EQ_PARAMS");
    EXPECT_FALSE(HearingProfileSlots::holdsAnyBlob(element));
    const auto blob = ConvolutionParameterManager::blobOf(profile("Home", "User/Home.csv", 20.0f));
    HearingProfileSlots::writeLocal(element, 1, profile("Home", "User/Home.csv", 20.0f));
    const auto stored = HearingProfileSlots::storedIn(element, 1);
    EXPECT_EQ(stored.name, "Home");
    EXPECT_EQ(stored.path, "User/Home.csv");
    EXPECT_EQ(stored.blob, blob);
    EXPECT_TRUE(stored.hasBlob);
    EXPECT_TRUE(stored.reference.isEmpty());
    EXPECT_FALSE(HearingProfileSlots::storedIn(element, 0).hasBlob);
    EXPECT_TRUE(HearingProfileSlots::holdsAnyBlob(element));

    // The element's attributes are the tree's: restoring it gives the slot the same values.
    slots.restore(element);
    EXPECT_EQ(slots.name(1), "Home");
    EXPECT_EQ(slots.path(1), "User/Home.csv");

    EXPECT_EQ(slots.blob(1), blob);

    // Of a slot's attributes only its path names the slot's path.
    for (int slot = 0; slot < 2; ++slot)
    {
        juce::XmlElement one("EQ_PARAMS");
        HearingProfileSlots::writeLocal(one, slot, profile("n", "p", 1.0f));
        int paths = 0;
        for (int i = 0; i < one.getNumAttributes(); ++i)
            if (const auto found = HearingProfileSlots::pathSlotOf(one.getAttributeName(i)))
            {
                EXPECT_EQ(*found, slot);
                EXPECT_EQ(one.getAttributeValue(i), "p");
                ++paths;
            }
        EXPECT_EQ(paths, 1);
    }
}
TEST_F(SlotsFixture, AProfileGivenWithItsPresetLeavesTheSlotsAsThePresetDoes)
{
    // A preset that carries a profile in slot 0 and another in slot 1.
    const auto personal = profile("Mine [id=anon-1]", "User/default/Mine [id=anon-1].csv", 25.0f);
    juce::XmlElement element("EQ_PARAMS");
    HearingProfileSlots::writeLocal(element, 0, personal);
    HearingProfileSlots::writeLocal(element, 1, profile("Other", "User/Other.csv", 40.0f));
    slots.setFetchStatus("error:offline");

    CorrectionTestProcessor otherOwner;
    auto otherTree = ConvolutionValueTreeState::create(otherOwner);
    ConvolutionProcessor otherCorrection{*otherTree};
    HearingProfileSlots plain{*otherTree, &otherCorrection};
    plain.restore(element);

    // Slot 0 given typed (a different blob in the element would not count), slot 1 from the element.
    juce::XmlElement stale(element);
    HearingProfileSlots::writeLocal(stale, 0, profile("Stale", "User/Stale.csv", 90.0f));
    HearingProfileSlots::WriteLog log;
    slots.restore(stale, 0, personal);
    // Each value of each slot written once: slot 1's from the element in its order, slot 0's given.
    EXPECT_EQ(log.writes(), (std::vector<std::pair<int, Field>>{{1, Field::path},
                                                                {1, Field::name},
                                                                {1, Field::ref},
                                                                {1, Field::blob},
                                                                {0, Field::ref},
                                                                {0, Field::blob},
                                                                {0, Field::name},
                                                                {0, Field::path}}));

    for (const auto& property : HearingProfileSlots::presetOrder())
        EXPECT_EQ(tree->state.getProperty(property), otherTree->state.getProperty(property)) << property.toString();
    EXPECT_TRUE(tree->state.getProperty(HearingProfileSlots::fetchStatusKey()).toString().isEmpty());
    const auto& snapshot = correction.getManager()->snapshot;
    EXPECT_EQ(snapshot.profileCount[0].load(), 37);
    EXPECT_FLOAT_EQ(snapshot.profileLeftDb[0][0].load(), 25.0f);
    EXPECT_FLOAT_EQ(snapshot.profileLeftDb[1][0].load(), 40.0f);
}
} // namespace
