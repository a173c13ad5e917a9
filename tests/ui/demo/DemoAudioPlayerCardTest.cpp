// The demonstration audio card on a real player: loading the demonstration track and user files
// (and refusing what no format reads), the transport buttons checked against the audio that
// comes out, drops on the card and on its waveform, the times and the progress bar, both layouts,
// the output-gain knob and its viewport, its demonstration targets, and the transport pressed
// while an audio thread renders.

#include "common/media/DemoTrack.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/ParameterModelOver.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/demo/DemoCardTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/VerticalOnlyViewport.h"

#include <atomic>
#include <limits>
#include <thread>

using namespace tessaly::test;

namespace
{
class DemoAudioPlayerCardTest : public DemoCardBench
{
protected:
    std::unique_ptr<DemoAudioPlayerCard> card = std::make_unique<DemoAudioPlayerCard>(audio, nullptr);

    DemoAudioPlayerCardTest() { card->setSize(360, 220); }

    static juce::AudioBuffer<float> demoTrackSamples()
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
            new juce::MemoryInputStream(DemoTrack::wavFile().getData(), DemoTrack::wavFile().getSize(), false), true));
        juce::AudioBuffer<float> buffer(2, (int) reader->lengthInSamples);
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }
};
} // namespace

TEST_F(DemoAudioPlayerCardTest, TheDemonstrationTrackLoadsStoppedAndLoopingWithItsWholeWaveform)
{
    EXPECT_EQ(card->getTrackLabelMode(), DemoAudioPlayerCard::Empty);
    EXPECT_EQ(card->getTitle(), "Drop an audio file here");
    EXPECT_EQ(card->getSubtitle(), "or use the demo track");

    int loaded = 0;
    card->onTrackLoaded = [&] { ++loaded; };
    card->loadDemoTrack();
    const auto expected = demoTrackSamples();
    const double length = expected.getNumSamples() / 44100.0;

    EXPECT_EQ(card->getTrackLabelMode(), DemoAudioPlayerCard::DemoTrack);
    EXPECT_EQ(card->getTitle(), "Escape");
    EXPECT_EQ(card->getSubtitle(), "Corvane");
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(audio.isTransportPlaying());
    EXPECT_NEAR(audio.getLength(), length, 1e-6);
    EXPECT_EQ(card->getWaveform().getVisibleRange().getStart(), 0.0);
    EXPECT_NEAR(card->getWaveform().getVisibleRange().getEnd(), length, 1e-6);
    EXPECT_NEAR(card->getWaveform().getScrollBar().getMaximumRangeLimit(), length, 1e-6);

    // It plays the track's own samples and, looping, goes on past its end.
    card->getPlayButton().onClick();
    const int frames = expected.getNumSamples();
    const auto out = renderAudio(frames + 4 * blockSize);
    EXPECT_EQ(player::largestDifference(out, expected, 4096), 0.0f);
    EXPECT_TRUE(audio.isTransportPlaying());
    EXPECT_GT(out.getMagnitude(0, frames + blockSize, 2 * blockSize), 0.1f);

    // A player that reads no format: mode 3, and the player keeps what it had (nothing).
    AudioPlayerProcessor deaf(bookmarks);
    deaf.getFormatManager().clearFormats();
    DemoAudioPlayerCard unreadable(deaf, nullptr);
    loaded = 0;
    unreadable.onTrackLoaded = [&] { ++loaded; };
    unreadable.loadDemoTrack();
    EXPECT_EQ(unreadable.getTrackLabelMode(), DemoAudioPlayerCard::DemoFailed);
    EXPECT_EQ(unreadable.getTitle(), "Could not load the demo track");
    EXPECT_EQ(unreadable.getSubtitle(), "Load a file of your own");
    EXPECT_FALSE(deaf.hasSource());
    EXPECT_EQ(loaded, 0);
}

