/*
 * Signs in by phone: shows a device code as a QR code, waits for the approval and reports tokens
 * or a cancel to the owner. startSession runs an OAuthBrowserFlow that opens no page; its session
 * fills the QR code and its result sets the status. Status changes go through setStatus, which
 * rewrites the texts, lays out again and recolours. A failure keeps the dialog open with a button
 * for a new code, while a success or Cancel finishes the dialog and hands on one callback.
 */
#include "account/signin/PhoneSignInDialog.h"
#include "ui/theme/ThemeContrast.h"

#include "account/signin/SocialDialogParts.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"

namespace TC = TemplateConstantsV2;
using SocialDialogParts::text;

namespace
{
// The title, body and steps fonts serve both the labels and the height measurements, so the two
// cannot drift apart.
const juce::Font titleFont()
{
    return juce::Font(20.0f, juce::Font::bold);
}
const juce::Font bodyFont()
{
    return juce::Font(16.0f);
}
const juce::Font stepsFont()
{
    return juce::Font(14.0f);
}

/** Takes n pixels (at most what is left) from the top or the bottom of area. */
juce::Rectangle<int> fromTop(juce::Rectangle<int>& area, int n)
{
    return area.removeFromTop(std::min(n, area.getHeight()));
}
juce::Rectangle<int> fromBottom(juce::Rectangle<int>& area, int n)
{
    return area.removeFromBottom(std::min(n, area.getHeight()));
}

bool isFailure(PhoneSignInStatus status)
{
    return status == PhoneSignInStatus::Expired || status == PhoneSignInStatus::DeniedOnPhone
           || status == PhoneSignInStatus::FailedToReach;
}
} // namespace

PhoneSignInDialog::PhoneSignInDialog(const juce::String& label, Callbacks newCallbacks, bool startFirstCode)
    : deviceLabel(label), callbacks(std::move(newCallbacks))
{
    const auto style = [this](juce::Label& line, const juce::Font& font, juce::Justification justification) {
        line.setFont(font);
        line.setJustificationType(justification);
        // No horizontal squeezing: a label could otherwise narrow its text to fit, and the wrapped
        // heights measured for it would no longer hold.
        line.setMinimumHorizontalScale(1.0f);
        line.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(line);
    };
    style(titleLabel, titleFont(), juce::Justification::centred);
    style(bodyLabel, bodyFont(), juce::Justification::centredTop);
    style(codeLabel, juce::Font(22.0f, juce::Font::bold), juce::Justification::centred);
    style(statusLabel, juce::Font(15.0f), juce::Justification::centred);
    style(stepsLabel, stepsFont(), juce::Justification::topLeft);
    style(getAppLabel, juce::Font(14.0f), juce::Justification::centredLeft);
    addAndMakeVisible(sessionQr);
    addAndMakeVisible(getAppQr);
    getAppQr.setText(AppConstants::MOBILE_APP_GET_URL);

    for (auto* button : {&newCodeButton, &cancelButton})
    {
        button->setLookAndFeel(&buttonLook);
        addChildComponent(*button);
    }
    cancelButton.setVisible(true);
    cancelButton.onClick = [this] { cancel(); };
    newCodeButton.onClick = [this] { startSession(); };

    LocaleManager::getInstance().addLocaleListener(this);
    applyLocaleStrings();
    applyThemeColours();
    // 392 is the 440 px width less the 24 px that resized takes off each side. The texts are set
    // before this, because setSize runs resized, which measures the status text.
    setSize(440, titleHeightForWidth(392) + bodyHeightForWidth(392) + stepsHeightForWidth(392) + 486);
    if (startFirstCode)
        startSession();
}

PhoneSignInDialog::~PhoneSignInDialog()
{
    // The flow stops without a callback, so no result reaches a dialog that is being destroyed.
    flow.cancel();
    LocaleManager::getInstance().removeLocaleListener(this);
    for (auto* button : {&newCodeButton, &cancelButton})
        button->setLookAndFeel(nullptr);
}

// ---- the code ------------------------------------------------------------------------------------

