#include <gtest/gtest.h>

#include "common/PathConstants.h"
#include "tests/common/TempHome.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <functional>
#include <mutex>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
/** While set, this binary's getpwuid() keeps its shared record torn while a caller waits for it
    (the name's first character a '/', the home's a '.', the lengths unchanged), as a lookup in
    progress on another thread leaves the C library's record. */
std::atomic<bool> tornSharedRecord{false};
} // namespace

// The C library's lookup: one record shared by every caller, written again by each call (under a
// lock that the caller's reading of the record does not hold).
extern "C" passwd* getpwuid(uid_t uid)
{
    static std::mutex lock;
    static passwd record;
    static char text[1 << 14];
    if (tornSharedRecord.load() && record.pw_name != nullptr && record.pw_name[0] != 0 && record.pw_dir != nullptr
        && record.pw_dir[0] != 0)
    {
        const char name = record.pw_name[0];
        const char home = record.pw_dir[0];
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
        while (std::chrono::steady_clock::now() < until)
        {
            std::atomic_ref<char>(record.pw_name[0]).store('/');
            std::atomic_ref<char>(record.pw_dir[0]).store('.');
        }
        std::atomic_ref<char>(record.pw_name[0]).store(name);
        std::atomic_ref<char>(record.pw_dir[0]).store(home);
    }
    const std::lock_guard<std::mutex> guard(lock);
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &record, text, sizeof text, &found) != 0)
        return nullptr;
    return found;
}

namespace
{
using tessaly::test::TempHome;

juce::String rel(const juce::File& f, const juce::File& base)
{
    return f.getRelativePathFrom(base);
}

// Every folder or file below root, as paths relative to it.
juce::StringArray everythingBelow(const juce::File& root)
{
    juce::StringArray out;
    for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
        out.add(entry.getFile().getRelativePathFrom(root));
    out.sort(false);
    return out;
}

const std::vector<std::function<void()>>& allEnsureFunctions()
{
    static const std::vector<std::function<void()>> fns{
        PathConstants::ensureStateDirectoryExists,           PathConstants::ensureAppDataDirectoryExists,
        PathConstants::ensureSharedDirectoryExists,          PathConstants::ensureSharedPresetDirectoryExists,
        PathConstants::ensureSharedQuozDirectoryExists,      PathConstants::ensureSharedMobileDirectoryExists,
        PathConstants::ensureSharedMacroDirectoryExists,     PathConstants::ensureSharedMetaDirectoryExists,
        PathConstants::ensureSharedCrossfeedDirectoryExists, PathConstants::ensureSharedPostDSPEQDirectoryExists,
        PathConstants::ensureSharedGraphsDirectoryExists,    PathConstants::ensureSharedColorDirectoryExists,
    };
    return fns;
}
}

