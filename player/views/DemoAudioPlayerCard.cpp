/*
 * Lays out and paints a small player card and turns its clicks, drops and file choices into calls
 * on an AudioPlayerProcessor. A track arrives as the embedded bytes, through loadAudioFile, or by
 * a change message from the waveform; in each case the player loads first, and looping and
 * waveform follow only if that worked. The card does not assume the play state: timerCallback
 * polls the player and brings the icon and the progress into line. resized and paintContent call
 * layoutFor with the same size and flags, which keeps the child components on the painted rows.
 * The reason in nothingPlays holds back both the play button and the waveform.
 */
#include "player/views/DemoAudioPlayerCard.h"

#include "common/RestingBeat.h"
#include "ui/theme/ThemeContrast.h"

#include "common/media/DemoTrack.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoCardRelabel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "common/TextCase.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Colours = TemplateConstantsV2;

// The path data is pasted in unescaped, so it must hold no quotes or markup characters, and its
// coordinates are those of the 24 by 24 view box. It depends on nothing but its argument, which
// lets the static icon strings below call it while the program is still initialising.
juce::String svgOf(const char* path)
{
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                        "<path d=\"M0 0h24v24H0z\" fill=\"none\"/><path fill=\"#FFFFFF\" d=\"")
           + path + "\"/></svg>";
}

// Looks the key up at each call and keeps nothing, so text fetched while painting follows a
// language change with a mere repaint. Text handed to a component or stored in a member has to be
// fetched again, which relabel does.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

const juce::String DemoAudioPlayerCard::playIconSvg = svgOf("M8 5v14l11-7z");
const juce::String DemoAudioPlayerCard::pauseIconSvg = svgOf("M6 19h4V5H6v14zm8-14v14h4V5h-4z");
const juce::String DemoAudioPlayerCard::skipBackIconSvg = svgOf("M6 6h2v12H6zm3.5 6l8.5 6V6z");
const juce::String DemoAudioPlayerCard::skipForwardIconSvg = svgOf("M6 18l8.5-6L6 6v12zM16 6v12h2V6h-2z");

// The listener, the child components and the timer are set up before the first
// refreshThemeColours, which dereferences the waveform, the knob and all three buttons and so has
// to come last.
DemoAudioPlayerCard::DemoAudioPlayerCard(AudioPlayerProcessor& p, const ParameterModel* parametersToUse)
    : player(p), parameters(parametersToUse)
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    surfaceStyle = NestedCard;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    setRepaintsOnMouseActivity(true);

    LocaleManager::getInstance().addLocaleListener(this);
    updateTrackLabelsForCurrentMode();

    waveform = std::make_unique<AudioThumbnailComponent>(player);
    waveform->addChangeListener(this);
    // The waveform starts the track itself when the mouse is released, without passing through
    // playOrPause, so the same refusal has to be given here: the owner is told and false keeps the
    // track stopped.
    waveform->startAllowed = [this] {
        if (nothingPlays.isEmpty())
            return true;
        if (onPlayRefused)
            onPlayRefused();
        return false;
    };
    addAndMakeVisible(*waveform);

    outputGain = std::make_unique<RotaryKnobContainer>(TextCase::toUpperCase(text("demo_player_output_label")));
    outputGain->setAreaHeights(70, 25);
    outputGain->setRange(-20.0, 0.0, 0.1);
    outputGain->setValue(-12.0, juce::sendNotificationAsync);
    outputGain->setValueSuffix(" dB");
    outputGain->setDecimalPlaces(1);
    outputGain->setTooltip(text("demo_player_output_tooltip"));
    // The model may be null or lack this parameter. The knob then works unattached, beginning at
    // the -12 dB set above, and isOutputGainBound answers false.
    if (parameters != nullptr && parameters->holds(gainParameter))
        gainAttachment = parameters->handle(gainParameter).attach(outputGain->getSlider());
    addAndMakeVisible(*outputGain);

    const auto iconButton = [this](int style, const juce::String& svg, std::function<void()> action, bool shown) {
        auto button = std::make_unique<ToggleIconButtonComponent>();
        // A click must not flip the button's own toggle state: which icon shows is decided by the
        // transport, in timerCallback.
        button->setClickingTogglesState(false);
        button->setStyle(style);
        button->setIconFromSvg(svg);
        button->onClick = std::move(action);
        addChildComponent(*button);
        button->setVisible(shown);
        return button;
    };
    playButton = iconButton(
        ToggleIconButtonComponent::AccentDisc, playIconSvg, [this] { playOrPause(); }, true);
    restartButton = iconButton(
        ToggleIconButtonComponent::PlainDisc, skipBackIconSvg, [this] { restart(); }, false);
    nextButton = iconButton(ToggleIconButtonComponent::PlainDisc, skipForwardIconSvg, nullptr, false);

    outputGain->getSlider().addListener(this);
    startTimer(timerIntervalMs);
    refreshThemeColours();
}