juce::String PhoneSignInDialog::approvalAddressFor(const AuthTaskDispatcher::DeviceCodeSession& session)
{
    const auto page =
        session.verificationUriComplete.isNotEmpty() ? session.verificationUriComplete : session.verificationUri;
    // The old query is dropped, so that user_code appears once even if the complete address
    // already carried it.
    const juce::URL base(page.upToFirstOccurrenceOf("?", false, false));
    // Leads to the approve page beside the authorize page: "device/authorize/" and "device" both
    // become "device/approve", and an empty path becomes "approve". The 9 characters dropped are
    // the word "authorize".
    auto path = base.getSubPath().trimCharactersAtEnd("/");
    if (path.endsWithIgnoreCase("authorize"))
        path = path.dropLastCharacters(9) + "approve";
    else
        path = path.isEmpty() ? juce::String("approve") : path + "/approve";
    return base.withNewSubPath(path).withParameter("user_code", session.userCode).toString(true);
}

void PhoneSignInDialog::startSession()
{
    // This is also the new-code button's action, so the last run's QR code and user code are
    // cleared before another is asked for.
    sessionQr.setText({});
    userCode.clear();
    setStatus(PhoneSignInStatus::Starting, false);

    juce::Component::SafePointer<PhoneSignInDialog> safe(this);
    OAuthBrowserFlow::Callbacks forwarders;
    forwarders.onSession = [safe](const AuthTaskDispatcher::DeviceCodeSession& session) {
        if (auto* self = safe.getComponent())
            self->sessionArrived(session);
    };
    forwarders.onResult = [safe](const social::SignInResult& result) {
        if (auto* self = safe.getComponent())
            self->resultArrived(result);
    };
    // Google only fills the provider argument here: with ShowCode the flow sends the hint "any",
    // and an approval through Apple is still reported as Apple. start also ends an earlier run.
    flow.start(social::Provider::Google, deviceLabel, std::move(forwarders), OAuthBrowserFlow::Presentation::ShowCode);
}

void PhoneSignInDialog::sessionArrived(const AuthTaskDispatcher::DeviceCodeSession& session)
{
    // The flow hands on only a session whose verification page is the service's own secure page.
    userCode = session.userCode;
    sessionQr.setText(approvalAddressFor(session));
    // userCode must be set before this call, which writes it into the code label.
    setStatus(PhoneSignInStatus::Waiting, false);
}

void PhoneSignInDialog::resultArrived(const social::SignInResult& result)
{
    // Among the outcomes only Success finishes the dialog. The others leave it open with a status
    // and offer a new code; an outcome without a status of its own counts as FailedToReach.
    switch (result.outcome)
    {
        case social::Outcome::Success:
            setStatus(PhoneSignInStatus::Approved, false);
            finishWithTokens(result);
            return;
        case social::Outcome::TimedOut: setStatus(PhoneSignInStatus::Expired, true); break;
        case social::Outcome::Denied: setStatus(PhoneSignInStatus::DeniedOnPhone, true); break;
        default: setStatus(PhoneSignInStatus::FailedToReach, true); break;
    }
    // The run is over, so its QR code is taken away before someone scans it in vain.
    sessionQr.setText({});
}

void PhoneSignInDialog::setStatus(PhoneSignInStatus newStatus, bool offerNewCode)
{
    status = newStatus;
    // The button's visibility and the texts must be set before resized, which chooses between one
    // and two buttons by the former and measures the status line by the latter.
    newCodeButton.setVisible(offerNewCode);
    applyLocaleStrings();
    resized();
    repaint();
    // Also the colours: an error status shows in the warning colour at once.
    applyThemeColours();
}

void PhoneSignInDialog::finishWithTokens(const social::SignInResult& result)
{
    // Both callbacks are cleared, so a Cancel press after this reports nothing more. The result is
    // captured by value, since the reference may no longer be valid when the function runs.
    auto onResult = std::move(callbacks.onResult);
    callbacks = {};
    DialogFrame::finish(*this, [onResult = std::move(onResult), result] {
        if (onResult)
            onResult(result);
    });
}

