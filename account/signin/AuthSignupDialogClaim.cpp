// The identity claim: a social identity whose e-mail already has an account with a password is
// connected to it. The listener types that account's password once; the dialog logs in (with its
// own two-factor step when the account asks for one) and then links the identity. Every way the
// claim ends either signs in through finishSocialSignIn or leaves the program signed out again.

#include "account/signin/AuthSignupDialog.h"

#include "account/landing/AnonymousLandingOverlay.h"
#include "account/signin/SocialDialogParts.h"
#include "common/BoundedParse.h"
#include "net/LoginUtilities.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "ui/dialogs/DialogFrame.h"

using SocialDialogParts::text;

namespace
{
juce::String withProvider(const char* key, social::Provider provider)
{
    return text(key).replace("{provider}", social::displayName(provider));
}

/** The tokens of a token answer: "token" and "refresh_token" of a JSON object, else the whole
    text as the access token. */
std::pair<juce::String, juce::String> tokensOf(const juce::String& answer)
{
    const auto parsed = BoundedParse::parseJson(answer);
    if (auto* object = parsed.getDynamicObject(); object != nullptr && object->hasProperty("token"))
        return {object->getProperty("token").toString(), object->getProperty("refresh_token").toString()};
    return {answer, {}};
}
} // namespace

void AuthSignupDialog::beginClaimFlow(const social::SignInResult& result)
{
    auto claim = std::make_unique<PendingClaim>();
    claim->provider = result.provider;
    claim->credentialKind = result.credentialKind;
    claim->identityToken = result.identityToken;
    claim->nonce = result.nonce;
    claim->userName = result.userName;
    claim->authorizationCode = result.authorizationCode;
    claim->clientId = result.clientId;
    claim->email = social::emailFromIdentityToken(result.identityToken);
    pendingClaim = std::move(claim);

    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    auto dialog = std::make_unique<SocialClaimDialog>(
        pendingClaim->provider, pendingClaim->email,
        [safe](const juce::String& password) {
            if (safe != nullptr)
                safe->submitClaimPassword(password);
        },
        [safe] {
            if (safe == nullptr)
                return;
            safe->abandonClaim();
            safe->setSocialIdle();
        });
    auto& host = dialogHost();
    const int margin = DialogFrame::parentMargin;
    SocialDialogParts::presentOnTop(host, *dialog, std::min(host.getWidth() - margin, dialog->getWidth()),
                                    std::min(host.getHeight() - margin, dialog->getHeight()));
    if (dialog->getPasswordField().isShowing())
        dialog->getPasswordField().grabKeyboardFocus();
    claimDialog = std::move(dialog);
}

void AuthSignupDialog::showClaimError(const juce::String& message)
{
    if (claimDialog != nullptr)
        claimDialog->showError(message);
}

void AuthSignupDialog::submitClaimPassword(const juce::String& password)
{
    if (pendingClaim == nullptr)
        return;
    pendingClaim->password = password;
    if (pendingClaim->email.isEmpty())
    {
        showClaimError(withProvider("social_error_no_email", pendingClaim->provider));
        return;
    }
    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    signInState.login(pendingClaim->email, password, [safe](bool ok, juce::String answer) {
        if (safe != nullptr)
            safe->claimLoginAnswered(ok, answer);
    });
}

void AuthSignupDialog::claimLoginAnswered(bool ok, const juce::String& answer)
{
    if (pendingClaim == nullptr)
        return;
    if (ok)
    {
        // The login has signed the program in; until the claim completes that is undone
        // whenever the claim ends otherwise.
        pendingClaim->signedIn = true;
        const auto parsed = BoundedParse::parseJson(answer);
        auto* object = parsed.getDynamicObject();
        if (object == nullptr || !object->hasProperty("token"))
        {
            showClaimError(text("landingoverlay_login_failed"));
            return;
        }
        const auto access = object->getProperty("token").toString();
        const auto refresh = object->getProperty("refresh_token").toString();
        const auto now = juce::Time::currentTimeMillis();
        signInState.token.set(access);
        signInState.refreshToken.set(refresh);
        signInState.expirationTime = AnonymousLandingOverlay::trustedAccessExpiry(access, now);
        signInState.refreshTokenExpirationTime = AnonymousLandingOverlay::refreshExpiryFor(refresh, now);
        TempSession::setToken(access);
        continueClaimAfterLogin();
        return;
    }
    if (answer == "TWO_FACTOR_REQUIRED")
    {
        pendingTwoFactorEmail = pendingClaim->email;
        show2FADialog();
        return;
    }
    showClaimError(answer.isNotEmpty() ? answer : text("landingoverlay_login_failed"));
}

