// The registration of the four migrations, their completion steps, the automatic run and the
// sign-in test, against fixture trees and a context of recording hooks.

#include "common/StoredFile.h"
#include "processor/migration/MigrationFileStore.h"
#include "services/migration/Migrations.h"
#include "services/migration/ProfileBlobReclean.h"
#include "services/migration/SoftColumnPresets.h"
#include "net/SessionKeychain.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/migration/MigrationFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Migration;
using namespace migrationtest;

// Each hook appends its name to calls, so a test can check which host callbacks ran and in what
// order. A test changes the context before it calls registerAllMigrations, because the registered
// definitions keep their own copies of the hooks.
class MigrationRegistration : public ::testing::Test
{
protected:
    MigrationRegistration()
    {
        // The scan cache outlives a single test, so it is emptied here and again in the
        // destructor. Otherwise what one test scanned could reach the next, which writes files of
        // the same names.
        ProfileBlobReclean::scanCache() = {};
        context.product = "Tessaly";
        context.isSignedIn = [this] { return signedIn; };
        context.requestSignIn = [this] { calls.push_back("requestSignIn"); };
        context.requestSync = [this] { calls.push_back("requestSync"); };
        // The sync does not end here. Its completion is kept in pendingSync, so the test decides
        // when it ends and whether it succeeded.
        context.runSync = [this](std::function<void(bool)> done) {
            calls.push_back("runSync");
            pendingSync = std::move(done);
        };
        context.presetsChanged = [this] { calls.push_back("presetsChanged"); };
        context.reportCompletion = [this](const std::string& id, int migrated, int copies) {
            calls.push_back("report " + id + " " + std::to_string(migrated) + " " + std::to_string(copies));
        };
    }
    ~MigrationRegistration() override { ProfileBlobReclean::scanCache() = {}; }

    // An unknown id fails the expectation and gives an empty Result, so the null definition is not
    // dereferenced and the test goes on to its other checks.
    Result run(const char* id)
    {
        const auto* definition = registry.find(id);
        EXPECT_NE(definition, nullptr) << id;
        return definition != nullptr ? registry.runDefinition(*definition, {}, nullptr) : Result{};
    }

    /** Two raw presets for the re-clean, the second an AI one (so it gets a copy). */
    static void writeTwoRawPresets()
    {
        // The blob holds 140 in one left and one right point, above the 130 limit, which makes the
        // preset one to re-clean. No CSV is written at the path the slot names, so the run has
        // just the blob to work from.
        writeFullPreset("One.xml", {{"preset_uuid", "u-1"}, {"name", "One"}}, {"User/a.csv", blobOf(rawPoints())});
        writeFullPreset("Two.xml", {{"preset_uuid", "u-2"}, {"name", "Two"}, {"preset_source", "ai_generated"}},
                        {"User/a.csv", blobOf(rawPoints())});
    }

    // Both folders get a Warm.xml with the same preset_uuid, version 2 in the source and version 3
    // in the target. The source file is therefore the outdated one, which the stale-copies run
    // removes.
    static void writeStaleCopy()
    {
        writeXml(SoftColumnPresets::sourceDirectory().getChildFile("Warm.xml"),
                 softPreset({{"preset_uuid", "w"}, {"version", "2"}}));
        writeXml(SoftColumnPresets::targetDirectory("SOFT_MVP2").getChildFile("Warm.xml"),
                 softPreset({{"preset_uuid", "w"}, {"version", "3"}}));
    }

    // Declared first, so the temporary home is set up before the other members and taken down
    // after them.
    tessaly::test::TempHome home;
    Registry registry;
    Context context;
    // Read through the isSignedIn hook at each call, so a test can change it after registration
    // and the next refresh sees the new value.
    bool signedIn = true;
    std::vector<std::string> calls;
    std::function<void(bool)> pendingSync;
};

