/*
 * Shows a header, a subtitle and one continue button, and keeps the anonymous and sign-in controls
 * built but hidden. On becoming visible the panel looks for a session token, has it checked with
 * one check in flight at most, and may offer a sample download. handlePathwayClick is the gate to
 * a pathway: offline passes at once, otherwise the answer to a profile request decides. Network
 * answers travel through AnswerOnce and postingTo to the message thread and are dropped there if
 * the panel has gone.
 */
#include "onboarding/PathwaySelectorPanel.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/WidgetColours.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Colour primaryAt(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

// Leaves an unchanged font alone, so the layout code can call this on every resize without a
// repaint each time.
void setLabelFont(juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
    {
        label.setFont(font);
        label.repaint();
    }
}

void setButtonLabel(HorizontalButton* button, const juce::String& label)
{
    if (button != nullptr && button->getButtonText() != label)
        button->setStateTexts(label, label);
}

/** Answers a session check exactly once: with what came back, or, when the dispatcher drops the
    queued check without running it, as "no answer" (a default Result) when the callback is
    destroyed. */
template <typename Result>
class AnswerOnce
{
public:
    explicit AnswerOnce(std::function<void(Result)> deliverTo) : deliver(std::move(deliverTo)) {}
    // After a normal answer the flag is already set and this does nothing; it delivers only when
    // no answer came.
    ~AnswerOnce() { answer(Result{}); }

    void answer(const Result& result)
    {
        // The exchange returns the old value, so just the first caller sees false and delivers,
        // even if an answer and the destructor meet on different threads.
        if (!answered.exchange(true) && deliver)
            deliver(result);
    }

private:
    std::function<void(Result)> deliver;
    std::atomic<bool> answered{false};
};

/** The answer's handler posted to the message thread, where it runs while the panel exists. */
template <typename Result>
std::shared_ptr<AnswerOnce<Result>> postingTo(PathwaySelectorPanel& panel,
                                              std::function<void(PathwaySelectorPanel&, Result)> handler)
{
    // Runs on the auth pool, or where the dropped check's callback is destroyed; only posts.
    return std::make_shared<AnswerOnce<Result>>(
        [safe = juce::Component::SafePointer<PathwaySelectorPanel>(&panel), handler](Result result) {
            // Without a message manager, as during shutdown, there is no thread to run the handler
            // on, so the answer is dropped.
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return;
            juce::MessageManager::callAsync([safe, handler, result] {
                // Tested here rather than before posting: components are deleted on the message
                // thread, so the panel cannot vanish between this test and the call.
                if (auto* target = safe.getComponent())
                    handler(*target, result);
            });
        });
}
} // namespace

PathwaySelectorPanel::PathwaySelectorPanel()
{
    // The click handlers below hold this pointer instead of a plain one; it turns null when the
    // panel is deleted.
    const auto safe = juce::Component::SafePointer<PathwaySelectorPanel>(this);

    headerLabel.setText(text("pathway_header"), juce::dontSendNotification);
    headerLabel.setFont(juce::Font(24.0f, juce::Font::bold));
    headerLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(headerLabel);

    subtitleLabel.setText(text("pathway_subtitle"), juce::dontSendNotification);
    subtitleLabel.setFont(juce::Font(16.0f));
    subtitleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(subtitleLabel);

    continueHomeButton = std::make_unique<HorizontalButton>(text("ty_pathway_continue_home"));
    continueHomeButton->setFontSize(16.0f);
    continueHomeButton->setClickingTogglesState(false);
    continueHomeButton->onClick = [safe] {
        if (safe != nullptr && safe->onContinueHome)
            safe->onContinueHome();
    };
    addAndMakeVisible(*continueHomeButton);

    anonymousCaptionLabel.setFont(juce::Font(16.0f));
    anonymousCaptionLabel.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(anonymousCaptionLabel);

    anonymousToggle.setToggleState(AppState::getInstance().isOffline(), juce::dontSendNotification);
    anonymousToggle.setEnabled(true);
    anonymousToggle.onClick = [safe] {
        if (safe == nullptr)
            return;
        // The button has already flipped when onClick runs, so true means it was just switched on.
        // Going offline then waits for the confirmation dialog, while switching off takes effect
        // at once.
        if (safe->anonymousToggle.getToggleState())
        {
            safe->showAnonymousConfirmation();
            return;
        }
        AppState::getInstance().setOffline(false);
        safe->updateLoginStatus();
    };
    addAndMakeVisible(anonymousToggle);

    signInPromptLabel.setFont(juce::Font(16.0f));
    signInPromptLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(signInPromptLabel);

    signInButton = std::make_unique<HorizontalButton>(text("pathway_signin_button"));
    signInButton->setFontSize(16.0f);
    signInButton->setClickingTogglesState(false);
    signInButton->onClick = [safe] {
        if (safe != nullptr && safe->onSignInRequested)
            safe->onSignInRequested();
    };
    addAndMakeVisible(*signInButton);

    // Paired with the removal in the destructor; the locale manager holds the panel's address in
    // between.
    LocaleManager::getInstance().addLocaleListener(this);
    cornerRadius = 15.0f;
    surfaceStyle = HeroSubtle;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    borderThickness = outerBorderThickness(this);
    applyThemeColours();
    updateLoginStatus();
    // Needs every label and button built above. It also replaces the header and subtitle texts set
    // earlier with the ty_pathway_fallback ones.
    localeChanged();
}