void PhoneSignInDialog::cancel()
{
    // Stopped first, so an approval arriving now cannot follow the cancel with tokens.
    flow.cancel();
    auto onCancel = std::move(callbacks.onCancel);
    callbacks = {};
    DialogFrame::finish(*this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
}

// ---- texts, colours and heights -------------------------------------------------------------------

juce::String PhoneSignInDialog::stepsText()
{
    // The label and stepsHeightForWidth both use this text, so the measured height fits what is
    // shown.
    return "1.  " + text("phonesignin_step_open") + "\n2.  " + text("phonesignin_step_account") + "\n3.  "
           + text("phonesignin_step_scan") + "\n4.  " + text("phonesignin_step_approve");
}

void PhoneSignInDialog::applyLocaleStrings()
{
    titleLabel.setText(text("phonesignin_title"), juce::dontSendNotification);
    bodyLabel.setText(text("phonesignin_body"), juce::dontSendNotification);
    stepsLabel.setText(stepsText(), juce::dontSendNotification);
    getAppLabel.setText(text("phonesignin_get_app"), juce::dontSendNotification);
    SocialDialogParts::setButtonTextIfChanged(cancelButton, text("twofactor_cancel"));
    SocialDialogParts::setButtonTextIfChanged(newCodeButton, text("phonesignin_new_code"));
    codeLabel.setText(userCode.isEmpty() ? juce::String() : text("social_status_code") + " " + userCode,
                      juce::dontSendNotification);

    // Indexed by the status's number, so the order must follow PhoneSignInStatus. A status added
    // at the end needs a key here and a higher limit below, or it would show the last text.
    static constexpr const char* statusKeys[] = {"phonesignin_status_starting", "phonesignin_status_waiting",
                                                 "phonesignin_status_approved", "phonesignin_status_expired",
                                                 "phonesignin_status_denied",   "phonesignin_status_failed"};
    statusLabel.setText(text(statusKeys[juce::jlimit(0, 5, (int) status)]), juce::dontSendNotification);
}

void PhoneSignInDialog::applyThemeColours()
{
    buttonLook.refreshThemeColours();
    const auto primary = [](int alpha) { return TC::Text::PRIMARY.withAlpha((juce::uint8) alpha); };
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    bodyLabel.setColour(juce::Label::textColourId, primary(0xE6));
    codeLabel.setColour(juce::Label::textColourId, Theme::readableText(TC::CorePalette::PURPLE_MAGENTA));
    statusLabel.setColour(juce::Label::textColourId,
                          isFailure(status) ? Theme::readableText(TC::CorePalette::WARNING_RED) : primary(0xD9));
    stepsLabel.setColour(juce::Label::textColourId, primary(0xCC));
    getAppLabel.setColour(juce::Label::textColourId, primary(0xB2));
    for (auto* qr : {&sessionQr, &getAppQr})
    {
        // Black on white in every theme, because scanners need the contrast.
        qr->darkColour = juce::Colours::black;
        qr->lightColour = juce::Colours::white;
        qr->repaint();
    }
    for (auto* button : {&newCodeButton, &cancelButton})
        SocialDialogParts::applyPillButtonColours(*button);
}

void PhoneSignInDialog::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void PhoneSignInDialog::localeChanged()
{
    SocialDialogParts::relabelWhenStillShown(*this, [this] {
        // The texts come before resized, since a new language can wrap to other heights.
        applyLocaleStrings();
        applyThemeColours();
        resized();
        repaint();
    });
}

int PhoneSignInDialog::measuredHeight(const juce::String& content, const juce::Font& font, int width)
{
    return SocialDialogParts::measuredHeight(content, font, width);
}

int PhoneSignInDialog::titleHeightForWidth(int width) const
{
    // The result is at least 28 px: a measured 20 is raised to 24 and gets 4 more, while a
    // measured 50 gives 54.
    return std::max(measuredHeight(text("phonesignin_title"), titleFont(), width), 24) + 4;
}

int PhoneSignInDialog::bodyHeightForWidth(int width) const
{
    return measuredHeight(text("phonesignin_body"), bodyFont(), width) + 4;
}

int PhoneSignInDialog::stepsHeightForWidth(int width) const
{
    return measuredHeight(stepsText(), stepsFont(), width) + 4;
}

// ---- layout and painting ---------------------------------------------------------------------------

void PhoneSignInDialog::resized()
{
    auto content = getLocalBounds();
    content.removeFromLeft(std::min(24, content.getWidth()));
    content.removeFromRight(std::min(24, content.getWidth()));
    content.removeFromTop(std::min(18, content.getHeight()));
    content.removeFromBottom(std::min(18, content.getHeight()));
    const int W = content.getWidth();
    const int x = content.getX();

    // Title and body are taken from the top, and the rows from the buttons up to the code line
    // from the bottom; the session QR code gets what is left between them. When the height runs
    // short, the strips taken later shrink, down to nothing, instead of overlapping the earlier
    // ones.
    auto area = content;
    const auto line = [x, W](juce::Component& c, juce::Rectangle<int> strip) {
        c.setBounds(x, strip.getY(), W, strip.getHeight());
    };
    line(titleLabel, fromTop(area, titleHeightForWidth(W)));
    fromTop(area, 10);
    line(bodyLabel, fromTop(area, bodyHeightForWidth(W)));
    fromTop(area, 10);

    const auto buttons = fromBottom(area, 40);
    fromBottom(area, 10);
    const auto getApp = fromBottom(area, 80);
    fromBottom(area, 10);
    line(stepsLabel, fromBottom(area, stepsHeightForWidth(W)));
    fromBottom(area, 10);
    // A long status (an expired code says what to do next) takes a second line rather than being cut.
    const int statusRoom = W - statusLabel.getBorderSize().getLeftAndRight();
    line(statusLabel,
         fromBottom(area, std::max(22, measuredHeight(statusLabel.getText(), statusLabel.getFont(), statusRoom) + 4)));
    fromBottom(area, 4);
    line(codeLabel, fromBottom(area, 28));
    fromBottom(area, 10);

    // At the constructor's size with a status row of 22 px, 216 px are left: 16 are kept for the
    // white pad and the code gets 200. With 180 left it gets 164. It does not go below 132, so in
    // less room than that it reaches over its neighbours.
    const int side = juce::jlimit(132, 200, std::min(W, area.getHeight()) - 16);
    sessionQr.setBounds(x + (W - side) / 2, area.getY() + (area.getHeight() - side) / 2, side, side);

    const int B = std::min(W, 80);
    // The code sits in a block up to 80 px wide at the left of the strip. Taking 4 px off each
    // side for the white pad leaves 72 by 72 at full size.
    getAppQr.setBounds(x + 4, getApp.getY() + 4, std::max(B, 8) - 8, std::max(0, getApp.getHeight() - 8));
    const int textX = x + B + std::min(10, W - B);
    getAppLabel.setBounds(textX, getApp.getY(), std::max(0, x + W - textX), getApp.getHeight());

    if (newCodeButton.isVisible())
    {
        SocialDialogParts::placeButtonPair(buttons, 340, 14, cancelButton, newCodeButton);
    }
    else
    {
        // Cancel alone is centred at up to 180 px; a narrower dialog gives it the whole content
        // width.
        const int width = std::min(W, 180);
        cancelButton.setBounds(x + (W - width) / 2, buttons.getY(), width, buttons.getHeight());
    }
}

void PhoneSignInDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight(), false);
    g.setColour(juce::Colours::white);
    // The pad reaches 8 px beyond the code, the margin that resized kept free, so the code has a
    // light border on a dark surface too. Without a code no pad is drawn.
    if (sessionQr.getModuleCount() > 0)
        g.fillRoundedRectangle(sessionQr.getBounds().expanded(8).toFloat(), 8.0f);
    if (getAppQr.getModuleCount() > 0)
        g.fillRoundedRectangle(getAppQr.getBounds().expanded(4).toFloat(), 4.0f);
}
