#include "ui/dialogs/TYCustomConfirmDialog.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<TYCustomConfirmDialog>
TYCustomConfirmDialog::show(juce::Component* parent, const juce::String& title, const juce::String& message,
                            std::function<void(bool)> onResult, const juce::String& confirmText,
                            const juce::String& cancelText, int width, int height, DialogFrame::Confirming confirming)
{
    std::unique_ptr<TYCustomConfirmDialog> dialog(new TYCustomConfirmDialog(title, message, confirmText, cancelText));
    dialog->resultCallback = std::move(onResult);
    if (confirming == DialogFrame::Confirming::destroysWhatIsStored)
        dialog->blockBehind.startAtSafeAnswer(&dialog->cancelButton);
    if (width > 0 && height > 0)
        dialog->setSize(width, height);
    jassert(parent != nullptr);
    if (parent != nullptr)
    {
        // Taller where the width it is shown at leaves the title or the message more lines than
        // the card holds, as far as the parent has room: asked again whenever the parent gets a size.
        DialogFrame::present(*parent, *dialog, dialog->getWidth(),
                             [title, message, least = dialog->getHeight()](int shownWidth) {
                                 return std::max(least, TYDialogCard::heightToShowWhole(title, message, shownWidth));
                             });
    }
    return dialog;
}

TYDialogPillButtonLookAndFeel& TYCustomConfirmDialog::getDialogLookAndFeel()
{
    static TYDialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

TYCustomConfirmDialog::TYCustomConfirmDialog(const juce::String& titleText, const juce::String& messageText,
                                             const juce::String& confirmText, const juce::String& cancelText)
    : title(titleText), message(messageText)
{
    DialogFrame::addAnswerButton(*this, confirmButton, confirmText, getDialogLookAndFeel(), [this] { onResult(true); });
    DialogFrame::addAnswerButton(*this, cancelButton, cancelText, getDialogLookAndFeel(), [this] { onResult(false); });
    refreshThemeColours();
    setSize(450, 250);
    LocaleManager::getInstance().addLocaleListener(this);
}

TYCustomConfirmDialog::~TYCustomConfirmDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    confirmButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
}

void TYCustomConfirmDialog::onResult(bool confirmed)
{
    DialogFrame::finish(*this, [callback = std::move(resultCallback), confirmed] {
        if (callback)
            callback(confirmed);
    });
    resultCallback = nullptr;
}

void TYCustomConfirmDialog::registerDemoTargets(TargetRegistry& registry, const juce::String& panelId,
                                                const juce::String& confirmButtonId, const juce::String& cancelButtonId,
                                                const juce::String& panelDescription)
{
    OnboardingDemoRegistration::registerPanel(registry, panelId, this, panelDescription);
    OnboardingDemoRegistration::registerButton(registry, confirmButtonId, &confirmButton,
                                               TYDialogCard::clickAction(*this, confirmButton),
                                               "Confirm the current onboarding or Tessaly action.");
    OnboardingDemoRegistration::registerButton(registry, cancelButtonId, &cancelButton,
                                               TYDialogCard::clickAction(*this, cancelButton),
                                               "Cancel the current onboarding or Tessaly action.");
}

void TYCustomConfirmDialog::refreshThemeColours()
{
    getDialogLookAndFeel().refreshThemeColours();
    const auto text = contrastingDialogTextColour(TemplateConstantsV2::DialogOverlay::PILL_FILL);
    DialogFrame::setButtonTextColour(confirmButton, text);
    DialogFrame::setButtonTextColour(cancelButton, text);
    repaint();
}

void TYCustomConfirmDialog::localeChanged()
{
    juce::WeakReference<TYCustomConfirmDialog> weak(this);
    juce::MessageManager::callAsync([weak] {
        auto* dialog = weak.get();
        if (dialog == nullptr || dialog->getParentComponent() == nullptr)
            return;
        auto& locale = LocaleManager::getInstance();
        dialog->confirmButton.setButtonText(locale.getString("common_ok"));
        dialog->cancelButton.setButtonText(locale.getString("common_cancel"));
        dialog->repaint();
    });
}

void TYCustomConfirmDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool compact = TYDialogCard::isNarrow(w);
    const int margin = compact ? 12 : 50;
    const int buttonHeight = compact ? 34 : 40;
    const int gap = compact ? 10 : 20;
    const int content = std::max(w - 2 * margin, 0);
    // Each button 100 wide, or as wide as its label needs to stay whole on one line between the
    // 20 px its pill keeps free at each end, the pair centred, where the content has room for
    // both; otherwise each at most half the content.
    const auto wanted = [&](juce::TextButton& button) {
        return std::max(100, getDialogLookAndFeel().widthToShowWhole(button, buttonHeight));
    };
    int cancelWidth = wanted(cancelButton), confirmWidth = wanted(confirmButton);
    if (cancelWidth + gap + confirmWidth > content)
    {
        const int half = std::max((content - 20) / 2, 0);
        cancelWidth = std::min(cancelWidth, half);
        confirmWidth = std::min(confirmWidth, half);
    }
    const int x0 = margin + content / 2 - (cancelWidth + gap + confirmWidth) / 2;
    cancelButton.setBounds(x0, h - 60, cancelWidth, buttonHeight);
    confirmButton.setBounds(x0 + cancelWidth + gap, h - 60, confirmWidth, buttonHeight);
}

void TYCustomConfirmDialog::paint(juce::Graphics& g)
{
    // Four lines in a card of the usual size; a taller one, made for a longer message, holds more.
    TYDialogCard::paint(g, getWidth(), getHeight(), title, message, std::max(4, (getHeight() - 140) / 20));
}