TEST_F(DemoAudioPlayerCardTest, PlayAlwaysStartsAtZeroRestartKeepsPlayingAndStopKeepsThePosition)
{
    const auto file = tone("song.wav", 44100);
    const auto expected = player::readAll(file);
    ASSERT_TRUE(card->loadAudioFile(file));
    int clicks = 0;
    card->onPlayPauseClicked = [&] { clicks += audio.isTransportPlaying() ? 1 : 100; };

    click(card->getPlayButton());
    EXPECT_TRUE(audio.isTransportPlaying());
    renderAudio(22050); // halfway
    click(card->getPlayButton());
    EXPECT_FALSE(audio.isTransportPlaying());
    EXPECT_EQ(clicks, 101); // each call came after the transport had changed
    renderAudio(blockSize); // the fade after the pause
    EXPECT_NEAR(audio.getPosition(), 0.5 + 512.0 / 44100.0, 0.02);

    // Play again: from 0:00, not from where it paused.
    click(card->getPlayButton());
    auto out = renderAudio(2048);
    EXPECT_EQ(player::largestDifference(out, expected, 2048), 0.0f);

    // The timer shows the pause glyph while it plays.
    card->timerCallback();
    EXPECT_TRUE(card->isShowingPauseIcon());

    // Restart while playing: back to the first samples, still playing.
    renderAudio(8192);
    card->showSkipButtons = true;
    card->getRestartButton().setVisible(true);
    click(card->getRestartButton());
    EXPECT_TRUE(audio.isTransportPlaying());
    out = renderAudio(2048);
    EXPECT_EQ(player::largestDifference(out, expected, 2048), 0.0f);

    // stopPlayback stops where it stands; a second call does nothing.
    renderAudio(4096);
    const double before = audio.getPosition();
    card->stopPlayback();
    EXPECT_FALSE(audio.isTransportPlaying());
    card->stopPlayback();
    EXPECT_NEAR(audio.getPosition(), before, 1e-9);
    card->timerCallback();
    EXPECT_FALSE(card->isShowingPauseIcon());
}

TEST_F(DemoAudioPlayerCardTest, UserFilesLoadUnderTheirNamesAndUnreadableOnesChangeNothing)
{
    for (const juce::String kind : {"wav", "flac", "ogg"})
    {
        SCOPED_TRACE(kind);
        const auto file = tone("My Song " + kind + "." + kind, 8820, kind);
        int loaded = 0;
        card->onTrackLoaded = [&] { ++loaded; };
        ASSERT_TRUE(card->loadAudioFile(file));
        EXPECT_EQ(card->getTrackLabelMode(), DemoAudioPlayerCard::UserFile);
        EXPECT_EQ(card->getTitle(), "My Song " + kind);
        EXPECT_EQ(card->getSubtitle(), "Your audio file");
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(audio.getLoadedURL(), juce::URL(file));
        EXPECT_EQ(card->getWaveform().getLastDroppedURL(), juce::URL(file));
        EXPECT_FALSE(audio.isTransportPlaying());
        EXPECT_NEAR(card->getWaveform().getVisibleRange().getEnd(), 0.2, 1e-3);
    }
    const auto good = audio.getLoadedURL();

    // Neither a file that no format reads nor a missing one changes anything.
    for (const auto& bad : {garbage("noise.wav"), folder.getChildFile("missing.wav")})
    {
        SCOPED_TRACE(bad.getFileName());
        EXPECT_FALSE(card->loadAudioFile(bad));
        EXPECT_EQ(card->getTitle(), "My Song ogg");
        EXPECT_EQ(audio.getLoadedURL(), good);
        EXPECT_NEAR(audio.getLength(), 0.2, 1e-3);
    }

    // The demonstration track afterwards clears the user file's address.
    card->loadDemoTrack();
    EXPECT_TRUE(audio.getLoadedURL().isEmpty());
}

