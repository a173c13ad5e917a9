#pragma once

#include "account/signin/OTPInputField.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The six-digit code step of a sign-in: title, the channel the code went to, the contact
    address, the status line, one code box, a message line and VERIFY, RESEND CODE and CANCEL.

    It never verifies a code itself: VERIFY with six digits hands them to the submit function,
    CANCEL calls the cancel function; either one detaches the dialog first (no parent, no
    callbacks), so the owner may delete it in the callback. Only RESEND CODE talks to the
    service, through the account dispatcher, which decides whether the code request is answered
    at once (the first after a challenge login), sent as a resend, or sent as a new code request
    to the contact address (no challenge pending). The owner keeps the dialog; it never deletes
    itself. Message thread only. */
class TwoFactorAuthDialog : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 450;

    /** Adds a new dialog to parent at min(parent - 32, 400 by 450), centred and in front, with
        the keyboard focus in the code box. */
    static std::unique_ptr<TwoFactorAuthDialog> show(juce::Component* parent, const juce::String& contact,
                                                     std::function<void(const juce::String&)> onSubmit,
                                                     std::function<void()> onCancel, bool twoFactorEnabled,
                                                     const juce::String& contactMethod);

    TwoFactorAuthDialog(const juce::String& contact, bool twoFactorEnabled,
                        std::function<void(const juce::String&)> onSubmit, std::function<void()> onCancel,
                        const juce::String& contactMethod);
    ~TwoFactorAuthDialog() override;

    /** "phone number" for a contact method of "sms" or "phone" in any case, else "email". */
    juce::String getContactMethodText() const;

    /** VERIFY: six digits leave through the submit function; fewer ask for all six. */
    void verifyOTP();
    void cancel();
    /** RESEND CODE: one code request; its answer shows in the message line. */
    void resendVerificationCode();

    void applyThemeColours();
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    // ---- parts (for the owner's and the tests' checks) ------------------------------------------
    juce::Label titleLabel, instructionLabel, contactLabel, statusLabel, messageLabel;
    OTPInputField& getCodeField() noexcept { return *codeField; }
    juce::TextButton verifyButton, cancelButton, resendButton;

private:
    void codeEdited(const juce::String& text);
    void relabel();

    std::unique_ptr<OTPInputField> codeField;
    DialogPillButtonLookAndFeel buttonLook;
    bool filtering = false;
    juce::String contact;
    bool twoFactorEnabled = true;
    juce::String contactMethod;
    std::function<void(const juce::String&)> submitFunction;
    std::function<void()> cancelFunction;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; the code box has
        the keyboard first (Escape there empties it), elsewhere Escape cancels as CANCEL does.
        Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { cancel(); }};

    JUCE_DECLARE_NON_COPYABLE(TwoFactorAuthDialog)
};
