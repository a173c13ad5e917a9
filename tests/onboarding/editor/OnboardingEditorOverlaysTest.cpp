// The onboarding editor's account views of the compact layout with the inbox bell, the
// colour-theme overlay over the account content, the user-headphone link and the language change
// from another thread.

#include "onboarding/OnboardingEditor.h"

#include "services/inbox/InboxRegistry.h"
#include "account/panel/AccountPanelComponent.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/UserHeadphoneDeepLink.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/editor/TessalyEditor.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "onboarding/TessalyPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ColorPanel.h"

#include <algorithm>
#include <thread>

namespace
{
using namespace tessaly::test;

using Machine = OnboardingStateMachine;

// The waiting UUID, the link handler, the session token and the login flag are all reached
// statically, so they outlast a test. The fixture clears the link on both sides of a test, and the
// destructor also signs out, so that no state passes to the next test.
class OnboardingEditorOverlaysTest : public OnboardingPanelTest
{
protected:
    OnboardingEditorOverlaysTest() { resetLink(); }
    ~OnboardingEditorOverlaysTest() override
    {
        resetLink();
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
    }

    static void resetLink()
    {
        // Both calls return references, so this changes the stored values themselves. An empty
        // UUID means that no link is waiting, and an empty handler means that no editor is
        // listening.
        UserHeadphoneDeepLink::detail::pendingUuid().clear();
        UserHeadphoneDeepLink::detail::handler() = nullptr;
    }