PathwaySelectorPanel::~PathwaySelectorPanel()
{
    // Comes first, so that no locale change reaches a panel that is being taken apart.
    LocaleManager::getInstance().removeLocaleListener(this);
    onPathwaySelected = nullptr;
    onSignInRequested = nullptr;
    continueHomeButton->onClick = nullptr;
    anonymousToggle.onClick = nullptr;
    signInButton->onClick = nullptr;
    onContinueHome = nullptr;
    // Closes the download dialog while the panel's other members still exist.
    sampleDownloadDialog.reset();
}

// ---- helpers -------------------------------------------------------------------------------------------

float PathwaySelectorPanel::outerBorderThickness(const juce::Component* component)
{
    // The compact layout has no border in either theme; otherwise the light theme gets 1.4 and the
    // dark theme 0.
    if (CompactLayoutProvider::isCompactFor(component))
        return 0.0f;
    return WidgetColours::isLightTheme() ? 1.4f : 0.0f;
}

// Returns the process token if there is one, without looking at its age, and otherwise tries the
// stored session. An empty result means that no usable token was found.
juce::String PathwaySelectorPanel::getCurrentAuthToken(juce::int64 nowMs)
{
    if (auto token = TempSession::getToken(); token.isNotEmpty())
        return token;

    // The stored session, read through the session store (which moves a token an earlier version
    // kept in the session file into the keychain); nothing is signed in or sent here.
    if (!PathConstants::getFreeTokenDataFile().existsAsFile())
        return {};
    LoginUtilities stored;
    if (!stored.loadStoredTokens())
        return {};
    // An expiry below 1 counts as none and is refused. The time must not lie before nowMs: with
    // nowMs at 5000 an expiry of 5000 still passes and 4999 does not.
    const auto token = stored.token.get();
    if (token.isEmpty() || TempSession::isOfflineToken(token) || stored.expirationTime < 1
        || stored.expirationTime < nowMs)
        return {};
    // Makes the stored token the process token, so the next call returns at the top without
    // reading the store. visibilityChanged calls this method for that effect alone.
    TempSession::setToken(token);
    return token;
}

// ---- layout, texts, colours ----------------------------------------------------------------------------------

