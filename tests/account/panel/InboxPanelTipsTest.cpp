// The inbox panel's Tips view: cards that expand to their body and mark the tip read once, a drag
// that is no click, the card heights, a rebuild that keeps what was open, and a tip's action.

#include "tests/account/panel/InboxPanelTestSupport.h"

using namespace tessaly::test;

namespace
{
// Drives the Tips view by calling the cards' and tabs' mouse handlers directly, then reads the
// panel's own members, the inbox registry and the tips' state file. SetUp leaves a panel open on
// two unread tips, and the tests look up cards by id with card(). The counters and the asked list
// kept by the base class show what a click set off outside its card.
class InboxPanelTipsTest : public InboxPanelTest
{
protected:
    void SetUp() override
    {
        makeInbox();
        // Order matters: the inbox must exist before its fetch time can be set, and the time must
        // be set before the panel opens.
        throttleFetches();
        openPanel();
        ASSERT_EQ(panel->view, InboxPanel::View::Tips) << "no messages and unread tips open the tips";
    }
};
} // namespace

TEST_F(InboxPanelTipsTest, ExpandingACardMarksItsTipReadOnce)
{
    ASSERT_EQ(panel->tipCards.size(), 2u);
    auto* first = card("tessaly_first");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->unread);
    EXPECT_FALSE(first->expanded);
    EXPECT_EQ(first->getHeight(), 40);

    // The drag comes first, on a closed card, so a wrong toggle would show as expanded.
    first->mouseUp(clickOn(*first, true));
    EXPECT_FALSE(first->expanded) << "the end of a drag does not toggle";

    // Only the difference from this count is checked, so calls made while opening do not matter.
    const auto calls = listenerCalls;
    first->mouseUp(clickOn(*first));
    EXPECT_TRUE(first->expanded);
    EXPECT_FALSE(first->unread);
    EXPECT_EQ(listenerCalls, calls + 1);
    EXPECT_EQ(ProTips::stateFile().loadFileAsString(), R"({"read": ["tessaly_first"]})");
    EXPECT_EQ(inbox->readTips, std::set<juce::String>{"tessaly_first"});
    // Two tips less the one read leave the 1 in the tab's text.
    EXPECT_EQ(panel->tabTexts()[1], juce::String::fromUTF8("PRO TIPS \xc2\xb7 1"));

    // Collapsing and expanding again writes and tells nothing.
    ProTips::stateFile().deleteFile();
    // With the file deleted, a second write would bring it back and be seen below.
    first->mouseUp(clickOn(*first));
    first->mouseUp(clickOn(*first));
    EXPECT_TRUE(first->expanded);
    EXPECT_EQ(listenerCalls, calls + 1);
    EXPECT_FALSE(ProTips::stateFile().exists());
}

TEST_F(InboxPanelTipsTest, CardsStackWithTheirExpandedHeightsAndStayOpenAcrossARebuild)
{
    auto* plain = card("tessaly_first");
    auto* withAction = card("tessaly_learn");
    ASSERT_TRUE(plain != nullptr && withAction != nullptr);
    EXPECT_FALSE(plain->hasAction);
    EXPECT_TRUE(withAction->hasAction);
    EXPECT_FALSE(withAction->actionButton.isVisible());

    plain->mouseUp(clickOn(*plain));
    withAction->mouseUp(clickOn(*withAction));
    const int width = panel->tipsViewport.getWidth() - 10;
    // The 90 for the card with an action is these 50 plus the button's 30 and the 10 below it.
    EXPECT_EQ(plain->getBounds(), juce::Rectangle<int>(0, 0, width, plain->bodyHeight(width) + 50));
    EXPECT_EQ(withAction->getBounds(),
              juce::Rectangle<int>(0, plain->getBottom() + 8, width, withAction->bodyHeight(width) + 90));
    EXPECT_TRUE(withAction->actionButton.isVisible());
    EXPECT_EQ(withAction->actionButton.getBounds(),
              juce::Rectangle<int>(10, withAction->getHeight() - 10 - 30, 190, 30));
    EXPECT_EQ(panel->tipsContent.getHeight(), std::max(withAction->getBottom() + 8, panel->tipsViewport.getHeight()));

    // A narrow card keeps the button inside it.
    withAction->setSize(150, withAction->getHeight());
    EXPECT_EQ(withAction->actionButton.getWidth(), 130);

    // Choosing the tab again rebuilds the cards; open ones stay open.
    panel->showTips();
    // The cards are looked up again because the earlier pointers belong to the cards from before
    // the rebuild.
    EXPECT_TRUE(card("tessaly_first")->expanded);
    EXPECT_TRUE(card("tessaly_learn")->expanded);
    EXPECT_TRUE(card("tessaly_learn")->actionButton.isVisible());
}

TEST_F(InboxPanelTipsTest, ATipsActionClosesThePanelThenOpensItsPanel)
{
    auto* withAction = card("tessaly_learn");
    withAction->mouseUp(clickOn(*withAction));
    ASSERT_TRUE(withAction->actionButton.isVisible());
    withAction->actionButton.triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before anything is
    // checked.
    pumpFor(20);
    // The host adds "(closed)" only if the panel has no parent when asked, which proves the order.
    EXPECT_EQ(asked, std::vector<juce::String>{"panel panel.learn (closed)"});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(inbox->readTips.count("tessaly_learn"), 1u);
}

TEST_F(InboxPanelTipsTest, TheTabsSwitchBetweenTipsAndMessages)
{
    auto pressSegment = [&](int index) {
        const auto segments = panel->tabs.segmentRects();
        ASSERT_EQ(segments.size(), 2);
        panel->tabs.mouseDown(clickAt(panel->tabs, segments[index].getCentre()));
    };
    pressSegment(0);
    EXPECT_EQ(panel->view, InboxPanel::View::List);
    EXPECT_EQ(panel->tabs.getSelectedIndex(), 0);
    EXPECT_TRUE(panel->emptyLabel.isVisible());
    EXPECT_EQ(panel->emptyLabel.getText(), "No messages yet.");
    pressSegment(1);
    EXPECT_EQ(panel->view, InboxPanel::View::Tips);
    EXPECT_EQ(panel->tabs.getSelectedIndex(), 1);
    EXPECT_FALSE(panel->statusLabel.isVisible());
    EXPECT_FALSE(panel->composeButton.isVisible());
}
