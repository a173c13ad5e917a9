// The home, library and search strip of the top bar: the search layout's geometry, icon sizes,
// the back button's room, the action modes' targets, closing and dismissing the search, and the
// search-query target.

#include "mobile/MobileTopBarHomeSearchComponent.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/MobileDemoTargetIds.h"

using namespace tessaly::test;

namespace
{
using TopBarStripTest = ShellRig;
using Mode = MobileTopBarHomeSearchComponent::ActionMode;

// Replaces the strip's three callbacks with counters. They capture `this`, so the object must stay
// where it was built and must not be copied or moved.
struct StripCalls
{
    explicit StripCalls(MobileTopBarHomeSearchComponent& strip)
    {
        strip.onSearchOpened = [this] { ++opened; };
        strip.onSearchDismissed = [this] { ++dismissed; };
        strip.onSearchQueryChanged = [this](const juce::String& q) { queries.add(q); };
    }
    int opened = 0, dismissed = 0;
    juce::StringArray queries;
};
} // namespace

TEST_F(TopBarStripTest, GeometryOfTheSearchLayoutIconsAndBackButton)
{
    MobileTopBarHomeSearchComponent strip("LIBRARY");
    strip.setSearchPinned(true);
    strip.setSize(358, 60);
    // Margins of 8 leave 358 - 16 = 342 for the field. The title takes the top 16 pixels and a gap
    // of 4 separates it from the field.
    EXPECT_EQ(strip.searchBar->getBounds(), juce::Rectangle<int>(8, 20, 342, 40)) << "field spans y 20 to 60";
    EXPECT_EQ(strip.titleLabel.getBounds(), juce::Rectangle<int>(8, 0, 342, 16));
    EXPECT_EQ(strip.titleArea, strip.titleLabel.getBounds());
    EXPECT_FALSE(strip.accountButton->isVisible());

    MobileTopBarHomeSearchComponent home("HOME");
    home.setDevicesButtonVisible(true);
    // The icon is never smaller than 30, even in a strip only 30 high, and never larger than 36.
    // In between it follows the height: 47 gives 33 and 50 gives 36.
    const struct
    {
        int height, icon;
    } sizes[] = {{30, 30}, {44, 30}, {47, 33}, {50, 36}, {80, 36}};
    for (const auto& c : sizes)
    {
        home.setSize(358, c.height);
        EXPECT_EQ(home.accountButton->getWidth(), c.icon) << "height " << c.height;
        EXPECT_EQ(home.devicesButton->getWidth(), c.icon) << "height " << c.height;
    }
    home.setSize(358, 50);
    // A 36-pixel icon centred in a 50-pixel column leaves 7 on each side, so its right edge is at
    // 350 - 7 = 343.
    EXPECT_EQ(home.accountButton->getRight(), 350 - (50 - 36) / 2) << "the rightmost 50-pixel column ends at W - 8";
    // The column starts at 350 - 50 = 300. The icon starts at 1 and is 36 high, and the caption
    // follows after a gap of 2, at 39.
    EXPECT_EQ(home.accountLabel.getBounds(), juce::Rectangle<int>(300, 1 + 36 + 2, 50, 12));
    EXPECT_EQ(home.titleArea.getX(), 8);

    // A caption the language's word makes wider than 50 pixels widens its column, not shrinks.
    home.devicesLabel.setText(juce::String(juce::CharPointer_UTF8("\xd0\xa3\xd0\xa1\xd0\xa2\xd0\xa0\xd0\x9e\xd0\x99"
                                                                  "\xd0\xa1\xd0\xa2\xd0\x92\xd0\x90")), // УСТРОЙСТВА
                              juce::dontSendNotification);
    // Called by hand because the strip's size has not changed, and the columns are measured from
    // the captions during layout.
    home.resized();
    const auto wide = home.devicesLabel.getBounds();
    EXPECT_GE((float) wide.getWidth(), home.devicesLabel.getFont().getStringWidthFloat(home.devicesLabel.getText()));
    EXPECT_GT(wide.getWidth(), 50);
    EXPECT_EQ(wide.getRight() + 4, home.learnLabel.getX()) << "the columns keep their 4-pixel gap";
    // The icon stays centred over its wider caption, while the neighbouring column keeps its 50
    // pixels.
    EXPECT_EQ(home.devicesButton->getBounds().getCentreX(), wide.getCentreX());
    EXPECT_EQ(home.learnLabel.getWidth(), 50);
    EXPECT_EQ(home.titleArea.getRight(), wide.getX() - 4 - 6) << "the title gives the column its room";

    home.setBackButtonVisible(true);
    // The title normally starts at 52 to leave room for the back button, but never beyond the
    // right margin at width - 8: 60 - 8 is just 52, and 59 - 8 gives 51.
    const struct
    {
        int width, titleX;
    } backs[] = {{358, 52}, {60, 52}, {59, 51}};
    for (const auto& c : backs)
    {
        home.setSize(c.width, 50);
        EXPECT_EQ(home.titleLabel.getX(), c.titleX) << "width " << c.width;
        EXPECT_EQ(home.titleArea.getX(), c.titleX) << "width " << c.width;
    }
}

