#include "assistant/panel/AIChatPanel.h"
#include "assistant/panel/ChatPanelPreview.h"
#include "assistant/transcript/ChatTranscriptView.h"

#include <gtest/gtest.h>

namespace
{
AIChatPanel* chatPanelIn(juce::Component& view)
{
    for (auto* child : view.getChildren())
        if (auto* panel = dynamic_cast<AIChatPanel*>(child))
            return panel;
    return nullptr;
}
} // namespace

TEST(ChatPanelPreview, TheDemoEndsFollowedToItsLastItemWithNoTickLeftForTheRealTimer)
{
    // The picture must not depend on when it is drawn: a follow scroll still running would be
    // caught wherever the real timer had taken it by then.
    for (auto make : {&ChatPanelPreview::create, &ChatPanelPreview::createCompact})
    {
        auto view = make();
        ChatPanelPreview::fillDemo(*view);
        auto* panel = chatPanelIn(*view);
        ASSERT_NE(panel, nullptr);
        auto& transcript = panel->getTranscript();
        EXPECT_FALSE(transcript.isTimerRunning());
        EXPECT_EQ(transcript.followDistance(), 0);
        EXPECT_GT(transcript.getScrollArea().getViewPositionY(), 0) << "the demo is longer than the panel";
    }
}
