#include "account/panel/AccountPanelPreviews.h"

#include "account/panel/AccountPanelComponent.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace AccountPanelPreviews
{
namespace
{
std::unique_ptr<juce::Component> desktop(bool signedIn, const juce::String& email, bool open)
{
    auto preview =
        std::make_unique<PreviewBackdrop>(AccountPanelComponent::defaultWidth, AccountPanelComponent::defaultHeight);
    auto& panel = preview->place(std::make_unique<AccountPanelComponent>(false));
    panel.isLoggedIn = signedIn;
    panel.userName = signedIn ? "Ann Lee" : "";
    panel.accountEmail = email;
    panel.refreshInfo();
    if (open)
    {
        panel.toggleDeleteAccountAccordion();
        panel.deleteAccountConfirmToggle.setToggleState(true, juce::dontSendNotification);
        panel.updateDeleteAccountButtonState();
    }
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
    auto preview = std::make_unique<PreviewBackdrop>(390, 480);
    auto& panel = preview->place(std::make_unique<AccountPanelComponent>(true));
    panel.showCloseInMobileLayout = true;
    panel.closeButton->setVisible(true);
    panel.isLoggedIn = true;
    panel.userName = "Ann Lee";
    panel.accountEmail = "ann@example.org";
    panel.refreshInfo();
    panel.resized();
    return preview;
}
} // namespace AccountPanelPreviews
