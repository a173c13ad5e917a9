// Each way an owner is taken into work that answers later, without a guard: every site below is
// named, with its line.
#include "hearing/ProfileCard.h"

void ProfileCard::start(Store& store, const juce::String& token)
{
    juce::MessageManager::callAsync([this] { refresh(); });
    auto* tree = &processor.getTree();
    DetachedThread::launch([tree] { tree->state.setProperty("seen", true, nullptr); });
    juce::Timer::callAfterDelay(100, [&store] { store.save(); });
    const auto test = hearingTest;
    juce::MessageManager::callAsync([test] { test->setup().prepareFirstTone(true); });
    juce::MessageManager::callAsync([=] { refresh(); });
    std::thread([&] { refresh(); }).detach();
    TaskManager::getInstance().auth()->getProfile(token, [this](bool ok, juce::var) { refresh(); });
    HearingTestWebClient::fetchSavedTests(token, [this](const SavedTestList&) { refresh(); });
    hearingTest->fetchAccountProfile([this](bool) { refresh(); });
    TYTaskManager::getInstance().getDispatcher().queueTask([this] { refresh(); });
    juce::Component::SafePointer<ProfileCard> view(this);
    DetachedThread::launch([view, playlists = playlists] {
        if (view != nullptr)
            playlists->loadPlaylistList();
    });
    juce::MessageManager::callAsync([this, alive = liveness.watch()] { refresh(); });
    auto deliver = [this] { refresh(); };
    juce::MessageManager::callAsync(deliver);
    postLater([this] { refresh(); });
    // needs no guard: it
    juce::MessageManager::callAsync([this] { refresh(); });
    // needs no guard: a marker beside nothing that it excuses
    refresh();
}

void ProfileCard::postLater(std::function<void()> call)
{
    juce::MessageManager::callAsync(std::move(call));
}
