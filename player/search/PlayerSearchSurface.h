#pragma once
// The body of a search page: four scope chips on top, the results list below and a card that
// announces streaming search for later, beside the list on a wide desktop surface and under it
// otherwise. It shows what its owner hands it and reports a newly chosen scope and a chosen row.

#include "player/home/PlayerHomeCardPanel.h"
#include "player/search/PlayerSearchResultsList.h"

#include <array>

class PlayerSearchScopeBar : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    enum LayoutMode : int
    {
        Compact = 0,
        Desktop = 1
    };

    PlayerSearchScopeBar();
    ~PlayerSearchScopeBar() override;

    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    void setSelectedScope(PlayerSearchScope scope, juce::NotificationType notification);
    PlayerSearchScope getSelectedScope() const noexcept { return selectedScope; }
    void setLayoutMode(LayoutMode mode);
    static float getDesktopButtonWidth(PlayerSearchScope scope, float height);
    HorizontalButton& getChip(int index) { return *chips[(size_t) index]; }

    std::function<void(PlayerSearchScope)> onScopeSelected;

private:
    std::array<std::unique_ptr<HorizontalButton>, 4> chips;
    PlayerSearchScope selectedScope = PlayerSearchScope::Songs;
    LayoutMode layoutMode = Compact;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PlayerSearchScopeBar)
};

class PlayerSearchPlaceholderCard : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    PlayerSearchPlaceholderCard();
    ~PlayerSearchPlaceholderCard() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    void refreshLocalizedText();
    /** 0 compact, 1 desktop; true when it changed. */
    bool setLayoutMode(int mode);
    const juce::String& getTitle() const noexcept { return title; }
    HorizontalButton& getStreamingBadge() { return streamingBadge; }
    HorizontalButton& getLaterBadge() { return laterBadge; }

private:
    int layoutMode = 0;
    PlayerHomeCardPanel backdrop;
    HorizontalButton streamingBadge{juce::String()};
    HorizontalButton laterBadge{juce::String()};
    juce::String title;
    juce::String body;
};

class PlayerSearchSurface : public juce::Component, public Theme::ThemeRefreshable
{
public:
    enum LayoutMode : int
    {
        Compact = 0,
        Desktop = 1
    };

    PlayerSearchSurface();
    ~PlayerSearchSurface() override;

    void resized() override;
    void refreshThemeColours() override;

    void setLayoutMode(LayoutMode mode);
    LayoutMode getLayoutMode() const noexcept { return layoutMode; }
    void setQueryState(const PlayerSearchQueryState& state);
    const PlayerSearchQueryState& getQueryState() const noexcept { return queryState; }
    void setResults(std::vector<PlayerSearchResult> results);

    std::function<void(PlayerSearchScope)> onScopeChanged;
    std::function<void(const PlayerSearchResult&, int index)> onResultSelected;
    /** The owner writes it, then lays the surface out. */
    bool showPlaceholder = true;

    PlayerSearchScopeBar& getScopeBar() { return scopeBar; }
    PlayerSearchResultsList& getResultsList() { return resultsList; }
    PlayerSearchPlaceholderCard& getPlaceholderCard() { return placeholderCard; }

private:
    void takeScope(PlayerSearchScope scope);

    LayoutMode layoutMode = Compact;
    PlayerSearchQueryState queryState;
    PlayerSearchScopeBar scopeBar;
    PlayerSearchResultsList resultsList;
    PlayerSearchPlaceholderCard placeholderCard;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PlayerSearchSurface)
};
