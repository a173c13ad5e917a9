#pragma once
// The search's result rows under a two-line header (the scope's name and "Local results"): each
// row a rounded panel with a painted card (bar artwork, title, subtitle) and a source badge at
// its right. A click on a selectable row reports it; the list acts on nothing itself. Panels and
// badges only grow: rows beyond the current count are hidden.

#include "common/LocaleListener.h"
#include "player/home/PlayerHomeCard.h"
#include "player/home/PlayerHomeCardPanel.h"
#include "player/search/PlayerSearchModel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"

#include <functional>
#include <memory>
#include <vector>

class PlayerSearchResultsList : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    enum LayoutMode : int
    {
        Compact = 0,
        Desktop = 1
    };

    /** The sizes of one layout mode. */
    struct Metrics
    {
        float headerHeight, titleFontSize, subtitleFontSize, headerGap, rowHeight, rowGap, badgeWidth, badgeFontSize,
            artworkSize;
        static Metrics of(int mode);
    };

    PlayerSearchResultsList();
    ~PlayerSearchResultsList() override;

    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    void setLayoutMode(LayoutMode mode);
    LayoutMode getLayoutMode() const noexcept { return layoutMode; }
    void refreshLocalizedText();
    void ensureResultSurfaces();
    void rebuildResultModels();

    /** The bars of row `index`'s artwork, as fractions of the inner height. */
    static float barFraction(int index, int bar);
    static void paintBarArtwork(juce::Graphics& g, juce::Rectangle<float> area, int index, bool dimmed);

    std::function<void(const PlayerSearchResult&, int index)> onResultSelected;
    PlayerSearchScope scope = PlayerSearchScope::Songs;
    std::vector<PlayerSearchResult> results;

    const std::vector<juce::Rectangle<float>>& getRowBounds() const noexcept { return rowBounds; }
    const std::vector<std::unique_ptr<PlayerHomeCardPanel>>& getRowSurfaces() const noexcept { return rowSurfaces; }
    const std::vector<std::unique_ptr<HorizontalButton>>& getBadges() const noexcept { return badges; }
    const std::vector<PlayerHomeCard::Model>& getCardModels() const noexcept { return cardModels; }
    const juce::String& getHeaderTitle() const noexcept { return headerTitle; }
    const juce::String& getHeaderSubtitle() const noexcept { return headerSubtitle; }

    /** The list's height for n rows (n at least 1) in a mode: the header, its gap and the rows. */
    static float preferredHeight(int mode, int rowCount);

private:
    /** Row i's rectangle as the layout gives it for the current size. */
    std::vector<juce::Rectangle<float>> layoutRows() const;

    LayoutMode layoutMode = Compact;
    std::vector<juce::Rectangle<float>> rowBounds;
    std::vector<std::unique_ptr<PlayerHomeCardPanel>> rowSurfaces;
    std::vector<std::unique_ptr<HorizontalButton>> badges;
    juce::String headerTitle;
    juce::String headerSubtitle;
    std::vector<PlayerHomeCard::Model> cardModels;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PlayerSearchResultsList)
};
