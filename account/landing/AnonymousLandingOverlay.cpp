#include "account/landing/AnonymousLandingOverlay.h"

#include "common/StateKeys.h"

#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "ui/backgrounds/HeroWaveArt.h"
#include "common/TextCase.h"

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

const juce::StringArray& languageNames()
{
    static const juce::StringArray names = [] {
        juce::StringArray made;
        for (const auto& code : LocaleManager::languageCodes())
            made.add(LocaleManager::languageName(code));
        return made;
    }();
    return names;
}

void styleHeroLabel(LabelComponent& label, const juce::Font& font)
{
    label.setFont(font);
    label.setJustification(juce::Justification::centred);
    label.setUnderline(false);
}

void setTextIfChanged(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() == newText)
        return;
    if (auto* pill = dynamic_cast<HorizontalButton*>(&button))
        pill->setStateTexts(newText, newText);
    else
        button.setButtonText(newText);
    button.repaint();
}
} // namespace

AnonymousLandingOverlay::AnonymousLandingOverlay(ViewModels modelsToUse, bool)
    : heroPainter(*this, 1.15f, true, HeroBackground::tessalyWave()), models(modelsToUse)
{
    restoreStoredSession();
    // A sign-in made in another of the listener's windows reaches this one when it is signed out.
    {
        juce::WeakReference<AnonymousLandingOverlay> weak(this);
        signInState.onSignedInElsewhere = [weak] {
            if (auto* self = weak.get())
                self->takeSignInMadeElsewhere();
        };
        signInState.followSignInsElsewhere(true);
    }
    TaskManager::getInstance().auth()->events.addListener(
        this, [weak = juce::WeakReference<AnonymousLandingOverlay>(this)](AuthEvent event, juce::var) {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            if (event == AuthEvent::SessionEnded)
                self->tellSessionEnded();
            // Held aside until the keyring gives out another instance's renewal of it.
            else if (event == AuthEvent::SessionWaitsForKeyring)
                self->tellSessionNotRead(SessionKeychain::Read::locked);
            // Answered in another window of this process: this one's goes too.
            else if (event == AuthEvent::SessionEndAnswered)
                self->sessionEndedNotice.reset();
            else if (event == AuthEvent::SessionNotReadAnswered)
                self->sessionNotReadNotice.reset();
            // Signed out with the sign-in left in a locked keyring: said, never shown as done.
            else if (event == AuthEvent::SignOutLeftInKeyring)
                self->tellSignOutLeft();
            else if (event == AuthEvent::SignOutLeftAnswered)
                self->signOutLeftNotice.reset();
        });
    TempSession::signInChanges().addChangeListener(&signInBack);
    setupHero();
    ensureSignupDialog();
    if (!signInState.termsAccepted)
        createTermsDialog(false);

    setupAccountPanel();

    languagePicker = std::make_unique<RoundedDropDownContainer>();
    languagePicker->setFontHeight(16.0f);
    languagePicker->scheduleAsyncComboThemeSync();
    languagePicker->addListener(&pickerListener);
    addAndMakeVisible(*languagePicker);
    // The language stays open to choose while the terms card holds the keyboard and the clicks.
    DialogFrame::keepAboveDialogs(*languagePicker);
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* self = weak.get())
            self->setupLanguageDropdown();
    });

    copyrightLabel = std::make_unique<juce::Label>();
    copyrightLabel->setFont(juce::Font(10.0f, juce::Font::plain));
    copyrightLabel->setJustificationType(juce::Justification::centredRight);
    copyrightLabel->setText(text("landing_copyright"), juce::dontSendNotification);
    versionLabel = std::make_unique<juce::Label>();
    versionLabel->setFont(juce::Font(10.0f, juce::Font::bold));
    versionLabel->setJustificationType(juce::Justification::centredLeft);
    versionLabel->setText(text("landing_version_prefix") + AppConstants::applicationVersion,
                          juce::dontSendNotification);
    for (auto* label : {copyrightLabel.get(), versionLabel.get()})
    {
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }

    applyThemeColours();
    LocaleManager::getInstance().addLocaleListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    if (signInState.termsAccepted)
        currentView = View::Choice;
}

