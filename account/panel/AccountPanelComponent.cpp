/*
 * Builds and runs the account panel: the account lines, sign-in and sign-out, the e-mail updates
 * choice, account deletion behind a confirmation, links and version. showSession() copies name,
 * address and signed-in flag from AccountSession into the panel, and refreshInfo() turns that copy
 * into texts, visibility and, where needed, a new layout. Sign-in, closing, the update check and
 * deletion are handed to the owner through callbacks such as onSignIn, while the e-mail choice
 * goes straight to MarketingConsentService and is put back when saving fails. The flag
 * updatingEmailOptIn tells the panel's own changes of the picker from the user's. Handlers reach
 * the panel through weak references, so one that runs after the panel is gone does nothing to it.
 */
#include "account/panel/AccountPanelComponent.h"

#include "ui/theme/ThemeContrast.h"

#include "account/panel/MarketingConsentService.h"
#include "account/panel/AccountSession.h"
#include "account/signin/SocialTypes.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "common/TextCase.h"

namespace TC = TemplateConstantsV2;

namespace
{
const char* const closeIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
    "17.59 13.41 12z\"/></svg>";

// Looks the key up in the language current at the time of the call. The result is a plain string
// that does not follow a later language change, which is why relabel() has to ask for the texts
// again.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The comparison spares a button whose text is already right the update and repaint. Both state
// texts get the same string, so the button reads the same in either state.
void setTextIfChanged(HorizontalButton& button, const juce::String& newText)
{
    if (button.getButtonText() == newText)
        return;
    button.setStateTexts(newText, newText);
    button.repaint();
}

void setTextIfChanged(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() == newText)
        return;
    button.setButtonText(newText);
    button.repaint();
}
} // namespace

// A card is only a drawn background. It takes no mouse clicks, for itself or for children, so a
// click on it reaches whatever lies behind.
AccountPanelComponent::SectionCard::SectionCard()
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    setInterceptsMouseClicks(false, false);
}

// In the mobile layout the accordion draws neither border nor background of its own; on the
// desktop it has the same corners and border as the section cards.
AccountPanelComponent::DeleteAccountAccordionPanel::DeleteAccountAccordionPanel(bool mobileLayout)
{
    cornerRadius = 15.0f;
    borderThickness = mobileLayout ? 0.0f : 1.4f;
    transparentBackground = mobileLayout;
}

