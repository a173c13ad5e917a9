/*
 * Keeps two sets of display data side by side, one for the player's track and one for the system's
 * report, and lets showingSystemMedia choose which is painted and where transport clicks go.
 * Reports from the controller, the system reader and the locale manager update these fields on the
 * message thread and ask for a repaint. A timer compares the shown position with the last one
 * drawn and repaints only on a visible change. computeLayout supplies the geometry for painting
 * and seeking, while resized places the buttons with matching figures, so the two have to change
 * together.
 */
#include "player/library/AudioPlayerComponent.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/SafeImageDecoder.h"
#include "common/TooltipStrings.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/LocalAudioArtwork.h"
#include "player/library/PlayerIcons.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A default-constructed File has an empty path, which is how "no file" arrives here; a directory
// fails the second test.
bool isUsableFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

bool onMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}

constexpr const char* audioSettingsIcon =
    "M17 2H7c-1.1 0-2 .9-2 2v16c0 1.1.9 1.99 2 1.99L17 22c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-5 "
    "2c1.1 0 2 .9 2 2s-.9 2-2 2c-1.11 0-2-.9-2-2s.89-2 2-2zm0 16c-2.76 0-5-2.24-5-5s2.24-5 "
    "5-5 5 2.24 5 5-2.24 5-5 5zm0-8c-1.66 0-3 1.34-3 3s1.34 3 3 3 3-1.34 3-3-1.34-3-3-3z";
constexpr const char* queueIcon = "M3 6h12v2H3zm0 4h12v2H3zm0 4h8v2H3zm14-4l4 3-4 3zm-4 0l4 3-4 3z";
} // namespace

AudioPlayerComponent::AudioPlayerComponent(AudioPlayerProcessor& processor, const ParameterModel* parametersToUse)
    : AudioPlayerComponent(processor, parametersToUse, PlayerController::getInstance(),
                           std::make_unique<NowPlayingInfo>())
{
}

