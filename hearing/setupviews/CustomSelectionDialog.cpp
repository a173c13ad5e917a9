/*
 * Shows a drop-down with two answer buttons and reports the chosen index, or -1 for cancel,
 * exactly once. Both buttons and the blocker's cancel action end in onResult, which takes the
 * callback out of the dialog before finishing. The button look-and-feel is shared by all selection
 * dialogs, so refreshing the theme in one updates it for the others too.
 */
#include "hearing/setupviews/CustomSelectionDialog.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>
#include <limits>

CustomSelectionDialog::CustomSelectionDialog(const juce::String& titleText, const juce::String& messageText,
                                             const juce::StringArray& choices, int selectedIndex,
                                             const juce::String& okText, const juce::String& cancelText)
    : title(titleText), message(messageText)
{
    dropDown = std::make_unique<RoundedDropDownContainer>();
    dropDown->setItems(choices);
    // With 5 choices an index of 9 becomes 4 and -1 becomes 0. The inner max keeps the upper limit
    // from falling to -1 for an empty list.
    dropDown->setSelectedItemIndex(juce::jlimit(0, std::max(0, choices.size() - 1), selectedIndex),
                                   juce::dontSendNotification);
    dropDown->syncComboThemeColours();
    dropDown->scheduleAsyncComboThemeSync();
    dropDown->setStyle(RoundedDropDownContainer::DarkPill);
    dropDown->setFontHeight(14.0f);
    dropDown->setPopupAttachedToParent(true);
    addAndMakeVisible(*dropDown);

    // The index is read when the button is pressed, so it reflects the latest choice and not the
    // initial one.
    DialogFrame::addAnswerButton(*this, okButton, okText, getDialogLookAndFeel(),
                                 [this] { onResult(dropDown->getComboBox().getSelectedItemIndex()); });
    DialogFrame::addAnswerButton(*this, cancelButton, cancelText, getDialogLookAndFeel(), [this] { onResult(-1); });

    refreshThemeColours();
    // Setting the size runs resized at once, which measures the button texts and places the
    // drop-down, so all of them have to be set up before this.
    setSize(450, choices.size() > 12 ? 420 : 300);
}

CustomSelectionDialog::~CustomSelectionDialog()
{
    okButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
    onSelectionResult = nullptr;
}

DialogPillButtonLookAndFeel& CustomSelectionDialog::getDialogLookAndFeel()
{
    static DialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

void CustomSelectionDialog::onResult(int index)
{
    auto callback = std::move(onSelectionResult);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly; a second
    // press then finds it empty.
    onSelectionResult = nullptr;
    // The lambda owns the callback and the index and does not refer to the dialog, so delivering
    // the result needs no member of it.
    DialogFrame::finish(*this, [callback = std::move(callback), index] {
        if (callback)
            callback(index);
    });
}

void CustomSelectionDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight());
    const bool narrow = isNarrow();
    const int margin = narrow ? 14 : 20;
    DialogFrame::paintTitle(g, title, narrow ? 18.0f : 24.0f,
                            {margin, margin, std::max(getWidth() - 2 * margin, 0), 40});

    const auto text = DialogContrast::getContrastTextColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);

    g.setColour(text.withAlpha((juce::uint8) 0xCC));
    const juce::Font messageFont(narrow ? 13.0f : 16.0f);
    const int x = narrow ? 18 : 30;
    // The height of the first text baseline, not of the top edge; the ascent is subtracted below,
    // so the first line sits on 68, or 50 when narrow, whatever the font's ascent.
    const int baseline = narrow ? 50 : 68;
    // From the first baseline on, by the kit's rule (no word alone on a last line).
    TextFit::draw(g, message,
                  {(float) x, (float) baseline - messageFont.getAscent(), (float) std::max(getWidth() - 2 * x, 0),
                   std::max((float) getHeight() - (float) baseline + messageFont.getAscent(), 0.0f)},
                  messageFont, juce::Justification::topLeft, std::numeric_limits<int>::max(), this);
}

void CustomSelectionDialog::resized()
{
    const bool narrow = isNarrow();
    const int margin = std::max(16, getWidth() / 8);
    const int inner = std::max(getWidth() - 2 * margin, 0);
    if (dropDown != nullptr)
        dropDown->setBounds(margin, narrow ? 122 : 138, inner, 35);
    // Both buttons as wide as the longer text needs (no narrower than 90 or 100), about the
    // middle with their gap between them, as far as the dialog's inner width allows.
    const int gap = narrow ? 12 : 20;
    // At a width of 450 the margin is 56 and the inner width 338, so each button may take up to
    // (338 - 20) / 2 = 159.
    const int buttonWidth =
        getDialogLookAndFeel().sharedWidthToShowWhole(cancelButton, okButton, 40, narrow ? 90 : 100, (inner - gap) / 2);
    // In the same example the middle is 56 + 169 = 225: cancel ends at 215 and confirm starts at
    // 235, whatever width they share.
    const int middle = margin + inner / 2;
    cancelButton.setBounds(middle - gap / 2 - buttonWidth, getHeight() - 60, buttonWidth, 40);
    okButton.setBounds(middle + gap / 2, getHeight() - 60, buttonWidth, 40);
}

void CustomSelectionDialog::refreshThemeColours()
{
    getDialogLookAndFeel().refreshThemeColours();
    // The contrast is taken against the pill fill, because that is what the button text stands on;
    // the message in paint is matched to the dialog background instead.
    const auto buttonText = DialogContrast::getContrastTextColour(TemplateConstantsV2::DialogOverlay::PILL_FILL);
    DialogFrame::setButtonTextColour(okButton, buttonText);
    DialogFrame::setButtonTextColour(cancelButton, buttonText);
    if (dropDown != nullptr)
        dropDown->refreshThemeColours();
    repaint();
}
