// The player panel's feature cards reach the advanced editor around it; a value that names no
// card does nothing.

#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "player/home/PlayerHomeModels.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

// The test calls the panel's card handler directly and reads the outcome from the editor: a known
// card hides the panel, opens the crossfeed panel and changes the main route.
TEST(AdvancedEditorPlayerHome, ThePlayersCardsReachTheEditorAndUnknownValuesDoNothing)
{
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    {
        ONYRLimiterAudioProcessorEditorV2 editor(processor);
        auto* panel = dynamic_cast<AudioPlayerPanel*>(editor.audioPlayerPanel.get());
        ASSERT_NE(panel, nullptr);
        // The editor builds its panel hidden, so without this the later check that the card closed
        // it would pass by itself.
        panel->setVisible(true);
        // These run before the real card, while an unwanted change would still show.
        for (int unknown : {0, 9, -1})
            panel->chooseFeatureAction(unknown);
        EXPECT_TRUE(panel->isVisible()) << "no card, nothing closes";
        EXPECT_FALSE(editor.crossfeedPanelOpen);

        panel->chooseFeatureAction(static_cast<int>(PlayerHomeFeatureAction::Crossfeed));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(editor.crossfeedPanelOpen);
        EXPECT_EQ(editor.activeMainRoute, ONYRLimiterAudioProcessorEditorV2::MainRoute::Crossfeed);
    }
    // The editor is gone but the processor still lives while the message loop runs.
    pumpFor(10);
}
