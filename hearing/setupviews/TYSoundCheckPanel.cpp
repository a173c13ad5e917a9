/*
 * Plays an embedded sound clip through the processor's soundCheckPlayer so that the user can check
 * the output before continuing. Showing the panel decodes the clip and hands it to the player;
 * hiding it, continuing or destroying it stops playback and unloads the clip. The panel and the
 * audio thread share the player's state: the panel sets its flags, and a timer watches "playing"
 * to notice the clip's end. Methods that touch the controls or the player's state go through
 * callOnMessageThread where they may be reached from another thread. The status line is kept as a
 * translation key, so it can be rebuilt in a new language.
 */
#include "hearing/setupviews/TYSoundCheckPanel.h"

#include "BinaryData.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "common/media/AudioFormats.h"
#include "processor/hearingtest/TessalyProcessor.h"

#include <utility>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The embedded clip decoded by the first registered format that opens it; null when none does or the
    clip is empty or unreadable. */
std::shared_ptr<TessalyAudioPlayer::Clip> decodeClip()
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    auto stream = std::make_unique<juce::MemoryInputStream>(BinaryData::sound_check_clip_wav,
                                                            (size_t) BinaryData::sound_check_clip_wavSize, false);
    std::unique_ptr<juce::AudioFormatReader> reader;
    for (int i = 0; i < formats.getNumKnownFormats() && reader == nullptr; ++i)
    {
        // A format that declines the stream may already have read from it, so the next one starts
        // again from the same position. Passing false keeps the stream alive after such a failure.
        const auto start = stream->getPosition();
        reader.reset(formats.getKnownFormat(i)->createReaderFor(stream.get(), false));
        if (reader != nullptr)
            stream.release(); // the reader owns the stream now
        else
            stream->setPosition(start);
    }
    if (reader == nullptr || reader->lengthInSamples < 1)
        return nullptr;

    const int channels = std::max(1, (int) reader->numChannels);
    // The reader counts samples in 64 bits but the buffer takes an int, so the length is capped
    // before the cast.
    const int length = (int) std::min<juce::int64>(reader->lengthInSamples, std::numeric_limits<int>::max());
    auto buffer = std::make_shared<juce::AudioBuffer<float>>(channels, length);
    buffer->clear();
    if (!reader->read(buffer.get(), 0, length, 0, true, true))
        return nullptr;

    auto clip = std::make_shared<TessalyAudioPlayer::Clip>();
    clip->buffer = std::move(buffer);
    // A reader that reports no sample rate is taken as 48000.
    clip->sampleRate = reader->sampleRate > 0.0 ? reader->sampleRate : 48000.0;
    clip->name = TYSoundCheckPanel::clipName;
    return clip;
}
} // namespace

TYSoundCheckPanel::TYSoundCheckPanel(TessalyProcessor* soundProcessor) : processor(soundProcessor)
{
    LocaleManager::getInstance().addLocaleListener(this);
    // Turning the bar off runs resized() at once, and with it layoutScaffoldContent and
    // refreshThemeColours, before the buttons exist. This is why those methods check both buttons
    // for null.
    setScaffoldScrollBarVisible(false);
    titleLabel.setText(localised("ty_sound_check_title"));
    subtitleLabel.setText(localised("ty_sound_check_subtitle"));
    setScaffoldHeaderVisible(titleLabel.getText().isNotEmpty() || subtitleLabel.getText().isNotEmpty());

    auto& content = *contentComponent;
    const auto secondary = primaryColour().withAlpha((juce::uint8) 0xcc);
    instructionLabel.setText(localised("ty_sound_check_instruction"));
    instructionLabel.setFont(juce::Font(15.0f));
    instructionLabel.setTextColour(secondary);
    instructionLabel.setJustification(juce::Justification::centred);
    instructionLabel.setUnderline(false);
    instructionLabel.setWrappedTextLayout(true);
    instructionLabel.lineHeightFactor = 1.25f;
    content.addAndMakeVisible(instructionLabel);

    // The button callbacks hold a SafePointer, which turns null when the panel is deleted, instead
    // of a bare this.
    juce::Component::SafePointer<TYSoundCheckPanel> safe(this);
    playButton = std::make_unique<HorizontalButton>(localised("ty_sound_check_play"));
    playButton->setFontSize(16.0f);
    playButton->setClickingTogglesState(false);
    showPlayTexts(false);
    playButton->onClick = [safe] {
        if (safe != nullptr)
            safe->handlePlayStop();
    };
    content.addAndMakeVisible(*playButton);

    const auto continueText = localised("ty_sound_check_continue");
    continueButton = std::make_unique<HorizontalButton>(continueText);
    continueButton->setFontSize(16.0f);
    continueButton->setClickingTogglesState(false);
    continueButton->setStateTexts(continueText, continueText);
    continueButton->updateButtonText();
    continueButton->onClick = [safe] {
        if (safe == nullptr)
            return;
        // No test without sound: the status line says why, and where to choose an output when
        // one must be chosen.
        if (safe->outputAvailable && !safe->outputAvailable())
        {
            safe->stopPlayback();
            safe->setStatus(safe->noOutputStatus());
            return;
        }
        // The clip is stopped and unloaded before the host hears of the step's end, so whatever
        // follows does not start over a playing clip.
        safe->cleanupOnExit();
        if (safe != nullptr && safe->onContinue)
            safe->onContinue();
    };
    content.addAndMakeVisible(*continueButton);

    statusLabel.setText(statusText());
    statusLabel.setFont(juce::Font(14.0f));
    statusLabel.setTextColour(secondary);
    statusLabel.setJustification(juce::Justification::centred);
    statusLabel.setUnderline(false);
    statusLabel.setWrappedTextLayout(true);
    statusLabel.lineHeightFactor = 1.2f;
    content.addAndMakeVisible(statusLabel);

    // SlideList::doLayout reads this when the panel is a card's custom content: with an inset of
    // 15 and a title row of 32 + 8, the card becomes 410 + 30 + 40 = 480 high.
    getProperties().set("preferredHeight", 410);
    refreshThemeColours();
}

