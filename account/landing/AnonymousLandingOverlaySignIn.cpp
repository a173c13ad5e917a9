// The landing overlay's account side: the sign-in dialog's login and sign-up results, the
// two-factor step, completing a sign-in (tokens, expiries, profile copy, device registration)
// and signing out.

#include "account/landing/AnonymousLandingOverlay.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/AuthTaskDispatcher.h"
#include "net/SessionFile.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"

namespace
{
constexpr juce::int64 refreshFallbackLifetimeMs = 7776000000LL; // 90 days
const char* const twoFactorRequired = "TWO_FACTOR_REQUIRED";

/** The object of a JSON text, or null. */
juce::DynamicObject* objectOf(const juce::var& parsed)
{
    return parsed.isObject() ? parsed.getDynamicObject() : nullptr;
}

/** The text under the first of the keys present, else empty. */
juce::String firstOf(const juce::DynamicObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (object.hasProperty(key))
            return object.getProperty(key).toString();
    return {};
}
} // namespace

juce::int64 AnonymousLandingOverlay::trustedAccessExpiry(const juce::String& accessToken, juce::int64 nowMs)
{
    auto expiry = nowMs + renewedTokenLifetimeMs;
    juce::Time own;
    if (LoginUtilities::readJwtExpiry(accessToken, own))
        expiry = std::min(expiry, own.toMilliseconds());
    return expiry;
}

juce::int64 AnonymousLandingOverlay::refreshExpiryFor(const juce::String& refresh, juce::int64 nowMs)
{
    juce::Time own;
    return LoginUtilities::readJwtExpiry(refresh, own) ? own.toMilliseconds() : nowMs + refreshFallbackLifetimeMs;
}

// ---- the sign-in dialog's results --------------------------------------------------------------

void AnonymousLandingOverlay::handleAuthenticated(const juce::String& authJson)
{
    const auto parsed = authJson.isEmpty() ? juce::var() : BoundedParse::parseJson(authJson);
    auto* object = objectOf(parsed);
    if (object == nullptr || !object->hasProperty("token"))
    {
        // Nothing to sign in with: the listener logs in with the new account instead.
        if (signupDialog != nullptr && signupDialog->getParentComponent() != nullptr)
            signupDialog->applyMode(AuthSignupDialog::login);
        return;
    }
    completeSignIn(SignInPath::signUp, object->getProperty("token").toString(),
                   object->hasProperty("refresh_token") ? object->getProperty("refresh_token").toString()
                                                        : juce::String());
}

void AnonymousLandingOverlay::handleLoginRequested(const juce::String& email, const juce::String& password)
{
    pendingEmail = email;
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    signInState.login(email, password, [weak](bool ok, juce::String answer) {
        // LoginUtilities calls back on the message thread; the overlay may be gone or detached.
        if (auto* self = weak.get(); self != nullptr && self->isHosted())
            self->handleLoginResult(ok, answer);
    });
}

void AnonymousLandingOverlay::handleLoginResult(bool ok, const juce::String& answer)
{
    if (ok)
    {
        const auto parsed = BoundedParse::parseJson(answer);
        auto* object = objectOf(parsed);
        if (object != nullptr && object->hasProperty("token"))
            completeSignIn(SignInPath::login, object->getProperty("token").toString(),
                           firstOf(*object, {"refresh_token"}));
        else
        {
            returnLoginEmail();
            showSignInError(LocaleManager::getInstance().getString("landingoverlay_login_failed"));
        }
        return;
    }
    if (answer == twoFactorRequired)
    {
        show2FADialog();
        return;
    }
    // The form was emptied when the login was sent; a second try starts from the address typed.
    returnLoginEmail();
    if (answer == AuthTaskDispatcher::networkErrorText)
    {
        if (signupDialog != nullptr)
            signupDialog->showServiceUnreachable();
        return;
    }
    showSignInError(answer.isNotEmpty() ? answer
                                        : LocaleManager::getInstance().getString("landingoverlay_login_failed"));
}

void AnonymousLandingOverlay::returnLoginEmail()
{
    if (signupDialog != nullptr)
        signupDialog->returnLoginEmail(pendingEmail);
}

void AnonymousLandingOverlay::showSignInError(const juce::String& message)
{
    if (signupDialog != nullptr)
        signupDialog->showError(message);
}

// ---- two-factor --------------------------------------------------------------------------------

