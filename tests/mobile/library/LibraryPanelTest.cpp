/*
 * Drives LibraryPanel through its tab bar, its page hooks and its two host modes, sheet and
 * drawer. Each test builds a Recorded, whose callbacks append words to one log; take() returns
 * that log and empties it, so an expectation covers just the events since the previous take(). The
 * order of the words is the order in which the panel called its hooks. The drawer test needs no
 * real timer, because tickAt() moves a fake clock and runs the timer callback by hand.
 */
#include "common/LocaleManager.h"
#include "mobile/library/LibraryPanel.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
/** A panel with plain pages whose hooks and changes are recorded as lines of text. */
struct Recorded
{
    explicit Recorded(LibraryPanel::HostMode mode, int pageCount = 2) : panel(mode)
    {
        LocaleManager::getInstance().initialize("en");
        parent.setSize(400, 700);
        // Added without being made visible, so the panel stays hidden until a test calls show().
        parent.addChildComponent(panel);
        panel.setBounds(0, 0, 400, 700);
        panel.getSlideTimeline().setClock([this] { return nowMs; });
        panel.onPageChanged = [this](const juce::String& id) { log.add("changed " + id); };
        panel.onShown = [this] { log.add("shown"); };
        panel.onHidden = [this] { log.add("hidden"); };
        const char* ids[] = {"presets", "profiles", "extra"};
        for (int i = 0; i < pageCount; ++i)
        {
            const juce::String id = ids[i];
            panel.addPage(id, "mobile_library_tab_" + id, std::make_unique<juce::Component>(),
                          {[this, id] { log.add("show " + id); }, [this, id] { log.add("hide " + id); }});
        }
    }
    juce::String take()
    {
        const auto s = log.joinIntoString("|");
        log.clear();
        return s;
    }
    void tickAt(juce::int64 ms)
    {
        // The slide's clock reads nowMs, so the time must be set before the callback runs.
        nowMs = ms;
        panel.timerCallback();
    }

    juce::Component parent;
    LibraryPanel panel;
    juce::StringArray log;
    juce::int64 nowMs = 1000;
};
} // namespace

TEST(LibraryPanel, TabsShareTheBarAndTheLastIsClipped)
{
    Recorded r(LibraryPanel::HostMode::sheet, 3);
    r.panel.setTabTextWidth(0, 60);
    r.panel.setTabTextWidth(1, 70);
    r.panel.setTabTextWidth(2, 80);
    const auto& pages = r.panel.getPages();
    // Tabs start at x 12 with gaps of 8: 12 + 104 + 8 = 124, then 236. The last is 106 wide and
    // ends at 342, 12 px short of the close button, whatever the text widths set above.
    EXPECT_EQ(pages[0].tabButton->getBounds(), juce::Rectangle<int>(12, 6, 104, 40));
    EXPECT_EQ(pages[1].tabButton->getBounds(), juce::Rectangle<int>(124, 6, 104, 40));
    EXPECT_EQ(pages[2].tabButton->getBounds(), juce::Rectangle<int>(236, 6, 106, 40));
    EXPECT_EQ(r.panel.getCloseButton()->getBounds(), juce::Rectangle<int>(354, 9, 34, 34));
    EXPECT_EQ(r.take(), "") << "the first page becomes current without hooks or a change";
    EXPECT_FALSE(pages[0].content->isVisible());
}

TEST(LibraryPanel, SheetShowsAtOnceAndRunsThePageHookWhenOpened)
{
    Recorded r(LibraryPanel::HostMode::sheet);
    r.panel.hide();
    EXPECT_EQ(r.take(), "") << "hidden: nothing";
    r.panel.show();
    EXPECT_TRUE(r.panel.isVisible());
    EXPECT_EQ(r.take(), "shown");
    r.panel.show();
    EXPECT_EQ(r.take(), "");
    r.panel.notifySheetOpened();
    EXPECT_EQ(r.take(), "show presets");
    EXPECT_EQ(r.panel.getPages()[0].content->getBounds(), juce::Rectangle<int>(0, 52, 400, 648));

    // An unknown id, an index past the last page and the page already current are all ignored,
    // without hooks.
    r.panel.selectPageById("nothing");
    r.panel.setCurrentPage(7, true);
    r.panel.setCurrentPage(0, true);
    EXPECT_EQ(r.take(), "");
    r.panel.getPages()[0].tabButton->triggerClick(); // the current tab toggles itself off
    // triggerClick() only posts the click, so messages have to run before the result can be
    // checked.
    pumpFor(20);
    EXPECT_TRUE(r.panel.getPages()[0].tabButton->isSelected());
    EXPECT_EQ(r.take(), "");

    TargetRegistry registry(nullptr);
    r.panel.registerDemoTargets(registry);
    EXPECT_TRUE(registry.trigger("simple.button.librarySheetTab.profiles"));
    EXPECT_EQ(r.take(), "hide presets|show profiles|changed profiles");
    EXPECT_EQ(registry.getValue("simple.control.librarySheetTab").toString(), "profiles");
    EXPECT_TRUE(registry.setValue("simple.control.librarySheetTab", "presets"));
    EXPECT_EQ(r.panel.getCurrentPageId(), "presets");
    r.take();
    r.panel.hide();
    EXPECT_EQ(r.take(), "hide presets|hidden");
    EXPECT_FALSE(r.panel.isVisible());
}

TEST(LibraryPanel, DrawerSlidesAndReversesFromTheFarEnd)
{
    Recorded r(LibraryPanel::HostMode::drawer);
    r.panel.show();
    r.tickAt(1000); // the first tick takes the start time
    EXPECT_EQ(r.panel.getBounds(), juce::Rectangle<int>(0, 40 - 660, 400, 660));
    r.tickAt(1150);
    const int halfway = r.panel.getY();
    EXPECT_GT(halfway, -620);
    EXPECT_LT(halfway, 40);
    // A hide during the slide-in starts the slide-out from fully in.
    r.panel.hide();
    // The page's show hook and "shown" wait for the end of the slide-in, so an interrupted opening
    // logs neither, yet the page still gets its hide hook.
    EXPECT_EQ(r.take(), "hide presets");
    r.tickAt(1150);
    EXPECT_EQ(r.panel.getY(), 40);
    // The slide-out took its start time at 1150 and is over 300 ms later; "hidden" is logged by
    // then.
    r.tickAt(1450);
    EXPECT_FALSE(r.panel.isVisible());
    EXPECT_FALSE(r.panel.getBackgroundCard().hasCapturedBackground());
    EXPECT_EQ(r.take(), "hidden");
    r.panel.show();
    r.tickAt(2000);
    r.tickAt(2300);
    EXPECT_EQ(r.panel.getY(), 40);
    EXPECT_FALSE(r.panel.isSliding());
    EXPECT_EQ(r.take(), "show presets|shown");

    // The close button hides the drawer and then asks its host.
    bool asked = false;
    r.panel.onCloseRequested = [&] { asked = true; };
    r.panel.getCloseButton()->onClick();
    EXPECT_TRUE(asked);
    // No tick has run since the click, so this state changes with the call and not at the end of
    // the slide.
    EXPECT_FALSE(r.panel.isPanelShown());
}
