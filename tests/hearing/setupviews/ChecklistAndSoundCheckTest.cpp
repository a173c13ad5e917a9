// The listening checklist and the sound check as real components: rows, the English fallback of a
// missing text, the callbacks; the clip in the hearing-test processor across shows, hides, presses
// and the end of the clip, and calls from another thread.

#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/AudioSetupChecklistForm.h"
#include "hearing/setupviews/TYSoundCheckPanel.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace setupviewtest;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
/** Renders blocks through the processor until its player stops or the limit is reached. */
int blocksUntilStopped(TessalyProcessor& processor, int limit)
{
    juce::AudioBuffer<float> buffer(2, 4096);
    juce::MidiBuffer midi;
    for (int n = 1; n <= limit; ++n)
    {
        processor.processBlock(buffer, midi);
        if (!processor.soundCheckPlayer.playing.load())
            return n;
    }
    return -1;
}
} // namespace

TEST(AudioSetupChecklistFormTest, RowsFallBackToEnglishAndContinueNeedsNoTick)
{
    LocaleManager::getInstance().loadLocale("en");
    EXPECT_EQ(AudioSetupChecklistForm::localizedText("audio_setup_checklist_volume", "x"), "Volume is set to 100%");
    EXPECT_EQ(AudioSetupChecklistForm::localizedText("no_such_checklist_key", "English text"), "English text");

    for (const auto& [compact, row] : {std::pair{false, 38}, std::pair{true, 34}})
    {
        SCOPED_TRACE(compact);
        CompactHost host(compact);
        AudioSetupChecklistForm form;
        host.addAndMakeVisible(form);
        form.setBounds(0, 0, 760, 460);
        EXPECT_EQ(form.volumeItem.getHeight(), row);
        EXPECT_EQ(form.listeningModeItem.getY() - form.volumeItem.getBottom(), 4);
        EXPECT_EQ(form.noteBounds.getX() - form.volumeItem.getX(), 28);
        EXPECT_EQ(form.doNotDisturbItem.getY() - form.noteBounds.getBottom(), 8);
        EXPECT_EQ(form.continueButton->getY() - form.quietRoomItem.getBottom(), compact ? 14 : 22);
        EXPECT_EQ(form.continueButton->getWidth(), 220);
        EXPECT_EQ(form.dividerBounds.getY() - form.continueButton->getBottom(), compact ? 16 : 20);

        // Without a note the row and its gap go.
        form.listeningModeNote.clear();
        form.resized();
        EXPECT_EQ(form.doNotDisturbItem.getY() - form.listeningModeItem.getBottom(), 4);
    }

    AudioSetupChecklistForm form;
    form.continueButton->triggerClick(); // no callback yet: nothing happens
    form.frequencyResponseButton.triggerClick();
    pumpFor(20);
    int continues = 0, views = 0;
    form.onContinue = [&] { ++continues; };
    form.onViewFrequencyResponse = [&] { ++views; };
    form.continueButton->triggerClick();
    form.frequencyResponseButton.triggerClick();
    pumpFor(20);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(form.getProperties()["preferredHeight"], juce::var(460));
    // The screen says that continuing does not wait for the boxes.
    EXPECT_TRUE(form.subtitleLabel.getText().contains("CONTINUE works whether or not they are ticked"));
}

TEST(AudioSetupChecklistFormTest, TheLinkColourFollowsPressHoverAndDisabling)
{
    const auto pink = juce::Colour(0xffe040a0);
    using Look = AudioSetupChecklistForm::TextLinkButtonLookAndFeel;
    EXPECT_EQ(Look::linkColour(pink, false, true, true).getAlpha(), 0xbf);
    EXPECT_EQ(Look::linkColour(pink, false, false, false).getAlpha(), 0x73);
    EXPECT_GT(Look::linkColour(pink, true, false, true).getGreen(), pink.getGreen());
    juce::TextButton button;
    Look look;
    EXPECT_TRUE(look.getTextButtonFont(button, 26).isUnderlined());
    EXPECT_EQ(look.getTextButtonFont(button, 26).getHeight(), 15.0f);
}

class SoundCheckTest : public ::testing::Test
{
protected:
    SoundCheckTest() { LocaleManager::getInstance().loadLocale("en"); }

    void click(juce::Button& button)
    {
        button.triggerClick();
        pumpFor(20);
    }

    TessalyProcessor processor;
    juce::Component host;
};

