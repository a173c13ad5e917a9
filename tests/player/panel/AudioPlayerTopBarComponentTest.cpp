// The player's top bar: where its buttons, search cluster and title go, centred or anchored, and
// the clicks it forwards.

#include "desktop/player/AudioPlayerTopBarComponent.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "chrome/PlayerSearchBarComponent.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

// Each test builds a bar, changes it through its public calls and reads the result back from the
// child components. Placement runs as a table: per case the bar gets a size, then a search anchor,
// and the bounds of each child are compared with fixed pixels. Clicks go to the real buttons, and
// the callbacks write into local vectors, so both the number and the order of reports are checked.
TEST(AudioPlayerTopBar, PlacesTheClusterCentredOrAtItsAnchor)
{
    struct Case
    {
        const char* name;
        int width, anchorX, anchorWidth;
        int homeX, fieldWidth, searchX;
        juce::Rectangle<int> title;
    };
    // Worked through for 900 px: the cluster is 520 wide, so it starts at (900 - 520) / 2 = 190
    // and its last button ends at 710. Anchored at 300 with 400 it ends at 700 exactly. The title
    // runs from 90 to 12 px before the home button: 190 - 12 - 90 = 88, and never below 0. At 76
    // px the cluster is two 30 px buttons and two 8 px gaps, which leaves the field no width.
    const std::vector<Case> cases = {
        {"centred", 900, -1, 0, 190, 444, 680, {90, 0, 88, 56}},
        {"anchored at 300 with 400", 900, 300, 400, 300, 324, 670, {90, 0, 198, 56}},
        {"an anchor under 77 px is ignored", 900, 300, 76, 190, 444, 680, {90, 0, 88, 56}},
        {"a narrow bar still gets a 76 px cluster", 200, -1, 0, 90, 0, 136, {90, 0, 0, 56}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioPlayerTopBarComponent bar;
        bar.setSize(c.width, 56);
        // The anchor comes after the size, so the anchored case passes only if setting the anchor
        // lays the bar out again.
        bar.setSearchAnchor(c.anchorX, c.anchorWidth);
        EXPECT_EQ(bar.getPowerButton().getBounds(), juce::Rectangle<int>(12, 13, 30, 30));
        EXPECT_EQ(bar.getResetTransportButton().getBounds(), juce::Rectangle<int>(50, 13, 30, 30));
        EXPECT_EQ(bar.getDismissButton().getBounds(), juce::Rectangle<int>(c.width - 42, 13, 30, 30));
        EXPECT_EQ(bar.getHomeButton().getBounds(), juce::Rectangle<int>(c.homeX, 13, 30, 30));
        EXPECT_EQ(bar.getSearchBar().getBounds(), juce::Rectangle<int>(c.homeX + 38, 10, c.fieldWidth, 36));
        EXPECT_EQ(bar.getSearchButton().getBounds(), juce::Rectangle<int>(c.searchX, 13, 30, 30));
        EXPECT_EQ(bar.getTitleLabel().getBounds(), c.title);
    }
}

TEST(AudioPlayerTopBar, ForwardsClicksAndTheSearchField)
{
    LocaleManager::getInstance().initialize("en");
    AudioPlayerTopBarComponent bar;
    bar.setSize(900, 56);
    std::vector<bool> power;
    std::vector<juce::String> events;
    bar.onPlayerEnabledToggled = [&](bool on) { power.push_back(on); };
    bar.onResetTransport = [&] { events.push_back("reset"); };
    bar.onDismiss = [&] { events.push_back("dismiss"); };
    bar.onHome = [&] { events.push_back("home"); };
    bar.onSearchRequested = [&] { events.push_back("search"); };
    bar.onSearchTextChanged = [&](const juce::String& text) { events.push_back("text " + text); };
    bar.onSearchCleared = [&] { events.push_back("cleared"); };

    click(bar.getPowerButton());
    click(bar.getPowerButton());
    EXPECT_EQ(power, (std::vector<bool>{true, false})) << "each click reports the new state once";
    // The two clicks left the button off, so this is a real change of state and not a repeat of
    // the same value.
    bar.getPowerButton().setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(power.size(), 2u) << "a state set by the owner is not reported";

    click(bar.getResetTransportButton());
    click(bar.getDismissButton());
    click(bar.getHomeButton());
    click(bar.getSearchButton());
    bar.getSearchBar().getEditor().insertTextAtCaret("jazz");
    click(bar.getSearchBar().getClearButton());
    // Clearing the field reports "cleared" alone, with no text event for the emptied field.
    EXPECT_EQ(events, (std::vector<juce::String>{"reset", "dismiss", "home", "search", "text jazz", "cleared"}));
    EXPECT_TRUE(bar.getSearchBar().getSendButton() == nullptr || !bar.getSearchBar().getSendButton()->isVisible());
    EXPECT_EQ(bar.getTitleLabel().getText(), "AUDIO PLAYER");
    EXPECT_EQ(bar.getHomeButton().getTooltip(), "HOME");
    EXPECT_EQ(bar.getResetTransportButton().getTooltip(),
              LocaleManager::getInstance().getString("tooltip_reset_transport"));
    // The comparison above would also pass if both sides held the same bracketed placeholder, so
    // that is ruled out here.
    EXPECT_FALSE(bar.getResetTransportButton().getTooltip().startsWith("["));
}
