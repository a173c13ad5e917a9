#pragma once
// Joins the player panel's top-bar search field to its search page and turns a chosen search
// result into an action of the panel. It owns neither component: attach installs its handlers on
// both (removing those it had installed on an earlier pair) and the destructor removes them. Every
// handler finds the controller through a weak reference, so once the controller is gone a late
// keystroke or result does nothing.
//
// Threads: the message thread only.

#include <juce_core/juce_core.h>

#include <functional>

class AudioPlayerTopBarComponent;
class AudioSearchComponent;
class PlayerController;

class AudioPlayerSearchController
{
public:
    /** What the panel does for the controller; an empty one is skipped. */
    struct Callbacks
    {
        std::function<void()> showSearch;
        std::function<void(int index, bool play)> openPlaylist;
        std::function<void()> showLoadedPlaylist;
        std::function<void()> showFolders;
        std::function<void()> showQueue;
        std::function<void()> showHistory;
    };

    /** On the process's player controller (a track result plays through it). */
    AudioPlayerSearchController();
    explicit AudioPlayerSearchController(PlayerController& controller);
    ~AudioPlayerSearchController();

    void setCallbacks(Callbacks newCallbacks) { callbacks = std::move(newCallbacks); }
    /** Moves the handlers to this pair; either may be null. */
    void attach(AudioPlayerTopBarComponent* topBar, AudioSearchComponent* searchPage);
    /** Removes the handlers and forgets both components. */
    void detach();

    AudioPlayerTopBarComponent* getTopBar() const noexcept { return topBar; }
    AudioSearchComponent* getSearchPage() const noexcept { return searchPage; }
    /** The text last handed to the search page, exactly as the field held it (the page keeps its
        own trimmed copy). */
    const juce::String& getQuery() const noexcept { return query; }

private:
    void resultChosen(int action, const juce::File& file, int index);
    void handToPage(const juce::String& text);

    PlayerController* controller;
    AudioPlayerTopBarComponent* topBar = nullptr;
    AudioSearchComponent* searchPage = nullptr;
    Callbacks callbacks;
    juce::String query;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AudioPlayerSearchController)
    JUCE_DECLARE_NON_COPYABLE(AudioPlayerSearchController)
};
