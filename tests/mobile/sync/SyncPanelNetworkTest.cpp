/*
 * Runs the sync panel against a loopback HTTP server and checks what the listener sees and what is
 * stored: status, messages, result text, error dialog and the properties in the parameter tree. A
 * run begins with the sync button or performSync(), the requests go to the canned routes, and the
 * outcome comes back through the message loop, which the tests pump by hand. The fixture sets
 * process-wide state (token, login flag, device id, dispatcher reference) before the panel is
 * shown. Tests change a route or the token before they start the run that should meet it.
 */
#include "tests/support/ParameterModelOver.h"
#include "tests/mobile/sync/SyncPanelFixture.h"

#include "account/signin/CustomErrorDialog.h"
#include "net/AppState.h"
#include "net/ClientDeviceId.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
/** The sync screen shown in a host, with the network dispatcher pointed at a loopback server
    that answers a signed-in full sync with nothing to do. */
class SyncPanelNetwork : public ::testing::Test
{
protected:
    SyncPanelNetwork()
    {
        // The server's address has to be in place before the dispatcher is referenced and the
        // panel is shown, so that requests go to the loopback server.
        h.home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TaskManager::getInstance().addRef();
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        // An id cached by an earlier test is dropped, so the one created next belongs to this
        // test's home. It becomes part of a route below, and the route matches only if the panel
        // asks with the same id.
        ClientDeviceId::forgetCachedIdForTesting();
        const auto device = ClientDeviceId::getOrCreate().toStdString();
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        server.on("GET", "/api/v1/presets/sync/download", HttpReply::json(200, "{}"));
        server.on("GET", "/api/v1/devices/by-uuid/" + device + "/mood-presets",
                  HttpReply::json(200, R"({"presets": []})"));
        h.panel->setCompactMode(true);
        h.panel->setBounds(0, 0, 390, 760);
        // Shown last, after the routes exist, because showing already asks for the test list. That
        // is why a later test waits for a second request to that address and not for a first.
        h.panel->show(true);
    }

    ~SyncPanelNetwork() override
    {
        // The panel goes first, while the dispatcher is still referenced and the server and the
        // tree still exist. The token and the cached device id are process-wide and are cleared
        // for the next test.
        h.panel.reset();
        TaskManager::getInstance().release();
        TempSession::setToken({});
        ClientDeviceId::forgetCachedIdForTesting();
    }

    SyncPanel& panel() { return *h.panel; }
    juce::String statusLine() { return panel().getStatusPanel()->statusLabel.getText(); }
    juce::String messageLine() { return panel().getStatusPanel()->messageLabel.getText(); }
    juce::String resultText() { return panel().getResultPanel()->detailsEditor.getText(); }
    juce::var stateProperty(const char* name) { return h.tree.state.getProperty(name); }

    /** "Sync Now", then the message loop until the run has come back. */
    void syncToEnd()
    {
        panel().getActionsPanel()->syncNowButton->triggerClick();
        pumpUntil([this] { return panel().getStatusPanel()->status != SyncStatus::Syncing; }, 10000);
        // Messages queued along with the end of the run get time to be handled before a test reads
        // labels or looks for the dialog.
        pumpFor(100);
    }

    SyncPanelHost h;
    LocalHttpServer server;
};
} // namespace

TEST_F(SyncPanelNetwork, SyncNowShowsItsStagesAndWritesTheOutcome)
{
    panel().getActionsPanel()->syncNowButton->triggerClick();
    // triggerClick() only posts the click, so nothing has changed when it returns. The first text
    // in the message line shows that the run has begun.
    pumpUntil([this] { return messageLine().isNotEmpty(); }, 2000);
    EXPECT_EQ(panel().getCurrentStatus(), SyncStatus::Syncing);
    EXPECT_EQ(statusLine(), "Syncing...");
    EXPECT_TRUE(panel().getStatusPanel()->progressBar.isVisible());
    EXPECT_FALSE(panel().getActionsPanel()->syncNowButton->isEnabled());
    // The opening text is soon replaced by the first stage's, so either may be on show when the
    // loop stops.
    EXPECT_TRUE(messageLine() == "Starting sync..." || messageLine().startsWith("Syncing")) << messageLine();

    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE(pumpUntil([this] { return panel().getStatusPanel()->status != SyncStatus::Syncing; }, 10000));
    EXPECT_EQ(statusLine(), "Sync Complete");
    EXPECT_EQ(messageLine(), "Sync completed successfully.");
    EXPECT_FALSE(panel().getStatusPanel()->progressBar.isVisible());
    EXPECT_TRUE(resultText().startsWith("Sync completed successfully.\n\nProfiles downloaded:  0\n")) << resultText();
    EXPECT_EQ(stateProperty("profile_sync_last_error").toString(), "");
    const auto when = static_cast<juce::int64>(stateProperty("profile_sync_last_success_ms"));
    // The time of success must lie between ten seconds before the noted time and now, so a missing
    // stamp, which reads as 0, or one from an old run fails.
    EXPECT_GE(when, before - 10000);
    EXPECT_LE(when, juce::Time::currentTimeMillis());
    EXPECT_EQ(panel().getErrorDialog(), nullptr);
    // The success refilled the tables: the test list was asked for a second time.
    ASSERT_TRUE(pumpUntil([this] { return server.requestsTo("GET", "/api/v1/hearing-test/test/").size() == 2; }, 5000));
}

