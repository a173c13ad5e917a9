/*
 * Shows a message with a single OK button and reports when it is answered. OK and Escape both
 * reach onOk, which removes the notice from its parent and posts the callback. The button's label
 * is looked up by key again on each language change, while the title and message stay as the
 * caller gave them.
 */
#include "ui/dialogs/CustomNoticeDialog.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>

namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
const char* const okKey = "presetdialog_ok_button";
}

std::unique_ptr<CustomNoticeDialog> CustomNoticeDialog::show(juce::Component* parent, const juce::String& title,
                                                             const juce::String& message,
                                                             std::function<void()> callback)
{
    jassert(parent != nullptr);
    if (parent == nullptr)
        return {};

    std::unique_ptr<CustomNoticeDialog> dialog(new CustomNoticeDialog(title, message));
    dialog->okCallback = std::move(callback);
    DialogFrame::present(*parent, *dialog, defaultWidth, defaultHeight);
    return dialog;
}

CustomNoticeDialog::CustomNoticeDialog(const juce::String& title, const juce::String& message)
    : titleText(title), messageText(message)
{
    LocaleManager::getInstance().addLocaleListener(this);
    DialogFrame::addAnswerButton(*this, okButton, LocaleManager::getInstance().getString(okKey), okButtonLookAndFeel,
                                 [this] { onOk(); });
    refreshThemeColours();
    setSize(defaultWidth, defaultHeight);
}

CustomNoticeDialog::~CustomNoticeDialog()
{
    // First of all, so that no language change reaches a dialog being taken apart. The button then
    // drops its look, a member destroyed before it.
    LocaleManager::getInstance().removeLocaleListener(this);
    okButton.setLookAndFeel(nullptr);
    okCallback = nullptr;
    // Done here while the members still exist: blockBehind hears the removal, takes its sheets
    // away and can hand the keyboard back.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
}

void CustomNoticeDialog::setTexts(const juce::String& title, const juce::String& message)
{
    titleText = title;
    messageText = message;
    repaint();
}

void CustomNoticeDialog::onOk()
{
    // The callback moves into the posted function, so it still runs if the owner destroys the
    // notice first. A second answer finds it empty and calls nothing.
    DialogFrame::finish(*this, [callback = std::move(okCallback)] {
        if (callback)
            callback();
    });
    okCallback = nullptr;
}

void CustomNoticeDialog::refreshThemeColours()
{
    okButtonLookAndFeel.refreshThemeColours();
    const auto text = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    DialogFrame::setButtonTextColour(okButton, text);
    repaint();
}

void CustomNoticeDialog::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](CustomNoticeDialog& view) { view.localeChanged(); }, false))
        return;
    okButton.setButtonText(LocaleManager::getInstance().getString(okKey));
    repaint();
}

void CustomNoticeDialog::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float fw = (float) w, fh = (float) h;

    g.fillAll(DO::BACKGROUND);

    // The border runs corner to corner through three colours, with BORDER_2 at the middle. The
    // glow below is radial: at 450 by 230 it is centred at (225, 69) and fades out over 225 px.
    juce::ColourGradient border(DO::BORDER_1, 2.0f, 2.0f, DO::BORDER_3, fw - 2.0f, fh - 2.0f, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(2.0f, 2.0f, std::max(fw - 4.0f, 0.0f), std::max(fh - 4.0f, 0.0f), 10.0f, 2.0f);

    g.setGradientFill(
        juce::ColourGradient(DO::RADIAL_CENTER, 0.5f * fw, 0.3f * fh, DO::RADIAL_EDGE, fw, 0.3f * fh, true));
    g.fillAll();

    DialogFrame::paintTitle(g, titleText, 24.0f, {20, 15, std::max(w - 40, 0), 35});

    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND).withAlpha((juce::uint8) 0xD9));
    g.setFont(juce::Font(16.0f));
    g.drawFittedText(messageText, 30, 70, std::max(w - 60, 0), 100, juce::Justification::centred, 4);
}

void CustomNoticeDialog::resized()
{
    // The two 40s cancel out to centre the 120 px button: at 450 wide, 410 / 2 - 40 = 165, so it
    // spans 165 to 285. At the default height its top is 170, just where the message box ends.
    okButton.setBounds(std::max(getWidth() - 40, 0) / 2 - 40, getHeight() - 60, 120, 40);
}
