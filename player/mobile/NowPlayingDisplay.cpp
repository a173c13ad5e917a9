/*
 * Draws its state from one of two sources: the app's own player through the controller, or the
 * system's now-playing metadata. While the player is enabled, metadata readings are dropped and
 * the controller's callbacks, plus a refresh about once a second, supply title, artwork and
 * position; otherwise the transport buttons send system commands. Callbacks that may arrive off
 * the message thread mostly repost themselves and return, so the fields they write belong to the
 * message thread. Changes mark either a dirty region or a pending full repaint, and flushRepaint
 * turns these into one repaint call. The buttons must exist before any update, since updates set
 * their icons and states.
 */
#include "player/mobile/NowPlayingDisplay.h"
#include "ui/widgets/AnimationHold.h"
#include "ui/widgets/MessageThreadRelay.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/LocalAudioArtwork.h"
#include "processor/ProcessorModels.h"
#include "processor/metering/ONYRVisualizationEngine.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <cmath>
#include <optional>

namespace
{
using Source = PlayerController::CommandSource;

const char* const playSvg = R"(<svg viewBox="0 0 24 24"><path fill="#fff" d="M8 5v14l11-7z"/></svg>)";
const char* const pauseSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="#fff" d="M6 19h4V5H6v14zm8-14v14h4V5h-4z"/></svg>)";
const char* const previousSvg = R"(<svg viewBox="0 0 24 24"><path fill="#fff" d="M6 6h2v12H6zm3.5 6l8.5 6V6z"/></svg>)";
const char* const nextSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="#fff" d="M6 18l8.5-6L6 6v12zM16 6v12h2V6h-2z"/></svg>)";
const char* const moonSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" d="M20 14.5A8 8 0 0 1 9.5 4 8 8 0 1 0 20 14.5z"/></svg>)";
const char* const speakerSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" d="M4 9h4l5-4v14l-5-4H4zM16.5 8.5a5 5 0 0 1 0 7M19 6a8.5 8.5 0 0 1 0 12"/></svg>)";
const char* const queueSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" d="M4 6h11M4 11h11M4 16h7M17 18.5V8l4-1.5"/><circle cx="15" cy="18.5" r="2" fill="#fff"/></svg>)";
const char* const repeatSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" d="M17 2l3 3-3 3M4 11V9a4 4 0 0 1 4-4h12M7 22l-3-3 3-3M20 13v2a4 4 0 0 1-4 4H4"/></svg>)";
const char* const repeatOneSvg =
    R"(<svg viewBox="0 0 24 24"><path fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" d="M17 2l3 3-3 3M4 11V9a4 4 0 0 1 4-4h12M7 22l-3-3 3-3M20 13v2a4 4 0 0 1-4 4H4M11 10l1.5-1v6"/></svg>)";

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

bool isPlayableFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

} // namespace

// The handler is one function-local static shared by all instances. Callers install it by
// assigning through the returned reference; while it is empty, a click on the blackout button does
// nothing.
std::function<void(juce::Component&)>& NowPlayingDisplay::blackoutHandler()
{
    static std::function<void(juce::Component&)> handler;
    return handler;
}

NowPlayingDisplay::NowPlayingDisplay(ProcessorModels* m) : NowPlayingDisplay(m, Sources{}) {}