AnonymousLandingOverlay::~AnonymousLandingOverlay()
{
    TaskManager::getInstance().auth()->events.removeListener(this);
    TempSession::signInChanges().removeChangeListener(&signInBack);
    endAnsweredElsewhere.stopTimer();
    signInState.followSignInsElsewhere(false);
    signInState.onSignedInElsewhere = nullptr;
    sessionEndedNotice.reset();
    sessionNotReadNotice.reset();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    if (signupDialog != nullptr)
    {
        signupDialog->onAuthenticated = nullptr;
        signupDialog->onLoginRequested = nullptr;
        signupDialog->onContinueAnonymously = nullptr;
        signupDialog->onShowSyncModeInfo = nullptr;
        signupDialog->onModeChanged = nullptr;
        signupDialog->onCloseRequested = nullptr;
    }
    escapeAnswer.reset();
    if (accountPanel != nullptr)
        for (auto* callback :
             {&accountPanel->onLogout, &accountPanel->onSignIn, &accountPanel->onClose, &accountPanel->onDeleteAccount})
            *callback = nullptr;
    pickerListener.onChoice = nullptr;
    languagePicker->removeListener(&pickerListener);
    for (auto* button :
         std::initializer_list<juce::Button*>{createAccountButton.get(), loginButton.get(), anonymousButton.get()})
        button->onClick = nullptr;
    onAccountReady = nullptr;
    onContinueWithoutAccount = nullptr;
    onSignedIn = nullptr;
    onDismissed = nullptr;
    LocaleManager::getInstance().removeLocaleListener(this);

    termsDialog.reset();
    languagePicker.reset();
    if (compactViewport != nullptr)
        compactViewport->setViewedComponent(nullptr, false);
    compactContent.reset();
    compactViewport.reset();
    anonymousNotice.reset();
    twoFactorDialog.reset();
    syncModeInfoPanel.reset();
}

// ---- the stored session -----------------------------------------------------------------------

void AnonymousLandingOverlay::restoreStoredSession()
{
    signInState.loadTokenData();
    const auto now = juce::Time::currentTimeMillis();
    const auto access = signInState.token.get();

    // An account's sign-in that is stored but cannot be read (a locked keyring, a damaged token
    // file or session file) is no sign-out: the listener is told why nothing of the account shows,
    // and how to mend it.
    if (const auto why = signInState.tokensRead(); SessionKeychain::unreadable(why))
    {
        const auto file = SessionFile::read();
        if (file.getDynamicObject() == nullptr || file["userEmailAddress"].toString().isNotEmpty()
            || (juce::int64) file["refreshTokenExpirationTime"] > 0 || (juce::int64) file["expirationTime"] > 0)
        {
            juce::WeakReference<AnonymousLandingOverlay> weak(this);
            juce::MessageManager::callAsync([weak, why] {
                if (auto* self = weak.get())
                    self->tellSessionNotRead(why);
            });
        }
    }

    if (access.isNotEmpty() && now <= signInState.expirationTime)
        TempSession::setToken(access);

    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    if (signInState.userFullName.isNotEmpty() || signInState.userEmailAddress.isNotEmpty())
        juce::MessageManager::callAsync([weak] {
            if (auto* self = weak.get())
                self->persistProfileToTessalyVTS(self->signInState.userFullName, self->signInState.userEmailAddress,
                                                 {});
        });

    if ((access.isEmpty() || now > signInState.expirationTime) && signInState.refreshToken.get().isNotEmpty()
        && now < signInState.refreshTokenExpirationTime)
    {
        // Asked again within the run while the service does not answer, the sign-in held aside
        // meanwhile (not signed out: its account's tests could not be loaded); a refused refresh
        // token leaves the listener signed out, and told so.
        signInState.renewSession(
            [weak](bool renewed) {
                auto* self = weak.get();
                if (self == nullptr)
                    return;
                if (!renewed)
                {
                    // Refused for good: nothing of it stays stored for the next start to meet again.
                    self->signInState.endRefusedSessionHere();
                    self->tellSessionEnded();
                    return;
                }
                auto& state = self->signInState;
                // Trusted for seven days at most, and never past the token's own expiry.
                const auto newToken = state.token.get();
                state.expirationTime = trustedAccessExpiry(newToken, juce::Time::currentTimeMillis());
                state.setLoggedInState(true);
                state.saveTokenData(state.userFullName, state.userEmailAddress);
                TempSession::setToken(newToken);
                AccountSession::tell();
                self->persistProfileToTessalyVTS(state.userFullName, state.userEmailAddress, {});
            },
            true);
    }
    // A session refused for good while no window of it showed (a host's editor made to be looked
    // at and dropped at once, a run that ended first): told here, until the listener answers it.
    else if (access.isEmpty() && LoginUtilities::sessionEndUntold())
        juce::MessageManager::callAsync([weak] {
            if (auto* self = weak.get(); self != nullptr && TempSession::getToken().isEmpty())
                self->tellSessionEnded();
        });
}