AccountPanelComponent::AccountPanelComponent(bool mobile) : mobileLayout(mobile), deleteAccountAccordion(mobile)
{
    LocaleManager::getInstance().addLocaleListener(this);
    // The cards are added before the other children, which places them at the back; added later,
    // they would be drawn over the labels and buttons.
    for (auto& card : sectionCards)
        addAndMakeVisible(card);

    // Sets up a label and also makes it visible, so a label that should start hidden has to be
    // hidden after this call, as the account e-mail label is.
    const auto styleLabel = [this](juce::Label& label, const juce::String& content, const juce::Font& font) {
        label.setText(content, juce::dontSendNotification);
        label.setFont(font);
        label.setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(label);
    };
    styleLabel(titleLabel, text("accountpanel_title"), juce::Font(16.0f, juce::Font::bold));
    styleLabel(accountEmailLabel, {}, juce::Font(14.0f));
    // A minimum scale of 1 forbids squeezing the letters together to make a long address fit.
    accountEmailLabel.setMinimumHorizontalScale(1.0f);
    accountEmailLabel.setVisible(false);
    styleLabel(loginStatusLabel, {}, juce::Font(14.0f));
    loginStatusLabel.setMinimumHorizontalScale(1.0f);

    juce::WeakReference<AccountPanelComponent> weak(this);
    // With toggles false the button is a plain push button that keeps no on/off state after a
    // click; with true the button's own default is left as it is. The caller stores the returned
    // pointer, since adding a child in JUCE does not transfer ownership.
    const auto makeAction = [this](const char* key, std::function<void()> click, bool toggles) {
        auto button = std::make_unique<HorizontalButton>(text(key));
        button->setFontSize(14.0f);
        if (!toggles)
            button->setClickingTogglesState(false);
        button->onClick = std::move(click);
        addAndMakeVisible(*button);
        return button;
    };
    // LOGOUT ends the session on every page, whoever owns it; the owner's onLogout follows.
    logoutButton = makeAction(
        "accountpanel_logout",
        [weak] {
            // The session ends first, and only then is the weak reference read: if ending it led
            // to the panel's deletion, the owner's callback is skipped instead of being read from
            // a dead object.
            AccountSession::signOut();
            if (auto* self = weak.get(); self != nullptr && self->onLogout)
                self->onLogout();
        },
        false);
    signInButton = makeAction(
        "loginform_sign_in",
        [weak] {
            if (auto* self = weak.get(); self != nullptr && self->onSignIn)
                self->onSignIn();
        },
        false);

    // The e-mail updates row: "Off" until a status load answers.
    styleLabel(emailOptInTitleLabel, TextCase::toUpperCase(text("communication_preferences_email_title")),
               juce::Font(12.0f, juce::Font::bold));
    // Unlike the address line, this title may be squeezed to three quarters of its width before it
    // is cut off.
    emailOptInTitleLabel.setMinimumHorizontalScale(0.75f);
    emailOptInTitleLabel.setInterceptsMouseClicks(false, false);
    emailOptInPicker = std::make_unique<RoundedDropDownContainer>();
    emailOptInPicker->setFontHeight(13.0f);
    populateEmailOptInItems();
    // Index 1 is "Off", the second of the two items that populateEmailOptInItems() sets, so the
    // items have to be there first.
    showEmailChoice(1);
    emailOptInPicker->scheduleAsyncComboThemeSync();
    pickerRelay.onChoice = [weak](int index) {
        if (auto* self = weak.get())
            self->handleEmailOptInDropdownChanged(index);
    };
    // The listener joins only after the items and the first choice are in place, so filling the
    // picker cannot look like a choice of the user and send a request.
    emailOptInPicker->addListener(&pickerRelay);
    addAndMakeVisible(*emailOptInPicker);

    // The delete-account accordion.
    addAndMakeVisible(deleteAccountAccordion);
    deleteAccountHeaderLabel.setText(text("accountpanel_delete_account_button"), juce::dontSendNotification);
    deleteAccountHeaderLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    deleteAccountHeaderLabel.setJustificationType(juce::Justification::centredLeft);
    deleteAccountAccordion.addAndMakeVisible(deleteAccountHeaderLabel);
    // The header button is there to catch clicks, not to be seen: its colours are transparent and
    // its alpha is nearly zero, while deleteAccountHeaderLabel shows the text.
    for (auto id : {juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                    juce::TextButton::textColourOffId, juce::TextButton::textColourOnId})
        deleteAccountHeaderButton.setColour(id, TC::Button::TRANSPARENT_BG);
    // Without keyboard focus, this practically invisible button is no stop for the Tab key and a
    // click on it does not take the focus away from another control.
    deleteAccountHeaderButton.setWantsKeyboardFocus(false);
    deleteAccountHeaderButton.setMouseClickGrabsKeyboardFocus(false);
    deleteAccountHeaderButton.setAlpha(0.01f);
    deleteAccountHeaderButton.onClick = [weak] {
        if (auto* self = weak.get())
            self->toggleDeleteAccountAccordion();
    };
    // Added after the label, the button lies in front of it and receives the clicks where the two
    // overlap.
    deleteAccountAccordion.addAndMakeVisible(deleteAccountHeaderButton);
    deleteAccountInfoLabel.setText(text("accountpanel_delete_account_info"), juce::dontSendNotification);
    deleteAccountInfoLabel.setFont(juce::Font(13.0f));
    deleteAccountInfoLabel.setJustificationType(juce::Justification::topLeft);
    // The info text, the confirmation toggle and the delete button are added without being made
    // visible, unlike the header, which shows even when the accordion is closed.
    deleteAccountAccordion.addChildComponent(deleteAccountInfoLabel);
    deleteAccountConfirmToggle.setButtonText(text("accountpanel_delete_account_confirm_toggle"));
    deleteAccountConfirmToggle.onClick = [weak] {
        if (auto* self = weak.get())
            self->updateDeleteAccountButtonState();
    };
    deleteAccountAccordion.addChildComponent(deleteAccountConfirmToggle);
    deleteAccountButton = std::make_unique<HorizontalButton>(text("accountpanel_delete_account_button"));
    deleteAccountButton->setFontSize(14.0f);
    deleteAccountButton->setClickingTogglesState(false);
    deleteAccountButton->onClick = [weak] {
        auto* self = weak.get();
        // The confirmation is read again at the moment of the click, so onDeleteAccount depends on
        // the tick itself and not only on the button's enabled state.
        if (self != nullptr && self->deleteAccountConfirmToggle.getToggleState() && self->onDeleteAccount)
            self->onDeleteAccount();
    };
    deleteAccountAccordion.addChildComponent(*deleteAccountButton);
    // Needs deleteAccountButton to exist, as it dereferences it without a check; it gives the
    // button its disabled look from the start.
    updateDeleteAccountButtonState();

    // Contact, software and footer.
    styleLabel(contactLabel, text("accountpanel_contact"), contactLabel.getFont());
    // The address and the website name come from constants, not from the translations, so of these
    // three links only the community link is renamed in relabel().
    contactEmailLink.setButtonText(AppConstants::contactEmailAddress);
    contactEmailLink.setURL(juce::URL(juce::String("mailto:") + AppConstants::contactEmailAddress));
    communityLink.setButtonText(text("accountpanel_community_link"));
    communityLink.setURL(juce::URL(AppConstants::communityInviteUrl));
    websiteLink.setButtonText(AppConstants::websiteDomain);
    websiteLink.setURL(juce::URL(AppConstants::websiteUrl));
    for (auto* link : {&contactEmailLink, &communityLink, &websiteLink})
    {
        link->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(*link);
    }
    styleLabel(softwareLabel, text("accountpanel_software_updates"), juce::Font(16.0f, juce::Font::bold));
    checkForUpdatesButton = makeAction(
        "accountpanel_check_for_updates",
        [weak] {
            if (auto* self = weak.get(); self != nullptr && self->onCheckForUpdates)
                self->onCheckForUpdates();
        },
        true);
    styleLabel(versionLabel, text("update_version_prefix") + AppConstants::applicationVersion,
               juce::Font(10.0f, juce::Font::bold));
    styleLabel(copyrightLabel, text("editor_copyright"), juce::Font(10.0f, juce::Font::bold));
    styleLabel(vstTrademarkLabel, vstTrademarkNotice, juce::Font(10.0f));
    styleLabel(asioTrademarkLabel, asioTrademarkNotice, juce::Font(10.0f));

    closeButton = std::make_unique<ToggleIconButtonComponent>();
    closeButton->setClickingTogglesState(false);
    closeButton->setIconFromSvg(closeIconSvg);
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton->onClick = [weak] {
        if (auto* self = weak.get(); self != nullptr && self->onClose)
            self->onClose();
    };
    addChildComponent(*closeButton);
    // The desktop layout always has the close button; the mobile layout has it only when
    // showCloseInMobileLayout is set.
    closeButton->setVisible(!mobileLayout || showCloseInMobileLayout);

    showSignedInSections(isLoggedIn);
    // setSize() leads to resized(), so it waits until the children have been created. In the
    // mobile layout the size is left to whoever holds the panel.
    if (!mobileLayout)
        setSize(defaultWidth, defaultHeight);
    // Comes last because it dereferences the picker and the close button without a check.
    applyThemeColours();
}