TEST_F(DemoAudioPlayerCardTest, DropsLoadTheFirstAudioFileAndTheWaveformIgnoresUnreadableFiles)
{
    struct Case
    {
        juce::StringArray names;
        bool interested;
    };
    for (const auto& c : {Case{{"notes.txt"}, false}, Case{{"a.TXT", "b.WAV"}, true}, Case{{"x.Flac"}, true},
                          Case{{"song.m4a"}, true}, Case{{"track.aiff.bak"}, false}, Case{{}, false}})
        EXPECT_EQ(card->isInterestedInFileDrag(c.names), c.interested) << c.names.joinIntoString(",");

    card->fileDragEnter({"b.wav"}, 5, 5);
    EXPECT_TRUE(card->isDragOver());
    card->fileDragExit({"b.wav"});
    EXPECT_FALSE(card->isDragOver());

    const auto text = folder.getChildFile("README.TXT");
    folder.createDirectory();
    text.replaceWithText("words");
    const auto wav = tone("Dropped.WAV", 4410);
    card->fileDragEnter({text.getFullPathName(), wav.getFullPathName()}, 5, 5);
    card->filesDropped({text.getFullPathName(), wav.getFullPathName()}, 5, 5);
    EXPECT_FALSE(card->isDragOver());
    EXPECT_EQ(card->getTitle(), "Dropped");
    EXPECT_EQ(audio.getLoadedURL(), juce::URL(wav));

    // On the waveform: a file that no format reads leaves title, player and waveform as they were.
    auto& waveform = card->getWaveform();
    EXPECT_TRUE(waveform.isInterestedInFileDrag({"anything.bin"}));
    waveform.filesDropped({garbage("broken.wav").getFullPathName()}, 3, 3);
    pumpFor(50);
    EXPECT_EQ(card->getTitle(), "Dropped");
    EXPECT_EQ(audio.getLoadedURL(), juce::URL(wav));
    EXPECT_NEAR(waveform.getVisibleRange().getEnd(), 0.1, 1e-3);

    // A readable one loads as a user file.
    const auto other = tone("Other Take.flac", 8820, "flac");
    int loaded = 0;
    card->onTrackLoaded = [&] { ++loaded; };
    waveform.filesDropped({other.getFullPathName()}, 3, 3);
    ASSERT_TRUE(pumpUntil([&] { return loaded == 1; }));
    EXPECT_EQ(card->getTitle(), "Other Take");
    EXPECT_EQ(card->getTrackLabelMode(), DemoAudioPlayerCard::UserFile);
    EXPECT_NEAR(waveform.getVisibleRange().getEnd(), 0.2, 1e-3);

    // A press moves the player to the pointed time and shows the marker; the release starts it.
    waveform.setBounds(0, 0, 300, 60);
    waveform.mouseDown(mouseAt(waveform, {150.0f, 20.0f}));
    EXPECT_NEAR(audio.getPosition(), 0.1, 1e-3);
    EXPECT_FALSE(audio.isTransportPlaying());
    waveform.mouseDrag(mouseAt(waveform, {-40.0f, 20.0f}));
    EXPECT_EQ(audio.getPosition(), 0.0);
    waveform.mouseDrag(mouseAt(waveform, {75.0f, 20.0f}));
    waveform.mouseUp(mouseAt(waveform, {75.0f, 20.0f}, {}));
    EXPECT_TRUE(audio.isTransportPlaying());
    waveform.updateCursorPosition();
    const auto marker = waveform.getMarkerBounds();
    EXPECT_NEAR(marker.getCentreX(), 75.0f, 0.5f);
    EXPECT_EQ(marker.getWidth(), 1.5f);
    EXPECT_EQ(marker.getBottom(), 60.0f - 10.0f); // 2 px into the scroll bar
    card->stopPlayback();

    // The wheel does nothing while the whole track is in view.
    waveform.mouseWheelMove(mouseAt(waveform, {10.0f, 10.0f}),
                            juce::MouseWheelDetails{0.5f, 0.0f, false, false, false});
    EXPECT_EQ(waveform.getVisibleRange(), juce::Range<double>(0.0, waveform.getTotalLength()));
}

