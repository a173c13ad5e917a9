/*
 * Runs the code-entry step from building the form to handing over one answer. Edits in the code
 * box pass through codeEdited, which keeps digits only and enables VERIFY at six of them.
 * verifyOTP and cancel both empty the two stored callbacks before DialogFrame::finish runs the
 * chosen one, so at most one callback is ever called. Work that ends later, such as a resend
 * answer or a language change, is posted to the message thread and reaches the dialog through a
 * safe pointer, because the owner may have deleted it by then.
 */
#include "account/signin/TwoFactorAuthDialog.h"
#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "net/TaskManager.h"
#include "ui/dialogs/DialogFrame.h"

namespace TC = TemplateConstantsV2;

namespace
{
const char* const digits = "0123456789";

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Leaves a button alone when its caption already matches, so a language change that yields the
// same word causes no repaint.
void setTextIfChanged(juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() != newText)
    {
        button.setButtonText(newText);
        button.repaint();
    }
}
} // namespace

// Builds the dialog and hands ownership to the caller in every case. Without a parent the dialog
// is returned unplaced and without focus.
std::unique_ptr<TwoFactorAuthDialog> TwoFactorAuthDialog::show(juce::Component* parent, const juce::String& contact,
                                                               std::function<void(const juce::String&)> onSubmit,
                                                               std::function<void()> onCancel, bool twoFactorEnabled,
                                                               const juce::String& contactMethod)
{
    auto dialog = std::make_unique<TwoFactorAuthDialog>(contact, twoFactorEnabled, std::move(onSubmit),
                                                        std::move(onCancel), contactMethod);
    if (parent == nullptr)
        return dialog;
    DialogFrame::present(*parent, *dialog, defaultWidth, defaultHeight);
    // JUCE expects a component to be on screen when it takes the keyboard focus, so a dialog in a
    // hidden parent skips this.
    if (dialog->isShowing())
        dialog->codeField->grabKeyboardFocus();
    return dialog;
}

TwoFactorAuthDialog::TwoFactorAuthDialog(const juce::String& contactText, bool enabled,
                                         std::function<void(const juce::String&)> onSubmit,
                                         std::function<void()> onCancel, const juce::String& method)
    : contact(contactText), twoFactorEnabled(enabled), contactMethod(method), submitFunction(std::move(onSubmit)),
      cancelFunction(std::move(onCancel))
{
    // Also adds the label as a visible child, which is why messageLabel has to be hidden again
    // after it is styled.
    const auto styleLabel = [this](juce::Label& label, const juce::String& content, const juce::Font& font) {
        label.setText(content, juce::dontSendNotification);
        label.setFont(font);
        label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(label);
    };
    styleLabel(titleLabel, text("twofactor_title"), juce::Font(24.0f, juce::Font::bold));
    styleLabel(instructionLabel, text("twofactor_instruction_prefix") + getContactMethodText(), juce::Font(16.0f));
    styleLabel(contactLabel, contact, juce::Font(14.0f));
    styleLabel(statusLabel, text(twoFactorEnabled ? "twofactor_status_enabled" : "twofactor_status_disabled"),
               juce::Font(14.0f, juce::Font::bold));

    // Created before setSize and applyThemeColours run, since resized uses the field without a
    // null check.
    codeField = std::make_unique<OTPInputField>([this](const juce::String& t) { codeEdited(t); });
    codeField->setJustification(juce::Justification::centred);
    codeField->setMultiLine(false);
    codeField->setReturnKeyStartsNewLine(false);
    codeField->setReadOnly(false);
    codeField->setScrollbarsShown(false);
    codeField->setCaretVisible(true);
    codeField->setPopupMenuEnabled(false);
    codeField->setInputRestrictions(6, digits);
    codeField->setKeyboardType(juce::TextInputTarget::numericKeyboard);
    codeField->setFont(juce::Font(30.0f, juce::Font::bold));
    addAndMakeVisible(*codeField);
    // The raw pointer stays valid because blockBehind is declared after codeField and is therefore
    // destroyed before it.
    blockBehind.setDefaultControl(codeField.get());

    styleLabel(messageLabel, {}, juce::Font(14.0f));
    messageLabel.setVisible(false);

    const auto setupButton = [this](juce::TextButton& button, const char* key, std::function<void()> click) {
        button.setButtonText(text(key));
        // The button keeps only a pointer to buttonLook, which the destructor has to take back.
        button.setLookAndFeel(&buttonLook);
        button.onClick = std::move(click);
        addAndMakeVisible(button);
    };
    setupButton(verifyButton, "twofactor_verify", [this] { verifyOTP(); });
    setupButton(cancelButton, "twofactor_cancel", [this] { cancel(); });
    setupButton(resendButton, "twofactor_resend_code", [this] { resendVerificationCode(); });
    verifyButton.setEnabled(false);

    applyThemeColours();
    // A size change calls resized at once, so every child has to exist by this point.
    setSize(defaultWidth, defaultHeight);
    // Registered last, when all the parts that relabel touches are in place.
    LocaleManager::getInstance().addLocaleListener(this);
}

