#include "account/landing/AnonymousLandingOverlay.h"
#include "account/panel/AccountPanelComponent.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/RightSlidePanelHost.h"
#include "net/AppState.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/theme/ColorPanel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
using PopupEditor = ONYRLimiterAudioProcessorEditorV2;
constexpr juce::int64 kPopupNow = 1'800'000'000'000LL;

/** The editor inside a parent, with a top-level editor that offers a landing overlay. */
class EditorPopups : public ::testing::Test
{
protected:
    EditorPopups()
    {
        // The finder is shared by all editors and this lambda captures the fixture, so it must not
        // outlive it; the destructor clears it.
        PopupEditor::walkthroughHostFinder() = [this](juce::Component&) -> std::optional<PopupEditor::WalkthroughHost> {
            PopupEditor::WalkthroughHost host;
            host.landing = &landing;
            return host;
        };
        editor = std::make_unique<PopupEditor>(processor);
        editor->wallClockMs = [] { return kPopupNow; };
        parent.addAndMakeVisible(*editor);
    }
    ~EditorPopups() override
    {
        PopupEditor::walkthroughHostFinder() = nullptr;
        // The editor goes before the pump, so that messages left by its destruction run while the
        // processor, landing overlay and temporary home still exist.
        editor.reset();
        pumpFor(10);
    }
    void setEditorMode(float mode)
    {
        auto* p = processor.getMainTree().getParameter("editor_mode");
        // Parameters take their value from 0 to 1, so a mode such as 2 has to be converted first.
        p->setValueNotifyingHost(p->convertTo0to1(mode));
    }

    // Members are built in this order: the home precedes the processor, and the processor precedes
    // the landing overlay that takes its models.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    AnonymousLandingOverlay landing{processor.models().view()};
    juce::Component parent;
    std::unique_ptr<PopupEditor> editor;
};
} // namespace

// The page shows the session as every account page does: an access token past its own expiry is
// renewed before anything goes with it, and a session kept alive is not signed out by it.
TEST_F(EditorPopups, TheAccountPageShowsTheSessionWhateverTheTokensOwnExpiry)
{
    struct Case
    {
        const char* name;
        const char* held; // TempSession's token
        bool flag;        // AppState's signed-in flag
        juce::int64 expiry;
        bool signedIn;
    };
    // The first two rows differ only in expiry, a minute either side of the clock, and both are
    // signed in. The last two have a good expiry and are signed out, one with no held token and
    // one with the flag down.
    const Case cases[] = {
        {"signed in, the access token past its expiry", "token", true, kPopupNow - 60000, true},
        {"signed in, the access token good", "token", true, kPopupNow + 60000, true},
        {"signed out, a token left with an expiry ahead", "", false, kPopupNow + 60000, false},
        {"the flag cleared by a refusal", "token", false, kPopupNow + 60000, false},
    };
    // Written once for all rows, so the signed-out rows also prove that a stored name and address
    // stay hidden.
    auto* file = new juce::DynamicObject();
    file->setProperty("userFullName", "Ada");
    file->setProperty("userEmailAddress", "ada@example.org");
    ASSERT_TRUE(SessionFile::write(juce::var(file)));
    auto& session = landing.getSignInState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same in every row: in the third it is the only token left, and it does not sign the
        // page in.
        session.token.set("token");
        session.expirationTime = c.expiry;
        TempSession::setToken(c.held);
        AppState::getInstance().setLoggedIn(c.flag);
        editor->showAccountPanelPopup();
        ASSERT_NE(editor->accountPanel, nullptr);
        EXPECT_EQ(editor->accountPanel->isLoggedIn, c.signedIn);
        EXPECT_EQ(editor->accountPanel->accountEmail, c.signedIn ? "ada@example.org" : "");
        EXPECT_EQ(editor->accountPanel->userName, c.signedIn ? "Ada" : "");
        EXPECT_TRUE(editor->accountPanel->cardStyle);
        EXPECT_TRUE(editor->accountPopupHost->isOpen);
    }
    // Both outlive the fixture, and a later test in the same process would otherwise start signed
    // in.
    TempSession::setToken({});
    AppState::getInstance().setLoggedIn(false);
    EXPECT_EQ(editor->accountPopupHost->content.get(), editor->accountPanel) << "one host and page, reused";

    editor->accountPanel->onClose();
    EXPECT_FALSE(editor->accountPopupHost->isOpen);
}

TEST_F(EditorPopups, WithoutAParentTheAccountPopupOnlyClosesTheOthers)
{
    editor->showColorPanelPopup();
    ASSERT_TRUE(editor->colourPopupHost->isOpen);
    // The colour popup had to open first, while there was a parent. No account popup was shown
    // before this, so its host must still be null afterwards.
    parent.removeChildComponent(editor.get());
    editor->showAccountPanelPopup();
    EXPECT_FALSE(editor->colourPopupHost->isOpen);
    EXPECT_EQ(editor->accountPopupHost, nullptr);
}

TEST_F(EditorPopups, TheColourPopupIsCompactInTheSimpleModeOrBelow700)
{
    struct Case
    {
        float mode;
        int height;
        bool compact;
    };
    // Mode 1 is compact at any height; the others turn compact under 700, so mode 0 gives true at
    // 699 and false at 700.
    const Case cases[] = {
        {1.0f, 900, true},  {1.0f, 700, true},  {1.0f, 699, true},  {0.0f, 699, true},
        {0.0f, 700, false}, {0.0f, 900, false}, {2.0f, 700, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.mode) + " " + juce::String(c.height));
        setEditorMode(c.mode);
        editor->setSize(1280, c.height);
        // The popup stays open from row to row, so each call must apply the new mode and height to
        // a panel already showing.
        editor->showColorPanelPopup();
        ASSERT_NE(editor->colourPanel, nullptr);
        EXPECT_EQ(editor->colourPanel->isCompactLayout(), c.compact);
        EXPECT_TRUE(editor->colourPopupHost->isOpen);
    }
}

TEST_F(EditorPopups, TheColourPopupClosesTheAccountPopupFirst)
{
    editor->showAccountPanelPopup();
    ASSERT_TRUE(editor->accountPopupHost->isOpen);
    editor->showColorPanelPopup();
    EXPECT_FALSE(editor->accountPopupHost->isOpen) << "the account popup slides out";
    EXPECT_TRUE(editor->colourPopupHost->isOpen);
    editor->showAccountPanelPopup();
    EXPECT_FALSE(editor->colourPopupHost->isOpen);
    // A higher child index is drawn further forward, so the account popup lies over the assistant
    // overlay.
    EXPECT_GT(editor->getIndexOfChildComponent(editor->accountPopupHost.get()),
              editor->getIndexOfChildComponent(editor->aiOverlay.get()));

    editor->colourPanel->onCloseRequested();
    // The colour popup is closed by now, so only this call can open it. The join blocks the thread
    // that pumps messages: the call must return without waiting for it, and the popup opens during
    // the pump.
    std::thread([this] { editor->showColorPanelPopup(); }).join();
    ASSERT_TRUE(pumpUntil([this] { return editor->colourPopupHost->isOpen; }));
}
