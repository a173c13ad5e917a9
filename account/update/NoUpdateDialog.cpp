#include "account/update/NoUpdateDialog.h"

#include "account/update/UpdateDialog.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"

namespace TC = TemplateConstantsV2;

NoUpdateDialog::NoUpdateDialog()
{
    titleLabel.setText(LocaleManager::getInstance().getString("update_no_update_title"), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(22.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);

    messageLabel.setText(LocaleManager::getInstance().getString("update_no_update_message") + "\n"
                             + AppConstants::applicationVersion,
                         juce::dontSendNotification);
    messageLabel.setFont(juce::Font(14.0f));
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);

    // The pill of the dialog buttons, so the text reads on the light theme as on the dark one.
    okButton.setButtonText(LocaleManager::getInstance().getString("common_ok"));
    okButton.setLookAndFeel(&UpdateDialog::getDialogLookAndFeel());
    DialogFrame::setButtonTextColour(okButton, DialogContrast::getContrastTextColour(TC::DialogOverlay::PILL_FILL));
    okButton.onClick = [this] { close(); };

    addAndMakeVisible(titleLabel);
    addAndMakeVisible(messageLabel);
    addAndMakeVisible(okButton);
    setSize(width, height);
}

NoUpdateDialog* NoUpdateDialog::showOver(juce::Component& host)
{
    auto* notice = new NoUpdateDialog();
    notice->startTimer(showForMs);
    DialogFrame::present(host, *notice, width, height);
    return notice;
}

NoUpdateDialog::~NoUpdateDialog()
{
    okButton.setLookAndFeel(nullptr);
}

void NoUpdateDialog::close()
{
    stopTimer();
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    delete this;
}

void NoUpdateDialog::timerCallback()
{
    close();
}

void NoUpdateDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight());
}

void NoUpdateDialog::resized()
{
    const int contentWidth = juce::jmax(getWidth() - 48, 0);
    int remaining = juce::jmax(getHeight() - 40, 0);

    const int titleHeight = juce::jmin(remaining, 36);
    titleLabel.setBounds(24, 20, contentWidth, titleHeight);
    remaining -= titleHeight;
    const int gap = juce::jmin(remaining, 8);
    remaining -= gap;

    const int messageTop = 20 + titleHeight + gap;
    const int messageHeight = juce::jmin(remaining, 50);
    messageLabel.setBounds(24, messageTop, contentWidth, messageHeight);

    okButton.setBounds(contentWidth / 2 - 26, messageTop + messageHeight + 8, 100, 36);
}
