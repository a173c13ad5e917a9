/*
 * Checks which folder each preset group identifier leads to, for limiter and EQ presets, and how
 * the folder trees are created. The lookup tests build a map with forRoot on a made-up path and
 * only compare paths, while the creation tests work in a temporary home. Both maps offer forRoot,
 * getDirectoryForGroup and ensureDirectoriesExist, so one template serves both lookups. The last
 * test goes through the shared instances and shows that they use the same layout below the shared
 * preset folder.
 */
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using Limiter = PresetDirectoryManager::PresetDirectoryStructure;
using Eq = PresetEQDirectoryManager::EQPresetDirectoryStructure;

// The id is what a caller passes in; the folder is the last part of the expected path, below USER
// or FACTORY.
struct GroupCase
{
    const char* id;
    const char* folder;
};

// Each group identifier finds its folder on both sides of a map rooted at root.
template <typename Map>
void expectGroupFolders(const juce::File& root, std::initializer_list<GroupCase> cases)
{
    // Map appears in no parameter, so the compiler cannot deduce it and callers name it, as in
    // expectGroupFolders<Eq>. The root need not exist, since the checks are on paths alone.
    const auto dirs = Map::forRoot(root);
    for (const auto& c : cases)
    {
        EXPECT_EQ(dirs.getDirectoryForGroup(c.id, false), root.getChildFile("USER").getChildFile(c.folder)) << c.id;
        EXPECT_EQ(dirs.getDirectoryForGroup(c.id, true), root.getChildFile("FACTORY").getChildFile(c.folder)) << c.id;
    }
}

TEST(PresetDirectoryManager, LimiterGroupLookup)
{
    // Lookup ignores letter case, and the short names "global", "multiband" and "safety" lead to
    // the folders ending in _COLUMN. An identifier that is not known falls back to FULL_STATE, EQ
    // identifiers included. "../.." does so as well, which shows that the text of an identifier is
    // not itself used as a path.
    expectGroupFolders<Limiter>(juce::File("/tmp/limiter-root"), {
                                                                     {"FULL_STATE", "FULL_STATE"},
                                                                     {"simple_l2", "SIMPLE_L2"},
                                                                     {"Soft_Column", "SOFT_COLUMN"},
                                                                     {"SOFT_MVP2", "SOFT_MVP2"},
                                                                     {"adapt_in", "ADAPT_IN"},
                                                                     {"global", "GLOBAL_COLUMN"},
                                                                     {"GLOBAL", "GLOBAL_COLUMN"},
                                                                     {"GlObAl", "GLOBAL_COLUMN"},
                                                                     {"multiband", "MULTIBAND_COLUMN"},
                                                                     {"Safety", "SAFETY_COLUMN"},
                                                                     {"GLOBAL_COLUMN", "GLOBAL_COLUMN"},
                                                                     {"unknown", "FULL_STATE"},
                                                                     {"", "FULL_STATE"},
                                                                     {"../..", "FULL_STATE"},
                                                                     {"EQ_FULL", "FULL_STATE"},
                                                                     {"postdspeq", "FULL_STATE"},
                                                                     {"Meter_Container", "METER_CONTAINER"},
                                                                 });
}

TEST(PresetDirectoryManager, EqGroupLookup)
{
    // Here identifiers and folder names differ: "hc_base" leads to BASE, but "BASE" itself is no
    // identifier and falls back to FULL. "FULL" gives the same folder whether it is known or falls
    // back.
    expectGroupFolders<Eq>(juce::File("/tmp/eq-root"), {
                                                           {"EQ_FULL", "FULL"},
                                                           {"hc_base", "BASE"},
                                                           {"Profile", "PROFILE"},
                                                           {"mbe_ms", "MBE_MS"},
                                                           {"MBE_CR", "MBE_CR"},
                                                           {"FULL", "FULL"},
                                                           {"BASE", "FULL"},
                                                           {"unknown", "FULL"},
                                                           {"", "FULL"},
                                                       });
}