AudioPlayerComponent::AudioPlayerComponent(AudioPlayerProcessor& processor, const ParameterModel* parametersToUse,
                                           PlayerController& c, std::unique_ptr<NowPlayingInfo> nowPlaying)
    : playerProcessor(processor), parameters(parametersToUse), controller(c), nowPlayingInfo(std::move(nowPlaying))
{
    borderThickness = 1.4f;
    setRepaintsOnMouseActivity(true);
    trackTitle = text("audioplayer_no_track");
    trackArtist = text("audioplayer_use_demo");
    for (auto* marquee : {&titleMarquee, &artistMarquee})
    {
        marquee->setInterceptsMouseClicks(false, false);
        addChildComponent(*marquee);
    }
    titleMarquee.setFont(titleFont);
    artistMarquee.setFont(artistFont);

    // A negative style or a null icon leaves that part of the button untouched, which the repeat
    // button uses because its icons depend on its state.
    const auto makeButton = [this](int style, const char* icon, std::function<void()> action) {
        auto button = std::make_unique<ToggleIconButtonComponent>();
        // Clicks must not flip the button by themselves: what it shows is set from the player's
        // state.
        button->setClickingTogglesState(false);
        if (icon != nullptr)
            button->setIconFromSvg(PlayerIcons::svg(icon));
        if (style >= 0)
            button->setStyle(style);
        // The actions capture a plain this, so the weak pointer is tested before they run.
        juce::Component::SafePointer<AudioPlayerComponent> weak(this);
        button->onClick = [weak, action] {
            if (weak != nullptr)
                action();
        };
        addAndMakeVisible(*button);
        return button;
    };

    // Without an owner callback a click in player mode does nothing; the return keeps the command
    // from reaching the other application. In system mode the fetch after the command asks for the
    // changed state.
    previousButton = makeButton(ToggleIconButtonComponent::PlainDisc, PlayerIcons::previous, [this] {
        if (controller.isPlayerEnabled())
        {
            if (onPreviousClicked)
                onPreviousClicked();
            return;
        }
        nowPlayingInfo->sendCommand(NowPlayingInfo::commandPreviousTrack);
        nowPlayingInfo->fetch();
    });
    playPauseButton = makeButton(ToggleIconButtonComponent::AccentDisc, PlayerIcons::play, [this] {
        if (controller.isPlayerEnabled())
        {
            // Unlike previous and next, this button has a fallback: with no owner callback it
            // drives the controller directly.
            if (onPlayPauseClicked)
                onPlayPauseClicked();
            else if (controller.isPlaying())
                controller.pause(PlayerController::CommandSource::ui);
            else
                controller.play(PlayerController::CommandSource::ui);
        }
        else
        {
            nowPlayingInfo->sendCommand(NowPlayingInfo::commandTogglePlayPause);
            nowPlayingInfo->fetch();
        }
        repaint();
    });
    nextButton = makeButton(ToggleIconButtonComponent::PlainDisc, PlayerIcons::next, [this] {
        if (controller.isPlayerEnabled())
        {
            if (onNextClicked)
                onNextClicked();
            return;
        }
        nowPlayingInfo->sendCommand(NowPlayingInfo::commandNextTrack);
        nowPlayingInfo->fetch();
    });
    repeatButton = makeButton(-1, nullptr, [this] { cycleRepeatMode(); });
    // States 0 and 1 share one picture and differ only in the button's state; state 2 has its own.
    // The icons are set before showRepeatMode chooses among them.
    repeatButton->setMultiStateIcons({PlayerIcons::svg(PlayerIcons::repeat), PlayerIcons::svg(PlayerIcons::repeat),
                                      PlayerIcons::svg(PlayerIcons::repeatOne)});
    queueButton = makeButton(ToggleIconButtonComponent::PlainDisc, queueIcon, [this] {
        if (onQueueClicked)
            onQueueClicked();
    });
    audioSettingsButton = makeButton(ToggleIconButtonComponent::PlainDisc, audioSettingsIcon, [this] {
        if (onAudioSettingsClicked)
            onAudioSettingsClicked();
    });
    volumeButton = makeButton(ToggleIconButtonComponent::PlainDisc, PlayerIcons::volume, [this] {
        if (onVolumeClicked)
            onVolumeClicked();
    });
    // Set here directly because localeChanged does nothing while the card has no parent.
    audioSettingsButton->setTooltip(text("audio_settings_title"));
    volumeButton->setTooltip(text("audio_settings_output_volume_title"));
    // The button shows the player's mode from the start, not state 0 whatever the mode.
    showRepeatMode();

    fileInfoButton = std::make_unique<PlayerFileInfoSummaryButton>();
    const auto empty = PlayerFileInfoSummaryButton::linesWithNoFile();
    fileInfoButton->setLines(empty[0], empty[1]);
    fileInfoButton->onClick = [this] {
        if (onFileInfoClicked)
            onFileInfoClicked();
    };
    addAndMakeVisible(*fileInfoButton);

    applyTransportTooltips();
    // Registration waits until the buttons exist, since the handlers reached from here use them
    // without a null check.
    LocaleManager::getInstance().addLocaleListener(this);
    controller.addListener(this);

    juce::Component::SafePointer<AudioPlayerComponent> weak(this);
    nowPlayingInfo->onUpdate = [weak](const NowPlayingInfo::Metadata& metadata) {
        if (weak != nullptr)
            weak->updateFromSystemMetadata(metadata);
    };
    // Takes over what the reader already knows, so the system fields are filled before the mode is
    // decided below. showingSystemMedia is still false here, so no repaint is asked for.
    updateFromSystemMetadata(nowPlayingInfo->getLatest());

    // About 30 ticks a second; timerCallback returns at once until the card has a parent.
    startTimer(33);
    // The owner cannot have set onFileLoaded yet, so a demo track loaded here is not announced.
    chooseInitialTrack();

    showingSystemMedia = !controller.isPlayerEnabled();
    if (showingSystemMedia && !hasSystemMetadata)
        applySystemMediaFallback();
    updateTransportButtonAvailability();
    if (getParentComponent() != nullptr)
        repaint();
    localeChanged();
}

AudioPlayerComponent::~AudioPlayerComponent()
{
    // The sources of calls are cut off first, so that no report arrives while the callbacks and
    // members below are being taken down.
    controller.removeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    nowPlayingInfo->onUpdate = nullptr;
    onPlayPauseClicked = nullptr;
    onPreviousClicked = nullptr;
    onNextClicked = nullptr;
    onQueueClicked = nullptr;
    onAudioSettingsClicked = nullptr;
    onVolumeClicked = nullptr;
    onFileInfoClicked = nullptr;
    onFileLoaded = nullptr;
    queueButton->onClick = nullptr;
    audioSettingsButton->onClick = nullptr;
    volumeButton->onClick = nullptr;
    fileInfoButton->onClick = nullptr;
}

