// The version manager against the loopback server: what a check asked for by the listener and a
// daily check lead to, a failed check, the up-to-date notice and the dialog it owns.

#include "account/update/NoUpdateDialog.h"
#include "account/update/VersionManager.h"
#include "tests/account/update/UpdateTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::releaseRecord;

// Collects the matching children into a list of its own, so a caller may close them while looping
// although that changes the parent's children. The pointers do not own anything and are stale once
// a child is deleted.
template <typename Child>
std::vector<Child*> childrenOf(juce::Component& parent)
{
    std::vector<Child*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Child*>(child))
            found.push_back(typed);
    return found;
}

// Drives the manager through its three callbacks, which only record what arrived. The host sits
// inside a window because the manager shows no dialog on a host without a parent.
class Manager : public tessaly::test::UpdateFixture
{
protected:
    Manager()
    {
        window.setSize(1000, 800);
        window.addAndMakeVisible(host);
        host.setBounds(0, 0, 800, 600);
        manager.hostComponent = &host;
        manager.onUpdateAvailable = [this](VersionCheckService::VersionInfo info) {
            available.push_back(info.currentVersion);
        };
        manager.onUpToDate = [this] { ++upToDate; };
        manager.onCheckFailed = [this](juce::String error) { failures.push_back(error); };
    }

    // The manager does not hold the notice as its current dialog, so notices still open are closed
    // here, while the host and the manager are both alive.
    ~Manager() override
    {
        for (auto* notice : childrenOf<NoUpdateDialog>(host))
            notice->close();
    }

    void serveVersion(const std::string& version)
    {
        serveRecord(R"({"current_version": ")" + version + R"(", "release_notes": {"en": ["One", "Two"]},
                       "download_urls": {"mac": "https://d.example/T.pkg"}})");
    }

    /** One check, with the message loop run until its answer was handled. */
    void check(bool requested)
    {
        // The sum of the three outcomes grows whichever way the check ends, so one wait serves
        // them all.
        const auto before = available.size() + (size_t) upToDate + failures.size();
        manager.userRequested = requested;
        manager.performVersionCheck();
        // A fatal failure here leaves only this helper; the calling test goes on with its own
        // expectations.
        ASSERT_TRUE(tessaly::test::pumpUntil(
            [&] { return available.size() + (size_t) upToDate + failures.size() > before; }, 10000));
        tessaly::test::pumpFor(10);
    }

    juce::Component window, host;
    VersionManager manager;
    std::vector<juce::String> available;
    int upToDate = 0;
    std::vector<juce::String> failures;
};

TEST_F(Manager, ARequestedCheckOnTheNewestVersionShowsTheNoticeForThreeSeconds)
{
    serveVersion("0.9.26");
    check(true);

    EXPECT_EQ(upToDate, 1);
    // A check that got an answer uses up the request, so the next daily check is silent unless the
    // flag is set again.
    EXPECT_FALSE(manager.userRequested);
    EXPECT_EQ(manager.getCurrentDialog(), nullptr);
    const auto notices = childrenOf<NoUpdateDialog>(host);
    ASSERT_EQ(notices.size(), 1u);
    auto* notice = notices[0];
    // Centred in the 800 by 600 host: (800 - 380) / 2 = 210 and (600 - 200) / 2 = 200.
    EXPECT_EQ(notice->getBounds(), juce::Rectangle<int>(210, 200, 380, 200));
    EXPECT_EQ(notice->getTitleLabel().getText(), "You're Up to Date!");
    EXPECT_EQ(notice->getMessageLabel().getText(), "You are running the latest version.\n0.9.26");
    EXPECT_EQ(notice->getOkButton().getButtonText(), "OK");
    EXPECT_TRUE(notice->isExpiryPending());
    EXPECT_EQ(notice->getExpiryDelayMs(), 3000);

    // Called directly, so the test does not have to sit out the three seconds.
    notice->expire();
    EXPECT_TRUE(childrenOf<NoUpdateDialog>(host).empty());

    // The next daily check finds nothing new and stays silent.
    manager.timerCallback();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return upToDate == 2; }, 10000));
    tessaly::test::pumpFor(10);
    EXPECT_TRUE(childrenOf<NoUpdateDialog>(host).empty());
}