// Cuts the connections while the members still exist. The LocaleManager outlives the panel and
// would otherwise call a deleted listener; the relay is emptied and taken off the picker here so
// that neither can reach the other, or the panel, while the members are being destroyed.
AccountPanelComponent::~AccountPanelComponent()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    onContentHeightChanged = nullptr;
    pickerRelay.onChoice = nullptr;
    emailOptInPicker->removeListener(&pickerRelay);
}

// ---- the account lines ------------------------------------------------------------------------------

void AccountPanelComponent::showSession()
{
    const auto shown = AccountSession::current();
    userName = shown.name;
    accountEmail = shown.email;
    isLoggedIn = shown.signedIn;
    refreshInfo();
    repaint();
}

bool AccountPanelComponent::isHiddenRelayAddress(const juce::String& address)
{
    return social::isPrivateRelayAddress(address);
}

// Asking for the style already in use returns early and costs neither a layout nor a repaint.
void AccountPanelComponent::setDrawerStyle(bool drawer)
{
    if (drawer == drawerStyle)
        return;
    drawerStyle = drawer;
    resized();
    repaint();
}

void AccountPanelComponent::refreshInfo()
{
    const bool hidden = isHiddenRelayAddress(accountEmail);
    const bool show = isLoggedIn && accountEmail.isNotEmpty() && (userName.isNotEmpty() || hidden);
    auto line = text("accountpanel_account_email") + accountEmail;
    if (hidden)
        line << "\n" << text("accountpanel_hidden_email_note");
    const bool lineChanged = accountEmailLabel.getText() != line; // its height follows its lines
    accountEmailLabel.setText(line, juce::dontSendNotification);
    accountEmailLabel.setColour(juce::Label::textColourId, hidden ? Theme::readableText(TC::CorePalette::PURPLE_MAGENTA)
                                                                  : TC::Text::PRIMARY.withAlpha(0.95f));
    // Compares the new state with what the components still show, so it must be worked out before
    // the setVisible() calls and showSignedInSections() below change that. Example: on signing out
    // the accordion is still visible while isLoggedIn is false, so the two differ and a layout
    // follows. While the line stays hidden, a change of its text alone asks for none.
    const bool layoutChanged = show != accountEmailLabel.isVisible()
                               || (show && (hidden != emailNoteShown || lineChanged))
                               || isLoggedIn != deleteAccountAccordion.isVisible();
    accountEmailLabel.setVisible(show);
    // Remembers whether the note was really on screen, not merely whether the address is a relay
    // one; the next call compares against it.
    emailNoteShown = show && hidden;
    // Runs before resized(), because it may close the accordion and the layout has to see the
    // closed state.
    showSignedInSections(isLoggedIn);
    if (layoutChanged)
        resized();

    loginStatusLabel.setText(text("accountpanel_login_status")
                                 + text(isLoggedIn ? "accountpanel_logged_in" : "accountpanel_logged_out"),
                             juce::dontSendNotification);
    // Both buttons stay in place and exactly one of them is enabled; the other is dimmed to 0.4.
    logoutButton->setEnabled(isLoggedIn);
    logoutButton->setAlpha(isLoggedIn ? 1.0f : 0.4f);
    signInButton->setEnabled(!isLoggedIn);
    signInButton->setAlpha(isLoggedIn ? 0.4f : 1.0f);
    logoutButton->repaint();
    signInButton->repaint();
}