// Undoes the constructor's registrations while the children still exist, then destroys them in a
// chosen order. The base classes are destroyed after this body, so no callback may still be on its
// way to a half-dismantled card.
DemoAudioPlayerCard::~DemoAudioPlayerCard()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    outputGain->getSlider().removeListener(this);
    waveform->removeChangeListener(this);
    // The card can go away in the middle of a knob drag, when sliderDragEnded will no longer come.
    // The viewport would then stay unable to scroll by dragging. The pointer is null if no drag is
    // under way or the viewport itself has gone.
    if (auto* viewport = dynamic_cast<VerticalOnlyViewport*>(suspendedViewport.getComponent()))
        viewport->resumeDragScroll();
    playButton.reset();
    restartButton.reset();
    nextButton.reset();
    fileChooser.reset();
    // The attachment was made on the knob's slider, so it goes before the knob.
    gainAttachment.reset();
    outputGain.reset();
    waveform.reset();
}

// ---- layout ----

DemoAudioPlayerCard::Layout DemoAudioPlayerCard::layoutFor(int width, int height, bool withWaveform,
                                                           bool withSkipButtons)
{
    // Rectangles not assigned on the path taken stay empty, and callers rely on that: the compact
    // form has no subtitle, waveform or progress row, and without skip buttons the restart and
    // next rectangles are empty.
    Layout l;
    const float W = (float) width, H = (float) height;
    l.compact = height < compactBelowHeight;
    const float px = l.compact ? 8.0f : 12.0f, py = l.compact ? 4.0f : 12.0f;
    const float iw = std::max(W - 2.0f * px, 0.0f), ih = std::max(H - 2.0f * py, 0.0f);
    // Width of the button group: restart 24, gap 6, play 32, gap 6, next 24 make 92; the play
    // button alone is 32.
    const float g = withSkipButtons ? 92.0f : 32.0f;

    const auto placeGroup = [&](float x0, float y0) {
        const int x = (int) x0, y = (int) y0;
        if (withSkipButtons)
        {
            // The outer buttons are 24 px high beside a play button of 32, so 4 px down centres
            // them on it.
            l.restartButton = {x, (int) (y0 + 4.0f), 24, 24};
            l.playButton = {(int) (x0 + 30.0f), y, 32, 32};
            l.nextButton = {(int) (x0 + 68.0f), (int) (y0 + 4.0f), 24, 24};
        }
        else
            l.playButton = {x, y, 32, 32};
    };

    if (l.compact)
    {
        // Example at 360 by 120 without skip buttons: the padding leaves 344 by 112, t is 9 and r
        // is 107. The artwork sits at (8, 9), the knob at x 282, and the middle column runs from
        // 88 for 184 px. The play button lands at (164, 23), the link at (153, 64) and the title
        // at y 87 with 29 px of height.
        const float t = py + std::min(ih, 5.0f);
        const float r = ih - std::min(ih, 5.0f);
        l.artwork = {px, t, 70.0f, 70.0f};
        l.knob = {(int) (px + iw - 70.0f), (int) t, 70, 100};
        const float mx = px + 80.0f, mw = std::max(iw - 160.0f, 0.0f);
        // The column is as wide as the wider of button group and link (54 px), and both are
        // centred in it, so they share one axis whether or not the skip buttons are there.
        const float gw = std::min(std::max(g, 54.0f), mw);
        placeGroup(mx + (mw - gw) / 2.0f + (gw - g) / 2.0f, (t + (r - 32.0f) / 2.0f) / 2.0f);
        l.loadLink = {mx + (mw - gw) / 2.0f + (gw - 54.0f) / 2.0f, (H - 32.0f) / 4.0f + 42.0f, 54.0f, 24.0f};
        l.title = {px, t + 78.0f, std::max(iw - 80.0f, 0.0f), std::max(py + ih - t - 78.0f, 0.0f)};
        return l;
    }

    // Each size and gap is capped by the space still left, so a very narrow card shrinks the parts
    // to zero width instead of giving them negative ones.
    const float aw = std::min(iw, 50.0f), ah = std::min(ih, 50.0f);
    l.artwork = {px, py, aw, ah};
    const float tx = px + aw + std::min(iw - aw, 10.0f), tw = iw - aw - std::min(iw - aw, 10.0f);
    const float th = std::min(ah, 24.0f);
    l.title = {tx, py, tw, th};
    l.subtitle = {tx, py + th, tw, std::min(ah - th, 20.0f)};

    const float bottom = py + ih;
    float y = py + ah + std::min(ih - ah, 8.0f);
    // Reads y at the time of the call, so each use below sees what the rows placed so far have
    // left over.
    const auto rest = [&] { return std::max(bottom - y, 0.0f); };
    if (withWaveform)
    {
        // The waveform takes what the progress row and the 100 px of the controls below leave,
        // up to 60 px; with less than 24 px for it the card goes without.
        const float height = std::min(rest() - 8.0f - 24.0f - 8.0f - 100.0f, 60.0f);
        // At a card height of 246 the rest is 164 and the waveform gets exactly 24 px; from 282 on
        // it gets the full 60. Below 246 its rectangle stays empty and y does not move, so the
        // progress row takes its place.
        if (height >= 24.0f)
        {
            l.waveform = {px, y, iw, height};
            y += height + 8.0f;
        }
    }
    l.progressRow = {px, y, iw, std::min(rest(), 24.0f)};
    y += l.progressRow.getHeight();
    y += std::min(rest(), 8.0f);
    const float zoneTop = y, zh = rest();

    // Example at 400 by 300 with a waveform and no skip buttons: the zone starts at 170 and is 118
    // high. The group of button, 8 px gap and link is 72 high and starts at 193, with the play
    // button at x 90 and the link at x 81, y 233. The knob is centred in the right half at (259,
    // 179).
    const float half = iw / 2.0f;
    const float gw = std::max(g, 50.0f);
    const float y0 = zoneTop + (zh - 72.0f) / 2.0f;
    placeGroup(px + (half - gw) / 2.0f + (gw - g) / 2.0f, y0);
    l.loadLink = {px + (half - gw) / 2.0f + (gw - 50.0f) / 2.0f, y0 + 40.0f, 50.0f, 32.0f};
    l.knob = {(int) (px + half + (iw - half - 70.0f) / 2.0f), (int) (zoneTop + (zh - 100.0f) / 2.0f), 70, 100};
    return l;
}

