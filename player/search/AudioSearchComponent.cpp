/*
 * Feeds the search surface from one place, rebuildSearchResults, which passes on the query state,
 * builds the rows and then sizes the surface to their number. A new query or scope on the message
 * thread runs it at once, while player and playlist notices post it for later. The callbacks and
 * posted calls hold a weak reference to the page and do nothing when it has been destroyed. The
 * page owns the surface, and the viewport merely shows it.
 */
#include "player/search/AudioSearchComponent.h"

#include "common/LocaleManager.h"
#include "ui/widgets/MessageThreadRelay.h"

AudioSearchComponent::AudioSearchComponent(PlayerServices playerServices)
    : PlayerController::Relay(PlayerSearchModelBuilder::searchNotices), services(playerServices)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID;
    borderColour = TemplateConstantsV2::AudioBrowser::WHITE_19;
    borderThickness = 1.4f;

    surface = std::make_unique<PlayerSearchSurface>();
    surface->setLayoutMode(PlayerSearchSurface::Desktop);
    // showPlaceholder is a plain field that triggers nothing, so the surface is told to lay itself
    // out and repaint by hand.
    if (surface->showPlaceholder != showStreamingPlaceholder)
    {
        surface->showPlaceholder = showStreamingPlaceholder;
        surface->resized();
        surface->repaint();
    }
    surface->onScopeChanged = [safe = juce::WeakReference<AudioSearchComponent>(this)](PlayerSearchScope scope) {
        if (auto* page = safe.get())
        {
            // The page stores the scope and rebuilds before it tells the owner, so the owner's
            // callback already finds the new rows.
            page->queryState.scope = scope;
            page->rebuildSearchResults();
            if (page->onScopeChanged)
                page->onScopeChanged(scope);
        }
    };
    surface->onResultSelected = [safe = juce::WeakReference<AudioSearchComponent>(this)](const PlayerSearchResult& row,
                                                                                         int index) {
        if (auto* page = safe.get(); page != nullptr && page->onResultSelected)
            page->onResultSelected(row, index);
    };

    // false leaves ownership with the page's unique_ptr; with true the viewport would delete the
    // surface as well.
    viewport.setViewedComponent(surface.get(), false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              TemplateConstantsV2::StylizedTable::SCROLLBAR_THUMB);
    addAndMakeVisible(viewport);

    LocaleManager::getInstance().addLocaleListener(this);
    services.player().addListener(this);
    services.lists().addListener(this);

    queryState.scope = PlayerSearchScope::Songs;
    rebuildSearchResults();
    refreshThemeColours();
}

// The surface is destroyed here, before the viewport member, so the viewport lets go of it first.
// The listeners are removed before that too, so no notice arrives at a page without its surface.
AudioSearchComponent::~AudioSearchComponent()
{
    viewport.setViewedComponent(nullptr, false);
    LocaleManager::getInstance().removeLocaleListener(this);
    services.player().removeListener(this);
    services.lists().removeListener(this);
    surface->onScopeChanged = nullptr;
    surface->onResultSelected = nullptr;
    onScopeChanged = nullptr;
    onResultSelected = nullptr;
    surface.reset();
}

// Adds 62 px above the list and 18 below it. For a list of 100 px that gives 180 without the
// placeholder, 100 + 62 + 12 + 118 + 18 = 310 with the card underneath, and 118 + 62 + 18 = 198
// with it alongside, where the taller of the two counts. The layouts switch at a surface width of
// 756, which is 720 px of content plus 36 of insets.
int AudioSearchComponent::contentHeightFor(int rowCount, bool placeholder, float surfaceWidth)
{
    const auto list = PlayerSearchResultsList::preferredHeight(PlayerSearchResultsList::Desktop, rowCount);
    if (!placeholder)
        return (int) (list + 62.0f + 18.0f);
    // Under 720 px of content the surface stacks the card (118) and its gap (12) below the list.
    if (surfaceWidth - 36.0f < 720.0f)
        return (int) (list + 62.0f + 12.0f + 118.0f + 18.0f);
    return (int) (std::max(list, 118.0f) + 62.0f + 18.0f);
}

