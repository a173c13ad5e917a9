// The processor's migration and stage hooks against the real services: the full sync and the
// completion report talk to a local web service, the full-preset hook loads a real preset file,
// and a profile reload takes each slot's drive from the drive store.

#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "processor/migration/MigrationContext.h"
#include "net/AppState.h"
#include "net/ClientDeviceId.h"
#include "net/TempSession.h"
#include "services/presets/QuozFullPresetXml.h"
#include "tests/processor/state/StateTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <chrono>
#include <thread>

using tessaly::test::HttpReply;

namespace
{

// Calls the hooks the processor puts into a Migration::Context against a local web server and a
// real preset file, and checks what each leaves in the trees or sends. The constructor points the
// base address at the server, signs in and registers the answers before it makes the processor, so
// the tests need only call a hook. Sync results arrive through the message loop, which the tests
// pump while they wait. The last test reloads the profiles directly, without the context.
class ServiceHooks : public ::testing::Test
{
protected:
    ServiceHooks()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("hook-token");
        AppState::getInstance().setLoggedIn(true);
        // An id cached by an earlier test would outlive that test's home folder, so it is dropped
        // before one is made here. The same id goes into the mood-preset route below and is
        // expected in the completion report.
        ClientDeviceId::forgetCachedIdForTesting();
        deviceId = ClientDeviceId::getOrCreate();
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        server.on("GET", "/api/v1/presets/sync/download", HttpReply::json(200, "{}"));
        server.on("GET", "/api/v1/devices/by-uuid/" + deviceId.toStdString() + "/mood-presets",
                  HttpReply::json(200, R"({"presets": []})"));
        server.onPrefix("POST", "/api/v1/inbox/migrations/", HttpReply::json(200, "{}"));
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        processor->fillMigrationContext(context);
    }

    ~ServiceHooks() override
    {
        // The processor goes while the server, the home folder and JUCE are still alive. The pump
        // then runs messages left in the queue before the session token is cleared.
        processor.reset();
        statetest::pumpMessages();
        TempSession::setToken({});
        ClientDeviceId::forgetCachedIdForTesting();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    tessaly::test::TempHome home;
    tessaly::test::LocalHttpServer server;
    juce::String deviceId;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    Migration::Context context;
};

TEST_F(ServiceHooks, FullSyncRunsTheThreeSyncsAndStampsASuccess)
{
    auto& state = processor->getMainTree().state;
    state.setProperty("cloud_sync_mode", true, nullptr);
    // Taken before the sync starts, so a stamp at or after it comes from this run; a missing stamp
    // reads as 0 and fails.
    const auto before = juce::Time::currentTimeMillis();
    int answers = 0;
    bool succeeded = false;
    context.runSync([&](bool ok) {
        ++answers;
        succeeded = ok;
    });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return answers > 0; }, 10000));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(succeeded);
    EXPECT_GE(static_cast<juce::int64>(state.getProperty("profile_sync_last_success_ms", 0)), before);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/hearing-test/test/").size(), 1u);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/presets/sync/download").size(), 1u);
    for (const auto& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer hook-token") << request.target;
}

TEST_F(ServiceHooks, FailedFullSyncReportsFalseAndStampsNothing)
{
    // Replaces the constructor's answer for this route only. One failed sync of the three is
    // enough for the whole run to report false and leave no stamp.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::text(500, "down"));
    auto& state = processor->getMainTree().state;
    state.setProperty("cloud_sync_mode", true, nullptr);
    state.removeProperty("profile_sync_last_success_ms", nullptr);
    int answers = 0;
    bool succeeded = true;
    context.runSync([&](bool ok) {
        ++answers;
        succeeded = ok;
    });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return answers > 0; }, 10000));
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(state.hasProperty("profile_sync_last_success_ms"));
}

