#pragma once
// The desktop player's search page: the search surface in a vertically scrolling viewport, the
// query state, and a rebuild of the results (at most 12) whenever the query, the scope, the
// language or the player's lists change. A chosen row goes to the owner.
//
// Player and playlist notices may come on any thread: each posts its own rebuild to the message
// thread (never merged), which does nothing once the page is gone.

#include "player/home/PlayerServices.h"
#include "player/search/PlayerSearchSurface.h"
#include "ui/widgets/RoundedPanelBase.h"

class AudioSearchComponent : public RoundedPanelBase,
                             public Theme::ThemeRefreshable,
                             public LocaleListener,
                             public PlayerController::Relay,
                             public PlaylistManager::Listener
{
public:
    static constexpr int resultLimit = 12;

    explicit AudioSearchComponent(PlayerServices services = {});
    ~AudioSearchComponent() override;

    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void onPlaylistsChanged() override;

    /** The top-bar field's text, trimmed; an equal text changes nothing. Any thread. */
    void setSearchQuery(const juce::String& text);
    void rebuildSearchResults();
    void scheduleRebuildSearchResults();

    /** The surface's height for a row count at a surface width: the list, the scope bar and the
        insets, with the placeholder card beside the list when the content is 720 px or wider and
        under it (with its gap) when narrower. */
    static int contentHeightFor(int rowCount, bool placeholder, float surfaceWidth);

    const PlayerSearchQueryState& getQueryState() const noexcept { return queryState; }
    PlayerSearchSurface& getSurface() { return *surface; }
    juce::Viewport& getViewport() { return viewport; }

    std::function<void(PlayerSearchScope)> onScopeChanged;
    std::function<void(const PlayerSearchResult&, int index)> onResultSelected;

private:
    void playerStateChanged() override;
    PlayerServices services;
    juce::Viewport viewport;
    std::unique_ptr<PlayerSearchSurface> surface;
    PlayerSearchQueryState queryState;
    bool showStreamingPlaceholder = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AudioSearchComponent)
};
