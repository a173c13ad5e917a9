/*
 * Keeps one cached reading (title, artist, times, playing state) that refreshPlayerInfo() fills
 * and paint() only draws, so painting asks neither source for anything. Toggling the player button
 * shows the transport buttons, takes a first reading and starts the timer; toggling it back stops
 * the timer. Each transport click tests isPlayerEnabled() anew: the program's player is commanded
 * and read back at once, while a command to the other application gets a second reading a moment
 * later. A refresh does not repaint the overlay, so its callers add repaint().
 */
#include "app/editor/BlackoutOverlay.h"

#include "ui/theme/ThemeContrast.h"

#include "app/MasterEditor.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/widgets/KitLookAndFeel.h"
#include "ui/widgets/RowSize.h"
#include <vector>

namespace
{
using Source = PlayerController::CommandSource;

const juce::String playSymbol = juce::String::fromUTF8("\xe2\x96\xb6");
const juce::String pauseSymbol = juce::String::fromUTF8("\xe2\x8f\xb8");
const juce::String previousSymbol = juce::String::fromUTF8("\xe2\x8f\xae");
const juce::String nextSymbol = juce::String::fromUTF8("\xe2\x8f\xad");

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

void setTextIfChanged(juce::TextButton& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText(text);
        button.repaint();
    }
}

// Fractions are cut, not rounded, and negative times count as zero: 125.9 gives "2:05", -4 gives
// "0:00". There is no hour field, so 3725 reads "62:05".
juce::String minutesAndSeconds(double seconds)
{
    const int whole = juce::jmax(0, (int) seconds);
    return juce::String::formatted("%d:%02d", whole / 60, whole % 60);
}
} // namespace

// The height follows the button up to a cap of 18: the 30-pixel transport buttons give 30 * 0.6 =
// 18, a 20-pixel one would give 12.
juce::Font BlackoutOverlay::SymbolLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return juce::Font("Symbola", juce::jmin(18.0f, (float) buttonHeight * 0.6f), juce::Font::plain);
}

BlackoutOverlay::BlackoutOverlay()
    : BlackoutOverlay(PlayerController::getInstance(), std::make_unique<NowPlayingInfo>())
{
}

// The reader may be null: its uses test for that, and with the program's player disabled as well
// the block keeps its last values.
BlackoutOverlay::BlackoutOverlay(PlayerController& controller, std::unique_ptr<NowPlayingInfo> reader)
    : player(controller), nowPlaying(std::move(reader))
{
    using namespace TemplateConstantsV2;
    // A dark screen in every theme: the dark surfaces come from the unthemed palette.
    namespace CorePalette = TemplateConstantsV2Default::CorePalette;
    // An opaque component promises JUCE to cover its whole area, so what lies behind is not drawn;
    // paint() keeps that promise with fillAll before anything else.
    setOpaque(true);

    wakeButton.setButtonText(text("blackout_wake"));
    playerButton.setButtonText(text("blackout_player"));
    repeatButton.setButtonText(text("blackout_repeat_off"));
    wakeButton.setColour(juce::TextButton::buttonColourId, CorePalette::DARK_CONTROL);
    wakeButton.setColour(juce::TextButton::textColourOffId,
                         Theme::readableOn(GraphPalette::BORDER_GRAY, {CorePalette::DARK_CONTROL}));
    playerButton.setColour(juce::TextButton::buttonColourId, CorePalette::DARK_CONTROL);
    playerButton.setColour(juce::TextButton::textColourOffId,
                           Theme::readableOn(GraphPalette::BORDER_GRAY, {CorePalette::DARK_CONTROL}));
    playerButton.setColour(juce::TextButton::buttonOnColourId, CorePalette::DARK_CONTROL_ACTIVE);
    playerButton.setColour(juce::TextButton::textColourOnId, WhiteAlpha::A67);
    // JUCE flips the toggle state before it calls onClick, so onPlayerToggled() reads the new
    // state.
    playerButton.setClickingTogglesState(true);

    previousButton.setButtonText(previousSymbol);
    playButton.setButtonText(playSymbol);
    nextButton.setButtonText(nextSymbol);
    for (auto* button : {&previousButton, &playButton, &nextButton})
        button->setLookAndFeel(&symbolLook);
    for (auto* button : {&previousButton, &playButton, &nextButton, &repeatButton})
    {
        button->setColour(juce::TextButton::buttonColourId, CorePalette::DARK_BG_RAISED);
        button->setColour(juce::TextButton::textColourOffId, GraphPalette::REF_GRAY);
        button->setColour(juce::TextButton::buttonOnColourId, CorePalette::DARK_ELEMENT);
        button->setColour(juce::TextButton::textColourOnId, WhiteAlpha::A70);
        // Added without being made visible: onPlayerToggled() shows these four, and showPlayer
        // starts false.
        addChildComponent(*button);
    }
    addAndMakeVisible(wakeButton);
    addAndMakeVisible(playerButton);

    wakeButton.onClick = [this] { onWake(); };
    playerButton.onClick = [this] { onPlayerToggled(); };
    previousButton.onClick = [this] { onPrevious(); };
    playButton.onClick = [this] { onPlay(); };
    nextButton.onClick = [this] { onNext(); };
    repeatButton.onClick = [this] { onRepeat(); };
}

