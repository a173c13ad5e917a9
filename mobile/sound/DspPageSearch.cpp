/*
 * Keeps the search page's query in step with its result list. Scope and text changes are stored in
 * queryState, and rebuildSearchResults then hands the surface both the state and fresh results on
 * the same call. Player and playlist notifications take the other route, through
 * scheduleRebuildSearchResults, which defers the work to a later message. A rebuild ends in
 * resized, which fits the surface's height to the number of results so that the viewport can
 * scroll it. An activation leaves through the surface's onResultSelected callback, which forwards
 * it to onResultActivated.
 */
#include "mobile/sound/DspPageSearch.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "player/search/PlayerSearchResultsList.h"
#include "player/search/PlayerSearchSurface.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/MessageThreadRelay.h"

DspPageSearch::DspPageSearch(PlayerServices playerServices)
    : PlayerController::Relay(PlayerSearchModelBuilder::searchNotices), services(playerServices)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);

    surface = std::make_unique<PlayerSearchSurface>();
    surface->setLayoutMode(PlayerSearchSurface::Compact);
    surface->setQueryState(queryState);
    // The surface's callbacks hold the page weakly, so a call made after the page has gone does
    // nothing.
    juce::WeakReference<DspPageSearch> weak(this);
    surface->onScopeChanged = [weak](PlayerSearchScope scope) {
        if (auto* page = weak.get())
            page->setScope(scope);
    };
    surface->onResultSelected = [weak](const PlayerSearchResult& result, int index) {
        if (auto* page = weak.get(); page != nullptr && page->onResultActivated)
            page->onResultActivated(result, index);
    };
    viewport = std::make_unique<VerticalOnlyViewport>();
    // The false leaves ownership with the unique_ptr; the viewport must not delete the surface as
    // well.
    viewport->setViewedComponent(surface.get(), false);
    MobileScrollBarStyle::applyToViewport(*viewport);
    viewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(*viewport);

    // Listening starts only once the surface and viewport exist, because a rebuild uses both.
    services.player().addListener(this);
    services.lists().addListener(this);
    rebuildSearchResults();
}

DspPageSearch::~DspPageSearch()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    surface->onScopeChanged = nullptr;
    surface->onResultSelected = nullptr;
    services.player().removeListener(this);
    services.lists().removeListener(this);
}

void DspPageSearch::setSearchQuery(const juce::String& query)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The text is captured by value, since the caller's reference may have ended by the time
        // the message runs. The posted call then passes the thread test above and goes on to the
        // comparison.
        juce::MessageManager::callAsync([weak = juce::WeakReference<DspPageSearch>(this), query] {
            if (auto* page = weak.get())
                page->setSearchQuery(query);
        });
        return;
    }
    // Trimming comes before the comparison, so " jazz " after "jazz" costs no rebuild.
    const auto trimmed = query.trim();
    if (trimmed == queryState.query)
        return;
    queryState.query = trimmed;
    rebuildSearchResults();
    repaint();
    surface->repaint();
}

void DspPageSearch::setScope(PlayerSearchScope scope)
{
    // Unlike the text, the scope is not compared first: choosing the current scope again rebuilds
    // the results.
    queryState.scope = scope;
    rebuildSearchResults();
    resized();
    repaint();
    surface->repaint();
}

void DspPageSearch::rebuildSearchResults()
{
    auto& controller = services.player();
    auto& playlists = services.lists();
    ++rebuildCount;
    if (surface != nullptr)
    {
        surface->setQueryState(queryState);
        // The builder gets resultLimit, which is 4, the same number as the result buttons in
        // registerDemoTargets.
        surface->setResults(PlayerSearchModelBuilder::buildSearchResults(controller, playlists, queryState.scope,
                                                                         queryState.query, resultLimit));
    }
    // The new result count may need another content height even though the page's own bounds are
    // unchanged.
    resized();
}

void DspPageSearch::scheduleRebuildSearchResults()
{
    // The exchange lets just one caller see false and post; later callers return until the posted
    // message clears the flag.
    if (rebuildPending.exchange(true))
        return;
    juce::MessageManager::callAsync([weak = juce::WeakReference<DspPageSearch>(this)] {
        if (auto* page = weak.get())
        {
            // Cleared before the rebuild, so a notification that arrives while the results are
            // being read posts another one. Clearing it afterwards could lose that change.
            page->rebuildPending.store(false);
            page->rebuildSearchResults();
            page->repaint();
            page->surface->repaint();
        }
    });
}