TEST_F(ServiceHooks, FullSyncResultAfterTheProcessorIsGoneDoesNothing)
{
    // The answer leaves the server 200 ms after the request, while the processor is destroyed as
    // soon as runSync returns, so the result finds its owner gone.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(200));
    processor->getMainTree().state.setProperty("cloud_sync_mode", true, nullptr);
    int answers = 0;
    context.runSync([&](bool) { ++answers; });
    processor.reset();
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    // Fifty rounds of at least 10 ms pump for 500 ms or more, well past the 200 ms delay, so a
    // late answer has time to reach the callback if it still can.
    for (int i = 0; i < 50; ++i)
    {
        statetest::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answers, 0);
}

TEST_F(ServiceHooks, CompletionReportPostsTheDeviceAndCountsToTheEscapedMigrationPath)
{
    // The id holds a space and a slash, which must arrive as %20 and %2F: a bare slash would split
    // the id into two path segments. The counts 7 and 3 differ so that swapped fields would show.
    context.reportCompletion("soft columns/v2", 7, 3);
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/v1/inbox/migrations/soft%20columns%2Fv2/complete");
    const auto body = juce::JSON::parse(juce::String(requests[0].body));
    EXPECT_EQ(body["device_id"].toString(), deviceId);
    EXPECT_EQ(static_cast<int>(body["items_migrated"]), 7);
    EXPECT_EQ(static_cast<int>(body["items_copied"]), 3);
    EXPECT_FALSE(juce::String(requests[0].body).containsChar('\n')); // one line
}

TEST_F(ServiceHooks, FullPresetHookLoadsTheFileIntoTheTrees)
{
    ONYRLimiterAudioProcessor source;
    auto* output = source.getMainTree().getParameter("output");
    ASSERT_NE(output, nullptr);
    output->setValueNotifyingHost(0.25f);
    const auto text = QuozFullPresetXml::buildFromCurrentState(source.getMainTree(), source.getConvolutionTree(),
                                                               source.getCrossfeedTree());
    const auto file = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("hook preset.xml");
    ASSERT_TRUE(file.replaceWithText(text));

    auto* target = processor->getMainTree().getParameter("output");
    // If the two values were equal from the start, the load below would prove nothing.
    ASSERT_NE(target->getValue(), output->getValue());
    context.reloadPresetFile(file);
    EXPECT_NEAR(target->getValue(), output->getValue(), 1.0e-6f);
    EXPECT_EQ(processor->getMainTree().state.getProperty("currentPresetFilePath").toString(), file.getFullPathName());

    // Nothing is loaded from a folder or a file that is not a full preset.
    output->setValueNotifyingHost(0.75f);
    // The file still holds 0.25 when the folder is tried, so a value of 0.5 would reveal a load
    // that went through.
    target->setValueNotifyingHost(0.5f);
    context.reloadPresetFile(file.getParentDirectory());
    ASSERT_TRUE(file.replaceWithText("<NOT_A_PRESET/>"));
    context.reloadPresetFile(file);
    context.reloadPresetFile(juce::File());
    EXPECT_NEAR(target->getValue(), 0.5f, 1.0e-6f);
}

TEST_F(ServiceHooks, ProfileReloadTakesEachSlotsDriveFromTheStore)
{
    auto* correction = processor->getConvolutionTree();
    ASSERT_NE(correction, nullptr);
    // The key used in the store, srv- and the uuid, also stands inside the slot's path as its id.
    // With the reference emptied, the path is the only link this test gives between slot 1 and the
    // 4.5 stored for it.
    const juce::String uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    ASSERT_TRUE(ServerProfileDriveStore::setDriveDb("srv-" + uuid, 4.5, "server"));
    correction->state.setProperty("htProfile1Path", "Server/synced/Right ear [id=srv-" + uuid + "].csv", nullptr);
    correction->state.setProperty("htProfile1Ref", "", nullptr);

    processor->getConvolutionProcessor()->reloadProfilesFromVTS(false);
    statetest::pumpMessages();
    auto* drive = processor->getMainTree().getParameter("htProfile1DriveDb");
    ASSERT_NE(drive, nullptr);
    EXPECT_NEAR(drive->convertFrom0to1(drive->getValue()), 4.5f, 1.0e-3f);
}

} // namespace