void AudioPlayerComponent::chooseInitialTrack()
{
    const auto current = controller.getCurrentTrack();
    const auto url = playerProcessor.getLoadedURL();
    // A URL that is not a local file becomes an empty File, which isUsableFile turns down, so the
    // choice moves on to the demo.
    const auto loaded = url.isLocalFile() ? url.getLocalFile() : juce::File();
    if (isUsableFile(current.file))
    {
        setTrackInfo(current.title, current.artist, current.file);
        return;
    }
    if (isUsableFile(loaded))
    {
        setTrackInfo(loaded.getFileNameWithoutExtension(), text("audioplayer_loaded_file"), loaded);
        return;
    }
    const auto demo = PathConstants::getDemoAudioDirectory().getChildFile("Corvane_Escape.wav");
    if (isUsableFile(demo) && loadAudioFile(demo))
    {
        // loadAudioFile has just set the file name and a general second line, on the card and in
        // the processor; both are replaced here by the proper names.
        trackTitle = "Escape";
        trackArtist = "Corvane";
        playerProcessor.setTrackInfo(trackTitle, trackArtist);
    }
    else
    {
        // The failure text is not the "no track" placeholder. With the flag left true, a language
        // change would overwrite it with that placeholder.
        titleIsPlaceholder = false;
        trackTitle = text("audioplayer_load_failed");
        trackArtist = text("audioplayer_try_manual");
    }
    repaint();
}

void AudioPlayerComponent::setTrackInfo(const juce::String& title, const juce::String& artist, const juce::File& file)
{
    // The flag records that the title is our own text and not a track's name; localeChanged
    // rewrites the title only then.
    titleIsPlaceholder = title.isEmpty();
    trackTitle = title.isNotEmpty() ? title : text("audioplayer_no_track");
    trackArtist = artist;
    setAlbumArtFromFile(file);
    repaint();
}

void AudioPlayerComponent::setTrackInfo(const juce::String& title, const juce::String& artist)
{
    titleIsPlaceholder = title.isEmpty();
    trackTitle = title.isNotEmpty() ? title : text("audioplayer_no_track");
    trackArtist = artist;
    // Dropped explicitly, or the previous track's picture would stay beside the new name.
    albumArt = {};
    repaint();
}

bool AudioPlayerComponent::loadAudioFile(const juce::File& file)
{
    // The processor is asked first, so a refused file leaves the card's title, artwork and flag as
    // they were.
    if (!playerProcessor.loadAudioFile(file))
        return false;
    titleIsPlaceholder = false;
    trackTitle = file.getFileNameWithoutExtension();
    trackArtist = text("audioplayer_loaded_file");
    setAlbumArtFromFile(file);
    playerProcessor.setTrackInfo(trackTitle, trackArtist);
    repaint();
    // Called last, when the card and the processor already agree on the new track, so the owner
    // can read either.
    if (onFileLoaded)
        onFileLoaded();
    return true;
}

void AudioPlayerComponent::setAlbumArtFromFile(const juce::File& file)
{
    const auto bytes = LocalAudioArtwork::loadEncodedArtworkData(file);
    // The image is assigned in both cases: a file without artwork clears the picture of the one
    // before.
    albumArt = bytes.getSize() > 0 ? SafeImageDecoder::decode(bytes.getData(), bytes.getSize()) : juce::Image();
}