BlackoutOverlay::~BlackoutOverlay()
{
    stopTimer();
    for (auto* button : {&previousButton, &playButton, &nextButton})
        button->setLookAndFeel(nullptr);
}

juce::String BlackoutOverlay::formatTimes(double positionSeconds, double durationSeconds)
{
    return minutesAndSeconds(positionSeconds) + " / " + minutesAndSeconds(durationSeconds);
}

void BlackoutOverlay::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    g.fillAll(TemplateConstantsV2Default::CorePalette::DARK_BG);
    if (!showPlayer)
        return;

    // The text block has a budget of at most 80 pixels, spent from the top down, so a low window
    // loses the time line first. With h = 600, y is 237 and the rows take 22, 4, 18, 8 and 16
    // pixels: title at 237, artist at 263, times at 289. With h = 70 the budget is 30: title 22,
    // gap 4, artist 4, nothing left for the times.
    const int w = getWidth(), h = getHeight();
    const int avail = juce::jmax(h - 40, 0);
    int block = juce::jmin(avail, 80);
    const int titleHeight = juce::jmin(avail, 22);
    const int x = 20, textWidth = juce::jmax(w - 40, 0);
    const int y = (h - 126) / 2;

    g.setColour(Theme::readableOn(WhiteAlpha::A80, {juce::Colours::black})); // the view is black in both themes
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText(title.isEmpty() ? text("blackout_no_track") : title, x, y, textWidth, titleHeight,
               juce::Justification::centredLeft, false);

    block -= titleHeight;
    const int gap = juce::jmin(block, 4);
    block -= gap;
    const int artistHeight = juce::jmin(block, 18);
    g.setColour(Theme::readableOn(GraphPalette::REF_GRAY, {juce::Colours::black, juce::Colour(0xFF222222u)}));
    g.setFont(juce::Font(13.0f));
    g.drawText(artist, x, y + titleHeight + gap, textWidth, artistHeight, juce::Justification::centredLeft, false);

    block -= artistHeight;
    const int gap2 = juce::jmin(block, 8);
    const int timeHeight = juce::jmin(block - gap2, 16);
    g.setColour(Theme::readableOn(GraphPalette::REF_DARK, {juce::Colours::black, juce::Colour(0xFF222222u)}));
    g.setFont(juce::Font(12.0f));
    g.drawText(formatTimes(position, duration), x, y + titleHeight + gap + artistHeight + gap2, textWidth,
               juce::jmax(timeHeight, 0), juce::Justification::centredLeft, false);
}

