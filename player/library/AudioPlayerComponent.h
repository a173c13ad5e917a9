#pragma once
// The transport and track card of the player panel: artwork, title and second line, elapsed and
// total time around a seek bar, a centred row of transport buttons (previous, play/pause, next,
// repeat, queue) and, at the right, the file summary, output-volume and audio-settings buttons.
//
// Player mode (the player switched on) shows and drives the player's own current track. System-media
// mode (switched off) shows what another application is playing and sends it transport commands.
// The card opens nothing itself: the queue, settings, volume and summary buttons call the owner.
// At construction it shows the player's current track, else the processor's loaded file, else it
// loads the built-in demo track (not started, not queued).
//
// The repeat button always shows the player's repeat mode, also after changes made elsewhere.
//
// Threads: the message thread; track, player-switch, language and system reports arriving on
// another thread are posted there.

#include "common/LocaleListener.h"
#include "processor/player/NowPlayingInfo.h"
#include "processor/player/PlayerController.h"
#include "player/library/PlayerFileInfoSummaryButton.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ParameterModel.h"

#include <functional>
#include <memory>

class AudioPlayerProcessor;

class AudioPlayerComponent : public RoundedPanelBase,
                             public Theme::ThemeRefreshable,
                             public juce::Timer,
                             public PlayerController::Listener,
                             public LocaleListener
{
public:
    /** On the process's player controller and system now-playing reader. */
    AudioPlayerComponent(AudioPlayerProcessor& processor, const ParameterModel* parameters);
    /** On the given controller and now-playing reader (tests). */
    AudioPlayerComponent(AudioPlayerProcessor& processor, const ParameterModel* parameters,
                         PlayerController& controller, std::unique_ptr<NowPlayingInfo> nowPlaying);
    ~AudioPlayerComponent() override;

    // Callbacks to the owner; each is called only when set.
    std::function<void()> onPlayPauseClicked; // player mode; replaces the built-in toggle
    std::function<void()> onPreviousClicked;  // player mode
    std::function<void()> onNextClicked;      // player mode
    std::function<void()> onQueueClicked;
    std::function<void()> onAudioSettingsClicked;
    std::function<void()> onVolumeClicked;
    std::function<void()> onFileInfoClicked;
    std::function<void()> onFileLoaded;

    /** An empty title shows "No track loaded"; the artwork is read from the file. */
    void setTrackInfo(const juce::String& title, const juce::String& artist, const juce::File& file);
    /** The same without artwork. */
    void setTrackInfo(const juce::String& title, const juce::String& artist);
    /** Loads the file into the processor (stopped) and shows it; false changes nothing. */
    bool loadAudioFile(const juce::File& file);
    /** Takes a report of what another application plays; any thread. */
    void updateFromSystemMetadata(const NowPlayingInfo::Metadata& metadata);

    /** "m:ss" with the minutes counting on past an hour (3725 s is 62:05). */
    static juce::String formatTime(double seconds);

    bool isShowingSystemMedia() const noexcept { return showingSystemMedia; }
    const juce::String& getTrackTitle() const noexcept { return trackTitle; }
    const juce::String& getTrackArtist() const noexcept { return trackArtist; }
    const juce::String& getSystemTitle() const noexcept { return systemTitle; }
    const juce::String& getSystemArtist() const noexcept { return systemArtist; }
    double getSystemElapsed() const noexcept { return systemElapsed; }
    double getSystemDuration() const noexcept { return systemDuration; }
    bool hasAlbumArt() const noexcept { return albumArt.isValid(); }

    juce::Rectangle<float> getSeekHitArea() const noexcept { return seekHitArea; }
    juce::Rectangle<float> getSeekBarBounds() const noexcept { return seekBarBounds; }
    /** The first and second line's boxes for the current size. */
    juce::Rectangle<int> getTitleBox() const;

    ToggleIconButtonComponent& getPreviousButton() noexcept { return *previousButton; }
    ToggleIconButtonComponent& getPlayPauseButton() noexcept { return *playPauseButton; }
    ToggleIconButtonComponent& getNextButton() noexcept { return *nextButton; }
    ToggleIconButtonComponent& getRepeatButton() noexcept { return *repeatButton; }
    ToggleIconButtonComponent& getQueueButton() noexcept { return *queueButton; }
    ToggleIconButtonComponent& getAudioSettingsButton() noexcept { return *audioSettingsButton; }
    ToggleIconButtonComponent& getVolumeButton() noexcept { return *volumeButton; }
    PlayerFileInfoSummaryButton& getFileInfoButton() noexcept { return *fileInfoButton; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void timerCallback() override;
    void onTrackChanged(int index, const PlayerController::Track* track) override;
    void onPlayerEnabledChanged(bool enabled) override;
    void onRepeatModeChanged(PlayerController::RepeatMode mode) override;

private:
    /** The geometry painting and hit testing share. */
    struct Layout
    {
        juce::Rectangle<int> artwork, title, subtitle, elapsed, total;
        juce::Rectangle<float> bar;
    };
    Layout computeLayout() const;
    void chooseInitialTrack();
    void setAlbumArtFromFile(const juce::File& file);
    void applySystemMediaFallback();
    void updateTransportButtonAvailability();
    void applyTransportTooltips();
    void showRepeatMode();
    void cycleRepeatMode();
    void seekTo(float x);
    bool seekAccepts(juce::Point<float> p) const;
    double shownPosition() const;
    double shownLength() const;
    void playerEnabledChangedOnMessageThread();
    /** Draws a name line in its box by the kit's rule, or, when it does not fit even at the rule's
        smallest size (or would be drawn below `smallest`: the title never smaller than the line
        under it), hands it to its marquee over the box. */
    void drawNameLine(juce::Graphics& g, ScrollingNameLabel& marquee, const juce::String& name,
                      juce::Rectangle<int> box, const juce::Font& font, juce::Colour colour, float smallest = 0.0f);

    AudioPlayerProcessor& playerProcessor;
    const ParameterModel* parameters;
    PlayerController& controller;
    juce::String trackTitle, trackArtist;
    juce::Image albumArt;
    std::unique_ptr<ToggleIconButtonComponent> previousButton, playPauseButton, nextButton, repeatButton, queueButton,
        audioSettingsButton, volumeButton;
    std::unique_ptr<PlayerFileInfoSummaryButton> fileInfoButton;
    ScrollingNameLabel titleMarquee, artistMarquee; // shown only while their names are too wide
    juce::Rectangle<float> seekHitArea, seekBarBounds;
    bool draggingSeek = false;
    juce::Font titleFont{16.0f, juce::Font::bold};
    juce::Font artistFont{14.0f};
    juce::Font timeFont{14.0f};
    juce::Font placeholderFont{17.6f};
    bool playIconKnown = false;
    bool playIconShowsPause = false;
    int lastProgressPixels = -1;
    int lastElapsedSeconds = -1;
    int lastDurationSeconds = -1;
    std::unique_ptr<NowPlayingInfo> nowPlayingInfo;
    bool showingSystemMedia = false;
    juce::Image systemArtwork;
    juce::String systemTitle, systemArtist;
    bool hasSystemMetadata = false;
    double systemDuration = 0.0;
    double systemElapsed = 0.0;
    bool systemPlaying = false;
    bool titleIsPlaceholder = true; // "No track loaded", relabelled on a language change

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPlayerComponent)
};