TEST_F(DemoAudioPlayerCardTest, TimesAndTheProgressBar)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    for (const auto& c :
         {Case{0.0, "0:00"}, Case{0.99, "0:00"}, Case{59.99, "0:59"}, Case{61.9, "1:01"}, Case{3599.0, "59:59"},
          Case{3600.0, "60:00"}, Case{-3.0, "0:00"}, Case{std::numeric_limits<double>::quiet_NaN(), "0:00"}})
        EXPECT_EQ(DemoAudioPlayerCard::formatTime(c.seconds), c.text) << c.seconds;

    // The bar's fill: none without a track or at 0:00, a quarter point filled halfway through;
    // the part past the fill looks the same in every case.
    card->showWaveform = false;
    card->getWaveform().setVisible(false);
    card->resized();
    const auto row = DemoAudioPlayerCard::layoutFor(360, 220, false, false).progressRow;
    const int y = (int) row.getY() + 2;
    const int quarter = (int) (row.getX() + row.getWidth() * 0.25f), nearEnd = (int) (row.getRight() - 6.0f);
    const auto empty = render(*card);
    ASSERT_TRUE(card->loadAudioFile(tone("half.wav", 44100)));
    const auto atStart = render(*card);
    audio.setPlaybackPosition(0.5);
    const auto halfway = render(*card);
    EXPECT_EQ(argbAt(empty, quarter, y), argbAt(atStart, quarter, y));
    EXPECT_NE(argbAt(empty, quarter, y), argbAt(halfway, quarter, y));
    EXPECT_EQ(argbAt(empty, nearEnd, y), argbAt(halfway, nearEnd, y));
}

TEST_F(DemoAudioPlayerCardTest, BothLayoutsFromOneComputation)
{
    using R = juce::Rectangle<int>;
    using F = juce::Rectangle<float>;
    struct Case
    {
        int height;
        bool waveform, skip;
        R restart, play, next, knob;
        F link;
    };
    const Case cases[] = {
        {130, true, false, {}, {164, 25, 32, 32}, {}, {282, 9, 70, 100}, {153.0f, 66.5f, 54.0f, 24.0f}},
        {130,
         true,
         true,
         {134, 29, 24, 24},
         {164, 25, 32, 32},
         {202, 29, 24, 24},
         {282, 9, 70, 100},
         {153.0f, 66.5f, 54.0f, 24.0f}},
        // Too short for the waveform above the controls: the card goes without it.
        {131, true, false, {}, {80, 74, 32, 32}, {}, {229, 60, 70, 100}, {71.0f, 114.5f, 50.0f, 32.0f}},
        {220, true, false, {}, {80, 119, 32, 32}, {}, {229, 105, 70, 100}, {71.0f, 159.0f, 50.0f, 32.0f}},
        // 260 high: the waveform takes the 38 px the controls leave.
        {260, true, false, {}, {80, 162, 32, 32}, {}, {229, 148, 70, 100}, {71.0f, 202.0f, 50.0f, 32.0f}},
        {131,
         false,
         true,
         {50, 78, 24, 24},
         {80, 74, 32, 32},
         {118, 78, 24, 24},
         {229, 60, 70, 100},
         {71.0f, 114.5f, 50.0f, 32.0f}},
        {220, false, false, {}, {80, 119, 32, 32}, {}, {229, 105, 70, 100}, {71.0f, 159.0f, 50.0f, 32.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.height) + (c.waveform ? " waveform" : "") + (c.skip ? " skip" : ""));
        DemoAudioPlayerCard view(audio, nullptr);
        view.showWaveform = c.waveform;
        view.showSkipButtons = c.skip;
        view.getRestartButton().setVisible(c.skip);
        view.getNextButton().setVisible(c.skip);
        view.getWaveform().setVisible(c.waveform);
        view.setSize(360, c.height);
        EXPECT_EQ(DemoAudioPlayerCard::layoutFor(360, c.height, c.waveform, c.skip).compact, c.height < 131);
        EXPECT_EQ(view.getPlayButton().getBounds(), c.play);
        EXPECT_EQ(view.getOutputGainKnob().getBounds(), c.knob);
        if (c.skip)
        {
            EXPECT_EQ(view.getRestartButton().getBounds(), c.restart);
            EXPECT_EQ(view.getNextButton().getBounds(), c.next);
        }
        EXPECT_EQ(view.getWaveform().isVisible(), c.height >= 246 && c.waveform);
        if (c.height >= 220)
        {
            EXPECT_TRUE(view.getLocalBounds().reduced(12).contains(c.knob)) << "the knob is whole inside the card";
        }

        // Painting puts the load link where the layout put the buttons above it.
        render(view);
        EXPECT_EQ(view.getLoadLinkBounds(), c.link);
    }

    // The rows painted without the waveform: progress straight after the first gap, the buttons
    // 8 px below its end.
    const auto bare = DemoAudioPlayerCard::layoutFor(360, 220, false, false);
    EXPECT_EQ(bare.progressRow, F(12.0f, 70.0f, 336.0f, 24.0f));
    EXPECT_TRUE(bare.waveform.isEmpty());

    // Tiny cards never get negative sizes.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{10, 10}, std::pair{40, 200}})
    {
        const auto l = DemoAudioPlayerCard::layoutFor(w, h, true, true);
        for (const auto& r : {l.title, l.subtitle, l.waveform, l.progressRow})
            EXPECT_GE(r.getHeight(), 0.0f) << w << "x" << h;
        EXPECT_GE(l.title.getWidth(), 0.0f) << w << "x" << h;
    }
}

