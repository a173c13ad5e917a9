#include "processor/ServerProfileService.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace
{
/** Stands in for the built-in service until one is installed: every request fails as an
    unreachable service would, delivered on the message thread (dropped without a message manager
    or once the loop has been told to quit). */
class UnreachableProfileService final : public ServerProfileService
{
public:
    void getProfileListAsync(ListCallback callback) override
    {
        deliver([callback] {
            if (callback)
                callback(false, {}, "Network connect failed");
        });
    }

    void getProfileAsync(const juce::String&, Callback callback) override
    {
        deliver([callback] {
            if (callback)
                callback(false, {}, "Network connect failed");
        });
    }

private:
    static void deliver(std::function<void()> delivery)
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
            return;
        juce::MessageManager::callAsync(std::move(delivery));
    }
};

std::function<std::shared_ptr<ServerProfileService>()>& builtInMaker()
{
    static std::function<std::shared_ptr<ServerProfileService>()> maker;
    return maker;
}

std::shared_ptr<ServerProfileService> makeBuiltIn()
{
    if (auto& maker = builtInMaker())
        if (auto service = maker())
            return service;
    return std::make_shared<UnreachableProfileService>();
}

struct Current
{
    std::shared_ptr<ServerProfileService> service;
    bool builtIn = true; // service is (or is to be) the built-in one
};

Current& current()
{
    static Current instance;
    return instance;
}
} // namespace

ServerProfileService& ServerProfileService::getInstance()
{
    auto& now = current();
    if (now.service == nullptr)
        now.service = makeBuiltIn();
    return *now.service;
}

void ServerProfileService::setInstance(std::shared_ptr<ServerProfileService> service)
{
    auto& now = current();
    now.builtIn = service == nullptr;
    now.service = service != nullptr ? std::move(service) : makeBuiltIn();
}

void ServerProfileService::setBuiltIn(std::function<std::shared_ptr<ServerProfileService>()> maker)
{
    builtInMaker() = std::move(maker);
    auto& now = current();
    if (now.builtIn)
        now.service = nullptr; // made on the next getInstance
}
