// The listening checklist and the sound check as real components: rows, the English fallback of a
// missing text, the callbacks; the clip in the hearing-test processor across shows, hides, presses
// and the end of the clip, the clip as it is heard, and calls from another thread.

#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/AudioSetupChecklistForm.h"
#include "hearing/setupviews/TYSoundCheckPanel.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <numeric>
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

TEST_F(SoundCheckTest, ShowingLoadsOnceHidingUnloadsAndTheEndOfTheClipOffersPlayAgain)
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
    EXPECT_EQ(panel.statusLabel.getText(), "Playing stereo sound check.");
    EXPECT_GT(blocksUntilStopped(processor, 1000), 0);
    // Once the clip has played out, the button offers it again and the status says it ended.
    EXPECT_TRUE(pumpUntil([&] { return panel.playButton->getButtonText() == "PLAY AUDIO"; }, 2000));
    EXPECT_EQ(panel.statusLabel.getText(), "The clip has ended. Press \"PLAY AUDIO\" to hear it again.");
    click(*panel.playButton);
    EXPECT_TRUE(processor.soundCheckPlayer.playing.load()) << "the press starts the clip again";
    EXPECT_TRUE(processor.soundCheckPlayer.restartRequested.load());
    EXPECT_EQ(panel.playButton->getButtonText(), "STOP");
    pumpFor(400);
    EXPECT_EQ(panel.playButton->getButtonText(), "STOP") << "a playing clip keeps STOP";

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

TEST_F(SoundCheckTest, TheClipIsHeardForOverTwelveSecondsRisingToItsFullLevelWithinThreeSeconds)
{
    // The clip as the listener hears it: rendered by the processor at 48 kHz, with the player's
    // fade. Its level in each half second, and its spectrum once at full level, in octave bands.
    TYSoundCheckPanel panel(&processor);
    host.addAndMakeVisible(panel);
    click(*panel.playButton);
    ASSERT_TRUE(processor.soundCheckPlayer.playing.load());
    constexpr int rate = 48000, block = 480;
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    std::vector<float> left, right;
    while (processor.soundCheckPlayer.playing.load() && left.size() < (size_t) rate * 20)
    {
        processor.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + block);
    }
    const double seconds = (double) left.size() / rate;
    EXPECT_GT(seconds, 12.5) << "the check sounds long enough to set a volume";
    EXPECT_LT(seconds, 12.8);

    const auto levelDb = [](const std::vector<float>& x, size_t from, size_t count) {
        double sum = 0.0;
        for (size_t i = from; i < from + count && i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return 10.0 * std::log10(sum / (double) count + 1.0e-20);
    };
    const size_t half = rate / 2;
    std::vector<double> halves;
    for (size_t i = 0; i + half <= left.size(); i += half)
        halves.push_back(levelDb(left, i, half));
    for (size_t k = 1; k < 6; ++k)
        EXPECT_GT(halves[k], halves[k - 1] + 2.0) << "still rising at " << k * 0.5 << " s";
    EXPECT_LT(halves[0], halves[6] - 25.0) << "it starts quietly";
    for (size_t k = 6; k < 24; ++k)
        EXPECT_NEAR(halves[k], halves[6], 0.5) << "full level from 3 s on, at " << k * 0.5 << " s";
    EXPECT_GT(halves[6], -16.0);
    const auto peak = juce::FloatVectorOperations::findMinAndMax(left.data(), (int) left.size());
    EXPECT_LE(std::max(-peak.getStart(), peak.getEnd()), 1.0f);
    EXPECT_NEAR(levelDb(left, 4 * rate, 4 * rate), levelDb(right, 4 * rate, 4 * rate), 1.0) << "both ears alike";

    // Broadband: every octave from 63 Hz to 8 kHz holds a fair share of the sound, as in pink
    // noise; and each ear hears its own noise.
    std::vector<float> steady(left.begin() + 4 * rate, left.begin() + 12 * rate);
    std::vector<double> octaves;
    for (double centre = 62.5; centre < 9000.0; centre *= 2.0)
    {
        auto band = steady;
        for (int pass = 0; pass < 2; ++pass)
        {
            juce::dsp::IIR::Filter<float> low, high;
            high.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass(rate, centre / std::sqrt(2.0));
            low.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass(rate, centre * std::sqrt(2.0));
            for (auto& v : band)
                v = low.processSample(high.processSample(v));
        }
        octaves.push_back(levelDb(band, 0, band.size()));
    }
    const double mean = std::accumulate(octaves.begin(), octaves.end(), 0.0) / (double) octaves.size();
    for (size_t k = 0; k < octaves.size(); ++k)
        EXPECT_NEAR(octaves[k], mean, 4.0) << "octave " << 62.5 * std::pow(2.0, (double) k) << " Hz";
    double product = 0.0, l2 = 0.0, r2 = 0.0;
    for (size_t i = 4 * rate; i < 12 * (size_t) rate; ++i)
    {
        product += (double) left[i] * right[i];
        l2 += (double) left[i] * left[i];
        r2 += (double) right[i] * right[i];
    }
    EXPECT_LT(std::abs(product) / std::sqrt(l2 * r2), 0.2) << "the ears hear two different noises";
}