// Shows or hides what makes sense only with an account. It does no layout itself: the caller has
// to call resized() when the visibility has changed.
void AccountPanelComponent::showSignedInSections(bool shown)
{
    emailOptInTitleLabel.setVisible(shown);
    emailOptInPicker->setVisible(shown);
    deleteAccountAccordion.setVisible(shown);
    // Hiding also closes the accordion and removes the tick, so the next sign-in does not find
    // deletion already opened and confirmed.
    if (!shown && deleteAccountExpanded)
    {
        deleteAccountExpanded = false;
        deleteAccountConfirmToggle.setToggleState(false, juce::dontSendNotification);
        updateDeleteAccountButtonState();
    }
}

// ---- the accordion ------------------------------------------------------------------------------------

void AccountPanelComponent::toggleDeleteAccountAccordion()
{
    deleteAccountExpanded = !deleteAccountExpanded;
    // Closing withdraws the confirmation, so reopening the accordion asks for a new tick.
    if (!deleteAccountExpanded)
        deleteAccountConfirmToggle.setToggleState(false, juce::dontSendNotification);
    // Needed explicitly, since the toggle was changed without a notification and its onClick,
    // which would do this, has not run.
    updateDeleteAccountButtonState();
    resized();
    repaint();
}

// Deletion is offered only with the accordion open and the toggle ticked. Either one alone leaves
// the button disabled and dimmed, so whatever changes one of them has to call this afterwards.
void AccountPanelComponent::updateDeleteAccountButtonState()
{
    const bool enabled = deleteAccountExpanded && deleteAccountConfirmToggle.getToggleState();
    deleteAccountButton->setEnabled(enabled);
    deleteAccountButton->setAlpha(enabled ? 1.0f : 0.45f);
}

void AccountPanelComponent::showDeleteAccountNotice()
{
    // The service offers no deletion call: say so, and where to ask, rather than suggest success.
    const auto message =
        text("accountpanel_delete_account_not_done").replace("{email}", AppConstants::contactEmailAddress);
    // The notice is kept in deleteAccountNotice and let go of when its callback runs; the weak
    // reference covers a panel that has gone by then.
    juce::WeakReference<AccountPanelComponent> weak(this);
    deleteAccountNotice = CustomNoticeDialog::show(getTopLevelComponent(),
                                                   text("accountpanel_delete_account_not_done_title"), message, [weak] {
                                                       if (auto* self = weak.get())
                                                           self->deleteAccountNotice.reset();
                                                   });
}

// ---- demonstration targets ------------------------------------------------------------------------------

