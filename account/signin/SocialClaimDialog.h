#pragma once

#include "account/signin/SocialTypes.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Asks once for the password of the existing account whose e-mail a social identity carries, so
    that the identity can be connected to it. CONNECT (or Return) hands a non-empty password to
    onSubmit and shows CONNECTING… until the owner answers with setBusy(false) or showError;
    CANCEL removes the dialog and posts onCancel. An Apple claim also explains that Apple asks
    once more. The owner keeps and deletes it. Message thread only. */
class SocialClaimDialog : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    static constexpr int width = 400;
    static constexpr int height = 372;
    static constexpr int appleHeight = 426;

    SocialClaimDialog(social::Provider provider, const juce::String& email,
                      std::function<void(const juce::String& password)> onSubmit, std::function<void()> onCancel);
    ~SocialClaimDialog() override;

    void submit();
    void setBusy(bool busy);
    bool isBusy() const noexcept { return busy; }
    /** Shows the message in the error line (hidden when empty) and ends the busy state. */
    void showError(const juce::String& message);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    juce::Label titleLabel, bodyLabel, emailLabel, noteLabel, errorLabel;
    TransparentTextEditor& getPasswordField() noexcept { return *passwordField; }
    juce::TextButton connectButton, cancelButton;

private:
    void localeChanged() override;
    void cancel();
    void applyLocaleStrings();
    void applyThemeColours();

    juce::String providerName;
    bool isApple = false;
    juce::String email;
    std::function<void(const juce::String&)> onSubmit;
    std::function<void()> onCancel;
    std::unique_ptr<TransparentTextEditor> passwordField;
    DialogPillButtonLookAndFeel buttonLook;
    bool busy = false;
    /** Nothing behind it can be pressed, by mouse or key, until it is answered; the password field
        has the keyboard first, Escape cancels as CANCEL does (not while connecting). Declared
        last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] {
                                             if (cancelButton.isEnabled())
                                                 cancel();
                                         }};

    JUCE_DECLARE_NON_COPYABLE(SocialClaimDialog)
};
