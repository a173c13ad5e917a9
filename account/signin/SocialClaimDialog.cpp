/*
 * Asks for a password to connect a provider's identity to the address shown, and passes it to the
 * owner's callback. The button and the Return key both lead to submit(), which disables the
 * controls until showError() enables them for another try; cancel() gives up the callbacks and
 * ends the dialog. The constructor and the locale and theme handlers share the same two apply
 * methods, so texts and colours are set in one place.
 */
#include "account/signin/SocialClaimDialog.h"
#include "ui/theme/ThemeContrast.h"

#include "account/signin/SocialDialogParts.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"

namespace TC = TemplateConstantsV2;
using SocialDialogParts::text;

SocialClaimDialog::SocialClaimDialog(social::Provider provider, const juce::String& address,
                                     std::function<void(const juce::String&)> submitted,
                                     std::function<void()> cancelled)
    : providerName(social::displayName(provider)), isApple(provider == social::Provider::Apple), email(address),
      onSubmit(std::move(submitted)), onCancel(std::move(cancelled)),
      passwordField(std::make_unique<TransparentTextEditor>("claimPassword", (juce::juce_wchar) '*'))
{
    const auto style = [this](juce::Label& line, const juce::Font& font, juce::Justification justification) {
        line.setFont(font);
        line.setJustificationType(justification);
        line.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(line);
    };
    style(titleLabel, juce::Font(22.0f, juce::Font::bold), juce::Justification::centred);
    style(bodyLabel, juce::Font(14.0f), juce::Justification::centredTop);
    // A minimum scale of 1 stops JUCE from squeezing the letters horizontally when a translation
    // is long.
    bodyLabel.setMinimumHorizontalScale(1.0f);
    style(emailLabel, juce::Font(14.0f, juce::Font::bold), juce::Justification::centred);
    emailLabel.setText(email, juce::dontSendNotification);
    style(noteLabel, juce::Font(12.0f), juce::Justification::centredTop);
    noteLabel.setMinimumHorizontalScale(1.0f);
    // Has to follow style(), which makes every label visible; the same goes for the error label
    // below.
    noteLabel.setVisible(isApple);
    style(errorLabel, juce::Font(13.0f), juce::Justification::centred);
    errorLabel.setVisible(false);

    passwordField->setReturnKeyStartsNewLine(false);
    passwordField->onReturnKey = [this] { submit(); };
    passwordField->onEscapeKey = [this] { cancel(); }; // the field takes Escape: it cancels there too
    blockBehind.setDefaultControl(passwordField.get());
    addAndMakeVisible(*passwordField);

    for (auto* button : {&cancelButton, &connectButton})
    {
        button->setLookAndFeel(&buttonLook);
        addAndMakeVisible(*button);
    }
    connectButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { cancel(); };

    applyLocaleStrings();
    applyThemeColours();
    // Comes after the labels and buttons are set up, as the size change runs resized(). Both
    // heights leave the same spare room, because the Apple one adds just the note's rows.
    setSize(width, isApple ? appleHeight : height);
    // Registered last, so a language change cannot reach a dialog that is still being built; the
    // destructor unregisters first for the same reason.
    LocaleManager::getInstance().addLocaleListener(this);
}

SocialClaimDialog::~SocialClaimDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // JUCE expects a look-and-feel to have no users left when it is destroyed, so the buttons let
    // go of buttonLook before the members are torn down.
    for (auto* button : {&cancelButton, &connectButton})
        button->setLookAndFeel(nullptr);
}

void SocialClaimDialog::submit()
{
    // Return and CONNECT can both arrive while a request is running; the second is dropped, so the
    // owner gets one password per attempt.
    if (busy)
        return;
    const auto password = passwordField->getText();
    // Only a wholly empty field is refused here, without calling the owner. The text is not
    // trimmed, so a single space is passed on as a password.
    if (password.isEmpty())
    {
        errorLabel.setText(text("validation_enter_password"), juce::dontSendNotification);
        errorLabel.setVisible(errorLabel.getText().isNotEmpty());
        setBusy(false);
        blockBehind.moveKeyboardTo(passwordField.get());
        return;
    }
    errorLabel.setVisible(false);
    // Busy is set before the callback runs. An owner that answers at once with showError() would
    // otherwise have its release undone, leaving the controls disabled.
    setBusy(true);
    if (onSubmit)
        onSubmit(password);
}

void SocialClaimDialog::cancel()
{
    // The callback is moved into the closing lambda, which therefore needs nothing from the dialog
    // when it runs. Both members are then nulled, so a second cancel finds no callback to run and
    // a late submit reaches nobody.
    auto cancelled = std::move(onCancel);
    onCancel = nullptr;
    onSubmit = nullptr;
    DialogFrame::finish(*this, [cancelled = std::move(cancelled)] {
        if (cancelled)
            cancelled();
    });
}

