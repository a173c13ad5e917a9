#pragma once
// The sign-in card: creating an account, logging in with e-mail and password, testing offline
// without an account, and the social card (Apple, Google, phone). Its host (the landing overlay)
// sizes it, switches its mode and handles what it reports through the callbacks below.
//
// Modes: 0 sign-up, 1 login, 2 anonymous (offline testing), 3 social. Only applyMode changes the
// mode; the tab strip maps its tabs 0, 1, 2 to the modes 0, 3, 1.
//
// A sign-up is sent by the dialog itself (LoginUtilities::signup); a login is validated and
// handed to the host (onLoginRequested), which signs in. Errors are shown in one
// CustomErrorDialog over the topmost ancestor; a second error replaces the first.
//
// The social card: CONTINUE WITH APPLE / GOOGLE run a browser device-code sign-in through
// socialCoordinator, SIGN IN WITH YOUR PHONE opens PhoneSignInDialog; every result ends in
// handleSocialResult, which signs in (finishSocialSignIn, after the hidden-address notice for a
// private relay address), starts an identity claim, or shows a message. The claim asks for the
// existing account's password (SocialClaimDialog), logs in (with this dialog's own two-factor
// step when asked) and links the identity. The dialogs it opens go over the topmost ancestor and
// are held here. Message thread only.

#include "account/signin/AuthModeTabStrip.h"
#include "account/signin/CustomErrorDialog.h"
#include "account/signin/PhoneSignInDialog.h"
#include "account/signin/SocialClaimDialog.h"
#include "account/signin/SocialEmailNoticeDialog.h"
#include "account/signin/SignupLookAndFeels.h"
#include "account/signin/SocialSignInCoordinator.h"
#include "account/signin/TwoFactorAuthDialog.h"
#include "common/LocaleListener.h"
#include "ui/widgets/StyledText.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class LoginUtilities;

class AuthSignupDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    enum Mode
    {
        signUp = 0,
        login = 1,
        anonymous = 2,
        social = 3
    };

    /** signInState outlives the dialog; host is kept for the flows that need it. */
    AuthSignupDialog(juce::Component* host, LoginUtilities& signInState);
    ~AuthSignupDialog() override;

    // ---- host callbacks (each checked before it is called) ----------------------------------------
    /** A sign-up succeeded (or a social sign-in delivered tokens, with an empty password); authJson
        is the one-line {"token", "refresh_token"} object. */
    std::function<void(const juce::String& fullName, const juce::String& email, const juce::String& password,
                       const juce::String& authJson)>
        onAuthenticated;
    /** The login form was submitted with these texts (the form is already empty). */
    std::function<void(const juce::String& email, const juce::String& password)> onLoginRequested;
    std::function<void()> onContinueAnonymously;
    std::function<void()> onShowSyncModeInfo;
    /** After every applyMode. */
    std::function<void()> onModeChanged;

    /** Set by the host after creating the dialog: keeps the close button hidden, unless the host
        takes the close itself (onCloseRequested). */
    bool hostedInOverlay = false;
    /** The close control (and Escape in a field) leaves the dialog: when set, the host is asked to
        close it (the fields are emptied first); unset, the dialog hides itself. A hosted dialog
        shows its close control only while this is set. */
    std::function<void()> onCloseRequested;

    void applyMode(Mode newMode);
    Mode getMode() const noexcept { return mode; }

    /** The rules the sign-up form shows for a password, as the keys of their texts, that this one
        breaks (none: it may be sent): at least minimumPasswordLength characters, an upper-case
        letter, a lower-case letter and a figure. A sign-up whose password breaks one says which
        and sends nothing. */
    static juce::StringArray unmetPasswordRules(const juce::String& password);
    static constexpr int minimumPasswordLength = 8;
    /** Set by a host that shows the card in a narrow window's page (the landing's compact page):
        the sign-up form shows its password rules right below the password fields, where they are
        seen on the window's first screen before SIGN UP, not below the form's foot. */
    bool rulesBelowFields = false;

    void setSignupComponentsVisible(bool visible);
    void setLoginComponentsVisible(bool visible);
    void setSocialComponentsVisible(bool visible);
    void setSyncModeComponentsVisible(bool visible);

    /** The social card's busy state: provider buttons and tabs disabled while busy, the status
        line, and the cancel link while busy and cancellable (mode 3). */
    void setSocialBusy(bool busy, const juce::String& status, bool cancellable);
    bool isSocialBusy() const noexcept { return socialBusy; }
    /** The largest of 16 … 12 pt at which the status fits in 48 px, else 11 pt. */
    void fitSocialStatusFont();

    /** Shows the message in the error dialog titled "Signup Error", replacing an earlier one. */
    /** The error dialog with the message, under the title (the sign-up error title when empty). */
    void showError(const juce::String& message, const juce::String& title = {});
    /** The dialog of a sign-in or sign-up call that did not reach the service. */
    void showServiceUnreachable();
    CustomErrorDialog* getErrorDialog() noexcept { return errorDialog.get(); }

    /** Empties the six fields and masks the three password fields again. */
    void clearAllFields();
    /** A login that did not sign in gives its address back to the login form, so that a second
        try starts from what was typed; the password is not kept. A form the listener has typed
        into since keeps what it holds. */
    void returnLoginEmail(const juce::String& email);
    juce::String getLoginEmail() const { return loginEmailField.getText(); }
    void togglePasswordVisibility();
    void onSyncModeChanged();
    /** Asks the service for the account profile with the process token (answer dropped). */
    void fetchAndSaveProfileToVTS();

    bool isSyncModeSelected() const noexcept { return syncModeSelected; }
    bool isSyncModeChoiceHidden() const noexcept { return syncModeChoiceHidden; }
    SocialSignInCoordinator& getSocialCoordinator() noexcept { return socialCoordinator; }

    // ---- social sign-in (public for the tests; the card's buttons call the first two) -----------

    /** An identity that must be connected to the existing account of its e-mail. */
    struct PendingClaim
    {
        social::Provider provider = social::Provider::Google;
        juce::int32 credentialKind = 0;
        juce::String identityToken, nonce, userName, authorizationCode, clientId;
        juce::String email; // read from the identity token
        juce::String password;
        bool freshCredentialRequested = false;
        bool hasFreshCredential = false;
        /** The claim's password login (or its second factor) has signed the program in. */
        bool signedIn = false;
        /** ... and its second factor stored the session. */
        bool sessionStored = false;
    };

    void beginSocialSignIn(social::Provider provider);
    void beginPhoneSignIn();
    void handleSocialResult(const social::SignInResult& result);
    void finishSocialSignIn(const juce::String& accessToken, const juce::String& refreshToken,
                            const juce::String& email, const juce::String& userName);

    void beginClaimFlow(const social::SignInResult& result);
    void submitClaimPassword(const juce::String& password);
    /** The claim's password login has answered (LoginUtilities::login's callback). */
    void claimLoginAnswered(bool ok, const juce::String& answer);
    void continueClaimAfterLogin();
    void handleLinkResult(const AuthTaskDispatcher::SocialAuthResult& answer);

    /** The two-factor step of a claim's login, over the top-level component. */
    void show2FADialog();
    void verify2FACode(const juce::String& code);

    PhoneSignInDialog* getPhoneDialog() noexcept { return phoneDialog.get(); }
    SocialEmailNoticeDialog* getEmailNoticeDialog() noexcept { return emailNoticeDialog.get(); }
    SocialClaimDialog* getClaimDialog() noexcept { return claimDialog.get(); }
    TwoFactorAuthDialog* getTwoFactorDialog() noexcept { return twoFactorDialog.get(); }
    const PendingClaim* getPendingClaim() const noexcept { return pendingClaim.get(); }

    /** The label sent with a device-code request of this build. */
    static juce::String deviceLabel();

    void applyThemeColours();
    void refreshThemeColours() override;
    void localeChanged() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The sign-up button's click: validates and sends. */
    void onSignup();
    /** The sign-in button's click: validates and hands over. */
    void onLogin();

    /** The content column: x and width of the fields for the dialog's current width. */
    static int contentWidthFor(int dialogWidth) noexcept { return std::max(std::min(dialogWidth, 380) - 60, 0); }

    // ---- components (public for the host's layout checks and the tests) ------------------------
    // Declared before them: the looks, so that they outlive every button using them.
    UnderlinedTextLinkLookAndFeel linkLook;
    SignupCloseButtonLookAndFeel closeLook;
    SignupActionButtonLookAndFeel actionLook;

    LabelComponent fullNameLabel, emailLabel, passwordLabel, confirmLabel;
    TransparentTextEditor fullNameField, emailField, passwordField, confirmField;
    HorizontalButton showHideButton;
    juce::TextButton signupButton, loginLink;
    LabelComponent requirementsHeading;
    StyledText requirementsList;

    LabelComponent syncModeLabel;
    HorizontalButton cloudChoice, localChoice, syncInfoButton;
    LabelComponent syncRequiredNotice;
    juce::HyperlinkButton privacyLink;

    LabelComponent loginEmailLabel, loginPasswordLabel;
    TransparentTextEditor loginEmailField, loginPasswordField;
    HorizontalButton loginShowHideButton;
    juce::TextButton signInButton;
    juce::HyperlinkButton forgotPasswordLink;
    juce::TextButton backLink;

    StyledText offlineInfoText;
    juce::TextButton proceedButton;

    AuthModeTabStrip tabStrip;
    StyledText socialHeadline;
    HorizontalButton appleButton, googleButton, phoneButton;
    StyledText socialStatusText;
    juce::TextButton socialCancelButton;
    StyledText socialFootnote;

    juce::TextButton closeButton;

    juce::Rectangle<int> getDividerOne() const noexcept { return dividerOne; }
    juce::Rectangle<int> getDividerTwo() const noexcept { return dividerTwo; }