void AccountPanelComponent::registerDemoTargets(TargetRegistry& registry)
{
    using LegacyDemoRegistration::registerButton;
    DemoTargetRegistration::registerPanel(registry, "panel.account", this, {});
    juce::WeakReference<AccountPanelComponent> weak(this);
    registerButton(registry, "button.account.close", closeButton.get(),
                   [weak] {
                       if (auto* self = weak.get())
                           self->closeButton->triggerClick();
                   },
                   {});
    registerButton(registry, "button.account.signOut", logoutButton.get(),
                   [weak] {
                       if (auto* self = weak.get(); self != nullptr && self->onLogout)
                           self->onLogout();
                   },
                   {});
    registerButton(registry, "button.account.login", signInButton.get(),
                   [weak] {
                       if (auto* self = weak.get(); self != nullptr && self->onSignIn)
                           self->onSignIn();
                   },
                   {});
    registerButton(registry, "button.account.checkForUpdates", checkForUpdatesButton.get(),
                   [weak] {
                       if (auto* self = weak.get(); self != nullptr && self->onCheckForUpdates)
                           self->onCheckForUpdates();
                   },
                   {});
    // Goes through a click of the real button, so the tick in the accordion is required here as
    // well.
    registerButton(registry, "button.account.deleteAccount", deleteAccountButton.get(),
                   [weak] {
                       if (auto* self = weak.get())
                           self->deleteAccountButton->triggerClick();
                   },
                   {});
}

// ---- e-mail updates -----------------------------------------------------------------------------------------

void AccountPanelComponent::populateEmailOptInItems()
{
    if (emailOptInPicker == nullptr)
        return;
    // Holds the flag at true until the function returns and then restores its earlier value, so a
    // change the picker reports meanwhile is ignored by handleEmailOptInDropdownChanged().
    const juce::ScopedValueSetter<bool> updating(updatingEmailOptIn, true);
    emailOptInPicker->setItems({text("mobilesettings_option_on"), text("mobilesettings_option_off")});
    emailOptInPicker->setTooltip(text("communication_preferences_email_optin"));
}

// Shows a choice without saving it: the selection is set without a notification, and the flag
// stops a change that is reported all the same. A status that was just loaded is therefore not
// sent back to the service.
void AccountPanelComponent::showEmailChoice(int index)
{
    if (emailOptInPicker == nullptr)
        return;
    const juce::ScopedValueSetter<bool> updating(updatingEmailOptIn, true);
    emailOptInPicker->setSelectedItemIndex(index, juce::dontSendNotification);
    emailOptInPicker->syncComboThemeColours();
}

void AccountPanelComponent::handleEmailOptInDropdownChanged(int index)
{
    // Lets through only a choice of the user between the two items; an index such as -1, for no
    // selection, sends nothing.
    if (updatingEmailOptIn || emailOptInPicker == nullptr || (index != 0 && index != 1))
        return;
    // Disabled until the answer arrives, so a second choice cannot overtake the first.
    emailOptInPicker->setEnabled(false);
    juce::WeakReference<AccountPanelComponent> weak(this);
    // With two items the previous choice is the other one: choosing "On" (0) gives 1 - 0 = 1, so a
    // failed request puts the picker back to "Off".
    const int previous = 1 - index;
    MarketingConsentService::updateConsentAsync(index == 0, "desktop_app",
                                                [weak, previous](bool ok, const MarketingConsentService::Profile&) {
                                                    auto* self = weak.get();
                                                    if (self == nullptr || self->emailOptInPicker == nullptr)
                                                        return;
                                                    if (!ok)
                                                        self->showEmailChoice(previous);
                                                    // Reached after success and failure alike, so a
                                                    // failed request does not leave the picker locked.
                                                    self->emailOptInPicker->setEnabled(true);
                                                });
}

void AccountPanelComponent::fetchEmailOptInStatus()
{
    // Signed in means here that the service has a stored token; the panel's own isLoggedIn is not
    // consulted.
    const bool signedIn = MarketingConsentService::loadAuthToken().isNotEmpty();
    emailOptInTitleLabel.setAlpha(signedIn ? 1.0f : 0.45f);
    if (emailOptInPicker != nullptr)
    {
        emailOptInPicker->setEnabled(signedIn);
        emailOptInPicker->setAlpha(signedIn ? 1.0f : 0.45f);
        emailOptInPicker->setTooltip(
            text(signedIn ? "communication_preferences_email_optin" : "communication_preferences_signin_required"));
    }
    if (!signedIn)
    {
        // Without a token no request is made: the row shows "Off", dimmed and disabled, with a
        // tooltip that asks for a sign-in.
        showEmailChoice(1);
        return;
    }
    juce::WeakReference<AccountPanelComponent> weak(this);
    MarketingConsentService::fetchProfileAsync([weak](bool ok, const MarketingConsentService::Profile& profile) {
        // A failed load leaves the shown choice as it is, rather than presenting the failure as
        // "Off".
        if (auto* self = weak.get(); self != nullptr && ok)
            self->showEmailChoice(profile.emailNotificationsEnabled ? 0 : 1);
    });
}