TEST_F(SoundCheckTest, ShowingLoadsOnceHidingUnloadsAndTheEndOfTheClipKeepsStop)
{
    TYSoundCheckPanel panel(&processor);
    panel.setVisible(false);
    host.addChildComponent(panel);
    panel.setBounds(0, 0, 760, 410);
    EXPECT_EQ(panel.statusLabel.getText(), "Play the sample and confirm it sounds clear in stereo.");

    panel.setVisible(true);
    ASSERT_TRUE(panel.clipLoaded);
    const auto first = processor.soundCheckPlayer.clip.load();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "music_latte.wav");
    EXPECT_EQ(panel.statusLabel.getText(),
              LocaleManager::getInstance().getString("ty_sound_check_status_ready_fading"));
    panel.setVisible(true);
    panel.visibilityChanged();
    EXPECT_EQ(processor.soundCheckPlayer.clip.load(), first) << "a second show does not reload";

    panel.setVisible(false);
    EXPECT_FALSE(panel.clipLoaded);
    EXPECT_EQ(processor.soundCheckPlayer.clip.load(), nullptr);

    // A press on the hidden panel loads first, then plays; the clip ends by itself.
    click(*panel.playButton);
    EXPECT_TRUE(processor.soundCheckPlayer.playing.load());
    EXPECT_EQ(panel.playButton->getButtonText(), "STOP");
    EXPECT_GT(blocksUntilStopped(processor, 1000), 0);
    EXPECT_EQ(panel.playButton->getButtonText(), "STOP");
    EXPECT_EQ(panel.statusLabel.getText(), "Playing stereo sound check.");
    click(*panel.playButton);
    EXPECT_TRUE(processor.soundCheckPlayer.playing.load()) << "the press restarts the clip";
    EXPECT_TRUE(processor.soundCheckPlayer.restartRequested.load());

    // A language change while playing keeps STOP in both states.
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(30);
    EXPECT_EQ(panel.playButton->getButtonText(), text("ty_sound_check_stop"));
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(30);

    // CONTINUE stops and releases the clip before it reports.
    bool unloadedFirst = false;
    panel.onContinue = [&] { unloadedFirst = processor.soundCheckPlayer.clip.load() == nullptr && !panel.clipLoaded; };
    click(*panel.continueButton);
    EXPECT_TRUE(unloadedFirst);
    EXPECT_EQ(panel.playButton->getButtonText(), "PLAY AUDIO");
}

TEST_F(SoundCheckTest, WithoutAnOutputNothingPlaysNorContinuesUntilADeviceOpens)
{
    // The device manager's change message is what tells the panel that an output came or went.
    bool open = false;
    juce::ChangeBroadcaster devices;
    TYSoundCheckPanel panel(&processor);
    panel.outputAvailable = [&] { return open; };
    panel.deviceChanges = [&] { return &devices; };
    panel.setVisible(false);
    host.addChildComponent(panel);
    panel.setBounds(0, 0, 760, 410);
    int continued = 0;
    panel.onContinue = [&] { ++continued; };
    const juce::String noOutput =
        "No audio output is open. Choose an output device in AUDIO SETTINGS, then play the sample.";

    panel.setVisible(true);
    EXPECT_EQ(panel.statusLabel.getText(), noOutput);
    struct Press
    {
        const char* label;
        juce::Button* button;
    };
    for (const auto& press : {Press{"play", panel.playButton.get()}, Press{"continue", panel.continueButton.get()}})
    {
        SCOPED_TRACE(press.label);
        click(*press.button);
        EXPECT_FALSE(processor.soundCheckPlayer.playing.load());
        EXPECT_EQ(panel.statusLabel.getText(), noOutput);
        EXPECT_EQ(continued, 0);
    }

    // An output opens: ready, and the clip plays; it closes while playing: the clip stops.
    open = true;
    devices.sendSynchronousChangeMessage();
    EXPECT_EQ(panel.statusLabel.getText(),
              LocaleManager::getInstance().getString("ty_sound_check_status_ready_fading"));
    click(*panel.playButton);
    EXPECT_TRUE(processor.soundCheckPlayer.playing.load());
    open = false;
    devices.sendSynchronousChangeMessage();
    EXPECT_FALSE(processor.soundCheckPlayer.playing.load());
    EXPECT_EQ(panel.playButton->getButtonText(), "PLAY AUDIO");
    EXPECT_EQ(panel.statusLabel.getText(), noOutput);

    open = true;
    devices.sendSynchronousChangeMessage();
    click(*panel.continueButton);
    EXPECT_EQ(continued, 1);

    // Hidden, the panel no longer follows the device.
    panel.setVisible(false);
    open = false;
    devices.sendSynchronousChangeMessage();
    EXPECT_NE(panel.statusLabel.getText(), noOutput);
}

TEST_F(SoundCheckTest, CallsFromAnotherThreadRunLaterOnTheMessageThreadOrNotAtAll)
{
    auto panel = std::make_unique<TYSoundCheckPanel>(&processor);
    std::thread([&] { panel->loadClipIfNeeded(); }).join();
    EXPECT_FALSE(panel->clipLoaded) << "nothing ran on the calling thread";
    pumpFor(20);
    EXPECT_TRUE(panel->clipLoaded);

    std::thread([&] { panel->unloadClip(); }).join();
    panel.reset();
    processor.soundCheckPlayer.clip.store(std::make_shared<TessalyAudioPlayer::Clip>());
    pumpFor(20);
    EXPECT_NE(processor.soundCheckPlayer.clip.load(), nullptr) << "the posted call found no panel";

    // Without a processor the play button does nothing and CONTINUE still reports.
    TYSoundCheckPanel alone(nullptr);
    int continues = 0;
    alone.onContinue = [&] { ++continues; };
    click(*alone.playButton);
    EXPECT_EQ(alone.statusLabel.getText(), "Play the sample and confirm it sounds clear in stereo.");
    click(*alone.continueButton);
    EXPECT_EQ(continues, 1);
}