// Gives the restart and next buttons their bounds but not their visibility, which belongs to
// whoever sets showSkipButtons. The waveform's visibility is decided here, since it also depends
// on the height: with no room it is hidden and its bounds are emptied.
void DemoAudioPlayerCard::resized()
{
    const auto l = layoutFor(getWidth(), getHeight(), showWaveform, showSkipButtons);
    const bool waveformShown = !l.compact && showWaveform && !l.waveform.isEmpty();
    waveform->setBounds(waveformShown ? l.waveform.toNearestInt() : juce::Rectangle<int>());
    waveform->setVisible(waveformShown);
    outputGain->setBounds(l.knob);
    playButton->setBounds(l.playButton);
    restartButton->setBounds(l.restartButton);
    nextButton->setBounds(l.nextButton);
}

// ---- painting ----

juce::String DemoAudioPlayerCard::formatTime(double seconds)
{
    // Fractions are cut off, so 125.9 gives 2:05. NaN, infinity and negative values give 0:00, and
    // the cap of 2.0e9 keeps the conversion within the range of int.
    const int whole = std::isfinite(seconds) && seconds > 0.0 ? (int) std::min(seconds, 2.0e9) : 0;
    return juce::String::formatted("%d:%02d", whole / 60, whole % 60);
}

void DemoAudioPlayerCard::paintArtwork(juce::Graphics& g, const Layout& l) const
{
    g.setColour(Colours::Onboarding::WHITE_OVERLAY_12);
    g.fillRoundedRectangle(l.artwork, 6.0f);
    g.setColour(Colours::Onboarding::WHITE_OVERLAY_37);
    g.drawRoundedRectangle(l.artwork.reduced(1.0f), 5.0f, 1.0f);
    g.setColour(Theme::readableText(Colours::Onboarding::WHITE_OVERLAY_50));
    g.setFont(l.compact ? 28.0f : 20.0f);
    // The glyph is given as UTF-8 bytes, which a juce::String has to be told of through fromUTF8;
    // its plain constructor expects ASCII.
    g.drawText(juce::String::fromUTF8("\xe2\x99\xab"), l.artwork, juce::Justification::centred, false);
}