void PathwaySelectorPanel::resized()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    transparentBackground = compact;
    borderThickness = outerBorderThickness(this);
    repaint();

    const int m = compact ? 14 : 24;
    const int width = juce::jmax(0, getWidth() - 2 * m);
    // The height still free below y. Each row takes no more than what is left and subtracts it, so
    // the value never falls below 0 in a small panel.
    int height = juce::jmax(0, getHeight() - 2 * m);
    int y = m;

    setLabelFont(headerLabel, juce::Font(compact ? 24.0f : 28.0f, juce::Font::bold));
    int h = juce::jmin(height, compact ? 30 : 36);
    headerLabel.setBounds(m, m, width, h);
    y = m + h;
    height -= h;

    const int g = juce::jmin(height, 4);
    y += g;
    height -= g;

    // A subtitle wider than the panel wraps to a second line; the button below has room to spare.
    const auto subtitleFont = subtitleLabel.getFont();
    // Measured against the current text and width, so a new text or language needs a new layout.
    // At the 16 point font one line gets 24 pixels and a wrapped subtitle ceil(32) + 6 = 38.
    const bool subtitleWraps = subtitleFont.getStringWidthFloat(subtitleLabel.getText()) > (float) width;
    h = juce::jmin(height, subtitleWraps ? (int) std::ceil(2.0f * subtitleFont.getHeight()) + 6 : 24);
    subtitleLabel.setBounds(m, y, width, h);
    y += h;
    height -= h;

    const int g2 = juce::jmin(height, compact ? 10 : 16);

    // These four controls take no room in the layout. updateLoginStatus hides them too, and empty
    // bounds keep them from holding an old place.
    for (juce::Component* hidden :
         {static_cast<juce::Component*>(&anonymousCaptionLabel), static_cast<juce::Component*>(&anonymousToggle),
          static_cast<juce::Component*>(&signInPromptLabel), static_cast<juce::Component*>(signInButton.get())})
        if (hidden != nullptr)
            hidden->setBounds(0, 0, 0, 0);

    if (continueHomeButton != nullptr)
    {
        const int bw = juce::jmin(width, compact ? 260 : 320);
        const int bh = compact ? 48 : 52;
        // Centres the button in the space that remains. In a wide 600 by 400 panel with a one-line
        // subtitle, y is 88 and height 288 here, so the button is 320 by 52 at x = 24 + 116 = 140
        // and y = 88 + 16 + 110 = 214.
        continueHomeButton->setBounds(m + (width - bw) / 2, y + g2 + (height - g2 - bh) / 2, bw, bh);
    }
}

void PathwaySelectorPanel::localeChanged()
{
    // A call from another thread is posted to the message thread and ends here, since components
    // may be touched only there.
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](PathwaySelectorPanel& panel) { panel.localeChanged(); }))
        return;
    // Being static, the flag is shared by all panels of this class; after the check above it is
    // used on the message thread alone.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        headerLabel.setText(text("ty_pathway_fallback_header"), juce::dontSendNotification);
        subtitleLabel.setText(text("ty_pathway_fallback_subtitle"), juce::dontSendNotification);
        anonymousCaptionLabel.setText(text("pathway_anonymous_label"), juce::dontSendNotification);
        signInPromptLabel.setText(text("pathway_signin_prompt"), juce::dontSendNotification);
        setButtonLabel(signInButton.get(), text("pathway_signin_button"));
        setButtonLabel(continueHomeButton.get(), text("ty_pathway_continue_home"));
        updateLoginStatus();
        applyThemeColours();
        // After the texts, because the width of the new subtitle decides whether it gets one line
        // or two.
        resized();
        repaint();
    });
}

void PathwaySelectorPanel::refreshThemeColours()
{
    // The border width depends on the theme as well as on the layout, so a theme change has to
    // work it out again.
    borderThickness = outerBorderThickness(this);
    repaint();
    applyThemeColours();
}

void PathwaySelectorPanel::applyThemeColours()
{
    // The alpha byte sets the emphasis: 0xFF is opaque, and 0xA6 is 166 of 255, about 65 percent.
    headerLabel.setColour(juce::Label::textColourId, primaryAt(0xFF));
    subtitleLabel.setColour(juce::Label::textColourId, primaryAt(0xA6));
    anonymousCaptionLabel.setColour(juce::Label::textColourId, primaryAt(0xBF));
    signInPromptLabel.setColour(juce::Label::textColourId, primaryAt(0xD9));
    anonymousToggle.setColour(juce::ToggleButton::textColourId, primaryAt(0xFF));
    anonymousToggle.setColour(juce::ToggleButton::tickColourId, primaryAt(0xFF));
    anonymousToggle.setColour(juce::ToggleButton::tickDisabledColourId, primaryAt(0x73));
    for (auto* button : {continueHomeButton.get(), signInButton.get()})
        if (button != nullptr)
            button->refreshThemeColours();
    // The dialogs are held by the panel and keep their own colours, so an open one has to be told;
    // the pointers are null while none has been opened.
    if (anonymousConfirmDialog != nullptr)
        anonymousConfirmDialog->refreshThemeColours();
    if (errorDialog != nullptr)
        errorDialog->refreshThemeColours();
    if (sampleDownloadDialog != nullptr)
        sampleDownloadDialog->refreshThemeColours();
    repaint();
}