// Each source may be left null: the controller then falls back to the shared instance and the
// metadata reader to its default construction. The controller is held by reference, so one passed
// in must outlive this component.
NowPlayingDisplay::NowPlayingDisplay(ProcessorModels* m, const Sources& sources)
    : models(m), controller(sources.controller != nullptr ? *sources.controller : PlayerController::getInstance()),
      demoAudioDirectory(sources.demoAudioDirectory)
{
    cornerRadius = 12.0f;
    useMobileBacking = true;
    if (sources.bridgeState != nullptr)
        nowPlayingInfo = std::make_unique<NowPlayingInfo>(*sources.bridgeState, sources.clock);
    else
        nowPlayingInfo = std::make_unique<NowPlayingInfo>();
    LocaleManager::getInstance().addLocaleListener(this);
    controller.addListener(this);

    // Must come before the first updateFromMetadata, showRepeatMode and localeChanged calls below,
    // which dereference the buttons without a null check.
    createButtons();
    titleWindow = std::make_unique<MarqueeWindow>(titleMarquee);
    artistWindow = std::make_unique<MarqueeWindow>(artistMarquee);
    addAndMakeVisible(*titleWindow);
    addAndMakeVisible(*artistWindow);

    if (models != nullptr)
        demoPlayerListening = models->parameters.handle(Param::demoPlayerEnabled).listen(*this);

    // The callback holds a weak reference rather than this, so a reading delivered after
    // destruction finds null and is ignored.
    juce::WeakReference<NowPlayingDisplay> weak(this);
    nowPlayingInfo->onUpdate = [weak](const NowPlayingInfo::Metadata& metadata) {
        if (auto* live = weak.get())
            live->updateFromMetadata(metadata);
    };
    // Shows the reading already held, without waiting for the next onUpdate. It has no effect
    // while the player is enabled, which is why the block below fills the same fields from the
    // current track.
    updateFromMetadata(nowPlayingInfo->getLatest());

    if (playerEnabled())
    {
        const auto track = controller.getCurrentTrack();
        if (isPlayableFile(track.file))
        {
            displayTitle = track.title;
            displayArtist = track.artist;
            loadArtworkFrom(track.file);
            // The key records which source the picture came from, so updateFromInternalPlayer does
            // not decode the same file again on that account while the path stays the same.
            artworkKey = track.file.getFullPathName();
            hasMedia = true;
        }
    }
    showRepeatMode(controller.getRepeatMode());

    // Converts time constants of 5 ms (attack) and 200 ms (release) into per-tick smoothing
    // factors. At 60 ticks a second, for example, attack is 1 - exp(-1 / 0.3), about 0.96, and
    // release is 1 - exp(-1 / 12), about 0.08, so a meter jumps up almost at once and falls back
    // slowly.
    levelAttack = reductionAttack = 1.0 - std::exp(-1.0 / (timerHz * 0.005));
    levelRelease = reductionRelease = 1.0 - std::exp(-1.0 / (timerHz * 0.2));
    startTimerHz(timerHz);
    localeChanged();
}

// Every path that calls back into this object is cut first, while all members are still alive:
// both listener lists, the parameter listening, the timer and the metadata callback. Only then are
// buttons released.
NowPlayingDisplay::~NowPlayingDisplay()
{
    controller.removeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    demoPlayerListening.reset();
    stopTimer();
    nowPlayingInfo->onUpdate = nullptr;
    blackoutButton.reset();
    powerButton.reset();
}

// Builds a button, adds it as a visible child and hands ownership to the caller. The action
// receives the live component as its argument instead of capturing it, so a click that arrives
// after destruction is dropped by the weak reference.
std::unique_ptr<ToggleIconButtonComponent> NowPlayingDisplay::makeButton(const juce::String& svg, int style,
                                                                         const juce::String& tooltipKey,
                                                                         std::function<void(NowPlayingDisplay&)> action)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    // An empty string means the button gets no icon here; the repeat button, for one, receives its
    // set of icons afterwards.
    if (svg.isNotEmpty())
        button->setIconFromSvg(svg);
    button->setStyle(style);
    button->setTooltip(LocaleManager::getInstance().getString(tooltipKey));
    // A click must not flip the button by itself, because what it shows is set from the player's
    // state. The power button turns this back on after it is made.
    button->setClickingTogglesState(false);
    juce::WeakReference<NowPlayingDisplay> weak(this);
    button->onClick = [weak, action = std::move(action)] {
        if (auto* live = weak.get())
            action(*live);
    };
    addAndMakeVisible(*button);
    return button;
}

