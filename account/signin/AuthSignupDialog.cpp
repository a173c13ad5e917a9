/*
 * Drives the sign-in card: the constructor wires the controls, fills in their texts and colours,
 * and leaves the layout to follow the current mode. A change of mode goes through applyMode, which
 * stops a running social sign-in, lays the card out again and then tells the host. Texts and
 * colours are kept apart from construction in applyTexts and applyThemeColours, so a new locale or
 * theme can run them again on the live dialog. The visibility setters combine what the caller asks
 * for with flags kept here (busy, cancellable, sync choice hidden), so these flags have to be
 * right before a setter runs. What the user does leaves the card through host callbacks, through
 * the shared sign-in state or through the social coordinator.
 */
#include "account/signin/AuthSignupDialog.h"
#include "ui/theme/ThemeContrast.h"

#include "account/signin/SignInIcons.h"
#include "account/signin/SocialDialogParts.h"
#include "common/AppConstants.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"

namespace TC = TemplateConstantsV2;

namespace
{
// Looks the key up at each call and keeps nothing, which is why running applyTexts again is enough
// to follow a change of language.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Reads the theme's main text colour at each call, so a result must not be kept across a theme
// change. The alpha is 0 to 255: 0xD1 is 209, about 82 percent opaque.
juce::Colour primary(juce::uint8 alpha = 0xFF)
{
    return TC::Text::PRIMARY.withAlpha(alpha);
}

// Leaves a button alone when it already carries the text, so the text methods can run repeatedly
// without touching unchanged buttons.
void setButtonTextIfChanged(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() != newText)
        button.setButtonText(newText);
}

void styleLabel(LabelComponent& label, float size)
{
    label.setFont(juce::Font(size, juce::Font::plain));
    label.setJustification(juce::Justification::centredLeft);
    label.setUnderline(false);
}

void styleStyledText(StyledText& styled, float size, juce::Justification justification)
{
    styled.setFont(juce::Font(size, juce::Font::plain));
    styled.setJustification(justification);
}

// The placeholder is held twice, in the field's own members and in the JUCE editor's empty text,
// and both have to change together. The argument may be the field's own placeholderText, as in
// applyThemeColours; then only the colour is renewed.
void setPlaceholder(TransparentTextEditor& field, const juce::String& placeholder)
{
    field.placeholderText = placeholder;
    field.placeholderColour = SocialDialogParts::placeholderColour();
    field.setTextToShowWhenEmpty(placeholder, field.placeholderColour);
    field.repaint();
}

void opensAddress(juce::HyperlinkButton& link, juce::String address)
{
    // The framework's own launch is skipped (no URL set): the desktop opener takes http(s) only.
    link.setURL({});
    // The address is captured by value because the click comes long after this function's
    // parameter is gone.
    link.onClick = [address] { ExternalOpener::getDefault().openUrl(address); };
}
} // namespace

