// The social card's flows: the browser device-code sign-in, the phone sign-in, turning each
// result into a sign-in, a claim or a message, and completing a sign-in (with the notice for a
// private relay address first).

#include "account/signin/AuthSignupDialog.h"

#include "account/signin/SocialDialogParts.h"
#include "common/AppConstants.h"

using SocialDialogParts::text;

namespace
{
/** The name put in place of "{provider}" for a result. */
juce::String providerNameOf(const social::SignInResult& result)
{
    // approvedVia is tested first, because it tells how the sign-in was approved: a run begun for
    // Google but approved through Apple is named Apple. A result without it, such as a timeout,
    // falls back on the provider it carries.
    if (result.approvedVia == "apple")
        return "Apple";
    if (result.approvedVia == "google")
        return "Google";
    if (result.approvedVia == "phone")
        return text("social_provider_your_phone");
    return social::displayName(result.provider);
}

juce::String withProvider(const char* key, const juce::String& provider)
{
    return text(key).replace("{provider}", provider);
}
} // namespace

juce::String AuthSignupDialog::deviceLabel()
{
    // The plug-in has no application object; both builds name themselves "Tessaly".
    auto* application = juce::JUCEApplicationBase::getInstance();
    return OAuthBrowserFlow::deviceLabelForThisBuild(
        application != nullptr ? application->getApplicationName() : juce::String(AppConstants::applicationName));
}

// The parent for the phone dialog and the relay notice: the top-level component, so that they are
// sized by the whole window rather than by this dialog.
juce::Component& AuthSignupDialog::dialogHost()
{
    auto* top = getTopLevelComponent();
    return top != nullptr ? *top : *this;
}

void AuthSignupDialog::setSocialIdle()
{
    setSocialBusy(false, {}, false);
}

void AuthSignupDialog::beginSocialSignIn(social::Provider provider)
{
    // One sign-in at a time: a press while the card is busy is ignored. A path that ends a sign-in
    // therefore has to make the card idle again, or neither button would react.
    if (socialBusy)
        return;
    const auto name = social::displayName(provider);
    setSocialBusy(true, withProvider("social_status_opening_browser", name), true);

    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    SocialSignInCoordinator::Callbacks callbacks;
    // The name is captured by value and the dialog through a SafePointer, since the session may
    // arrive after this method has returned or the dialog has been deleted.
    callbacks.onSession = [safe, name](const AuthTaskDispatcher::DeviceCodeSession& session) {
        if (safe == nullptr)
            return;
        auto status = withProvider("social_status_finish_in_browser", name);
        if (session.userCode.isNotEmpty())
            status << "\n" << text("social_status_code") << " " << session.userCode;
        safe->setSocialBusy(true, status, true);
    };
    callbacks.onResult = [safe](const social::SignInResult& result) {
        if (safe != nullptr)
            safe->handleSocialResult(result);
    };
    socialCoordinator.signIn(provider, this, deviceLabel(), std::move(callbacks));
}

void AuthSignupDialog::beginPhoneSignIn()
{
    if (socialBusy)
        return;
    setSocialBusy(true, text("phonesignin_card_status"), false);

    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    PhoneSignInDialog::Callbacks callbacks;
    // The phone dialog posts these after leaving its parent: deleting it here is safe.
    callbacks.onResult = [safe](const social::SignInResult& result) {
        if (safe == nullptr)
            return;
        safe->phoneDialog.reset();
        safe->handleSocialResult(result);
    };
    callbacks.onCancel = [safe] {
        if (safe == nullptr)
            return;
        safe->phoneDialog.reset();
        safe->setSocialIdle();
    };

    auto dialog = std::make_unique<PhoneSignInDialog>(deviceLabel(), std::move(callbacks));
    auto& host = dialogHost();
    const int W = std::min(host.getWidth(), 464);
    // This must equal the width the dialog's own layout ends with, or the heights measured below
    // would not fit. The dialog is shown at W - 24 and its resized takes 24 px off each side,
    // together 72: a host 900 px wide gives W = 464, a dialog of 440 and a content width of 392.
    const int contentWidth = W - 72;
    // The 486 px cover the fixed rows, the gaps and the QR room of PhoneSignInDialog::resized. In
    // a low host the height is capped at the host's less 24, and the session QR code gives up room
    // first.
    const int height = std::min(host.getHeight() - 24, dialog->titleHeightForWidth(contentWidth)
                                                           + dialog->bodyHeightForWidth(contentWidth)
                                                           + dialog->stepsHeightForWidth(contentWidth) + 486);
    SocialDialogParts::presentOnTop(host, *dialog, W - 24, height);
    phoneDialog = std::move(dialog);
}