void BlackoutOverlay::shareTextButtonSize()
{
    // The wake and player buttons read at one size, the largest at which both words fit them (the
    // text box the kit's look sets in a 64-by-28 button).
    std::vector<RowSize::Text> texts;
    for (auto* button : {&wakeButton, &playerButton})
    {
        // The size stored by the last layout is dropped first, so that it cannot feed into the
        // font asked for below and hold the shared size down.
        button->getProperties().remove(KitLookAndFeel::rowFontHeightProperty);
        const auto font = button->getLookAndFeel().getTextButtonFont(*button, button->getHeight());
        // For a 64-by-28 button corner is 14, so the indent is at most 2 + 7 = 9 and yIndent is
        // min(4, 8) = 4, which leaves the text a box at least 46 wide and 20 high.
        const float corner = (float) std::min(button->getHeight(), button->getWidth()) / 2.0f;
        const float indent = std::min((float) juce::roundToInt(font.getHeight() * 0.6f), 2.0f + corner / 2.0f);
        const float yIndent = (float) std::min(4, button->proportionOfHeight(0.3f));
        texts.push_back({button->getButtonText(),
                         {indent, yIndent, std::max((float) button->getWidth() - 2.0f * indent, 0.0f),
                          std::max((float) button->getHeight() - 2.0f * yIndent, 0.0f)},
                         font,
                         2});
    }
    const float shared = RowSize::of(texts.front().font.getHeight(), texts);
    for (auto* button : {&wakeButton, &playerButton})
        button->getProperties().set(KitLookAndFeel::rowFontHeightProperty, shared);
}

void BlackoutOverlay::resized()
{
    const int w = getWidth(), h = getHeight();
    wakeButton.setBounds(w - 144, h - 108, 64, 28);
    playerButton.setBounds(w - 214, h - 108, 64, 28);
    shareTextButtonSize();
    if (showPlayer)
    {
        // The same centring as y in paint() plus 92, so the two must change together: with h = 600
        // the row starts at 329, below the times that end at 305.
        const int row = (h - 126) / 2 + 92;
        previousButton.setBounds(20, row, 44, 30);
        playButton.setBounds(74, row, 44, 30);
        nextButton.setBounds(128, row, 44, 30);
        repeatButton.setBounds(182, row, 44, 30);
    }
}

void BlackoutOverlay::setPlayText()
{
    setTextIfChanged(playButton, isPlaying ? pauseSymbol : playSymbol);
}

void BlackoutOverlay::refreshPlayerInfo()
{
    // The active source is chosen at each reading, so enabling or disabling the player takes
    // effect at the next tick without further wiring.
    if (player.isPlayerEnabled())
    {
        const auto track = player.getCurrentTrack();
        title = track.title;
        artist = track.artist;
        position = player.getPosition();
        duration = player.getLength();
        isPlaying = player.isPlaying();
    }
    else if (nowPlaying != nullptr)
    {
        nowPlaying->fetch();
        const auto latest = nowPlaying->getLatest();
        title = latest.title;
        artist = latest.artist;
        position = latest.elapsed;
        duration = latest.duration;
        isPlaying = latest.playing;
    }
    setPlayText();
}

void BlackoutOverlay::updateRepeatButtonText()
{
    // Runs when the block opens and after a click on the button; the timer's refresh leaves this
    // label alone.
    switch (player.getRepeatMode())
    {
        case PlayerController::RepeatMode::off: setTextIfChanged(repeatButton, text("blackout_repeat_off")); break;
        case PlayerController::RepeatMode::all: setTextIfChanged(repeatButton, text("blackout_repeat_all")); break;
        case PlayerController::RepeatMode::one: setTextIfChanged(repeatButton, text("blackout_repeat_one")); break;
    }
}

void BlackoutOverlay::timerCallback()
{
    if (!showPlayer)
        return;
    refreshPlayerInfo();
    repaint();
}

