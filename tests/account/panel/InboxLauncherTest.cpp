// The inbox launcher over a real processor: the panel's size and place over the host's window,
// the processor's hooks, opening at a message, the migration dialog one message-loop turn after
// the panel asked for it, and a host that goes away first.

#include "account/InboxLauncher.h"
#include "common/LocaleManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
class InboxLauncherTest : public ::testing::Test
{
protected:
    InboxLauncherTest()
    {
        LocaleManager::getInstance().loadLocale("en");
        window.setSize(1000, 800);
        host = std::make_unique<juce::Component>();
        window.addAndMakeVisible(*host);
        host->setBounds(10, 10, 300, 200);
    }

    ~InboxLauncherTest() override
    {
        // The holders belong to the host view and go with it.
        dialogHolder.reset();
        panelHolder.reset();
        host.reset();
        pumpFor(20);
    }

    void open(const juce::String& messageId = {})
    {
        InboxLauncher::open(processor.models().services, host.get(), panelHolder, dialogHolder, messageId);
    }

    /** A manual migration with two items pending, in the processor's registry. */
    void addPendingMigration(const std::string& id)
    {
        Migration::Definition definition;
        definition.id = id;
        definition.mode = Migration::Manual;
        definition.detect = [] { return 2; };
        definition.run = [](Migration::Progress&) { return Migration::Result{}; };
        processor.getMigrationRegistry().add(std::move(definition));
        processor.getMigrationRegistry().refreshDetectionHere();
    }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component window;
    std::unique_ptr<juce::Component> host;
    std::unique_ptr<InboxPanel> panelHolder;
    std::unique_ptr<MigrationDialog> dialogHolder;
};
} // namespace

TEST_F(InboxLauncherTest, ThePanelIsCentredOverTheHostsWindowAtMost560By480)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        {1000, 800, {220, 160, 560, 480}},
        {592, 512, {16, 16, 560, 480}},
        {500, 400, {16, 16, 468, 368}},
    };
    for (const auto& c : cases)
    {
        window.setSize(c.width, c.height);
        open();
        ASSERT_NE(panelHolder, nullptr);
        EXPECT_EQ(panelHolder->getParentComponent(), &window);
        EXPECT_EQ(panelHolder->getBounds(), c.bounds) << c.width << "x" << c.height;
        EXPECT_TRUE(panelHolder->isVisible());
        EXPECT_EQ(window.getIndexOfChildComponent(panelHolder.get()), window.getNumChildComponents() - 1);
    }

    // Every open makes a fresh panel; the one held before goes.
    juce::Component::SafePointer<InboxPanel> first(panelHolder.get());
    open();
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(panelHolder, nullptr);

    // Close lets the holder go on the next message-loop turn.
    panelHolder->close();
    EXPECT_NE(panelHolder, nullptr);
    pumpFor(10);
    EXPECT_EQ(panelHolder, nullptr);
}

TEST_F(InboxLauncherTest, TheOpenHookCanTakeTheRequestElsewhere)
{
    std::vector<juce::String> asked;
    bool handled = true;
    processor.onOpenInboxRequested = [&](const juce::String& id) {
        asked.push_back(id);
        return handled;
    };
    open("welcome");
    EXPECT_EQ(asked, std::vector<juce::String>{"welcome"});
    EXPECT_EQ(panelHolder, nullptr);
    EXPECT_EQ(window.getNumChildComponents(), 1);

    handled = false;
    open();
    EXPECT_NE(panelHolder, nullptr);

    // No host, or no inbox: nothing at all.
    panelHolder.reset();
    InboxLauncher::open(processor.models().services, nullptr, panelHolder, dialogHolder, {});
    EXPECT_EQ(panelHolder, nullptr);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(InboxLauncherTest, AMessageIdOpensItsDetail)
{
    addPendingMigration("2026-test-launcher");
    open("local:2026-test-launcher");
    ASSERT_NE(panelHolder, nullptr);
    EXPECT_EQ(panelHolder->view, InboxPanel::View::Detail);
    EXPECT_EQ(panelHolder->selectedId, "local:2026-test-launcher");

    open("no-such-message");
    EXPECT_EQ(panelHolder->view, InboxPanel::View::List);
}

TEST_F(InboxLauncherTest, TheMigrationActionOpensItsDialogOneTurnLaterAndClosesThePanel)
{
    addPendingMigration("2026-test-dialog");
    open("local:2026-test-dialog");
    ASSERT_EQ(panelHolder->messageActionButton.getButtonText(), "Refresh 2 presets");
    panelHolder->messageActionButton.triggerClick();
    // The click itself is handled on the first turn; the dialog comes on the next.
    ASSERT_TRUE(pumpUntil([&] { return dialogHolder != nullptr; }, 1000));
    EXPECT_EQ(panelHolder, nullptr) << "the panel closed";
    EXPECT_EQ(dialogHolder->getParentComponent(), &window);
    EXPECT_EQ(dialogHolder->getCards().size(), 1u) << "the dialog shows that migration only";
    EXPECT_LE(dialogHolder->getWidth(), 1000 - 32);
    EXPECT_EQ(dialogHolder->getBounds().getCentre(), window.getLocalBounds().getCentre());

    dialogHolder->close();
    pumpFor(10);
    EXPECT_EQ(dialogHolder, nullptr);
}

TEST_F(InboxLauncherTest, TheHostCallbacksUseTheProcessorsHooksAndAGoneHostStopsThem)
{
    std::vector<juce::String> asked;
    auto callbacks = InboxLauncher::makeHost(processor.models().services, host.get(), dialogHolder);
    callbacks.openPanel("panel.learn");
    callbacks.signIn();
    EXPECT_TRUE(asked.empty()) << "unset hooks do nothing";

    processor.onOpenPanelRequested = [&](const juce::String& name) { asked.push_back(name); };
    processor.onSignInRequested = [&] { asked.push_back("sign in"); };
    callbacks.openPanel("panel.learn");
    callbacks.signIn();
    EXPECT_EQ(asked, (std::vector<juce::String>{"panel.learn", "sign in"}));

    addPendingMigration("2026-test-gone");
    open();
    auto* panel = panelHolder.get();
    callbacks.openMigration("2026-test-gone");
    panel->close();
    host.reset(); // the view goes before the posted calls run
    pumpFor(20);
    EXPECT_EQ(dialogHolder, nullptr);
    EXPECT_NE(panelHolder, nullptr) << "a gone host's holder is left to the view that owned it";
}
