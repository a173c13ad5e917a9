/*
 * Names the provider, reads the e-mail claim out of an identity token and classifies e-mail and
 * web addresses. The functions keep no state and answer unusable input with an empty string or
 * false.
 */
#include "account/signin/SocialTypes.h"

#include "common/AppConstants.h"
#include "common/BoundedParse.h"
#include "common/ExternalOpener.h"

namespace social
{
juce::String displayName(Provider provider)
{
    return provider == Provider::Apple ? "Apple" : "Google";
}

juce::String emailFromIdentityToken(const juce::String& identityToken)
{
    juce::StringArray parts;
    parts.addTokens(identityToken, ".", {});
    if (parts.size() < 2)
        return {};

    auto payload = parts[1].replaceCharacter('-', '+').replaceCharacter('_', '/');
    // Base64 is read in groups of four: a payload of 10 characters gets two "=" to reach 12.
    while (payload.length() % 4 != 0)
        payload << "=";

    juce::MemoryOutputStream decoded;
    if (payload.isEmpty() || !juce::Base64::convertFromBase64(decoded, payload))
        return {};

    const auto parsed = BoundedParse::parseJson(decoded.toUTF8());
    auto* object = parsed.getDynamicObject();
    if (object == nullptr || parsed.isArray() || !object->hasProperty("email"))
        return {};
    return object->getProperty("email").toString().trim();
}

bool isPrivateRelayAddress(const juce::String& email)
{
    // The "@" makes the whole domain match; a longer domain that merely ends in the same letters
    // does not count.
    return email.trim().endsWithIgnoreCase(juce::String("@") + AppConstants::appleRelayEmailDomain);
}

bool isTrustedVerificationAddress(const juce::String& address)
{
    if (!ExternalOpener::isOpenableWebAddress(address))
        return false;
    const juce::URL url(address);
    const auto scheme = url.getScheme().toLowerCase();
    auto host = url.getDomain();
    // The "@" test looks at the part between "://" and the next "/", so an address with a user
    // name before its host is refused, while an "@" later in the path is allowed.
    if (host.isEmpty()
        || address.fromFirstOccurrenceOf("://", false, false).upToFirstOccurrenceOf("/", false, false).contains("@"))
        return false;
    if (scheme == "https")
        return true;
    return scheme == "http" && AppConstants::isLoopbackHost(host);
}
} // namespace social