AuthSignupDialog::AuthSignupDialog(juce::Component* hostComponent, LoginUtilities& state)
    : fullNameField({}, 0), emailField({}, 0), passwordField("passwordField", '*'),
      confirmField("confirmPasswordField", '*'), showHideButton({}), cloudChoice({}), localChoice({}),
      syncInfoButton("?"), loginEmailField({}, 0), loginPasswordField("loginPasswordField", '*'),
      loginShowHideButton({}), appleButton({}), googleButton({}), phoneButton({}), signInState(state),
      host(hostComponent)
{
    for (auto* label :
         {&fullNameLabel, &emailLabel, &confirmLabel, &syncModeLabel, &loginEmailLabel, &loginPasswordLabel})
        styleLabel(*label, 14.0f);
    styleLabel(passwordLabel, 16.0f);
    styleLabel(requirementsHeading, 12.0f);
    styleLabel(syncRequiredNotice, 11.0f);
    syncRequiredNotice.setJustification(juce::Justification::centred);
    styleStyledText(requirementsList, 12.0f, juce::Justification::topLeft);
    styleStyledText(offlineInfoText, 14.0f, juce::Justification::topLeft);

    // These children start visible, while the social ones are added hidden in
    // setupSocialComponents. They need a parent before a mode is shown, because setGroupVisible
    // passes over a component without one.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &fullNameLabel,    &fullNameField,      &emailLabel,         &emailField,
             &passwordLabel,    &passwordField,      &confirmLabel,       &confirmField,
             &showHideButton,   &signupButton,       &loginLink,          &requirementsHeading,
             &requirementsList, &syncModeLabel,      &cloudChoice,        &localChoice,
             &syncInfoButton,   &syncRequiredNotice, &privacyLink,        &loginEmailLabel,
             &loginEmailField,  &loginPasswordLabel, &loginPasswordField, &loginShowHideButton,
             &signInButton,     &forgotPasswordLink, &backLink,           &offlineInfoText,
             &proceedButton,    &closeButton})
        addAndMakeVisible(c);

    showHideButton.onClick = [this] { togglePasswordVisibility(); };
    loginShowHideButton.onClick = [this] { maskLoginPassword(); };

    // The button only points to the look and does not own it; the destructor takes it off again.
    signupButton.setLookAndFeel(&actionLook);
    signupButton.setEnabled(false);
    signupButton.onClick = [this] { onSignup(); };
    signInButton.setLookAndFeel(&actionLook);
    signInButton.onClick = [this] { onLogin(); };
    proceedButton.setLookAndFeel(&actionLook);
    proceedButton.onClick = [this] {
        // The callback is tested at the click, not here, so the host may set it at any time after
        // construction.
        if (onContinueAnonymously)
            onContinueAnonymously();
    };
    loginLink.setLookAndFeel(&linkLook);
    loginLink.onClick = [this] { applyMode(login); };
    backLink.setLookAndFeel(&linkLook);
    backLink.onClick = [this] { applyMode(signUp); };

    for (auto* choice : {&cloudChoice, &localChoice})
    {
        choice->setClickingTogglesState(true);
        // JUCE applies a radio group among siblings only, so both choices must stay children of
        // this dialog and share the same number. A click on the chosen one leaves it chosen, so
        // the pair cannot go back to no choice by clicking.
        choice->setRadioGroupId(1001);
        choice->onClick = [this] { onSyncModeChanged(); };
    }
    syncInfoButton.setClickingTogglesState(false);
    syncInfoButton.onClick = [this] {
        if (onShowSyncModeInfo)
            onShowSyncModeInfo();
    };

    privacyLink.setFont(juce::Font(11.0f), false, juce::Justification::centred);
    opensAddress(privacyLink, juce::String(AppConstants::websiteUrl) + "/privacy");
    forgotPasswordLink.setFont(juce::Font(14.0f, juce::Font::underlined), false, juce::Justification::centred);
    opensAddress(forgotPasswordLink, AppConstants::websiteUrl);

    closeButton.setButtonText("X");
    closeButton.setLookAndFeel(&closeLook);
    closeButton.onClick = [this] {
        // The fields are emptied before the host hears of the close, so no typed password stays
        // behind in a dialog that is only hidden. The host's callback comes last, and nothing here
        // touches the dialog after it.
        clearAllFields();
        if (onCloseRequested)
            onCloseRequested();
        else if (getParentComponent() != nullptr)
            setVisible(false);
    };
    // Escape in a field leaves as the close control does, where the host takes the close.
    for (auto* field :
         {&fullNameField, &emailField, &passwordField, &confirmField, &loginEmailField, &loginPasswordField})
        field->onEscapeKey = [this] {
            // triggerClick posts the click instead of running it at once, so the field's key
            // handler has returned before the host closes the dialog. With the close button
            // hidden, Escape does nothing here.
            if (onCloseRequested && closeButton.isVisible())
                closeButton.triggerClick();
        };

    setupSocialComponents();
    applyTexts();

    // Cloud sync starts as the choice and the question itself stays hidden, so the form can be
    // sent without a pick. The same choice is written to the shared sign-in state, and the flags,
    // that state and the two buttons must agree.
    syncModeSelected = true;
    syncModeChoiceHidden = true;
    signInState.cloudSyncMode = true;
    cloudChoice.setSelected(true);
    localChoice.setSelected(false);
    signupButton.setEnabled(true);
    signInButton.setEnabled(true);
    applyThemeColours();
    // Registered last, when all that localeChanged refreshes has been built; the destructor
    // removes it first.
    LocaleManager::getInstance().addLocaleListener(this);
}