TwoFactorAuthDialog::~TwoFactorAuthDialog()
{
    // Unregistered first, so no language change arrives while the parts are being taken down.
    LocaleManager::getInstance().removeLocaleListener(this);
    // buttonLook is declared after the buttons and so is destroyed before them; without this reset
    // they would briefly point to a look that is gone.
    for (auto* button : {&verifyButton, &cancelButton, &resendButton})
        button->setLookAndFeel(nullptr);
    codeField->setLookAndFeel(nullptr);
}

// An unknown or empty method counts as email, since only "sms" and "phone" are compared, ignoring
// case.
juce::String TwoFactorAuthDialog::getContactMethodText() const
{
    const bool phone = contactMethod.equalsIgnoreCase("sms") || contactMethod.equalsIgnoreCase("phone");
    return text(phone ? "twofactor_phone" : "twofactor_email");
}

// ---- entry and answers ------------------------------------------------------------------------

void TwoFactorAuthDialog::codeEdited(const juce::String& entered)
{
    // Skips calls made while this method is itself rewriting the text, and calls from the field's
    // own constructor, when codeField is not yet assigned.
    if (filtering || codeField == nullptr)
        return;
    // Resets the flag on every way out of the method.
    const juce::ScopedValueSetter<bool> guard(filtering, true);
    const auto kept = entered.retainCharacters(digits);
    if (kept != entered)
    {
        // The text is rewritten only when something was dropped, so plain digit entry does not
        // move the caret. For example "12a3" becomes "123" with the caret placed after the 3.
        codeField->setText(kept, juce::dontSendNotification);
        codeField->setCaretPosition(kept.length());
    }
    // Reads the field again instead of using the argument, so the button follows what the box
    // really holds after filtering.
    verifyButton.setEnabled(codeField->getText().length() == 6);
    verifyButton.repaint();
}

// Checks the length itself, so a call that does not come from the enabled button is also held to
// six digits. With fewer, the dialog stays open, keeps its callbacks and shows a message.
void TwoFactorAuthDialog::verifyOTP()
{
    messageLabel.setVisible(false);
    // Copied out of the field because the submit callback may delete the dialog, and the field
    // with it.
    const auto code = codeField->getText();
    if (code.length() != 6)
    {
        messageLabel.setText(text("error_please_enter_digits"), juce::dontSendNotification);
        messageLabel.setVisible(true);
        return;
    }
    // The callback moves to a local and both members are emptied before finish, so a second VERIFY
    // or a late CANCEL finds nothing to call. A moved-from std::function has no specified content,
    // hence the explicit nullptr.
    auto submit = std::move(submitFunction);
    submitFunction = nullptr;
    cancelFunction = nullptr;
    // The lambda owns all it needs and touches no member, so it can run even if the dialog goes
    // away during the call. An empty callback is simply skipped.
    DialogFrame::finish(*this, [submit = std::move(submit), code] {
        if (submit)
            submit(code);
    });
}

// Mirrors verifyOTP: it drops the submit callback and passes on the cancel callback, which can run
// only once.
void TwoFactorAuthDialog::cancel()
{
    auto cancelled = std::move(cancelFunction);
    submitFunction = nullptr;
    cancelFunction = nullptr;
    DialogFrame::finish(*this, [cancelled = std::move(cancelled)] {
        if (cancelled)
            cancelled();
    });
}

void TwoFactorAuthDialog::resendVerificationCode()
{
    // The dispatcher answers the first request after a challenge login at once, sends a resend
    // for a pending challenge and a new code request to the contact address without one; the
    // "resent" text shows only when the service accepted it.
    resendButton.setEnabled(false);
    // Becomes null when the dialog is deleted, so an answer that comes too late is dropped.
    juce::Component::SafePointer<TwoFactorAuthDialog> safe(this);
    TaskManager::getInstance().auth()->requestLoginTwoFactorCode(contact, [safe](bool ok, juce::String answer) {
        // Labels and buttons may be touched only on the message thread, so the answer is carried
        // there by value before the pointer is looked at.
        juce::MessageManager::callAsync([safe, ok, answer] {
            auto* self = safe.getComponent();
            if (self == nullptr)
                return;
            self->resendButton.setEnabled(true);
            // On failure the answer text itself is shown. Either way the button is usable again,
            // so the user can ask once more.
            self->messageLabel.setText(ok ? text("error_verification_resent") : answer, juce::dontSendNotification);
            self->messageLabel.setVisible(true);
        });
    });
}

// ---- look ----------------------------------------------------------------------------------------

