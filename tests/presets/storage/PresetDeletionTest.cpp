/*
 * Checks that deleting a limiter preset takes along its partner from the other pass, and that the
 * deletion records name only presets that are really gone. The fixture writes small preset files
 * into group folders under Limiter/USER in a temporary home. Finding the partner and deleting the
 * pair are tested apart: the deletion test passes the partner in itself, then compares the
 * reported outcome, the files on disk and the recorded uuids.
 */
#include "services/presets/PresetDeletion.h"
#include "services/presets/PresetDeletions.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class PresetDeletionFiles : public ::testing::Test
{
public:
    juce::File limiterRoot() const { return home.root.getChildFile("Limiter"); }

    // The attributes go into the tag as raw text, so a caller can also write a file that does not
    // parse. A file already at that place is overwritten, which lets a loop restore what an
    // earlier round deleted or left.
    juce::File put(const juce::String& group, const juce::String& leaf, const juce::String& attributes)
    {
        const auto folder = limiterRoot().getChildFile("USER").getChildFile(group);
        folder.createDirectory();
        const auto file = folder.getChildFile(leaf);
        EXPECT_TRUE(file.replaceWithText("<PARAMETERS " + attributes + "/>"));
        return file;
    }

    // As a set, the result shows neither the order of the records nor repeated entries.
    static std::set<juce::String> logged() { return PresetDeletionManifest::readDeletedUuids(); }

    tessaly::test::TempHome home;
};

constexpr const char* uuidA = "11111111-2222-4333-8444-555555555555";
constexpr const char* uuidB = "99999999-2222-4333-8444-555555555555";

TEST(PresetDeletionGroups, OnlyTheEightStageGroupsHavePartners)
{
    for (const char* group : {"ONYR_PASS1_L1", "onyr_pass1_l2", "SIMPLE_L1", "SIMPLE_L2", "STANDARD_L1", "STANDARD_L2",
                              "ENHANCED_L1", "Enhanced_L2"})
    {
        EXPECT_TRUE(PresetDeletion::isTwoPassLimiterGroup(group)) << group;
    }
    // Neither half of a name is enough: "SIMPLE_L3" has a known stem but no such pass, and
    // "EQ_FULL_L1" has the suffix but an unknown stem.
    for (const char* group : {"SIMPLE", "FULL_STATE", "QUOZ_FULL_PRESET", "SIMPLE_L3", "EQ_FULL_L1", ""})
    {
        EXPECT_FALSE(PresetDeletion::isTwoPassLimiterGroup(group)) << group;
    }
}

TEST_F(PresetDeletionFiles, FindsThePartnerByExactName)
{
    const auto pass1 = put("SIMPLE_L1", "a.xml", "name=\"Night\"");
    // Two decoys: this file holds the right name but is not well-formed XML, and the next differs
    // only in letter case.
    put("SIMPLE_L2", "broken.xml", "name=\"Night\" <<");
    put("SIMPLE_L2", "case.xml", "name=\"night\"");
    const auto pass2 = put("SIMPLE_L2", "b.xml", "name=\"Night\"");
    EXPECT_EQ(PresetDeletion::findPartnerFile(pass1, "SIMPLE_L1", limiterRoot()), pass2);
    EXPECT_EQ(PresetDeletion::findPartnerFile(pass2, "SIMPLE_L2", limiterRoot()), pass1);
    EXPECT_EQ(PresetDeletion::findPartnerFile(pass1, "FULL_STATE", limiterRoot()), juce::File());
    // The group argument decides where to look, not the folder the file lies in. The search goes
    // to the partner group of ENHANCED_L1, where nothing was written.
    EXPECT_EQ(PresetDeletion::findPartnerFile(pass1, "ENHANCED_L1", limiterRoot()), juce::File());

    // Without a "name", the file name stands for it on both sides.
    const auto unnamed = put("STANDARD_L1", "Dusk.xml", "version=\"1\"");
    const auto unnamedPartner = put("STANDARD_L2", "Dusk.xml", "version=\"1\"");
    EXPECT_EQ(PresetDeletion::findPartnerFile(unnamed, "STANDARD_L1", limiterRoot()), unnamedPartner);
}

TEST_F(PresetDeletionFiles, RecordsOnlyWhatIsGone)
{
    struct Case
    {
        const char* what;
        bool failOwn;
        bool failPartner;
        bool alreadyLoggedOwn; // the preset's uuid was in the records before
        bool ownGone, partnerGone;
        std::set<juce::String> loggedAfter;
    };
    // If the preset itself cannot be deleted, its partner must stay too, and a record from before
    // is not withdrawn. A partner that fails to go does not bring the preset back: only uuidA is
    // recorded then.
    const Case cases[] = {
        {"both deleted", false, false, false, true, true, {uuidA, uuidB}},
        {"preset cannot be deleted", true, false, false, false, false, {}},
        {"preset cannot be deleted, already recorded", true, false, true, false, false, {uuidA}},
        {"partner cannot be deleted", false, true, false, true, false, {uuidA}},
    };
    for (const auto& c : cases)
    {
        // The rows share one home, so records of the previous row would otherwise show up in this
        // one.
        PresetDeletionManifest::getFile().deleteFile();
        if (c.alreadyLoggedOwn)
        {
            ASSERT_TRUE(PresetDeletionManifest::logDeletion(uuidA));
        }
        const auto preset = put("SIMPLE_L1", "a.xml", juce::String("name=\"Night\" preset_uuid=\"") + uuidA + "\"");
        const auto partner = put("SIMPLE_L2", "b.xml", juce::String("name=\"Night\" preset_uuid=\"") + uuidB + "\"");

        // Returning false without touching the file imitates a failed deletion, with no need for
        // special file permissions.
        const auto outcome = PresetDeletion::deleteWithPartner(preset, partner, [&](const juce::File& file) {
            if ((file == preset && c.failOwn) || (file == partner && c.failPartner))
                return false;
            return file.deleteFile();
        });

        EXPECT_EQ(outcome.deleted, c.ownGone) << c.what;
        EXPECT_EQ(outcome.partnerDeleted, c.partnerGone) << c.what;
        EXPECT_EQ(preset.exists(), !c.ownGone) << c.what;
        EXPECT_EQ(partner.exists(), !c.partnerGone) << c.what;
        EXPECT_EQ(logged(), c.loggedAfter) << c.what;
    }

    // On disk, without a partner and without a uuid: the file goes and nothing is recorded.
    PresetDeletionManifest::getFile().deleteFile();
    const auto plain = put("SIMPLE_L1", "plain.xml", "name=\"Plain\"");
    const auto outcome = PresetDeletion::deleteWithPartner(plain, {});
    EXPECT_TRUE(outcome.deleted);
    EXPECT_FALSE(outcome.partnerDeleted);
    EXPECT_FALSE(plain.exists());
    EXPECT_TRUE(logged().empty());
}
} // namespace