void AuthSignupDialog::continueClaimAfterLogin()
{
    if (pendingClaim == nullptr)
        return;
    if (claimDialog != nullptr)
        claimDialog->setBusy(true);

    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    const auto& claim = *pendingClaim;
    if (claim.provider == social::Provider::Google || claim.hasFreshCredential)
    {
        const bool fresh = claim.hasFreshCredential;
        TaskManager::getInstance().auth()->linkIdentity(
            signInState.token.get(), claim.provider == social::Provider::Apple ? "apple" : "google",
            claim.identityToken, claim.nonce, claim.password, fresh ? claim.authorizationCode : juce::String(),
            fresh ? claim.clientId : juce::String(), [safe](AuthTaskDispatcher::SocialAuthResult answer) {
                // A pool thread: only hand the answer on.
                juce::MessageManager::callAsync([safe, answer] {
                    if (safe != nullptr)
                        safe->handleLinkResult(answer);
                });
            });
        return;
    }

    // An Apple proof works once: the link needs a fresh one, which this platform cannot give, so
    // the listener is signed in to the existing account without the link.
    socialCoordinator.obtainFreshCredential(social::Provider::Apple, this,
                                            [safe](bool ok, bool, social::NativeCredential credential, juce::String) {
                                                if (safe == nullptr || safe->pendingClaim == nullptr)
                                                    return;
                                                if (ok)
                                                {
                                                    safe->takeFreshCredential(credential);
                                                    safe->continueClaimAfterLogin();
                                                    return;
                                                }
                                                safe->completeClaim(safe->pendingClaim->email, {});
                                            });
}

void AuthSignupDialog::takeFreshCredential(const social::NativeCredential& credential)
{
    auto& claim = *pendingClaim;
    claim.credentialKind = credential.credentialKind;
    claim.identityToken = credential.identityToken;
    claim.nonce = credential.nonce;
    claim.userName = credential.userName;
    claim.authorizationCode = credential.authorizationCode;
    claim.clientId = credential.clientId;
    claim.hasFreshCredential = true;
}

void AuthSignupDialog::handleLinkResult(const AuthTaskDispatcher::SocialAuthResult& answer)
{
    if (pendingClaim == nullptr)
        return;
    auto& claim = *pendingClaim;
    const auto& code = answer.errorCode;

    if (answer.success)
    {
        completeClaim(answer.email.isNotEmpty() ? answer.email : claim.email, claim.userName);
        return;
    }
    if (code == "password_incorrect" || code == "password_required")
    {
        showClaimError(text("social_claim_password_incorrect"));
        return;
    }
    if (code == "already_linked_to_other_identity" || code == "identity_claimed_by_other_account")
    {
        const auto message = code == "identity_claimed_by_other_account" && answer.message.isNotEmpty()
                                 ? answer.message
                                 : withProvider("social_error_already_linked", claim.provider);
        abandonClaim();
        setSocialIdle();
        showError(message);
        return;
    }
    const bool proofRejected = answer.httpStatus == 400 || answer.httpStatus == 401 || code == "proof_invalid"
                               || code == "invalid_identity_token";
    if (proofRejected && !claim.freshCredentialRequested)
    {
        claim.freshCredentialRequested = true;
        juce::Component::SafePointer<AuthSignupDialog> safe(this);
        socialCoordinator.obtainFreshCredential(
            claim.provider, this,
            [safe](bool ok, bool cancelled, social::NativeCredential credential, juce::String message) {
                if (safe == nullptr || safe->pendingClaim == nullptr)
                    return;
                if (ok)
                {
                    safe->takeFreshCredential(credential);
                    safe->continueClaimAfterLogin();
                }
                else if (cancelled)
                {
                    if (safe->claimDialog != nullptr)
                        safe->claimDialog->setBusy(false);
                }
                else
                {
                    safe->showClaimError(message);
                }
            });
        return;
    }
    showClaimError(answer.message.isNotEmpty() ? answer.message : withProvider("social_error_generic", claim.provider));
}

