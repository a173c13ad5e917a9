// The editor's return home releases and re-prepares the hearing-test processor on the message
// thread while an audio thread goes on rendering it, notes sounding (run this suite under
// ThreadSanitizer).

#include "common/LocaleManager.h"
#include "hearing/editor/TessalyEditor.h"
#include "tests/hearing/AudioRenderThread.h"
#include "tests/hearing/engine/EngineFixture.h"

namespace
{
using namespace enginetest;

class ReturnHomeWhileRendering : public EngineFixture
{};

TEST_F(ReturnHomeWhileRendering, ReleaseAndPrepareMeetBlocksThatKeepRendering)
{
    LocaleManager::getInstance().loadLocale("en");
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    startLocalTest(5, {Calibration{}});
    processor->prepareToPlay(48000.0, 480);
    waitForLoad(69);

    juce::Component window;
    window.setSize(960, 840);
    auto editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    window.addAndMakeVisible(*editor);
    editor->setBounds(window.getLocalBounds());

    hearingtest::AudioRenderThread audio(*processor, 480);

    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        editor->beginPreparedTest(5);
        ASSERT_TRUE(flag(Ids::isTestActive));
        set(Ids::currentFDSampleNum, static_cast<float>(1 + round));
        processor->queueNoteOn(1 + round);
        const int before = audio.count();
        ASSERT_TRUE(pumpUntil([&] { return audio.count() > before + 3; }, 5000));
        if (round % 2 == 1)
            processor->queueNoteOff(1 + round); // fading out while the return home runs
        editor->completeReturnToHome();
        EXPECT_FALSE(flag(Ids::isTestActive));
        pumpFor(60); // the reload and the delayed position writes
    }
    waitForLoad(69);
    const int before = audio.count();
    ASSERT_TRUE(pumpUntil([&] { return audio.count() > before + 3; }, 5000));

    audio.stop();
    editor.reset();
    EXPECT_GT(audio.count(), 40);
}
} // namespace