TEST_F(TopBarStripTest, ActionModesChooseTheTargetsAndNoneClosesTheSearchSilently)
{
    MobileTopBarHomeSearchComponent strip("LIBRARY");
    strip.setLearnButtonVisible(false);
    strip.setSize(358, 60);
    StripCalls calls(strip);
    namespace Ids = MobileDemoTargetIds::Button;

    // The mode is set before registering, since it decides which buttons get a target. The dismiss
    // target is there even while the search is closed.
    strip.setActionMode(Mode::SearchFilter);
    strip.registerDemoTargets(registry);
    EXPECT_TRUE(registry.hasTarget(Ids::libraryFilter));
    EXPECT_TRUE(registry.hasTarget(Ids::librarySearchDismiss));
    EXPECT_FALSE(registry.hasTarget(Ids::libraryMore));
    EXPECT_FALSE(registry.hasTarget(Ids::topBarBack)) << "no back target while the back button is hidden";
    EXPECT_FALSE(registry.hasTarget(Ids::learn));
    EXPECT_FALSE(strip.moreActionButton->isVisible());

    click(*strip.searchActionButton);
    EXPECT_TRUE(strip.isSearchActive());
    EXPECT_EQ(calls.opened, 1);
    // Opening an open search reports again but does not close it: the action opens and is not a
    // toggle.
    click(*strip.searchActionButton); // hidden now, but its target can still click it
    EXPECT_EQ(calls.opened, 2);
    EXPECT_TRUE(strip.isSearchActive());

    strip.setActionMode(Mode::SearchFilterMore);
    EXPECT_TRUE(strip.isSearchActive()) << "switching between the library modes keeps the search open";
    // None has no search, so the strip closes it by itself. Only a dismissal by the user is
    // reported, so onSearchDismissed stays silent.
    strip.setActionMode(Mode::None);
    EXPECT_FALSE(strip.isSearchActive());
    EXPECT_FALSE(strip.searchBar->isVisible());
    // The open search had taken the place of the buttons. Closing it brings back the enabled ones
    // only: learn was switched off above, and the devices button was never switched on.
    EXPECT_TRUE(strip.accountButton->isVisible());
    EXPECT_FALSE(strip.learnButton->isVisible());
    EXPECT_FALSE(strip.devicesButton->isVisible());
    EXPECT_EQ(calls.dismissed, 0) << "closed without a report";
}

TEST_F(TopBarStripTest, PinnedDismissKeepsTheLayoutAndTheQueryTargetOpensFocusesAndReports)
{
    // A real window is needed because a component can take the keyboard focus only when it is on
    // the desktop.
    DesktopWindow window(400, 120);
    MobileTopBarHomeSearchComponent pinned("SEARCH");
    window.root.addAndMakeVisible(pinned);
    pinned.setSearchPinned(true);
    pinned.setSubtitle("Local Library");
    pinned.setBounds(0, 0, 358, 80);
    StripCalls pinnedCalls(pinned);
    EXPECT_TRUE(pinned.subtitleLabel.isVisible());
    // False sets the text without a change message, so the editor is filled as if it had been so
    // from the start.
    pinned.searchBar->getEditor().setText("abc", false);
    // A pinned search cannot be closed. Its clear button empties the text and reports the
    // dismissal, but the field stays active and in the same place.
    const auto layout = pinned.searchBar->getBounds();
    click(pinned.searchBar->getClearButton());
    EXPECT_TRUE(pinned.searchBar->getEditor().getText().isEmpty());
    EXPECT_TRUE(pinned.isSearchActive());
    EXPECT_EQ(pinned.searchBar->getBounds(), layout);
    EXPECT_EQ(pinnedCalls.dismissed, 1);

    MobileTopBarHomeSearchComponent library("LIBRARY");
    window.root.addAndMakeVisible(library);
    library.setBounds(0, 0, 358, 60);
    library.setActionMode(Mode::SearchFilter);
    StripCalls calls(library);
    library.registerDemoTargets(registry);
    // The search must be closed here, or the checks below could not show that setting the query is
    // what opens it.
    ASSERT_FALSE(library.isSearchActive());
    ASSERT_TRUE(registry.setValue(MobileDemoTargetIds::Control::librarySearchQuery, "beatles"));
    EXPECT_TRUE(library.isSearchActive());
    EXPECT_TRUE(library.searchBar->getEditor().hasKeyboardFocus(true));
    // The query is reported through the message loop and not inside setValue, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return calls.queries.contains("beatles"); }, 2000));
    EXPECT_EQ(registry.getValue(MobileDemoTargetIds::Control::librarySearchQuery).toString(), "beatles");

    // Unlike the pinned strip, this one really closes: the text is emptied, the field goes and the
    // dismissal is reported once.
    ASSERT_TRUE(registry.trigger(MobileDemoTargetIds::Button::librarySearchDismiss));
    EXPECT_FALSE(library.isSearchActive());
    EXPECT_TRUE(library.searchBar->getEditor().getText().isEmpty());
    EXPECT_EQ(calls.dismissed, 1);
}
