// The demo-player switch of the audio processor: switching on always takes the music player
// over, switching off only while the processor's own player is the controller's.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/player/PlayerController.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

TEST(DemoPlayerSwitch, OnTakesThePlayerAndOffLeavesAnotherOwnersPlayerAlone)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto& controller = PlayerController::getInstance();
    auto first = std::make_unique<ONYRLimiterAudioProcessor>();
    auto second = std::make_unique<ONYRLimiterAudioProcessor>();
    auto demoParameter = [](ONYRLimiterAudioProcessor& p) {
        return p.getMainTree().getParameter("demoPlayerEnabled")->getValue();
    };

    // Construction claims without force: the first processor keeps the player.
    EXPECT_TRUE(controller.isAudioProcessorOwner(first->getMusicPlayer()));
    EXPECT_FALSE(controller.isAudioProcessorOwner(second->getMusicPlayer()));

    second->setDemoPlayerActive(true);
    EXPECT_TRUE(controller.isAudioProcessorOwner(second->getMusicPlayer()));
    EXPECT_TRUE(controller.isPlayerEnabled());
    EXPECT_EQ(demoParameter(*second), 1.0f);

    first->setDemoPlayerActive(false);
    EXPECT_TRUE(controller.isPlayerEnabled()) << "the first processor does not own the player";
    EXPECT_EQ(demoParameter(*first), 0.0f);

    second->setDemoPlayerActive(false);
    EXPECT_FALSE(controller.isPlayerEnabled());
    EXPECT_EQ(demoParameter(*second), 0.0f);

    // A processor that goes releases its player.
    second.reset();
    EXPECT_EQ(controller.getCurrentAudioProcessor(), nullptr);
    first.reset();
    tessaly::test::pumpFor(10);
}

TEST(DemoPlayerSwitch, SetFromAHostsAudioThreadTheMessageThreadHandsThePlayerOver)
{
    // A host automates the switch on its audio thread: that thread takes no player lock; the
    // player is claimed by the message thread's follow-up.
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto& controller = PlayerController::getInstance();
    auto first = std::make_unique<ONYRLimiterAudioProcessor>();
    auto second = std::make_unique<ONYRLimiterAudioProcessor>();
    ASSERT_TRUE(controller.isAudioProcessorOwner(first->getMusicPlayer()));
    auto* parameter = second->getMainTree().getParameter("demoPlayerEnabled");
    std::thread audio([&] { parameter->setValueNotifyingHost(1.0f); });
    audio.join();
    EXPECT_FALSE(controller.isAudioProcessorOwner(second->getMusicPlayer())) << "claimed on the host's thread";
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return controller.isAudioProcessorOwner(second->getMusicPlayer()); }));
    EXPECT_TRUE(controller.isPlayerEnabled());

    std::thread off([&] { parameter->setValueNotifyingHost(0.0f); });
    off.join();
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return !controller.isPlayerEnabled(); }));
    second.reset();
    first.reset();
    tessaly::test::pumpFor(10);
}
