// The e-mail forms of the sign-in dialog: validating and sending a sign-up, handing a login to
// the host, the password masks, clearing, and the sync-mode choice that gates both forms.

#include "account/signin/AuthSignupDialog.h"

#include "common/LocaleManager.h"
#include "net/AuthTaskDispatcher.h"
#include "net/LoginUtilities.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

void mask(juce::TextEditor& field, bool shown)
{
    field.setPasswordCharacter(shown ? 0 : (juce::juce_wchar) '*');
    field.repaint();
}

} // namespace

void AuthSignupDialog::onSignup()
{
    const auto fullName = fullNameField.getText();
    const auto email = emailField.getText();
    const auto password = passwordField.getText();
    const auto confirmation = confirmField.getText();

    // Each case gets its own message; the checks stop at the first failure.
    const char* problem = nullptr;
    if (fullName.isEmpty())
        problem = "validation_enter_full_name";
    else if (email.isEmpty())
        problem = "validation_enter_email_address";
    else if (password.isEmpty())
        problem = "validation_enter_password";
    else if (password != confirmation)
        problem = "validation_passwords_differ";
    if (problem != nullptr)
    {
        showError(text(problem));
        return;
    }

    signupButton.setEnabled(false);
    if (signupButton.getButtonText() != text("signupdialog_creating_account"))
        signupButton.setButtonText(text("signupdialog_creating_account"));

    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    signInState.signup(email, password, fullName, [safe, fullName, email, password](bool ok, juce::String answer) {
        juce::MessageManager::callAsync([safe, fullName, email, password, ok, answer] {
            if (safe == nullptr || safe->getParentComponent() == nullptr)
                return;
            auto& dialog = *safe;
            if (dialog.signupButton.getParentComponent() != nullptr)
            {
                dialog.signupButton.setEnabled(true);
                if (dialog.signupButton.getButtonText() != text("signupform_sign_up"))
                    dialog.signupButton.setButtonText(text("signupform_sign_up"));
            }
            if (ok)
            {
                dialog.clearAllFields();
                dialog.fetchAndSaveProfileToVTS();
                if (dialog.onAuthenticated)
                    dialog.onAuthenticated(fullName, email, password, answer);
            }
            else if (answer == AuthTaskDispatcher::networkErrorText)
            {
                dialog.showServiceUnreachable();
            }
            else
            {
                dialog.showError(text("landingoverlay_signup_failed") + " " + answer);
            }
        });
    });
}

void AuthSignupDialog::onLogin()
{
    const auto email = loginEmailField.getText();
    if (email.isEmpty())
    {
        showError(text("validation_enter_email_address"));
        return;
    }
    const auto password = loginPasswordField.getText();
    if (password.isEmpty())
    {
        showError(text("validation_enter_password"));
        return;
    }
    clearAllFields();
    if (onLoginRequested)
        onLoginRequested(email, password);
}

void AuthSignupDialog::togglePasswordVisibility()
{
    const bool shown = showHideButton.getToggleState();
    showHideButton.updateButtonText();
    mask(passwordField, shown);
    mask(confirmField, shown);
}

void AuthSignupDialog::maskLoginPassword()
{
    loginShowHideButton.updateButtonText();
    mask(loginPasswordField, loginShowHideButton.getToggleState());
}

void AuthSignupDialog::clearAllFields()
{
    for (auto* field :
         {&fullNameField, &emailField, &passwordField, &confirmField, &loginEmailField, &loginPasswordField})
        field->clear(); // also forgets the undo history
    showHideButton.setSelected(false);
    loginShowHideButton.setSelected(false);
    togglePasswordVisibility();
    maskLoginPassword();
}

void AuthSignupDialog::returnLoginEmail(const juce::String& email)
{
    if (loginEmailField.isEmpty() && loginPasswordField.isEmpty())
        loginEmailField.setText(email, false);
}

void AuthSignupDialog::onSyncModeChanged()
{
    const bool cloud = cloudChoice.getToggleState();
    const bool local = localChoice.getToggleState();
    syncModeSelected = cloud || local;
    syncRequiredNotice.setVisible(!syncModeSelected);
    signupButton.setEnabled(syncModeSelected);
    signInButton.setEnabled(syncModeSelected);
    if (syncModeSelected)
        signInState.cloudSyncMode = cloud;
    repaint();
}

void AuthSignupDialog::fetchAndSaveProfileToVTS()
{
    const auto token = TempSession::getToken();
    if (token.isEmpty())
        return;
    // The answer is not used here: the host stores the profile once the sign-in is complete.
    TaskManager::getInstance().auth()->getProfile(token, {});
}
