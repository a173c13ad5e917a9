// The advanced editor built on a processor in a product that links the editor factories shows the
// desktop player panel over the processor's own music player, without it the editor builds none.

#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

TEST(AdvancedEditorPlayer, TheProductsFactoryGivesTheEditorItsPlayerPanelAndAnEmptyOneGivesNone)
{
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    ASSERT_NE(processor.getMusicPlayer(), nullptr);
    {
        ONYRLimiterAudioProcessorEditorV2 editor(processor);
        auto* panel = dynamic_cast<AudioPlayerPanel*>(editor.audioPlayerPanel.get());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getParentComponent(), &editor);
        EXPECT_FALSE(panel->isVisible());
    }
    pumpFor(10);

    auto installed = ONYRLimiterAudioProcessorEditorV2::playerPanelFactory();
    ONYRLimiterAudioProcessorEditorV2::playerPanelFactory() = nullptr;
    {
        ONYRLimiterAudioProcessorEditorV2 editor(processor);
        EXPECT_EQ(editor.audioPlayerPanel, nullptr);
    }
    ONYRLimiterAudioProcessorEditorV2::playerPanelFactory() = installed;
    pumpFor(10);
}