TEST_F(SyncPanelNetwork, ProgressReachesTheStatusCardInOrder)
{
    std::vector<juce::String> seen;
    // Called directly and not through the button, so the state right after the call can be checked
    // before any message has been handled.
    panel().performSync();
    // "Starting sync..." at 0 is replaced within the call by the first stage's report.
    EXPECT_FLOAT_EQ(static_cast<float>(panel().getStatusPanel()->progress), 0.1f);
    seen.push_back(messageLine());
    // Handles one message at a time so that a short-lived text is not skipped, and notes a text
    // only when it differs from the last. The text is read after the message and before the loop's
    // condition, so the closing text is still recorded when that message ends the run. 400 turns
    // are the upper limit.
    for (int i = 0; i < 400 && panel().getStatusPanel()->status == SyncStatus::Syncing; ++i)
    {
        juce::dispatchNextMessageOnSystemQueue(true);
        if (seen.back() != messageLine())
            seen.push_back(messageLine());
        juce::Thread::sleep(2);
    }
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Syncing profiles...") << "the first stage is reported inside the call, after the panel's own";
    EXPECT_EQ(seen.back(), "Sync completed successfully.");
}

TEST_F(SyncPanelNetwork, OneWarningIsConflictsWithItsDiagnostics)
{
    // Replaces the fixture's answer for this address. One failing stage does not fail the run: it
    // ends as conflicts, and the server's own words appear among the diagnostics.
    server.on("GET", "/api/v1/presets/sync/download", HttpReply::text(500, "preset store down"));
    syncToEnd();
    EXPECT_EQ(statusLine(), "Conflicts Detected");
    EXPECT_TRUE(resultText().contains("\nDiagnostics:\n  Preset sync: ")) << resultText();
    EXPECT_TRUE(resultText().contains("preset store down"));
}

TEST_F(SyncPanelNetwork, FailuresOfferSignInOnlyForSignInTexts)
{
    struct Case
    {
        juce::String message;
        bool signIn;
    };
    // The number 401 counts as the status right after HTTP, in upper or lower case. "HTTP 500: 401
    // in the body" and "id 4012" hold the same digits elsewhere and must not send the listener to
    // sign in.
    const Case cases[] = {
        {"Authentication expired", true},
        {"No auth token", true},
        {"HTTP 401: token invalid", true},
        {"http 401", true},
        {"Unauthorised request", true},
        {"Network connect failed", false},
        {"HTTP 500: id 4012", false},
        {"HTTP 500: 401 in the body", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncPanel::failureNeedsSignIn(c.message), c.signIn) << c.message;

    // A real signed-out run: "No auth token" enables Sign In and shows the error dialog.
    TempSession::setToken({});
    syncToEnd();
    // After a failure the status line goes back to ready, so the failure itself is shown by the
    // dialog, the result text and the stored error.
    EXPECT_EQ(statusLine(), "Ready to sync");
    EXPECT_TRUE(panel().getActionsPanel()->signInButton->isEnabled());
    EXPECT_EQ(stateProperty("profile_sync_last_error").toString(), "No auth token");
    // A property that was not written reads as 0 when cast to a number, so a failed run leaves no
    // time of success.
    EXPECT_EQ(static_cast<juce::int64>(stateProperty("profile_sync_last_success_ms")), 0);
    auto* first = panel().getErrorDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTitle(), "Sync Failed");
    EXPECT_EQ(first->getMessage(), "No auth token");
    EXPECT_TRUE(resultText().startsWith("Sync failed: No auth token\n\n"));

    // A second failure replaces the open dialog; an empty message reads "Sync failed".
    SyncResult failed;
    // A default SyncResult counts as a failure without a message. It can be handed over directly
    // because the test runs on the message thread. Having no sign-in text, it also disables the
    // button that the first failure had enabled.
    panel().setSyncResultOnMessageThread(failed);
    ASSERT_NE(panel().getErrorDialog(), nullptr);
    EXPECT_EQ(panel().getErrorDialog()->getMessage(), "Sync failed");
    EXPECT_FALSE(panel().getActionsPanel()->signInButton->isEnabled());
    // The dialog is not a direct child of the panel but sits one level further down, hence the two
    // loops. A count of one shows that the first dialog was removed and not merely covered.
    int dialogs = 0;
    for (auto* child : panel().getChildren())
        for (auto* grandChild : child->getChildren())
            dialogs += dynamic_cast<CustomErrorDialog*>(grandChild) != nullptr ? 1 : 0;
    EXPECT_EQ(dialogs, 1);

    panel().getErrorDialog()->getOkButton().triggerClick();
    pumpUntil([this] { return panel().getErrorDialog() == nullptr; }, 2000);
    EXPECT_EQ(panel().getErrorDialog(), nullptr);
}