// Sets the same visibility whatever the session state: the continue button shows, the sign-in and
// anonymous controls do not. The other methods call it after a session or offline change.
void PathwaySelectorPanel::updateLoginStatus()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this,
                                                   [](PathwaySelectorPanel& panel) { panel.updateLoginStatus(); }))
        return;
    signInPromptLabel.setVisible(false);
    if (signInButton != nullptr)
        signInButton->setVisible(false);
    anonymousCaptionLabel.setVisible(false);
    anonymousToggle.setVisible(false);
    if (continueHomeButton != nullptr)
        continueHomeButton->setVisible(true);
}

// ---- becoming visible ----------------------------------------------------------------------------------------

void PathwaySelectorPanel::visibilityChanged()
{
    // This callback comes for hiding as well as for showing; only showing starts any work.
    if (!isVisible())
        return;

    auto& state = AppState::getInstance();
    // The result is ignored: the call is made to load a stored token into the process session,
    // where the next lines read it.
    if (!state.isOffline())
        getCurrentAuthToken();

    // The exchange stands last in the condition, so the flag is raised only when there is a token
    // to check. handleSessionAnswer lowers it again, and as AnswerOnce also answers for a dropped
    // check, such a check does not block later ones.
    if (!state.isOffline())
        if (const auto token = TempSession::getToken(); token.isNotEmpty() && !tokenCheckInFlight.exchange(true))
            startSessionCheck(token, [](PathwaySelectorPanel& panel, AuthTaskDispatcher::TokenCheck check) {
                panel.handleSessionAnswer(check);
            });

    updateLoginStatus();
    offerStimulusDownload();
}

void PathwaySelectorPanel::startSessionCheck(const juce::String& token, SessionHandler handler)
{
    auto answer = postingTo<AuthTaskDispatcher::TokenCheck>(*this, std::move(handler));
    // The callback's copy keeps the answer alive once this method returns. If the dispatcher
    // destroys the callback without running it, the last reference goes with it and the destructor
    // delivers the default answer.
    TaskManager::getInstance().auth()->validateToken(
        token, [answer](AuthTaskDispatcher::TokenCheck check) { answer->answer(check); });
}

void PathwaySelectorPanel::handleSessionAnswer(AuthTaskDispatcher::TokenCheck check)
{
    // Lowered before the parent test, so a panel that was detached meanwhile can check again when
    // it is next shown.
    tokenCheckInFlight = false;
    if (getParentComponent() == nullptr)
        return;
    auto& state = AppState::getInstance();
    // A refusal the session took over was renewed, or ended the session and was told there: the
    // session's state stands.
    if (check.isAccepted() && !check.sessionTookIt)
    {
        state.setLoggedIn(true);
    }
    else if (check.isRefused() && !check.sessionTookIt)
    {
        // Empties the process token so that getCurrentAuthToken stops returning it. An answer that
        // is neither accepted nor refused touches neither the token nor the flag.
        TempSession::setToken({});
        state.setLoggedIn(false);
    }
    updateLoginStatus();
}

void PathwaySelectorPanel::offerStimulusDownload()
{
    // A hidden or detached panel returns before sampleCheckDone is set, so the offer is still open
    // when it is next shown.
    if (!isVisible() || getParentComponent() == nullptr || sampleCheckDone.load())
        return;
    // Set before the remaining tests: each panel looks once, even when it finds nothing to offer.
    sampleCheckDone = true;
    if (SampleDownloadDialog::hasBeenDismissed || !SampleDownloadDialog::optionalSetsMissing())
        return;
    if (SampleDownloadDialog::hasBeenHandled)
        return;
    // A static flag, set before the dialog is posted, so a second panel shown in the meantime does
    // not offer the download again.
    SampleDownloadDialog::hasBeenHandled = true;

    // Posted so that the dialog opens after visibilityChanged has returned. By then the panel may
    // be deleted or detached, hence the fresh test inside.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PathwaySelectorPanel>(this)] {
        if (safe == nullptr || safe->getParentComponent() == nullptr)
            return;
        safe->sampleDownloadDialog.reset();
        safe->sampleDownloadDialog = SampleDownloadDialog::show(safe.getComponent(), [safe] {
            // This runs from within the dialog's own callback, so deleting the dialog is put off
            // to a later message; a direct reset would destroy the object that is still calling.
            if (safe != nullptr)
                juce::MessageManager::callAsync([safe] {
                    if (safe != nullptr)
                        safe->sampleDownloadDialog.reset();
                });
        });
        // The dialog opens after registerDemoTargets may already have run, so it is added to the
        // registry remembered from that call.
        if (safe->targetRegistry != nullptr && safe->sampleDownloadDialog != nullptr)
            safe->sampleDownloadDialog->registerDemoTargets(*safe->targetRegistry);
    });
}