// Paints what the compact form leaves out. The progress is read from the player at each paint, not
// stored, so the timer's repaint alone is enough to move it.
void DemoAudioPlayerCard::paintRegularRows(juce::Graphics& g, const Layout& l) const
{
    g.setColour(Theme::readableText(Colours::Text::PRIMARY));
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText(title, l.title, juce::Justification::centredLeft, true);
    g.setColour(Theme::readableText(Colours::Text::SECONDARY));
    g.setFont(juce::Font(16.0f));
    g.drawText(nothingPlays.isEmpty() ? subtitle : nothingPlays, l.subtitle, juce::Justification::centredLeft, true);

    // The same test as in resized, so this frame is drawn exactly when the waveform component lies
    // on top of it.
    if (showWaveform && !l.waveform.isEmpty())
    {
        g.setColour(Colours::Onboarding::WHITE_OVERLAY_08);
        g.fillRoundedRectangle(l.waveform, 6.0f);
        g.setColour(Colours::Onboarding::WHITE_OVERLAY_19);
        g.drawRoundedRectangle(l.waveform.reduced(0.5f), 6.0f, 1.0f);
    }

    const auto row = l.progressRow;
    const float bh = std::min(row.getHeight(), 6.0f);
    const double length = player.getLength(), position = player.getPosition();
    // With no track the length is 0 and must not be divided by. The limit keeps the bar within its
    // row if the position runs past the end; 30 s of 120 s fills a quarter.
    const float p = length > 0.0 ? (float) juce::jlimit(0.0, 1.0, position / length) : 0.0f;
    g.setColour(Colours::Onboarding::WHITE_OVERLAY_19);
    g.fillRoundedRectangle({row.getX(), row.getY(), row.getWidth(), bh}, 3.0f);
    const float filled = std::max(row.getWidth() * p, 0.0f);
    if (filled > 0.0f)
    {
        // The gradient ends where the filled part ends, not at the end of the row, so its end
        // colour marks the playing position however short the bar is.
        g.setGradientFill(juce::ColourGradient(Colours::CorePalette::GRADIENT_PINK_START, row.getX(), 0.0f,
                                               Colours::CorePalette::GRADIENT_PINK_END, row.getX() + filled, 0.0f,
                                               false));
        g.fillRoundedRectangle({row.getX(), row.getY(), filled, bh}, 3.0f);
    }

    const float top = row.getY() + bh + std::min(row.getHeight() - bh, 2.0f);
    const float timesHeight = std::max(row.getBottom() - top, 0.0f);
    const float elapsedWidth = std::min(row.getWidth(), 40.0f);
    const float totalWidth = std::min(row.getWidth() - elapsedWidth, 40.0f);
    g.setColour(Theme::readableText(Colours::Text::SECONDARY));
    g.setFont(juce::Font(12.0f));
    g.drawText(formatTime(length > 0.0 ? position : 0.0),
               juce::Rectangle<float>(row.getX(), top, elapsedWidth, timesHeight), juce::Justification::centredLeft,
               false);
    g.drawText(formatTime(length), juce::Rectangle<float>(row.getRight() - totalWidth, top, totalWidth, timesHeight),
               juce::Justification::centredRight, false);
}

