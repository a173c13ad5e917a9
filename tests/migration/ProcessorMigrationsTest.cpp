// The migrations inside the real processor: the automatic run at construction and after a
// successful sync with the local web service, the re-clean's completion report, and the reload
// of the active full preset into the processor's trees.

#include "processor/migration/MigrationFileStore.h"
#include "services/migration/Migrations.h"
#include "processor/migration/MigrationIds.h"
#include "services/migration/ProfileBlobReclean.h"
#include "services/migration/SoftColumnPresets.h"
#include "net/AppState.h"
#include "net/ClientDeviceId.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/migration/MigrationFixtures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace migrationtest;
using tessaly::test::HttpReply;

// Runs the migrations inside a live processor and checks them through its registry, the files
// under a temporary home and the requests a local web server received. Detection and the automatic
// pass finish after construction has returned, so the tests pump the message loop until the
// registry's flags settle. The helper here plants one preset twice, as version 1 in the source
// folder and version 2 in SOFT_LEGACY, which the pass treats as a stale copy. Login, token, device
// id and scan cache outlive a test, so the fixture resets them around each one.
void writeStaleCopy(const juce::String& name)
{
    writeXml(Migration::SoftColumnPresets::sourceDirectory().getChildFile(name),
             softPreset({{"preset_uuid", name}, {"version", "1"}}));
    writeXml(Migration::SoftColumnPresets::targetDirectory("SOFT_LEGACY").getChildFile(name),
             softPreset({{"preset_uuid", name}, {"version", "2"}}));
}

class ProcessorMigrations : public ::testing::Test
{
protected:
    // The processor is not made here, so that each test can decide which files exist before
    // construction starts the detection.
    ProcessorMigrations()
    {
        Migration::ProfileBlobReclean::scanCache() = {};
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("migration-token");
        AppState::getInstance().setLoggedIn(true);
        ClientDeviceId::forgetCachedIdForTesting();
        // Fetched after the cached id is dropped; the mood-presets route and the check of the
        // report's device_id both depend on this value.
        deviceId = ClientDeviceId::getOrCreate();
        // Empty but successful answers let a full sync finish with ok, which the automatic pass
        // after a sync depends on.
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        server.on("GET", "/api/v1/presets/sync/download", HttpReply::json(200, "{}"));
        server.on("POST", "/api/v1/presets/sync/upload", HttpReply::json(200, "{}"));
        server.on("POST", "/api/v1/presets/sync/delete", HttpReply::json(200, "{}"));
        server.on("GET", "/api/v1/devices/by-uuid/" + deviceId.toStdString() + "/mood-presets",
                  HttpReply::json(200, R"({"presets": []})"));
        server.onPrefix("POST", "/api/v1/inbox/migrations/", HttpReply::json(200, "{}"));
    }

    ~ProcessorMigrations() override
    {
        // The processor goes while the server, the home folder and the login still stand; the
        // short pump then delivers queued messages before those are taken away.
        processor.reset();
        tessaly::test::pumpFor(50);
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
        ClientDeviceId::forgetCachedIdForTesting();
        Migration::ProfileBlobReclean::scanCache() = {};
    }

    Migration::Registry& registry() { return processor->getMigrationRegistry(); }

    // Members are destroyed from the last to the first, so JUCE outlives the rest, and the home
    // and server outlive the processor.
    juce::ScopedJuceInitialiser_GUI juceInit;
    tessaly::test::TempHome home;
    tessaly::test::LocalHttpServer server;
    juce::String deviceId;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
};

TEST_F(ProcessorMigrations, ConstructionRemovesAStaleCopyAndASuccessfulSyncRunsThePassAgain)
{
    writeStaleCopy("First.xml");
    processor = std::make_unique<ONYRLimiterAudioProcessor>();
    // Found and removed beside the message thread, after the construction.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !registry().sessions.empty() && !registry().busy; }, 10000));
    EXPECT_FALSE(Migration::SoftColumnPresets::sourceDirectory().exists());
    ASSERT_EQ(registry().sessions.size(), 1u);
    EXPECT_EQ(registry().sessions[0].id, "2026-09-soft-column-stale-copies-v1");
    EXPECT_EQ(registry().sessions[0].result.log,
              std::vector<std::string>{"removed stale copy First.xml (v2 already in SOFT_LEGACY)"});
    // The done log is keyed by migration id, and a removed stale copy counts under skipped.
    const auto record = Migration::FileStore::readDoneLog()["2026-09-soft-column-stale-copies-v1"];
    EXPECT_EQ(static_cast<int>(record["skipped"]), 1);
    EXPECT_EQ(record["product"].toString(), "Tessaly");
    const auto log = Migration::FileStore::stateDirectory().getChildFile("migrations.log").loadFileAsString();
    EXPECT_TRUE(log.contains("[Tessaly] 2026-09-soft-column-stale-copies-v1: removed stale copy First.xml"));

    // Another copy turns up; the re-clean's sync step (the processor's full sync) finds it.
    writeStaleCopy("Second.xml");
    const auto* reclean = registry().find(Migration::Ids::profileBlobReclean);
    ASSERT_NE(reclean, nullptr);
    // Counting the answers keeps a failed sync apart from one that has not answered yet; the bool
    // alone would be false in both cases.
    int answers = 0;
    bool synced = false;
    reclean->syncFirst([&](bool ok) {
        ++answers;
        synced = ok;
    });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return answers > 0; }, 10000));
    EXPECT_TRUE(synced);
    // The sync's answer and the pass it sets off are separate events, so a second wait is needed
    // before the sessions are read.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return registry().sessions.size() > 1 && !registry().busy; }, 10000));
    EXPECT_FALSE(Migration::SoftColumnPresets::sourceDirectory().exists());
    ASSERT_EQ(registry().sessions.size(), 2u);
    EXPECT_EQ(registry().sessions[1].result.skipped, 1);
}

