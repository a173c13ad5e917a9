/*
 * Carries what is typed in the top bar to the search page, brings the search view forward, and
 * routes a chosen result by its action number to playback or to one of the panel's callbacks. The
 * two components are held as plain pointers, so detach or the destructor has to run while they
 * still exist. The text goes to the page before the view is shown, so the page already holds the
 * new query when it appears.
 */
#include "desktop/player/AudioPlayerSearchController.h"

#include "chrome/PlayerSearchBarComponent.h"
#include "processor/player/PlayerController.h"
#include "desktop/player/AudioPlayerTopBarComponent.h"
#include "player/search/AudioSearchComponent.h"
#include "player/search/PlayerSearchModel.h"

AudioPlayerSearchController::AudioPlayerSearchController() : controller(nullptr) {}

AudioPlayerSearchController::AudioPlayerSearchController(PlayerController& c) : controller(&c) {}

AudioPlayerSearchController::~AudioPlayerSearchController()
{
    detach();
    masterReference.clear();
    callbacks = {};
}

void AudioPlayerSearchController::detach()
{
    if (topBar != nullptr)
    {
        topBar->onSearchTextChanged = nullptr;
        topBar->onSearchCleared = nullptr;
        topBar->onSearchRequested = nullptr;
    }
    if (searchPage != nullptr)
        searchPage->onResultSelected = nullptr;
    topBar = nullptr;
    searchPage = nullptr;
}

void AudioPlayerSearchController::attach(AudioPlayerTopBarComponent* newTopBar, AudioSearchComponent* newSearchPage)
{
    // Unhooking first leaves no handler on a component that is being replaced, and makes attaching
    // the same pair twice harmless.
    detach();
    topBar = newTopBar;
    searchPage = newSearchPage;
    const juce::WeakReference<AudioPlayerSearchController> weak(this);

    if (topBar != nullptr)
    {
        topBar->onSearchTextChanged = [weak](const juce::String& text) {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            self->handToPage(text);
            if (self->callbacks.showSearch)
                self->callbacks.showSearch();
        };
        topBar->onSearchCleared = [weak] {
            // Clearing empties the query but does not call showSearch, so the current view stays.
            if (auto* self = weak.get())
                self->handToPage({});
        };
        topBar->onSearchRequested = [weak] {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            if (self->topBar != nullptr)
                self->handToPage(self->topBar->getSearchBar().getEditor().getText());
            if (self->callbacks.showSearch)
                self->callbacks.showSearch();
            // showSearch runs the panel's code, which may destroy this controller or detach it, so
            // both are checked again before the bar is used.
            if (self == weak.get() && self->topBar != nullptr)
            {
                auto& bar = self->topBar->getSearchBar();
                bar.setVisible(true);
                // JUCE gives keyboard focus only to a component that is on screen.
                if (bar.isShowing())
                    bar.getEditor().grabKeyboardFocus();
            }
        };
    }

    if (searchPage != nullptr)
        searchPage->onResultSelected = [weak](const PlayerSearchResult& result, int) {
            if (auto* self = weak.get())
                self->resultChosen((int) result.action, result.file, result.playlistIndex);
        };
}

void AudioPlayerSearchController::handToPage(const juce::String& text)
{
    // Without a page the query keeps its earlier value.
    if (searchPage == nullptr)
        return;
    query = text;
    searchPage->setSearchQuery(text);
}

void AudioPlayerSearchController::resultChosen(int action, const juce::File& file, int index)
{
    switch (action)
    {
        case 1:
            // A default File means the result carries no file, and nothing plays. The shared
            // controller is looked up here, at the moment of use, when none was given.
            if (file != juce::File())
                (controller != nullptr ? *controller : PlayerController::getInstance())
                    .playNow(file, PlayerController::CommandSource::ui);
            break;
        case 2:
            // A negative index is ignored; false opens the playlist without playing it.
            if (index >= 0 && callbacks.openPlaylist)
                callbacks.openPlaylist(index, false);
            break;
        case 3:
            if (callbacks.showLoadedPlaylist)
                callbacks.showLoadedPlaylist();
            break;
        case 4:
            if (callbacks.showFolders)
                callbacks.showFolders();
            break;
        case 5:
            if (callbacks.showQueue)
                callbacks.showQueue();
            break;
        case 6:
            if (callbacks.showHistory)
                callbacks.showHistory();
            break;
        default: break;
    }
}