void SocialClaimDialog::setBusy(bool nowBusy)
{
    busy = nowBusy;
    // The list's type is spelled out because the buttons and the field are different classes,
    // which a plain braced list could not deduce.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&connectButton, &cancelButton, passwordField.get()})
        c->setEnabled(!busy);
    SocialDialogParts::setButtonTextIfChanged(connectButton,
                                              text(busy ? "social_claim_connecting" : "social_claim_connect"));
    repaint();
}

// The owner's answer to a failed attempt. An empty message hides the error line but still enables
// the controls again.
void SocialClaimDialog::showError(const juce::String& message)
{
    errorLabel.setText(message, juce::dontSendNotification);
    errorLabel.setVisible(message.isNotEmpty());
    // Must precede the keyboard move: a disabled JUCE component does not take the focus.
    setBusy(false);
    blockBehind.moveKeyboardTo(passwordField.get());
}

void SocialClaimDialog::applyLocaleStrings()
{
    titleLabel.setText(text("social_claim_title"), juce::dontSendNotification);
    bodyLabel.setText(text("social_claim_body").replace("{provider}", providerName), juce::dontSendNotification);
    noteLabel.setText(text("social_claim_apple_revoke_note"), juce::dontSendNotification);
    const auto placeholder = text("signupform_password_placeholder");
    passwordField->placeholderText = placeholder;
    passwordField->placeholderColour = SocialDialogParts::placeholderColour();
    passwordField->setTextToShowWhenEmpty(placeholder, passwordField->placeholderColour);
    SocialDialogParts::setButtonTextIfChanged(connectButton,
                                              text(busy ? "social_claim_connecting" : "social_claim_connect"));
    SocialDialogParts::setButtonTextIfChanged(cancelButton, text("twofactor_cancel"));
}

void SocialClaimDialog::applyThemeColours()
{
    buttonLook.refreshThemeColours();
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    bodyLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    // The cast selects the 0 to 255 overload of withAlpha, as a plain integer would be ambiguous
    // with the float one. 0xCC is 204 of 255, or 80 per cent; 0x66 below is 40 per cent.
    noteLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY.withAlpha((juce::uint8) 0xCC));
    emailLabel.setColour(juce::Label::textColourId, Theme::readableText(TC::CorePalette::PURPLE_MAGENTA));
    errorLabel.setColour(juce::Label::textColourId, TC::CorePalette::WARNING_RED);
    for (auto* button : {&cancelButton, &connectButton})
        SocialDialogParts::applyPillButtonColours(*button);

    auto& field = *passwordField;
    field.textColour = TC::Text::PRIMARY;
    field.setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
    field.setColour(juce::TextEditor::backgroundColourId, TC::Auth::PILL_EDITOR_BG.withAlpha((juce::uint8) 0x66));
    field.setColour(juce::TextEditor::outlineColourId, TC::Auth::PILL_EDITOR_OUTLINE);
    field.setColour(juce::TextEditor::focusedOutlineColourId, TC::Auth::PILL_EDITOR_FOCUSED);
    field.setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
    field.placeholderColour = SocialDialogParts::placeholderColour();
    // JUCE takes the placeholder's text and colour together, so a new colour means passing the
    // text again. It reads the text stored by applyLocaleStrings(), which the constructor
    // therefore calls first.
    field.setTextToShowWhenEmpty(field.placeholderText, field.placeholderColour);
    field.repaint();
}

void SocialClaimDialog::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void SocialClaimDialog::localeChanged()
{
    SocialDialogParts::relabelWhenStillShown(*this, [this] {
        applyLocaleStrings();
        applyThemeColours();
        repaint();
    });
}

void SocialClaimDialog::resized()
{
    const int a = std::max(0, getWidth() - 44);
    juce::Rectangle<int> area(22, 18, a, std::max(0, getHeight() - 36));
    // Cuts the next row from the top and clips it to what is left, so in a dialog that is too
    // short the last rows shrink to nothing instead of overlapping. The rows add up to 268 px, or
    // 322 with the Apple note; a new row needs the matching height constants raised.
    const auto take = [&area](int n) { return area.removeFromTop(std::min(n, area.getHeight())); };

    titleLabel.setBounds(take(34));
    take(6);
    bodyLabel.setBounds(take(64));
    take(2);
    emailLabel.setBounds(take(22));
    if (isApple)
    {
        take(6);
        noteLabel.setBounds(take(48));
    }
    take(12);
    const auto field = take(38);
    // At a width of 400, a is 356, so the field is 300 wide and starts at 22 + 28 = 50. Below 300
    // it takes the full row.
    const int fieldWidth = std::min(a, 300);
    passwordField->setBounds(22 + (a - fieldWidth) / 2, field.getY(), fieldWidth, field.getHeight());
    take(8);
    errorLabel.setBounds(take(34));
    take(8);
    SocialDialogParts::placeButtonPair(take(40), 320, 16, cancelButton, connectButton);
}

void SocialClaimDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight(), false);
}