TEST(PathConstants, ComposesTheProductAndSharedTreesUnderTheHomeMusicFolder)
{
    TempHome env;
    const auto base = env.musicCorvane();

    const std::vector<std::pair<juce::File, const char*>> cases{
        {PathConstants::getProductDirectory(), "product/TESSALY"},
        {PathConstants::getFreeTokenDataFile(), "product/TESSALY/data/token_data.json"},
        {PathConstants::getDemoAudioDirectory(), "product/TESSALY/data/demo_audio"},
        {PathConstants::TessalyData::testsDirFile(), "product/TESSALY/data/tests"},
        {PathConstants::getSharedDirectory(), "shared"},
        {PathConstants::getSharedQuozDirectory(), "shared/preset/OnyrOne"},
        {PathConstants::getSharedQuozFullFactoryDirectory(), "shared/preset/OnyrOne/FACTORY/FULL"},
        {PathConstants::getSharedQuozFullUserDirectory(), "shared/preset/OnyrOne/USER/FULL"},
        {PathConstants::getSharedMobileUserDirectory(), "shared/preset/OnyrOne/USER/MOBILE"},
        {PathConstants::getSharedMacroFactoryDirectory(), "shared/preset/OnyrOne/FACTORY/MACRO"},
        {PathConstants::getSharedMacroUserDirectory(), "shared/preset/OnyrOne/USER/MACRO"},
        {PathConstants::getSharedMetaFactoryDirectory(), "shared/preset/OnyrOne/FACTORY/META"},
        {PathConstants::getSharedMetaUserDirectory(), "shared/preset/OnyrOne/USER/META"},
        {PathConstants::getSharedLimiterPresetDirectory(), "shared/preset/Limiter"},
        {PathConstants::getLimiterPresetDirectoryRealPath(), "shared/preset/Limiter"},
        {PathConstants::getEQPresetDirectoryRealPath(), "shared/preset/Eq"},
        {PathConstants::getSharedCrossfeedPresetDirectory(), "shared/preset/Crossfeed"},
        {PathConstants::getSharedPostDSPEQPresetDirectory(), "shared/preset/CorrectiveEq"},
        {PathConstants::getSharedGraphsPresetDirectory(), "shared/preset/Graphs"},
        {PathConstants::getSharedGraphsFactoryDirectory("FULL"), "shared/preset/Graphs/FACTORY/FULL"},
        {PathConstants::getSharedGraphsUserDirectory("SPLIT"), "shared/preset/Graphs/USER/SPLIT"},
        {PathConstants::getSharedColorPresetDirectory(), "shared/preset/Color"},
        {PathConstants::getSharedColorUserDirectory(), "shared/preset/Color/USER/COLOR"},
        {PathConstants::CloudSync::getServerDirectory(), "shared/lib/profile/Server"},
        {PathConstants::CloudSync::getSyncedProfileDirectory(), "shared/lib/profile/Server/synced"},
        {PathConstants::OnyrExport::getLocalProfileDirectory(), "shared/lib/profile/User/default"},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(rel(file, base), juce::String(expected)) << file.getFullPathName();

    // Getters only compose: nothing was created.
    EXPECT_EQ(everythingBelow(env.root), juce::StringArray{"home"});
}

TEST(PathConstants, RealPathOfTheProductIsUnderUsersEvenWhenNothingExists)
{
    TempHome env;
    EXPECT_EQ(PathConstants::getProductDirectoryRealPath(),
              env.realHome().getChildFile("Music/corvane/product/TESSALY"));
    EXPECT_FALSE(env.usersParent.exists());
}

TEST(PathConstants, TheRealHomeIsAPreferenceOnlyWhereItsFolderStands)
{
    TempHome env;
    const auto homeProduct = env.musicCorvane().getChildFile("product/TESSALY");

    // No real-home root (Linux has no "/Users"): its stores and the settings checked at the start
    // all lie in the home, and nothing is made for it.
    EXPECT_EQ(PathConstants::getPreferredProductDirectory(), homeProduct);
    for (const auto& folder : PathConstants::getSettingsFolders())
        EXPECT_TRUE(folder.isAChildOf(env.home)) << folder.getFullPathName();
    EXPECT_FALSE(env.usersParent.exists());

    // Where it stands, its product folder is preferred, and its "state" is checked too.
    ASSERT_TRUE(env.realHome().createDirectory());
    const auto realProduct = env.realHome().getChildFile("Music/corvane/product/TESSALY");
    EXPECT_EQ(PathConstants::getPreferredProductDirectory(), realProduct);
    const auto folders = PathConstants::getSettingsFolders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), realProduct.getChildFile("state")), folders.end());
    EXPECT_FALSE(realProduct.exists());
}

