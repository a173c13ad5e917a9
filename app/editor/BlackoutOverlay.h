#pragma once
// The blackout view: an opaque dark screen over the whole editor with a wake button (back to the
// view before) and a player button that shows a small now-playing block with previous, play or
// pause, next and repeat. The block drives the program's own player while that is enabled, else
// the system's now-playing application. Message thread only.

#include "processor/player/NowPlayingInfo.h"
#include "processor/player/PlayerController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BlackoutOverlay : public juce::Component, private juce::Timer
{
public:
    static constexpr int refreshPeriodMs = 1000;
    static constexpr int refreshAfterCommandMs = 150;
    static constexpr double previousRestartSeconds = 3.0;

    /** The process's player and now-playing reader. */
    BlackoutOverlay();
    /** A given player (which must outlive the overlay) and reader. */
    BlackoutOverlay(PlayerController& player, std::unique_ptr<NowPlayingInfo> nowPlaying);
    ~BlackoutOverlay() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Reads title, artist, position, duration and playing state from the active source. */
    void refreshPlayerInfo();
    /** Relabels the repeat button from the player's repeat mode. */
    void updateRepeatButtonText();

    /** "m:ss / m:ss" of two times in seconds, each truncated to whole seconds. */
    static juce::String formatTimes(double position, double duration);

    bool isPlayerShown() const noexcept { return showPlayer; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getArtist() const noexcept { return artist; }
    double getPosition() const noexcept { return position; }
    double getDuration() const noexcept { return duration; }
    bool isPlayingShown() const noexcept { return isPlaying; }

    /** Draws the transport symbols in a face that holds them (the default faces lack some). */
    struct SymbolLookAndFeel : juce::LookAndFeel_V4
    {
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    };

private:
    SymbolLookAndFeel symbolLook; // outlives the buttons that use it

public:
    juce::TextButton wakeButton, playerButton, previousButton, playButton, nextButton, repeatButton;

private:
    void timerCallback() override;
    void shareTextButtonSize();
    void scheduleRefreshAfterCommand();
    /** A command to the other application, a fresh reading, and the refresh after it. */
    void sendSystemCommand(int command);
    void setPlayText();
    void onWake();
    void onPlayerToggled();
    void onPrevious();
    void onPlay();
    void onNext();
    void onRepeat();

    PlayerController& player;
    std::unique_ptr<NowPlayingInfo> nowPlaying;
    bool showPlayer = false;
    juce::String title, artist;
    double position = 0.0, duration = 0.0;
    bool isPlaying = false;
};