int DspPageSearch::contentHeightFor(int resultCount, bool placeholder)
{
    const int list = (int) PlayerSearchResultsList::preferredHeight(PlayerSearchSurface::Compact, resultCount);
    // With the placeholder the extra height is 55 + 10 + 106 + 15 = 186 pixels, without it 55 + 15
    // = 70.
    return placeholder ? list + 55 + 10 + 106 + 15 : list + 55 + 15;
}

void DspPageSearch::resized()
{
    viewport->setBounds(getLocalBounds());
    if (surface == nullptr)
        return;
    // Read after the viewport has its new bounds. Before the first layout it can be 0, and the
    // page's own width stands in.
    const int visible = viewport->getMaximumVisibleWidth();
    const int width = visible > 0 ? visible : getWidth();
    const int count = (int) surface->getResultsList().results.size();
    // The surface is at least as tall as the page, so a short list still fills it; a taller
    // content height is what makes the viewport scroll.
    surface->setSize(width, juce::jmax(getHeight(), contentHeightFor(count, surface->showPlaceholder)));
}

void DspPageSearch::refreshThemeColours()
{
    MobileScrollBarStyle::applyToViewport(*viewport);
    surface->refreshThemeColours();
    repaint();
    surface->repaint();
}

void DspPageSearch::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](DspPageSearch& page) { page.localeChanged(); }, false))
        return;
    // Being static, the flag is shared by all instances of the page.
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        rebuildSearchResults();
        repaint();
        surface->repaint();
    });
}

void DspPageSearch::playerStateChanged()
{
    scheduleRebuildSearchResults();
}

void DspPageSearch::onPlaylistsChanged()
{
    scheduleRebuildSearchResults();
}

void DspPageSearch::activate(int index)
{
    if (surface == nullptr || !surface->onResultSelected)
        return;
    const auto& results = surface->getResultsList().results;
    // An index past the end or a hint row is ignored: with two results, the third and fourth
    // buttons do nothing.
    if (index < 0 || index >= (int) results.size() || results[(size_t) index].isHint)
        return;
    // Goes through the surface's callback, so a demonstration press reaches the owner by the same
    // path as a selection in the surface.
    surface->onResultSelected(results[(size_t) index], index);
}

void DspPageSearch::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = MobileDemoRegistration;
    namespace Ids = MobileDemoTargetIds;
    juce::WeakReference<DspPageSearch> weak(this);
    Reg::registerPanel(registry, Ids::Panel::search, this,
                       "Search page in the mobile player flow for songs, playlists, folders, and queue results.");
    Reg::registerGetSet(
        registry, Ids::Control::searchScope, this,
        [weak]() -> juce::var {
            if (auto* page = weak.get())
                return (int) page->queryState.scope;
            return {};
        },
        [weak](const juce::var& value) {
            if (auto* page = weak.get())
            {
                // Clamped before the cast, so 7 becomes 3 and -1 becomes 0 and no value outside
                // that range reaches the enum.
                page->queryState.scope = (PlayerSearchScope) juce::jlimit(0, 3, (int) value);
                page->rebuildSearchResults();
                page->repaint();
                page->surface->repaint();
            }
        },
        "Search scope selector for the mobile player search page.", "segmentedControl");
    const juce::String* ids[] = {&Ids::Button::searchResult1, &Ids::Button::searchResult2, &Ids::Button::searchResult3,
                                 &Ids::Button::searchResult4};
    const char* const ordinals[] = {"first", "second", "third", "fourth"};
    // The four buttons are registered whatever the current results are; the index is resolved
    // against the list at press time.
    for (int i = 0; i < 4; ++i)
        Reg::registerButton(
            registry, *ids[i], surface.get(),
            [weak, i] {
                if (auto* page = weak.get())
                    page->activate(i);
            },
            juce::String("Activate the ") + ordinals[i] + " visible mobile search result.");
}