AuthSignupDialog::~AuthSignupDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // These dialogs lie over the top-level component, not inside this card, so removing the card
    // from its parent would not take them away. They are destroyed here while the dialog's other
    // members still exist.
    errorDialog.reset();
    twoFactorDialog.reset();
    claimDialog.reset();
    emailNoticeDialog.reset();
    phoneDialog.reset();
    socialCoordinator.cancel();
    // Lists each button that was given one of this dialog's looks. A button that gets such a look
    // later on has to be added here too, so that it lets go of the look before the look is
    // destroyed.
    for (auto* button :
         {&socialCancelButton, &signupButton, &signInButton, &loginLink, &backLink, &closeButton, &proceedButton})
        button->setLookAndFeel(nullptr);
}

void AuthSignupDialog::setupSocialComponents()
{
    // The tab index must not be cast to Mode, because the two count differently: tab 2 is login,
    // whose value is 1.
    tabStrip.onTabChanged = [this](int tab) { applyMode(tab == 0 ? signUp : tab == 1 ? social : login); };
    addChildComponent(tabStrip);
    // The icon belongs to the tab's position, not its label: it is set while the strip still has
    // no labels, which applyTexts supplies afterwards.
    tabStrip.setTabIcon(1, SignInIcons::qrCode);

    styleStyledText(socialHeadline, 18.0f, juce::Justification::centred);
    // Added without being made visible, as are the other social parts; setSocialComponentsVisible
    // shows them when the social card is up.
    addChildComponent(socialHeadline);
    for (auto [button, icon] :
         {std::pair{&appleButton, SignInIcons::apple}, std::pair{&googleButton, SignInIcons::google},
          std::pair{&phoneButton, SignInIcons::qrCode}})
    {
        button->setFontSize(15.0f);
        button->setMainIconFromSvg(icon);
        addChildComponent(*button);
    }
    appleButton.onClick = [this] { beginSocialSignIn(social::Provider::Apple); };
    googleButton.onClick = [this] { beginSocialSignIn(social::Provider::Google); };
    phoneButton.onClick = [this] { beginPhoneSignIn(); };
    styleStyledText(socialStatusText, 16.0f, juce::Justification::centred);
    addChildComponent(socialStatusText);
    socialCancelButton.setLookAndFeel(&linkLook);
    socialCancelButton.onClick = [this] {
        // The sign-in is stopped first and the card freed after it, the same order as in
        // applyMode, so the provider buttons do not come back while the old attempt still runs.
        socialCoordinator.cancel();
        setSocialIdle();
    };
    addChildComponent(socialCancelButton);
    styleStyledText(socialFootnote, 18.0f, juce::Justification::centred);
    addChildComponent(socialFootnote);
}

void AuthSignupDialog::applySocialLocaleStrings()
{
    tabStrip.setTabs({text("authtabs_create_account"), text("authtabs_social"), text("authtabs_login")});
    socialHeadline.setText(text("social_card_headline"));
    setButtonTextIfChanged(appleButton, text("social_continue_with_apple"));
    setButtonTextIfChanged(googleButton, text("social_continue_with_google"));
    setButtonTextIfChanged(phoneButton, text("phonesignin_button"));
    setButtonTextIfChanged(socialCancelButton, text("twofactor_cancel"));
    // Has to follow the button texts above, since it reads them back. Both states get the same
    // words, so a change of state never changes the label.
    for (auto* button : {&appleButton, &googleButton, &phoneButton})
        button->setStateTexts(button->getButtonText(), button->getButtonText());
    socialFootnote.setText(text("social_footnote_hidden_email") + "\n\n"
                           + text("social_footnote_browser").replace("{provider}", "Apple / Google"));
    // A status in progress was handed in ready-made by the caller of setSocialBusy and cannot be
    // looked up again here, so it stays in its old language until the next status.
    if (!socialBusy)
        socialStatusText.setText({});
}