TEST_F(DemoAudioPlayerCardTest, TheKnobTakesTheParameterWhenThereIsOneAndSuspendsItsViewportWhileDragged)
{
    BareAudioProcessor host;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"demoOutputGain", 1}, "Demo Output Gain",
                                                           juce::NormalisableRange<float>(-30.0f, 6.0f, 0.5f), -3.0f));
    juce::AudioProcessorValueTreeState withGain(host, nullptr, "demo", std::move(layout));
    BareAudioProcessor other;
    juce::AudioProcessorValueTreeState::ParameterLayout otherLayout;
    otherLayout.add(
        std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"volume", 1}, "Volume", 0.0f, 1.0f, 0.5f));
    juce::AudioProcessorValueTreeState withoutGain(other, nullptr, "other", std::move(otherLayout));

    struct Case
    {
        juce::AudioProcessorValueTreeState* tree;
        bool bound;
        double minimum, maximum, value;
    };
    for (const auto& c : {Case{&withGain, true, -30.0, 6.0, -3.0}, Case{&withoutGain, false, -20.0, 0.0, -12.0},
                          Case{nullptr, false, -20.0, 0.0, -12.0}})
    {
        auto model = c.tree != nullptr ? tessaly::test::modelOver(*c.tree) : nullptr;
        DemoAudioPlayerCard view(audio, model.get());
        auto& slider = view.getOutputGainKnob().getSlider();
        pumpFor(20); // the knob's own value arrives asynchronously
        EXPECT_EQ(view.isOutputGainBound(), c.bound);
        EXPECT_EQ(slider.getMinimum(), c.minimum);
        EXPECT_EQ(slider.getMaximum(), c.maximum);
        EXPECT_NEAR(slider.getValue(), c.value, 1e-6);
        EXPECT_EQ(view.getOutputGainKnob().getNameLabel().getText(), "OUTPUT");
    }
    // A bound knob moves the parameter.
    {
        auto model = tessaly::test::modelOver(withGain);
        DemoAudioPlayerCard view(audio, model.get());
        view.getOutputGainKnob().getSlider().setValue(-10.0, juce::sendNotificationSync);
        EXPECT_NEAR(withGain.getRawParameterValue("demoOutputGain")->load(), -10.0f, 1e-4);
    }

    // A drag suspends the nearest enclosing vertical viewport and restores its mode afterwards;
    // one that is already suspended stays so.
    VerticalOnlyViewport viewport;
    juce::Component content;
    viewport.setViewedComponent(&content, false);
    viewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    content.setSize(360, 800);
    juce::Component holder;
    content.addAndMakeVisible(holder);
    holder.addAndMakeVisible(*card);
    auto& slider = card->getOutputGainKnob().getSlider();

    card->sliderDragStarted(&slider);
    EXPECT_TRUE(viewport.isDragScrollSuspended());
    EXPECT_EQ(viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::never);
    card->sliderDragEnded(&slider);
    EXPECT_FALSE(viewport.isDragScrollSuspended());
    EXPECT_EQ(viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

    viewport.suspendDragScroll();
    card->sliderDragStarted(&slider);
    card->sliderDragEnded(&slider);
    EXPECT_TRUE(viewport.isDragScrollSuspended());
    viewport.resumeDragScroll();
    holder.removeChildComponent(card.get());
}