// Timer, device and locale callbacks are cut off first, so none of them reaches the panel during
// teardown. The cleanup then runs while the buttons still exist, because stopPlayback resets the
// play button.
TYSoundCheckPanel::~TYSoundCheckPanel()
{
    stopTimer();
    listenToDeviceChanges(false);
    LocaleManager::getInstance().removeLocaleListener(this);
    cleanupOnExit();
    playButton->onClick = nullptr;
    continueButton->onClick = nullptr;
    onContinue = nullptr;
}

// Returns true when the operation was posted, and the caller must then return at once. The posted
// call enters the same method again, now on the message thread, gets false here and does the work.
// If the panel is deleted in the meantime, the call is dropped.
bool TYSoundCheckPanel::callOnMessageThread(void (TYSoundCheckPanel::*operation)())
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        return false;
    juce::Component::SafePointer<TYSoundCheckPanel> safe(this);
    juce::MessageManager::callAsync([safe, operation] {
        if (auto* panel = safe.getComponent())
            (panel->*operation)();
    });
    return true;
}

// A status text may contain the placeholder {audio_settings}, which is filled with the translated
// name of that button in capitals, so the message matches the current language.
juce::String TYSoundCheckPanel::statusText() const
{
    return localised(statusKey.toRawUTF8())
        .replace("{audio_settings}", localised("top_bar_audio_settings_button").toUpperCase());
}

void TYSoundCheckPanel::setStatus(const juce::String& key)
{
    statusKey = key;
    statusLabel.setText(statusText());
}

void TYSoundCheckPanel::showPlayTexts(bool playing)
{
    if (playButton == nullptr)
        return;
    const auto stop = localised("ty_sound_check_stop");
    // While the clip plays, both state texts are the stop text, so the caption does not depend on
    // the toggle state.
    playButton->setStateTexts(playing ? stop : localised("ty_sound_check_play"), stop);
    playButton->updateButtonText();
}

void TYSoundCheckPanel::loadClipIfNeeded()
{
    // Does nothing once a clip is loaded. After a failed decode clipLoaded stays false, so the
    // next press of play or the next showing tries again.
    if (callOnMessageThread(&TYSoundCheckPanel::loadClipIfNeeded) || clipLoaded || processor == nullptr)
        return;
    auto clip = decodeClip();
    // Recorded now because the clip pointer is empty after the move below.
    const bool loaded = clip != nullptr;
    if (loaded)
    {
        auto& player = processor->soundCheckPlayer;
        // The player is told to stop before its clip is swapped, and the position goes back to 0
        // so that the new clip does not start at an old offset.
        player.stopRequested.store(true);
        player.playing.store(false);
        player.clip.store(std::move(clip));
        player.position.store(0.0);
    }
    clipLoaded = loaded;
    // A load failure outranks a missing output, since without a clip an output would not help.
    setStatus(!clipLoaded                             ? "ty_sound_check_status_load_failed"
              : outputAvailable && !outputAvailable() ? noOutputStatus()
                                                      : "ty_sound_check_status_ready_fading");
}

