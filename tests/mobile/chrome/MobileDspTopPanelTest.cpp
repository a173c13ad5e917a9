// The Sound page's prompt strip: its layout, prompts that reach the owner trimmed and clear the
// field, and the mute line that follows the standalone application's switch (a fake link here)
// and never shows without one.

#include "common/InputMuteLink.h"
#include "common/LocaleManager.h"
#include "chrome/MobileDspTopPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

/** The window's switch: a flag and its listeners, with call counters. */
struct FakeMuteLink : InputMuteLink
{
    // Counts calls, not listeners: adding the same listener twice raises adds to 2 but leaves one
    // entry, so it is told once.
    void addMuteInputListener(MuteInputListener* l) override
    {
        ++adds;
        listeners.addIfNotAlreadyThere(l);
    }
    // Removing a listener that is not in the list still raises removes and leaves the list as it
    // was.
    void removeMuteInputListener(MuteInputListener* l) override
    {
        ++removes;
        listeners.removeFirstMatchingValue(l);
    }
    bool isInputMuted() const override { return muted; }
    // Stores the flag before telling the listeners, so one that asks isInputMuted() from its
    // callback gets the new value. The callbacks run on the caller's thread, which is how the
    // tests deliver a change from another thread.
    void setMuted(bool m)
    {
        muted = m;
        for (auto* l : listeners)
            l->muteInputStateChanged(m);
    }
    juce::Array<MuteInputListener*> listeners;
    bool muted = false;
    int adds = 0, removes = 0;
};

struct Strip
{
    Strip() { LocaleManager::getInstance().loadLocale("en"); }
    // The caller owns the strip; the parent merely shows it. Tests declare the Strip fixture
    // first, so the returned strip is destroyed before its parent.
    std::unique_ptr<MobileDspTopPanel> make()
    {
        auto strip = std::make_unique<MobileDspTopPanel>();
        parent.addAndMakeVisible(*strip);
        strip->setBounds(0, 0, 360, 76);
        return strip;
    }
    TempHome home;
    juce::Component parent;
};

TEST(MobileDspTopPanel, LayoutAndPromptsReachTheOwnerTrimmedAndClearTheField)
{
    Strip s;
    auto strip = s.make();
    // The button is centred in the height, (76 - 36) / 2 = 20, and ends 12 before the right edge:
    // 312 + 36 = 348. The search bar fills 12 to 300, leaving a gap of 12 before it.
    EXPECT_EQ(strip->getSparkleButton().getBounds(), juce::Rectangle<int>(312, 20, 36, 36));
    EXPECT_EQ(strip->getSearchBar().getBounds(), juce::Rectangle<int>(12, 16, 288, 44));
    EXPECT_FALSE(strip->getSearchBar().getClearButton().isVisible());
    ASSERT_NE(strip->getSearchBar().getSendButton(), nullptr);
    EXPECT_EQ(strip->getSearchBar().getEditor().getTextToShowWhenEmpty(),
              "   " + LocaleManager::getInstance().getString("mobiledsp_ask_onyr_placeholder"));

    auto& editor = strip->getSearchBar().getEditor();
    editor.setText("  make it warmer  ", true);
    strip->getSearchBar().submit();
    EXPECT_EQ(editor.getText(), "  make it warmer  ") << "no owner: the prompt stays";

    juce::StringArray sent;
    int assistantOpens = 0;
    strip->onSendPrompt = [&](const juce::String& text) { sent.add(text); };
    strip->onOpenAssistant = [&] { ++assistantOpens; };
    editor.setText("   ", true);
    // With an owner now set, blank text must be stopped by the bar itself and not by a missing
    // callback.
    strip->getSearchBar().submit();
    EXPECT_TRUE(sent.isEmpty()) << "spaces never submit";
    editor.setText("  make it warmer  ", true);
    // The second way to submit: the button posts its click, so the prompt arrives during the pump.
    strip->getSearchBar().getSendButton()->triggerClick();
    pumpFor(10);
    EXPECT_EQ(sent, juce::StringArray{"make it warmer"});
    EXPECT_TRUE(editor.isEmpty());
    strip->getSparkleButton().triggerClick();
    pumpFor(10);
    EXPECT_EQ(assistantOpens, 1);
}

TEST(MobileDspTopPanel, TheMuteLineFollowsTheWindowsSwitchAndNeverShowsWithoutIt)
{
    Strip s;
    {
        // This strip is built and destroyed before the link is installed, so it has nothing to
        // register with.
        auto strip = s.make();
        EXPECT_FALSE(strip->getMuteLabel().isVisible()) << "plug-in form: no link";
    }

    FakeMuteLink link;
    // Set while nobody listens, so the strip can learn it only by asking for the state when it is
    // built.
    link.muted = true;
    // Declared after the link and before the strip: the strip goes first and can still unregister,
    // then the installation ends, then the link is destroyed.
    const InputMuteLink::Scoped installed(link);
    auto strip = s.make();
    EXPECT_EQ(link.adds, 1);
    EXPECT_TRUE(strip->getMuteLabel().isVisible()) << "muted at construction";
    EXPECT_EQ(strip->getMuteLabel().getText(), LocaleManager::getInstance().getString("mute_input_indicator"));
    EXPECT_EQ(strip->getMuteLabel().getBounds(), juce::Rectangle<int>(12, 0, 336, 18));
    const auto barBounds = strip->getSearchBar().getBounds();

    link.setMuted(false);
    EXPECT_FALSE(strip->getMuteLabel().isVisible());
    EXPECT_EQ(strip->getSearchBar().getBounds(), barBounds) << "nothing else moves";

    // From another thread the change is posted, once, and skipped once the strip is gone.
    std::thread([&] { link.setMuted(true); }).join();
    // The thread has finished but no message has run yet, so the label still shows the old state.
    EXPECT_FALSE(strip->getMuteLabel().isVisible());
    pumpFor(20);
    EXPECT_TRUE(strip->getMuteLabel().isVisible());
    std::thread([&] { link.setMuted(false); }).join();
    // Deleted while the change is still waiting in the message queue. The strip must take itself
    // off the link here, once, to match the single add.
    strip.reset();
    EXPECT_EQ(link.removes, 1);
    // Runs the waiting change with the strip gone; touching the deleted strip would fail here.
    pumpFor(20);
}
} // namespace