TEST(PathConstants, PreferredRootSwitchesToRealHomeOnceItsSharedFolderExists)
{
    TempHome env;
    const auto homeCandidate = env.musicCorvane().getChildFile("shared/preset/Graphs");
    const auto realShared = env.realHome().getChildFile("Music/corvane/shared");

    EXPECT_EQ(PathConstants::getSharedGraphsPresetDirectory(), homeCandidate);

    ASSERT_TRUE(realShared.createDirectory());
    EXPECT_EQ(PathConstants::getSharedGraphsPresetDirectory(), realShared.getChildFile("preset/Graphs"));
    EXPECT_FALSE(realShared.getChildFile("preset/Graphs").exists());
    // The home-only limiter getter is not subject to the rule.
    EXPECT_EQ(PathConstants::getSharedLimiterPresetDirectory(),
              env.musicCorvane().getChildFile("shared/preset/Limiter"));

    // With the real-home shared folder present, the ensure functions of the preferred-root
    // branches create there, while the shared "preset" folder still goes to the home root.
    PathConstants::ensureSharedColorDirectoryExists();
    EXPECT_TRUE(realShared.getChildFile("preset/Color/USER/COLOR").isDirectory());
    EXPECT_TRUE(env.musicCorvane().getChildFile("shared/preset").isDirectory());
    EXPECT_FALSE(env.musicCorvane().getChildFile("shared/preset/Color").exists());
}

TEST(PathConstants, PreferredRootTakesAnExistingRealHomeCandidate)
{
    TempHome env;
    const auto candidate = env.realHome().getChildFile("Music/corvane/shared/preset/OnyrOne");
    ASSERT_TRUE(candidate.createDirectory());
    EXPECT_EQ(PathConstants::getSharedQuozDirectory(), candidate);
    EXPECT_EQ(PathConstants::getSharedQuozFullUserDirectory(), candidate.getChildFile("USER/FULL"));
}

TEST(PathConstants, EnsureGraphsOnAnEmptyDiskCreatesTheWholeBranchAndIsIdempotent)
{
    TempHome env;
    PathConstants::ensureSharedGraphsDirectoryExists();

    const juce::StringArray expected{
        "home",
        "home/Music",
        "home/Music/corvane",
        "home/Music/corvane/shared",
        "home/Music/corvane/shared/preset",
        "home/Music/corvane/shared/preset/Graphs",
        "home/Music/corvane/shared/preset/Graphs/FACTORY",
        "home/Music/corvane/shared/preset/Graphs/FACTORY/FULL",
        "home/Music/corvane/shared/preset/Graphs/FACTORY/SPLIT",
        "home/Music/corvane/shared/preset/Graphs/USER",
        "home/Music/corvane/shared/preset/Graphs/USER/FULL",
        "home/Music/corvane/shared/preset/Graphs/USER/SPLIT",
    };
    EXPECT_EQ(everythingBelow(env.root), expected);
    EXPECT_TRUE(PathConstants::getSharedGraphsUserDirectory("SPLIT").isDirectory());

    PathConstants::ensureSharedGraphsDirectoryExists();
    EXPECT_EQ(everythingBelow(env.root), expected);
}

TEST(PathConstants, OnyrOneBranchesAreFactoryOrUserFirst)
{
    TempHome env;
    PathConstants::ensureSharedMobileDirectoryExists();
    PathConstants::ensureSharedMacroDirectoryExists();
    PathConstants::ensureSharedMetaDirectoryExists();
    const auto quoz = env.musicCorvane().getChildFile("shared/preset/OnyrOne");
    for (const char* branch : {"FACTORY", "USER"})
        for (const char* kind : {"FULL", "MOBILE", "MACRO", "META"})
            EXPECT_TRUE(quoz.getChildFile(branch).getChildFile(kind).isDirectory()) << branch << "/" << kind;
    EXPECT_FALSE(quoz.getChildFile("FULL").exists());
    // No function here creates the profile library.
    EXPECT_FALSE(env.musicCorvane().getChildFile("shared/lib").exists());
}

