#include "processor/ServerProfileService.h"

#include <juce_events/juce_events.h>

namespace
{
// Without a signed-in session every fetch fails as the web service would refuse it.
class SignedOutProfileService final : public ServerProfileService
{
public:
    void getProfileAsync(const juce::String&, Callback callback) override
    {
        if (callback == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;
        juce::MessageManager::callAsync([cb = std::move(callback)] { cb(false, {}, "Not signed in"); });
    }
};

std::shared_ptr<ServerProfileService>& current()
{
    static std::shared_ptr<ServerProfileService> instance = std::make_shared<SignedOutProfileService>();
    return instance;
}
} // namespace

ServerProfileService& ServerProfileService::getInstance()
{
    return *current();
}

void ServerProfileService::setInstance(std::shared_ptr<ServerProfileService> service)
{
    current() = service != nullptr ? std::move(service) : std::make_shared<SignedOutProfileService>();
}