void NowPlayingDisplay::createButtons()
{
    using Style = ToggleIconButtonComponent::Style;
    powerButton = makeButton({}, Style::ToggleDisc, "nowplaying_toggle_tooltip", [](auto& bar) { bar.powerClicked(); });
    powerButton->setClickingTogglesState(true);
    // Sets the starting state without a notification, so that building the button does not run
    // powerClicked.
    powerButton->setToggleState(playerEnabled(), juce::dontSendNotification);
    blackoutButton = makeButton(moonSvg, Style::PlainDisc, "tooltip_blackout_button", [](auto& bar) {
        if (auto& handler = blackoutHandler())
            handler(bar);
    });
    prevButton =
        makeButton(previousSvg, Style::PlainDisc, "tooltip_nowplaying_prev", [](auto& bar) { bar.previousClicked(); });
    playPauseButton = makeButton(playSvg, Style::AccentDisc, "tooltip_nowplaying_playpause",
                                 [](auto& bar) { bar.playPauseClicked(); });
    nextButton = makeButton(nextSvg, Style::PlainDisc, "tooltip_nowplaying_next", [](auto& bar) { bar.nextClicked(); });
    audioSettingsButton = makeButton(speakerSvg, Style::PlainDisc, "audio_settings_title", [](auto& bar) {
        if (bar.onAudioSettingsClicked)
            bar.onAudioSettingsClicked();
    });
    // makeButton has just made the button visible, so hiding it has to come after that call. The
    // queue button below follows the same order.
    audioSettingsButton->setVisible(false);
    repeatButton =
        makeButton({}, Style::ToggleDisc, "tooltip_nowplaying_repeat", [](auto& bar) { bar.repeatClicked(); });
    // The position in this list is the integer value of the repeat mode, as showRepeatMode passes
    // it: modes 0 and 1 share one picture and mode 2 has its own.
    repeatButton->setMultiStateIcons({repeatSvg, repeatSvg, repeatOneSvg});
    repeatButton->setIconPadding(8.0f);
    queueButton = makeButton(queueSvg, Style::PlainDisc, "dsppage_home_queue", [](auto& bar) {
        if (bar.onQueueClicked)
            bar.onQueueClicked();
    });
    queueButton->setVisible(false);
}

// ---- sources ----------------------------------------------------------------------------------

bool NowPlayingDisplay::playerEnabled() const
{
    return controller.isPlayerEnabled();
}

// The null test matters: without it, a missing processor here and no processor in the controller
// would compare equal and count as ownership.
bool NowPlayingDisplay::ownsClaimedProcessor() const
{
    return playerProcessor != nullptr && controller.getCurrentAudioProcessor() == playerProcessor;
}

// The old picture is dropped before the file is tested, so a missing file, a file without embedded
// artwork or undecodable data leaves no artwork rather than that of the previous track. Callers
// set artworkKey themselves.
void NowPlayingDisplay::loadArtworkFrom(const juce::File& file)
{
    artwork = {};
    if (isPlayableFile(file))
    {
        const auto bytes = LocalAudioArtwork::loadEncodedArtworkData(file);
        if (bytes.getSize() > 0)
            artwork = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    }
    // The scaled copy is derived from artwork, so it is discarded whenever the source picture may
    // have changed; otherwise the old picture could still be drawn at an unchanged size.
    scaledArtwork = {};
    scaledArtworkSize = 0;
}

void NowPlayingDisplay::adoptArtwork(const juce::Image& image, const juce::String& key)
{
    // Comparing two juce::Image objects tells whether they share the same pixel data, not whether
    // their pixels look alike.
    if (artwork != image)
        artwork = image;
    scaledArtwork = {};
    scaledArtworkSize = 0;
    artworkKey = key;
}

void NowPlayingDisplay::resetMarquees()
{
    titleScrollOffset = 0.0f;
    artistScrollOffset = 0.0f;
    // The pause is counted in timer ticks, so timerHz ticks hold the title at its start for about
    // one second.
    titlePauseTicks = timerHz;
}

// Polls the controller for everything shown. Title and artist fall back to the processor's own
// values when the track has none, and artwork is decoded only when title, artist or path differs
// from the last poll, because this runs about once a second.
void NowPlayingDisplay::updateFromInternalPlayer()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](NowPlayingDisplay& bar) { bar.updateFromInternalPlayer(); }, false))
        return;
    const auto track = controller.getCurrentTrack();
    auto title = track.title;
    auto artist = track.artist;
    if (title.isEmpty() && playerProcessor != nullptr)
        title = playerProcessor->getTrackTitle();
    if (artist.isEmpty() && playerProcessor != nullptr)
        artist = playerProcessor->getTrackArtist();
    // A file that does not exist becomes an empty path, which makes loadArtworkFrom clear the
    // picture and leaves the key empty too.
    const auto path = isPlayableFile(track.file) ? track.file.getFullPathName() : juce::String();
    if (title != playerTitle || artist != playerArtist || path != artworkKey)
    {
        playerTitle = title;
        playerArtist = artist;
        loadArtworkFrom(juce::File(path));
        artworkKey = path;
        resetMarquees();
    }
    durationSeconds = controller.getLength();
    if (playerTitle.isNotEmpty())
        displayTitle = playerTitle;
    else
        displayTitle = text(durationSeconds > 0.0 ? "nowplaying_unknown_track" : "nowplaying_no_track");
    displayArtist = playerArtist;
    displayAlbum = {};
    positionSeconds = controller.getPosition();
    isPlaying = controller.isPlaying();
    hasMedia = durationSeconds > 0.0;
}