void TYSoundCheckPanel::updateOutputState()
{
    if (callOnMessageThread(&TYSoundCheckPanel::updateOutputState))
        return;
    // Without an outputAvailable callback the output counts as open.
    const bool open = !outputAvailable || outputAvailable();
    if (!open)
    {
        // The playing state is recorded just on the first notice of a loss. stopPlayback clears
        // the flag, so a second notice would otherwise overwrite resumeWhenBack with false and the
        // clip would not resume.
        if (!showsNoOutput())
        {
            // A clip that was playing when the output went plays again when it comes back.
            resumeWhenBack = processor != nullptr && processor->soundCheckPlayer.playing.load();
            stopPlayback();
        }
        setStatus(noOutputStatus()); // a lost output may have been given up meanwhile, or be lost now
        return;
    }
    if (showsNoOutput())
    {
        setStatus(clipLoaded ? "ty_sound_check_status_ready_fading" : "ty_sound_check_status_initial");
        // The exchange clears the wish before acting on it, so one loss leads to one resume at
        // most. handlePlayStop starts the clip here because stopPlayback left "playing" false.
        if (std::exchange(resumeWhenBack, false))
            handlePlayStop();
    }
}

const char* TYSoundCheckPanel::noOutputStatus() const
{
    return outputReturning && outputReturning() ? returningStatusKey : noOutputStatusKey;
}

// Makes the registration match the wanted source, where null means none. Remembering the
// registered broadcaster lets the panel leave exactly that one, even if deviceChanges() now
// returns another, and asking twice for the same one does not register twice.
void TYSoundCheckPanel::listenToDeviceChanges(bool listen)
{
    auto* devices = listen && deviceChanges ? deviceChanges() : nullptr;
    if (devices == listenedDevices)
        return;
    if (listenedDevices != nullptr)
        listenedDevices->removeChangeListener(this);
    listenedDevices = devices;
    if (listenedDevices != nullptr)
        listenedDevices->addChangeListener(this);
}

// One press either stops a playing clip or starts it from a stopped state. The clip is loaded on
// demand, so play also works after an earlier load failed or after cleanupOnExit unloaded it.
void TYSoundCheckPanel::handlePlayStop()
{
    if (callOnMessageThread(&TYSoundCheckPanel::handlePlayStop) || processor == nullptr)
        return;
    loadClipIfNeeded();
    if (!clipLoaded)
        return;
    auto& player = processor->soundCheckPlayer;
    // The output matters just for starting: a clip that is already playing can still be stopped
    // without one.
    if (!player.playing.load() && outputAvailable && !outputAvailable())
    {
        setStatus(noOutputStatus());
        return;
    }
    if (player.playing.load())
    {
        stopPlayback();
        setStatus("ty_sound_check_status_stopped");
        return;
    }
    if (player.clip.load() != nullptr)
    {
        // "playing" is set last, so the gain, the cleared stop flag and the restart request are
        // already in place when it turns true.
        player.gain.store(1.0f);
        player.stopRequested.store(false);
        player.restartRequested.store(true);
        player.playing.store(true);
    }
    playButton->setToggleState(true, juce::dontSendNotification);
    showPlayTexts(true);
    setStatus("ty_sound_check_status_playing");
    startTimer(endWatchIntervalMs);
}

void TYSoundCheckPanel::timerCallback()
{
    // Still playing, so look again at the next tick. A stop by the user also ends the timer, which
    // keeps the ended status from replacing the stopped one.
    if (processor != nullptr && processor->soundCheckPlayer.playing.load())
        return;
    // Played out: the audio thread cleared the flag at the clip's end.
    stopPlayback();
    setStatus(endedStatusKey);
}

// Stops the timer, the player and the button's playing look, and may be called when nothing plays.
// The status is left to the caller, since the reason differs: stopped by the user, played out or
// output lost.
void TYSoundCheckPanel::stopPlayback()
{
    if (callOnMessageThread(&TYSoundCheckPanel::stopPlayback))
        return;
    stopTimer();
    if (processor != nullptr)
    {
        processor->soundCheckPlayer.stopRequested.store(true);
        processor->soundCheckPlayer.playing.store(false);
    }
    if (playButton != nullptr)
    {
        playButton->setToggleState(false, juce::dontSendNotification);
        showPlayTexts(false);
    }
}

void TYSoundCheckPanel::unloadClip()
{
    if (callOnMessageThread(&TYSoundCheckPanel::unloadClip))
        return;
    // Playback ends before the processor gives up the clip. Clearing clipLoaded afterwards makes
    // the next loadClipIfNeeded decode it again.
    stopPlayback();
    if (processor != nullptr)
        processor->unloadSoundCheckClip();
    clipLoaded = false;
}