// Also records where the link was painted, which is why it is not const: the link is no component,
// and mouseDown compares clicks with these bounds.
void DemoAudioPlayerCard::paintLoadLink(juce::Graphics& g, const Layout& l)
{
    g.setColour(Colours::Onboarding::WHITE_OVERLAY_25);
    g.fillRoundedRectangle(l.loadLink, l.compact ? 12.0f : 16.0f);
    g.setColour(Theme::readableText(Colours::Text::PRIMARY));
    g.setFont(juce::Font(l.compact ? 11.0f : 12.0f, juce::Font::bold));
    g.drawText(text("demo_player_load_button"), l.loadLink, juce::Justification::centred, false);
    loadLinkBounds = l.loadLink;
}

void DemoAudioPlayerCard::paintContent(juce::Graphics& g)
{
    // The counterpart of the stop in timerCallback: without this a card that was hidden and shown
    // again would never move.
    if (!isTimerRunning())
        startTimer(timerIntervalMs); // shown again: the first tick finds out what moves
    const int W = getWidth(), H = getHeight();
    const auto l = layoutFor(W, H, showWaveform, showSkipButtons);
    // Cleared at each paint and set again only by paintLoadLink. With showLoadButton off the
    // rectangle stays empty, and an empty one contains no point, so clicks there open nothing.
    loadLinkBounds = {};

    if (dragOver)
    {
        g.setColour(Colours::CorePalette::ACCENT_PINK);
        // The 2 px line is centred on a rectangle inset by 1.5, so its outer edge stays half a
        // pixel inside the card.
        g.drawRoundedRectangle({1.5f, 1.5f, (float) std::max(W - 3, 0), (float) std::max(H - 3, 0)}, 15.0f, 2.0f);
    }
    paintArtwork(g, l);

    if (l.compact)
    {
        if (showLoadButton)
            paintLoadLink(g, l);
        g.setColour(Theme::readableText(nothingPlays.isEmpty() ? Colours::Text::PRIMARY : Colours::Text::SECONDARY));
        g.setFont(juce::Font(14.0f, juce::Font::bold));
        g.drawFittedText(nothingPlays.isEmpty() ? title : nothingPlays, l.title.toNearestInt(),
                         juce::Justification::centredLeft, 1);
        return;
    }
    paintRegularRows(g, l);
    if (showLoadButton)
        paintLoadLink(g, l);
}

// ---- transport ----

void DemoAudioPlayerCard::setNothingPlays(const juce::String& reason)
{
    // An unchanged reason returns early, so an owner may call this repeatedly without stopping
    // playback or repainting again.
    if (reason == nothingPlays)
        return;
    nothingPlays = reason;
    if (nothingPlays.isNotEmpty())
        stopPlayback();
    playButton->setTooltip(nothingPlays);
    repaint();
}

// Stopping is tested first, so a playing track can be stopped even while a reason is set. A
// refused start returns before onPlayPauseClicked, since the transport did not change.
void DemoAudioPlayerCard::playOrPause()
{
    if (player.isTransportPlaying())
        player.stopPlayback();
    else if (nothingPlays.isNotEmpty())
    {
        if (onPlayRefused)
            onPlayRefused();
        return;
    }
    else
        player.startPlaybackFromBeginning();
    // At rest the next tick may be far off; the short interval lets the icon follow the click
    // within about 33 ms.
    startTimer(timerIntervalMs);
    if (onPlayPauseClicked)
        onPlayPauseClicked();
}

