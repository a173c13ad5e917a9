// The player's search field: reports each edit, the clear button empties it and reports that
// alone, and the submit button can be hidden, giving its room to the field.

#include "mobile/PlayerSearchBarComponent.h"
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
    bar.onCleared = [&] { ++cleared; };
    EXPECT_FALSE(bar.getClearButton().isVisible());
    bar.getEditor().insertTextAtCaret("ja");
    pumpFor(5); // the field reports its edits through the message queue
    bar.getEditor().insertTextAtCaret("zz");
    pumpFor(5);
    EXPECT_EQ(edits, (std::vector<juce::String>{"ja", "jazz"}));
    EXPECT_TRUE(bar.getClearButton().isVisible());
    click(bar.getClearButton());
    EXPECT_EQ(bar.getText(), "");
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(edits.size(), 2u) << "clearing is reported on its own";
    EXPECT_FALSE(bar.getClearButton().isVisible());
}

TEST(PlayerSearchBar, AHiddenSubmitButtonLeavesItsRoomToTheField)
{
    PlayerSearchBarComponent bar;
    bar.setSize(300, 36);
    const int withButton = bar.getEditor().getWidth();
    bar.setSubmitButtonVisible(false);
    EXPECT_FALSE(bar.isSubmitButtonVisible());
    EXPECT_GT(bar.getEditor().getWidth(), withButton);
}
