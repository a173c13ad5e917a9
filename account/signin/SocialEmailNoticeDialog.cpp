/*
 * Shows an e-mail address with one button that copies it and one that continues. The constructor
 * sets up texts, colours and size, and the listener callbacks later reapply the same steps when
 * the language or theme changes. The copied flag, set by a press and cleared by the timer, chooses
 * the copy button's text. The height is worked out from the same title and body measurements that
 * resized() lays out, so a change to its rows has to be matched in preferredHeightForWidth().
 */
#include "account/signin/SocialEmailNoticeDialog.h"
#include "ui/theme/ThemeContrast.h"

#include "account/signin/SocialDialogParts.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"

namespace TC = TemplateConstantsV2;
using SocialDialogParts::text;

namespace
{
juce::Font titleFont()
{
    return juce::Font(20.0f, juce::Font::bold);
}
juce::Font bodyFont()
{
    return juce::Font(18.0f);
}
} // namespace

SocialEmailNoticeDialog::SocialEmailNoticeDialog(const juce::String& relayAddress, std::function<void()> done)
    : address(relayAddress), onDone(std::move(done))
{
    // Scale 1.0 keeps the title and body from being squeezed, since their heights are measured at
    // full width; the address, held to one 28-pixel row, may narrow to 0.6 to fit. Clicks pass
    // through the labels to the dialog.
    const auto style = [this](juce::Label& line, const juce::Font& font, juce::Justification justification,
                              float scale) {
        line.setFont(font);
        line.setJustificationType(justification);
        line.setMinimumHorizontalScale(scale);
        line.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(line);
    };
    style(titleLabel, titleFont(), juce::Justification::centred, 1.0f);
    style(bodyLabel, bodyFont(), juce::Justification::topLeft, 1.0f);
    style(addressLabel, juce::Font(18.0f, juce::Font::bold), juce::Justification::centred, 0.6f);
    addressLabel.setText(address, juce::dontSendNotification);

    for (auto* button : {&copyButton, &doneButton})
    {
        button->setLookAndFeel(&buttonLook);
        addAndMakeVisible(*button);
    }
    doneButton.onClick = [this] { finish(); };
    copyButton.onClick = [this] { copyAddress(); };

    applyLocaleStrings();
    applyThemeColours();
    // setSize() runs resized() at once, so fonts, texts and child components have to be in place
    // before it.
    setSize(400, preferredHeightForWidth(400));
    LocaleManager::getInstance().addLocaleListener(this);
}

SocialEmailNoticeDialog::~SocialEmailNoticeDialog()
{
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    // buttonLook is declared after the buttons and so is destroyed before them; without this they
    // would still point at it.
    for (auto* button : {&copyButton, &doneButton})
        button->setLookAndFeel(nullptr);
}

void SocialEmailNoticeDialog::copyAddress()
{
    juce::SystemClipboard::copyTextToClipboard(address);
    copied = true;
    applyLocaleStrings();
    startTimer(copiedMs); // a second press counts again from now
}

void SocialEmailNoticeDialog::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes it fire once per copy.
    stopTimer();
    copied = false;
    applyLocaleStrings();
}

void SocialEmailNoticeDialog::finish()
{
    // The callback is taken out first, so a second finish(), for example from a key press after
    // the click, has nothing left to call. A moved-from std::function has no guaranteed state,
    // hence the explicit nullptr. The lambda holds the callback itself and not this, so it does
    // not depend on the dialog still existing.
    auto done = std::move(onDone);
    onDone = nullptr;
    DialogFrame::finish(*this, [done = std::move(done)] {
        if (done)
            done();
    });
}

void SocialEmailNoticeDialog::applyLocaleStrings()
{
    titleLabel.setText(text("social_hidden_email_title"), juce::dontSendNotification);
    bodyLabel.setText(text("social_hidden_email_body"), juce::dontSendNotification);
    SocialDialogParts::setButtonTextIfChanged(doneButton, text("social_hidden_email_done"));
    // Choosing by the flag keeps the copied text in place if the language changes before the timer
    // ends.
    SocialDialogParts::setButtonTextIfChanged(copyButton,
                                              text(copied ? "social_hidden_email_copied" : "social_hidden_email_copy"));
}

