#pragma once
// The landing page that covers the editor at start until the listener has signed in or chosen to
// test anonymously. It shows the hero (the painted waves, the two-line title, a description) and
// beside or below it one page: the terms card while the terms are not accepted, the choice page
// (CREATE ACCOUNT, LOGIN, ANONYMOUS TESTING), or the sign-in dialog in sign-up or login mode. A
// language picker and the copyright and version lines sit at the edges.
//
// The overlay owns its sign-in state: at construction it reloads the stored session, republishes
// a still valid access token and renews an expired one whose refresh token is still valid. It
// records the terms acceptance in the session file, and an anonymous start makes an offline
// session whose placeholder token never reaches the web service.
//
// Layouts: a full page (the hero beside a 480 px dialog column, or the choice page) and, while the
// owner sets compactMode, the phone-sized page in which the hero and the sign-in dialog scroll
// together. Message thread only; every posted call and child callback holds a weak reference.
//
// Sign-in hosting joins here: the sign-in dialog's onLoginRequested, onAuthenticated and
// onShowSyncModeInfo are wired in ensureSignupDialog, the completed sign-in ends in
// setView(View::Account) after onSignedIn, and persistProfileToTessalyVTS copies the profile into
// the hearing-test state.

#include "account/landing/LandingLooks.h"
#include "account/landing/TermsClickwrapDialog.h"
#include "account/panel/AccountPanelComponent.h"
#include "account/panel/AccountSession.h"
#include "account/signin/AuthSignupDialog.h"
#include "account/signin/SyncModeInfoPanel.h"
#include "account/signin/TwoFactorAuthDialog.h"
#include "common/LocaleListener.h"
#include "common/ViewModels.h"
#include "net/LoginUtilities.h"
#include "ui/backgrounds/HeroPainter.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class AnonymousLandingOverlay : public juce::Component,
                                public Theme::ThemeRefreshable,
                                public LocaleListener,
                                public juce::FocusChangeListener
{
public:
    enum class View
    {
        TermsPending = 1,
        Choice = 2,
        SignUp = 3,
        LogIn = 4,
        Account = 6
    };

    /** The access and refresh expiry of an offline session: 2100-01-01 00:00 UTC. */
    static constexpr juce::int64 offlineExpiryMs = 4102444800000LL;
    /** The longest a renewed access token is trusted without its own earlier "exp". */
    static constexpr juce::int64 renewedTokenLifetimeMs = 604800000LL;

    /** Over the parameter and state models (the language, the cloud-sync choice), which outlive
        it; the second argument is not used. */
    AnonymousLandingOverlay(ViewModels models, bool unused = false);
    ~AnonymousLandingOverlay() override;

    // ---- owner ---------------------------------------------------------------------------------
    std::function<void()> onAccountReady;
    std::function<void()> onContinueWithoutAccount;
    std::function<void()> onSignedIn;
    /** The listener leaves the page without signing in: the sign-in card's close control, or
        Escape on any page. The owner hides the overlay. Unset, the page has no such way out (the
        card keeps its close control hidden), as on a landing that must be answered. */
    std::function<void()> onDismissed;
    bool compactMode = false;
    bool compactContentAttached = false;
    /** The widest page that has no room for the hero beside the sign-in card's 480 px column: it
        is laid out in the compact form whatever compactMode says. */
    static constexpr int widestNarrowPage = 600;
    /** The narrowest column the full dialog page gives its hero beside the card. */
    static constexpr int narrowestHeroColumn = 260;
    /** Whether the full dialog page of that width has room for its hero beside the card: a column
        of narrowestHeroColumn at least, in which both titles read whole at the sizes the page
        fits them to (in the current language). */
    static bool heroFitsBesideCard(int width);
    /** Whether the compact layouts are in use: compactMode, a page of 1 to widestNarrowPage
        pixels wide, or a dialog page (not the choice page) whose hero has no room beside the card
        (heroFitsBesideCard). */
    bool laysOutCompact() const noexcept;

    void setView(View view);
    View getView() const noexcept { return currentView; }
    /** Leaves the page through onDismissed, the sign-in card's fields emptied; nothing when unset. */
    void dismiss();

    /** Creates the sign-in dialog once and wires it. */
    void ensureSignupDialog();
    /** Writes the account profile into the hearing-test state ("Transient", "profile_json") of the
        processor of the nearest editor ancestor; nothing without one. */
    void persistProfileToTessalyVTS(const juce::String& fullName, const juce::String& email, const juce::var& profile);
    /** The sign-in dialog's "?": places the sync-mode explainer and opens it, or closes it. */
    void showSyncModeInfo();
    /** Where the explainer goes: beside the hero, or over the compact page. */
    juce::Rectangle<int> syncModeInfoTarget() const;
    /** Copies the session's name, address and signed-in state into the account panel. */
    void refreshAccountPanel();
    /** Fetches the account profile with the session's access token; a JSON object answer goes
        into the session, the session file and the hearing-test state, then the device is
        registered. Any other answer changes nothing. */
    void fetchUserProfileAndPersist();
    /** Queues this installation's device registration (its result is not needed). */
    void registerDeviceWithBackend();
    /** The two-factor step for the last login's address: the dialog over the top-level
        component, then one code request. */
    void show2FADialog();
    /** Sends the code for verification; success completes the sign-in. */
    void verify2FACode(const juce::String& code);
    /** Empties both tokens and their expiries, keeps only "cloudSyncMode" in the session file
        (replaced atomically), tells the account listeners and refreshes the account panel. */
    void signOut();
    /** The access expiry of a token obtained at nowMs: the earlier of its own "exp" and seven
        days on. */
    static juce::int64 trustedAccessExpiry(const juce::String& accessToken, juce::int64 nowMs);
    /** The refresh expiry: the token's own "exp", or ninety days on. */
    static juce::int64 refreshExpiryFor(const juce::String& refreshToken, juce::int64 nowMs);

    /** Brings the terms card back (as after changed terms): the acceptance is asked for again. */
    void requestTermsAcceptance(bool termsUpdated);
    /** How often persistProfileToTessalyVTS ran. */
    int getProfilePersistCount() const noexcept { return profilePersistCount; }

    void showAnonymousTestingConfirmation();

    // ---- layout ----------------------------------------------------------------------------------
    void layoutTessalyChoicePanel(juce::Rectangle<int> area, bool compact);
    void layoutOverlayChrome();
    juce::Rectangle<int> getHeroArea() const noexcept { return heroArea; }

    /** The compact scroll content: a tap (at most 9 px of movement) ends text entry; a drag does not. */
    class CompactScrollContent : public juce::Component
    {
    public:
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;

    private:
        juce::Point<int> tapStart;
    };

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void globalFocusChanged(juce::Component* focusedComponent) override;
    void localeChanged() override;

    void applyThemeColours();

    // ---- parts (for the owner's and the tests' checks) ---------------------------------------------
    LoginUtilities& getSignInState() noexcept { return signInState; }
    /** The notice that the service ended the session, while it shows. */
    TYCustomErrorDialog* getSessionEndedNotice() noexcept { return sessionEndedNotice.get(); }
    /** That notice ("Signed out"), shown in host. */
    static std::unique_ptr<TYCustomErrorDialog> showSessionEndedNotice(juce::Component* host,
                                                                       std::function<void()> onClose);
    /** The notice of a start whose stored sign-in could not be read: the keyring locked
        (SessionKeychain::Read::locked) or the token file damaged (damaged), shown in host. */
    static std::unique_ptr<TYCustomErrorDialog>
    showSessionNotReadNotice(juce::Component* host, SessionKeychain::Read why, std::function<void()> onClose);
    /** That notice, while it shows. */
    TYCustomErrorDialog* getSessionNotReadNotice() noexcept { return sessionNotReadNotice.get(); }
    /** The notice of a sign-out whose tokens a locked keyring kept, shown in host. */
    static std::unique_ptr<TYCustomErrorDialog> showSignOutLeftNotice(juce::Component* host,
                                                                      std::function<void()> onClose);
    /** That notice, while it shows. */
    TYCustomErrorDialog* getSignOutLeftNotice() noexcept { return signOutLeftNotice.get(); }
    AuthSignupDialog* getSignupDialog() noexcept { return signupDialog.get(); }
    TermsClickwrapDialog* getTermsDialog() noexcept { return termsDialog.get(); }
    CustomConfirmDialog* getAnonymousNotice() noexcept { return anonymousNotice.get(); }
    TwoFactorAuthDialog* getTwoFactorDialog() noexcept { return twoFactorDialog.get(); }
    AccountPanelComponent* getAccountPanel() noexcept { return accountPanel.get(); }
    SyncModeInfoPanel* getSyncModeInfoPanel() noexcept { return syncModeInfoPanel.get(); }
    const juce::String& getPendingEmail() const noexcept { return pendingEmail; }
    RoundedDropDownContainer& getLanguagePicker() noexcept { return *languagePicker; }
    const HeroBackground::Painter& getHeroPainter() const noexcept { return heroPainter; }
    juce::Viewport* getCompactViewport() noexcept { return compactViewport.get(); }
    CompactScrollContent* getCompactContent() noexcept { return compactContent.get(); }

    juce::Label& getCopyrightLabel() noexcept { return *copyrightLabel; }
    juce::Label& getVersionLabel() noexcept { return *versionLabel; }
    LabelComponent& getHeroTitleTop() noexcept { return *heroTitleTopLabel; }
    LabelComponent& getHeroTitleBottom() noexcept { return *heroTitleBottomLabel; }
    LabelComponent& getHeroDescription() noexcept { return *heroDescriptionLabel; }
    HorizontalButton& getCreateAccountButton() noexcept { return *createAccountButton; }
    LabelComponent& getOrLabel() noexcept { return *orLabel; }
    HorizontalButton& getLoginButton() noexcept { return *loginButton; }
    LabelComponent& getOfflinePrefixLabel() noexcept { return *offlinePrefixLabel; }
    SubduedAnonymousButton& getAnonymousButton() noexcept { return *anonymousButton; }

private:
    void restoreStoredSession();
    /** Once at a time: the service refused the session and it could not be renewed. */
    void tellSessionEnded();
    /** Once in the process: the stored sign-in of an account could not be read at the start. */
    void tellSessionNotRead(SessionKeychain::Read why);
    /** Once at a time: a sign-out left its tokens in a locked keyring, to go at its unlock. */
    void tellSignOutLeft();
    /** Signed out here, a session that another instance of the listener's signed in is taken. */
    void takeSignInMadeElsewhere();
    void setupHero();
    void createTermsDialog(bool termsUpdated);
    void acceptTerms();
    void startOfflineSession();
    void setupLanguageDropdown();
    void setupAccountPanel();
    void relabel();
    void layoutFullDialogPage();
    void layoutCompact();
    bool termsShown() const noexcept;
    bool isChoicePage() const noexcept;

    /** The three ways a sign-in completes; they differ in the order of the steps. */
    enum class SignInPath
    {
        signUp,
        login,
        twoFactor
    };
    void completeSignIn(SignInPath path, const juce::String& accessToken, const juce::String& refresh);
    void handleAuthenticated(const juce::String& authJson);
    void handleLoginRequested(const juce::String& email, const juce::String& password);
    void handleLoginResult(bool ok, const juce::String& answer);
    void showSignInError(const juce::String& message);
    /** Gives the address of the login that did not sign in back to the login form. */
    void returnLoginEmail();
    /** Answers of web requests pass here: true while the overlay still has a parent. */
    bool isHosted() const noexcept { return getParentComponent() != nullptr; }

    /** Hands the language picker's choices to a function. */
    struct PickerListener : RoundedDropDownContainer::Listener
    {
        std::function<void(int)> onChoice;
        void dropdownChanged(RoundedDropDownContainer*, int index) override
        {
            if (onChoice)
                onChoice(index);
        }
    };

    HeroBackground::Painter heroPainter;
    std::unique_ptr<AuthSignupDialog> signupDialog;
    std::unique_ptr<TermsClickwrapDialog> termsDialog;
    std::unique_ptr<RoundedDropDownContainer> languagePicker;
    PickerListener pickerListener;
    std::unique_ptr<juce::Label> copyrightLabel, versionLabel;
    std::unique_ptr<LabelComponent> heroTitleTopLabel, heroTitleBottomLabel, heroDescriptionLabel;
    std::unique_ptr<HorizontalButton> createAccountButton;
    std::unique_ptr<LabelComponent> orLabel;
    std::unique_ptr<HorizontalButton> loginButton;
    std::unique_ptr<LabelComponent> offlinePrefixLabel;
    std::unique_ptr<SubduedAnonymousButton> anonymousButton;
    juce::Rectangle<int> heroArea;
    const ViewModels models;
    LoginUtilities signInState;
    /** LOGOUT on any account page ends this overlay's session too. */
    AccountSession::SignOutOwner sessionOwner{[this] { signOut(); }};
    std::unique_ptr<CustomConfirmDialog> anonymousNotice;
    std::unique_ptr<TYCustomErrorDialog> sessionEndedNotice;
    std::unique_ptr<TYCustomErrorDialog> sessionNotReadNotice;
    std::unique_ptr<TYCustomErrorDialog> signOutLeftNotice;
    /** Takes the "not read" notice away once a sign-in is held again (read at last, or renewed by
        another instance through the keyring). */
    struct SignInBack : juce::ChangeListener
    {
        explicit SignInBack(AnonymousLandingOverlay& o) : owner(o) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override;
        AnonymousLandingOverlay& owner;
    } signInBack{*this};
    /** Takes "Signed out" away once the listener answered it in another of its programs (the
        session file's mark of it gone), while it shows. */
    struct EndAnsweredElsewhere : juce::Timer
    {
        explicit EndAnsweredElsewhere(AnonymousLandingOverlay& o) : owner(o) {}
        void timerCallback() override;
        AnonymousLandingOverlay& owner;
    } endAnsweredElsewhere{*this};
    std::unique_ptr<TwoFactorAuthDialog> twoFactorDialog;
    std::unique_ptr<AccountPanelComponent> accountPanel;
    std::unique_ptr<SyncModeInfoPanel> syncModeInfoPanel;
    juce::String pendingEmail;
    std::unique_ptr<juce::Viewport> compactViewport;
    std::unique_ptr<CompactScrollContent> compactContent;
    View currentView = View::TermsPending;
    /** A compact layout ran for the page's narrowness alone (not for compactMode). */
    bool narrowFormShown = false;
    int profilePersistCount = 0;
    /** Escape leaves the page; made once the owner allows it (onDismissed), at the first page shown. */
    std::unique_ptr<DialogFrame::EscapeAnswer> escapeAnswer;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AnonymousLandingOverlay)
    JUCE_DECLARE_NON_COPYABLE(AnonymousLandingOverlay)
};