// Takes over a system reading, but only while the player is off and readings are not held.
// Metadata is captured by value when reposted, since the caller's reference may be gone by then.
void NowPlayingDisplay::updateFromMetadata(const NowPlayingInfo::Metadata& metadata)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [metadata](NowPlayingDisplay& bar) { bar.updateFromMetadata(metadata); }, false))
        return;
    if (playerEnabled() || systemReadingsHeld)
        return;
    // Must be worked out before the display fields are overwritten below. The album is not part of
    // this test, only of the artwork key.
    const bool changed = metadata.title != displayTitle || metadata.artist != displayArtist;
    // The line breaks keep the fields apart: title "AB" with artist "C" gives a different key from
    // title "A" with artist "BC".
    const auto key = metadata.title + "\n" + metadata.artist + "\n" + metadata.album;
    displayTitle = metadata.title;
    displayArtist = metadata.artist;
    displayAlbum = metadata.album;
    durationSeconds = metadata.duration;
    positionSeconds = metadata.elapsed;
    isPlaying = metadata.playing;
    hasMedia = metadata.title.isNotEmpty() || metadata.artist.isNotEmpty();
    setPlayIcon(isPlaying);
    if (changed)
    {
        resetMarquees();
        titleScrolls = artistScrolls = false;
        if (metadata.artwork.isValid())
            adoptArtwork(metadata.artwork, key);
        else
            adoptArtwork({}, {});
    }
    else if (metadata.artwork.isValid() && (key != artworkKey || artwork.isNull()))
    {
        // Same title and artist, but the picture is late, or the album has changed. Once key and
        // picture are in place, repeated readings skip this and keep the scaled copy.
        adoptArtwork(metadata.artwork, key);
    }
    if (getParentComponent() != nullptr)
        requestFullRepaint();
}

// Switches the display to the given track, or clears it when the pointer is null. The index is not
// used, which is why the reposted call can pass 0.
void NowPlayingDisplay::onTrackChanged(int, const PlayerController::Track* track)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The pointer is only good for the duration of this call, so the track is copied before
        // posting and the lambda passes the address of its own copy.
        std::optional<PlayerController::Track> copy;
        if (track != nullptr)
            copy = *track;
        MessageThreadRelay::postIfOffMessageThread(
            *this,
            [copy](NowPlayingDisplay& bar) {
                // The check on disk runs in the posted call, not on the calling thread. A track
                // whose file is missing by then is treated as no track.
                const bool usable = copy.has_value() && isPlayableFile(copy->file);
                bar.onTrackChanged(0, usable ? &*copy : nullptr);
            },
            false);
        return;
    }
    if (!playerEnabled())
        return;
    if (track != nullptr)
    {
        displayTitle = track->title;
        displayArtist = track->artist;
        hasMedia = true;
        loadArtworkFrom(track->file);
        artworkKey = track->file.getFullPathName();
        resetMarquees();
    }
    else
    {
        displayTitle = {};
        displayArtist = {};
        artwork = {};
        scaledArtwork = {};
        scaledArtworkSize = 0;
        artworkKey = {};
        hasMedia = false;
    }
    requestFullRepaint();
}

// Every state other than playing shows the play icon, so paused and stopped look the same on the
// button.
void NowPlayingDisplay::onTransportStateChanged(PlayerController::TransportState state)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [state](NowPlayingDisplay& bar) { bar.onTransportStateChanged(state); }, false))
        return;
    isPlaying = state == PlayerController::TransportState::playing;
    setPlayIcon(isPlaying);
    requestFullRepaint();
}