TEST_F(ProcessorMigrations, TheConstructionLeavesTheDetectionBesideAndItOffersTheMoveRightOnceItArrives)
{
    // Presets to move, presets of the new categories that are no copies of them, and one stale copy.
    for (int i = 0; i < 40; ++i)
    {
        // Old and new presets share no uuid, so none of them is a stale copy; with Stale.xml the
        // source folder holds 41 files.
        writeXml(Migration::SoftColumnPresets::sourceDirectory().getChildFile("Old " + juce::String(i) + ".xml"),
                 softPreset({{"preset_uuid", "old-" + juce::String(i)}, {"version", "2"}}));
        writeXml(Migration::SoftColumnPresets::targetDirectory("SOFT_LEGACY")
                     .getChildFile("New " + juce::String(i) + ".xml"),
                 softPreset({{"preset_uuid", "new-" + juce::String(i)}, {"version", "3"}}));
    }
    writeStaleCopy("Stale.xml");

    processor = std::make_unique<ONYRLimiterAudioProcessor>();
    EXPECT_TRUE(registry().detecting()); // nothing of the folders was read while it was made
    EXPECT_TRUE(registry().pending.empty());

    // The first flag covers the search and the second a run in progress; sessions and pending are
    // read once neither is set.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !registry().detecting() && !registry().busy; }, 10000));
    ASSERT_EQ(registry().sessions.size(), 1u);
    EXPECT_EQ(registry().sessions[0].result.log,
              std::vector<std::string>{"removed stale copy Stale.xml (v2 already in SOFT_LEGACY)"});
    const auto move = std::find_if(registry().pending.begin(), registry().pending.end(), [](const auto& item) {
        return item.definition->id == Migration::Ids::softColumnPresets;
    });
    ASSERT_NE(move, registry().pending.end());
    // 41 source files less the one stale copy leave 40 to move. They are offered and not moved,
    // which is why Old 39.xml is still in its place.
    EXPECT_EQ(move->count, 40);
    EXPECT_TRUE(Migration::SoftColumnPresets::sourceDirectory().getChildFile("Old 39.xml").existsAsFile());
}

TEST_F(ProcessorMigrations, ARecleanRefreshesTheActivePresetInTheProcessorAndReportsItsCounts)
{
    // Made before the presets are written, so detection is asked for again below, once both files
    // exist.
    processor = std::make_unique<ONYRLimiterAudioProcessor>();
    const auto active =
        writeFullPreset("Active.xml", {{"preset_uuid", "0b0e7c1a-1111-4222-8333-444455556666"}, {"name", "Active"}},
                        {"User/a.csv", blobOf(rawPoints()), "A"});
    // The ai_generated source earns this preset a legacy copy. Active.xml names no source, hence
    // two migrated and one copied.
    writeFullPreset("Assistant.xml", {{"preset_uuid", "u-2"}, {"name", "Assistant"}, {"preset_source", "ai_generated"}},
                    {"User/a.csv", blobOf(rawPoints()), "A"});
    processor->getMainTree().state.setProperty("currentPresetFilePath", active.getFullPathName(), nullptr);
    processor->getMainTree().state.setProperty("cloud_sync_mode", true, nullptr);

    registry().refreshDetection();
    const auto* reclean = registry().find(Migration::Ids::profileBlobReclean);
    ASSERT_NE(reclean, nullptr);
    const auto result = registry().runDefinition(*reclean, {}, nullptr);
    EXPECT_EQ(result.migrated, 2);
    EXPECT_EQ(result.copies, 1);
    EXPECT_NE(std::find(result.log.begin(), result.log.end(),
                        "reloaded the active preset so the convolution restarts from the new blob"),
              result.log.end());

    // The processor now holds the refreshed blob of the active preset.
    const auto written = readXml(active)->getChildByName("EQ_PARAMS")->getStringAttribute("profile0_blob");
    auto* correction = processor->getConvolutionTree();
    ASSERT_NE(correction, nullptr);
    EXPECT_EQ(correction->state.getProperty("profile0_blob").toString(), written);
    // Without this, the equality above would also hold if neither the file nor the tree had
    // changed.
    EXPECT_NE(written, blobOf(rawPoints()));
    EXPECT_EQ(processor->getMainTree().state.getProperty("currentPresetFilePath").toString(), active.getFullPathName());

    // After the sync the web service hears of the run.
    ASSERT_TRUE(tessaly::test::pumpUntil(
        [&] {
            // The run has returned by now, yet its report leaves after a sync, so the request list
            // is polled for up to ten seconds.
            return !server.requestsTo("POST", "/api/v1/inbox/migrations/2026-10-profile-blob-reclean-v1/complete")
                        .empty();
        },
        10000));
    const auto report =
        server.requestsTo("POST", "/api/v1/inbox/migrations/2026-10-profile-blob-reclean-v1/complete").front();
    const auto body = juce::JSON::parse(juce::String(report.body));
    EXPECT_EQ(body["device_id"].toString(), deviceId);
    EXPECT_EQ(static_cast<int>(body["items_migrated"]), 2);
    EXPECT_EQ(static_cast<int>(body["items_copied"]), 1);
    EXPECT_EQ(report.header("Authorization"), "Bearer migration-token");
}

} // namespace