TEST_F(DemoAudioPlayerCardTest, DemonstrationTargetsFollowTheSettingsAndOutliveNothing)
{
    const juce::String base = "onboarding.demo.audioPlayer";
    struct Case
    {
        bool skip, load;
        juce::StringArray ids;
    };
    for (const auto& c : {Case{false, true, {"", ".loadBtn", ".outputGain", ".playPauseBtn"}},
                          Case{true, false, {"", ".outputGain", ".playPauseBtn", ".restartBtn"}}})
    {
        TargetRegistry registry(nullptr);
        DemoAudioPlayerCard view(audio, nullptr);
        view.showSkipButtons = c.skip;
        view.getRestartButton().setVisible(c.skip);
        view.showLoadButton = c.load;
        view.setSize(360, 220);
        view.registerDemoTargets(registry, base, "Audio player card used in the onboarding demonstration.");
        juce::StringArray expected;
        for (const auto& id : c.ids)
            expected.add(base + id);
        EXPECT_EQ(registry.getTargetIds(), expected);

        // Without the load link, a press where it would be does nothing.
        render(view);
        const auto link = DemoAudioPlayerCard::layoutFor(360, 220, true, c.skip).loadLink.getCentre();
        EXPECT_EQ(view.getLoadLinkBounds().isEmpty(), !c.load);
        if (!c.load)
        {
            view.mouseDown(mouseAt(view, link));
            EXPECT_EQ(view.getFileChooser(), nullptr);
        }
    }

    TargetRegistry registry(nullptr);
    card->registerDemoTargets(registry, base, "card");
    ASSERT_TRUE(card->loadAudioFile(tone("t.wav", 44100)));

    // The play target clicks the play button; the gain target reads and writes the knob.
    EXPECT_TRUE(registry.trigger(base + ".playPauseBtn"));
    ASSERT_TRUE(pumpUntil([&] { return audio.isTransportPlaying(); }));
    EXPECT_TRUE(registry.setValue(base + ".outputGain", -7.3));
    EXPECT_NEAR((double) registry.getValue(base + ".outputGain"), (double) (float) -7.3, 1e-6);
    EXPECT_TRUE(registry.getValue(base + ".outputGain").isDouble());

    card.reset();
    EXPECT_TRUE(registry.getValue(base + ".outputGain").isVoid());
    EXPECT_FALSE(registry.trigger(base + ".playPauseBtn"));
}

TEST_F(DemoAudioPlayerCardTest, TheTransportCanBePressedWhileTheAudioThreadRenders)
{
    ASSERT_TRUE(card->loadAudioFile(tone("busy.wav", 44100)));
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audioThread([&] {
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        while (running.load())
        {
            audio.processBlock(block, midi);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    card->showSkipButtons = true;
    for (int round = 0; round < 60; ++round)
    {
        card->getPlayButton().onClick();
        card->getRestartButton().onClick();
        card->timerCallback();
        if (round % 3 == 0)
            card->stopPlayback();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    running.store(false);
    audioThread.join();
    EXPECT_GT(blocks.load(), 0);
}

TEST_F(DemoAudioPlayerCardTest, ALanguageChangeRelabelsTheLinesAndTheKnob)
{
    card->loadDemoTrack();
    DemoAudioPlayerCard empty(audio, nullptr);
    LocaleManager::getInstance().loadLocale("de");
    ASSERT_TRUE(pumpUntil([&] { return empty.getTitle() == "Audiodatei hier ablegen"; }));
    EXPECT_EQ(card->getSubtitle(), "Corvane");
    EXPECT_EQ(card->getOutputGainKnob().getNameLabel().getText(), "AUSGANG");
    EXPECT_EQ(card->getOutputGainKnob().getSlider().getTooltip(), "Ausgangspegel des Demo-Players");

    // Reported from another thread, the change is posted; it does nothing for a card gone by then.
    LocaleManager::getInstance().loadLocale("en");
    ASSERT_TRUE(pumpUntil([&] { return empty.getTitle() == "Drop an audio file here"; }));
    juce::Component parent;
    parent.addAndMakeVisible(*card);
    std::thread([&] { card->localeChanged(); }).join();
    card.reset();
    pumpFor(50);
}