std::unique_ptr<TYCustomErrorDialog> AnonymousLandingOverlay::showSessionEndedNotice(juce::Component* host,
                                                                                     std::function<void()> onClose)
{
    auto& locale = LocaleManager::getInstance();
    return TYCustomErrorDialog::show(host, locale.getString("session_ended_title"),
                                     locale.getString("session_ended_message"), std::move(onClose), -1, -1);
}

std::unique_ptr<TYCustomErrorDialog> AnonymousLandingOverlay::showSessionNotReadNotice(juce::Component* host,
                                                                                       SessionKeychain::Read why,
                                                                                       std::function<void()> onClose)
{
    auto& locale = LocaleManager::getInstance();
    const bool locked = why != SessionKeychain::Read::damaged;
    return TYCustomErrorDialog::show(
        host, locale.getString(locked ? "session_keyring_locked_title" : "session_tokens_damaged_title"),
        locale.getString(locked ? "session_keyring_locked_message" : "session_tokens_damaged_message"),
        std::move(onClose), -1, -1);
}

std::unique_ptr<TYCustomErrorDialog> AnonymousLandingOverlay::showSignOutLeftNotice(juce::Component* host,
                                                                                    std::function<void()> onClose)
{
    auto& locale = LocaleManager::getInstance();
    return TYCustomErrorDialog::show(host, locale.getString("session_signout_left_title"),
                                     locale.getString("session_signout_left_message"), std::move(onClose), -1, -1);
}

void AnonymousLandingOverlay::tellSignOutLeft()
{
    auto* host = getParentComponent();
    if (host == nullptr || signOutLeftNotice != nullptr)
        return;
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    signOutLeftNotice = showSignOutLeftNotice(host, [weak] {
        // Answered here: the other windows' notices of it go too.
        TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SignOutLeftAnswered, {});
        if (auto* self = weak.get())
            self->signOutLeftNotice.reset();
    });
}

namespace
{
// Told in the process until the listener answers it while the stored sign-in stays unreadable
// (a window that asked may never show: a host's editor made and dropped at once); once answered,
// the other windows of the spell say nothing more. Once it has been read again, a later spell is
// told again.
bool& notReadTold()
{
    static bool told = false;
    return told;
}
} // namespace

void AnonymousLandingOverlay::tellSessionNotRead(SessionKeychain::Read why)
{
    auto* host = getParentComponent();
    if (host == nullptr || notReadTold() || sessionNotReadNotice != nullptr || TempSession::getToken().isNotEmpty())
        return;
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    sessionNotReadNotice = showSessionNotReadNotice(host, why, [weak] {
        notReadTold() = true;
        // Answered here: the other windows' notices of it go too.
        TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SessionNotReadAnswered, {});
        if (auto* self = weak.get())
            self->sessionNotReadNotice.reset();
    });
}

