#pragma once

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
    inline constexpr const char* applicationVersion = "0.9.26";
    // The maker's online user manual, linked from the page shown when no manual is installed.
    inline constexpr const char* onlineManualUrl = "https://corvane.example/tessaly/manual/";

    inline constexpr const char* defaultApiBaseUrl = "https://api.corvane.example/";
    inline constexpr const char* defaultMobileAppGetUrl = "https://corvane.example/get-the-app";
    inline constexpr const char* apiBaseUrlVariable = "TESSALY_API_BASE_URL";
    inline constexpr const char* mobileAppGetUrlVariable = "TESSALY_MOBILE_APP_URL";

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

    bool isLoopbackHost(const juce::String& host);
}