    std::unique_ptr<OnboardingEditor> makeCompactEditor()
    {
        // The mode is set before the construction, so the editor is built in the compact layout
        // and not switched to it afterwards.
        setEditorMode(1.0f);
        auto editor = std::make_unique<OnboardingEditor>(*processor);
        editor->setSize(390, 760);
        editor->setVisible(true);
        // JUCE calls resized() only when the size really changes. The direct call makes sure that
        // one layout pass has run with the editor visible.
        editor->resized();
        return editor;
    }
};

Inbox::Message message(const char* slug, bool read, bool dismissed, int priority)
{
    // Fields that are not set here keep the defaults of the message type; the bell cases differ in
    // these four alone.
    Inbox::Message m;
    m.slug = slug;
    m.read = read;
    m.dismissed = dismissed;
    m.priority = priority;
    return m;
}

TEST_F(OnboardingEditorOverlaysTest, TheCompactAccountTabShowsTheBarOverTheAccountAndSettingsPages)
{
    auto editor = makeCompactEditor();
    EXPECT_FALSE(editor->accountTopBar->isVisible());
    EXPECT_FALSE(editor->accountContentView->isVisible());

    editor->selectTessalyProductTab(TYTabBarComponent::Account);
    pumpFor(10);
    // The expected bounds come from the same layout function, fed with the editor's size and the
    // strip heights 44 and 34, so this checks that the views are placed by the layout, not what
    // its numbers are.
    const auto layout = OnboardingEditor::computeLayout(390, 760, true, 44, 34); // with the safe-area strips
    ASSERT_TRUE(editor->accountTopBar->isVisible());
    ASSERT_TRUE(editor->accountContentView->isVisible());
    EXPECT_EQ(editor->accountTopBar->getBounds(), layout.accountBar);
    EXPECT_EQ(editor->accountContentView->getBounds(), layout.accountView);
    EXPECT_EQ(editor->getVisiblePhasePanel(), nullptr);
    EXPECT_FALSE(processor->hearingTestActive.load());

    // The pills switch the pages, and the bar follows the page shown.
    // The settings page's targets are registered only while that page shows.
    click(*editor->accountTopBar->settingsPill);
    EXPECT_EQ(editor->accountContentView->getCurrentSubView(), MobileAccountContentView::settings);
    EXPECT_EQ(editor->accountTopBar->getActiveSubView(), 1);
    // A new registry for each page: ids left over from the settings page would otherwise hide
    // whether the account page registers the language control.
    TargetRegistry onSettings{nullptr};
    editor->accountContentView->registerDemoTargets(onSettings);
    EXPECT_TRUE(onSettings.hasTarget("simple.panel.account"));
    EXPECT_TRUE(onSettings.hasTarget("simple.control.settingsLanguage"));
    click(*editor->accountTopBar->accountPill);
    EXPECT_EQ(editor->accountContentView->getCurrentSubView(), MobileAccountContentView::account);
    EXPECT_EQ(editor->accountTopBar->getActiveSubView(), 0);
    TargetRegistry onAccount{nullptr};
    editor->accountContentView->registerDemoTargets(onAccount);
    EXPECT_TRUE(onAccount.hasTarget("simple.panel.account"));
    EXPECT_FALSE(onAccount.hasTarget("simple.control.settingsLanguage"));

    // The account page's close button leaves the account tab.
    ASSERT_NE(editor->accountContentView->getAccountPanel(), nullptr);
    EXPECT_TRUE(editor->accountContentView->getAccountPanel()->showCloseInMobileLayout);
    // The callback is called directly in place of a click. It must return the selection to the
    // hearing tests as well as hide the bar and the page.
    editor->accountContentView->getAccountPanel()->onClose();
    EXPECT_EQ(editor->getSelectedProductTab(), TYTabBarComponent::HearingTests);
    EXPECT_FALSE(editor->accountContentView->isVisible());
    EXPECT_FALSE(editor->accountTopBar->isVisible());

    // Opening the drawer puts the account sheet away.
    editor->selectTessalyProductTab(TYTabBarComponent::Account);
    editor->toggleDrawer();
    // The layout pass after the toggle must not bring the sheet back while the account tab is
    // still the selected one.
    editor->resized();
    EXPECT_FALSE(editor->accountContentView->isVisible());
}

TEST_F(OnboardingEditorOverlaysTest, TheBellCountsUnreadMessagesAndGlowsForAnImportantOne)
{
    auto* registry = processor->getInboxRegistry();
    ASSERT_NE(registry, nullptr);
    auto editor = makeCompactEditor();
    const int listenerId = editor->getInboxListenerId();
    ASSERT_GE(listenerId, 0);
    // Looks the editor up by its own listener id, because the registry belongs to the processor
    // and may hold other listeners too.
    const auto listening = [&] {
        return std::any_of(registry->listeners.begin(), registry->listeners.end(),
                           [&](const Inbox::Registry::Listener& l) { return l.id == listenerId; });
    };
    EXPECT_TRUE(listening());
    // Emptied first, so that the messages set by each case are the ones in play.
    registry->tips.clear();

    struct Case
    {
        const char* name;
        std::vector<Inbox::Message> messages;
        int count;
        bool highlighted;
    };
    // A message counts when it is neither read nor dismissed, and the glow needs a counted message
    // with a priority above the others' 0. Message c has priority 1 but is read, and d has it but
    // is dismissed, so neither adds to the count nor lights the bell. Message e is open with
    // priority 1: with a, that gives 2 and the glow.
    const Case cases[] = {
        {"none", {}, 0, false},
        {"two unread",
         {message("a", false, false, 0), message("b", false, false, 0), message("c", true, false, 1)},
         2,
         false},
        {"a dismissed important one", {message("a", false, false, 0), message("d", false, true, 1)}, 1, false},
        {"an unread important one", {message("a", false, false, 0), message("e", false, false, 1)}, 2, true},
    };
    for (const auto& c : cases)
    {
        registry->displayMessages = c.messages;
        // The values are read right after this call without running the message loop, so the
        // editor has to update the bell inside the notification.
        registry->notify();
        EXPECT_EQ(editor->accountTopBar->getInboxUnreadCount(), c.count) << c.name;
        EXPECT_EQ(editor->accountTopBar->isInboxAttention(), c.highlighted) << c.name;
    }

    // The registry outlives the editor. The editor's destruction must take its entry off the list,
    // or the next notification would call into a destroyed object.
    editor.reset();
    EXPECT_FALSE(listening());
    registry->notify(); // nothing is left to reach the gone editor
}

TEST_F(OnboardingEditorOverlaysTest, TheColourThemeEditorOpensOverTheAccountContentAndIsKept)
{
    auto editor = makeCompactEditor();
    editor->selectTessalyProductTab(TYTabBarComponent::Account);
    click(*editor->accountTopBar->settingsPill);
    auto* settings = editor->accountContentView->getSettingsPanel();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->colourThemeButton->getButtonText(), "EDIT COLOURS");
    // The panel is made on the first request, not with the editor.
    EXPECT_EQ(editor->colorPanel, nullptr);