void NowPlayingDisplay::onPositionChanged(double position, double length)
{
    positionSeconds = position;
    durationSeconds = length;
    // A full repaint already covers the progress bar, so the region is added only when none is
    // waiting.
    if (fullRepaintPending)
    {
        flushRepaint();
        return;
    }
    addDirty(getProgressRegion());
    flushRepaint();
}

// Brings the button, the models and the text in line with the player's power state, then tells the
// owner through onPlayerPowerChanged. That callback runs after the fields are set, so it sees the
// new state.
void NowPlayingDisplay::onPlayerEnabledChanged(bool enabled)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [enabled](NowPlayingDisplay& bar) { bar.onPlayerEnabledChanged(enabled); }, false))
        return;
    powerButton->setToggleState(enabled, juce::dontSendNotification);
    // The demo player counts as active only when the player is on and the controller is using this
    // component's processor, not someone else's.
    if (models != nullptr)
        models->players.setDemoPlayerActive(enabled && ownsClaimedProcessor());
    if (enabled)
    {
        const auto track = controller.getCurrentTrack();
        if (isPlayableFile(track.file))
        {
            displayTitle = track.title;
            displayArtist = track.artist;
            hasMedia = true;
        }
    }
    if (onPlayerPowerChanged)
        onPlayerPowerChanged(enabled);
    requestFullRepaint();
}

void NowPlayingDisplay::onRepeatModeChanged(PlayerController::RepeatMode mode)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [mode](NowPlayingDisplay& bar) { bar.onRepeatModeChanged(mode); }, false))
        return;
    showRepeatMode(mode);
    repaint();
}

// Only moves the power button to match the parameter; values above 0.5 mean on. No notification is
// sent, so a parameter change does not come back as a click and start powerClicked.
void NowPlayingDisplay::parameterChanged(ParamId id, float newValue)
{
    if (id != Param::demoPlayerEnabled)
        return;
    MessageThreadRelay::postToMessageThread(
        *this,
        [newValue](NowPlayingDisplay& bar) {
            bar.powerButton->setToggleState(newValue > 0.5f, juce::dontSendNotification);
        },
        false);
}

void NowPlayingDisplay::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](NowPlayingDisplay& bar) { bar.localeChanged(); }, false))
        return;
    // Static, so the flag is shared by all instances and not kept for each one.
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        powerButton->setTooltip(text("nowplaying_toggle_tooltip"));
        blackoutButton->setTooltip(text("tooltip_blackout_button"));
        audioSettingsButton->setTooltip(text("audio_settings_title"));
        // The transport buttons are relabelled too, so that a language chosen after construction
        // reaches every tooltip.
        prevButton->setTooltip(text("tooltip_nowplaying_prev"));
        playPauseButton->setTooltip(text("tooltip_nowplaying_playpause"));
        nextButton->setTooltip(text("tooltip_nowplaying_next"));
        repeatButton->setTooltip(text("tooltip_nowplaying_repeat"));
        queueButton->setTooltip(text("dsppage_home_queue"));
        // These texts are cached here, so a language change reaches them only through this method.
        noMediaText = text("nowplaying_no_media");
        unknownTitleText = text("nowplaying_unknown_title");
        unknownArtistText = text("nowplaying_unknown_artist");
        requestFullRepaint();
    });
}

void NowPlayingDisplay::refreshThemeColours()
{
    for (auto* button : {powerButton.get(), blackoutButton.get(), prevButton.get(), playPauseButton.get(),
                         nextButton.get(), audioSettingsButton.get(), repeatButton.get(), queueButton.get()})
        if (button != nullptr)
            button->refreshThemeColours();
    requestFullRepaint();
}

// ---- buttons ----------------------------------------------------------------------------------

void NowPlayingDisplay::updateDemoPlayerActive(bool wasOff)
{
    if (models != nullptr)
        models->players.setDemoPlayerActive(wasOff && ownsClaimedProcessor());
}

// The state is read once, before anything changes, because the later lines need the state from
// before the click.
void NowPlayingDisplay::powerClicked()
{
    const bool wasEnabled = playerEnabled();
    if (wasEnabled)
    {
        if (ownsClaimedProcessor())
            controller.setPlayerEnabled(false);
    }
    else if (playerProcessor != nullptr)
    {
        // The processor is claimed before the player is enabled, since onPlayerEnabledChanged
        // tests ownership when it hears of the change.
        controller.claimAudioProcessor(playerProcessor, playerProcessor, true);
        controller.setPlayerEnabled(true);
    }
    powerButton->setToggleState(!wasEnabled, juce::dontSendNotification);
    updateDemoPlayerActive(!wasEnabled);
}