void AnonymousLandingOverlay::SignInBack::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The sign-in that could not be read, or waited for the keyring, is held again: the notice has
    // had its answer; and a "Signed out" still showing tells nothing true after a sign-in.
    if (TempSession::getToken().isEmpty() || TempSession::holdsOfflineToken())
        return;
    owner.sessionNotReadNotice.reset();
    notReadTold() = false; // the spell is over: a later one is told again
    owner.sessionEndedNotice.reset();
}

void AnonymousLandingOverlay::takeSignInMadeElsewhere()
{
    if (TempSession::getToken().isNotEmpty() || TempSession::holdsOfflineToken())
        return;
    restoreStoredSession();
    // The notice of a sign-in that could not be read has had its answer.
    if (TempSession::getToken().isNotEmpty())
    {
        sessionNotReadNotice.reset();
        notReadTold() = false;
    }
    AccountSession::tell();
    refreshAccountPanel();
}

void AnonymousLandingOverlay::EndAnsweredElsewhere::timerCallback()
{
    if (owner.sessionEndedNotice == nullptr || !LoginUtilities::sessionEndUntold())
    {
        owner.sessionEndedNotice.reset();
        stopTimer();
    }
}

void AnonymousLandingOverlay::tellSessionEnded()
{
    auto* host = getParentComponent();
    if (host == nullptr || sessionEndedNotice != nullptr)
        return;
    // Told of the home's mark: followed, so that an answer in another program takes it away.
    if (LoginUtilities::sessionEndUntold())
        endAnsweredElsewhere.startTimer(LoginUtilities::homeWatchMs);
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    sessionEndedNotice = showSessionEndedNotice(host, [weak] {
        // Posted by the dialog once it has closed: answered, so no later window tells it again,
        // and the other windows' notices of it go.
        LoginUtilities::sessionEndTold();
        TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SessionEndAnswered, {});
        if (auto* self = weak.get())
            self->sessionEndedNotice.reset();
    });
}

void AnonymousLandingOverlay::persistProfileToTessalyVTS(const juce::String& fullName, const juce::String& email,
                                                         const juce::var& profile)
{
    ++profilePersistCount;
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto* processor =
        editor != nullptr ? dynamic_cast<ONYRLimiterAudioProcessor*>(editor->getAudioProcessor()) : nullptr;
    auto* tessaly = processor != nullptr ? processor->models().hearingTest() : nullptr;
    if (tessaly == nullptr)
        return;

    auto* object = new juce::DynamicObject();
    const juce::var record(object);
    object->setProperty("full_name", fullName);
    object->setProperty("email", email);
    const bool hasAge = profile.getDynamicObject() != nullptr && profile.getDynamicObject()->hasProperty("age");
    const bool hasGender = profile.getDynamicObject() != nullptr && profile.getDynamicObject()->hasProperty("gender");
    object->setProperty("age", hasAge ? (int) profile["age"] : 30);
    object->setProperty("gender", hasGender ? profile["gender"].toString() : juce::String("do not want to specify"));

    HearingTestModel(*tessaly).keepAccountProfile(record);
}

// ---- building -----------------------------------------------------------------------------------