void AnonymousLandingOverlay::show2FADialog()
{
    auto* dispatcher = TaskManager::getInstance().auth();
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    // Storing the new dialog deletes the one of an earlier login.
    twoFactorDialog = TwoFactorAuthDialog::show(
        getTopLevelComponent(), pendingEmail,
        [weak](const juce::String& code) {
            if (auto* self = weak.get(); self != nullptr && self->isHosted())
                self->verify2FACode(code);
        },
        [weak] {
            if (auto* self = weak.get())
                self->twoFactorDialog.reset();
        },
        true, dispatcher->getTwoFactorContactType());

    dispatcher->requestLoginTwoFactorCode(pendingEmail, [weak](bool ok, juce::String) {
        if (ok)
            return;
        juce::MessageManager::callAsync([weak] {
            if (auto* self = weak.get(); self != nullptr && self->isHosted())
                self->showSignInError(LocaleManager::getInstance().getString("landingoverlay_send_code_failed"));
        });
    });
}

void AnonymousLandingOverlay::verify2FACode(const juce::String& code)
{
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    TaskManager::getInstance().auth()->verifyLoginTwoFactorCode(
        pendingEmail, code, [weak](bool ok, juce::String answer) {
            juce::MessageManager::callAsync([weak, ok, answer] {
                auto* self = weak.get();
                if (self == nullptr || !self->isHosted())
                    return;
                if (!ok)
                {
                    self->showSignInError(answer.isNotEmpty() ? answer
                                                              : LocaleManager::getInstance().getString(
                                                                  "landingoverlay_verification_failed"));
                    return;
                }
                // A plain-text answer is the access token itself.
                const auto parsed = BoundedParse::parseJson(answer);
                juce::String access = answer, refresh;
                if (auto* object = objectOf(parsed))
                {
                    access = object->hasProperty("access_token") ? object->getProperty("access_token").toString()
                             : object->hasProperty("token")      ? object->getProperty("token").toString()
                                                                 : answer;
                    refresh = firstOf(*object, {"refresh_token"});
                }
                self->completeSignIn(SignInPath::twoFactor, access, refresh);
            });
        });
}

// ---- completing a sign-in ------------------------------------------------------------------------

void AnonymousLandingOverlay::completeSignIn(SignInPath path, const juce::String& accessToken,
                                             const juce::String& refresh)
{
    const auto now = juce::Time::currentTimeMillis();
    auto& state = signInState;
    state.token.set(accessToken);
    state.refreshToken.set(refresh);
    state.expirationTime = trustedAccessExpiry(accessToken, now);
    state.refreshTokenExpirationTime = refreshExpiryFor(refresh, now);

    switch (path)
    {
        case SignInPath::signUp:
            TempSession::setToken(accessToken);
            state.setLoggedInState(true);
            break;
        case SignInPath::login:
            // The login itself has set the signed-in state.
            TempSession::setToken(accessToken);
            break;
        case SignInPath::twoFactor:
            state.setLoggedInState(true);
            TempSession::setToken(accessToken);
            state.saveTokenData(state.userFullName, state.userEmailAddress);
            break;
    }

    if (signupDialog != nullptr)
        signupDialog->setVisible(false);
    fetchUserProfileAndPersist();
    if (onSignedIn)
        onSignedIn();
    setView(View::Account);
}

void AnonymousLandingOverlay::fetchUserProfileAndPersist()
{
    const auto access = signInState.token.get();
    if (access.isEmpty())
        return;
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    // getProfile calls back on the message thread.
    TaskManager::getInstance().auth()->getProfile(access, [weak](bool ok, juce::var profile) {
        auto* self = weak.get();
        auto* object = objectOf(profile);
        if (self == nullptr || !self->isHosted() || !ok || object == nullptr)
            return;
        auto& state = self->signInState;
        const auto name = firstOf(*object, {"full_name", "fullName", "name"});
        const auto email = firstOf(*object, {"email", "user_email", "username"});
        const auto first = firstOf(*object, {"first_name", "firstName"});
        const auto last = firstOf(*object, {"last_name", "lastName"});
        if (email.isNotEmpty())
            state.userEmailAddress = email;
        if (name.isNotEmpty())
            state.userFullName = name;
        else if (first.isNotEmpty() || last.isNotEmpty())
            state.userFullName = (first + " " + last).trim();
        state.saveTokenData(state.userFullName, state.userEmailAddress);
        AccountSession::tell(); // every account page names the account now
        self->persistProfileToTessalyVTS(state.userFullName, state.userEmailAddress, profile);
        self->refreshAccountPanel();
        self->registerDeviceWithBackend();
    });
}

void AnonymousLandingOverlay::registerDeviceWithBackend()
{
    TaskManager::getInstance().network()->registerDevice(nullptr);
}

void AnonymousLandingOverlay::refreshAccountPanel()
{
    if (accountPanel == nullptr)
        return;
    // Judged by the session, as every account page is: an access token past its own expiry is
    // renewed before anything is sent with it, and does not sign the listener out.
    accountPanel->showSession();
}

// ---- signing out ----------------------------------------------------------------------------------

void AnonymousLandingOverlay::signOut()
{
    // Tokens, keychain, the session file (which keeps only the sync-mode choice) and the flag.
    signInState.signOut();
    refreshAccountPanel();
}