TEST_F(SyncPanelNetwork, LocalOnlyShowsTheNoticeAndNeverSyncs)
{
    panel().hide();
    h.tree.state.setProperty("cloud_sync_mode", false, nullptr);
    // A leftover row is put in by hand, so the check that the table is empty proves that showing
    // the panel cleared it.
    panel().getProfileComparison()->items.add({});
    panel().show(false);
    EXPECT_EQ(statusLine(), "Local Only Mode");
    EXPECT_TRUE(messageLine().startsWith("This machine is set to Local Only mode."));
    EXPECT_FALSE(panel().getActionsPanel()->syncNowButton->isVisible());
    EXPECT_TRUE(panel().getActionsPanel()->signInButton->isVisible());
    EXPECT_FALSE(panel().getActionsPanel()->signInButton->isEnabled());
    EXPECT_TRUE(panel().getProfileComparison()->items.isEmpty());
    EXPECT_EQ(resultText(), "");

    // The script target runs the hidden button's action: a Local Only machine still does nothing.
    const auto registryParameters = tessaly::test::modelOver(h.tree);
    TargetRegistry registry(registryParameters.get());
    panel().registerDemoTargets(registry);
    EXPECT_TRUE(registry.trigger("button.sync.syncNow"));
    pumpFor(300);
    // The count spans the server's whole life, so the fixture's own show() must not have reached
    // it either.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(panel().getCurrentStatus(), SyncStatus::Ready);
    EXPECT_TRUE(stateProperty("profile_sync_last_error").isVoid());
}

TEST_F(SyncPanelNetwork, APanelGoneFirstWritesNothing)
{
    // The answer is held back for 300 ms, so the panel is destroyed while the request is under
    // way. Pumping for 800 ms gives the late answer time to arrive and find no panel.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(300));
    panel().performSync();
    h.panel.reset();
    pumpFor(800);
    EXPECT_TRUE(h.tree.state.getProperty("profile_sync_last_error").isVoid());
    EXPECT_TRUE(h.tree.state.getProperty("profile_sync_last_success_ms").isVoid());
}

TEST_F(SyncPanelNetwork, SettersFromPoolThreadsRunOnTheMessageThread)
{
    SyncProfileItem row;
    row.name = "From a thread";
    SyncResult result;
    result.success = true;
    // The row and the result are captured by value, so the worker uses its own copies.
    std::thread worker([this, row, result] {
        panel().setSyncStatus(SyncStatus::Conflicts);
        panel().setProgress(0.5f, "Halfway");
        panel().setProfiles({row});
        panel().setPresets({});
        panel().setSyncResult(result);
    });
    // This thread is the message thread and handles no messages while it waits in join(). A setter
    // that waited for the message thread would therefore hang the test here.
    worker.join();
    EXPECT_TRUE(panel().getProfileComparison()->items.isEmpty()) << "nothing changes before the loop runs";
    pumpFor(100);
    EXPECT_EQ(panel().getProfileComparison()->items.size(), 1);
    // The posted calls take effect in the order they were made: the result comes last and replaces
    // both "Halfway" and the conflicts status.
    EXPECT_EQ(panel().getStatusPanel()->messageLabel.getText(), "Sync completed successfully.");
    EXPECT_EQ(statusLine(), "Sync Complete");
}