void AudioPlayerComponent::updateFromSystemMetadata(const NowPlayingInfo::Metadata& metadata)
{
    if (!onMessageThread())
    {
        juce::Component::SafePointer<AudioPlayerComponent> weak(this);
        // The metadata is captured by value because the caller's object may be gone when the
        // message runs; the weak pointer covers a card deleted in the meantime.
        juce::MessageManager::callAsync([weak, metadata] {
            if (weak != nullptr)
                weak->updateFromSystemMetadata(metadata);
        });
        return;
    }
    // Elapsed time and the playing flag do not count: a report with nothing but those is treated
    // as no media at all and resets the system fields.
    const bool carriesSomething = metadata.title.isNotEmpty() || metadata.artist.isNotEmpty()
                                  || metadata.album.isNotEmpty() || metadata.artwork.isValid()
                                  || metadata.duration > 0.0;
    if (carriesSomething)
    {
        hasSystemMetadata = true;
        systemTitle = metadata.title.isNotEmpty() ? metadata.title : text("audioplayer_no_track");
        systemArtist = metadata.artist.isNotEmpty() ? metadata.artist : text("audioplayer_system_media");
        systemDuration = metadata.duration;
        // With a duration of 200 an elapsed time of 250 becomes 200. With no known duration there
        // is no upper bound, and only negative values are raised to 0.
        systemElapsed = metadata.duration > 0.0 ? std::clamp(metadata.elapsed, 0.0, metadata.duration)
                                                : std::max(metadata.elapsed, 0.0);
        systemPlaying = metadata.playing;
        systemArtwork = metadata.artwork;
    }
    else
        applySystemMediaFallback();
    updateTransportButtonAvailability();
    // The fields are stored in player mode too, ready for a switch to system media, but then
    // nothing visible has changed.
    if (showingSystemMedia && getParentComponent() != nullptr)
        repaint();
}

void AudioPlayerComponent::applySystemMediaFallback()
{
    // Clearing the flag lets localeChanged write these texts again in a new language; a real
    // report sets it and so keeps its own names from being replaced.
    hasSystemMetadata = false;
    systemArtwork = {};
    systemTitle = text("audioplayer_no_track");
    systemArtist = text("audioplayer_system_media");
    systemDuration = 0.0;
    systemElapsed = 0.0;
    systemPlaying = false;
}

void AudioPlayerComponent::updateTransportButtonAvailability()
{
    // Previous, play/pause and next stay enabled in both modes, since each mode has its own target
    // for a click. The timer repeats this, so a change made to them from outside lasts only until
    // the next tick.
    for (auto* button : {previousButton.get(), playPauseButton.get(), nextButton.get()})
    {
        button->setEnabled(true);
        button->setAlpha(1.0f);
    }
}

void AudioPlayerComponent::applyTransportTooltips()
{
    // These texts take their language from the parameter model, so without one the five buttons
    // get no tooltip here.
    if (parameters == nullptr)
        return;
    previousButton->setTooltip(TooltipStrings::getTooltipText(TooltipStrings::player_previous, parameters->language()));
    playPauseButton->setTooltip(
        TooltipStrings::getTooltipText(TooltipStrings::player_play_pause, parameters->language()));
    nextButton->setTooltip(TooltipStrings::getTooltipText(TooltipStrings::player_next, parameters->language()));
    repeatButton->setTooltip(TooltipStrings::getTooltipText(TooltipStrings::player_repeat, parameters->language()));
    queueButton->setTooltip(TooltipStrings::getTooltipText(TooltipStrings::player_queue, parameters->language()));
}

void AudioPlayerComponent::showRepeatMode()
{
    const int mode = (int) controller.getRepeatMode();
    // Mode value 0 gives state 0, 1 gives state 1 and anything else state 2. No notification is
    // sent, because this only mirrors the controller and must not count as a click.
    repeatButton->setMultiState(mode == 0 ? 0 : (mode == 1 ? 1 : 2), juce::dontSendNotification);
}

void AudioPlayerComponent::cycleRepeatMode()
{
    using Mode = PlayerController::RepeatMode;
    const auto mode = controller.getRepeatMode();
    // The order is off, all, one and back to off. The button is then set from what the controller
    // reports, not from the value asked for.
    controller.setRepeatMode(mode == Mode::off ? Mode::all : (mode == Mode::all ? Mode::one : Mode::off));
    showRepeatMode();
}

void AudioPlayerComponent::onRepeatModeChanged(PlayerController::RepeatMode)
{
    // The reported mode is ignored: showRepeatMode reads the controller when it runs, so a call
    // that was posted and ran late still shows the current mode.
    if (repostToMessageThread(this, &AudioPlayerComponent::showRepeatMode))
        return;
    showRepeatMode();
}

juce::String AudioPlayerComponent::formatTime(double seconds)
{
    // Fractions are cut off, not rounded: 59.9 gives 0:59, and a negative time gives 0:00.
    const auto whole = (juce::int64) std::max(seconds, 0.0);
    return juce::String::formatted("%d:%02d", (int) (whole / 60), (int) (whole % 60));
}

