#pragma once
// The e-mail opt-in of the account on the web service: reading the account profile (which holds
// the current choice) and writing a new choice. Requests go through WebRequest to the service's
// base address (plain http only for a loopback host; the bearer token never follows a redirect
// to another origin), each on a short-lived thread of its own; results come back on the message
// thread. An anonymous session's placeholder token counts as no token. No state of its own.

#include <juce_core/juce_core.h>

#include <functional>

class MarketingConsentService
{
public:
    struct Profile
    {
        juce::String email;
        juce::String fullName;
        bool emailNotificationsEnabled = false;
        juce::String error; // empty unless the operation failed
    };

    using Result = std::function<void(bool, const Profile&)>;

    MarketingConsentService() = delete;

    /** The process token, else the stored session's access token, else empty. Any thread. */
    static juce::String loadAuthToken();

    /** GET api/v1/profile/ with the token; blocking. Errors: "No auth token available" (nothing
        sent), "HTTP <status>" ("HTTP 0" without an answer), "Invalid profile response". */
    static bool fetchProfile(const juce::String& token, Profile& profile);

    /** PUT api/v1/profile/marketing/consent/ with {"enabled", "source"}; blocking. A 2xx answer
        succeeds unless it is an object with "success": false ("error", else "Preference update
        failed"); another status fails with "HTTP <status>". */
    static bool sendConsent(const juce::String& token, bool enabled, const juce::String& source, juce::String& error);

    /** fetchProfile on a thread of its own; without a token result runs at once on this thread. */
    static void fetchProfileAsync(Result result);

    /** Reads the profile, and when it has an e-mail address sends the new choice; the profile
        handed back carries the choice on success and the failure's text otherwise. Without a
        token result runs at once on this thread. An empty source becomes "desktop_app". */
    static void updateConsentAsync(bool enabled, const juce::String& source, Result result);

    static constexpr int timeoutMs = 15000;
};