// ---- the anonymous toggle and the pathway gate ------------------------------------------------------------------

void PathwaySelectorPanel::showAnonymousConfirmation()
{
    // Any earlier dialog is destroyed before the new one is shown.
    anonymousConfirmDialog.reset();
    anonymousConfirmDialog = TYCustomConfirmDialog::show(
        this, text("landing_offline_prefix"), text("anonymous_info_text"),
        [safe = juce::Component::SafePointer<PathwaySelectorPanel>(this)](bool confirmed) {
            if (safe != nullptr)
                safe->handleAnonymousAnswer(confirmed);
        },
        text("anonymous_proceed_button"), text("common_cancel"), 520, 420);
}

void PathwaySelectorPanel::handleAnonymousAnswer(bool confirmed)
{
    // Offline mode starts only here, on a yes. A no puts the toggle back without notification, so
    // its onClick does not run a second time.
    if (confirmed)
        AppState::getInstance().setOffline(true);
    else
        anonymousToggle.setToggleState(false, juce::dontSendNotification);
    updateLoginStatus();
    // The answer arrives from the dialog itself, so the dialog is released in a later message,
    // after its callback has returned.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PathwaySelectorPanel>(this)] {
        if (safe != nullptr && safe->getParentComponent() != nullptr)
            safe->anonymousConfirmDialog.reset();
    });
}

void PathwaySelectorPanel::showErrorDialog(const juce::String& title, const juce::String& message)
{
    errorDialog.reset();
    // Hosting the dialog in the top-level component keeps it from being confined to the panel's
    // bounds; for a panel without a parent that component is the panel itself.
    auto* host = getTopLevelComponent() != nullptr ? getTopLevelComponent() : this;
    errorDialog = TYCustomErrorDialog::show(host, title, message, {}, -1, -1);
    if (errorDialog != nullptr)
    {
        errorDialog->setAlwaysOnTop(true);
        errorDialog->toFront(true);
    }
}

void PathwaySelectorPanel::showLoginRequiredError()
{
    showErrorDialog(text("pathway_signin_required_title"), text("pathway_signin_required_message"));
}

void PathwaySelectorPanel::handlePathwayClick(OnboardingStateMachine::Pathway pathway)
{
    // Offline use needs neither a token nor a request, so the pathway is reported before this
    // method returns.
    if (AppState::getInstance().isOffline())
    {
        if (onPathwaySelected)
            onPathwaySelected(pathway);
        return;
    }
    const auto token = getCurrentAuthToken();
    if (token.isEmpty())
    {
        showLoginRequiredError();
        return;
    }

    // Every click asks anew; each answer is handled as it comes, and a later error dialog
    // replaces an earlier one.
    auto answer =
        postingTo<WebRequest::Response>(*this, [pathway](PathwaySelectorPanel& panel, WebRequest::Response response) {
            // The pathway travels with its own request, so two quick clicks on different pathways
            // each report the one that was clicked.
            panel.handlePathwayAnswer(pathway, response.status, response.body);
        });
    TaskManager::getInstance().auth()->requestProfile(
        token, [answer](WebRequest::Response response) { answer->answer(response); });
}