double AudioPlayerComponent::shownPosition() const
{
    // The system position moves only when a report arrives; nothing here advances it in between.
    return showingSystemMedia ? systemElapsed : controller.getPosition();
}

double AudioPlayerComponent::shownLength() const
{
    return showingSystemMedia ? systemDuration : controller.getLength();
}

AudioPlayerComponent::Layout AudioPlayerComponent::computeLayout() const
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float cw = std::max(W - 16.0f, 0.0f);
    const float ch = std::max(H - 16.0f, 0.0f);
    const float aw = std::min(cw, 44.0f);
    const float ah = std::min(ch, 44.0f);
    // Takes an amount from the room left but stops at zero, so a narrow card yields empty boxes
    // and not negative sizes.
    const auto take = [](float& value, float amount) { value -= std::min(value, amount); };

    Layout layout;
    layout.artwork = juce::Rectangle<float>(8.0f, 8.0f, aw, ah).toNearestInt();

    const float tx0 = 8.0f + aw + std::min(cw - aw, 8.0f);
    float r = cw - aw - std::min(cw - aw, 8.0f);
    take(r, 8.0f);
    if (fileInfoButton != nullptr)
    {
        take(r, 140.0f);
        take(r, 8.0f);
    }
    for (float amount : {30.0f, 6.0f, 30.0f, 12.0f})
        take(r, amount);
    // The names end 12 before the transport row, which starts 89 left of the middle, or earlier if
    // the right-hand buttons need the room. At width 600 the limit is 199, giving a title box from
    // 60 to 199. On a very narrow card tx moves back to the limit, so the width becomes 0.
    const float limit = std::min(W / 2.0f - 89.0f - 12.0f, tx0 + r);
    const float tx = std::min(tx0, limit);
    const float tw = limit - tx;
    const float firstHeight = std::min(ah, 24.0f);
    layout.title = {(int) tx, 8, (int) tw, (int) firstHeight};
    layout.subtitle = {(int) tx, (int) (8.0f + firstHeight), (int) tw, (int) std::min(ah - firstHeight, 20.0f)};

    // Equal margins on both sides keep the time row centred. At 600 by 80 the middle part is 584 -
    // 468 = 116 wide: elapsed starts at 242, the bar runs from 282 to 318 and the total starts at
    // 322.
    const float R = fileInfoButton != nullptr ? 234.0f : 86.0f;
    const float L = std::min(cw, R);
    const float Rr = std::min(cw - L, R);
    const float mid = cw - L - Rr;
    const float g = std::min(ch - ah, 4.0f);
    const float rowY = 8.0f + ah + g;
    const float rowH = ch - ah - g;
    const float ew = std::min(mid, 36.0f);
    const float dw = std::min(mid - ew, 36.0f);
    const float a = std::min(mid - ew - dw, 4.0f);
    layout.elapsed = {(int) (8.0f + L), (int) rowY, (int) ew, (int) rowH};
    layout.total = {(int) (8.0f + L + mid - dw), (int) rowY, (int) dw, (int) rowH};
    const float free = mid - ew - dw - a;
    const float bw = free - std::min(free, 4.0f);
    layout.bar = {8.0f + L + ew + a, rowY + rowH / 2.0f - 3.0f, bw, 6.0f};
    // An empty rectangle is the signal for "no bar": paintContent skips it and resized makes the
    // hit area empty. With the summary button present this happens at widths up to 564.
    if (bw <= 0.0f || rowH <= 0.0f)
        layout.bar = {};
    return layout;
}

juce::Rectangle<int> AudioPlayerComponent::getTitleBox() const
{
    return computeLayout().title;
}

void AudioPlayerComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int cw = std::max(W - 16, 0);
    const int ch = std::max(H - 16, 0);
    const int ah = std::min(ch, 44);
    const int cy = ah / 2 + 8;

    const int left = std::min(cw, 52);
    const int x0 = left + 8;
    int rem = cw - left - std::min(cw - left, 8);
    // Places one button against the right end of the remaining room, then takes its width and gap
    // away, so the calls run from right to left.
    const auto placeFromRight = [&](juce::Component& c, int width, int height, int gapAfter) {
        c.setBounds(x0 + rem - std::min(rem, width), cy - height / 2, width, height);
        rem -= std::min(rem, width);
        rem -= std::min(rem, gapAfter);
    };
    // The transport row is 178 wide (four buttons of 30, one of 34, four gaps of 6), so half of
    // it, 89, centres it.
    const int px = W / 2 - 89;
    // On a narrow card the summary gives way (down to nothing) before the right-hand buttons
    // would run into the centred transport row.
    const int rightClusterRoom = x0 + rem - (px + 178 + 8);
    // What remains after the volume and settings buttons and their gaps. At width 600 the room is
    // 187, so the summary gets 113 and the settings button starts at 397, 8 after the transport
    // row.
    const int summaryWidth = juce::jlimit(0, 140, rightClusterRoom - 30 - 6 - 30 - 8);
    // Below 60 the summary is hidden and takes neither width nor gap, so the other two buttons
    // move right into its place. That happens at card widths under 494.
    fileInfoButton->setVisible(summaryWidth >= 60);
    placeFromRight(*fileInfoButton, summaryWidth >= 60 ? summaryWidth : 0, 30, summaryWidth >= 60 ? 8 : 0);
    placeFromRight(*volumeButton, 30, 30, 6);
    placeFromRight(*audioSettingsButton, 30, 30, 0);

    previousButton->setBounds(px, cy - 15, 30, 30);
    playPauseButton->setBounds(px + 36, cy - 17, 34, 34);
    nextButton->setBounds(px + 76, cy - 15, 30, 30);
    repeatButton->setBounds(px + 112, cy - 15, 30, 30);
    queueButton->setBounds(px + 148, cy - 15, 30, 30);

    const auto layout = computeLayout();
    seekBarBounds = layout.bar;
    // The bar is only 6 high, so the area that takes clicks reaches 8 above and 8 below it, 22 in
    // all.
    seekHitArea = layout.bar.isEmpty() ? juce::Rectangle<float>()
                                       : juce::Rectangle<float>(layout.bar.getX(), layout.bar.getY() - 8.0f,
                                                                std::max(layout.bar.getWidth(), 0.0f), 22.0f);
}

void AudioPlayerComponent::drawNameLine(juce::Graphics& g, ScrollingNameLabel& marquee, const juce::String& name,
                                        juce::Rectangle<int> box, const juce::Font& font, juce::Colour colour,
                                        float smallest)
{
    const auto fitted = TextFit::layout(name, font, (float) box.getWidth(), (float) box.getHeight(), 1);
    // The name scrolls if it is cut even after shrinking, or fits only below the smallest height
    // allowed; 0.01 absorbs rounding. The title passes the second line's 14, so a title that would
    // need 13 scrolls instead.
    const bool scrolls = !box.isEmpty() && (fitted.cut || fitted.font.getHeight() < smallest - 0.01f);
    if (scrolls)
    {
        marquee.setBounds(box);
        marquee.setTextColour(colour);
        marquee.setText(name);
    }
    // Set on every paint, so a marquee disappears again once a shorter name or a wider box lets
    // the text be drawn directly.
    marquee.setVisible(scrolls);
    if (scrolls)
        return;
    g.setColour(colour);
    TextFit::draw(g, name, box.toFloat(), font, juce::Justification::centredLeft, 1, this);
}