void AnonymousLandingOverlay::setupHero()
{
    heroTitleTopLabel = std::make_unique<LabelComponent>(text("landing_hero_title_top"));
    styleHeroLabel(*heroTitleTopLabel, juce::Font(80.0f, juce::Font::bold));
    heroTitleBottomLabel = std::make_unique<LabelComponent>(text("landing_hero_title_bottom"));
    styleHeroLabel(*heroTitleBottomLabel, juce::Font(80.0f, juce::Font::bold));
    heroDescriptionLabel = std::make_unique<LabelComponent>(text("landing_hero_description"));
    styleHeroLabel(*heroDescriptionLabel, juce::Font(24.0f, juce::Font::plain));
    orLabel = std::make_unique<LabelComponent>(text("landing_or_text"));
    styleHeroLabel(*orLabel, juce::Font(24.0f, juce::Font::plain));
    offlinePrefixLabel = std::make_unique<LabelComponent>(text("landing_offline_prefix").trim());
    styleHeroLabel(*offlinePrefixLabel, juce::Font(20.0f, juce::Font::plain));
    offlinePrefixLabel->setTextColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 204));

    createAccountButton = std::make_unique<HorizontalButton>(text("landing_create_account_button"));
    createAccountButton->setFontSize(18.0f);
    loginButton = std::make_unique<HorizontalButton>(text("landing_login_button"));
    loginButton->setFontSize(18.0f);
    anonymousButton = std::make_unique<SubduedAnonymousButton>(text("landing_anonymous_button"));
    anonymousButton->setFontSize(13.0f);

    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    createAccountButton->onClick = [weak] {
        if (auto* self = weak.get())
            self->setView(View::SignUp);
    };
    loginButton->onClick = [weak] {
        if (auto* self = weak.get())
            self->setView(View::LogIn);
    };
    anonymousButton->onClick = [weak] {
        if (auto* self = weak.get())
            self->showAnonymousTestingConfirmation();
    };

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get(), createAccountButton.get(),
             orLabel.get(), loginButton.get(), offlinePrefixLabel.get(), anonymousButton.get()})
        addAndMakeVisible(c);
    for (auto* button :
         std::initializer_list<juce::Button*>{createAccountButton.get(), loginButton.get(), anonymousButton.get()})
        button->setClickingTogglesState(false);
}

void AnonymousLandingOverlay::ensureSignupDialog()
{
    if (signupDialog != nullptr)
        return;
    signupDialog = std::make_unique<AuthSignupDialog>(this, signInState);
    signupDialog->hostedInOverlay = true;
    signupDialog->closeButton.setVisible(false);
    signupDialog->setBufferedToImage(true);
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    signupDialog->onModeChanged = [weak] {
        if (auto* self = weak.get())
            self->resized();
    };
    signupDialog->onContinueAnonymously = [weak] {
        if (auto* self = weak.get())
            self->showAnonymousTestingConfirmation();
    };
    signupDialog->onShowSyncModeInfo = [weak] {
        if (auto* self = weak.get(); self != nullptr && self->isHosted())
            self->showSyncModeInfo();
    };
    signupDialog->onLoginRequested = [weak](const juce::String& email, const juce::String& password) {
        if (auto* self = weak.get(); self != nullptr && self->isHosted())
            self->handleLoginRequested(email, password);
    };
    signupDialog->onAuthenticated = [weak](const juce::String&, const juce::String&, const juce::String&,
                                           const juce::String& authJson) {
        // Handled after the dialog's own click has returned.
        juce::MessageManager::callAsync([weak, authJson] {
            if (auto* self = weak.get(); self != nullptr && self->isHosted())
                self->handleAuthenticated(authJson);
        });
    };
    addAndMakeVisible(*signupDialog);
}

void AnonymousLandingOverlay::setupAccountPanel()
{
    accountPanel = std::make_unique<AccountPanelComponent>(false);
    addChildComponent(*accountPanel);
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    // LOGOUT has ended the session (AccountSession::signOut runs this overlay's signOut).
    accountPanel->onLogout = [weak] {
        if (auto* self = weak.get())
            self->refreshAccountPanel();
    };
    accountPanel->onSignIn = [weak] {
        auto* self = weak.get();
        if (self == nullptr)
            return;
        self->ensureSignupDialog();
        self->accountPanel->setVisible(false);
        self->signupDialog->applyMode(AuthSignupDialog::login);
        self->signupDialog->setVisible(true);
        self->signupDialog->toFront(true);
    };
    accountPanel->onClose = [weak] {
        if (auto* self = weak.get())
            self->setVisible(false);
    };
    accountPanel->onDeleteAccount = [weak] {
        if (auto* self = weak.get())
            self->accountPanel->showDeleteAccountNotice();
    };
}

