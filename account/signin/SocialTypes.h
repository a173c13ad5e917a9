#pragma once
// What a social sign-in (browser device code, phone approval, identity claim) reports: the
// provider, how the run ended, and the record handed from the flows to the sign-in dialog.

#include <juce_core/juce_core.h>

namespace social
{
enum class Provider : juce::int32
{
    Apple = 0,
    Google = 1
};

enum class Outcome : juce::int32
{
    Success = 0,
    Denied = 1,        // refused on the verification page
    TimedOut = 2,      // the code expired
    AccountExists = 3, // an account with this e-mail exists and must be claimed
    AlreadyLinked = 4, // the account is linked to another identity of the provider
    NoEmail = 5,       // the provider shared no e-mail address
    Failed = 6
};

/** The end of one sign-in. The native-credential fields (credentialKind to clientId) stay empty for
    the browser and phone flows; an identity claim reads them. */
struct SignInResult
{
    Outcome outcome = Outcome::Failed;
    Provider provider = Provider::Google;
    juce::String accessToken;
    juce::String refreshToken;
    juce::String twoFactorContactType; // trimmed, lower case
    juce::String email;
    juce::String errorCode;
    juce::String errorMessage;
    juce::int32 credentialKind = 0;
    juce::String identityToken;
    juce::String nonce;
    juce::String userName;
    juce::String authorizationCode;
    juce::String clientId;
    juce::String approvedVia; // "apple", "google", "phone"; trimmed, lower case
};

/** A credential of a platform's own sign-in; the same meaning as the equally named result fields. */
struct NativeCredential
{
    juce::int32 credentialKind = 0;
    juce::String identityToken;
    juce::String nonce;
    juce::String userName;
    juce::String authorizationCode;
    juce::String clientId;
};

/** "Apple" or "Google". */
juce::String displayName(Provider provider);

/** The trimmed "email" claim of a JSON Web Token's payload (base64url, padding left off), or empty
    for anything malformed. The token is read, not verified. */
juce::String emailFromIdentityToken(const juce::String& identityToken);

/** Whether the address (trimmed, any case) belongs to the private e-mail relay that hides a
    listener's own address behind a generated one (AppConstants::appleRelayEmailDomain). */
bool isPrivateRelayAddress(const juce::String& email);

/** Whether a verification address from the service may be opened or shown as a QR code: an https
    address with a host, or plain http to a loopback host, with no blank or control character. */
bool isTrustedVerificationAddress(const juce::String& address);
} // namespace social
