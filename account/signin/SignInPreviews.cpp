/*
 * Builds the sign-in dialogs in fixed states for pictures, using the real dialog classes with
 * example data. Each create function places a dialog on a PreviewBackdrop, drives it to the wanted
 * state through its public methods and hands ownership of the whole to the caller. No answer from
 * a service is awaited: sessions, results and clock readings are supplied by hand.
 */
#include "account/signin/SignInPreviews.h"
#include "common/LocaleManager.h"

#include "account/signin/AuthSignupDialog.h"
#include "account/signin/CustomErrorDialog.h"
#include "account/signin/SyncModeInfoPanel.h"
#include "account/signin/TwoFactorAuthDialog.h"
#include "net/LoginUtilities.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace SignInPreviews
{
namespace
{
/** The dialog on the theme's background in one mode, with a sign-in state of its own that
    outlives it. */
class SignInDialogPreview : public juce::Component
{
public:
    // The backdrop is constructed first because the dialog receives its address. The closing
    // setSize runs resized(), which fits the backdrop to the picture.
    SignInDialogPreview(int width, int height, AuthSignupDialog::Mode mode) : backdrop(width, height)
    {
        backdrop.place(std::make_unique<AuthSignupDialog>(&backdrop, signInState)).applyMode(mode);
        addAndMakeVisible(backdrop);
        setSize(width, height);
    }

    // Dereferences the search result unchecked: this relies on the constructor having placed the
    // dialog and on nothing removing it since.
    AuthSignupDialog& dialog() { return *backdrop.find<AuthSignupDialog>(); }

    void resized() override { backdrop.setBounds(getLocalBounds()); }

private:
    // Must stay declared before the backdrop. Members are destroyed in reverse order, so the
    // backdrop and the dialog placed on it go before the state that the dialog was given.
    LoginUtilities signInState;
    PreviewBackdrop backdrop;
};

/** A device-code session as the service would open it. */
AuthTaskDispatcher::DeviceCodeSession exampleSession()
{
    AuthTaskDispatcher::DeviceCodeSession session;
    session.deviceCode = "preview-device-code";
    session.userCode = "KQTW-MRXD";
    session.verificationUri = "https://corvane.example/device/authorize/";
    // The complete address carries the same code as userCode; approvalAddressFor prefers it to the
    // plain one, so the two should be changed together.
    session.verificationUriComplete = "https://corvane.example/device/authorize/?user_code=KQTW-MRXD";
    return session;
}

std::unique_ptr<juce::Component> phoneDialog(bool expired)
{
    // The last argument keeps the constructor from starting a code of its own. The constructor
    // also sizes the dialog, which lets the next line take the picture's size from it.
    auto dialog = std::make_unique<PhoneSignInDialog>("Tessaly", PhoneSignInDialog::Callbacks{}, false);
    auto preview = std::make_unique<PreviewBackdrop>(dialog->getWidth(), dialog->getHeight());
    // The pointer is empty after the move, so the size has to be read before this and the dialog
    // reached through the returned reference afterwards.
    auto& placed = preview->place(std::move(dialog));
    placed.sessionArrived(exampleSession());
    if (expired)
    {
        // The expired picture goes through the waiting state first, the order in which a real flow
        // would answer: a session, then a result that timed out.
        social::SignInResult result;
        result.outcome = social::Outcome::TimedOut;
        placed.resultArrived(result);
    }
    return preview;
}

std::unique_ptr<juce::Component> claimDialog(social::Provider provider)
{
    // Both callbacks may be null because the dialog tests them before calling. Its constructor
    // picks a taller size for Apple, so the backdrop is measured from the dialog and not from a
    // constant.
    auto dialog = std::make_unique<SocialClaimDialog>(provider, "ann@example.org", nullptr, nullptr);
    auto preview = std::make_unique<PreviewBackdrop>(dialog->getWidth(), dialog->getHeight());
    preview->place(std::move(dialog));
    return preview;
}
} // namespace

std::unique_ptr<juce::Component> createAnonymousMode()
{
    return std::make_unique<SignInDialogPreview>(480, 420, AuthSignupDialog::anonymous);
}

std::unique_ptr<juce::Component> createSocialCard()
{
    return std::make_unique<SignInDialogPreview>(480, 640, AuthSignupDialog::social);
}

std::unique_ptr<juce::Component> createSocialCardBusy()
{
    auto preview = std::make_unique<SignInDialogPreview>(480, 640, AuthSignupDialog::social);
    // What the dialog shows once the browser has the sign-in and the device code is known.
    auto& locale = LocaleManager::getInstance();
    // Two lines of text: the instruction with the provider's name filled in, then the label
    // followed by the example code.
    const auto status = locale.getString("social_status_finish_in_browser").replace("{provider}", "Apple") + "\n"
                        + locale.getString("social_status_code") + " KQTW-MRXD";
    preview->dialog().setSocialBusy(true, status, true);
    return preview;
}

std::unique_ptr<juce::Component> createPhoneSignIn()
{
    return phoneDialog(false);
}

std::unique_ptr<juce::Component> createPhoneSignInExpired()
{
    return phoneDialog(true);
}

namespace
{
/** The hidden-address notice over a host as large as the picture, placed as the sign-in dialog
    places it over its window: as tall as the language's text needs. */
class NoticeHost : public PreviewBackdrop
{
public:
    using PreviewBackdrop::PreviewBackdrop;

    void resized() override
    {
        // The base class lays out its content first and the notice's bounds are then replaced; in
        // the other order the base layout could overwrite them. The null check covers a resize
        // that comes before a notice has been placed.
        PreviewBackdrop::resized();
        if (auto* notice = find<SocialEmailNoticeDialog>())
            notice->setBounds(notice->boundsInHost(getLocalBounds()));
    }
};
} // namespace

std::unique_ptr<juce::Component> createRelayNotice()
{
    auto preview = std::make_unique<NoticeHost>(relayNoticeHostWidth, relayNoticeHostHeight);
    preview->place(std::make_unique<SocialEmailNoticeDialog>("x7k2p9qd4m@privaterelay.appleid.com", nullptr));
    return preview;
}

std::unique_ptr<juce::Component> createClaimDialog()
{
    return claimDialog(social::Provider::Google);
}

std::unique_ptr<juce::Component> createAppleClaimDialog()
{
    return claimDialog(social::Provider::Apple);
}

std::unique_ptr<juce::Component> createErrorDialog()
{
    auto preview = std::make_unique<PreviewBackdrop>(CustomErrorDialog::defaultWidth, CustomErrorDialog::defaultHeight);
    preview->place(
        std::make_unique<CustomErrorDialog>(LocaleManager::getInstance().getString("signupdialog_signup_error_title"),
                                            LocaleManager::getInstance().getString("landingoverlay_signup_failed")));
    return preview;
}

std::unique_ptr<juce::Component> createTwoFactorDialog()
{
    auto preview =
        std::make_unique<PreviewBackdrop>(TwoFactorAuthDialog::defaultWidth, TwoFactorAuthDialog::defaultHeight);
    auto& dialog =
        preview->place(std::make_unique<TwoFactorAuthDialog>("ann@example.org", true, nullptr, nullptr, "email"));
    // Sets the partial code without a change notification, so nothing reacts to it as if it had
    // been typed.
    dialog.getCodeField().setText("1234", juce::dontSendNotification);
    return preview;
}

std::unique_ptr<juce::Component> createSyncModeInfo()
{
    auto preview = std::make_unique<PreviewBackdrop>(420, 650);
    // A clock that has run the whole slide by the first tick.
    auto ticks = std::make_shared<juce::int64>(0);
    // Successive readings of this clock are 0, slideMs, 2 * slideMs and so on. The counter sits
    // behind a shared_ptr so that copies of the callback advance the same count.
    auto& panel =
        preview->place(std::make_unique<SyncModeInfoPanel>([ticks] { return (*ticks)++ * SyncModeInfoPanel::slideMs; }),
                       {0, 0, 420, 650});
    panel.setTargetBounds({0, 0, 420, 650});
    panel.toggleOpen();
    // One tick is run by hand, since no message loop need be running here. Stopping the timer
    // afterwards keeps later ticks from altering the finished picture.
    panel.timerCallback();
    panel.stopTimer();
    return preview;
}
} // namespace SignInPreviews