void PathwaySelectorPanel::handlePathwayAnswer(OnboardingStateMachine::Pathway pathway, int status,
                                               const juce::String& body)
{
    // The answer may come after the panel was taken out of its parent, and is then ignored. A
    // panel that is a desktop window of its own has no parent either but still counts as shown.
    if (getParentComponent() == nullptr && !isOnDesktop())
        return;
    updateLoginStatus();

    // Refusals are handled first: these two codes end the session, whereas other failures leave it
    // as it is.
    if (status == 401 || status == 403)
    {
        auto message = text("pathway_session_expired_message");
        const auto parsed = BoundedParse::parseJson(body);
        // The server's own words win if the body is a JSON object with a detail entry:
        // {"detail":"Ended"} shows Ended. A body that is no object keeps the standard text, and an
        // empty detail falls back to it when the dialog opens.
        if (auto* object = parsed.getDynamicObject(); object != nullptr && object->hasProperty("detail"))
            message = object->getProperty("detail").toString();

        // The session store ends the session: the process token emptied, the signed-in flag
        // cleared and the change announced.
        LoginUtilities session;
        session.setLoggedInState(false);
        updateLoginStatus();
        showErrorDialog(text("pathway_session_expired_title"),
                        message.isNotEmpty() ? message : text("pathway_session_expired_message"));
        return;
    }
    // Any 2xx opens the pathway, 204 as well as 200; the body is not read.
    if (status >= 200 && status <= 299)
    {
        if (onPathwaySelected)
            onPathwaySelected(pathway);
        return;
    }
    // The rest ends here, a 500 for example: the pathway stays closed, and the sign-in dialog
    // shows with the session untouched.
    showLoginRequiredError();
}

void PathwaySelectorPanel::registerDemoTargets(TargetRegistry& registry)
{
    // Kept as a plain address for the download dialog that may open later, so the registry must
    // outlive that use.
    targetRegistry = &registry;
    namespace Ids = OnboardingDemoTargetIds::Onboarding;
    const juce::Component::SafePointer<PathwaySelectorPanel> safe(this);
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::Pathway::panel, this,
        "Onboarding pathway chooser for accuracy, quick value, explorer, and sign-in flows.");
    // Calls onContinueHome directly instead of clicking the button; the sign-in target below goes
    // through triggerClick and so through the button's own onClick.
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Pathway::continueHomeBtn, continueHomeButton.get(),
        [safe] {
            if (safe != nullptr && safe->onContinueHome)
                safe->onContinueHome();
        },
        "Continue from the pathway chooser into the Tessaly home tab.");
    OnboardingDemoRegistration::registerGetSet(
        registry, Ids::Pathway::anonymousToggle, &anonymousToggle,
        [safe]() -> juce::var {
            // With the panel gone the reader gets an empty var rather than false.
            if (safe == nullptr)
                return {};
            return safe->anonymousToggle.getToggleState();
        },
        [safe](const juce::var& value) {
            if (safe == nullptr)
                return;
            // The toggle's own click handling: the confirmation when on, offline cleared when off.
            safe->anonymousToggle.setToggleState(static_cast<bool>(value), juce::dontSendNotification);
            if (safe->anonymousToggle.onClick)
                safe->anonymousToggle.onClick();
        },
        "Anonymous testing toggle in the onboarding pathway selector.", "toggle");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Pathway::signInBtn, signInButton.get(),
        [safe] {
            if (safe != nullptr && safe->signInButton != nullptr)
                safe->signInButton->triggerClick();
        },
        "Sign in before starting the selected onboarding pathway.");

    // The confirmation and error dialogs are registered only if they are on show during this call;
    // one opened later needs another call. The download dialog registers itself when it opens.
    if (anonymousConfirmDialog != nullptr && anonymousConfirmDialog->isVisible())
        anonymousConfirmDialog->registerDemoTargets(registry, Ids::Dialog::confirmDialog + ".anonymousPathway",
                                                    Ids::Dialog::confirmDialogOkBtn + ".anonymousPathway",
                                                    Ids::Dialog::confirmDialogCancelBtn + ".anonymousPathway",
                                                    "Anonymous-pathway confirmation dialog in onboarding.");
    if (errorDialog != nullptr && errorDialog->isVisible())
        errorDialog->registerDemoTargets(registry, Ids::Pathway::signInBtn + ".errorDialog",
                                         Ids::Pathway::signInBtn + ".errorDialog.closeBtn",
                                         "Login-required dialog shown before restricted onboarding pathways.");
    if (sampleDownloadDialog != nullptr)
        sampleDownloadDialog->registerDemoTargets(registry);
}