void AuthSignupDialog::applyTexts()
{
    fullNameLabel.setText(text("signupform_full_name"));
    emailLabel.setText(text("signupform_email"));
    passwordLabel.setText(text("signupform_password"));
    confirmLabel.setText(text("signupform_confirm_password"));
    requirementsHeading.setText(text("signupform_password_requirements"));
    // Makes two lines with two rules each, parted by a bullet. The bullet is given as UTF-8 bytes
    // through fromUTF8, because a plain juce::String literal is meant for ASCII only.
    requirementsList.setText(text("signupform_req_length") + juce::String::fromUTF8(" \xe2\x80\xa2 ")
                             + text("signupform_req_uppercase") + "\n" + text("signupform_req_lowercase")
                             + juce::String::fromUTF8(" \xe2\x80\xa2 ") + text("signupform_req_number"));
    syncModeLabel.setText(text("sync_mode_label"));
    syncRequiredNotice.setText(text("sync_mode_required"));
    loginEmailLabel.setText(text("signupform_email"));
    loginPasswordLabel.setText(text("signupform_password"));
    offlineInfoText.setText(text("anonymous_info_text"));

    // A sign-up in flight keeps its button disabled, but the button says SIGN UP again.
    setButtonTextIfChanged(signupButton, text("signupform_sign_up"));
    setButtonTextIfChanged(loginLink, text("signupform_login_link"));
    setButtonTextIfChanged(signInButton, text("loginform_sign_in"));
    setButtonTextIfChanged(backLink, text("loginform_back_to_signup"));
    setButtonTextIfChanged(proceedButton, text("anonymous_proceed_button"));
    setButtonTextIfChanged(privacyLink, text("privacy_policy"));
    setButtonTextIfChanged(forgotPasswordLink, text("loginform_forgot_password"));
    forgotPasswordLink.setTooltip(text("loginform_forgot_password_tooltip"));
    cloudChoice.setStateTexts(text("sync_mode_cloud"), text("sync_mode_cloud"));
    localChoice.setStateTexts(text("sync_mode_local"), text("sync_mode_local"));
    for (auto* toggle : {&showHideButton, &loginShowHideButton})
        toggle->setStateTexts(text("signupform_show"), text("signupform_hide"));

    setPlaceholder(fullNameField, text("signupform_full_name_placeholder"));
    setPlaceholder(emailField, text("signupform_email_placeholder"));
    setPlaceholder(passwordField, text("signupform_password_placeholder"));
    setPlaceholder(confirmField, text("signupform_confirm_password_placeholder"));
    setPlaceholder(loginEmailField, text("signupform_email_placeholder"));
    setPlaceholder(loginPasswordField, text("signupform_password_placeholder"));

    applySocialLocaleStrings();
}

void AuthSignupDialog::localeChanged()
{
    // The refresh runs later on the message thread, and the dialog may be deleted in between; the
    // safe pointer then reads null and the call ends. A dialog without a parent at that moment is
    // passed over as well.
    juce::Component::SafePointer<AuthSignupDialog> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (safe == nullptr || safe->getParentComponent() == nullptr)
            return;
        safe->applyTexts();
        // Comes after the new texts because their lengths can differ; the bounds have not changed,
        // so JUCE would not call resized by itself.
        safe->resized();
        safe->applyThemeColours();
        safe->repaint();
    });
}

void AuthSignupDialog::applyThemeColours()
{
    // Colours go to the shared looks and, further down, to the buttons themselves. In JUCE a
    // colour set on a component wins over its look's, so changing only the look would leave the
    // button text as it was.
    for (auto* look : std::initializer_list<juce::LookAndFeel*>{&linkLook, &actionLook})
    {
        look->setColour(juce::TextButton::textColourOffId, primary());
        look->setColour(juce::TextButton::textColourOnId, primary());
    }
    linkLook.setColour(juce::TextButton::buttonColourId, TC::Text::COMBOBOX_BACKGROUND);
    actionLook.setColour(juce::TextButton::buttonColourId, TC::DialogOverlay::BACKGROUND);

    for (auto* field :
         {&fullNameField, &emailField, &passwordField, &confirmField, &loginEmailField, &loginPasswordField})
    {
        field->setColour(juce::TextEditor::backgroundColourId, TC::Auth::PILL_EDITOR_BG.withAlpha((juce::uint8) 0x66));
        field->setColour(juce::TextEditor::outlineColourId, TC::Auth::PILL_EDITOR_OUTLINE);
        field->setColour(juce::TextEditor::focusedOutlineColourId, TC::Auth::PILL_EDITOR_FOCUSED);
        field->setColour(juce::CaretComponent::caretColourId, primary());
        field->setColour(juce::TextEditor::textColourId, TC::Text::COMBOBOX_BACKGROUND);
        field->textColour = primary();
        // Hands the field its own placeholder back, which keeps the words and takes up the theme's
        // current placeholder colour.
        setPlaceholder(*field, field->placeholderText);
    }

    for (auto* label : {&fullNameLabel, &emailLabel, &passwordLabel, &confirmLabel, &syncModeLabel, &loginEmailLabel,
                        &loginPasswordLabel})
        label->setTextColour(primary());
    requirementsHeading.setTextColour(primary(0xD1));
    requirementsList.setColour(primary(0xB8));
    syncRequiredNotice.setTextColour(TC::Status::WARNING_ORANGE);
    for (auto* link : {&privacyLink, &forgotPasswordLink})
        link->setColour(juce::HyperlinkButton::textColourId, Theme::readableText(TC::Status::LINK_BLUE));
    for (auto* button :
         {&loginLink, &signupButton, &signInButton, &backLink, &proceedButton, &socialCancelButton, &closeButton})
        button->setColour(juce::TextButton::textColourOffId, primary());
    for (auto* button : {&loginLink, &signupButton, &signInButton, &backLink, &proceedButton, &socialCancelButton})
        button->setColour(juce::TextButton::textColourOnId, primary());
    offlineInfoText.setColour(primary(0xE6));
    socialHeadline.setColour(primary(0xE6));
    socialStatusText.setColour(primary(0xD9));
    socialFootnote.setColour(primary(0x9E));
    tabStrip.repaint();
    appleButton.refreshThemeColours();
    googleButton.refreshThemeColours();
    if (errorDialog != nullptr)
        errorDialog->refreshThemeColours();
}

