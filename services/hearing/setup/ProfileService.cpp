#include "services/hearing/setup/ProfileService.h"

#include "services/hearing/engine/HearingTestStore.h"
#include "common/DetachedThread.h"
#include "common/WorkerStop.h"
#include "services/hearing/setup/HearingTestRequest.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace ProfileService
{
namespace
{
const juce::String noTokenText = "No authentication token available";

// What the waiting fetch and the account call's callback share; a callback that comes after the
// fetch gave up writes here and is dropped with it.
struct PendingFetch
{
    std::mutex lock;
    juce::var profile;
    juce::String error;
    std::atomic<bool> done{false};
};
}

juce::String updateBody(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender)
{
    auto* body = new juce::DynamicObject();
    body->setProperty("full_name", fullName);
    body->setProperty("email", email);
    body->setProperty("age", age);
    body->setProperty("gender", gender.toUpperCase());
    return juce::JSON::toString(juce::var(body));
}

UnsentSaves::Save accountProfileSave(const juce::String& body)
{
    UnsentSaves::Save save;
    save.what = "quit_finishing_profile";
    save.key = "account-profile";
    save.steps.push_back({"PUT", "api/v1/profile/", body, HearingTestRequest::defaultTimeoutMs});
    return save;
}

bool updateUserProfile(const juce::String& fullName, const juce::String& email, int age, const juce::String& gender,
                       juce::String& error)
{
    const auto token = TempSession::getToken();
    if (token.isEmpty())
    {
        error = noTokenText;
        return false;
    }

    // The listener's profile: kept on this computer before it goes, finished within a quit's
    // finishing time, and sent at a later start when it got no answer (UnsentSaves).
    auto save = accountProfileSave(updateBody(fullName, email, age, gender));
    WorkerStop::Kept work(save.what, WorkerStop::Keeping::pending);
    const WorkerStop::KeptScope waiting(&work);
    const auto reply = HearingTestRequest::keepAndSend(std::move(save), token);

    if (reply.has_value() && reply->success)
        return true;
    if (!reply.has_value())
        error = "Unknown profile update error";
    else if (reply->error.isNotEmpty())
        error = reply->error; // the worker's own (the job did not start in time)
    else if (reply->status == 0)
        error = "Failed to connect to profile update endpoint";
    else
        error = "Profile update failed with HTTP status: " + juce::String(reply->status);
    return false;
}

juce::var fetchProfileFromServer(juce::String& error)
{
    const auto token = TempSession::getToken();
    if (token.isEmpty())
    {
        error = noTokenText;
        return {};
    }

    auto fetch = std::make_shared<PendingFetch>();
    TaskManager::getInstance().auth()->getProfile(token, [fetch](bool ok, juce::var value) {
        {
            std::lock_guard<std::mutex> guard(fetch->lock);
            if (ok && value.isObject())
                fetch->profile = value;
            else
                fetch->error = "Profile fetch failed or returned invalid data";
        }
        fetch->done.store(true);
    });

    // A program that ends meanwhile (WorkerStop) gives up the wait at once.
    for (int polls = 0; polls < 1000 && !fetch->done.load() && !WorkerStop::requested(); ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    if (!fetch->done.load())
    {
        error = "Profile fetch timed out";
        return {};
    }

    std::lock_guard<std::mutex> guard(fetch->lock);
    if (fetch->error.isNotEmpty())
    {
        error = fetch->error;
        return {};
    }
    return fetch->profile;
}

void fetchAndSaveProfileToVTS(juce::AudioProcessorValueTreeState* tree, Liveness::Watch treeAlive,
                              std::function<void(bool)> onComplete)
{
    if (tree == nullptr)
    {
        if (onComplete)
            onComplete(false);
        return;
    }

    DetachedThread::launch([tree, treeAlive, onComplete = std::move(onComplete)] {
        juce::String ignored;
        const auto profile = fetchProfileFromServer(ignored);
        if (profile.isObject())
        {
            juce::MessageManager::callAsync([tree, treeAlive, onComplete, profile] {
                // The processor that owns the tree may have gone while the answer was on its way.
                const bool kept = treeAlive.isAlive();
                if (kept)
                    saveProfileToVTS(tree, profile);
                if (onComplete)
                    onComplete(kept);
            });
        }
        else if (onComplete)
        {
            juce::MessageManager::callAsync([onComplete] { onComplete(false); });
        }
    });
}

void saveProfileToVTS(juce::AudioProcessorValueTreeState* tree, const juce::var& profile)
{
    if (tree == nullptr || !profile.isObject())
        return;
    // Only the profile is replaced: the saved-test list and the scoped anonymous marker held in
    // the same child must survive, or a local test would no longer be seen as local.
    HearingTestStore(*tree).setAccountProfileJson(juce::JSON::toString(profile));
}
}
