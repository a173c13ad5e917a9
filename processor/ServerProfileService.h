#pragma once
// Fetch of an average hearing profile from the web service, as the hearing-profile slots use it.
// The slots talk to the current instance; the built-in one answers "Not signed in" until the
// application installs its web-service implementation.

#include "processor/HearingProfileSlotData.h"

#include <functional>
#include <memory>

class ServerProfileService
{
public:
    using Callback = std::function<void(bool success, const ONYR_HC::HearingProfileSlotData&, const juce::String& error)>;

    virtual ~ServerProfileService() = default;

    /** Starts the fetch; the callback runs on the message thread (nothing is delivered when no
     *  message manager exists). */
    virtual void getProfileAsync(const juce::String& profileId, Callback callback) = 0;

    static ServerProfileService& getInstance();
    /** Replaces the instance (null restores the built-in one); message thread. */
    static void setInstance(std::shared_ptr<ServerProfileService> service);
};
