#pragma once

#include "account/signin/OAuthBrowserFlow.h"
#include "account/signin/QrCodeComponent.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

enum class PhoneSignInStatus : juce::int32
{
    Starting = 0,
    Waiting = 1,
    Approved = 2,
    Expired = 3,
    DeniedOnPhone = 4,
    FailedToReach = 5
};

/** Signs in by approval on the phone app: a device code is requested (shown, not opened in a
    browser), and its approval page is shown as a QR code that the phone app scans; a second QR
    code leads to the page where the app is obtained. A failed, refused or expired code offers NEW
    CODE. Either callback is posted once, after the dialog has removed itself from its parent; the
    owner keeps and deletes it. Message thread only. */
class PhoneSignInDialog : public juce::Component, public Theme::ThemeRefreshable, private LocaleListener
{
public:
    struct Callbacks
    {
        std::function<void(const social::SignInResult&)> onResult;
        std::function<void()> onCancel;
    };

    /** Sizes itself to 440 wide and starts its first code (a picture of the dialog starts none). */
    PhoneSignInDialog(const juce::String& deviceLabel, Callbacks callbacks, bool startFirstCode = true);
    ~PhoneSignInDialog() override;

    /** A fresh code; also NEW CODE's action. */
    void startSession();

    /** The page the phone approves: the complete verification address (else the plain one) cut
        before its query, its last path step "authorize" turned into "approve" (or "approve"
        appended), and "user_code" as the only parameter. */
    static juce::String approvalAddressFor(const AuthTaskDispatcher::DeviceCodeSession& session);

    int titleHeightForWidth(int width) const;
    int bodyHeightForWidth(int width) const;
    int stepsHeightForWidth(int width) const;
    static int measuredHeight(const juce::String& text, const juce::Font& font, int width);
    static juce::String stepsText();

    /** The flow's two answers (public for the pictures and the tests). */
    void sessionArrived(const AuthTaskDispatcher::DeviceCodeSession& session);
    void resultArrived(const social::SignInResult& result);

    PhoneSignInStatus getStatus() const noexcept { return status; }
    const juce::String& getUserCode() const noexcept { return userCode; }
    OAuthBrowserFlow& getFlow() noexcept { return flow; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    juce::Label titleLabel, bodyLabel, codeLabel, statusLabel, stepsLabel, getAppLabel;
    QrCodeComponent sessionQr, getAppQr;
    juce::TextButton newCodeButton, cancelButton;

private:
    void localeChanged() override;
    void cancel();
    void finishWithTokens(const social::SignInResult& result);
    void setStatus(PhoneSignInStatus newStatus, bool offerNewCode);
    void applyLocaleStrings();
    void applyThemeColours();

    juce::String deviceLabel;
    Callbacks callbacks;
    OAuthBrowserFlow flow;
    PhoneSignInStatus status = PhoneSignInStatus::Starting;
    juce::String userCode;
    DialogPillButtonLookAndFeel buttonLook;
    /** The keys and clicks behind the dialog are its own until it is answered: Escape cancels as
        CANCEL does, Return and Space press the button the keyboard is at (CANCEL first: a new code
        is never asked for by a stray key), Tab goes between CANCEL and NEW CODE. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { cancel(); }, &cancelButton};

    JUCE_DECLARE_NON_COPYABLE(PhoneSignInDialog)
};
