#pragma once
// The entry page of the phone-style library screen, in one of two presentations chosen by its
// host: a strip of five icon buttons (now playing, playlists, library, queue, assistant) with an
// output-status line, or a scrolling grid of seven painted destination cards (Artists, Albums,
// Tracks, Playlists, Playlist Detail, Queue, History), each with a pill button. Both only fire the
// host's callbacks.
//
// Threads: the message thread; setViewMode and localeChanged post themselves when called
// elsewhere.

#include "common/LocaleListener.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MobileLibraryLandingPanel;
class TargetRegistry;

class MobileLibraryScrollContent : public juce::Component
{
public:
    explicit MobileLibraryScrollContent(MobileLibraryLandingPanel& owner) : panel(owner) {}
    void paint(juce::Graphics&) override {}
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    MobileLibraryLandingPanel& panel;
};

class MobileLibraryLandingPanel : public RoundedPanelBase, public LocaleListener
{
public:
    enum class ViewMode : int
    {
        NowPlaying = 0,
        Queue = 1,
        Library = 2,
        Playlists = 3
    };

    struct LibraryCardStrings
    {
        juce::String eyebrow, title, subtitle;
    };

    struct LibraryArtworkGradientCache
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        juce::Colour first, second;
        std::unique_ptr<juce::ColourGradient> gradient;
    };

    static constexpr int cardCount = 7;
    static constexpr int minimumRowHeight = 78;
    static constexpr int maximumRowHeight = 104;

    MobileLibraryLandingPanel();
    ~MobileLibraryLandingPanel() override;

    std::function<void()> onNowPlaying, onQueue, onHistory, onLibrary, onArtists, onAlbums, onTracks, onFolders,
        onPlaylists, onAssistant;

    // Set by the mobile layout shell, which then lays out and repaints.
    bool cardsMode = false;
    bool alternateNowPlayingIcon = false;
    bool aiButtonShown = true;
    juce::String statusText;
    bool statusIsLocal = true;

    void setViewMode(ViewMode mode);
    ViewMode getViewMode() const noexcept { return viewMode; }
    void ensureLibraryCardSurfaces();
    void refreshLocalizedText();
    void drawLibraryDestinationCard(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& eyebrow,
                                    const juce::String& title, const juce::String& subtitle, juce::Drawable* icon,
                                    bool active, int index);
    void paintLibraryNavigationContent(juce::Graphics& g, juce::Rectangle<float> area);
    void registerDemoTargets(TargetRegistry& registry);

    /** Columns and row height of the card grid for a content size (and a header band). */
    struct Grid
    {
        int columns = 1, rows = 7, columnWidth = 0, rowHeight = minimumRowHeight;
    };
    static Grid gridFor(int contentWidth, int gridHeight);
    /** The scroll content's height for a visible width (530 with two columns, 866 with one). */
    static int contentHeightFor(int contentWidth);

    MobileLibraryScrollContent& getScrollContent() noexcept { return *scrollContent; }
    VerticalOnlyViewport& getCardViewport() noexcept { return cardViewport; }
    ToggleIconButtonComponent& getTopButton(ViewMode mode) noexcept;
    ToggleIconButtonComponent& getAssistantButton() noexcept { return *topAiButton; }
    /** The card buttons in grid order (0 artists ... 6 history). */
    HorizontalButton& getCardButton(int index) noexcept;
    HorizontalButton& getFoldersCardButton() noexcept { return *foldersCardButton; }
    RoundedPanelBase& getCardSurface(int index) noexcept { return *cardSurfaces[(size_t) index]; }
    const std::vector<LibraryCardStrings>& getCardStrings() const noexcept { return cardStrings; }
    const juce::String& getHeaderTitle() const noexcept { return headerTitle; }
    int getGradientRebuilds() const noexcept { return gradientRebuilds; }

    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void localeChanged() override;

private:
    friend class MobileLibraryScrollContent;

    std::unique_ptr<ToggleIconButtonComponent> makeTopButton(const char* path, std::function<void()>* callback);
    std::unique_ptr<HorizontalButton> makeCardButton(const char* key,
                                                     std::function<void(MobileLibraryLandingPanel&)> action);
    void applyViewModeToggles();
    void layoutScrollContent();

    ViewMode viewMode = ViewMode::NowPlaying;
    std::unique_ptr<MobileLibraryScrollContent> scrollContent;
    VerticalOnlyViewport cardViewport;
    std::unique_ptr<ToggleIconButtonComponent> topNowPlayingButton, topQueueButton, topLibraryButton,
        topPlaylistsButton, topAiButton;
    std::unique_ptr<HorizontalButton> artistsCardButton, albumsCardButton, tracksCardButton, foldersCardButton,
        playlistsCardButton, playlistDetailCardButton, queueCardButton, historyCardButton;
    std::vector<std::unique_ptr<RoundedPanelBase>> cardSurfaces;
    std::vector<LibraryArtworkGradientCache> gradientCaches;
    std::array<std::unique_ptr<juce::Drawable>, cardCount> cardIcons;
    std::vector<LibraryCardStrings> cardStrings;
    juce::String headerTitle, headerSubtitle;
    std::unique_ptr<juce::Drawable> localStatusIcon, remoteStatusIcon;
    juce::String remoteSuffixPadded, statusLine, remoteSuffix;
    float statusLineWidth = 0.0f, statusTextWidth = 0.0f;
    juce::Font statusFont{10.0f}, statusSuffixFont{9.0f};
    juce::Font headerTitleFont{16.0f, juce::Font::bold}, headerSubtitleFont{12.0f};
    juce::Font eyebrowFont{12.0f, juce::Font::bold}, cardTitleFont{14.0f, juce::Font::bold}, cardSubtitleFont{12.0f};
    int gradientRebuilds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobileLibraryLandingPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileLibraryLandingPanel)
};