TEST_F(MigrationRegistration, RegistersTheFourMigrationsInOrderWithTheirPreconditions)
{
    registerAllMigrations(registry, context);
    ASSERT_EQ(registry.definitions.size(), 4u);
    // This has to be an ASSERT, since the next line dereferences the result of the same cast.
    ASSERT_NE(std::dynamic_pointer_cast<FileStore>(registry.store), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<FileStore>(registry.store)->product, "Tessaly");

    struct Expected
    {
        const char* id;
        int mode;
        std::vector<std::string> preconditions;
        const char* actionKey;
        // One flag stands for listItems, runSelected and syncFirst together: a migration has all
        // three or none of them.
        bool lists;
    };
    // The order counts, because entry i is compared with registry.definitions[i].
    const std::vector<Expected> expected{
        {"2026-09-soft-column-stale-copies-v1", AutoSilent, {}, nullptr, false},
        {"2026-09-soft-column-presets-v1",
         Manual,
         {"migration_needs_desktop", "migration_needs_sign_in"},
         nullptr,
         false},
        {"2026-10-pure-theory-consolidate-v1", Manual, {"migration_needs_sign_in"}, nullptr, false},
        {"2026-10-profile-blob-reclean-v1", Manual, {"migration_needs_sign_in"}, "migration_reclean_action", true},
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& definition = registry.definitions[i];
        EXPECT_EQ(definition.id, expected[i].id);
        EXPECT_EQ(definition.mode, expected[i].mode) << definition.id;
        EXPECT_EQ(definition.lockScope, 1) << definition.id;
        std::vector<std::string> keys;
        for (const auto& precondition : definition.preconditions)
            keys.push_back(precondition.messageKey);
        EXPECT_EQ(keys, expected[i].preconditions) << definition.id;
        // Whether there is a key at all is compared first, and the text is then compared just for
        // a definition that has one.
        EXPECT_EQ(definition.actionKey == nullptr, expected[i].actionKey == nullptr) << definition.id;
        if (definition.actionKey != nullptr)
        {
            EXPECT_STREQ(definition.actionKey, expected[i].actionKey);
        }
        EXPECT_EQ(static_cast<bool>(definition.listItems), expected[i].lists) << definition.id;
        EXPECT_EQ(static_cast<bool>(definition.runSelected), expected[i].lists) << definition.id;
        EXPECT_EQ(static_cast<bool>(definition.syncFirst), expected[i].lists) << definition.id;
        EXPECT_NE(definition.titleKey, nullptr);
        EXPECT_NE(definition.descriptionKey, nullptr);
    }

    // The sign-in button asks the host; the hooks were copied, so the context may go.
    context = {};
    // Index 2 is the pure-theory migration, whose single precondition is the sign-in.
    const auto& signIn = registry.definitions[2].preconditions[0];
    EXPECT_STREQ(signIn.actionKey, "migration_action_sign_in");
    signIn.action();
    EXPECT_EQ(calls, std::vector<std::string>{"requestSignIn"});
}

TEST_F(MigrationRegistration, OnlyUnblockedSilentMigrationsRunByThemselves)
{
    signedIn = false;
    // Set before registration along with the files, so the move is blocked by its desktop rule as
    // well as by the sign-in.
    context.desktop = false;
    writeStaleCopy();
    // This preset has no counterpart in the target folder, so the stale-copies run must leave it
    // where it is. It is what keeps the move pending.
    writeXml(SoftColumnPresets::sourceDirectory().getChildFile("Move me.xml"), softPreset({}));
    writeTwoRawPresets();
    registerAllMigrations(registry, context);

    // The checks below read sessions and pending without pumping messages, so they rely on the
    // detection and the run being finished when this call returns.
    refreshAndRunAutomatic(registry);
    EXPECT_FALSE(SoftColumnPresets::sourceDirectory().getChildFile("Warm.xml").exists());
    EXPECT_TRUE(SoftColumnPresets::sourceDirectory().getChildFile("Move me.xml").existsAsFile());
    EXPECT_EQ(calls, std::vector<std::string>{"presetsChanged"});
    ASSERT_EQ(registry.sessions.size(), 1u);
    EXPECT_EQ(registry.sessions[0].id, "2026-09-soft-column-stale-copies-v1");
    EXPECT_TRUE(FileStore::readDoneLog().getDynamicObject()->hasProperty("2026-09-soft-column-stale-copies-v1"));

    // The manual ones wait, blocked: the move by the desktop rule first, whatever the sign-in.
    ASSERT_EQ(registry.pending.size(), 2u);
    // Index 0 is the move and index 1 the re-clean. The pure-theory migration finds nothing in
    // this tree and is not pending. blockedBy follows the order in which the preconditions were
    // registered, so the desktop rule comes first.
    EXPECT_STREQ(registry.pending[0].blockedBy.front()->messageKey, "migration_needs_desktop");
    EXPECT_EQ(registry.pending[0].blockedBy.size(), 2u);
    EXPECT_STREQ(registry.pending[1].blockedBy.front()->messageKey, "migration_needs_sign_in");
    // One preset to move plus two to re-clean makes 3, so blocked migrations count too.
    EXPECT_EQ(registry.pendingCountVisible(), 3);
    signedIn = true;
    refreshAndRunAutomatic(registry);
    EXPECT_STREQ(registry.pending[0].blockedBy.front()->messageKey, "migration_needs_desktop");
    EXPECT_TRUE(registry.pending[1].blockedBy.empty());

    // Nothing left to run automatically: nothing runs.
    EXPECT_EQ(registry.sessions.size(), 1u);
}