// Asks for the position alone and neither starts nor stops the transport.
void DemoAudioPlayerCard::restart()
{
    player.setPlaybackPosition(0.0);
}

// Leaves the icon alone: the next tick sees that the transport stopped and changes it. The early
// return spares a repaint when nothing was playing.
void DemoAudioPlayerCard::stopPlayback()
{
    if (!player.isTransportPlaying())
        return;
    player.stopPlayback();
    repaint();
}

// showingPause is the state last drawn, so a difference from the player means that playback
// started or ended, whoever caused it. That one tick repaints even when the track has stopped,
// which leaves the final position on screen.
void DemoAudioPlayerCard::timerCallback()
{
    const bool playing = player.isTransportPlaying();
    const bool changed = playing != showingPause;
    if (changed)
    {
        showingPause = playing;
        playButton->setIconFromSvg(playing ? pauseIconSvg : playIconSvg);
    }
    if (playing || changed)
        repaint();
    // A card off screen has nothing to move: its timer stops, and the card's next paint starts it
    // again. On screen the progress moves only while the track plays; otherwise the card just
    // looks now and then for a playback started elsewhere.
    if (!isShowing())
        stopTimer();
    else if (!playing)
        startTimer(RestingBeat::msUntilNext(restingIntervalMs));
    else if (getTimerInterval() != timerIntervalMs)
        startTimer(timerIntervalMs);
}

// ---- loading ----

void DemoAudioPlayerCard::updateTrackLabelsForCurrentMode()
{
    // Needs trackLabelMode set beforehand. The user file case writes the subtitle alone, so a file
    // name already in title survives a change of language.
    switch (trackLabelMode)
    {
        case UserFile: subtitle = text("demo_player_loaded_file"); break; // the title is the file's name
        case DemoTrack:
            title = text("demo_player_demo_track_title");
            subtitle = text("demo_player_demo_track_artist");
            break;
        case DemoFailed:
            title = text("demo_player_failed_load");
            subtitle = text("demo_player_try_manually");
            break;
        default:
            title = text("demo_player_drop_here");
            subtitle = text("demo_player_use_demo");
            break;
    }
}

// The last argument of MemoryInputStream is false, so the stream does not copy the bytes, and
// neither does the waveform: both go on reading the track's own memory, which must outlive them.
void DemoAudioPlayerCard::loadDemoTrack()
{
    const auto& track = DemoTrack::wavFile();
    const void* data = track.getData();
    const auto size = track.getSize();
    if (!player.loadStreamIntoTransport(std::make_unique<juce::MemoryInputStream>(data, size, false)))
    {
        // Only the labels change here: looping, loaded URL and waveform keep what they had, and
        // onTrackLoaded is not called.
        trackLabelMode = DemoFailed;
        updateTrackLabelsForCurrentMode();
        repaint();
        return;
    }
    player.setLoadedURL({});
    trackLabelMode = DemoTrack;
    updateTrackLabelsForCurrentMode();
    player.setLooping(true);
    waveform->setMemoryAudioSource(data, size);
    // Has to follow the source, because the visible range is taken from the length of the track
    // now shown.
    waveform->showWholeTrack();
    if (onTrackLoaded)
        onTrackLoaded();
    repaint();
}

// Expects the player to have loaded the file already. It neither repaints nor calls onTrackLoaded;
// both callers do that afterwards, so the owner hears of the track once everything shows it.
void DemoAudioPlayerCard::showLoadedFile(const juce::File& file)
{
    const juce::URL url(file);
    player.setLoadedURL(url);
    title = file.getFileNameWithoutExtension();
    trackLabelMode = UserFile;
    updateTrackLabelsForCurrentMode();
    player.setLooping(true);
    waveform->setURL(url);
    waveform->showWholeTrack();
}