TEST_F(SoundCheckTest, WithoutAnOutputNothingPlaysNorContinuesUntilADeviceOpens)
{
    // The device manager's change message is what tells the panel that an output came or went.
    bool open = false, returning = false;
    juce::ChangeBroadcaster devices;
    TYSoundCheckPanel panel(&processor);
    panel.outputAvailable = [&] { return open; };
    panel.outputReturning = [&] { return returning; };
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

    // An output opens: ready, and the clip plays; it is lost while playing (its sound server went
    // away): the clip stops, and the status sends the listener to no device choice, whatever is
    // pressed, for the output comes back by itself.
    open = true;
    devices.sendSynchronousChangeMessage();
    EXPECT_EQ(panel.statusLabel.getText(),
              LocaleManager::getInstance().getString("ty_sound_check_status_ready_fading"));
    click(*panel.playButton);
    EXPECT_TRUE(processor.soundCheckPlayer.playing.load());
    open = false;
    returning = true;
    devices.sendSynchronousChangeMessage();
    EXPECT_FALSE(processor.soundCheckPlayer.playing.load());
    EXPECT_EQ(panel.playButton->getButtonText(), "PLAY AUDIO");
    const juce::String lost = "No sound for now: the audio output stopped (its sound server went away). Tessaly "
                              "opens it again by itself as soon as it is back.";
    EXPECT_EQ(panel.statusLabel.getText(), lost);
    click(*panel.continueButton);
    EXPECT_EQ(panel.statusLabel.getText(), lost);
    EXPECT_EQ(continued, 0);

    // It comes back (the sound server returned): the clip that played then plays again, and says
    // so; one stopped by hand stays stopped.
    open = true;
    returning = false;
    devices.sendSynchronousChangeMessage();
    EXPECT_TRUE(processor.soundCheckPlayer.playing.load());
    EXPECT_EQ(panel.statusLabel.getText(), LocaleManager::getInstance().getString("ty_sound_check_status_playing"));
    click(*panel.playButton);
    EXPECT_FALSE(processor.soundCheckPlayer.playing.load());
    // Lost again, and then given up (the listener closed the device): the status follows.
    open = false;
    returning = true;
    devices.sendSynchronousChangeMessage();
    click(*panel.playButton);
    EXPECT_EQ(panel.statusLabel.getText(), lost);
    returning = false;
    devices.sendSynchronousChangeMessage();
    EXPECT_EQ(panel.statusLabel.getText(), noOutput);
    open = true;
    devices.sendSynchronousChangeMessage();
    EXPECT_FALSE(processor.soundCheckPlayer.playing.load());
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