void AnonymousLandingOverlay::createTermsDialog(bool termsUpdated)
{
    TermsClickwrapDialog::Options options;
    options.version = "1";
    options.termsUrl = AppConstants::termsOfServiceUrl;
    options.privacyUrl = AppConstants::privacyPolicyUrl;
    options.termsUpdated = termsUpdated;
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    termsDialog = std::make_unique<TermsClickwrapDialog>(options, [weak](const juce::String&) {
        if (auto* self = weak.get())
            self->acceptTerms();
    });
    termsDialog->setHeroTitleVisible(compactMode);
    // Escape leaves the page as it does from the sign-in card, where the page may be left.
    termsDialog->onDismiss = [weak] {
        if (auto* self = weak.get())
            self->dismiss();
    };
    addAndMakeVisible(*termsDialog);
}

void AnonymousLandingOverlay::requestTermsAcceptance(bool termsUpdated)
{
    signInState.termsAccepted = false;
    createTermsDialog(termsUpdated);
    setView(View::TermsPending);
}

void AnonymousLandingOverlay::acceptTerms()
{
    // Written atomically; an unreadable session file is kept aside, not overwritten. A failed
    // write is not reported: the page advances and the next start asks again.
    signInState.saveTermsAccepted();
    setView(View::Choice);
}

// ---- pages --------------------------------------------------------------------------------------

bool AnonymousLandingOverlay::termsShown() const noexcept
{
    const int view = (int) currentView;
    return !signInState.termsAccepted && termsDialog != nullptr && view >= 1 && view <= 4 && ((26 >> view) & 1) != 0;
}

bool AnonymousLandingOverlay::isChoicePage() const noexcept
{
    return currentView == View::Choice && signInState.termsAccepted;
}

void AnonymousLandingOverlay::dismiss()
{
    if (!onDismissed)
        return;
    if (signupDialog != nullptr)
        signupDialog->clearAllFields();
    // A page shown again starts at its top, not where the listener last scrolled it.
    if (compactViewport != nullptr)
        compactViewport->setViewPosition(0, 0);
    onDismissed();
}

void AnonymousLandingOverlay::setView(View view)
{
    const auto previous = currentView;
    currentView = view;

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             heroTitleTopLabel.get(), heroTitleBottomLabel.get(), heroDescriptionLabel.get()})
        c->setVisible(true);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{createAccountButton.get(), orLabel.get(), loginButton.get(),
                                                 offlinePrefixLabel.get(), anonymousButton.get()})
        c->setVisible(false);

    if (termsDialog != nullptr)
    {
        termsDialog->setVisible(termsShown());
        if (termsShown())
            termsDialog->toFront(false);
    }
    const bool dialogPage = view == View::SignUp || view == View::LogIn;
    if (signupDialog != nullptr)
        signupDialog->setVisible(dialogPage);
    languagePicker->setVisible(view != View::Account);
    copyrightLabel->setVisible(true);
    versionLabel->setVisible(true);

    if (view == View::Account)
    {
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 signupDialog.get(), termsDialog.get(), heroTitleTopLabel.get(), heroTitleBottomLabel.get(),
                 heroDescriptionLabel.get(), offlinePrefixLabel.get(), anonymousButton.get(), languagePicker.get(),
                 copyrightLabel.get(), versionLabel.get()})
            if (c != nullptr)
                c->setVisible(false);
        refreshAccountPanel();
        if (onAccountReady)
            onAccountReady();
        return;
    }

    if (onDismissed && escapeAnswer == nullptr)
        escapeAnswer = std::make_unique<DialogFrame::EscapeAnswer>(*this, [this] { dismiss(); });
    if (dialogPage)
    {
        ensureSignupDialog();
        juce::WeakReference<AnonymousLandingOverlay> weak(this);
        signupDialog->onCloseRequested = onDismissed ? std::function<void()>([weak] {
            if (auto* self = weak.get())
                self->dismiss();
        })
                                                     : nullptr;
        signupDialog->applyMode(view == View::LogIn ? AuthSignupDialog::login : AuthSignupDialog::signUp);
    }
    resized();

    const bool switchedForm =
        (previous == View::LogIn && view == View::SignUp) || (previous == View::SignUp && view == View::LogIn);
    if (laysOutCompact() && switchedForm && compactViewport != nullptr)
        compactViewport->setViewPosition(0, 0);

    toFront(!compactMode);
}

