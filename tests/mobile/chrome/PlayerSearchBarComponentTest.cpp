// The search field shared by the phone pages and the player's top bar: reports each edit, the
// clear button empties it and reports that alone, and the send button takes its room from the field.

#include "chrome/PlayerSearchBarComponent.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

TEST(PlayerSearchBar, ReportsEditsAndClearing)
{
    PlayerSearchBarComponent bar;
    bar.setSize(300, 36);
    std::vector<juce::String> edits;
    int cleared = 0;
    bar.onTextChanged = [&](const juce::String& text) { edits.push_back(text); };
    bar.onDismiss = [&] { ++cleared; };
    bar.getEditor().insertTextAtCaret("ja");
    pumpFor(5); // the field reports its edits through the message queue
    bar.getEditor().insertTextAtCaret("zz");
    pumpFor(5);
    EXPECT_EQ(edits, (std::vector<juce::String>{"ja", "jazz"}));
    click(bar.getClearButton());
    EXPECT_EQ(bar.getEditor().getText(), "");
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(edits.size(), 2u) << "clearing is reported on its own";
}

TEST(PlayerSearchBar, TheSendButtonSitsInsideTheFieldAndTakesItsRoomFromTheText)
{
    PlayerSearchBarComponent bar;
    bar.setSize(300, 36);
    const int without = bar.getEditor().getBorder().getRight();
    bar.setSubmitButtonVisible(true);
    ASSERT_NE(bar.getSendButton(), nullptr);
    EXPECT_TRUE(bar.getSendButton()->isVisible());
    EXPECT_TRUE(bar.getEditor().getBounds().contains(bar.getSendButton()->getBounds()));
    EXPECT_GT(bar.getEditor().getBorder().getRight(), without + bar.getSendButton()->getWidth() / 2);
}