bool DemoAudioPlayerCard::loadAudioFile(const juce::File& file)
{
    // The player is asked before anything else is touched, so a file it cannot read leaves title,
    // labels and waveform with the former track.
    if (!player.loadURLIntoTransport(juce::URL(file)))
        return false;
    showLoadedFile(file);
    repaint();
    if (onTrackLoaded)
        onTrackLoaded();
    return true;
}

// The chooser is a member because it has to live as long as its dialog is open; a second call
// replaces it. The card may be gone when the answer comes, hence the safe pointer. A cancelled
// dialog gives an empty path, and nothing is loaded.
void DemoAudioPlayerCard::selectAudioFile()
{
    fileChooser = std::make_unique<juce::FileChooser>(text("demo_player_select_file"),
                                                      juce::File::getSpecialLocation(juce::File::userMusicDirectory),
                                                      audioFilePatterns);
    juce::Component::SafePointer<DemoAudioPlayerCard> safe(this);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [safe](const juce::FileChooser& chooser) {
                                 const auto chosen = chooser.getResult();
                                 if (safe != nullptr && chosen.getFullPathName().isNotEmpty())
                                     safe->loadAudioFile(chosen);
                             });
}

// A file dropped on the waveform goes to that component and not to filesDropped, so this is how
// the card hears of it. The URL may be empty or not local; such a change is ignored, as is one the
// player cannot load.
void DemoAudioPlayerCard::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != waveform.get())
        return;
    const auto url = waveform->getLastDroppedURL();
    if (!url.isLocalFile() || !player.loadURLIntoTransport(url))
        return;
    showLoadedFile(url.getLocalFile());
    repaint();
    if (onTrackLoaded)
        onTrackLoaded();
}

// ---- drag and drop, mouse ----

bool DemoAudioPlayerCard::isAudioFileName(const juce::String& path)
{
    // Compares endings without regard to case: "Song.WAV" passes, "song.aif" does not. The list
    // repeats audioFilePatterns, so a new format has to be added in both places.
    for (const auto* extension : {".wav", ".mp3", ".aiff", ".flac", ".m4a", ".ogg"})
        if (path.endsWithIgnoreCase(extension))
            return true;
    return false;
}

// One audio file among those dragged is enough to accept the drag; filesDropped then finds out
// which of them loads.
bool DemoAudioPlayerCard::isInterestedInFileDrag(const juce::StringArray& files)
{
    return std::any_of(files.begin(), files.end(), [](const juce::String& f) { return isAudioFileName(f); });
}

