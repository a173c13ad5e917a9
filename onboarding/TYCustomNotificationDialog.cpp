/*
 * Draws a notice card at fixed distances from its edges and ends it through one path: the OK
 * button and the Escape key both run close, which hands the owner's callback to the dialog frame.
 * Title and message are fixed at construction, so a language change affects only the button. Text
 * colours are worked out from the theme's background and pill colours, the first at each paint and
 * the second in refreshThemeColours.
 */
#include "onboarding/TYCustomNotificationDialog.h"
#include "ui/widgets/TextFit.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "ui/dialogs/TYDialogPillButtonLookAndFeel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>
#include <limits>

// The look-and-feel must be in place before refreshThemeColours, which inspects the one the button
// uses. The fixed size then triggers resized, which places the button.
TYCustomNotificationDialog::TYCustomNotificationDialog(const juce::String& titleText, const juce::String& messageText,
                                                       juce::LookAndFeel* lookAndFeel)
    : title(titleText), message(messageText)
{
    addAndMakeVisible(okButton);
    okButton.setButtonText(LocaleManager::getInstance().getString("common_ok"));
    okButton.onClick = [this] { close(); };
    if (lookAndFeel != nullptr)
        okButton.setLookAndFeel(lookAndFeel);
    refreshThemeColours();
    setSize(defaultWidth, defaultHeight);
    LocaleManager::getInstance().addLocaleListener(this);
}

// The button drops its look-and-feel here because the dialog does not own it; JUCE expects no
// component to be using one when it is destroyed.
TYCustomNotificationDialog::~TYCustomNotificationDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    okButton.onClick = nullptr;
    onClose = nullptr;
    okButton.setLookAndFeel(nullptr);
}

// The callback is copied into the lambda because the owner may destroy the dialog while it runs,
// and the onClose member would go with it. An empty callback is allowed.
void TYCustomNotificationDialog::close()
{
    DialogFrame::finish(*this, [callback = onClose] {
        if (callback)
            callback();
    });
}

void TYCustomNotificationDialog::registerDemoTargets(TargetRegistry& registry, const juce::String& panelDescription)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Dialog;
    OnboardingDemoRegistration::registerPanel(registry, Ids::notificationDialog, this, panelDescription);
    OnboardingDemoRegistration::registerButton(registry, Ids::notificationDialogCloseBtn, &okButton,
                                               TYDialogCard::clickAction(*this, okButton),
                                               "Dismiss the current onboarding or Tessaly notification dialog.");
}

juce::Colour TYCustomNotificationDialog::textColour()
{
    return contrastingDialogTextColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
}

juce::Rectangle<int> TYCustomNotificationDialog::titleArea() const
{
    return {20, 20, getWidth() - 40, 30};
}

// The layers go from back to front: background, border, radial tint, title, message.
void TYCustomNotificationDialog::paint(juce::Graphics& g)
{
    namespace DO = TemplateConstantsV2::DialogOverlay;
    namespace TY = TemplateConstantsV2::TYDialog;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // Inset by 1 so that the 2-px border, centred on this outline, lies wholly inside the
    // component.
    const juce::Rectangle<float> body(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f));

    g.setColour(DO::BACKGROUND);
    g.fillRoundedRectangle(body, 12.0f);
    juce::ColourGradient border(DO::BORDER_1, 0.0f, 0.0f, DO::BORDER_3, w, h, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(body, 12.0f, 2.0f);
    // The gradient's second point sets its radius, 0.6 of the height: 120 px at the default height
    // of 200.
    g.setGradientFill(juce::ColourGradient(TY::RADIAL_CENTER_ALT, w / 2.0f, h / 2.0f, TY::RADIAL_EDGE_ALT,
                                           w / 2.0f + 0.6f * h, h / 2.0f, true));
    g.fillAll();

    const auto text = textColour();
    g.setColour(text);
    g.setFont(juce::Font(22.0f, juce::Font::bold));
    g.drawText(title, titleArea(), juce::Justification::centred, true);

    // From the first baseline at 60 on, by the kit's rule (no word alone on a last line).
    const juce::Font font(16.0f);
    // 0xD9 is 217 of 255, about 85 % opaque. The cast chooses the integer overload of withAlpha;
    // the float one expects 0 to 1.
    g.setColour(text.withAlpha(static_cast<juce::uint8>(0xD9)));
    // The area starts one ascent above 60, which puts the first baseline at 60, and ends at the
    // dialog's lower edge. The number of lines is not limited.
    TextFit::draw(
        g, message,
        {30.0f, 60.0f - font.getAscent(), std::max(w - 60.0f, 1.0f), std::max(h - 60.0f + font.getAscent(), 0.0f)},
        font, juce::Justification::topLeft, std::numeric_limits<int>::max(), this);
}

void TYCustomNotificationDialog::resized()
{
    // At 400 × 200 this gives x = 360 / 2 - 40 = 140 and y = 160 - 30 = 130: the 120-px button is
    // centred and ends 30 px above the lower edge.
    okButton.setBounds(std::max(getWidth() - 40, 0) / 2 - 40, std::max(getHeight() - 40, 0) - 30, 120, 40);
}

// The cast fails for any other look-and-feel, including JUCE's default when none was given, and
// only the text colour is then updated.
void TYCustomNotificationDialog::refreshThemeColours()
{
    if (auto* pill = dynamic_cast<TYDialogPillButtonLookAndFeel*>(&okButton.getLookAndFeel()))
        pill->refreshThemeColours();
    DialogFrame::setButtonTextColour(okButton,
                                     contrastingDialogTextColour(TemplateConstantsV2::DialogOverlay::PILL_FILL));
    repaint();
}

void TYCustomNotificationDialog::localeChanged()
{
    juce::MessageManager::callAsync([weak = juce::WeakReference<TYCustomNotificationDialog>(this)] {
        auto* dialog = weak.get();
        // By the time the posted call runs the dialog may be deleted, or answered and off its
        // parent; either way there is nothing left to relabel.
        if (dialog == nullptr || dialog->getParentComponent() == nullptr
            || dialog->okButton.getParentComponent() != dialog)
            return;
        const auto label = LocaleManager::getInstance().getString("common_ok");
        if (dialog->okButton.getButtonText() != label)
        {
            dialog->okButton.setButtonText(label);
            dialog->okButton.repaint();
        }
    });
}
