#include "account/signin/SignInPreviews.h"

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
/** The dialog on the theme's background, with a sign-in state of its own that outlives it. */
class AnonymousModePreview : public juce::Component
{
public:
    AnonymousModePreview()
    {
        backdrop.place(std::make_unique<AuthSignupDialog>(&backdrop, signInState)).applyMode(AuthSignupDialog::anonymous);
        addAndMakeVisible(backdrop);
        setSize(480, 420);
    }

    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
    }

private:
    LoginUtilities signInState;
    PreviewBackdrop backdrop{480, 420};
};
} // namespace

std::unique_ptr<juce::Component> createAnonymousMode()
{
    return std::make_unique<AnonymousModePreview>();
}

std::unique_ptr<juce::Component> createErrorDialog()
{
    auto preview = std::make_unique<PreviewBackdrop>(CustomErrorDialog::defaultWidth, CustomErrorDialog::defaultHeight);
    preview->place(std::make_unique<CustomErrorDialog>(
        "Signup Error", "Sign up failed. Please try again. An account with this email address already exists."));
    return preview;
}

std::unique_ptr<juce::Component> createTwoFactorDialog()
{
    auto preview = std::make_unique<PreviewBackdrop>(TwoFactorAuthDialog::defaultWidth, TwoFactorAuthDialog::defaultHeight);
    auto& dialog = preview->place(std::make_unique<TwoFactorAuthDialog>("ann@example.org", true, nullptr, nullptr, "email"));
    dialog.getCodeField().setText("1234", juce::dontSendNotification);
    return preview;
}

std::unique_ptr<juce::Component> createSyncModeInfo()
{
    auto preview = std::make_unique<PreviewBackdrop>(420, 650);
    // A clock that has run the whole slide by the first tick.
    auto ticks = std::make_shared<juce::int64>(0);
    auto& panel = preview->place(std::make_unique<SyncModeInfoPanel>([ticks] { return (*ticks)++ * SyncModeInfoPanel::slideMs; }),
                                 {0, 0, 420, 650});
    panel.setTargetBounds({0, 0, 420, 650});
    panel.toggleOpen();
    panel.timerCallback();
    panel.stopTimer();
    return preview;
}
} // namespace SignInPreviews