void AuthSignupDialog::refreshThemeColours()
{
    applyThemeColours();
    // Needed because paint itself draws the card surface, the title and the dividers in theme
    // colours, which no child repaints.
    repaint();
}

// Switches the card and reports it, even when the mode stays the same. Going from a busy social
// card to login cancels the attempt and frees the card first; applying social again while busy
// lets the attempt go on.
void AuthSignupDialog::applyMode(Mode newMode)
{
    if (newMode != social && mode == social && socialBusy)
    {
        socialCoordinator.cancel();
        setSocialIdle();
    }
    mode = newMode;
    // Called directly, since the size stays the same and JUCE would not do it. The host is told
    // last, so its callback already finds the new mode and layout.
    resized();
    repaint();
    if (onModeChanged)
        onModeChanged();
}

namespace
{
// Components without a parent are left as they are, so a control that was taken out of the card is
// not switched on by accident.
void setGroupVisible(std::initializer_list<juce::Component*> group, bool visible)
{
    for (auto* component : group)
        if (component->getParentComponent() != nullptr)
            component->setVisible(visible);
}
} // namespace

// Touches its own group only. Showing one form does not hide another, so the caller has to switch
// the other groups off itself.
void AuthSignupDialog::setSignupComponentsVisible(bool visible)
{
    setGroupVisible({&fullNameLabel, &fullNameField, &emailLabel, &emailField, &passwordLabel, &passwordField,
                     &confirmLabel, &confirmField, &requirementsHeading, &requirementsList, &showHideButton,
                     &signupButton, &loginLink},
                    visible);
}

void AuthSignupDialog::setLoginComponentsVisible(bool visible)
{
    setGroupVisible({&loginEmailLabel, &loginEmailField, &loginPasswordLabel, &loginPasswordField, &loginShowHideButton,
                     &signInButton, &forgotPasswordLink, &backLink},
                    visible);
}

void AuthSignupDialog::setSocialComponentsVisible(bool visible)
{
    setGroupVisible({&socialHeadline, &appleButton, &googleButton, &phoneButton, &socialStatusText, &socialFootnote},
                    visible);
    // The cancel link needs three things at once: the social card shown, a sign-in running, and
    // one that may be cancelled. A busy state set with cancellable false therefore keeps the link
    // hidden.
    setGroupVisible({&socialCancelButton}, visible && socialBusy && socialCancelShown);
}

void AuthSignupDialog::setSyncModeComponentsVisible(bool visible)
{
    // The hidden flag overrules the caller: with the constructor's settings, asking for true still
    // gives false and the whole block stays away. The notice further needs that no choice has been
    // made.
    const bool shown = visible && !syncModeChoiceHidden;
    setGroupVisible({&syncModeLabel, &cloudChoice, &localChoice, &syncInfoButton, &privacyLink}, shown);
    setGroupVisible({&syncRequiredNotice}, shown && !syncModeSelected);
}