TEST_F(Manager, TheNoticeClosesOnOkAndFitsASmallHost)
{
    host.setSize(300, 180);
    // A served version older than the running one also counts as up to date.
    serveVersion("0.9");
    check(true);
    const auto notices = childrenOf<NoUpdateDialog>(host);
    ASSERT_EQ(notices.size(), 1u);
    // Too small for 380 by 200, the host leaves a margin of 16 on each side: 300 - 32 = 268 and
    // 180 - 32 = 148.
    EXPECT_EQ(notices[0]->getBounds(), juce::Rectangle<int>(16, 16, 268, 148));

    // triggerClick posts the click, so the notice goes only once the message loop has run.
    notices[0]->getOkButton().triggerClick();
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return childrenOf<NoUpdateDialog>(host).empty(); }));
}

TEST_F(Manager, ANewerVersionOpensTheDialogWithNotesOpenOnlyWhenAskedFor)
{
    serveVersion("0.10");
    check(true);
    EXPECT_EQ(available, std::vector<juce::String>{"0.10"});
    auto* requested = manager.getCurrentDialog();
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(requested->getParentComponent(), &host);
    EXPECT_TRUE(requested->areNotesExpanded());
    EXPECT_TRUE(requested->isAlwaysOnTop());
    EXPECT_EQ(requested->getBounds(), juce::Rectangle<int>(24, 80, 450, 480));

    // The daily check's dialog replaces it, with its notes closed.
    manager.timerCallback();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return available.size() == 2; }, 10000));
    // Fetched again because the earlier pointer belongs to the dialog that was replaced and must
    // not be used any more.
    auto* daily = manager.getCurrentDialog();
    ASSERT_NE(daily, nullptr);
    EXPECT_FALSE(daily->areNotesExpanded());
    EXPECT_EQ(childrenOf<UpdateDialog>(host).size(), 1u);
    EXPECT_TRUE(childrenOf<NoUpdateDialog>(host).empty());

    // Dismiss hands the dialog back to the manager, which deletes it.
    daily->getDismissButton()->onClick();
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return manager.getCurrentDialog() == nullptr; }));
}

TEST_F(Manager, AnUnreachableServiceOnlyReportsTheFailure)
{
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    check(true);
    EXPECT_EQ(failures, std::vector<juce::String>{"Failed to connect to version check service"});
    // Unlike an answered check, a failed one keeps the request, so a later check that succeeds
    // still counts as asked for.
    EXPECT_TRUE(manager.userRequested);
    EXPECT_EQ(upToDate, 0);
    EXPECT_TRUE(available.empty());
    EXPECT_TRUE(host.getChildren().isEmpty());
}

TEST_F(Manager, AHostOutsideAnyParentSuppressesTheDialogsButNotTheCallbacks)
{
    window.removeChildComponent(&host);
    serveVersion("2.0");
    check(true);
    EXPECT_EQ(available.size(), 1u);
    EXPECT_EQ(manager.getCurrentDialog(), nullptr);

    serveVersion("0.9.26");
    check(true);
    EXPECT_EQ(upToDate, 1);
    // The request is used up even though no notice could be shown.
    EXPECT_FALSE(manager.userRequested);
    EXPECT_TRUE(host.getChildren().isEmpty());
}

TEST_F(Manager, TheAreaProviderAnchorsTheDialogAndReflowFollowsIt)
{
    juce::Rectangle<int> area(100, 50, 600, 500);
    // Captures area by reference, so assigning to it below changes what the manager gets when it
    // asks again.
    manager.dialogAreaProvider = [&] { return area; };
    manager.showUpdateDialog(releaseRecord(), false);
    auto* dialog = manager.getCurrentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->hasAnchorArea);
    // The dialog is 520 wide and centred in the area, 100 + (600 - 520) / 2 = 140, and starts 12
    // below its top, 50 + 12 = 62.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(140, 62, 520, 220));

    area = {0, 0, 400, 400};
    manager.reflowCurrentDialog();
    // At 400 wide the area no longer holds 520, so the width shrinks to 400 - 2 * 12 = 376.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(12, 12, 376, 220));
}
} // namespace
