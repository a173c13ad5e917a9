#include "common/AppConstants.h"
#include "common/ExternalOpener.h"

#include <cstdlib>

namespace AppConstants
{
namespace
{
juce::String environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}
}

bool isLoopbackHost(const juce::String& host)
{
    const auto h = host.toLowerCase();
    if (h == "localhost" || h == "[::1]")
        return true;
    if (!h.startsWith("127."))
        return false;
    juce::StringArray parts;
    parts.addTokens(h, ".", "");
    if (parts.size() != 4)
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || !part.containsOnly("0123456789") || part.getIntValue() > 255)
            return false;
    return true;
}

juce::String resolveServiceUrl(const juce::String& configured, const juce::String& fallback, bool asBaseAddress)
{
    const auto value = configured.trim();
    if (value.isEmpty())
        return fallback;

    for (auto p = value.getCharPointer(); !p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return fallback;
    if (value.containsAnyOf("?#"))
        return fallback;

    juce::String scheme;
    if (value.startsWithIgnoreCase("https://"))
        scheme = "https";
    else if (value.startsWithIgnoreCase("http://"))
        scheme = "http";
    else
        return fallback;

    const auto rest = value.fromFirstOccurrenceOf("://", false, false);
    const auto authority = rest.upToFirstOccurrenceOf("/", false, false);
    auto path = rest.fromFirstOccurrenceOf("/", true, false);
    if (authority.isEmpty() || authority.containsChar('@'))
        return fallback;

    juce::String host = authority;
    juce::String port;
    if (authority.startsWithChar('['))
    {
        host = authority.upToFirstOccurrenceOf("]", true, false);
        port = authority.fromFirstOccurrenceOf("]", false, false);
    }
    else if (authority.containsChar(':'))
    {
        host = authority.upToFirstOccurrenceOf(":", false, false);
        port = authority.fromFirstOccurrenceOf(":", true, false);
    }
    if (host.isEmpty() || host == "[]")
        return fallback;
    if (port.isNotEmpty())
    {
        const auto digits = port.substring(1);
        if (!port.startsWithChar(':') || digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 5
            || digits.getIntValue() > 65535)
            return fallback;
    }

    if (scheme == "http" && !isLoopbackHost(host))
        scheme = "https";

    if (asBaseAddress && !path.endsWithChar('/'))
        path << "/";
    return scheme + "://" + authority + path;
}

juce::String apiBaseUrlFromEnvironment()
{
    return resolveServiceUrl(environmentValue(apiBaseUrlVariable), defaultApiBaseUrl, true);
}

juce::String mobileAppGetUrlFromEnvironment()
{
    return resolveServiceUrl(environmentValue(mobileAppGetUrlVariable), defaultMobileAppGetUrl, false);
}

juce::String privacyPolicyUrlFromEnvironment()
{
    return resolveServiceUrl(environmentValue(privacyPolicyUrlVariable), defaultPrivacyPolicyUrl, false);
}

juce::String headphoneResponsePageUrl()
{
    return resolveServiceUrl(environmentValue(headphoneResponsePageUrlVariable), defaultHeadphoneResponsePageUrl,
                             false);
}

juce::String communityDatabaseLicenceUrl()
{
    return resolveServiceUrl(environmentValue(communityDatabaseLicenceUrlVariable), defaultCommunityDatabaseLicenceUrl,
                             false);
}

// A web page opened in the browser: the configured value when it is an http(s) address that the
// opener takes (store pages need their query), else the default.
static juce::String webPageSetting(const char* variable, const char* fallback)
{
    const auto configured = environmentValue(variable).trim();
    return ExternalOpener::isOpenableWebAddress(configured) ? configured : juce::String(fallback);
}

juce::String productPageUrl()
{
    return webPageSetting(productPageUrlVariable, defaultProductPageUrl);
}

juce::String appStorePageUrl()
{
    return webPageSetting(appStorePageUrlVariable, defaultAppStorePageUrl);
}

juce::String googlePlayPageUrl()
{
    return webPageSetting(googlePlayPageUrlVariable, defaultGooglePlayPageUrl);
}

juce::String stimulusContentHostFromEnvironment()
{
    auto host = resolveServiceUrl(environmentValue(stimulusContentHostVariable), defaultStimulusContentHost, false);
    while (host.endsWithChar('/'))
        host = host.dropLastCharacters(1);
    return host;
}

const juce::String API_BASE_URL = apiBaseUrlFromEnvironment();
const juce::String MOBILE_APP_GET_URL = mobileAppGetUrlFromEnvironment();
}