private:
    void setupSocialComponents();
    void applySocialLocaleStrings();
    void applyTexts();
    void layoutSignup(int x, int width);
    void layoutLogin(int x, int width);
    void layoutSyncBlock(juce::Rectangle<int>& area, int width);
    void layoutAnonymous(int x, int width);
    void layoutSocial(int x, int width);
    void maskLoginPassword();
    void deliverSocialTokens(const juce::String& accessToken, const juce::String& refreshToken,
                             const juce::String& email, const juce::String& userName);
    /** The card idle again: not busy, no status, no cancel. */
    void setSocialIdle();
    /** Ends the claim without signing in: claim and claim dialog gone, and a session its login
        opened closed again. */
    void abandonClaim();
    /** Ends the claim by signing in with the tokens of its login. */
    void completeClaim(juce::String email, juce::String userName); // copies: the claim goes first
    /** Copies a fresh credential into the claim. */
    void takeFreshCredential(const social::NativeCredential& credential);
    void showClaimError(const juce::String& message);
    /** The dialog's topmost ancestor, or the dialog itself. */
    juce::Component& dialogHost();

    LoginUtilities& signInState;
    juce::Component* host;
    Mode mode = signUp;
    bool syncModeSelected = false;
    bool syncModeChoiceHidden = false;
    bool socialBusy = false;
    bool socialCancelShown = false;
    juce::Rectangle<int> dividerOne, dividerTwo;
    juce::Point<int> mouseDownPosition;
    SocialSignInCoordinator socialCoordinator;
    std::unique_ptr<CustomErrorDialog> errorDialog;
    std::unique_ptr<PhoneSignInDialog> phoneDialog;
    std::unique_ptr<SocialEmailNoticeDialog> emailNoticeDialog;
    std::unique_ptr<PendingClaim> pendingClaim;
    std::unique_ptr<SocialClaimDialog> claimDialog;
    juce::String pendingTwoFactorEmail;
    std::unique_ptr<TwoFactorAuthDialog> twoFactorDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AuthSignupDialog)
    JUCE_DECLARE_NON_COPYABLE(AuthSignupDialog)
};