// ---- theme and language --------------------------------------------------------------------------------------

void AccountPanelComponent::applyThemeColours()
{
    const auto primary = TC::Text::PRIMARY;
    titleLabel.setColour(juce::Label::textColourId, primary);
    // The same choice of colour as in refreshInfo(), which sets it when the address changes; the
    // two have to stay alike, or the line would change colour depending on which ran last.
    accountEmailLabel.setColour(juce::Label::textColourId, isHiddenRelayAddress(accountEmail)
                                                               ? Theme::readableText(TC::CorePalette::PURPLE_MAGENTA)
                                                               : primary.withAlpha(0.95f));
    loginStatusLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.95f));
    emailOptInTitleLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.72f));
    deleteAccountHeaderLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.9f));
    deleteAccountInfoLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.78f));
    deleteAccountConfirmToggle.setColour(juce::ToggleButton::textColourId, primary.withAlpha(0.95f));
    deleteAccountConfirmToggle.setColour(juce::ToggleButton::tickColourId, primary);
    contactLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.95f));
    for (auto* link : {&contactEmailLink, &communityLink, &websiteLink})
        link->setColour(juce::HyperlinkButton::textColourId, primary);
    softwareLabel.setColour(juce::Label::textColourId, primary);
    versionLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.9f));
    copyrightLabel.setColour(juce::Label::textColourId, primary.withAlpha(0.8f));
    vstTrademarkLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    asioTrademarkLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    emailOptInPicker->refreshThemeColours();
    closeButton->refreshThemeColours();
    deleteAccountAccordion.repaint();
}

void AccountPanelComponent::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

// Only posts the work, so relabelling happens after the notification has returned. By then the
// panel may have been deleted or taken out of its parent, and in both cases nothing is done.
void AccountPanelComponent::localeChanged()
{
    juce::WeakReference<AccountPanelComponent> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* self = weak.get(); self != nullptr && self->getParentComponent() != nullptr)
            self->relabel();
    });
}

void AccountPanelComponent::relabel()
{
    titleLabel.setText(text("accountpanel_title"), juce::dontSendNotification);
    setTextIfChanged(*logoutButton, text("accountpanel_logout"));
    setTextIfChanged(*signInButton, text("loginform_sign_in"));
    emailOptInTitleLabel.setText(TextCase::toUpperCase(text("communication_preferences_email_title")),
                                 juce::dontSendNotification);
    // Read before the items are replaced, since the selection may not survive that. No selection
    // (-1) counts as "Off".
    const bool wasOn = emailOptInPicker->getComboBox().getSelectedItemIndex() == 0;
    populateEmailOptInItems();
    showEmailChoice(wasOn ? 0 : 1);
    contactLabel.setText(text("accountpanel_contact"), juce::dontSendNotification);
    communityLink.setButtonText(text("accountpanel_community_link"));
    softwareLabel.setText(text("accountpanel_software_updates"), juce::dontSendNotification);
    setTextIfChanged(*checkForUpdatesButton, text("accountpanel_check_for_updates"));
    deleteAccountHeaderLabel.setText(text("accountpanel_delete_account_button"), juce::dontSendNotification);
    deleteAccountInfoLabel.setText(text("accountpanel_delete_account_info"), juce::dontSendNotification);
    setTextIfChanged(deleteAccountConfirmToggle, text("accountpanel_delete_account_confirm_toggle"));
    setTextIfChanged(*deleteAccountButton, text("accountpanel_delete_account_button"));
    copyrightLabel.setText(text("editor_copyright"), juce::dontSendNotification);
    // Rebuilds the address and login status lines, which are put together from translated parts
    // and session data.
    refreshInfo();
    applyThemeColours();
    // refreshInfo() lays the panel out only when the account lines or sections changed, but the
    // other texts can differ in length between languages too, so the layout is done here in any
    // case.
    resized();
}
