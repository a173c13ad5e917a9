// The faulty card's twin: the same launches and posts, each with its guard asked, or taking no
// owner at all. A text that only names them, callAsync([this] ...), in a comment or a literal, is
// no site.
#include "hearing/ProfileCard.h"

void ProfileCard::start(Store& store, const juce::String& token)
{
    juce::Component::SafePointer<ProfileCard> view(this);
    juce::MessageManager::callAsync([this, view] {
        if (view != nullptr)
            refresh();
    });
    auto* tree = &processor.getTree();
    DetachedThread::launch([tree, alive = processor.getLiveness()] {
        juce::MessageManager::callAsync([tree, alive] {
            if (alive.isAlive())
                tree->state.setProperty("seen", true, nullptr);
        });
    });
    juce::Timer::callAfterDelay(100, [&store, alive = store.watch()] {
        if (alive.isAlive())
            store.save();
    });
    const auto test = hearingTest;
    juce::MessageManager::callAsync([test] {
        if (test->isAlive())
            test->setup().prepareFirstTone(true);
    });
    const juce::String label = "callAsync([this] { refresh(); })";
    juce::MessageManager::callAsync([label] { juce::Logger::writeToLog(label); });
    TaskManager::getInstance().auth()->getProfile(token, [view](bool, juce::var) {
        if (auto* card = view.getComponent())
            card->refresh();
    });
    HearingTestWebClient::fetchSavedTests(token, [weak = juce::WeakReference<ProfileCard>(this)](const SavedTestList&) {
        if (weak != nullptr)
            weak->refresh();
    });
    hearingTest->fetchAccountProfile([view](bool) {
        if (view != nullptr)
            view->refresh();
    });
    DetachedThread::launch([view, playlists = playlists, held = playlists->liveness()] {
        if (const auto hold = held.hold())
            playlists->loadPlaylistList();
    });
    auto deliver = [view] {
        if (view != nullptr)
            view->refresh();
    };
    juce::MessageManager::callAsync(deliver);
    postLater([view] {
        if (view != nullptr)
            view->refresh();
    });
    // needs no guard: the theme manager is never destroyed
    juce::MessageManager::callAsync([this] { refresh(); });
    worker = std::thread([this] { refresh(); });
}

void ProfileCard::postLater(std::function<void()> call)
{
    juce::MessageManager::callAsync(std::move(call));
}

void Dispatcher::fetch()
{
    // A dispatcher's job on its own pool, which it stops before any member goes.
    queueTask([this] { answer(); });
}
