#pragma once
// The average hearing profiles of the web service: the catalogue of profiles on offer and the
// curve of one profile by its reference. Callers talk to the current instance; the built-in one
// sends the requests (services/hearing/profiles/AverageProfileRequests) on a thread of their own, and tests
// put a fake in its place. The built-in one is installed by the services above the processor
// (setBuiltIn); until then every request fails as an unreachable service would.
//
// Every answer that carries a positive drive records it in AverageProfileDriveStore under the
// profile's reference, so the drive resolver can apply it to a slot holding that profile.

#include "processor/HearingProfileSlotData.h"

#include <functional>
#include <memory>

class ServerProfileService
{
public:
    /** One average profile of the catalogue. */
    struct ProfileListEntry
    {
        juce::String refId;       // "ref_id"
        juce::String displayName; // "display_name"
        juce::String gender;      // "gender"
        int ageLowerBound = 0;    // "age_lower_bound"
        int ageUpperBound = 0;    // "age_upper_bound"
        double driveDb = -1.0;    // "drive_db"; -1 when absent or null
    };

    using Callback =
        std::function<void(bool success, const ONYR_HC::HearingProfileSlotData&, const juce::String& error)>;
    using ListCallback =
        std::function<void(bool success, const juce::Array<ProfileListEntry>&, const juce::String& error)>;

    virtual ~ServerProfileService() = default;

    /** Starts the catalogue request and returns at once. The callback runs at most once, on the
     *  message thread; nothing is delivered without a message manager or once it is quitting. */
    virtual void getProfileListAsync(ListCallback callback) = 0;

    /** Starts the request for one profile; delivered as getProfileListAsync. The profile's path
     *  is empty (it is no file); its name is the service's display name. */
    virtual void getProfileAsync(const juce::String& profileId, Callback callback) = 0;

    static ServerProfileService& getInstance();
    /** Replaces the instance (null restores the built-in one); message thread. */
    static void setInstance(std::shared_ptr<ServerProfileService> service);
    /** Installs how the built-in instance is made; the current instance follows when it is the
        built-in one. Called once at start-up. */
    static void setBuiltIn(std::function<std::shared_ptr<ServerProfileService>()> maker);
};