    click(*settings->colourThemeButton);
    ASSERT_NE(editor->colorPanel, nullptr);
    // Kept as a plain pointer through the rest of the test. That works because closing only hides
    // the panel and the editor goes on owning it.
    auto* first = editor->colorPanel.get();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getBounds(), editor->accountContentView->getBounds());
    // JUCE paints children in order, so the last child is the one in front of the account content.
    EXPECT_EQ(editor->getIndexOfChildComponent(first), editor->getNumChildComponents() - 1);

    first->onCloseRequested();
    EXPECT_FALSE(first->isVisible());

    // From another thread the request is posted; the same panel comes back.
    std::thread([&] { editor->showColorPanelOverlay(); }).join();
    EXPECT_FALSE(first->isVisible());
    pumpFor(20);
    // The same address proves that the second request reused the panel instead of building another
    // one.
    EXPECT_EQ(editor->colorPanel.get(), first);
    EXPECT_TRUE(first->isVisible());
    editor->resized();
    EXPECT_EQ(first->getBounds(), editor->accountContentView->getBounds());

    // The account pill puts it away.
    click(*editor->accountTopBar->accountPill);
    EXPECT_FALSE(first->isVisible());
}

TEST_F(OnboardingEditorOverlaysTest, AHeadphoneLinkWaitsForASessionAndIsTakenOnceByTheNextEditor)
{
    struct Case
    {
        const char* name;
        bool signedIn;
        bool destroyedFirst; // the editor goes before its posted call runs
    };
    // The third case is signed in on purpose: the posted call would be entitled to take the UUID,
    // so only the editor's absence can keep it waiting.
    for (const auto c :
         {Case{"signed out", false, false}, Case{"signed in", true, false}, Case{"gone at once", true, true}})
    {
        SCOPED_TRACE(c.name);
        resetLink();
        // The login state, the token and the waiting UUID have to be in place before the editor is
        // built, since its construction posts the call that reads them.
        AppState::getInstance().setLoggedIn(c.signedIn);
        TempSession::setToken(c.signedIn ? "session-token" : "");
        UserHeadphoneDeepLink::detail::pendingUuid() = "hp-1234";

        auto editor = std::make_unique<OnboardingEditor>(*processor);
        ASSERT_TRUE(static_cast<bool>(UserHeadphoneDeepLink::detail::handler()));
        EXPECT_EQ(UserHeadphoneDeepLink::detail::pendingUuid(), "hp-1234"); // taken after the construction
        if (c.destroyedFirst)
        {
            // The posted call is still in the queue when the editor goes. It must notice that and
            // leave the UUID for the next editor, and the destructor must take the handler out.
            editor.reset();
            pumpFor(20);
            EXPECT_FALSE(static_cast<bool>(UserHeadphoneDeepLink::detail::handler()));
            EXPECT_EQ(UserHeadphoneDeepLink::detail::pendingUuid(), "hp-1234");
            continue;
        }
        pumpFor(20);

        auto* hearing = editor->tessalyPanel->getEditor();
        ASSERT_NE(hearing, nullptr);
        // Signed out, the UUID waits again (and the login view would open in the top-level editor).
        EXPECT_EQ(UserHeadphoneDeepLink::detail::pendingUuid(), c.signedIn ? juce::String() : juce::String("hp-1234"));
        // The UUID is in one place at a time. Signed in, it moves from the waiting slot to the
        // hearing editor; signed out, it is back in the slot and the hearing editor has none.
        EXPECT_EQ(hearing->pendingUserHeadphoneId, c.signedIn ? juce::String("hp-1234") : juce::String());
        EXPECT_EQ(editor->getStateMachine().currentPhase, Machine::HearingTestSetup);
        if (c.signedIn)
        {
            ASSERT_NE(hearing->errorDialog, nullptr);
            EXPECT_EQ(hearing->errorDialog->getTitle(), "Headphone ready");
        }

        // The installed handler reaches this editor; an empty UUID changes nothing.
        UserHeadphoneDeepLink::detail::pendingUuid().clear();
        UserHeadphoneDeepLink::detail::handler()("");
        EXPECT_TRUE(UserHeadphoneDeepLink::detail::pendingUuid().isEmpty());
        if (!c.signedIn)
        {
            // Signed out, a UUID that arrives through the handler goes to the same waiting slot as
            // one found at the start.
            UserHeadphoneDeepLink::detail::handler()("hp-9");
            EXPECT_EQ(UserHeadphoneDeepLink::detail::pendingUuid(), "hp-9");
        }
        editor.reset();
        EXPECT_FALSE(static_cast<bool>(UserHeadphoneDeepLink::detail::handler()));
    }
}