TEST(PathConstants, EveryEnsureFunctionStaysInsideTheChosenRoots)
{
    TempHome env;
    for (const auto& fn : allEnsureFunctions())
        fn();

    for (const auto& path : everythingBelow(env.root))
        EXPECT_TRUE(path == "home" || path == "home/Music" || path.startsWith("home/Music/corvane")) << path;
    EXPECT_FALSE(env.usersParent.exists());
    EXPECT_TRUE(env.musicCorvane().getChildFile("product/TESSALY/state").isDirectory());
    EXPECT_TRUE(env.musicCorvane().getChildFile("product/TESSALY/data").isDirectory());
    EXPECT_FALSE(env.musicCorvane().getChildFile("product/TESSALY/data/tests").exists());
}

TEST(PathConstants, HostileLoginNameNeverLeadsOutOfTheRoots)
{
    for (const char* login : {"../../escape", "..", "", "/abs", "a/b", "~root"})
    {
        TempHome env(login);
        EXPECT_EQ(PathConstants::getRealHomeRoot(), PathConstants::getHomeRoot()) << login;
        for (const auto& fn : allEnsureFunctions())
            fn();
        for (const auto& path : everythingBelow(env.root))
            EXPECT_TRUE(path.startsWith("home")) << login << ": " << path;
        EXPECT_FALSE(env.root.getParentDirectory().getChildFile("escape").exists());
    }
}

TEST(PathConstants, TheRootsFromThePasswordFileHoldOnManyThreadsAtOnce)
{
    // Without USER the login name, and with an empty HOME the home folder, come from the password
    // file. The preset lists and profile scans ask for them on several threads at once; a lookup
    // that hands every caller one shared record, which the next lookup on any thread writes
    // again, gives a thread still copying from it the other's half-written record (a wrong
    // folder, or a copy longer than the block measured for it). The shared lookup of this binary
    // keeps its record torn while its callers wait, so that such a copy meets it every time.
    std::vector<char> buffer(1 << 16);
    passwd entry{};
    passwd* found = nullptr;
    ASSERT_EQ(::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found), 0);
    ASSERT_NE(found, nullptr);
    const auto login = juce::String::fromUTF8(entry.pw_name);
    const juce::File accountHome(juce::String::fromUTF8(entry.pw_dir));
    ASSERT_TRUE(PathConstants::isSafeChildName(login)) << login;

    struct Case
    {
        const char* unset;
        const char* emptied;
        std::function<juce::File()> root;
        std::function<juce::File(const TempHome&)> expected;
    };
    const Case cases[] = {
        {"USER", nullptr, PathConstants::getRealHomeRoot, [&](const TempHome& env) { return env.realHome(login); }},
        {nullptr, "HOME", PathConstants::getHomeRoot, [&](const TempHome&) { return accountHome; }},
    };
    for (const auto& c : cases)
    {
        TempHome env; // restores what the case unsets or empties
        if (c.unset != nullptr)
            ::unsetenv(c.unset);
        if (c.emptied != nullptr)
            env.set(c.emptied, "");
        const auto expected = c.expected(env);
        const auto name = c.unset != nullptr ? juce::String(c.unset) + " unset" : juce::String(c.emptied) + " empty";
        EXPECT_EQ(c.root(), expected) << name;

        std::atomic<int> wrong{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        tornSharedRecord = true;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&] {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 200; ++i)
                    if (c.root() != expected)
                        ++wrong;
            });
        go = true;
        for (auto& t : threads)
            t.join();
        tornSharedRecord = false;
        EXPECT_EQ(wrong.load(), 0) << name << ": " << expected.getFullPathName();
    }
}

TEST(PathConstants, ManualFileFollowsTheRealHomePageOnlyWhenItIsAFile)
{
    TempHome env;
    const auto homeManual = env.musicCorvane().getChildFile("product/TESSALY/data/manual");
    const auto realManual = env.realHome().getChildFile("Music/corvane/product/TESSALY/data/manual");
    const auto name = juce::String("Tessaly_UserManual_en_Embed.html");

    EXPECT_EQ(PathConstants::getManualFileForLanguage("en"), homeManual.getChildFile(name));

    ASSERT_TRUE(realManual.getChildFile(name).createDirectory()); // a folder of that name
    EXPECT_EQ(PathConstants::getManualFileForLanguage("en"), homeManual.getChildFile(name));

    ASSERT_TRUE(realManual.getChildFile(name).deleteRecursively());
    ASSERT_TRUE(realManual.getChildFile(name).replaceWithText("<html/>"));
    EXPECT_EQ(PathConstants::getManualFileForLanguage("en"), realManual.getChildFile(name));

    EXPECT_EQ(PathConstants::getManualFileForLanguage("").getFileName(), "Tessaly_UserManual__Embed.html");
}

