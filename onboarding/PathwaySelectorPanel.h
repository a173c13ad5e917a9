#pragma once
// The first panel of the onboarding view, shown in the pathway-selection phase: a header, a
// subtitle and one "CONTINUE" button that leads to the hearing-test home. A sign-in prompt and
// button and the anonymous (offline) toggle with its caption are built, relabelled and recoloured
// too, but kept hidden with empty bounds; their handlers and the anonymous confirmation still work
// for the demonstration targets.
//
// Becoming visible, the panel verifies the stored session with the web service in the background
// (one check at a time) and offers the missing higher-rate stimulus sets once per run. The check
// drops the session only when the service refused the token: with no answer (no connection, a
// server error, a check the dispatcher dropped) the session stays as it is.
//
// The restricted pathways (more accurate, quick value) start at once offline; otherwise each click
// asks the service for the profile (the one transport: the token is not sent on past a redirect
// to another origin) and judges its status (handlePathwayAnswer). One error dialog is on show at
// a time.
//
// Message thread, except the session answer (posted from the auth pool) and localeChanged and
// updateLoginStatus, which post themselves there from other threads.

#include "common/LocaleListener.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "net/AuthTaskDispatcher.h"
#include "onboarding/OnboardingStateMachine.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <atomic>
#include <functional>
#include <memory>

class TargetRegistry;

class PathwaySelectorPanel : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    PathwaySelectorPanel();
    ~PathwaySelectorPanel() override;

    std::function<void(OnboardingStateMachine::Pathway)> onPathwaySelected;
    std::function<void()> onSignInRequested;
    std::function<void()> onContinueHome;
    TargetRegistry* targetRegistry = nullptr;

    void visibilityChanged() override;
    void parentHierarchyChanged() override {}
    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void refreshThemeColours() override;
    void localeChanged() override;

    void applyThemeColours();
    /** Hides the sign-in widgets and shows the continue button, in every state. */
    void updateLoginStatus();
    void showAnonymousConfirmation();
    /** The answer of the anonymous confirmation. */
    void handleAnonymousAnswer(bool confirmed);
    /** In anonymous mode the pathway at once; without a token the login-required error; with a
        token a session check whose answer handlePathwayAnswer judges. */
    void handlePathwayClick(OnboardingStateMachine::Pathway pathway);
    void registerDemoTargets(TargetRegistry& registry);

    /** The answer of a pathway's session check, on the message thread: 2xx starts the pathway;
        401 or 403 ends the session and shows "Session Expired" with the service's "detail" when
        it sends one; anything else (status 0: no answer) asks to sign in. Nothing happens once
        the panel has neither a parent nor a place on the desktop. */
    void handlePathwayAnswer(OnboardingStateMachine::Pathway pathway, int status, const juce::String& body);

    /** The answer of a session check, on the message thread. */
    void handleSessionAnswer(AuthTaskDispatcher::TokenCheck check);

    /** The access token to use: the process token, else a stored one that has not expired (which
        then becomes the process token); empty when there is none. A stored token counts until
        its "expirationTime" has passed: one equal to nowMs is still valid. */
    static juce::String getCurrentAuthToken(juce::int64 nowMs = juce::Time::currentTimeMillis());
    /** 0 under a compact ancestor; otherwise 1.4 in a light theme and 0 in a dark one. */
    static float outerBorderThickness(const juce::Component* component);

    bool isTransparent() const noexcept { return transparentBackground; }
    float getBorderThickness() const noexcept { return borderThickness; }
    bool isTokenCheckInFlight() const noexcept { return tokenCheckInFlight.load(); }
    bool isSampleCheckDone() const noexcept { return sampleCheckDone.load(); }

    juce::Label headerLabel;
    juce::Label subtitleLabel;
    std::unique_ptr<HorizontalButton> continueHomeButton;
    juce::ToggleButton anonymousToggle;
    juce::Label anonymousCaptionLabel;
    std::unique_ptr<TYCustomConfirmDialog> anonymousConfirmDialog;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    std::unique_ptr<SampleDownloadDialog> sampleDownloadDialog;
    std::unique_ptr<HorizontalButton> signInButton;
    juce::Label signInPromptLabel;

private:
    using SessionHandler = std::function<void(PathwaySelectorPanel&, AuthTaskDispatcher::TokenCheck)>;
    /** Asks the auth dispatcher; handler runs on the message thread while the panel exists. */
    void startSessionCheck(const juce::String& token, SessionHandler handler);
    void offerStimulusDownload();
    void showLoginRequiredError();
    /** The one error dialog: a new one replaces the one on show. */
    void showErrorDialog(const juce::String& title, const juce::String& message);

    std::atomic<bool> sampleCheckDone{false};
    std::atomic<bool> tokenCheckInFlight{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PathwaySelectorPanel)
};