// Success leaves making the card idle to finishSocialSignIn, and AccountExists keeps it busy
// because the claim flow goes on from here. The other outcomes make it idle at once and show a
// message, except Denied, which ends silently.
void AuthSignupDialog::handleSocialResult(const social::SignInResult& result)
{
    const auto name = providerNameOf(result);
    switch (result.outcome)
    {
        case social::Outcome::Success:
        {
            // Without an email in the result, the one in the identity token is used.
            // finishSocialSignIn decides by this address whether the relay notice comes first.
            const auto email =
                result.email.isNotEmpty() ? result.email : social::emailFromIdentityToken(result.identityToken);
            finishSocialSignIn(result.accessToken, result.refreshToken, email, result.userName);
            return;
        }
        case social::Outcome::Denied: setSocialIdle(); return;
        case social::Outcome::TimedOut:
            setSocialIdle();
            showError(withProvider("social_error_timeout", name));
            return;
        case social::Outcome::AccountExists:
            setSocialBusy(true, text("social_status_account_exists"), false);
            beginClaimFlow(result);
            return;
        case social::Outcome::AlreadyLinked:
            setSocialIdle();
            showError(withProvider("social_error_already_linked", name));
            return;
        case social::Outcome::NoEmail:
            setSocialIdle();
            showError(withProvider("social_error_no_email", name));
            return;
        case social::Outcome::Failed:
        default:
        {
            setSocialIdle();
            auto message = withProvider("social_error_generic", name);
            if (result.errorMessage.isNotEmpty())
                message << "\n" << result.errorMessage;
            showError(message);
            return;
        }
    }
}

// Delivers at once for an ordinary address, and for a private relay address after the notice is
// answered. Until then the notice's callback holds the tokens, and if this dialog goes first they
// are not delivered.
void AuthSignupDialog::finishSocialSignIn(const juce::String& accessToken, const juce::String& refreshToken,
                                          const juce::String& email, const juce::String& userName)
{
    if (!social::isPrivateRelayAddress(email))
    {
        setSocialIdle();
        deliverSocialTokens(accessToken, refreshToken, email, userName);
        return;
    }

    // A hidden address is the account's only one: the listener sees it before going on.
    setSocialBusy(true, {}, false);
    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    // The strings are captured by value: the parameters are references that may be gone by the
    // time the notice is answered.
    auto notice = std::make_unique<SocialEmailNoticeDialog>(email, [safe, accessToken, refreshToken, email, userName] {
        if (safe == nullptr)
            return;
        safe->emailNoticeDialog.reset();
        safe->setSocialIdle();
        safe->deliverSocialTokens(accessToken, refreshToken, email, userName);
    });
    auto& host = dialogHost();
    const auto bounds = notice->boundsInHost(host.getLocalBounds());
    SocialDialogParts::presentOnTop(host, *notice, bounds.getWidth(), bounds.getHeight());
    if (notice->doneButton.isShowing())
        notice->doneButton.grabKeyboardFocus();
    emailNoticeDialog = std::move(notice);
}

void AuthSignupDialog::deliverSocialTokens(const juce::String& accessToken, const juce::String& refreshToken,
                                           const juce::String& email, const juce::String& userName)
{
    auto* object = new juce::DynamicObject();
    // The var takes over the reference-counted object, so it is freed on return without a delete.
    const juce::var json(object);
    object->setProperty("token", accessToken);
    object->setProperty("refresh_token", refreshToken);
    const auto authJson = juce::JSON::toString(json, true);

    // The fields are emptied before onAuthenticated runs, so the callback finds a cleared form.
    clearAllFields();
    fetchAndSaveProfileToVTS();
    if (onAuthenticated)
        onAuthenticated(userName, email, {}, authJson);
}
