/*
 * Runs a yes/no question from display to answer. show builds the dialog, stores the callback and
 * lets DialogFrame place it with a height worked out from the texts; both buttons and Escape then
 * end in onResult, which passes the callback on to DialogFrame. heightToShowWhole repeats the
 * margins and line heights used by getMessageArea, so these must change together or the computed
 * height no longer fits the text.
 */
#include "ui/dialogs/CustomConfirmDialog.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>

namespace DO = TemplateConstantsV2::DialogOverlay;

std::unique_ptr<CustomConfirmDialog>
CustomConfirmDialog::show(juce::Component* parent, const juce::String& title, const juce::String& message,
                          std::function<void(bool)> callback, const juce::String& confirmText,
                          const juce::String& cancelText, int extraHeight, DialogFrame::Confirming confirming)
{
    jassert(parent != nullptr);
    // jassert stops only debug builds, so release builds need this test as well.
    if (parent == nullptr)
        return {};

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<CustomConfirmDialog> dialog(new CustomConfirmDialog(title, message, confirmText, cancelText));
    dialog->resultCallback = std::move(callback);
    if (confirming == DialogFrame::Confirming::destroysWhatIsStored)
        dialog->blockBehind.startAtSafeAnswer(&dialog->cancelButton);
    // Taller where the width it is shown at leaves the title or the message more lines than the
    // dialog holds, as far as the parent has room: asked again whenever the parent gets a size.
    DialogFrame::present(*parent, *dialog, defaultWidth, [title, message, extraHeight](int shownWidth) {
        // The default height is a minimum. At 450 px with a title on one line, 3 message lines
        // need 70 + 60 + 76 = 206 and the dialog stays at 250; 8 lines need 306 and it grows.
        return std::max(defaultHeight + extraHeight, heightToShowWhole(title, message, shownWidth));
    });
    return dialog;
}

int CustomConfirmDialog::heightToShowWhole(const juce::String& title, const juce::String& message, int width)
{
    // The layout of getMessageArea() at that width, the message at its own size.
    const bool compact = width < compactBelowWidth;
    const int x = compact ? 16 : 30;
    const juce::Font font(compact ? 13.0f : 16.0f);
    // The huge height and line limit keep the layout from cutting the message, so that all its
    // lines are counted.
    const auto laid = TextFit::layout(message, font, (float) std::max(width - 2 * x, 1), 1.0e6f, 1000);
    // getMessageMaxLines() counts a line as the font's height and 4 px.
    const int lineHeight = (int) font.getHeight() + 4;
    return (compact ? 50 : 70) + titleExtraHeight(title, width) + laid.lines.size() * lineHeight + (compact ? 66 : 76);
}

int CustomConfirmDialog::titleExtraHeight(const juce::String& title, int width)
{
    // The same margins and font sizes as the title in paint; otherwise the measured line break
    // would differ from the drawn one.
    const int m = width < compactBelowWidth ? 12 : 20;
    return DialogFrame::titleExtraHeight(title, width < compactBelowWidth ? 18.0f : 24.0f, std::max(width - 2 * m, 0));
}

DialogPillButtonLookAndFeel& CustomConfirmDialog::getDialogLookAndFeel()
{
    static DialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

CustomConfirmDialog::CustomConfirmDialog(const juce::String& title, const juce::String& message,
                                         const juce::String& confirmText, const juce::String& cancelText)
    : titleText(title), messageText(message)
{
    DialogFrame::addAnswerButton(*this, confirmButton, confirmText, getDialogLookAndFeel(), [this] { onResult(true); });
    DialogFrame::addAnswerButton(*this, cancelButton, cancelText, getDialogLookAndFeel(), [this] { onResult(false); });
    refreshThemeColours();
    setSize(defaultWidth, defaultHeight);
}

CustomConfirmDialog::~CustomConfirmDialog()
{
    // The shared look is a static object that other dialogs may still use, so the buttons only
    // detach from it.
    confirmButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
}

void CustomConfirmDialog::onResult(bool confirmed)
{
    // The posted function holds the callback itself and not the dialog, so the owner may delete
    // the dialog before the answer arrives.
    DialogFrame::finish(*this, [callback = std::move(resultCallback), confirmed] {
        if (callback)
            callback(confirmed);
    });
    // A moved-from std::function has no specified content. Clearing it makes sure that a second
    // answer finds no callback to call.
    resultCallback = nullptr;
}

void CustomConfirmDialog::refreshThemeColours()
{
    // This refreshes the look for all confirm dialogs at once, while the text colours below are
    // set for this dialog's buttons.
    getDialogLookAndFeel().refreshThemeColours();
    const auto text = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    DialogFrame::setButtonTextColour(confirmButton, text);
    DialogFrame::setButtonTextColour(cancelButton, text);
    repaint();
}

juce::Rectangle<int> CustomConfirmDialog::getMessageArea() const noexcept
{
    const int w = getWidth(), h = getHeight();
    const bool compact = isCompact();
    const int x = compact ? 16 : 30;
    const int bottom = h - (compact ? 66 : 76);
    // Limited to the bottom so that a very low dialog gets an empty area and not a negative
    // height. At 450 by 250 with a title on one line the area is 390 by 104 from (30, 70).
    const int top = std::min(bottom, (compact ? 50 : 70) + titleExtraHeight(titleText, w));
    return {x, top, std::max(w - 2 * x, 0), bottom - top};
}

int CustomConfirmDialog::getMessageMaxLines() const noexcept
{
    // 104 px at 20 px a line gives 5 lines; lower areas still allow 4.
    return std::max(4, getMessageArea().getHeight() / ((int) messageFontHeight() + 4));
}

void CustomConfirmDialog::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const bool compact = isCompact();
    DialogFrame::paintRoundedSurface(g, w, getHeight());

    const int m = compact ? 12 : 20;
    DialogFrame::paintTitle(g, titleText, compact ? 18.0f : 24.0f, {m, m, std::max(w - 2 * m, 0), 40});

    // A marker counts only directly after a line break, so one at the very start of the message
    // does not make a list by itself.
    const bool list = messageText.contains("\n-") || messageText.contains(juce::CharPointer_UTF8("\n\xe2\x80\xa2"));
    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND).withAlpha((juce::uint8) 0xCC));
    // By the kit's fit rule: never squeezed sideways, no word alone on a paragraph's last line.
    TextFit::draw(g, messageText, getMessageArea().toFloat(), juce::Font(messageFontHeight()),
                  list ? juce::Justification::topLeft : juce::Justification::centredTop, getMessageMaxLines(), this);
}

void CustomConfirmDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool compact = isCompact();
    const int margin = compact ? 12 : 32;
    const int gap = compact ? 10 : 20;
    const int rowWidth = std::max(w - 2 * margin, 0);
    // At a width of 450 the row is 386 and each button 183: cancel starts at 32, confirm at 235
    // and ends at 418, the same margin from the right.
    const int buttonWidth = (rowWidth - gap) / 2;
    const int x = margin + rowWidth / 2 - (2 * buttonWidth + gap) / 2;
    cancelButton.setBounds(x, h - 60, buttonWidth, 40);
    confirmButton.setBounds(x + buttonWidth + gap, h - 60, buttonWidth, 40);
}
