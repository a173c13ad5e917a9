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

namespace
{
/** The case of a letter, whatever the C library's locale says: ASCII, Latin-1 and Latin
    Extended-A, Greek and Cyrillic, so that "Äbcdefg1" and "Пароль12" have their capitals. */
bool isCapital(juce::juce_wchar c)
{
    if (c >= 0x100 && c <= 0x17F) // Latin Extended-A: pairs, the capital first (but ı, ĸ, ŉ, ſ)
    {
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return false;
        const bool even = c % 2 == 0;
        return c == 0x178 || (c <= 0x137 && even) || (c >= 0x139 && c <= 0x148 && !even)
               || (c >= 0x14A && c <= 0x177 && even) || (c >= 0x179 && !even);
    }
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9)
           || (c >= 0x400 && c <= 0x42F);
}

bool isSmallLetter(juce::juce_wchar c)
{
    if (c >= 0x100 && c <= 0x17F)
        return !isCapital(c);
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x3AC && c <= 0x3CE)
           || (c >= 0x430 && c <= 0x45F);
}
} // namespace

juce::StringArray AuthSignupDialog::unmetPasswordRules(const juce::String& password)
{
    juce::StringArray unmet;
    bool upper = false, lower = false, digit = false;
    for (const auto c : password)
    {
        upper = upper || isCapital(c);
        lower = lower || isSmallLetter(c);
        digit = digit || (c >= '0' && c <= '9');
    }
    if (password.length() < minimumPasswordLength)
        unmet.add("signupform_req_length");
    if (!upper)
        unmet.add("signupform_req_uppercase");
    if (!lower)
        unmet.add("signupform_req_lowercase");
    if (!digit)
        unmet.add("signupform_req_number");
    return unmet;
}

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
    else if (!unmetPasswordRules(password).isEmpty())
        problem = "validation_password_rules";
    else if (password != confirmation)
        problem = "validation_passwords_differ";
    if (problem != nullptr)
    {
        // A password that breaks the rules the form shows is never sent: the listener is told which.
        juce::StringArray rules;
        for (const auto& rule : unmetPasswordRules(password))
            rules.add(text(rule.toRawUTF8()));
        showError(text(problem).replace("{rules}", rules.joinIntoString("\n")));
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
