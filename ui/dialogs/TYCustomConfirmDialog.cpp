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
                            const juce::String& cancelText, int width, int height)
{
    std::unique_ptr<TYCustomConfirmDialog> dialog(new TYCustomConfirmDialog(title, message, confirmText, cancelText));
    dialog->resultCallback = std::move(onResult);
    if (width > 0 && height > 0)
        dialog->setSize(width, height);
    jassert(parent != nullptr);
    if (parent != nullptr)
        DialogFrame::present(*parent, *dialog, dialog->getWidth(), dialog->getHeight());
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
    // 100 wide, or wider where a label needs it to stay on one line (up to half the content).
    int wanted = 100;
    for (auto* button : {&cancelButton, &confirmButton})
    {
        const auto font = button->getLookAndFeel().getTextButtonFont(*button, buttonHeight);
        wanted = std::max(wanted, juce::roundToInt(std::ceil(font.getStringWidthFloat(button->getButtonText()))) + 28);
    }
    const int buttonWidth = std::max(std::min((content - 20) / 2, wanted), 0);
    const int x0 = margin + content / 2 - (2 * buttonWidth + gap) / 2;
    cancelButton.setBounds(x0, h - 60, buttonWidth, buttonHeight);
    confirmButton.setBounds(x0 + buttonWidth + gap, h - 60, buttonWidth, buttonHeight);
}

void TYCustomConfirmDialog::paint(juce::Graphics& g)
{
    TYDialogCard::paint(g, getWidth(), getHeight(), title, message, 4);
}