void AudioPlayerComponent::paintContent(juce::Graphics& g)
{
    const auto layout = computeLayout();
    const auto square = layout.artwork.toFloat();
    const auto& image = showingSystemMedia ? systemArtwork : albumArt;
    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
    {
        // The saved state ends with this block; otherwise the rounded clip would also cut off the
        // names, times and bar painted later.
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addRoundedRectangle(square, 6.0f);
        g.reduceClipRegion(clip);
        g.setOpacity(1.0f);
        g.drawImage(image, square);
    }
    else
    {
        g.setColour(TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_FILL);
        g.fillRoundedRectangle(square, 6.0f);
        g.setColour(TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_BORDER);
        // The border starts at 9 because the artwork square starts at 8 and the line is drawn 1
        // inside it; this figure has to follow the square in computeLayout.
        g.drawRoundedRectangle(9.0f, 9.0f, std::max(square.getWidth() - 2.0f, 0.0f),
                               std::max(square.getHeight() - 2.0f, 0.0f), 5.0f, 1.0f);
        // Large text may have a lower contrast. The placeholder font is 17.6 high, so the stricter
        // 4.5 applies.
        g.setColour(Theme::readableOnFill(TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_ICON,
                                          TC::AudioPlayer::NOW_PLAYING_THUMBNAIL_FILL,
                                          placeholderFont.getHeight() >= 24.0f ? 3.0 : 4.5));
        g.setFont(placeholderFont);
        g.drawText(juce::CharPointer_UTF8("\xe2\x99\xab"), square, juce::Justification::centred, false);
    }

    // Beside the centred transport the names may have little room: they fit by the kit's rule, and
    // a name still too wide scrolls.
    drawNameLine(g, titleMarquee, showingSystemMedia ? systemTitle : trackTitle, layout.title, titleFont,
                 TC::AudioPlayer::NOW_PLAYING_TEXT_PRIMARY, artistFont.getHeight());
    drawNameLine(g, artistMarquee, showingSystemMedia ? systemArtist : trackArtist, layout.subtitle, artistFont,
                 TC::AudioPlayer::NOW_PLAYING_TEXT_SECONDARY);

    const double position = shownPosition();
    const double length = shownLength();
    g.setFont(timeFont);
    g.drawText(formatTime(position), layout.elapsed, juce::Justification::centredRight, true);
    g.drawText(formatTime(length), layout.total, juce::Justification::centredLeft, true);

    if (layout.bar.isEmpty())
        return;
    const auto bar = layout.bar;
    g.setColour(TC::AudioPlayer::TRACK_PROGRESS_BACKGROUND);
    g.fillRoundedRectangle(bar, 3.0f);
    // An unknown length gives an empty bar instead of a division by zero. Position 60 of 240 on a
    // 36 wide bar fills 9.
    const double fraction = length > 0.0 ? position / length : 0.0;
    const float fill = std::max((float) fraction * bar.getWidth(), 0.0f);
    if (fill > 0.0f)
    {
        // The gradient spans the filled part, not the whole bar, so its second colour sits at the
        // play position.
        g.setGradientFill(juce::ColourGradient(TC::AudioPlayer::TRACK_PROGRESS_FILL_1, bar.getX(), bar.getY(),
                                               TC::AudioPlayer::TRACK_PROGRESS_FILL_2, bar.getX() + fill, bar.getY(),
                                               false));
        g.fillRoundedRectangle(bar.withWidth(fill), 3.0f);
    }
}

bool AudioPlayerComponent::seekAccepts(juce::Point<float> p) const
{
    // Seeking works only on the player's own track: the system's position can be shown but not set
    // from here. The cursor uses the same test, so the hand appears just where a press would seek.
    return seekHitArea.contains(p) && !showingSystemMedia && controller.getLength() > 0.0;
}

void AudioPlayerComponent::seekTo(float x)
{
    // The fraction is measured on the bar itself; the larger hit area stands in only if the bar
    // has no size.
    const auto area = seekBarBounds.getWidth() > 0.0f && seekBarBounds.getHeight() > 0.0f ? seekBarBounds : seekHitArea;
    const double length = controller.getLength();
    if (!(length > 0.0) || area.getWidth() <= 0.0f)
        return;
    // A drag beyond either end stops at the start or the end of the track. On a bar from 282 to
    // 318, x 300 gives 0.5, which is 120 s of a 240 s track.
    const double fraction = std::clamp((double) (x - area.getX()) / (double) area.getWidth(), 0.0, 1.0);
    controller.seekTo(length * fraction, PlayerController::CommandSource::ui);
    repaint();
}

void AudioPlayerComponent::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(seekAccepts(e.position) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void AudioPlayerComponent::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void AudioPlayerComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!seekAccepts(e.position))
        return;
    draggingSeek = true;
    seekTo(e.position.x);
}

void AudioPlayerComponent::mouseDrag(const juce::MouseEvent& e)
{
    // Only the press has to be on the bar; after that the pointer may leave the hit area and the
    // drag goes on.
    if (draggingSeek)
        seekTo(e.position.x);
}

void AudioPlayerComponent::mouseUp(const juce::MouseEvent&)
{
    draggingSeek = false;
}

