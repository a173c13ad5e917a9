// The screen driven from the message thread while an audio thread renders the processor without
// pause: starts, presses, restarts, pauses and destruction meet windows that run out on the other
// thread (run this suite under ThreadSanitizer).

#include "tests/hearing/AudioRenderThread.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"

namespace
{
using namespace screentest;

class AudioThread : public TestScreenFixture
{};

TEST_F(AudioThread, TheMessageThreadDrivesScreensWhileBlocksRender)
{
    localTest();
    processor->prepareToPlay(48000.0, 480);
    waitForLoad(69);
    set(Ids::speedSetting, 3.0f); // the shortest window

    hearingtest::AudioRenderThread audio(*processor, 480);

    HearingTestFlowView::Timing immediate;
    immediate.callAfterDelay = [](int, std::function<void()> call) {
        juce::MessageManager::callAsync(std::move(call));
    };
    immediate.nowSeconds = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
    immediate.concludeDelayMs = 0;

    int presentations = 0;
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        screen = std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr, recordingSheets(), immediate);
        host.addAndMakeVisible(*screen);
        screen->setBounds(host.getLocalBounds());
        start();
        // Windows run out on the audio thread and are evaluated here.
        const int first = screen->getPresentationsStarted();
        EXPECT_TRUE(pumpUntil([&] { return screen->getPresentationsStarted() >= first + 2; }, 20000));
        pressHeard();
        pumpFor(20);
        screen->getTransportBar().setSkipPrevState(true, juce::sendNotification);
        screen->applyRestartSelection(RestartSelection::RestartCurrent);
        start();
        pumpFor(30);
        if (round % 2 == 1)
            screen->getTransportBar().setCenterToggleState(false, juce::sendNotification);
        presentations += screen->getPresentationsStarted();
        screen.reset(); // during a window (even rounds) or paused (odd rounds)
        pumpFor(10);
        EXPECT_FALSE(processor->playing.load());
    }
    audio.stop();
    EXPECT_GT(audio.count(), 0);
    EXPECT_GE(presentations, 12);
    EXPECT_FALSE(static_cast<bool>(processor->onPresentationComplete));
}
} // namespace
