/*
 * Shows a card with a title, a message and one close button over a parent component and reports
 * its closing through a callback. show builds the dialog, gives DialogFrame the means to work out
 * its height and returns the owner. A press of the button ends in onClose, which hands the stored
 * callback on to DialogFrame::finish. The dialog listens for language changes from construction to
 * destruction; the resulting text update is posted to the message thread, so it may run after the
 * dialog has gone.
 */
#include "ui/dialogs/TYCustomErrorDialog.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>

std::unique_ptr<TYCustomErrorDialog> TYCustomErrorDialog::show(juce::Component* parent, const juce::String& title,
                                                               const juce::String& message,
                                                               std::function<void()> onClose, int width, int height)
{
    // Both sizes must be at least 1 or neither is used: 600 × 0 gives 450 × 250, not 600 × 250.
    const bool sized = width >= 1 && height >= 1;
    auto dialog = std::make_unique<TYCustomErrorDialog>(title, message, sized ? width : 450, sized ? height : 250);
    // Stored before the dialog is presented, so that a close arriving from then on finds it.
    dialog->closeCallback = std::move(onClose);
    jassert(parent != nullptr);
    if (parent != nullptr)
    {
        // Taller where the width it is shown at leaves the title or the message more lines than
        // the card holds, as far as the parent has room: asked again whenever the parent gets a size.
        DialogFrame::present(*parent, *dialog, dialog->getWidth(),
                             [title, message, least = dialog->getHeight()](int shownWidth) {
                                 // The height at creation is the floor: with least at 250, a text
                                 // that needs 310 gives 310 and one that needs 180 stays at 250.
                                 return std::max(least, TYDialogCard::heightToShowWhole(title, message, shownWidth));
                             });
    }
    return dialog;
}

TYDialogPillButtonLookAndFeel& TYCustomErrorDialog::getDialogLookAndFeel()
{
    static TYDialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

TYCustomErrorDialog::TYCustomErrorDialog(const juce::String& titleText, const juce::String& messageText, int width,
                                         int height)
    : title(titleText), message(messageText)
{
    DialogFrame::addAnswerButton(*this, closeButton, {}, getDialogLookAndFeel(), [this] { onClose(); });
    // Has to follow the line that adds the button: updateCloseButtonText returns early while the
    // button has no parent, which would leave it without a text.
    updateCloseButtonText();
    refreshThemeColours();
    setSize(width, height);
    LocaleManager::getInstance().addLocaleListener(this);
}

TYCustomErrorDialog::~TYCustomErrorDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    closeButton.setLookAndFeel(nullptr);
}

void TYCustomErrorDialog::onClose()
{
    // The callback moves into the closure, so it no longer depends on the dialog's own member when
    // it runs; an empty one is skipped inside.
    DialogFrame::finish(*this, [callback = std::move(closeCallback)] {
        if (callback)
            callback();
    });
    // A moved-from std::function is valid but unspecified, so only setting it to null makes sure
    // that a second call carries nothing.
    closeCallback = nullptr;
}

void TYCustomErrorDialog::updateCloseButtonText()
{
    if (closeButton.getParentComponent() == nullptr)
        return;
    const auto text =
        closeButtonText.isNotEmpty() ? closeButtonText : LocaleManager::getInstance().getString("common_ok");
    if (closeButton.getButtonText() != text)
    {
        closeButton.setButtonText(text);
        closeButton.repaint();
    }
}

void TYCustomErrorDialog::localeChanged()
{
    juce::WeakReference<TYCustomErrorDialog> weak(this);
    juce::MessageManager::callAsync([weak] {
        // By the time this runs the dialog may be deleted (weak gives null) or closed but still
        // held by its owner (no parent); both cases are skipped.
        if (auto* dialog = weak.get(); dialog != nullptr && dialog->getParentComponent() != nullptr)
        {
            dialog->updateCloseButtonText();
            if (dialog->recomposeTexts)
            {
                dialog->recomposeTexts(dialog->title, dialog->message);
                dialog->repaint();
            }
        }
    });
}

void TYCustomErrorDialog::refreshThemeColours()
{
    getDialogLookAndFeel().refreshThemeColours();
    DialogFrame::setButtonTextColour(closeButton,
                                     contrastingDialogTextColour(TemplateConstantsV2::DialogOverlay::PILL_FILL));
    repaint();
}

void TYCustomErrorDialog::registerDemoTargets(TargetRegistry& registry, const juce::String& panelId,
                                              const juce::String& closeButtonId, const juce::String& panelDescription)
{
    OnboardingDemoRegistration::registerPanel(registry, panelId, this, panelDescription);
    OnboardingDemoRegistration::registerButton(registry, closeButtonId, &closeButton,
                                               TYDialogCard::clickAction(*this, closeButton),
                                               "Dismiss the Tessaly hearing-test error dialog.");
}

void TYCustomErrorDialog::resized()
{
    // At 450 px wide the margin is 56 and the button 338 wide; at 100 px the eighth, 12, is raised
    // to 16 and the button is 68 wide.
    const int margin = std::max(getWidth() / 8, 16);
    closeButton.setBounds(margin, getHeight() - 60, std::max(getWidth() - 2 * margin, 0), 40);
}

// The line limit passes six from a height of 280 on: 250 gives 5, which is raised to 6, and 400
// gives 13.
void TYCustomErrorDialog::paint(juce::Graphics& g)
{
    // Six lines in a card of the usual size; a taller one, made for a longer message, holds more.
    TYDialogCard::paint(g, getWidth(), getHeight(), title, message, std::max(6, (getHeight() - 140) / 20));
}