void AuthSignupDialog::completeClaim(juce::String email, juce::String userName)
{
    const auto access = signInState.token.get();
    const auto refresh = signInState.refreshToken.get();
    pendingClaim.reset();
    claimDialog.reset();
    finishSocialSignIn(access, refresh, email, userName);
}

void AuthSignupDialog::abandonClaim()
{
    if (pendingClaim != nullptr && pendingClaim->signedIn)
    {
        // The password login signed the program in behind the overlay: close that session.
        const bool stored = pendingClaim->sessionStored;
        signInState.token.set({});
        signInState.refreshToken.set({});
        signInState.expirationTime = 0;
        signInState.refreshTokenExpirationTime = 0;
        TempSession::setToken({});
        if (stored)
        {
            // Empty tokens replace the stored ones; saving fills in expiry times a closed session has not.
            signInState.saveTokenData(signInState.userFullName, signInState.userEmailAddress);
            signInState.expirationTime = 0;
            signInState.refreshTokenExpirationTime = 0;
        }
        signInState.setLoggedInState(false);
    }
    pendingClaim.reset();
    claimDialog.reset();
}

// ---- the claim's second factor ---------------------------------------------------------------------

void AuthSignupDialog::show2FADialog()
{
    auto* host = getTopLevelComponent();
    auto* dispatcher = TaskManager::getInstance().auth();
    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    twoFactorDialog = TwoFactorAuthDialog::show(
        host, pendingTwoFactorEmail,
        [safe](const juce::String& code) {
            if (safe != nullptr)
                safe->verify2FACode(code);
        },
        [safe] {
            if (safe == nullptr)
                return;
            safe->twoFactorDialog.reset();
            safe->pendingTwoFactorEmail.clear();
            if (safe->pendingClaim != nullptr)
            {
                safe->abandonClaim();
                safe->setSocialIdle();
            }
        },
        true, dispatcher->getTwoFactorContactType());

    dispatcher->requestLoginTwoFactorCode(pendingTwoFactorEmail, [safe](bool ok, juce::String answer) {
        if (ok)
            return;
        juce::MessageManager::callAsync([safe, answer] {
            if (safe == nullptr)
                return;
            safe->showError(text("landingoverlay_send_code_failed") + " " + answer);
            safe->twoFactorDialog.reset();
        });
    });
}

void AuthSignupDialog::verify2FACode(const juce::String& code)
{
    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    TaskManager::getInstance().auth()->verifyLoginTwoFactorCode(
        pendingTwoFactorEmail, code, [safe](bool ok, juce::String answer) {
            juce::MessageManager::callAsync([safe, ok, answer] {
                if (safe == nullptr)
                    return;
                auto& dialog = *safe;
                if (!ok)
                {
                    dialog.showError(text("landingoverlay_verification_failed") + " " + answer);
                    return;
                }
                const auto [access, refresh] = tokensOf(answer);
                auto& state = dialog.signInState;
                const auto now = juce::Time::currentTimeMillis();
                state.token.set(access);
                state.refreshToken.set(refresh);
                state.expirationTime = AnonymousLandingOverlay::trustedAccessExpiry(access, now);
                state.refreshTokenExpirationTime = AnonymousLandingOverlay::refreshExpiryFor(refresh, now);
                state.setLoggedInState(true);
                TempSession::setToken(access);
                state.saveTokenData(state.userFullName, state.userEmailAddress);
                dialog.twoFactorDialog.reset();

                if (dialog.pendingClaim != nullptr)
                {
                    dialog.pendingClaim->signedIn = true;
                    dialog.pendingClaim->sessionStored = true;
                    dialog.fetchAndSaveProfileToVTS();
                    dialog.continueClaimAfterLogin();
                    return;
                }
                // No claim waits any more: the verified tokens complete the sign-in themselves.
                dialog.finishSocialSignIn(access, refresh, dialog.pendingTwoFactorEmail, state.userFullName);
            });
        });
}