// The flags are stored first because setSocialComponentsVisible reads them. The status is then set
// and its font fitted before the layout runs, so the layout meets the final font.
void AuthSignupDialog::setSocialBusy(bool busy, const juce::String& status, bool cancellable)
{
    socialBusy = busy;
    socialCancelShown = cancellable;
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&appleButton, &googleButton, &phoneButton, &tabStrip})
        c->setEnabled(!busy);
    socialStatusText.setText(status);
    fitSocialStatusFont();
    socialCancelButton.setVisible(mode == social && busy && cancellable);
    // In another mode the social parts are not on show, so the layout is left alone.
    if (mode == social)
        resized();
    repaint();
}

void AuthSignupDialog::fitSocialStatusFont()
{
    // Before the first layout there is no width to measure against, so the font stays as it is.
    if (socialStatusText.getWidth() <= 0)
        return;
    // Starts from the largest size each time, so a short status after a long one grows back. If
    // the text needs 60 px at 16, 52 at 15 and 46 at 14, the loop stops at 14.
    for (float size : {16.0f, 15.0f, 14.0f, 13.0f, 12.0f})
    {
        socialStatusText.setFont(juce::Font(size, juce::Font::plain));
        if (socialStatusText.getPreferredHeightForWidth(socialStatusText.getWidth()) <= 48)
            return;
    }
    socialStatusText.setFont(juce::Font(11.0f, juce::Font::plain));
}

void AuthSignupDialog::showServiceUnreachable()
{
    // It names the home's way to test without an account: offline the home's own new test stays
    // on this computer, and TEST ANONYMOUSLY is not shown there.
    showError(text(AppState::getInstance().isOffline() ? "signin_service_unreachable_message_offline"
                                                       : "signin_service_unreachable_message"),
              text("signin_service_unreachable_title"));
}

void AuthSignupDialog::showError(const juce::String& message, const juce::String& title)
{
    // Destroys the earlier dialog before the new one is made. With the assignment alone, the new
    // one would be created while the old one was still on screen.
    errorDialog.reset();
    errorDialog = CustomErrorDialog::show(
        getTopLevelComponent(), title.isNotEmpty() ? title : text("signupdialog_signup_error_title"), message, {});
    // The result may be null or have no parent. Keyboard focus can only go to a component that is
    // on screen, so these steps are skipped then.
    if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
    {
        errorDialog->toFront(true);
        errorDialog->grabKeyboardFocus();
        errorDialog->setAlwaysOnTop(true);
    }
}

void AuthSignupDialog::mouseDown(const juce::MouseEvent& event)
{
    mouseDownPosition = event.getPosition();
}

void AuthSignupDialog::mouseUp(const juce::MouseEvent& event)
{
    // The cast drops the fraction, so a movement of less than 10 px still counts as a click: 6
    // across and 7 down is about 9.2 and becomes 9, while 6 and 8 gives 10 and is taken as a drag.
    const int distance = (int) mouseDownPosition.getDistanceFrom(event.getPosition());
    if (distance > 9)
        return;
    // A click on the card's empty area takes the caret out of a field. Only the type of the
    // focused component is tested, not whether it belongs to this dialog; other focused controls
    // keep their focus.
    if (auto* focused = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()))
        focused->giveAwayKeyboardFocus();
}

void AuthSignupDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintCardSurface(g, getWidth(), getHeight());

    if (mode == anonymous)
    {
        // Set at the top of its box: centred in the whole box it would run into the text below,
        // which starts at y = 60.
        g.setColour(primary());
        g.setFont(juce::Font(21.0f, juce::Font::bold));
        // Leaves 40 px at each side, so a card 500 wide gives the title 420. The limits keep width
        // and height from going negative on a card narrower than 80 px or not yet sized.
        g.drawFittedText(text("offline_testing_title"), 40, 18, std::max(getWidth() - 80, 0),
                         std::min(std::max(getHeight(), 0), 72), juce::Justification::centredTop, 2);
    }
    else if (mode == signUp || mode == login)
    {
        g.setColour(TC::Auth::DIVIDER);
        // A divider that the layout has not placed is an empty rectangle and is left out. The
        // social card has no dividers and gets its surface only.
        for (const auto& divider : {dividerOne, dividerTwo})
            if (divider.getWidth() > 0 && divider.getHeight() > 0)
                g.fillRect(divider);
    }
}