void SocialEmailNoticeDialog::applyThemeColours()
{
    buttonLook.refreshThemeColours();
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    bodyLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xEB));
    addressLabel.setColour(juce::Label::textColourId, Theme::readableText(TC::CorePalette::PURPLE_MAGENTA));
    for (auto* button : {&copyButton, &doneButton})
        SocialDialogParts::applyPillButtonColours(*button);
}

void SocialEmailNoticeDialog::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void SocialEmailNoticeDialog::localeChanged()
{
    // The title's height depends on its wrapped text, so the rows are laid out again once the new
    // strings are in.
    SocialDialogParts::relabelWhenStillShown(*this, [this] {
        applyLocaleStrings();
        applyThemeColours();
        resized();
        repaint();
    });
}

int SocialEmailNoticeDialog::measuredHeight(const juce::String& content, const juce::Font& font, int width)
{
    return SocialDialogParts::measuredHeight(content, font, width);
}

int SocialEmailNoticeDialog::titleHeightForWidth(int width) const
{
    // Measured in the width the label really draws in, inside its border.
    const int room = width - titleLabel.getBorderSize().getLeftAndRight();
    // At least 26 for the text plus 4 spare, so a short title still gets a 30-pixel row.
    return std::max(measuredHeight(text("social_hidden_email_title"), titleFont(), room), 26) + 4;
}

int SocialEmailNoticeDialog::preferredHeightForWidth(int width) const
{
    // The 44 is the two side margins of 22 that resized() takes off.
    const int bodyRoom = width - 44 - bodyLabel.getBorderSize().getLeftAndRight();
    // The 150 covers the fixed rows of resized(): 18 + 10 above the body and 10 + 28 + 10 + 40 +
    // 18 below it make 134, which leaves 16 spare for the body.
    return titleHeightForWidth(width - 44) + measuredHeight(text("social_hidden_email_body"), bodyFont(), bodyRoom)
           + 150;
}

juce::Rectangle<int> SocialEmailNoticeDialog::boundsInHost(juce::Rectangle<int> host) const
{
    // The two cases meet at 424, where 424 - 24 = 400; a host 400 wide gives 376. A host narrower
    // than 24 makes W negative, which is raised to 0 in the returned rectangle.
    const int W = host.getWidth() < 424 ? host.getWidth() - 24 : 400;
    const int height = std::min(host.getHeight() - 24, preferredHeightForWidth(W));
    return juce::Rectangle<int>(std::max(W, 0), std::max(height, 0)).withCentre(host.getCentre());
}

void SocialEmailNoticeDialog::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft(std::min(22, area.getWidth()));
    area.removeFromRight(std::min(22, area.getWidth()));
    area.removeFromTop(std::min(18, area.getHeight()));
    area.removeFromBottom(std::min(18, area.getHeight()));
    const int W = area.getWidth();
    // Both helpers take no more than is left, so a dialog that is too small yields empty rows
    // instead of negative ones. Calls whose result is dropped are gaps.
    const auto top = [&area](int n) { return area.removeFromTop(std::min(n, area.getHeight())); };
    const auto bottom = [&area](int n) { return area.removeFromBottom(std::min(n, area.getHeight())); };

    titleLabel.setBounds(top(titleHeightForWidth(W)));
    top(10);
    const auto buttons = bottom(40);
    bottom(10);
    addressLabel.setBounds(bottom(28));
    bottom(10);
    // The body comes last and gets what the title, address and buttons leave, so it is the first
    // to shrink when the height is short.
    bodyLabel.setBounds(area);

    SocialDialogParts::placeButtonPair(buttons, 340, 14, copyButton, doneButton);
}

void SocialEmailNoticeDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight(), false);
}