// With the player on, a click late in the track restarts it and a click near the start goes to the
// track before. With the player off, the system is asked instead and read again at once.
void NowPlayingDisplay::previousClicked()
{
    if (!playerEnabled())
    {
        nowPlayingInfo->sendCommand(NowPlayingInfo::commandPreviousTrack);
        nowPlayingInfo->fetch();
        return;
    }
    const int size = controller.getQueueSize();
    if (size == 0)
        return;
    if (controller.getPosition() > PlayerController::previousRestartThresholdSeconds)
    {
        controller.seekTo(0.0, Source::ui);
        return;
    }
    int current = controller.getCurrentIndex();
    // Index 0, or a negative index for no current track, wraps to the end: in a queue of 5,
    // current becomes 5 and track 4 is played, whatever the repeat mode.
    if (current < 1)
        current = size;
    controller.playTrackAtIndex(current - 1, Source::ui);
}

void NowPlayingDisplay::playPauseClicked()
{
    if (!playerEnabled())
    {
        // The icon flips before the system has answered, so the click is seen at once; the next
        // reading through updateFromMetadata sets the actual state.
        isPlaying = !isPlaying;
        setPlayIcon(isPlaying);
        requestFullRepaint();
        nowPlayingInfo->sendCommand(NowPlayingInfo::commandTogglePlayPause);
        nowPlayingInfo->fetch();
        return;
    }
    // With nothing loaded and nothing playing, the bundled demo file is tried first. If it is
    // absent or fails to load, control falls through to the ordinary play command.
    if (playerProcessor != nullptr && playerProcessor->getLength() <= 0.0 && !controller.isPlaying())
    {
        const auto folder =
            demoAudioDirectory != juce::File() ? demoAudioDirectory : PathConstants::getDemoAudioDirectory();
        const auto demo = folder.getChildFile("Corvane_Escape.wav");
        if (demo.existsAsFile() && playerProcessor->loadAudioFile(demo))
        {
            playerProcessor->setLooping(true);
            playerProcessor->startPlaybackFromBeginning();
            return;
        }
    }
    if (controller.isPlaying())
        controller.pause(Source::ui);
    else
        controller.play(Source::ui);
}

void NowPlayingDisplay::nextClicked()
{
    if (!playerEnabled())
    {
        nowPlayingInfo->sendCommand(NowPlayingInfo::commandNextTrack);
        nowPlayingInfo->fetch();
        return;
    }
    const int size = controller.getQueueSize();
    if (size == 0)
        return;
    // With no current track, an index of -1 gives 0, so the first track plays. In a queue of 5,
    // index 4 gives 5, which wraps to 0 only when the mode is repeat all; otherwise playback
    // stops.
    int next = controller.getCurrentIndex() + 1;
    if (next >= size)
    {
        if (controller.getRepeatMode() != PlayerController::RepeatMode::all)
        {
            controller.stop(Source::ui);
            return;
        }
        next = 0;
    }
    controller.playTrackAtIndex(next, Source::ui);
}

void NowPlayingDisplay::repeatClicked()
{
    const int current = (int) controller.getRepeatMode();
    // Cycles 0, 1, 2 and back to 0; any unexpected value also returns to 0.
    const int next = current == 0 ? 1 : current == 1 ? 2 : 0;
    if (next != current)
    {
        // The controller saves its state and tells its listeners, this bar among them.
        controller.setRepeatMode((PlayerController::RepeatMode) next);
    }
    showRepeatMode((PlayerController::RepeatMode) next);
    repaint();
}

void NowPlayingDisplay::showRepeatMode(PlayerController::RepeatMode mode)
{
    const int index = (int) mode;
    // A value outside 0 to 2 shows the first icon, which keeps the index within the three icons
    // set in createButtons.
    repeatButton->setMultiState(index >= 0 && index <= 2 ? index : 0, juce::dontSendNotification);
}