TEST_F(MigrationRegistration, PresetChangingRunsTellTheHostAndSyncOnlyWhenSomethingChanged)
{
    registerAllMigrations(registry, context);
    // The tree is still empty, so these two runs change nothing. Each one still tells the host,
    // but neither asks for a sync.
    run("2026-09-soft-column-presets-v1");
    run("2026-10-pure-theory-consolidate-v1");
    EXPECT_EQ(calls, (std::vector<std::string>{"presetsChanged", "presetsChanged"}));

    calls.clear();
    writeXml(SoftColumnPresets::sourceDirectory().getChildFile("Move me.xml"), softPreset({}));
    EXPECT_EQ(run("2026-09-soft-column-presets-v1").migrated, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"presetsChanged", "requestSync"}));

    // A stale-copies run that removed nothing does not disturb the host.
    calls.clear();
    run("2026-09-soft-column-stale-copies-v1");
    EXPECT_TRUE(calls.empty());
}

TEST_F(MigrationRegistration, ARecleanReportsItsCountsOnlyAfterASuccessfulSync)
{
    registerAllMigrations(registry, context);
    writeTwoRawPresets();
    auto result = run("2026-10-profile-blob-reclean-v1");
    EXPECT_EQ(result.migrated, 2);
    EXPECT_EQ(result.copies, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"presetsChanged", "runSync"}));
    // Up to this point no report was recorded. The counts, 2 migrated and 1 copy for the AI
    // preset, go out when the sync's completion is called with true.
    ASSERT_TRUE(pendingSync);
    pendingSync(true);
    EXPECT_EQ(calls.back(), "report 2026-10-profile-blob-reclean-v1 2 1");

    // A failed sync sends nothing.
    calls.clear();
    // Emptied so that the second run does not build on the first one's scan.
    ProfileBlobReclean::scanCache() = {};
    writeFullPreset("Three.xml", {{"preset_uuid", "u-3"}}, {"User/a.csv", blobOf(rawPoints())});
    run("2026-10-profile-blob-reclean-v1");
    pendingSync(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"presetsChanged", "runSync"}));
}

TEST_F(MigrationRegistration, ACopyWithoutAMigratedPresetSyncsButReportsNothing)
{
    registerAllMigrations(registry, context);
    // An AI preset whose copy already exists and whose save then fails: copies 1, migrated 0.
    const auto preset =
        writeFullPreset("Big.xml", {{"preset_uuid", "g-1"}, {"name", "Big"}, {"preset_source", "ai_generated"}},
                        {"User/a.csv", blobOf(rawPoints())});
    // The name carries the legacy id derived from g-1, by which the run recognises the copy as
    // already made and counts it.
    writeFile(preset.getSiblingFile("Big (legacy) [id=" + ProfileBlobReclean::legacyIdFor("g-1") + "].xml"), "<copy/>");
    const auto result = [&] {
        // The limit lasts for the lambda alone, so it makes the preset's save fail during the run
        // and is lifted before the checks.
        tessaly::test::ScopedFileSizeLimit limit(1200);
        EXPECT_TRUE(limit.active);
        return run("2026-10-profile-blob-reclean-v1");
    }();

    EXPECT_EQ(result.migrated, 0);
    EXPECT_EQ(result.copies, 1);
    // The copy alone makes the result a changed one, which is why a sync still follows with 0
    // migrated.
    EXPECT_TRUE(result.changed);
    ASSERT_TRUE(pendingSync);
    pendingSync(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"presetsChanged", "runSync"}));
}