TEST(PathConstants, PathLikeValuesStayInsideTheirFolder)
{
    TempHome env;
    const auto manualDir = env.musicCorvane().getChildFile("product/TESSALY/data/manual");
    for (const char* language : {"../../../../etc/passwd", "/etc/passwd", "..\\..", "en/../../x", "~/x"})
        EXPECT_EQ(PathConstants::getManualFileForLanguage(language).getParentDirectory(), manualDir) << language;

    const auto graphsUser = env.musicCorvane().getChildFile("shared/preset/Graphs/USER");
    for (const char* kind : {"..", "../../..", "/tmp", "", ".", "A/B", "~"})
        EXPECT_EQ(PathConstants::getSharedGraphsUserDirectory(kind).getParentDirectory(), graphsUser) << kind;
    EXPECT_EQ(PathConstants::getSharedGraphsUserDirectory(nullptr).getParentDirectory(), graphsUser);
}

TEST(PathConstants, SafeChildFileRejectsEscapingNames)
{
    const juce::File folder("/tmp/tessaly_folder");
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "~", "~/x", "x\ny"})
    {
        EXPECT_FALSE(PathConstants::isSafeChildName(bad)) << bad;
        EXPECT_FALSE(PathConstants::safeChildFile(folder, bad).has_value()) << bad;
    }
    for (const char* good : {"preset.xml", "..hidden", "a..b", "Tessaly_UserManual_en_Embed.html", "Ünïcode name"})
    {
        const auto f = PathConstants::safeChildFile(folder, juce::String::fromUTF8(good));
        ASSERT_TRUE(f.has_value()) << good;
        EXPECT_EQ(f->getParentDirectory(), folder);
    }
    EXPECT_FALSE(PathConstants::safeChildFile(juce::File(), "x").has_value());
}

TEST(PathConstants, CreationThatFailsIsNotReportedAndLaterStepsStillRun)
{
    TempHome env;
    // A plain file where the "state" folder belongs: counts as existing, nothing is attempted.
    const auto product = env.musicCorvane().getChildFile("product/TESSALY");
    ASSERT_TRUE(product.createDirectory());
    ASSERT_TRUE(product.getChildFile("state").replaceWithText("not a folder"));
    PathConstants::ensureStateDirectoryExists();
    EXPECT_TRUE(product.getChildFile("state").existsAsFile());
    EXPECT_EQ(product.getChildFile("state").loadFileAsString(), "not a folder");
}

TEST(PathConstants, FoldersCreatedByManyThreadsAtOnceAllSucceed)
{
    TempHome env;
    // Every round races the same deep chain from several threads; each must see its folder made,
    // although only one of them wins the mkdir of each level.
    for (int round = 0; round < 20; ++round)
    {
        const auto deep = env.musicCorvane().getChildFile("race" + juce::String(round) + "/a/b/c/d");
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        std::atomic<bool> go{false};
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                if (!PathConstants::createFolder(deep.getChildFile(juce::String(t % 2))))
                    ++failures;
            });
        go = true;
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(failures.load(), 0) << "round " << round;
    }

    // A file in the chain or an empty path is not a folder.
    const auto blocker = env.musicCorvane().getChildFile("blocked");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    EXPECT_FALSE(PathConstants::createFolder(blocker.getChildFile("inside")));
    EXPECT_FALSE(PathConstants::createFolder(juce::File()));
}