void BlackoutOverlay::scheduleRefreshAfterCommand()
{
    // The delayed call is separate from this object's timer and stopTimer() does not cancel it, so
    // it holds a SafePointer and does nothing once the overlay is gone.
    juce::Timer::callAfterDelay(refreshAfterCommandMs, [safe = juce::Component::SafePointer<BlackoutOverlay>(this)] {
        if (safe == nullptr)
            return;
        safe->refreshPlayerInfo();
        safe->repaint();
    });
}

void BlackoutOverlay::sendSystemCommand(int command)
{
    if (nowPlaying != nullptr)
    {
        nowPlaying->sendCommand(command);
        // This reading may still show the state before the command, hence the second one scheduled
        // below.
        nowPlaying->fetch();
    }
    scheduleRefreshAfterCommand();
}

void BlackoutOverlay::onWake()
{
    if (auto* editor = findParentComponentOfClass<MasterEditor>())
        editor->switchToReturnView();
}

void BlackoutOverlay::onPlayerToggled()
{
    showPlayer = playerButton.getToggleState();
    if (showPlayer)
    {
        refreshPlayerInfo();
        startTimer(refreshPeriodMs);
    }
    else
        stopTimer();
    for (auto* button : {&previousButton, &playButton, &nextButton, &repeatButton})
        button->setVisible(showPlayer);
    if (showPlayer)
    {
        setPlayText();
        updateRepeatButtonText();
    }
    // Called by hand, as the overlay's size has not changed and JUCE would not call it: the
    // transport buttons get their bounds only while showPlayer is set.
    resized();
    repaint();
}

void BlackoutOverlay::onPrevious()
{
    if (!player.isPlayerEnabled())
    {
        sendSystemCommand(NowPlayingInfo::commandPreviousTrack);
        return;
    }
    if (player.getQueueSize() > 0)
    {
        // Past previousRestartSeconds the track starts again; at 3.0 seconds or before, the queue
        // steps back and wraps. In a queue of 5, index 3 goes to 2, and index 0 or a negative
        // index goes to 4.
        if (player.getPosition() > previousRestartSeconds)
            player.seekTo(0.0, Source::ui);
        else
        {
            const int current = player.getCurrentIndex();
            player.playTrackAtIndex(current <= 0 ? player.getQueueSize() - 1 : current - 1, Source::ui);
        }
    }
    refreshPlayerInfo();
    repaint();
}

void BlackoutOverlay::onPlay()
{
    if (!player.isPlayerEnabled())
    {
        // Flipped ahead of the answer so the button responds at once; a later reading replaces the
        // guess.
        isPlaying = !isPlaying;
        setPlayText();
        repaint();
        sendSystemCommand(NowPlayingInfo::commandTogglePlayPause);
        return;
    }
    if (player.isPlaying())
        player.pause(Source::ui);
    else
        player.play(Source::ui);
    refreshPlayerInfo();
    repaint();
}

void BlackoutOverlay::onNext()
{
    if (!player.isPlayerEnabled())
    {
        sendSystemCommand(NowPlayingInfo::commandNextTrack);
        return;
    }
    const int size = player.getQueueSize();
    if (size > 0)
    {
        // In a queue of 5, index 4 gives 5, past the end: repeat all starts again at 0, while
        // repeat off and repeat one both stop. A current index of -1 gives 0, the first track.
        const int next = player.getCurrentIndex() + 1;
        if (next < size)
            player.playTrackAtIndex(next, Source::ui);
        else if (player.getRepeatMode() == PlayerController::RepeatMode::all)
            player.playTrackAtIndex(0, Source::ui);
        else
            player.stop(Source::ui);
    }
    refreshPlayerInfo();
    repaint();
}

void BlackoutOverlay::onRepeat()
{
    // Steps the program's own player even while the other application is the active source.
    player.cycleRepeatMode();
    updateRepeatButtonText();
    repaint();
}