void AudioSearchComponent::resized()
{
    viewport.setBounds(getLocalBounds());
    if (surface == nullptr)
        return;
    const auto visibleWidth = viewport.getMaximumVisibleWidth();
    // Falls back on the page's own width while the viewport has no visible width yet.
    const auto width = visibleWidth > 0 ? visibleWidth : getWidth();
    const auto rows = (int) surface->getResultsList().results.size();
    // The surface is at least as tall as the page, so a short list still fills it.
    const auto height = std::max(getHeight(), contentHeightFor(rows, surface->showPlaceholder, (float) width));
    surface->setSize(width, height);
    // The scroll bar may have come or gone with the new height.
    const auto settledWidth = viewport.getMaximumVisibleWidth();
    // The height is worked out again as well, because the new width can cross the layout limit:
    // with an 8-px bar, 760 becomes 752 and the placeholder moves from beside the list to under
    // it.
    if (settledWidth > 0 && settledWidth != width)
        surface->setSize(settledWidth,
                         std::max(getHeight(), contentHeightFor(rows, surface->showPlaceholder, (float) settledWidth)));
}

// The surface gets the query state before the rows that belong to it. The row count sets the
// height, so the layout has to come last.
void AudioSearchComponent::rebuildSearchResults()
{
    auto& controller = services.player();
    auto& playlists = services.lists();
    if (surface != nullptr)
    {
        surface->setQueryState(queryState);
        if (surface->showPlaceholder != showStreamingPlaceholder)
        {
            surface->showPlaceholder = showStreamingPlaceholder;
            surface->resized();
            surface->repaint();
        }
        surface->setResults(PlayerSearchModelBuilder::buildSearchResults(controller, playlists, queryState.scope,
                                                                         queryState.query, resultLimit));
    }
    // Called directly because the page's own bounds haven't changed and nothing else would trigger
    // it.
    resized();
}

void AudioSearchComponent::scheduleRebuildSearchResults()
{
    // Posts even when already on the message thread, so the rebuild doesn't run inside the notice
    // that asked for it.
    juce::MessageManager::callAsync([safe = juce::WeakReference<AudioSearchComponent>(this)] {
        if (auto* page = safe.get())
            page->rebuildSearchResults();
    });
}

void AudioSearchComponent::setSearchQuery(const juce::String& text)
{
    // Off the message thread the call posts itself with its own copy of the text, and the state is
    // touched when it runs there.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([safe = juce::WeakReference<AudioSearchComponent>(this), text] {
            if (auto* page = safe.get())
                page->setSearchQuery(text);
        });
        return;
    }
    const auto trimmed = text.trim();
    // The trimmed texts are compared, so a space typed after "abc" rebuilds nothing.
    if (trimmed == queryState.query)
        return;
    queryState.query = trimmed;
    rebuildSearchResults();
    repaint();
}

void AudioSearchComponent::refreshThemeColours()
{
    // The base class's colours are copies taken at construction and have to be fetched again for a
    // new theme.
    backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG_SOLID;
    borderColour = TemplateConstantsV2::AudioBrowser::WHITE_19;
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              TemplateConstantsV2::StylizedTable::SCROLLBAR_THUMB);
    if (surface != nullptr)
        surface->refreshThemeColours();
    repaint();
}

void AudioSearchComponent::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioSearchComponent& view) { view.localeChanged(); }, false))
        return;
    // The rows hold translated badges and hints as finished text, so a repaint alone would keep
    // the old language.
    rebuildSearchResults();
    repaint();
}

void AudioSearchComponent::playerStateChanged()
{
    scheduleRebuildSearchResults();
}

void AudioSearchComponent::onPlaylistsChanged()
{
    scheduleRebuildSearchResults();
}