TEST(PresetDirectoryManager, CategoryLists)
{
    const std::vector<juce::String> limiter = {
        "FULL_STATE",  "ONYR_PASS1_L1", "ONYR_PASS1_L2",   "SIMPLE_L1",       "SIMPLE_L2",        "STANDARD_L1",
        "STANDARD_L2", "ENHANCED_L1",   "ENHANCED_L2",     "GLOBAL_COLUMN",   "MULTIBAND_COLUMN", "SOFT_LEGACY",
        "SOFT_MVP2",   "SAFETY_COLUMN", "METER_CONTAINER", "DRIVE_REDUCTION", "ADAPT_IN"};
    // Comparing vectors checks the order as well, so moving an entry within the list fails this
    // test.
    EXPECT_EQ(PresetDirectoryManager::getAllCategories(), limiter);

    // Every listed category has its own folder; only "SOFT_COLUMN" has a folder but no entry.
    const auto dirs = Limiter::forRoot(juce::File("/tmp/r"));
    // An identifier the map did not know would come back as FULL_STATE and fail here. The short
    // names cannot be in the list either, because "GLOBAL" leads to a folder with another name.
    for (const auto& id : limiter)
        EXPECT_EQ(dirs.getDirectoryForGroup(id, false).getFileName(), id);

    const std::vector<juce::String> eq = {"EQ_FULL", "HC_BASE", "PROFILE", "MBE_REF", "MBE_HTB", "MBE_MSM",
                                          "MBE_MSS", "MBE_MS",  "MBE_LRP", "MBE_LRL", "MBE_LRR", "MBE_CR"};
    EXPECT_EQ(PresetEQDirectoryManager::getAllEQCategories(), eq);
}

TEST(PresetDirectoryManager, EnsureDirectoriesCreatesTheWholeTreeUnderTheSharedFolder)
{
    tessaly::test::TempHome home;
    const auto shared = home.musicCorvane().getChildFile("shared");

    const auto limiter = Limiter::forRoot(shared.getChildFile("preset/Limiter"));
    limiter.ensureDirectoriesExist();
    // The folder names come from the manager itself, so a folder added there is checked without a
    // change here.
    for (const auto* side : {"FACTORY", "USER"})
        for (const auto* name : PresetDirectoryManager::getGroupFolderNames())
            EXPECT_TRUE(shared.getChildFile("preset/Limiter").getChildFile(side).getChildFile(name).isDirectory())
                << side << "/" << name;

    const auto eq = Eq::forRoot(shared.getChildFile("preset/Eq"));
    eq.ensureDirectoriesExist();
    // The EQ entries carry their folder separately, because the identifier does not name it:
    // "EQ_FULL" lies in FULL.
    for (const auto* side : {"FACTORY", "USER"})
        for (const auto& g : PresetEQDirectoryManager::getGroupFolders())
            EXPECT_TRUE(shared.getChildFile("preset/Eq").getChildFile(side).getChildFile(g.folder).isDirectory())
                << side << "/" << g.folder;

    // A folder removed later comes back with the next call; existing content is left alone.
    const auto user = limiter.getDirectoryForGroup("SIMPLE_L1", false);
    ASSERT_TRUE(user.getChildFile("keep.xml").replaceWithText("<PARAMETERS/>"));
    ASSERT_TRUE(limiter.getDirectoryForGroup("SAFETY_COLUMN", true).deleteRecursively());
    limiter.ensureDirectoriesExist();
    EXPECT_TRUE(limiter.getDirectoryForGroup("SAFETY_COLUMN", true).isDirectory());
    EXPECT_TRUE(user.getChildFile("keep.xml").existsAsFile());
}

// The singletons compute their paths once; this is the only test of this executable that
// touches them, so the home they see is this test's.
TEST(PresetDirectoryManager, SingletonsLieUnderTheSharedPresetFolder)
{
    // The home has to be set up before the first call to either singleton, since that call fixes
    // the paths.
    tessaly::test::TempHome home;
    const auto shared = home.musicCorvane().getChildFile("shared");

    const auto fullState = PresetDirectoryManager::getFullStateDirectory(false);
    EXPECT_EQ(fullState, shared.getChildFile("preset/Limiter/USER/FULL_STATE"));
    // Asking for the full-state folder is enough to have it created; the test makes no call of its
    // own to ensureDirectoriesExist for the limiter side.
    EXPECT_TRUE(fullState.isDirectory());
    EXPECT_EQ(PresetDirectoryManager::getFullStateDirectory(true),
              shared.getChildFile("preset/Limiter/FACTORY/FULL_STATE"));
    // Comparing the addresses shows that both calls return the same object and not equal copies.
    EXPECT_EQ(&PresetDirectoryManager::getInstance(), &PresetDirectoryManager::getInstance());

    const auto& eq = PresetEQDirectoryManager::getInstance().getDirectories();
    EXPECT_EQ(eq.getDirectoryForGroup("PROFILE", false), shared.getChildFile("preset/Eq/USER/PROFILE"));
    // Unlike the limiter side, fetching the EQ directories creates nothing. This check must come
    // before ensureDirectoriesExist, which makes the folders.
    EXPECT_FALSE(eq.userRoot.exists());
    eq.ensureDirectoriesExist();
    EXPECT_TRUE(eq.getDirectoryForGroup("MBE_LRL", false).isDirectory());
}
} // namespace