// Leaving can be signalled more than once, for example by the continue button and then by hiding
// the panel. The flag turns away a call that arrives while an unload is still running, and a later
// repeat finds nothing playing.
void TYSoundCheckPanel::cleanupOnExit()
{
    if (callOnMessageThread(&TYSoundCheckPanel::cleanupOnExit) || cleanupInProgress)
        return;
    const bool previous = cleanupInProgress;
    cleanupInProgress = true;
    unloadClip();
    cleanupInProgress = previous;
}

void TYSoundCheckPanel::visibilityChanged()
{
    if (callOnMessageThread(&TYSoundCheckPanel::visibilityChanged))
        return;
    // Device changes are followed just while the panel is visible. A JUCE component starts
    // invisible, so being made visible for the first time is what loads the clip.
    listenToDeviceChanges(isVisible());
    if (isVisible())
        loadClipIfNeeded();
    else
        cleanupOnExit();
}

void TYSoundCheckPanel::localeChanged()
{
    if (callOnMessageThread(&TYSoundCheckPanel::localeChanged))
        return;
    refreshLocalizedText();
}

// Rebuilds the texts from state rather than from the old captions: the play button follows the
// player's flag and the status its key, so a language change during playback keeps both right. The
// header's visibility is worked out again before resized(), because a text may be empty in one
// language and not in another.
void TYSoundCheckPanel::refreshLocalizedText()
{
    titleLabel.setText(localised("ty_sound_check_title"));
    subtitleLabel.setText(localised("ty_sound_check_subtitle"));
    setScaffoldHeaderVisible(titleLabel.getText().isNotEmpty() || subtitleLabel.getText().isNotEmpty());
    instructionLabel.setText(localised("ty_sound_check_instruction"));
    showPlayTexts(processor != nullptr && processor->soundCheckPlayer.playing.load());
    if (continueButton != nullptr)
    {
        const auto text = localised("ty_sound_check_continue");
        continueButton->setStateTexts(text, text);
        continueButton->updateButtonText();
    }
    statusLabel.setText(statusText());
    refreshThemeColours();
    resized();
    repaint();
}

// In compact mode an instruction measured at 60 is raised to 70, and the column takes 70 + 20 + 44
// + 12 + 52 + 18 + 16 + 44 = 276. In the normal mode the same text keeps its 60 and the column
// takes 266.
void TYSoundCheckPanel::layoutScaffoldContent(juce::Rectangle<int>& area, bool compact)
{
    dividerBounds = {};
    instructionLabel.setFont(juce::Font(compact ? 14.5f : 15.5f));
    const int textHeight = instructionLabel.getPreferredHeightForWidth(area.getWidth());
    instructionLabel.setBounds(
        area.removeFromTop(compact ? juce::jlimit(70, 112, textHeight) : juce::jlimit(58, 90, textHeight)));
    area.removeFromTop(compact ? 20 : 24);
    if (playButton != nullptr)
        playButton->setBounds(takeCentredSlot(area, 44, 180, 44));
    area.removeFromTop(12);
    statusLabel.setFont(juce::Font(compact ? 13.5f : 14.0f));
    statusLabel.setBounds(area.removeFromTop(compact ? 52 : 44));
    area.removeFromTop(compact ? 18 : 22);
    // An area 300 wide gives a line of 276, set in by 12 on both sides. At 24 or less the width is
    // 0 and paintDivider draws nothing.
    dividerBounds = {area.getX() + 12, area.getY(), area.getWidth() > 24 ? area.getWidth() - 24 : 0, 1};
    area.removeFromTop(16);
    if (continueButton != nullptr)
        continueButton->setBounds(takeCentredSlot(area, 44, 180, 44));
}

void TYSoundCheckPanel::paintScaffoldContent(juce::Graphics& g)
{
    paintDivider(g, dividerBounds);
}

void TYSoundCheckPanel::refreshThemeColours()
{
    // The base class must run first: it gives the subtitle the theme's secondary colour, which the
    // loop below replaces with the primary colour at alpha 0xcc to match the other labels.
    TYSetupStepScaffold::refreshThemeColours();
    const auto primary = primaryColour();
    titleLabel.setTextColour(primary);
    for (auto* label : {&subtitleLabel, &instructionLabel, &statusLabel})
        label->setTextColour(primary.withAlpha((juce::uint8) 0xcc));
    if (playButton != nullptr)
        playButton->refreshThemeColours();
    if (continueButton != nullptr)
        continueButton->refreshThemeColours();
    repaint();
}