// ---- the sync-mode explainer ------------------------------------------------------------------------

juce::Rectangle<int> AnonymousLandingOverlay::syncModeInfoTarget() const
{
    const int W = getWidth(), H = getHeight();
    const bool dialogShown = signupDialog != nullptr && signupDialog->isVisible();
    const bool compact = laysOutCompact();
    if (compact && dialogShown)
    {
        const int w = std::min(signupDialog->getWidth(), 396) - 16;
        const int h = std::min(signupDialog->getHeight(), 516) - 16;
        const auto around = compactViewport != nullptr ? compactViewport->getBounds() : getLocalBounds();
        return juce::Rectangle<int>(w, h).withCentre(around.getCentre());
    }
    if (compact)
    {
        const int w = std::min(W, 412) - 32;
        const int h = std::min(H, 750) - 250;
        return {(W - w) / 2, (H - std::min(H, 750) + 30) / 2 + 220, w, h};
    }
    int w = juce::jlimit(1, 420, juce::roundToInt(W * 0.4));
    w = std::max(std::min(w, heroArea.getWidth()), 1);
    const int h = std::min(heroArea.getHeight(), signupDialog != nullptr ? signupDialog->getHeight() : 650);
    return juce::Rectangle<int>(w, h).withCentre(heroArea.getCentre());
}

void AnonymousLandingOverlay::showSyncModeInfo()
{
    if (syncModeInfoPanel == nullptr)
    {
        syncModeInfoPanel = std::make_unique<SyncModeInfoPanel>();
        addAndMakeVisible(*syncModeInfoPanel);
    }
    syncModeInfoPanel->setTargetBounds(syncModeInfoTarget());
    syncModeInfoPanel->toFront(true);
    syncModeInfoPanel->toggleOpen();
}

// ---- start choices ------------------------------------------------------------------------------

void AnonymousLandingOverlay::showAnonymousTestingConfirmation()
{
    if (anonymousNotice != nullptr)
        return;
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    anonymousNotice = CustomConfirmDialog::show(
        getTopLevelComponent(), text("landingoverlay_anonymous_notice_title"),
        text("landingoverlay_anonymous_notice_body"),
        [weak](bool confirmed) {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            self->anonymousNotice.reset();
            if (confirmed)
                self->startOfflineSession();
        },
        TextCase::toUpperCase(text("landingoverlay_anonymous_notice_proceed")),
        TextCase::toUpperCase(text("terms_overlay_cancel_button")), 240);
}

void AnonymousLandingOverlay::startOfflineSession()
{
    auto& state = signInState;
    state.cloudSyncMode = false;
    state.token.set("offline-" + juce::Uuid().toString());
    state.expirationTime = offlineExpiryMs;
    state.refreshToken.set({});
    state.refreshTokenExpirationTime = offlineExpiryMs;
    state.userFullName = "Anonymous";
    state.userEmailAddress = AppConstants::anonymousEmailAddress;
    state.autoSyncEnabled = false;

    state.setLoggedInState(true);
    // Published for the views that ask whether a session exists; the transport never sends it.
    TempSession::setToken(state.token.get());
    AppState::getInstance().setOffline(true);
    state.saveTokenData(state.userFullName, state.userEmailAddress);
    models.state.set(StateKeys::cloudSyncMode, false);
    if (onContinueWithoutAccount)
        onContinueWithoutAccount();
}

