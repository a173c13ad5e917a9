// The search and request field: its geometry with both buttons, submissions that are trimmed and
// never empty, the send button's enablement, and the clear button.

#include "chrome/PlayerSearchBarComponent.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

TEST(PlayerSearchBar, GeometryWithBothButtons)
{
    ChromeTree texts;
    PlayerSearchBarComponent bar;
    bar.setSubmitButtonVisible(true);
    bar.setBounds(0, 0, 300, 36);
    // The clear button is a 36 px square at the right end, 300 - 36 = 264. The field stops 8 px
    // before it at 256 and is inset by 4 above and below. The send button ends 4 px inside the
    // field, 256 - 4 - 20 = 232, and the field's right border of 28 is its 20 px with 4 on either
    // side.
    EXPECT_EQ(bar.getClearButton().getBounds(), juce::Rectangle<int>(264, 0, 36, 36));
    EXPECT_EQ(bar.getEditor().getBounds(), juce::Rectangle<int>(0, 4, 256, 28));
    ASSERT_NE(bar.getSendButton(), nullptr);
    EXPECT_EQ(bar.getSendButton()->getBounds(), juce::Rectangle<int>(232, 8, 20, 20));
    EXPECT_EQ(bar.getEditor().getBorder().getRight(), 28);

    // With both buttons hidden the field takes the full 300 px, and the clear button gives up its
    // bounds altogether.
    bar.setSubmitButtonVisible(false);
    bar.setDismissButtonVisible(false);
    EXPECT_EQ(bar.getEditor().getBounds(), juce::Rectangle<int>(0, 4, 300, 28));
    EXPECT_TRUE(bar.getClearButton().getBounds().isEmpty());
    EXPECT_FALSE(bar.getSendButton()->isVisible());
}

TEST(PlayerSearchBar, SubmissionsAreTrimmedAndNeverEmpty)
{
    ChromeTree texts;
    // The bar sits in a parent so that it can later be disabled from outside.
    juce::Component parent;
    PlayerSearchBarComponent bar;
    parent.addAndMakeVisible(bar);
    bar.setSubmitButtonVisible(true);
    bar.setBounds(0, 0, 300, 36);
    std::vector<juce::String> submitted;
    bar.onSubmit = [&submitted](const juce::String& text) { submitted.push_back(text); };

    struct Case
    {
        const char* typed;
        bool sendEnabled;
        size_t submissions;
    };
    // The counts are running totals, because submitted is not cleared between the cases. Spaces
    // alone trim to nothing, so Return adds no entry.
    for (const auto& c : {Case{"   ", false, 0}, Case{"  play jazz  ", true, 1}})
    {
        bar.getEditor().setText(c.typed, true);
        pumpFor(10); // the editor tells of its change through the message queue
        EXPECT_EQ(bar.getSendButton()->isEnabled(), c.sendEnabled) << c.typed;
        EXPECT_NEAR(bar.getSendButton()->getAlpha(), c.sendEnabled ? 1.0f : 0.45f, 0.01f) << c.typed;
        bar.getEditor().onReturnKey();
        EXPECT_EQ(submitted.size(), c.submissions) << c.typed;
    }
    EXPECT_EQ(submitted.back(), "play jazz");
    EXPECT_EQ(bar.getEditor().getText(), "  play jazz  ") << "the bar itself keeps the text";

    // A JUCE component counts as disabled when its parent is. submit() is then called directly,
    // which bypasses the button, so it has to refuse by itself for the count to stay at 1.
    parent.setEnabled(false);
    EXPECT_FALSE(bar.getSendButton()->isEnabled()) << "a disabled parent disables the arrow";
    bar.submit();
    EXPECT_EQ(submitted.size(), 1u);
}

TEST(PlayerSearchBar, ClearEmptiesAndTellsAndPlaceholdersFollowTheLanguage)
{
    ChromeTree texts;
    PlayerSearchBarComponent bar;
    int dismissed = 0;
    bar.onDismiss = [&dismissed] { ++dismissed; };
    bar.getEditor().setText("abc", false);
    click(bar.getClearButton());
    EXPECT_TRUE(bar.getEditor().isEmpty());
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(bar.getEditor().placeholderText, "   Search");
    // The new placeholder reaches the editor through localeChanged, with the same three leading
    // spaces as the default text.
    bar.placeholderText = "Ask";
    bar.localeChanged();
    EXPECT_EQ(bar.getEditor().placeholderText, "   Ask");
}
} // namespace
