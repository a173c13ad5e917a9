#pragma once
// The now-playing bar of the phone-style layout. It shows the program's own player while the
// controller's player-enabled flag is on, otherwise what another application reports through
// NowPlayingInfo, and carries the transport, repeat, power, blackout, queue and audio-settings
// buttons. Three layouts by height: expanded (121 px or more), compact, and minimal (one row,
// chosen by the owner). The timer (30 Hz) polls the internal player once a second, moves the
// title and artist marquees and follows the processor's output level with a glow.
//
// Threads: the message thread. Player, locale and metadata notices from other threads are
// posted there; a posted call does nothing once the bar is gone.

#include "common/LocaleListener.h"
#include "common/ParameterHandle.h"
#include "processor/player/NowPlayingInfo.h"
#include "processor/player/PlayerController.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class AudioPlayerProcessor;
class ProcessorModels;
class TargetRegistry;

class NowPlayingDisplay : public RoundedPanelBase,
                          public Theme::ThemeRefreshable,
                          public juce::Timer,
                          public ParameterListener,
                          public juce::SettableTooltipClient,
                          public LocaleListener,
                          public PlayerController::Listener
{
public:
    /** What a bar of its own reads in place of the process's services (tests). */
    struct Sources
    {
        PlayerController* controller = nullptr;       // the process's when null
        NowPlayingBridgeState* bridgeState = nullptr; // the process's record when null
        NowPlayingInfo::Clock clock;                  // used with bridgeState
        juce::File demoAudioDirectory;                // PathConstants::getDemoAudioDirectory when empty
    };

    static constexpr int timerHz = 30;
    static constexpr int expandedMinimumHeight = 121;

    /** Without models (null) the bar follows no output level and switches no demonstration player. */
    explicit NowPlayingDisplay(ProcessorModels* models);
    NowPlayingDisplay(ProcessorModels* models, const Sources& sources);
    ~NowPlayingDisplay() override;

    void setMinimalLayout(bool minimal);
    bool isMinimalLayout() const noexcept { return minimalLayout; }
    void setPlayerProcessor(AudioPlayerProcessor* player) { playerProcessor = player; }
    void registerDemoTargets(TargetRegistry& registry);
    /** Recomputes the title, artist and progress repaint regions from the size and the layout. */
    void updateCachedRepaintRegions();

    std::function<void()> onCompactTap;
    std::function<void()> onAudioSettingsClicked;
    std::function<void()> onQueueClicked;
    std::function<void(bool)> onPlayerPowerChanged;

    /** How the blackout button reaches the editor: given the bar, switches the editor that holds
        it to its blackout view. Installed by the application; nothing happens while empty. */
    static std::function<void(juce::Component&)>& blackoutHandler();

    // Written by the owner right after construction (no repaint).
    juce::String displayTitle, displayArtist, displayAlbum;
    bool hasMedia = false;
    /** Keeps the written display fields: the system's now-playing reader, which polls, no longer
        replaces them (a demonstration's or a picture's track). */
    void holdShownTrack() noexcept { systemReadingsHeld = true; }

    // What is shown, for owners and tests.
    double getDurationSeconds() const noexcept { return durationSeconds; }
    double getPositionSeconds() const noexcept { return positionSeconds; }
    bool getIsPlaying() const noexcept { return isPlaying; }
    /** What the compact and minimal bars write while there is nothing to show. */
    const juce::String& getNoMediaText() const noexcept { return noMediaText; }
    const juce::Image& getArtwork() const noexcept { return artwork; }
    const juce::String& getArtworkKey() const noexcept { return artworkKey; }
    juce::Rectangle<float> getSeekBounds() const noexcept { return seekBounds; }
    /** Where the last paint put the artwork square. */
    juce::Rectangle<float> getArtworkBounds() const noexcept { return artworkBounds; }
    float getTitleScrollOffset() const noexcept { return titleScrollOffset; }
    float getArtistScrollOffset() const noexcept { return artistScrollOffset; }
    float getLevelGlowAlpha() const noexcept { return levelGlowAlpha; }
    float getReductionGlowAlpha() const noexcept { return reductionGlowAlpha; }
    juce::Rectangle<int> getTitleRegion() const;
    juce::Rectangle<int> getArtistRegion() const;
    juce::Rectangle<int> getProgressRegion() const;
    juce::Rectangle<int> getDirtyRegion() const noexcept { return dirtyRegion; }
    NowPlayingInfo& getNowPlayingInfo() noexcept { return *nowPlayingInfo; }

    ToggleIconButtonComponent& getPowerButton() noexcept { return *powerButton; }
    ToggleIconButtonComponent& getBlackoutButton() noexcept { return *blackoutButton; }
    ToggleIconButtonComponent& getPrevButton() noexcept { return *prevButton; }
    ToggleIconButtonComponent& getPlayPauseButton() noexcept { return *playPauseButton; }
    ToggleIconButtonComponent& getNextButton() noexcept { return *nextButton; }
    ToggleIconButtonComponent& getAudioSettingsButton() noexcept { return *audioSettingsButton; }
    ToggleIconButtonComponent& getRepeatButton() noexcept { return *repeatButton; }
    ToggleIconButtonComponent& getQueueButton() noexcept { return *queueButton; }

    /** Feeds the glow smoothing one tick of level and reduction (dB), as the timer does. */
    void applyMeterReading(float levelDb, float reductionDb);
    float measureTextWidth(const juce::String& text, const juce::Font& font);

    void paintContent(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void refreshThemeColours() override;
    void timerCallback() override;
    void parameterChanged(ParamId id, float newValue) override;
    void localeChanged() override;
    void onTrackChanged(int index, const PlayerController::Track* track) override;
    void onTransportStateChanged(PlayerController::TransportState state) override;
    void onPositionChanged(double positionSeconds, double lengthSeconds) override;
    void onPlayerEnabledChanged(bool enabled) override;
    void onRepeatModeChanged(PlayerController::RepeatMode mode) override;

    void updateFromInternalPlayer();
    void updateFromMetadata(const NowPlayingInfo::Metadata& metadata);

private:
    bool systemReadingsHeld = false;
    struct TextWidthMemoEntry
    {
        juce::String text;
        juce::Font font;
        float width = 0.0f;
        bool valid = false;
    };
    enum class Layout
    {
        expanded,
        compact,
        minimal
    };

    Layout currentLayout() const;
    void createButtons();
    std::unique_ptr<ToggleIconButtonComponent> makeButton(const juce::String& svg, int style,
                                                          const juce::String& tooltipKey,
                                                          std::function<void(NowPlayingDisplay&)> action);
    void powerClicked();
    void previousClicked();
    void playPauseClicked();
    void nextClicked();
    void repeatClicked();
    void showRepeatMode(PlayerController::RepeatMode mode);
    void setPlayIcon(bool playing);
    void requestFullRepaint();
    void addDirty(juce::Rectangle<int> region);
    void flushRepaint();
    void loadArtworkFrom(const juce::File& file);
    void adoptArtwork(const juce::Image& image, const juce::String& key);
    void resetMarquees();
    /** One tick of the title and artist marquees. */
    void moveMarquees();
    bool playerEnabled() const;
    bool ownsClaimedProcessor() const;
    void updateDemoPlayerActive(bool wasOff);

    void drawArtwork(juce::Graphics& g, float x, float y, float side, float corner, juce::Colour outline,
                     juce::Colour placeholderFill, const juce::Font& glyphFont);
    /** A title or artist line as the last paint left it: a line wider than its box scrolls, and the
        window over that box draws it. */
    struct MarqueeLine
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
        float start = 0.0f; // where the first repeat begins, in the bar's coordinates, before the offset
        float offset = 0.0f;
        float width = 0.0f;
        bool scrolls = false;
    };
    /** The window a scrolling line moves through, over the line's box: it paints the repeats of
        the line that show through it, and lets clicks reach the bar. */
    class MarqueeWindow : public juce::Component
    {
    public:
        explicit MarqueeWindow(const MarqueeLine& line);
        void paint(juce::Graphics& g) override;

    private:
        const MarqueeLine& line;
    };
    /** The title's and the artist line's boxes in the current layout. */
    std::pair<juce::Rectangle<float>, juce::Rectangle<float>> textBoxes() const;
    void drawMarquee(juce::Graphics& g, MarqueeLine& line, const juce::String& text, juce::Rectangle<float> box,
                     float offset, float textWidth, bool scrolls, bool centred, juce::Justification still,
                     juce::Colour colour);
    /** The title and artist lines (measured, and scrolling when wider than their boxes). */
    void drawTextLines(juce::Graphics& g, juce::Rectangle<float> titleBox, const juce::Font& titleFont,
                       juce::Rectangle<float> artistBox, const juce::Font& artistFont, bool centred);
    void drawProgress(juce::Graphics& g, juce::Rectangle<float> bar, juce::Colour track, juce::Colour fill);
    void paintExpanded(juce::Graphics& g, float w, float h);
    void paintCompact(juce::Graphics& g, float w, float h);
    void paintMinimal(juce::Graphics& g, float w, float h);
    juce::String titleText() const;
    juce::String artistLine() const;

    ProcessorModels* models = nullptr;
    PlayerController& controller;
    AudioPlayerProcessor* playerProcessor = nullptr;
    std::unique_ptr<NowPlayingInfo> nowPlayingInfo;
    juce::File demoAudioDirectory;

    juce::String playerTitle, playerArtist;
    juce::Image artwork;
    juce::String artworkKey;
    double durationSeconds = 0.0, positionSeconds = 0.0;
    bool isPlaying = false;

    std::unique_ptr<ToggleIconButtonComponent> powerButton, blackoutButton, prevButton, playPauseButton, nextButton,
        audioSettingsButton, repeatButton, queueButton;

    bool fullRepaintPending = true;
    juce::Rectangle<int> dirtyRegion;
    int tickCount = 0;
    float smoothedLevelDb = -100.0f, smoothedReductionDb = 0.0f;
    double levelAttack = 0.0, levelRelease = 0.0, reductionAttack = 0.0, reductionRelease = 0.0;
    float levelGlowAlpha = 0.1f, reductionGlowAlpha = 0.0f, reductionGlowAmount = 0.0f;
    juce::String noMediaText, unknownTitleText, unknownArtistText;
    float titleScrollOffset = 0.0f, artistScrollOffset = 0.0f;
    float titleTextWidth = 0.0f, artistTextWidth = 0.0f, titleAvailableWidth = 0.0f, artistAvailableWidth = 0.0f;
    bool titleScrolls = false, artistScrolls = false;
    int titlePauseTicks = 0;
    bool minimalLayout = false;
    MarqueeLine titleMarquee, artistMarquee;
    std::unique_ptr<MarqueeWindow> titleWindow, artistWindow;

    // Painting and layout.
    juce::Rectangle<float> seekBounds;
    juce::Rectangle<float> artworkBounds;
    juce::Image scaledArtwork;
    int scaledArtworkSize = 0;
    juce::Rectangle<int> compactTitleRegion, compactArtistRegion, compactProgressRegion;
    juce::Rectangle<int> expandedTitleRegion, expandedArtistRegion, expandedProgressRegion;
    std::array<TextWidthMemoEntry, 8> textWidthMemo;
    int nextMemoSlot = 0;
    juce::Font placeholderFont;
    float placeholderFontHeight = -1.0f;
    juce::Font noMediaFont{13.0f};
    juce::Font compactTitleFont{13.0f, juce::Font::bold};
    juce::Font compactDetailFont{11.0f};
    juce::Font compactPlaceholderFont{22.0f};
    juce::Font expandedTitleFont{18.0f, juce::Font::bold};
    juce::Font expandedArtistFont{14.0f};
    juce::Font expandedTimeFont{11.0f};

    ParameterListening demoPlayerListening;

    JUCE_DECLARE_WEAK_REFERENCEABLE(NowPlayingDisplay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingDisplay)
};
