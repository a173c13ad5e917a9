/*
 * Shows a titled message with one OK button, centred over a parent and drawn entirely in paint()
 * apart from the button. show() returns the only owner of the dialog, since a JUCE parent doesn't
 * own its children, so the caller must keep the pointer while the dialog is open. The button
 * detaches the dialog first and then posts the closing callback.
 */
#include "hearing/TYCustomErrorDialog.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

std::unique_ptr<TYCustomErrorDialog> TYCustomErrorDialog::show(juce::Component* parent, const juce::String& title,
                                                               const juce::String& message,
                                                               std::function<void()> onClose, int width, int height)
{
    // Both sizes must be at least 1, or both defaults apply: 600 by 0 gives 450 by 250.
    const bool sized = width >= 1 && height >= 1;
    auto dialog = std::make_unique<TYCustomErrorDialog>(title, message, sized ? width : 450, sized ? height : 250);
    dialog->closeCallback = std::move(onClose);
    dialog->setVisible(true);
    if (parent != nullptr)
    {
        parent->addAndMakeVisible(*dialog);
        // Leaves 16 pixels free on either side in a small parent: 400 wide cuts the default 450 to
        // 368. The outer max keeps a tiny parent from giving a negative size.
        const int w = std::max(0, std::min(parent->getWidth() - 32, dialog->getWidth()));
        const int h = std::max(0, std::min(parent->getHeight() - 32, dialog->getHeight()));
        dialog->setBounds(parent->getLocalBounds().withSizeKeepingCentre(w, h));
    }
    dialog->toFront(true);
    return dialog;
}

TYCustomErrorDialog::TYCustomErrorDialog(const juce::String& titleText, const juce::String& messageText, int width,
                                         int height)
    : title(titleText), message(messageText)
{
    addAndMakeVisible(closeButton);
    closeButton.onClick = [this] { onClose(); };
    closeButton.setButtonText(LocaleManager::getInstance().getString("common_ok"));
    closeButton.setColour(juce::TextButton::buttonColourId, TemplateConstantsV2::DialogOverlay::PILL_FILL);
    closeButton.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    closeButton.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::Text::PRIMARY);
    setSize(width, height);
}

TYCustomErrorDialog::~TYCustomErrorDialog() = default;

void TYCustomErrorDialog::onClose()
{
    // Taking the callback out of the member means a second close can't run it again. The explicit
    // null is needed because a moved-from std::function has an unspecified state.
    auto callback = std::move(closeCallback);
    closeCallback = nullptr;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    // The posted call captures the callback but not the dialog, so the callback may destroy the
    // dialog without pulling it away from under its own button's click handler.
    juce::MessageManager::callAsync([callback] {
        if (callback)
            callback();
    });
}

void TYCustomErrorDialog::resized()
{
    // An eighth of the width, at least 16: a 450-wide dialog gets margins of 56 and a button 338
    // wide.
    const int margin = std::max(getWidth() / 8, 16);
    closeButton.setBounds(margin, getHeight() - 60, std::max(getWidth() - 2 * margin, 0), 40);
}

void TYCustomErrorDialog::paint(juce::Graphics& g)
{
    namespace Dialog = TemplateConstantsV2::DialogOverlay;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const bool narrow = getWidth() < 380;

    // The inset of 1 leaves room for the outer half of the two-pixel border.
    const juce::Rectangle<float> outer(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f));
    g.setColour(Dialog::BACKGROUND);
    g.fillRoundedRectangle(outer, 12.0f);
    juce::ColourGradient border(Dialog::BORDER_1, 0.0f, 0.0f, Dialog::BORDER_3, w, h, false);
    border.addColour(0.5, Dialog::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(outer, 12.0f, 2.0f);
    g.setGradientFill(juce::ColourGradient(Dialog::RADIAL_CENTER, w / 2.0f, h / 2.0f, Dialog::RADIAL_EDGE,
                                           w / 2.0f + 0.6f * h, h / 2.0f, true));
    g.fillRoundedRectangle({2.0f, 2.0f, std::max(w - 4.0f, 0.0f), std::max(h - 4.0f, 0.0f)}, 10.0f);

    const auto textColour = TemplateConstantsV2::Text::PRIMARY;
    const int padding = narrow ? 12 : 20;
    g.setColour(textColour);
    g.setFont(juce::Font(narrow ? 18.0f : 24.0f, juce::Font::bold));
    g.drawText(title, padding, padding, std::max(getWidth() - 2 * padding, 0), 40, juce::Justification::centredTop,
               true);

    const int x = narrow ? 16 : 30;
    const int y = narrow ? 50 : 70;
    g.setColour(textColour.withAlpha(static_cast<juce::uint8>(0xD9)));
    g.setFont(juce::Font(narrow ? 13.0f : 16.0f));
    // At 450 by 250 the text area runs from 70 to 180 and ends 10 above the button. Long messages
    // are fitted into at most six lines.
    g.drawFittedText(message, x, y, std::max(getWidth() - 2 * x, 0), std::max(getHeight() - 2 * y, 0),
                     juce::Justification::centredTop, 6);
}