void NowPlayingDisplay::setPlayIcon(bool playing)
{
    playPauseButton->setIconFromSvg(playing ? pauseSvg : playSvg);
}

// ---- mouse, timer, repaint --------------------------------------------------------------------

void NowPlayingDisplay::mouseMove(const juce::MouseEvent&) {}

void NowPlayingDisplay::mouseExit(const juce::MouseEvent&)
{
    setTooltip({});
}

void NowPlayingDisplay::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Left and top edges are inside, right and bottom are not, so the fraction below stays under 1
    // and an empty seek area never matches.
    const bool inSeek = p.x >= seekBounds.getX() && p.y >= seekBounds.getY() && p.x < seekBounds.getRight()
                        && p.y < seekBounds.getBottom();
    // With no known length the click is not a seek and may still count as a compact tap. With a
    // length it ends here even when the player is off, where no seek is sent.
    if (inSeek && durationSeconds > 0.0)
    {
        if (playerEnabled())
        {
            const float fraction =
                seekBounds.getWidth() > 0.0f ? (p.x - seekBounds.getX()) / seekBounds.getWidth() : 0.0f;
            // For a bar 200 wide starting at x = 20, a click at x = 70 gives 50 / 200 = 0.25,
            // which in a 240 second track seeks to 60 seconds.
            controller.seekTo(durationSeconds * juce::jlimit(0.0, 1.0, (double) fraction), Source::ui);
        }
        requestFullRepaint();
        return;
    }
    if (getHeight() < expandedMinimumHeight && onCompactTap)
        onCompactTap();
}

void NowPlayingDisplay::visibilityChanged()
{
    // The timer is restarted whether the component was shown or hidden, so ticks continue in both
    // cases.
    stopTimer();
    startTimerHz(timerHz);
}

void NowPlayingDisplay::parentHierarchyChanged()
{
    stopTimer();
    startTimerHz(timerHz);
}

void NowPlayingDisplay::applyMeterReading(float level, float reduction)
{
    // One-pole smoothing: each tick covers a fixed share of the distance to the new reading. With
    // a factor of 0.08, a level of -10 moving towards -20 goes to -10.8 in the first tick.
    smoothedLevelDb += (float) ((level > smoothedLevelDb ? levelAttack : levelRelease) * (level - smoothedLevelDb));
    smoothedReductionDb += (float) ((reduction > smoothedReductionDb ? reductionAttack : reductionRelease)
                                    * (reduction - smoothedReductionDb));
    const float s = smoothedLevelDb;
    // Maps -20 dB to 0.1 and -6 dB to 0.4 in a straight line, flat outside that range: -13 dB
    // gives 0.1 + 0.3 * 7 / 14 = 0.25.
    levelGlowAlpha = s <= -20.0f ? 0.1f : 0.1f + 0.3f * (std::min(s, -6.0f) + 20.0f) / 14.0f;
    const float r = smoothedReductionDb;
    // Reductions up to 0.01 give no glow; above that it starts at 0.1 and reaches 0.3 at 12 dB. A
    // reduction of 6 dB gives an alpha of 0.2 and an amount of 0.5.
    reductionGlowAlpha = r <= 0.01f ? 0.0f : 0.1f + (0.3f - 0.1f) * std::min(r, 12.0f) / 12.0f;
    reductionGlowAmount = r < 0.0f ? 0.0f : std::min(r, 12.0f) / 12.0f;
    // The glow needs the whole component redrawn, so any partial region is dropped. moveMarquees,
    // which runs later in the same tick, then adds none of its own.
    fullRepaintPending = true;
    dirtyRegion = {};
}

void NowPlayingDisplay::timerCallback()
{
    // Counts ticks so that the controller is polled about once a second rather than at the frame
    // rate.
    if (++tickCount >= timerHz)
    {
        tickCount = 0;
        if (playerEnabled() && playerProcessor != nullptr)
            updateFromInternalPlayer();
    }

    if (models != nullptr)
        if (auto* engine = models->monitors.visualisation())
        {
            if (isShowing())
                engine->noteDisplayed();
            const auto& meters = engine->output().meters[0];
            // The acquire load comes before the relaxed reads, so that values written before a
            // matching release store of the flag are visible here. Until the flag is set, the
            // meters keep their last smoothed state.
            if (meters.updated.load(std::memory_order_acquire))
            {
                const float level = 0.5f
                                    * (meters.values[6].load(std::memory_order_relaxed)
                                       + meters.values[7].load(std::memory_order_relaxed));
                const float reduction = 0.5f
                                        * (meters.values[8].load(std::memory_order_relaxed)
                                           + meters.values[9].load(std::memory_order_relaxed));
                applyMeterReading(level, reduction);
            }
        }

    // Held still (a picture of the bar), the marquees keep their first frame.
    if (!AnimationHold::isHeld())
        moveMarquees();
    // Comes last, so the meter reading and both marquee steps of this tick end in a single
    // repaint.
    flushRepaint();
}