void DemoAudioPlayerCard::fileDragEnter(const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void DemoAudioPlayerCard::fileDragExit(const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void DemoAudioPlayerCard::filesDropped(const juce::StringArray& files, int, int)
{
    // Cleared before any loading, so the outline goes away with the drop even if none of the files
    // can be read.
    dragOver = false;
    // Tries the files in order and stops at the first that loads: of a.wav and b.wav, both
    // readable, a.wav is taken. Relative paths are skipped first because juce::File expects an
    // absolute one.
    for (const auto& path : files)
        if (juce::File::isAbsolutePath(path) && loadAudioFile(juce::File(path)))
            break;
    repaint();
}

void DemoAudioPlayerCard::mouseDown(const juce::MouseEvent& e)
{
    if (loadLinkBounds.contains(e.position))
        selectAudioFile();
}

// ---- knob ----

void DemoAudioPlayerCard::sliderValueChanged(juce::Slider*) {}

// Turning the knob is a drag, which a scrolling parent would also follow, so the parent's drag
// scrolling is suspended meanwhile. If it is already suspended the card does not remember it, and
// so does not later end a suspension it did not begin.
void DemoAudioPlayerCard::sliderDragStarted(juce::Slider*)
{
    auto* viewport = findParentComponentOfClass<VerticalOnlyViewport>();
    if (viewport == nullptr || viewport->isDragScrollSuspended())
        return;
    viewport->suspendDragScroll();
    suspendedViewport = viewport;
}

// Uses the viewport remembered at the start and does not search the parents again, so the one
// suspended is the one resumed even if the card has moved since. With nothing remembered it does
// nothing.
void DemoAudioPlayerCard::sliderDragEnded(juce::Slider*)
{
    if (auto* viewport = dynamic_cast<VerticalOnlyViewport*>(suspendedViewport.getComponent()))
        viewport->resumeDragScroll();
    suspendedViewport = nullptr;
}

// ---- language and theme ----

void DemoAudioPlayerCard::localeChanged()
{
    // relabel changes components, which belongs on the message thread, so it is handed to the
    // helper instead of being called here.
    DemoCardRelabel::onMessageThread(*this, &DemoAudioPlayerCard::relabel);
}

// Renews the texts that were stored; the link's text is fetched at each paint. The reason in
// nothingPlays is kept in the words it was given, so the owner has to set it anew for another
// language.
void DemoAudioPlayerCard::relabel()
{
    updateTrackLabelsForCurrentMode();
    outputGain->setLabelText(TextCase::toUpperCase(text("demo_player_output_label")));
    outputGain->setTooltip(text("demo_player_output_tooltip"));
    repaint();
}

// Passes the refresh on to the children by hand, and needs all of them to exist.
void DemoAudioPlayerCard::refreshThemeColours()
{
    waveform->refreshThemeColours();
    outputGain->refreshThemeColours();
    for (auto* button : {playButton.get(), restartButton.get(), nextButton.get()})
        button->refreshThemeColours();
    repaint();
}

// ---- demonstration targets ----

void DemoAudioPlayerCard::registerDemoTargets(TargetRegistry& registry, const juce::String& baseId,
                                              const juce::String& description)
{
    // The callbacks stay in the registry and may be called after the card has gone, so they hold a
    // safe pointer and not this. What is registered depends on the flags at the time of this call;
    // a later change of them alters nothing in the registry.
    juce::Component::SafePointer<DemoAudioPlayerCard> safe(this);
    OnboardingDemoRegistration::registerPanel(registry, baseId, this, description);
    if (playButton != nullptr)
        OnboardingDemoRegistration::registerButton(
            registry, baseId + ".playPauseBtn", playButton.get(),
            [safe] {
                // Triggers a click instead of calling playOrPause, so a demonstration takes the
                // same path as a user, including the refusal while nothing can be heard.
                if (safe != nullptr)
                    safe->playButton->triggerClick();
            },
            "Play or pause the onboarding demo audio.");
    if (showSkipButtons && restartButton != nullptr && restartButton->isVisible())
        OnboardingDemoRegistration::registerButton(
            registry, baseId + ".restartBtn", restartButton.get(),
            [safe] {
                if (safe != nullptr)
                    safe->restartButton->triggerClick();
            },
            "Restart the onboarding demo audio from the beginning.");
    // The link is painted and not a component, so the card itself stands as its target and the
    // callback opens the chooser directly.
    if (showLoadButton)
        OnboardingDemoRegistration::registerButton(
            registry, baseId + ".loadBtn", this,
            [safe] {
                if (safe != nullptr)
                    safe->selectAudioFile();
            },
            "Load an audio file into the onboarding demo player.");
    if (outputGain != nullptr)
        OnboardingDemoRegistration::registerGetSet(
            registry, baseId + ".outputGain", outputGain.get(),
            [safe]() -> juce::var {
                if (safe == nullptr)
                    return {};
                // Goes through float in both directions, so a value written and the value read
                // back are rounded alike: -12.3 reads as about -12.3000002. Once the card has gone
                // the getter returns an empty var.
                return (double) (float) safe->outputGain->getSlider().getValue();
            },
            [safe](const juce::var& value) {
                if (safe != nullptr)
                    safe->outputGain->setValue((double) (float) value, juce::sendNotificationAsync);
            },
            "Output gain control for the onboarding demo player.", "slider");
}
