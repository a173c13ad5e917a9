/*
 * Builds components that show the landing page, the terms card and the notices in a fixed state,
 * ready to be drawn. LandingPreview wraps a real AnonymousLandingOverlay and settles its terms
 * state before the first layout picks the page. The free functions take a plain Component and look
 * for that wrapper inside it, so they can be handed another preview too. The notices come from the
 * overlay's own static functions, placed on a canvas of a given size.
 */
#include "account/landing/LandingPreviews.h"

#include "ui/dialogs/DialogPreviews.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace LandingPreviews
{
namespace
{
class LandingPreview : public juce::Component
{
public:
    LandingPreview(ViewModels models, AnonymousLandingOverlay::View view) : overlay(models), page(view)
    {
        addAndMakeVisible(overlay);
        using View = AnonymousLandingOverlay::View;
        if (page == View::TermsPending)
        {
            // A card the overlay already holds for terms not yet accepted is left as it is;
            // otherwise one is asked for here.
            if (overlay.getTermsDialog() == nullptr || overlay.getSignInState().termsAccepted)
                overlay.requestTermsAcceptance(false);
        }
        else
        {
            overlay.getSignInState().termsAccepted = true; // in memory only
        }
        // Setting the size calls resized, and with it setView, so the terms state above has to be
        // settled first.
        setSize(1200, 800);
    }

    // As in the program's window: a narrow page lays itself out in its compact form.
    void resized() override
    {
        overlay.setBounds(getLocalBounds());
        // The view is set again after each change of bounds, so that it is chosen with the new
        // size in force.
        overlay.setView(page);
    }

    AnonymousLandingOverlay overlay;

private:
    AnonymousLandingOverlay::View page;
};
} // namespace

std::unique_ptr<juce::Component> createLanding(ViewModels models, AnonymousLandingOverlay::View view)
{
    return std::make_unique<LandingPreview>(models, view);
}

bool isLandingReady(juce::Component& preview)
{
    auto* landing = dynamic_cast<LandingPreview*>(&preview);
    // A component that is not a landing preview has no waves to wait for and counts as ready at
    // once.
    return landing == nullptr || landing->overlay.getHeroPainter().isWaveLayerCurrent();
}

void typeDemoSignup(juce::Component& preview)
{
    // Does nothing for another kind of preview, or while the overlay has no sign-up dialog open.
    if (auto* landing = dynamic_cast<LandingPreview*>(&preview))
        if (auto* dialog = landing->overlay.getSignupDialog())
        {
            dialog->fullNameField.setText("Robin Example");
            dialog->emailField.setText("robin@example.org");
            dialog->passwordField.setText("Correct9horse");
        }
}

std::unique_ptr<juce::Component> createTermsDialog()
{
    TermsClickwrapDialog::Options options;
    options.version = "1";
    options.termsUrl = "https://corvane.example/terms";
    options.privacyUrl = "https://corvane.example/privacy";
    auto preview = std::make_unique<PreviewBackdrop>(480, 640);
    // The empty callback takes the version and drops it, so Continue records nothing here.
    preview->place(std::make_unique<TermsClickwrapDialog>(options, [](const juce::String&) {}));
    return preview;
}

std::unique_ptr<juce::Component> createSessionEndedNotice()
{
    return DialogPreviews::createDialogPreview(
        450, 250, [](juce::Component* parent) { return AnonymousLandingOverlay::showSessionEndedNotice(parent, {}); });
}

std::unique_ptr<juce::Component> createKeyringLockedNotice()
{
    return DialogPreviews::createDialogPreview(450, 300, [](juce::Component* parent) {
        return AnonymousLandingOverlay::showSessionNotReadNotice(parent, SessionKeychain::Read::locked, {});
    });
}

std::unique_ptr<juce::Component> createSignOutLeftNotice()
{
    return DialogPreviews::createDialogPreview(
        450, 300, [](juce::Component* parent) { return AnonymousLandingOverlay::showSignOutLeftNotice(parent, {}); });
}

std::unique_ptr<juce::Component> createTokensDamagedNotice()
{
    return DialogPreviews::createDialogPreview(450, 250, [](juce::Component* parent) {
        return AnonymousLandingOverlay::showSessionNotReadNotice(parent, SessionKeychain::Read::damaged, {});
    });
}
} // namespace LandingPreviews