void NowPlayingDisplay::moveMarquees()
{
    // The step is divided by the tick rate, so text moves 30 pixels a second at any rate. A title
    // 300 wide wraps at 360, after about 12 seconds, and then rests for a second; the artist line
    // wraps without a rest.
    const float step = 30.0f / (float) timerHz;
    if (titleScrolls && titleTextWidth > titleAvailableWidth)
    {
        if (!fullRepaintPending)
            addDirty(getTitleRegion());
        if (titlePauseTicks > 0)
            --titlePauseTicks;
        else
        {
            titleScrollOffset += step;
            if (titleScrollOffset >= titleTextWidth + 60.0f)
            {
                titleScrollOffset = 0.0f;
                titlePauseTicks = timerHz;
            }
        }
    }
    if (artistScrolls && artistTextWidth > artistAvailableWidth)
    {
        if (!fullRepaintPending)
            addDirty(getArtistRegion());
        artistScrollOffset += step;
        if (artistScrollOffset >= artistTextWidth + 60.0f)
            artistScrollOffset = 0.0f;
    }
}

void NowPlayingDisplay::addDirty(juce::Rectangle<int> region)
{
    if (region.isEmpty())
        return;
    // Keeps one bounding rectangle, so two distant regions also repaint what lies between them. An
    // empty region is replaced, not joined.
    dirtyRegion = dirtyRegion.isEmpty() ? region : dirtyRegion.getUnion(region);
}

void NowPlayingDisplay::flushRepaint()
{
    // Without a parent the pending flags are kept, not cleared, so the repaint happens on the
    // first flush after the component has been added to one.
    if (getParentComponent() == nullptr)
        return;
    if (fullRepaintPending)
    {
        fullRepaintPending = false;
        dirtyRegion = {};
        repaint();
        return;
    }
    if (!dirtyRegion.isEmpty())
    {
        const auto area = dirtyRegion.getIntersection(getLocalBounds());
        dirtyRegion = {};
        if (!area.isEmpty())
            repaint(area);
    }
}

void NowPlayingDisplay::requestFullRepaint()
{
    fullRepaintPending = true;
    dirtyRegion = {};
    flushRepaint();
}

void NowPlayingDisplay::setMinimalLayout(bool minimal)
{
    if (minimal == minimalLayout)
        return;
    minimalLayout = minimal;
    // Without a parent only the cached repaint regions are brought up to date, and the full
    // repaint requested below stays pending.
    if (getParentComponent() != nullptr)
        resized();
    else
        updateCachedRepaintRegions();
    requestFullRepaint();
}

void NowPlayingDisplay::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    registerPanel(registry, MobileDemoTargetIds::Panel::nowPlaying, this,
                  "Now playing surface in the mobile preview strip with transport and player power state.");
    // The registered actions may outlive this component, so they hold a SafePointer and do nothing
    // once it is gone.
    juce::Component::SafePointer<NowPlayingDisplay> safe(this);
    if (audioSettingsButton != nullptr)
        registerButton(
            registry, MobileDemoTargetIds::Button::playerAudioDevices, audioSettingsButton.get(),
            [safe] {
                if (auto* live = safe.getComponent())
                    live->audioSettingsButton->triggerClick();
            },
            "Open the mobile audio devices and settings sheet from the now playing preview strip.");
    if (powerButton != nullptr)
        registerButton(
            registry, MobileDemoTargetIds::Button::playerPower, powerButton.get(),
            [safe] {
                if (auto* live = safe.getComponent())
                    live->powerButton->setToggleState(!live->powerButton->getToggleState(), juce::sendNotification);
            },
            "Toggle the mobile player power state.");
}