// ---- language picker ------------------------------------------------------------------------------

void AnonymousLandingOverlay::setupLanguageDropdown()
{
    if (languagePicker == nullptr)
        return;
    auto& locale = LocaleManager::getInstance();
    const auto& codes = LocaleManager::languageCodes();
    languagePicker->setItems(languageNames());

    int index = models.parameters.language();
    if ((unsigned) index >= 7u)
        index = codes.indexOf(locale.getCurrentLanguage());
    if (index < 0)
        index = 0;
    languagePicker->setSelectedItemIndex(index, juce::dontSendNotification);
    languagePicker->syncComboThemeColours();
    languagePicker->scheduleAsyncComboThemeSync();
    if (locale.getCurrentLanguage() != codes[index])
        locale.loadLocale(codes[index]);

    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    pickerListener.onChoice = [weak, codes](int chosen) {
        auto* self = weak.get();
        if (self == nullptr || chosen < 0 || chosen > 6)
            return;
        self->models.parameters.setLanguage(chosen);
        self->models.state.set(StateKeys::currentLanguage, chosen);
        if (LocaleManager::getInstance().getCurrentLanguage() != codes[chosen])
            LocaleManager::getInstance().loadLocale(codes[chosen]);
    };
}

// ---- theme and language -------------------------------------------------------------------------------

void AnonymousLandingOverlay::applyThemeColours()
{
    heroTitleTopLabel->setTextColour(TC::CorePalette::ACCENT_PINK);
    heroTitleBottomLabel->setTextColour(TC::Text::PRIMARY);
    heroDescriptionLabel->setTextColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 230));
    orLabel->setTextColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 204));
    // Both lie on the hero's waves, which take the theme: white on the dark ones, ink on the light.
    copyrightLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD9));
    versionLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 230));
    if (signupDialog != nullptr)
        signupDialog->refreshThemeColours();
    if (termsDialog != nullptr)
        termsDialog->refreshThemeColours();
    if (accountPanel != nullptr)
        accountPanel->refreshThemeColours();
    if (twoFactorDialog != nullptr)
        twoFactorDialog->refreshThemeColours();
    if (syncModeInfoPanel != nullptr)
        syncModeInfoPanel->refreshThemeColours();
}

void AnonymousLandingOverlay::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void AnonymousLandingOverlay::localeChanged()
{
    juce::WeakReference<AnonymousLandingOverlay> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* self = weak.get())
            self->relabel();
    });
}

void AnonymousLandingOverlay::relabel()
{
    heroTitleTopLabel->setText(text("landing_hero_title_top"));
    heroTitleBottomLabel->setText(text("landing_hero_title_bottom"));
    heroDescriptionLabel->setText(text("landing_hero_description"));
    offlinePrefixLabel->setText(text("landing_offline_prefix").trim());
    orLabel->setText(text("landing_or_text"));
    copyrightLabel->setText(text("landing_copyright"), juce::dontSendNotification);
    setTextIfChanged(*createAccountButton, text("landing_create_account_button"));
    setTextIfChanged(*loginButton, text("landing_login_button"));
    setTextIfChanged(*anonymousButton, text("landing_anonymous_button"));
    // The picker names the language the page is in, also where another view changed it.
    if (languagePicker != nullptr)
        if (const int shown = LocaleManager::languageCodes().indexOf(LocaleManager::getInstance().getCurrentLanguage());
            shown >= 0 && languagePicker->getComboBox().getSelectedItemIndex() != shown)
            languagePicker->setSelectedItemIndex(shown, juce::dontSendNotification);
    applyThemeColours();
    repaint();
}

void AnonymousLandingOverlay::paint(juce::Graphics& g)
{
    heroPainter.paint(g, getLocalBounds());
}
