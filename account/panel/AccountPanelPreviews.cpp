/*
 * Builds account panels in fixed states on a PreviewBackdrop and hands each back as a plain
 * component. The public functions only choose arguments; desktop and mobile place the panel and
 * then write its fields directly. Order matters: the session fields come first, opening the
 * accordion follows, and a sign-out, when asked for, comes last, so that it acts on a panel that
 * was already filled.
 */
#include "account/panel/AccountPanelPreviews.h"

#include "account/panel/AccountPanelComponent.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace AccountPanelPreviews
{
namespace
{
void sign(AccountPanelComponent& panel, bool signedIn, const juce::String& email)
{
    // All three fields are written before the refresh, so it works from one consistent state. A
    // second call with false and an empty address signs the same panel out.
    panel.isLoggedIn = signedIn;
    panel.userName = signedIn ? "Ann Lee" : "";
    panel.accountEmail = email;
    panel.refreshInfo();
}

/** afterLogout: signed in first, then signed out as a page shows the end of its session. */
std::unique_ptr<juce::Component> desktop(bool signedIn, const juce::String& email, bool open, bool afterLogout = false)
{
    auto preview =
        std::make_unique<PreviewBackdrop>(AccountPanelComponent::defaultWidth, AccountPanelComponent::defaultHeight);
    auto& panel = preview->place(std::make_unique<AccountPanelComponent>(false));
    sign(panel, signedIn, email);
    if (open)
    {
        panel.toggleDeleteAccountAccordion();
        // Without a notification the toggle's listeners stay silent, so the button's state is
        // brought up to date by the explicit call below.
        panel.deleteAccountConfirmToggle.setToggleState(true, juce::dontSendNotification);
        panel.updateDeleteAccountButtonState();
    }
    if (afterLogout)
        sign(panel, false, {});
    return preview;
}

std::unique_ptr<juce::Component> mobile(bool afterLogout)
{
    auto preview = std::make_unique<PreviewBackdrop>(390, 480);
    auto& panel = preview->place(std::make_unique<AccountPanelComponent>(true));
    panel.showCloseInMobileLayout = true;
    panel.closeButton->setVisible(true);
    sign(panel, true, "ann@example.org");
    // Setting the flag above does not lay the panel out again, so the layout is run by hand.
    panel.resized();
    if (afterLogout)
        sign(panel, false, {});
    return preview;
}
} // namespace

std::unique_ptr<juce::Component> createSignedIn()
{
    return desktop(true, "ann@example.org", false);
}

std::unique_ptr<juce::Component> createSignedOut()
{
    return desktop(false, {}, false);
}

std::unique_ptr<juce::Component> createRelayAddress()
{
    return desktop(true, "x7k2q9@privaterelay.appleid.com", false);
}

std::unique_ptr<juce::Component> createAccordionOpen()
{
    return desktop(true, "ann@example.org", true);
}

std::unique_ptr<juce::Component> createMobile()
{
    return mobile(false);
}

std::unique_ptr<juce::Component> createAfterLogout()
{
    // The accordion is opened and its confirmation ticked before the sign-out, so the picture
    // shows what a sign-out leaves of both.
    return desktop(true, "ann@example.org", true, true);
}

std::unique_ptr<juce::Component> createMobileAfterLogout()
{
    return mobile(true);
}
} // namespace AccountPanelPreviews