void AudioPlayerComponent::timerCallback()
{
    if (getParentComponent() == nullptr)
        return;
    const bool playing = showingSystemMedia ? systemPlaying : controller.isPlaying();
    // The first tick with a parent sets the icon whatever the state; later ones load it only when
    // the playing state changes.
    if (!playIconKnown || playIconShowsPause != playing)
    {
        playPauseButton->setIconFromSvg(PlayerIcons::svg(playing ? PlayerIcons::pause : PlayerIcons::play));
        playIconKnown = true;
        playIconShowsPause = playing;
    }
    updateTransportButtonAvailability();

    const double position = shownPosition();
    const double length = shownLength();
    const int pixels = (int) std::lround(seekBarBounds.getWidth());
    const double fraction = length > 0.0 ? position / length : 0.0;
    // Progress is compared in whole pixels. A 240 s track on a 36 pixel bar moves a pixel about
    // every 6.7 s, so the seconds in the time text cause most of the repaints. A bar without width
    // counts as -1.
    const int progress = pixels < 1 ? -1 : (int) std::lround(fraction * pixels);
    const int elapsed = (int) position;
    const int total = (int) length;
    if (progress != lastProgressPixels || elapsed != lastElapsedSeconds || total != lastDurationSeconds)
    {
        lastProgressPixels = progress;
        lastElapsedSeconds = elapsed;
        lastDurationSeconds = total;
        repaint();
    }
}

void AudioPlayerComponent::onTrackChanged(int, const PlayerController::Track* track)
{
    if (!onMessageThread())
    {
        // The track pointer belongs to the caller and may not outlive this call, so the message
        // carries a copy; an empty optional stands for null.
        std::optional<PlayerController::Track> copy;
        if (track != nullptr)
            copy = *track;
        juce::Component::SafePointer<AudioPlayerComponent> weak(this);
        juce::MessageManager::callAsync([weak, copy] {
            // The index is not used on this card, so the posted call passes 0.
            if (weak != nullptr)
                weak->onTrackChanged(0, copy.has_value() ? &*copy : nullptr);
        });
        return;
    }
    if (track != nullptr && isUsableFile(track->file))
        setTrackInfo(track->title, track->artist, track->file);
    else
        setTrackInfo({}, {});
}

void AudioPlayerComponent::onPlayerEnabledChanged(bool)
{
    if (repostToMessageThread(this, &AudioPlayerComponent::playerEnabledChangedOnMessageThread))
        return;
    playerEnabledChangedOnMessageThread();
}

void AudioPlayerComponent::playerEnabledChangedOnMessageThread()
{
    updateTransportButtonAvailability();
    // Read from the controller and not from the reported value, so a posted call that runs late
    // still ends in the current mode.
    showingSystemMedia = !controller.isPlayerEnabled();
    if (showingSystemMedia && !hasSystemMetadata)
        applySystemMediaFallback();
    updateTransportButtonAvailability();
    if (getParentComponent() != nullptr)
        repaint();
}

void AudioPlayerComponent::localeChanged()
{
    if (repostToMessageThread(this, &AudioPlayerComponent::localeChanged))
        return;
    // One flag for all cards, touched only on the message thread. It makes a call that arrives
    // during the relabelling return at once.
    static bool relabelling = false;
    if (getParentComponent() == nullptr || relabelling)
        return;
    relabelling = true;
    audioSettingsButton->setTooltip(text("audio_settings_title"));
    volumeButton->setTooltip(text("audio_settings_output_volume_title"));
    applyTransportTooltips();
    // The placeholder title was written in the language before the change, so it is known by a
    // flag, not by comparing it with the new language's text.
    if (titleIsPlaceholder)
    {
        // An empty second line, as onTrackChanged leaves it when there is no track, stays empty
        // and gets no demo hint.
        const bool demoHint = trackArtist.isNotEmpty();
        trackTitle = text("audioplayer_no_track");
        if (demoHint)
            trackArtist = text("audioplayer_use_demo");
    }
    if (!hasSystemMetadata)
        applySystemMediaFallback();
    repaint();
    relabelling = false;
}

void AudioPlayerComponent::refreshThemeColours()
{
    for (auto* button : {previousButton.get(), playPauseButton.get(), nextButton.get(), repeatButton.get(),
                         queueButton.get(), audioSettingsButton.get(), volumeButton.get()})
        button->refreshThemeColours();
    fileInfoButton->refreshThemeColours();
    // The scrolling names are not in the lists above because drawNameLine hands them their colour
    // during this repaint.
    repaint();
}