TEST_F(OnboardingEditorOverlaysTest, ALanguageChangeFromAnotherThreadIsPostedToTheMessageThread)
{
    auto editor = std::make_unique<OnboardingEditor>(*processor);
    // A marker text: as long as it stands, the language change has not been applied.
    editor->footerLabel.setText("stale", juce::dontSendNotification);
    std::thread([&] { editor->localeChanged(); }).join();
    EXPECT_EQ(editor->footerLabel.getText(), "stale");
    pumpFor(20);
    EXPECT_EQ(editor->footerLabel.getText(), localised("editor_copyright"));

    // A posted change that arrives after the editor has gone does nothing.
    std::thread([&] { editor->localeChanged(); }).join();
    editor.reset();
    pumpFor(20);
}
TEST_F(OnboardingEditorOverlaysTest, TheAccountPopUpIsCentredInTheWideLayoutOnlyAndItsActionsCloseOrClearIt)
{
    // The host is declared before the editor and the editor is taken out of it at the end, before
    // it is destroyed.
    juce::Component host;
    host.setSize(1024, 700);
    auto editor = std::make_unique<OnboardingEditor>(*processor);
    host.addAndMakeVisible(*editor);
    editor->setSize(1024, 700);
    auto& popup = *editor->accountPanel;
    EXPECT_FALSE(popup.isVisible()) << "built hidden";
    EXPECT_EQ(popup.getParentComponent(), editor.get());

    TargetRegistry registry{nullptr};
    const auto& id = OnboardingDemoTargetIds::Onboarding::Overlay::accountPanel;
    editor->registerDemoTargets(registry);
    // The registration has to look at the visibility: an id for the hidden pop-up would point a
    // walkthrough at something that is not on the screen.
    EXPECT_FALSE(registry.hasTarget(id)) << "registered only while shown";

    popup.setVisible(true);
    editor->resized();
    // Centred at its size of 520 by 620: (1024 - 520) / 2 = 252 and (700 - 620) / 2 = 40.
    EXPECT_EQ(popup.getBounds(), juce::Rectangle<int>(252, 40, 520, 620));
    editor->registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent(id), &popup);

    // Logout clears what the pop-up shows; close hides it.
    popup.isLoggedIn = true;
    popup.userName = "Ada";
    popup.accountEmail = "ada@example.com";
    popup.logoutButton->triggerClick(); // its LOGOUT ends the session by itself
    // triggerClick() only posts the click, so the message loop has to run before the result can be
    // read.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !popup.isLoggedIn; }, 2000));
    EXPECT_FALSE(popup.isLoggedIn);
    EXPECT_TRUE(popup.userName.isEmpty());
    EXPECT_TRUE(popup.accountEmail.isEmpty());
    // Logging out and closing are separate: the emptied pop-up stays open until onClose.
    EXPECT_TRUE(popup.isVisible());
    popup.onClose();
    EXPECT_FALSE(popup.isVisible());

    // Sign in hides it; so do the overlay target and every compact layout.
    for (int step = 0; step < 3; ++step)
    {
        popup.setVisible(true);
        if (step == 0)
            popup.onSignIn();
        else if (step == 1)
            registry.setValue(OnboardingDemoTargetIds::Onboarding::State::overlay, "none");
        else
        {
            // The compact step comes last because it changes the mode and size for good; the two
            // steps before it need the wide layout.
            setEditorMode(1.0f);
            editor->setSize(390, 760);
            editor->resized();
        }
        EXPECT_FALSE(popup.isVisible()) << step;
    }
    popup.onCheckForUpdates(); // no version manager in this program: nothing happens
    // Taken out of the host first, so that the editor is destroyed without a parent.
    host.removeChildComponent(editor.get());
    editor.reset();
}
} // namespace
