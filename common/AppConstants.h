#pragma once

#include "common/ProjectVersion.h"

#include <juce_core/juce_core.h>

// Deployment settings read by many subsystems.
//
// The web service's base address is an https address ending in "/", to which service paths
// ("api/v1/profile/" and the like) are appended directly. It is read once at start-up: the value
// of the environment variable TESSALY_API_BASE_URL when that is a usable address, otherwise the
// product's default. Plain http is accepted only for loopback hosts (127.0.0.0/8, localhost,
// [::1]); any other http address is upgraded to https. The mobile application's page works the
// same way with TESSALY_MOBILE_APP_URL.
namespace AppConstants
{
// The name and version the application reports; the version check compares releases with it.
inline constexpr const char* applicationName = "Tessaly";
inline constexpr const char* applicationVersion = ProjectVersion::text;
// The maker's online user manual, linked from the page shown when no manual is installed.
inline constexpr const char* onlineManualUrl = "https://corvane.example/tessaly/manual/";
// The maker's web site (its home page recovers a forgotten password; "/privacy" is appended for
// the privacy page), and the terms and privacy pages the landing page's click-wrap links to.
inline constexpr const char* websiteUrl = "https://corvane.example";
inline constexpr const char* termsOfServiceUrl = "https://corvane.example/terms";
inline constexpr const char* privacyPolicyUrl = "https://corvane.example/privacy";
// The names of the maker's products written in two words, which a line never splits.
inline constexpr const char* productNames[] = {"ONYR ONE", "ONYR Studio"};
// The maker's contact address, community chat server and web domain, linked from the account
// page; the contact address also receives account-deletion requests.
inline constexpr const char* contactEmailAddress = "support@corvane.example";
inline constexpr const char* communityServerName = "Corvane Community";
inline constexpr const char* communityInviteUrl = "https://corvane.example/community";
inline constexpr const char* websiteDomain = "corvane.example";
// The mail domain of the relay addresses that Sign in with Apple hands out in place of the real one.
inline constexpr const char* appleRelayEmailDomain = "privaterelay.appleid.com";
// The placeholder address of an anonymous (offline) session; it reaches no one.
inline constexpr const char* anonymousEmailAddress = "anonymous@offline.invalid";

inline constexpr const char* defaultApiBaseUrl = "https://api.corvane.example/";
inline constexpr const char* defaultMobileAppGetUrl = "https://corvane.example/get-the-app";
// The maker's privacy policy, linked from the assistant's chat (TESSALY_PRIVACY_POLICY_URL).
inline constexpr const char* defaultPrivacyPolicyUrl = "https://corvane.example/privacy";
inline constexpr const char* apiBaseUrlVariable = "TESSALY_API_BASE_URL";
inline constexpr const char* privacyPolicyUrlVariable = "TESSALY_PRIVACY_POLICY_URL";
inline constexpr const char* mobileAppGetUrlVariable = "TESSALY_MOBILE_APP_URL";
// The maker's page on which listeners add their own headphone measurement, and the licence of
// the community headphone database, both linked from the setup's device pickers.
inline constexpr const char* defaultHeadphoneResponsePageUrl = "https://corvane.example/headphone-response";
inline constexpr const char* defaultCommunityDatabaseLicenceUrl =
    "https://github.com/jaakkopasanen/AutoEq/blob/master/LICENSE";
inline constexpr const char* headphoneResponsePageUrlVariable = "TESSALY_HEADPHONE_RESPONSE_URL";
inline constexpr const char* communityDatabaseLicenceUrlVariable = "TESSALY_COMMUNITY_DB_LICENCE_URL";

// The pages the hearing-test marketing tab opens: the main product's page and the mobile
// application's pages in the two phone app stores.
inline constexpr const char* defaultProductPageUrl = "https://corvane.example/onyr-one";
inline constexpr const char* defaultAppStorePageUrl = "https://apps.apple.com/app/onyr-one";
inline constexpr const char* defaultGooglePlayPageUrl =
    "https://play.google.com/store/apps/details?id=com.corvane.onyrone";
inline constexpr const char* productPageUrlVariable = "TESSALY_PRODUCT_PAGE_URL";
inline constexpr const char* appStorePageUrlVariable = "TESSALY_APP_STORE_URL";
inline constexpr const char* googlePlayPageUrlVariable = "TESSALY_GOOGLE_PLAY_URL";

// The host of the stimulus archives (an origin without a trailing "/"), overridable by
// TESSALY_STIMULUS_HOST under the same rules (loopback only over plain http).
inline constexpr const char* defaultStimulusContentHost = "https://content.corvane.example";
inline constexpr const char* stimulusContentHostVariable = "TESSALY_STIMULUS_HOST";

extern const juce::String API_BASE_URL;
extern const juce::String MOBILE_APP_GET_URL;

// The address a configured value stands for: trimmed, http upgraded to https unless the host
// is a loopback host, and (for a base address) ending in "/". Returns fallback when the value
// is empty or not an http(s) address with a host (or carries credentials, a query, a
// fragment, spaces or control characters).
juce::String resolveServiceUrl(const juce::String& configured, const juce::String& fallback, bool asBaseAddress);

// The values the environment gives now (API_BASE_URL and MOBILE_APP_GET_URL keep the values of
// start-up).
juce::String apiBaseUrlFromEnvironment();
juce::String mobileAppGetUrlFromEnvironment();
juce::String privacyPolicyUrlFromEnvironment();
// Read at every call, so that a changed setting applies to the next click.
juce::String headphoneResponsePageUrl();
juce::String communityDatabaseLicenceUrl();
juce::String productPageUrl();
juce::String appStorePageUrl();
juce::String googlePlayPageUrl();

/** The stimulus-archive host as the environment gives it now, without a trailing "/". */
juce::String stimulusContentHostFromEnvironment();

bool isLoopbackHost(const juce::String& host);
}
