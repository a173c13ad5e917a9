#pragma once
// The search page of the phone-style player (page 2 of the Sound page host): the shared search
// surface in a rounded card with a vertical scroll, the query (scope and text), and the results
// rebuilt from the music player whenever the query, the scope, the language, the player or the
// playlists change. An activated result goes to the owner.
//
// Player and playlist notifications may come in bursts and on any thread: at most one rebuild is
// pending at a time, and it reads the player's state when it runs, so the results are those of the
// last notification.

#include "common/LocaleListener.h"
#include "player/home/PlayerServices.h"
#include "player/search/PlayerSearchModel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <atomic>
#include <functional>
#include <memory>

class PlayerSearchSurface;
class TargetRegistry;
class VerticalOnlyViewport;

class DspPageSearch : public RoundedPanelBase,
                      public Theme::ThemeRefreshable,
                      public LocaleListener,
                      public PlayerController::Relay,
                      public PlaylistManager::Listener
{
public:
    static constexpr int resultLimit = 4;

    /** The player and playlists of the process unless others are handed in. */
    explicit DspPageSearch(PlayerServices services = {});
    ~DspPageSearch() override;

    std::function<void(const PlayerSearchResult&, int)> onResultActivated;

    /** The trimmed text; an equal text changes nothing. Any thread. */
    void setSearchQuery(const juce::String& query);
    void setScope(PlayerSearchScope scope);
    void rebuildSearchResults();
    /** Posts one rebuild unless one is already pending. */
    void scheduleRebuildSearchResults();
    void registerDemoTargets(TargetRegistry& registry);
    /** The surface's content height for a result count (at least one row counts). */
    static int contentHeightFor(int resultCount, bool placeholder);

    const PlayerSearchQueryState& getQueryState() const noexcept { return queryState; }
    PlayerSearchSurface& getSurface() noexcept { return *surface; }
    int getRebuildCount() const noexcept { return rebuildCount; }
    bool isRebuildPending() const noexcept { return rebuildPending.load(); }

    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void refreshThemeColours() override;
    void localeChanged() override;
    void onPlaylistsChanged() override;

private:
    void playerStateChanged() override;
    void activate(int index);

    PlayerServices services;
    std::unique_ptr<VerticalOnlyViewport> viewport;
    std::unique_ptr<PlayerSearchSurface> surface;
    PlayerSearchQueryState queryState;
    std::atomic<bool> rebuildPending{false};
    int rebuildCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DspPageSearch)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPageSearch)
};
