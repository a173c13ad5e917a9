#include "processor/ServerProfileService.h"

#include "common/DetachedThread.h"
#include "net/TempSession.h"
#include "hearing/profiles/AverageProfileRequests.h"

#include <juce_events/juce_events.h>

namespace
{
/** Posts the delivery to the message thread; dropped without a message manager or once the
    loop has been told to quit. */
void deliver(std::function<void()> delivery)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync(std::move(delivery));
}

/** Runs the request on a thread of its own; a thread that cannot be started fails the request
    as an unreachable service would. */
template <typename Result>
void launch(std::function<Result(const juce::String& token)> request, std::function<void(const Result&)> onResult)
{
    auto job = [request, onResult] {
        const auto result = request(TempSession::getToken()); // read once per request
        deliver([onResult, result] { onResult(result); });
    };
    if (!DetachedThread::launch(job))
    {
        Result failed;
        failed.error = "Network connect failed";
        deliver([onResult, failed] { onResult(failed); });
    }
}

class WebProfileService final : public ServerProfileService
{
public:
    void getProfileListAsync(ListCallback callback) override
    {
        launch<AverageProfileRequests::ListResult>(
            [](const juce::String& token) { return AverageProfileRequests::fetchList(token); },
            [callback](const AverageProfileRequests::ListResult& r) {
                if (callback)
                    callback(r.ok, r.entries, r.error);
            });
    }

    void getProfileAsync(const juce::String& profileId, Callback callback) override
    {
        launch<AverageProfileRequests::ProfileResult>(
            [profileId](const juce::String& token) { return AverageProfileRequests::fetchProfile(token, profileId); },
            [callback](const AverageProfileRequests::ProfileResult& r) {
                if (callback)
                    callback(r.ok, r.profile, r.error);
            });
    }
};

std::shared_ptr<ServerProfileService>& current()
{
    static std::shared_ptr<ServerProfileService> instance = std::make_shared<WebProfileService>();
    return instance;
}
} // namespace

ServerProfileService& ServerProfileService::getInstance()
{
    return *current();
}

void ServerProfileService::setInstance(std::shared_ptr<ServerProfileService> service)
{
    current() = service != nullptr ? std::move(service) : std::make_shared<WebProfileService>();
}