void TwoFactorAuthDialog::applyThemeColours()
{
    buttonLook.refreshThemeColours();
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    instructionLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    contactLabel.setColour(juce::Label::textColourId, Theme::readableText(TC::CorePalette::PURPLE_MAGENTA));
    statusLabel.setColour(
        juce::Label::textColourId,
        Theme::readableText(twoFactorEnabled ? TC::Status::TWO_FA_ENABLED : TC::CorePalette::ACTIVE_ORANGE));
    messageLabel.setColour(juce::Label::textColourId, Theme::readableText(TC::CorePalette::WARNING_RED));
    if (codeField != nullptr)
    {
        // The colours go to the field's look as well as to the field, because JUCE prefers a
        // component's own colour while drawing code may ask the look directly.
        codeField->getLook().setColour(juce::TextEditor::backgroundColourId, TC::CorePalette::DARK_PURPLE_BLACK);
        codeField->setColour(juce::TextEditor::backgroundColourId, TC::CorePalette::DARK_PURPLE_BLACK);
        codeField->getLook().setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
        codeField->getLook().setColour(juce::TextEditor::outlineColourId, TC::Text::COMBOBOX_BACKGROUND);
        codeField->getLook().setColour(juce::TextEditor::focusedOutlineColourId, TC::Text::COMBOBOX_BACKGROUND);
        codeField->setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
        codeField->setColour(juce::TextEditor::outlineColourId, TC::Text::COMBOBOX_BACKGROUND);
        codeField->setColour(juce::TextEditor::focusedOutlineColourId, TC::Text::COMBOBOX_BACKGROUND);
        codeField->setColour(juce::CaretComponent::caretColourId, TC::Text::PRIMARY);
        // In JUCE a new text colour applies only to text inserted later; this recolours the digits
        // already typed.
        codeField->applyColourToAllText(TC::Text::PRIMARY);
    }
    for (auto* button : {&verifyButton, &cancelButton, &resendButton})
    {
        button->setColour(juce::TextButton::textColourOffId, TC::Text::PRIMARY);
        button->setColour(juce::TextButton::textColourOnId, TC::CorePalette::ACCENT_PINK);
    }
}

void TwoFactorAuthDialog::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

// The relabelling is posted rather than done inside the notification. A dialog that has no parent
// when the message arrives, such as one already answered, is left as it is.
void TwoFactorAuthDialog::localeChanged()
{
    juce::Component::SafePointer<TwoFactorAuthDialog> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (auto* self = safe.getComponent(); self != nullptr && self->getParentComponent() != nullptr)
            self->relabel();
    });
}

// Sets the same keys as the constructor, so a text added there belongs here too. contactLabel is
// left out because it shows the address, not a translation.
void TwoFactorAuthDialog::relabel()
{
    titleLabel.setText(text("twofactor_title"), juce::dontSendNotification);
    instructionLabel.setText(text("twofactor_instruction_prefix") + getContactMethodText(), juce::dontSendNotification);
    setTextIfChanged(verifyButton, text("twofactor_verify"));
    setTextIfChanged(cancelButton, text("twofactor_cancel"));
    setTextIfChanged(resendButton, text("twofactor_resend_code"));
    statusLabel.setText(text(twoFactorEnabled ? "twofactor_status_enabled" : "twofactor_status_disabled"),
                        juce::dontSendNotification);
    applyThemeColours();
    repaint();
}

void TwoFactorAuthDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight(), false);
}

// Stacks the rows from the top inside a 20 pixel margin. At 400 by 450 the code box starts at y
// 185, the message line at 255, VERIFY at 305 and the lower two buttons at 360.
void TwoFactorAuthDialog::resized()
{
    const int cw = std::max(getWidth() - 40, 0);
    int y = 20;
    int left = std::max(getHeight() - 40, 0);
    // Hands out the next strip of height and never more than is left, so in a low window the later
    // rows shrink, down to zero, instead of getting negative heights.
    const auto take = [&](int nominal) {
        const int h = std::min(nominal, left);
        const int top = y;
        y += h;
        left -= h;
        return std::pair<int, int>{top, h};
    };
    const auto row = [&](juce::Component& c, int nominal) {
        const auto [top, h] = take(nominal);
        c.setBounds(20, top, cw, h);
    };

    row(titleLabel, 40);
    take(10);
    row(instructionLabel, 30);
    take(5);
    row(contactLabel, 25);
    take(10);
    row(statusLabel, 25);
    take(20);
    {
        const auto [top, h] = take(50);
        const int fieldWidth = std::min(cw, 280);
        codeField->setBounds((getWidth() - fieldWidth) / 2, top, fieldWidth, h);
    }
    take(20);
    row(messageLabel, 30);
    take(20);
    // The buttons keep a fixed height of 40; the take(55) that follows moves y past VERIFY and a
    // gap of 15.
    verifyButton.setBounds(20 + (cw - 150) / 2, y, 150, 40);
    take(55);
    // Two equal buttons with 20 between them: at width 400, cw is 360 and b is 170, so RESEND CODE
    // covers x 20 to 190 and CANCEL 210 to 380.
    const int b = (cw - 20) / 2;
    resendButton.setBounds(20, y, b, 40);
    cancelButton.setBounds(40 + b, y, b, 40);
}