TEST_F(MigrationRegistration, WithoutRunSyncAChangedRecleanOnlyRequestsASync)
{
    // Emptied before registration, as later changes to the context would not reach the
    // definitions. With no sync whose end can be heard, the re-clean falls back to requestSync and
    // reports no counts.
    context.runSync = {};
    registerAllMigrations(registry, context);
    writeTwoRawPresets();
    run("2026-10-profile-blob-reclean-v1");
    EXPECT_EQ(calls, (std::vector<std::string>{"presetsChanged", "requestSync"}));
}

TEST_F(MigrationRegistration, EmptyHooksAreNotCalled)
{
    // All hooks are empty here, and calling an empty std::function throws, so a hook called
    // without a check would fail this test.
    registerAllMigrations(registry, Context{});
    writeStaleCopy();
    writeTwoRawPresets();
    refreshAndRunAutomatic(registry);
    EXPECT_EQ(run("2026-10-profile-blob-reclean-v1").migrated, 2);
    // An empty sign-in test counts as met.
    refreshAndRunAutomatic(registry);
    // The move is exempted because its desktop rule depends on a setting of the context and not on
    // a hook.
    for (const auto& item : registry.pending)
        EXPECT_TRUE(item.blockedBy.empty() || item.definition->id == "2026-09-soft-column-presets-v1");
}

TEST(MigrationSignInTest, ReadsOnlyTheStoredSessionAndItsExpiry)
{
    tessaly::test::TempHome home;
    auto keychain = std::make_shared<SessionKeychain::MemoryStore>();
    // The store is shared by the whole process, so the previous one is kept and put back at the
    // end.
    const auto previous = SessionKeychain::useStore(keychain);
    const auto session = PathConstants::getFreeTokenDataFile();
    // Expiries are in milliseconds, like this clock. The valid ones lie 60000 ahead, a minute, so
    // they do not run out while the cases are checked.
    const auto now = juce::Time::currentTimeMillis();

    struct Case
    {
        const char* what;
        juce::String file; // null text: no file; "<folder>": a folder in its place
        juce::String keychainToken;
        bool signedIn;
    };
    const auto expiry = [](juce::int64 ms) { return juce::String(ms); };
    // A token property in the file takes precedence over the keychain: "old" signs in with an
    // empty keychain, while an empty one in the file does not, although the keychain holds "t".
    // Without that property the keychain's token counts. The expiry must be present and in the
    // future in either case.
    const std::vector<Case> cases{
        {"no session file", {}, "t", false},
        {"a folder at its path", "<folder>", "t", false},
        {"a JSON array", "[1, 2]", "t", false},
        {"not JSON", "{broken", "t", false},
        {"an empty token", "{\"expirationTime\": " + expiry(now + 60000) + "}", "", false},
        {"no expiry", "{}", "t", false},
        {"expiry 0", "{\"expirationTime\": 0}", "t", false},
        {"expired", "{\"expirationTime\": " + expiry(now - 1000) + "}", "t", false},
        {"valid", "{\"expirationTime\": " + expiry(now + 60000) + "}", "t", true},
        {"a token still in an old session file",
         "{\"token\": \"old\", \"expirationTime\": " + expiry(now + 60000) + "}", "", true},
        {"an old file's empty token", "{\"token\": \"\", \"expirationTime\": " + expiry(now + 60000) + "}", "t", false},
    };
    for (const auto& c : cases)
    {
        StoredFile::forgetHolds(); // each case as the start of a process: a folder found before is held for good
        // Deletes recursively because the case before may have left a folder at this path.
        session.deleteRecursively();
        keychain->write(c.keychainToken, {});
        if (c.file == "<folder>")
            session.createDirectory();
        else if (c.file.isNotEmpty())
            writeFile(session, c.file);
        const auto before = session.existsAsFile() ? session.loadFileAsString() : juce::String();
        EXPECT_EQ(isSignedInFromToken(), c.signedIn) << c.what;
        if (session.existsAsFile())
        {
            EXPECT_EQ(session.loadFileAsString(), before) << c.what; // never written
        }
    }
    // The loop uses EXPECT and no ASSERT, so a failing case does not keep the previous store from
    // being restored.
    SessionKeychain::useStore(previous);
    StoredFile::forgetHolds();
}

} // namespace
